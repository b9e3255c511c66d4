#pragma once
#include "sessions/work_shifts.h"

#include <QDialog>

class Database;
class Prompter;
class QCheckBox;
class QComboBox;

// "تعیین شیفت کاری": sets an educator's shift for a month, or deletes it when "حذف این شیفت
// کاری" is checked. A refusal keeps the dialog open.
class ShiftDialog : public QDialog
{
    Q_OBJECT
public:
    // educatorId 0 leaves the educator to be chosen; year or month 0 leave them unchosen.
    ShiftDialog(Database &db, Prompter &prompter, int educatorId, int year, int month,
                QWidget *parent = nullptr);

    // The request the fields make (startTime 0 when no start is chosen).
    sessions::ShiftRequest request() const;
    // Whether a shift was set or deleted.
    bool changed() const { return m_changed; }

    QComboBox *educatorList() const { return m_educators; }
    QComboBox *yearList() const { return m_years; }
    QComboBox *monthList() const { return m_months; }
    QComboBox *startList() const { return m_starts; }
    QComboBox *restList() const { return m_rests; }
    QCheckBox *separateRestBox() const { return m_separate; }
    QCheckBox *deleteBox() const { return m_delete; }

public slots:
    void accept() override;

private:
    Database &m_db;
    Prompter &m_prompter;
    QComboBox *m_educators = nullptr;
    QComboBox *m_years = nullptr;
    QComboBox *m_months = nullptr;
    QComboBox *m_starts = nullptr;
    QComboBox *m_rests = nullptr;
    QCheckBox *m_separate = nullptr;
    QCheckBox *m_delete = nullptr;
    bool m_changed = false;
};
