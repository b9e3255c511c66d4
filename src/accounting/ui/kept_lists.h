#pragma once
#include "accounting/kept_balances.h"
#include "balance_update_dialog.h"

#include <QObject>

class QThread;

namespace accounting::ui {

// The main window's kept balances for the debtor and creditor lists. warmUp fills them on a
// worker connection of its own while the user works, so that even the first opening of a list
// reads only what changed since; balances() waits for that reading to end first.
class KeptLists : public QObject
{
    Q_OBJECT
public:
    using Connect = BalanceUpdateDialog::Connect; // a program connection, made in the worker

    explicit KeptLists(QObject *parent = nullptr);
    ~KeptLists() override; // waits for the worker

    // Reads the students in training on today through connect's connection, in a thread. A
    // connection that cannot be made, or a failed read, leaves nothing kept: the first list
    // then reads every student itself.
    void warmUp(Connect connect, int today);
    // The kept balances, once the worker (if any) is done.
    KeptBalances *balances();

private:
    KeptBalances m_kept;
    QThread *m_worker = nullptr;
};

} // namespace accounting::ui
