/*
 * Reads the debtor lists' kept balances ahead on one worker thread. The balances are handed out
 * only after that thread is joined, so the worker and its callers never use m_kept at the same
 * time.
 */
#include "kept_lists.h"

#include "accounting/debtors.h"
#include "data/database.h"

#include <QThread>

namespace accounting::ui {

KeptLists::KeptLists(QObject *parent) : QObject(parent) {}

KeptLists::~KeptLists()
{
    // Joins and frees a still running worker, which writes into m_kept, before that member is
    // destroyed.
    balances();
}

void KeptLists::warmUp(Connect connect, int today)
{
    // Once balances() has joined and cleared the worker, a later call starts a new read.
    if (m_worker)
        return;
    m_worker = QThread::create([this, connect = std::move(connect), today] {
        // The connection lives and ends in this thread, as its driver wants.
        std::unique_ptr<Database> db = connect();
        if (db && !readForDebtorLists(*db, today, m_kept))
            qWarning("the debtor lists' students could not be read ahead: %s", qPrintable(db->lastError()));
    });
    m_worker->start(QThread::LowPriority);
}

KeptBalances *KeptLists::balances()
{
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
    }
    return &m_kept;
}

} // namespace accounting::ui
