/*
 * Builds and runs aggregate queries over tAccounting. LedgerFilter gathers an AND-joined condition
 * with its bound values, and sumOf wraps a term in a conditional SUM cast to BIGINT. sumParts
 * splits Amount at 2^32 so that directionTotals can rejoin the two halves with joinSum and learn
 * when a total does not fit; the other queries use plain 64-bit sums. A query function whose
 * statement fails returns false and leaves its output as it was, except salaryItemsByDay, which
 * clears its map first.
 */
#include "ledger_sums.h"

#include "codes.h"
#include "data/database.h"

#include <QSqlQuery>
#include <QVariant>
#include <limits>

namespace accounting {

// Parts are joined with a bare AND, so a part holding OR needs its own parentheses; values are
// appended in call order and must follow the order of the part's ? marks.
LedgerFilter &LedgerFilter::add(const QString &part, const QVariantList &values)
{
    condition = condition.isEmpty() ? part : condition + QStringLiteral(" AND ") + part;
    params += values;
    return *this;
}

QString LedgerFilter::where() const
{
    return condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
}

namespace {

// Rows where condition fails add 0 through the CASE, so one SELECT can hold sums over different
// conditions side by side.
QString sumOf(const QString &condition, const QString &term)
{
    return QStringLiteral("CAST(SUM(")
           + (condition.isEmpty() ? term : QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END").arg(condition, term))
           + QStringLiteral(") AS BIGINT)");
}

} // namespace

QStringList sumParts(const QString &condition)
{
    // Integer division and remainder truncate toward 0 on both engines, so
    // Amount = (Amount / 2^32) * 2^32 + Amount % 2^32 for every 64-bit Amount.
    return {sumOf(condition, QStringLiteral("Amount / 4294967296")),
            sumOf(condition, QStringLiteral("Amount % 4294967296"))};
}

QStringList plainSumParts(const QString &condition)
{
    // With the high item fixed at 0, joinSum(0, sum) gives the plain sum back, so both shapes are
    // read through the same two columns.
    return {QStringLiteral("0"), sumOf(condition, QStringLiteral("Amount"))};
}

bool plainSumsFit(Database &db, const QString &where, const QVariantList &params, bool *fit)
{
    QSqlQuery q(db.handle());
    // where is appended after WHERE, so it must not be empty; with no matching rows MIN and MAX
    // come back NULL and read as 0, and a count of 0 makes fit true.
    if (!db.exec(QStringLiteral("SELECT MIN(Amount), MAX(Amount), COUNT(*) FROM tAccounting WHERE ") + where, params, &q)
        || !q.next())
        return false;
    const qint64 low = q.value(0).toLongLong();
    const qint64 high = q.value(1).toLongLong();
    // -2^63 has no magnitude in 64 bits: such a row never fits.
    const qint64 largest = low == std::numeric_limits<qint64>::min() ? low : qMax(high, -low);
    qint64 bound = 0;
    *fit = largest != std::numeric_limits<qint64>::min()
           && !__builtin_mul_overflow(largest, q.value(2).toLongLong(), &bound);
    return true;
}

bool joinSum(const QVariant &high, const QVariant &low, qint64 *out)
{
    return joinSum(high.toLongLong(), low.toLongLong(), out);
}

bool joinSum(qint64 high, qint64 low, qint64 *out)
{
    qint64 scaled = 0;
    // Example: Amount 5,000,000,000 splits into high 1 and low 705,032,704, and 1 * 2^32 +
    // 705,032,704 gives it back; an overflow in either step returns false.
    return !__builtin_mul_overflow(high, qint64(1) << 32, &scaled) && !__builtin_add_overflow(scaled, low, out);
}

bool directionTotals(Database &db, const LedgerFilter &filter, DirectionTotals *out)
{
    QSqlQuery q(db.handle());
    // Columns 0 and 1 are the received high and low items (InteractType = 0), 2 and 3 the paid
    // ones; only the filter's WHERE carries placeholders.
    if (!db.exec(QStringLiteral("SELECT %1, %2 FROM tAccounting")
                         .arg(sumParts(QStringLiteral("InteractType = 0")).join(QStringLiteral(", ")),
                              sumParts(QStringLiteral("InteractType <> 0")).join(QStringLiteral(", ")))
                     + filter.where(),
                 filter.params, &q)
        || !q.next())
        return false;
    DirectionTotals t;
    qint64 balance = 0;
    // The difference is checked too, so balance() cannot overflow on totals marked as fitting; any
    // overflow zeroes all figures.
    t.fits = joinSum(q.value(0), q.value(1), &t.received) && joinSum(q.value(2), q.value(3), &t.paid)
             && !__builtin_sub_overflow(t.received, t.paid, &balance);
    if (!t.fits)
        t = DirectionTotals{0, 0, false};
    *out = t;
    return true;
}

bool reasonTotal(Database &db, int reason, const LedgerFilter &filter, qint64 *out)
{
    // A copy, so the reason condition leaves the caller's filter unchanged; rows of either
    // direction add alike.
    LedgerFilter f = filter;
    f.add(QStringLiteral("InteractResult = ?"), {reason});
    QSqlQuery q(db.handle());
    if (!db.exec(QStringLiteral("SELECT CAST(SUM(Amount) AS BIGINT) FROM tAccounting") + f.where(), f.params, &q)
        || !q.next())
        return false;
    *out = q.value(0).toLongLong();
    return true;
}

bool daySums(Database &db, int year, int month, std::array<DirectionTotals, 31> *out)
{
    const DateRange range = DateRange::month(year, month);
    QSqlQuery q(db.handle());
    if (!db.exec(QStringLiteral("SELECT Date, CAST(SUM(CASE WHEN InteractType = 0 THEN Amount ELSE 0 END) AS BIGINT), "
                                "CAST(SUM(CASE WHEN InteractType <> 0 THEN Amount ELSE 0 END) AS BIGINT) "
                                "FROM tAccounting WHERE ")
                     + range.condition() + QStringLiteral(" GROUP BY Date"),
                 range.params(), &q))
        return false;
    out->fill({});
    while (q.next()) {
        // Days without rows stay at the zero from fill; the day is the Date value's last two
        // decimal digits, and values outside 1 to 31 are skipped.
        const int day = q.value(0).toInt() % 100;
        if (day < 1 || day > 31)
            continue;
        (*out)[day - 1].received += q.value(1).toLongLong();
        (*out)[day - 1].paid += q.value(2).toLongLong();
    }
    return true;
}

bool salaryItems(Database &db, int educatorId, int fromDate, int toDate, SalaryItems *out)
{
    QSqlQuery q(db.handle());
    // The three reason codes go into the text through arg, so only the educator and the two dates
    // are bound.
    const QString sql = QStringLiteral(
        "SELECT CAST(SUM(CASE WHEN InteractResult = %1 THEN Amount ELSE 0 END) AS BIGINT), "
        "CAST(SUM(CASE WHEN InteractResult = %2 THEN Amount ELSE 0 END) AS BIGINT), "
        "CAST(SUM(CASE WHEN InteractResult = %3 THEN Amount ELSE 0 END) AS BIGINT) "
        "FROM tAccounting WHERE EducatorID = ? AND Date BETWEEN ? AND ? AND InteractResult IN (%1, %2, %3)")
                            .arg(int(MonthlySalary))
                            .arg(int(Advance))
                            .arg(int(PeriodicAccount));
    if (!db.exec(sql, {educatorId, fromDate, toDate}, &q) || !q.next())
        return false;
    out->salary = q.value(0).toLongLong();
    out->advances = q.value(1).toLongLong();
    out->periodic = q.value(2).toLongLong();
    return true;
}

bool salaryItemsByDay(Database &db, int educatorId, int fromDate, int toDate, QMap<int, SalaryItems> *out)
{
    // Cleared before the query, so on failure the map is empty.
    out->clear();
    QSqlQuery q(db.handle());
    const QString sql = QStringLiteral(
        "SELECT Date, CAST(SUM(CASE WHEN InteractResult = %1 THEN Amount ELSE 0 END) AS BIGINT), "
        "CAST(SUM(CASE WHEN InteractResult = %2 THEN Amount ELSE 0 END) AS BIGINT), "
        "CAST(SUM(CASE WHEN InteractResult = %3 THEN Amount ELSE 0 END) AS BIGINT) "
        "FROM tAccounting WHERE EducatorID = ? AND Date BETWEEN ? AND ? AND InteractResult IN (%1, %2, %3) "
        "GROUP BY Date")
                            .arg(int(MonthlySalary))
                            .arg(int(Advance))
                            .arg(int(PeriodicAccount));
    if (!db.exec(sql, {educatorId, fromDate, toDate}, &q))
        return false;
    while (q.next())
        out->insert(q.value(0).toInt(), {q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toLongLong()});
    return true;
}

} // namespace accounting
