#pragma once
#include <QString>
#include <QtGlobal>

// "رسید تحویل صندوق": a printed hand-over of cash between two people; no row is written.
namespace accounting {

struct CashBoxReceipt {
    int date = 0; // the hand-over's solar date
    qint64 amount = 0;
    QString payerTitle, payerName, payerFamily;
    QString receiverTitle, receiverName, receiverFamily;
};

// The page: every placeholder filled, values escaped. An amount of 0 leaves a line of ten
// underscores to write on, a person without name or family one of twenty.
QString fillCashBoxReceipt(QString templateText, const CashBoxReceipt &receipt, const QString &instituteName,
                           const QString &timeDate);

// The names the window remembers between runs (settings under \Setting\Info).
CashBoxReceipt lastCashBoxPeople();
void rememberCashBoxPeople(const CashBoxReceipt &receipt);

} // namespace accounting
