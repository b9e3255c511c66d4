#pragma once
#include "data/date_range.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtGlobal>
#include <array>

class Database;

// Sums of tAccounting as SQL aggregates: each is one query over a condition whose values are
// bound, and each adds Amount in 64 bits.
namespace accounting {

// A sum of Amount that no engine can overflow while it adds: each Amount is split at 2^32 into a
// high and a low part (neither reaches 2^32 in size), the two parts are summed apart and joined
// in 64 bits by joinSum, which tells when the whole sum does not fit. A row stored beyond what
// the program accepts (by an older version or another tool) so leaves its sums unknown instead
// of failing the statement, and with it a whole list. sumParts gives the two select items (high,
// low) for the rows where condition holds ("" for every row).
QStringList sumParts(const QString &condition = QString());
// The same two items where plain sums are known to fit (plainSumsFit): 0 and the plain sum, so
// that they are read alike and a large read pays for one sum only.
QStringList plainSumParts(const QString &condition);
// Whether no plain 64-bit sum over the rows of tAccounting that `where` selects can overflow: their
// count times the largest magnitude fits in 64 bits (one MIN / MAX / COUNT pass). False on a
// database error.
bool plainSumsFit(Database &db, const QString &where, const QVariantList &params, bool *fit);
bool joinSum(const QVariant &high, const QVariant &low, qint64 *out);
bool joinSum(qint64 high, qint64 low, qint64 *out);

// A condition on tAccounting rows ("" for every row) with its bound values.
struct LedgerFilter {
    QString condition;
    QVariantList params;

    LedgerFilter &add(const QString &part, const QVariantList &values = {});
    QString where() const; // " WHERE ..." or ""
};

struct DirectionTotals {
    qint64 received = 0;
    qint64 paid = 0;
    bool fits = true; // false: the received, the paid or their difference is beyond 64 bits (all 0)
    qint64 balance() const { return received - paid; }
};

// Received and paid over the filter's rows (one query, grouped by direction); totals that do not
// fit in 64 bits are not an error but fits = false.
bool directionTotals(Database &db, const LedgerFilter &filter, DirectionTotals *out);

// The sum of one reason's rows in either direction (the tax or the withdrawal total).
bool reasonTotal(Database &db, int reason, const LedgerFilter &filter, qint64 *out);

// Received and paid per day of a month: index day - 1 (one query grouped by date).
bool daySums(Database &db, int year, int month, std::array<DirectionTotals, 31> *out);

// An educator's salary items between two dates inclusive: monthly salary (4), advances (8) and
// the periodic account (142), either direction (one query).
struct SalaryItems {
    qint64 salary = 0;
    qint64 advances = 0;
    qint64 periodic = 0;
};
bool salaryItems(Database &db, int educatorId, int fromDate, int toDate, SalaryItems *out);
// The same items per day between two dates inclusive, keyed by the rows' Date (one query grouped
// by date; days without items are absent).
bool salaryItemsByDay(Database &db, int educatorId, int fromDate, int toDate, QMap<int, SalaryItems> *out);

} // namespace accounting
