#include "balance.h"

#include "codes.h"
#include "ledger_sums.h"
#include "base/texts.h"
#include "data/database.h"
#include "data/dialect.h"
#include "data/row_cursor.h"
#include "data/student_sums_schema.h"
#include "sessions/session_codes.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <vector>

namespace accounting {

namespace {

QString codeList(std::initializer_list<int> codes)
{
    QStringList out;
    for (int c : codes)
        out << QString::number(c);
    return out.join(QLatin1Char(','));
}

QString itemReasonList()
{
    QStringList out;
    for (int r : kItemReasons)
        out << QString::number(r);
    return out.join(QLatin1Char(','));
}

QString count(const QString &condition)
{
    return QStringLiteral("SUM(CASE WHEN %1 THEN 1 ELSE 0 END)").arg(condition);
}

// A money sum as its two parts (ledger_sums.h): split, so that no engine overflows, or plain where
// plainSumsFit says no sum can (a school's books as the windows write them: one sum per column).
QStringList sum(const QString &condition, bool split) { return split ? sumParts(condition) : plainSumParts(condition); }

// The four session counts; binds today twice. Counted over the codes that can count at all.
const QStringList &sessionColumns()
{
    using namespace sessions;
    static const QStringList cols = QStringList{
        count(QStringLiteral("TransactID IN (%1) AND Date < ?").arg(codeList({Booked, Supplementary}))),
        count(QStringLiteral("TransactID = %1").arg(int(StudentAbsent))),
        count(QStringLiteral("TransactID IN (%1)").arg(codeList({Booked, Held, StudentAbsent, Supplementary}))),
        count(QStringLiteral("TransactID IN (%1) AND Date >= ?").arg(codeList({Booked, Supplementary}))),
    };
    return cols;
}

const QString &sessionCondition()
{
    using namespace sessions;
    static const QString cond = QStringLiteral("TransactID IN (%1)")
                                    .arg(codeList({Booked, Held, StudentAbsent, Supplementary}));
    return cond;
}

// received, the eleven items, theory received / paid, withdrawals received / paid, practical
// money paid back; each as its high and low part (the high part 0 when not split).
const QStringList &moneyColumns(bool split)
{
    static const auto make = [](bool split) {
        const auto sum = [split](const QString &condition) { return accounting::sum(condition, split); };
        const QString in = QStringLiteral("InteractType = 0");
        const QString out = QStringLiteral("InteractType <> 0");
        QStringList c;
        c << sum(in);
        for (int r : kItemReasons)
            c << sum(QStringLiteral("%1 AND InteractResult = %2").arg(in).arg(r));
        c << sum(QStringLiteral("%1 AND InteractResult = %2").arg(in).arg(int(TheorySessions)));
        c << sum(QStringLiteral("%1 AND InteractResult = %2").arg(out).arg(int(TheorySessions)));
        c << sum(QStringLiteral("%1 AND InteractResult = %2").arg(in).arg(int(Withdrawal)));
        c << sum(QStringLiteral("%1 AND InteractResult = %2").arg(out).arg(int(Withdrawal)));
        c << sum(QStringLiteral("%1 AND InteractResult NOT IN (%2,%3,%4)")
                     .arg(out, itemReasonList())
                     .arg(int(TheorySessions))
                     .arg(int(Withdrawal)));
        return c;
    };
    static const QStringList splitCols = make(true);
    static const QStringList plainCols = make(false);
    return split ? splitCols : plainCols;
}

// The columns joined for a select list; with names c0, c1, ... when aliased.
QString selectList(const QStringList &columns, bool aliased = false)
{
    if (!aliased)
        return columns.join(QStringLiteral(", "));
    QStringList out;
    for (int i = 0; i < columns.size(); ++i)
        out << columns.at(i) + QStringLiteral(" AS c%1").arg(i);
    return out.join(QStringLiteral(", "));
}

void readCounts(const QSqlQuery &q, int first, SessionCounts *out)
{
    out->given = q.value(first).toLongLong();
    out->absent = q.value(first + 1).toLongLong();
    out->effective = q.value(first + 2).toLongLong();
    out->future = q.value(first + 3).toLongLong();
}

// The money of a row from its first column on, each sum's two parts as value(i) gives them.
template <class Value>
void readMoneyOf(const Value &value, int first, StudentMoney *out)
{
    int i = first;
    StudentMoney m;
    auto next = [&](qint64 *sum) {
        if (!joinSum(value(i), value(i + 1), sum))
            m.fits = false;
        i += 2;
    };
    next(&m.received);
    for (qint64 &item : m.items)
        next(&item);
    next(&m.theoryReceived);
    next(&m.theoryPaid);
    next(&m.withdrawalsReceived);
    next(&m.withdrawalsPaid);
    next(&m.practicalPaidBack);
    *out = m.fits ? m : StudentMoney{};
    out->fits = m.fits;
}

void readMoney(const QSqlQuery &q, int first, StudentMoney *out)
{
    readMoneyOf([&q](int i) { return q.value(i).toLongLong(); }, first, out);
}

// The stored sums of a student (zStudentSums) as a select list: the four counts by code, then each
// money sum's two parts; 0 where the student has no row.
const QStringList &storedColumns()
{
    static const QStringList cols = [] {
        QStringList out;
        for (const QString &c : student_sums_schema::sumColumns(QStringLiteral("z.")))
            out << QStringLiteral("COALESCE(%1, 0)").arg(c);
        return out;
    }();
    return cols;
}
constexpr int kStoredCounts = 4;
constexpr int kItems = int(std::tuple_size<decltype(StudentMoney::items)>::value);

// The same with the eleven items as one sum: their high parts summed and their low parts summed,
// each by the database. Only where every item's parts are small enough that no item, no running
// total of the items and neither summed part can leave 64 bits (|high| < 2^26, |low| < 2^57: the
// largest item is below 2^59 and eleven of them below 2^63), so the total is the one the items
// would add up to one by one; otherwise both parts are NULL and the caller reads the student's
// items one by one. A student without a sums row has 0.
const QStringList &storedColumnsItemsSummed()
{
    static const QStringList cols = [] {
        const QStringList all = student_sums_schema::sumColumns(QStringLiteral("z."));
        const int firstItem = kStoredCounts + 2; // after the counts and the two parts of received
        QStringList guard, highs, lows;
        for (int i = 0; i < kItems; ++i) {
            const QString &high = all.at(firstItem + 2 * i);
            const QString &low = all.at(firstItem + 2 * i + 1);
            guard << QStringLiteral("%1 BETWEEN -67108863 AND 67108863 AND %2 BETWEEN -144115188075855871 AND "
                                    "144115188075855871")
                         .arg(high, low);
            highs << high;
            lows << low;
        }
        const auto summed = [&guard](const QStringList &parts) {
            return QStringLiteral("CASE WHEN z.StudentID IS NULL THEN 0 WHEN %1 THEN %2 END")
                .arg(guard.join(QStringLiteral(" AND ")), parts.join(QLatin1Char('+')));
        };
        QStringList out = storedColumns().mid(0, firstItem);
        out << summed(highs) << summed(lows) << storedColumns().mid(firstItem + 2 * kItems);
        return out;
    }();
    return cols;
}

// The Booked or Supplementary sessions of student s from today on, a correlated count (binds
// today) served by the index on StudentID, TransactID, Date.
QString futureOfOne()
{
    using namespace sessions;
    return QStringLiteral("(SELECT COUNT(*) FROM tTimeSheet f WHERE f.StudentID = s.ID AND f.StudentID > 0 "
                          "AND f.TransactID IN (%1) AND f.Date >= ?)")
        .arg(codeList({Booked, Supplementary}));
}

// The same for every student at once: one grouped read of the sessions from today on through the
// date index (only students above 0 take its counts).
QString futureOfAll(const Dialect &dialect)
{
    using namespace sessions;
    return QStringLiteral("SELECT StudentID, COUNT(*) AS n FROM tTimeSheet WHERE Date >= ? "
                          "AND TransactID IN (%1) GROUP BY %2")
        .arg(codeList({Booked, Supplementary}), dialect.groupKeyWithoutIndexOrder(QStringLiteral("StudentID")));
}

// The stored sums of student s (alias z). A list's students come in ID order from the index that
// covers the lists (ix_students_active_list) or from ux_students_id, so SQLite finds each sums row
// by its rowid and the server merges them with the sums' key order: one pass over the sums index,
// half the time of a probe a student at 25,000 students, and no hash of every wide row. One
// student's sums on the server are a lateral probe, which its planner cannot turn into a pass.
QString sumsJoin(const Database &db, bool one)
{
    if (one && db.mode() == DatabaseMode::Network)
        return QStringLiteral("LEFT JOIN LATERAL (SELECT z.StudentID, %1 FROM zStudentSums z WHERE z.StudentID = s.ID "
                              "LIMIT 1) z ON TRUE")
            .arg(student_sums_schema::sumColumns(QStringLiteral("z.")).join(QStringLiteral(", ")));
    return QStringLiteral("LEFT JOIN zStudentSums z ON z.StudentID = s.ID");
}

// The counts of the stored sums (Booked, Held, Absent, Supplementary) at first, with the future
// sessions read beside them: given is every Booked or Supplementary session but those.
template <class Value>
void readStoredCountsOf(const Value &value, int first, qint64 future, SessionCounts *out)
{
    const qint64 booked = value(first);
    const qint64 held = value(first + 1);
    const qint64 absent = value(first + 2);
    const qint64 supplementary = value(first + 3);
    out->given = booked + supplementary - future;
    out->absent = absent;
    out->effective = booked + held + absent + supplementary;
    out->future = future;
}

void readStoredCounts(const QSqlQuery &q, int first, qint64 future, SessionCounts *out)
{
    readStoredCountsOf([&q](int i) { return q.value(i).toLongLong(); }, first, future, out);
}

} // namespace

qint64 StudentMoney::itemsTotal() const
{
    qint64 total = 0;
    for (qint64 v : items)
        total += v;
    return total;
}

namespace {

// 64-bit arithmetic that remembers whether any step left 64 bits.
struct Checked {
    bool fits = true;
    qint64 add(qint64 a, qint64 b) { qint64 r = 0; fits = fits && !__builtin_add_overflow(a, b, &r); return r; }
    qint64 sub(qint64 a, qint64 b) { qint64 r = 0; fits = fits && !__builtin_sub_overflow(a, b, &r); return r; }
    qint64 mul(qint64 a, qint64 b) { qint64 r = 0; fits = fits && !__builtin_mul_overflow(a, b, &r); return r; }
};

} // namespace

BalanceSummary studentBalance(const SessionCounts &sessions, const StudentMoney &money,
                              qint64 hourlyFee)
{
    BalanceSummary s;
    Checked c;
    c.fits = money.fits;
    const qint64 price = c.mul(2, hourlyFee);
    qint64 items = 0;
    for (qint64 v : money.items)
        items = c.add(items, v);
    const qint64 paid = c.sub(c.sub(c.sub(c.sub(money.received, items), money.theoryReceived),
                                    money.withdrawalsReceived),
                              money.practicalPaidBack);
    const qint64 withdrawals = c.add(money.withdrawalsReceived, money.withdrawalsPaid);
    const qint64 givenCost = c.mul(c.add(sessions.given, sessions.absent), price);
    const qint64 effectiveCost = c.mul(sessions.effective, price);
    const qint64 owed = c.add(withdrawals, givenCost);
    const qint64 difference = c.sub(paid, owed);
    const qint64 remaining = c.sub(c.add(effectiveCost, withdrawals), paid);
    if (!c.fits) {
        // Nothing here can be trusted; owing keeps every check against debt on the safe side.
        s.fits = false;
        s.v[BalanceSummary::Debtor] = 1;
        return s;
    }

    s.v[BalanceSummary::Paid] = paid;
    s.v[BalanceSummary::GivenCost] = givenCost;
    s.v[BalanceSummary::Given] = sessions.given;
    s.v[BalanceSummary::Effective] = sessions.effective;
    s.v[BalanceSummary::EffectiveCost] = effectiveCost;
    s.v[BalanceSummary::Withdrawals] = withdrawals;
    for (std::size_t i = 0; i < money.items.size(); ++i)
        s.v[BalanceSummary::FirstItem + i] = money.items[i];

    if (difference > 0) {
        s.v[BalanceSummary::Credit] = difference;
    } else if (difference < 0) {
        qint64 debit = 0;
        if (__builtin_sub_overflow(owed, paid, &debit)) {
            s = BalanceSummary{};
            s.fits = false;
            s.v[BalanceSummary::Debtor] = 1;
            return s;
        }
        s.v[BalanceSummary::Debit] = debit;
        s.v[BalanceSummary::Debtor] = 1;
    }
    s.v[BalanceSummary::Remaining] = qMax<qint64>(0, remaining);
    return s;
}

bool readSessionCounts(Database &db, int studentId, int today, SessionCounts *out)
{
    QSqlQuery q(db.handle());
    if (!db.exec(QStringLiteral("SELECT %1 FROM tTimeSheet WHERE StudentID = ? AND %2")
                     .arg(selectList(sessionColumns()), sessionCondition()),
                 {today, today, studentId}, &q)
        || !q.next())
        return false;
    readCounts(q, 0, out);
    return true;
}

SessionCounts countSessions(const QVector<QPair<int, int>> &codesAndDates, int today)
{
    using namespace sessions;
    SessionCounts c;
    for (const QPair<int, int> &s : codesAndDates) {
        const int code = s.first;
        const bool charged = code == Booked || code == Supplementary;
        if (charged && s.second < today)
            ++c.given;
        if (charged && s.second >= today)
            ++c.future;
        if (code == StudentAbsent)
            ++c.absent;
        if (charged || code == Held || code == StudentAbsent)
            ++c.effective;
    }
    return c;
}

bool readPassedSessions(Database &db, int fromDay, int today, QHash<int, qint64> *out)
{
    using namespace sessions;
    out->clear();
    RowCursor c;
    if (!db.read(QStringLiteral("SELECT StudentID, COUNT(*) FROM tTimeSheet WHERE Date >= ? AND Date < ? "
                                "AND TransactID IN (%1) AND StudentID > 0 GROUP BY StudentID")
                     .arg(codeList({Booked, Supplementary})),
                 {fromDay, today}, &c))
        return false;
    while (c.next())
        out->insert(c.number(0), c.integer(1));
    return c.ok();
}

bool readStudentMoney(Database &db, int studentId, StudentMoney *out)
{
    QSqlQuery q(db.handle());
    if (!db.exec(QStringLiteral("SELECT %1 FROM tAccounting WHERE StudentID = ?").arg(selectList(moneyColumns(true))),
                 {studentId}, &q)
        || !q.next())
        return false;
    readMoney(q, 0, out);
    return true;
}

StudentMoney moneyOfRows(const QVector<AccountingRow> &rows)
{
    // The high and low part of every sum, as the split SQL sums give them (moneyColumns' order).
    constexpr int kSums = 1 + int(kItemReasons.size()) + 5;
    std::array<qint64, 2 * kSums> parts = {};
    const auto add = [&parts](int sum, qint64 amount) {
        parts[size_t(2 * sum)] += amount / 4294967296LL;
        parts[size_t(2 * sum + 1)] += amount % 4294967296LL;
    };
    for (const AccountingRow &r : rows) {
        const bool in = r.InteractType == 0;
        const int reason = r.InteractResult;
        if (in) {
            add(0, r.Amount);
            for (size_t i = 0; i < kItemReasons.size(); ++i)
                if (reason == kItemReasons[i])
                    add(1 + int(i), r.Amount);
        }
        const int next = 1 + int(kItemReasons.size());
        if (reason == int(TheorySessions))
            add(in ? next : next + 1, r.Amount);
        else if (reason == int(Withdrawal))
            add(in ? next + 2 : next + 3, r.Amount);
        else if (!in && std::find(kItemReasons.begin(), kItemReasons.end(), reason) == kItemReasons.end())
            add(next + 4, r.Amount);
    }
    StudentMoney m;
    readMoneyOf([&parts](int i) { return parts[size_t(i)]; }, 0, &m);
    return m;
}

namespace {

// The statement of the grouped read; without sums, the students and their sessions from today on
// only (the caller has the sums).
QString statement(const Database &db, const StudentFilter &filter, int today, QVariantList *params, bool sums)
{
    // The stored sums joined to the students; only the sessions from today on are read from
    // tTimeSheet: for one student by the index on StudentID, TransactID, Date; for a list as one
    // grouped read by the date index.
    const bool one = filter.kind == StudentFilter::One || filter.kind == StudentFilter::Changed;
    *params = {today};
    QString future, join, where;
    if (filter.kind == StudentFilter::Changed) {
        // The few students changed since a reading, each probed as one student is.
        future = futureOfOne();
        where = QStringLiteral(" WHERE s.Active <> 0 AND s.ID IN (%1)").arg(student_sums_schema::changedStudentsQuery());
        *params << filter.since << filter.since;
    } else if (one) {
        future = futureOfOne();
        where = QStringLiteral(" WHERE s.ID = ?");
        *params << filter.studentId;
    } else {
        // The sessions from today on are few (bookings reach weeks ahead): one grouped read of them
        // by the date index serves every student listed.
        future = QStringLiteral("CASE WHEN s.ID > 0 THEN COALESCE(f.n, 0) ELSE 0 END");
        join = QStringLiteral(" LEFT JOIN (%1) f ON f.StudentID = s.ID").arg(futureOfAll(db.dialect()));
        if (filter.kind == StudentFilter::ActiveOnly)
            where = QStringLiteral(" WHERE s.Active <> 0");
    }
    // ID is unique among the students, so the order ID alone is the order ID, Name, Family, and
    // one the engines follow by the ID indexes (the active students' among them) without a sort.
    const QStringList &stored = filter.itemsApart ? storedColumns() : storedColumnsItemsSummed();
    return QStringLiteral("SELECT s.zkey, s.ID, s.AmountFee, s.Active, s.Debit, s.Credit, %1%2%3 "
                          "FROM tStudents s %4%5%6 ORDER BY s.ID")
        .arg(filter.names ? QStringLiteral("s.Name, s.Family, s.Tel, s.Sex, s.RegDate, ") : QString(),
             sums ? stored.join(QStringLiteral(", ")) + QStringLiteral(", ") : QString(), future,
             sums ? sumsJoin(db, one) : QString(), join, where);
}

bool forEachOf(Database &db, const StudentFilter &filter, int today, const QHash<int, StoredSums> *given,
               const std::function<bool(const StudentBalance &)> &callback)
{
    QVariantList params;
    const QString sql = statement(db, filter, today, &params, given == nullptr);
    const QStringList &stored = filter.itemsApart ? storedColumns() : storedColumnsItemsSummed();
    RowCursor c;
    // On the server a list's merge would be split among parallel workers, each of which walks the
    // whole sums index: on the office server's few cores that is the pass done three times. The
    // list is read by one process (the whole result arrives with the read).
    const bool serial = db.mode() == DatabaseMode::Network
                        && (filter.kind == StudentFilter::All || filter.kind == StudentFilter::ActiveOnly) && given == nullptr;
    if (serial && !db.exec(QStringLiteral("SET max_parallel_workers_per_gather = 0")))
        return false;
    const bool read = db.read(sql, params, &c);
    if (serial && !db.exec(QStringLiteral("RESET max_parallel_workers_per_gather")))
        return false;
    if (!read)
        return false;
    // The sums (and then the sessions from today on) follow the names where they are read.
    const int first = filter.names ? 11 : 6;
    const int futureColumn = given ? first : first + int(stored.size());
    // The money columns as readMoneyOf takes them: with the items summed, the total stands for the
    // first item and the other ten are 0 (the items' total, and so every value but the items
    // themselves, is the same).
    const int firstItem = first + kStoredCounts + 2;
    const int summedItemsEnd = firstItem + 2;
    const auto value = [&c, &filter, firstItem, summedItemsEnd](int i) -> qint64 {
        if (filter.itemsApart || i < summedItemsEnd)
            return c.integer(i);
        if (i < firstItem + 2 * kItems)
            return 0;
        return c.integer(i - 2 * (kItems - 1));
    };
    std::vector<int> itemsApart; // students whose items could not be summed by the database
    // Read every row before the first callback, so callbacks may use the connection themselves.
    std::vector<StudentBalance> rows;
    while (c.next()) {
        StudentBalance b;
        b.key = c.integer(0);
        b.id = c.number(1);
        b.hourlyFee = c.integer(2);
        b.active = c.flag(3);
        b.storedDebit = c.integer(4);
        b.storedCredit = c.integer(5);
        if (filter.names) {
            b.name = c.text(6);
            b.family = c.text(7);
            b.tel = c.text(8);
            b.male = c.flag(9);
            b.regDate = c.number(10);
        }
        if (given) {
            const StoredSums sums = given->value(b.id);
            const qint64 counts[kStoredCounts] = {sums.booked, sums.held, sums.absent, sums.supplementary};
            readStoredCountsOf([&counts](int i) { return counts[i]; }, 0, c.integer(futureColumn), &b.sessions);
            b.money = sums.money;
            rows.push_back(std::move(b));
            continue;
        }
        readStoredCountsOf(value, first, c.integer(futureColumn), &b.sessions);
        if (!filter.itemsApart && c.isNull(firstItem))
            itemsApart.push_back(int(rows.size()));
        else
            readMoneyOf(value, first + kStoredCounts, &b.money);
        rows.push_back(std::move(b));
    }
    if (!c.ok())
        return false;
    c.finish();
    // Items too large to be summed by the database: the student is read again with every item
    // apart (rows stored beyond what the program accepts; the rule then decides as for any other).
    for (int i : itemsApart) {
        StudentBalance &b = rows[std::size_t(i)];
        StudentFilter single = filter;
        single.kind = StudentFilter::One;
        single.studentId = b.id;
        single.itemsApart = true;
        bool found = false;
        if (!forEachOf(db, single, today, nullptr, [&](const StudentBalance &whole) {
                b.sessions = whole.sessions;
                b.money = whole.money;
                found = true;
                return false;
            }))
            return false;
        if (!found) // gone meanwhile: owing, as any student whose figures cannot be read
            b.money.fits = false;
    }
    for (StudentBalance &b : rows) {
        b.summary = studentBalance(b.sessions, b.money, b.hourlyFee);
        if (!callback(b))
            break;
    }
    return true;
}

} // namespace

QString studentBalanceStatement(const Database &db, const StudentFilter &filter, int today, QVariantList *params)
{
    return statement(db, filter, today, params, true);
}

bool forEachStudentBalance(Database &db, const StudentFilter &filter, int today,
                           const std::function<bool(const StudentBalance &)> &callback)
{
    return forEachOf(db, filter, today, nullptr, callback);
}

bool forEachStudentBalance(Database &db, const StudentFilter &filter, int today, const QHash<int, StoredSums> &sums,
                           const std::function<bool(const StudentBalance &)> &callback)
{
    return forEachOf(db, filter, today, &sums, callback);
}

StudentMoney moneyOfParts(const std::function<qint64(int)> &part)
{
    StudentMoney m;
    readMoneyOf(part, 0, &m);
    return m;
}

bool readStudentSums(Database &db, int studentId, int today, SessionCounts *counts, StudentMoney *money)
{
    const QString sql = QStringLiteral("SELECT %1, %2 FROM (SELECT CAST(? AS BIGINT) AS ID) s "
                                       "LEFT JOIN zStudentSums z ON z.StudentID = s.ID")
                            .arg(storedColumns().join(QStringLiteral(", ")), futureOfOne());
    QSqlQuery q(db.handle());
    if (!db.exec(sql, {today, studentId}, &q) || !q.next())
        return false;
    readStoredCounts(q, 0, q.value(int(storedColumns().size())).toLongLong(), counts);
    readMoney(q, kStoredCounts, money);
    return true;
}

namespace {

// A message whose {0} names students by their codes, in order.
QString namingStudents(int message, const QVector<int> &studentIds)
{
    QStringList ids;
    for (int id : studentIds)
        ids << QString::number(id);
    return texts::get(message).replace(QStringLiteral("{0}"), ids.join(QStringLiteral("، ")));
}

} // namespace

QString unsummedText(const QVector<int> &studentIds)
{
    return namingStudents(15101, studentIds);
}

QString sumsRepairedText(const QVector<int> &studentIds)
{
    return namingStudents(15103, studentIds);
}

bool balanceOfStudent(Database &db, int studentId, int today, StudentBalance *out, bool *missing)
{
    if (missing)
        *missing = false;
    bool found = false;
    if (!forEachStudentBalance(db, {StudentFilter::One, studentId}, today, [&](const StudentBalance &b) {
            *out = b;
            found = true;
            return false;
        }))
        return false;
    if (!found && missing)
        *missing = true;
    return found;
}

} // namespace accounting
