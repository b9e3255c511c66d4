#pragma once
#include "waiting/waiting_list.h"

#include <QDialog>
#include <QVector>

class Database;
class Prompter;
class QTableWidget;

namespace waiting::ui {

// "داوطلبان لیست انتظار برای این ساعت": the candidates of a free slot in wish order; the chosen
// one is booked through waiting::bookCandidate (the board's add procedure).
class CandidatesDialog : public QDialog
{
    Q_OBJECT
public:
    CandidatesDialog(Database &db, Prompter &prompter, const FreeSlot &slot, QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }
    const QVector<Candidate> &candidates() const { return m_candidates; }
    // Books the candidate of a row; true when the session was stored.
    bool book(int row);
    bool booked() const { return m_booked; }

private:
    void reload();

    Database &m_db;
    Prompter &m_prompter;
    FreeSlot m_slot;
    QVector<Candidate> m_candidates;
    QTableWidget *m_table = nullptr;
    bool m_booked = false;
};

// The board's and the daily book's offer: the slot's candidates, or 15519 when none fits; true
// when one was booked.
bool offerSlot(QWidget *parent, Database &db, Prompter &prompter, int educatorId, int date, int position);

} // namespace waiting::ui
