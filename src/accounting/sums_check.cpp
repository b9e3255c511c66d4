#include "sums_check.h"

#include "ledger_sums.h"
#include "data/database.h"
#include "data/row_cursor.h"
#include "data/student_sums_schema.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <vector>

namespace accounting {

namespace {

using namespace student_sums_schema;

// A stored or recomputed money sum as one number that cannot overflow while the database
// computes it (an exact NUMERIC on the server; in SQLite a sum beyond 64 bits turns REAL and
// then equals no 64-bit sum).
QString total(const QString &high, const QString &low)
{
    return QStringLiteral("(CAST(COALESCE(%1, 0) AS NUMERIC) * 4294967296 + COALESCE(%2, 0))").arg(high, low);
}

// The recomputed values of one part of a student's sums (the counts or the money).
struct Found {
    int studentId = 0;
    QVariantList values;
};

// Runs sql and takes each row: the student, then `columns` values, then whether the stored row
// differs (only those are kept in out); each takes every row's values.
bool collect(Database &db, const QString &sql, const QVariantList &params, int columns, std::vector<Found> *out,
             const std::function<void(int, const RowCursor &)> &each)
{
    RowCursor c;
    if (!db.read(sql, params, &c))
        return false;
    while (c.next()) {
        const int student = c.number(0);
        each(student, c);
        if (!c.flag(1 + columns))
            continue;
        Found f;
        f.studentId = student;
        for (int i = 0; i < columns; ++i)
            f.values << c.integer(1 + i);
        out->push_back(f);
    }
    return c.ok();
}

// Writes values over the named columns of each found student's row (made when missing).
bool repair(Database &db, const QStringList &names, const std::vector<Found> &found)
{
    QStringList marks, set;
    for (const QString &n : names) {
        marks << QStringLiteral("?");
        set << QStringLiteral("%1 = excluded.%1").arg(n);
    }
    const QString sql = QStringLiteral("INSERT INTO zStudentSums (StudentID, %1) VALUES (?, %2) "
                                       "ON CONFLICT (StudentID) DO UPDATE SET %3")
                            .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")),
                                 set.join(QStringLiteral(", ")));
    for (const Found &f : found)
        if (!db.exec(sql, QVariantList{f.studentId} + f.values))
            return false;
    return true;
}

// Recomputes the sums of the students whose rows rowsWhere selects (and whose stored rows
// storedWhere selects) into sums, and the differing students' values into sessions and money:
// one grouped pass of each table joined by key to the stored sums and compared there, then one
// pass over the stored rows for those whose student has no rows left (they must hold zeros).
bool recompute(Database &db, const QString &rowsWhere, const QString &storedWhere, const QVariantList &params,
               bool plain, QHash<int, StoredSums> *sums, std::vector<Found> *sessionsOut, std::vector<Found> *moneyOut)
{
    // Each table's grouped pass is compared with the stored row of each student it finds (by its
    // key); a stored row whose student has no rows left must hold zeros.
    QStringList counted, countItems, countNames, sameCounts, storedCounts;
    for (std::size_t i = 0; i < countColumns().size(); ++i) {
        const CountColumn &c = countColumns()[i];
        const QString name = QLatin1String(c.name);
        counted << QString::number(c.code);
        countItems << QStringLiteral("SUM(CASE WHEN TransactID = %1 THEN 1 ELSE 0 END) AS c%2").arg(c.code).arg(i);
        countNames << name;
        sameCounts << QStringLiteral("t.c%1 = COALESCE(z.%2, 0)").arg(i).arg(name);
        storedCounts << QStringLiteral("z.%1 <> 0").arg(name);
    }
    QStringList moneyItems, moneyValues, moneyNames, sameMoney, storedMoney;
    for (std::size_t i = 0; i < moneyColumns().size(); ++i) {
        const MoneyColumn &m = moneyColumns()[i];
        const QString name = QLatin1String(m.name);
        const QStringList parts = plain ? plainSumParts(m.condition) : sumParts(m.condition);
        moneyItems << parts.at(0) + QStringLiteral(" AS h%1").arg(i) << parts.at(1) + QStringLiteral(" AS l%1").arg(i);
        // Plain sums have no high part to send (it is 0).
        if (!plain)
            moneyValues << QStringLiteral("m.h%1").arg(i);
        moneyValues << QStringLiteral("m.l%1").arg(i);
        moneyNames << name + QStringLiteral("Hi") << name + QStringLiteral("Lo");
        // The same parts are the same sum, found without exact arithmetic (the usual case: amounts
        // below 2^32 leave every high part 0); other parts are compared as whole numbers.
        const QString hi = QStringLiteral("z.") + name + QStringLiteral("Hi");
        const QString lo = QStringLiteral("z.") + name + QStringLiteral("Lo");
        sameMoney << QStringLiteral("(CASE WHEN COALESCE(%1, 0) = m.h%3 AND COALESCE(%2, 0) = m.l%3 THEN 1 "
                                    "WHEN %4 = %5 THEN 1 ELSE 0 END) = 1")
                         .arg(hi, lo)
                         .arg(i)
                         .arg(total(QStringLiteral("m.h%1").arg(i), QStringLiteral("m.l%1").arg(i)), total(hi, lo));
        storedMoney << QStringLiteral("z.%1Hi <> 0 OR z.%1Lo <> 0").arg(name);
    }
    QStringList countValues;
    for (int i = 0; i < countItems.size(); ++i)
        countValues << QStringLiteral("t.c%1").arg(i);
    const QString codes = counted.join(QLatin1Char(','));

    // Every selected student's recomputed values come back, each row flagged with whether its
    // stored row differs (the caller computes balances from them); the differing ones are kept for
    // the repair.
    QSet<int> withSessions, withMoney;
    using Take = std::function<void(int, const RowCursor &)>;
    const Take takeCounts = [sums, &withSessions](int student, const RowCursor &c) {
        StoredSums &s = (*sums)[student];
        s.booked = c.integer(1);
        s.held = c.integer(2);
        s.absent = c.integer(3);
        s.supplementary = c.integer(4);
        withSessions.insert(student);
    };
    // The i-th of the 34 parts of a money row (each sum's high and low part).
    const auto part = [plain](const RowCursor &c, int i) -> qint64 {
        if (!plain)
            return c.integer(1 + i);
        return i % 2 == 0 ? 0 : c.integer(1 + i / 2);
    };
    const Take takeMoney = [sums, &withMoney, &part](int student, const RowCursor &c) {
        (*sums)[student].money = moneyOfParts([&c, &part](int i) { return part(c, i); });
        withMoney.insert(student);
    };
    std::vector<Found> &sessions = *sessionsOut;
    std::vector<Found> &money = *moneyOut;
    bool read =
        collect(db,
                QStringLiteral("SELECT t.StudentID, %1, CASE WHEN %2 THEN 0 ELSE 1 END FROM (SELECT StudentID, %3 "
                               "FROM tTimeSheet WHERE %4 AND TransactID IN (%5) GROUP BY StudentID) t "
                               "LEFT JOIN zStudentSums z ON z.StudentID = t.StudentID")
                    .arg(countValues.join(QStringLiteral(", ")), sameCounts.join(QStringLiteral(" AND ")),
                         countItems.join(QStringLiteral(", ")), rowsWhere, codes),
                params, int(countValues.size()), &sessions, takeCounts)
        && collect(db,
                   QStringLiteral("SELECT m.StudentID, %1, CASE WHEN %2 THEN 0 ELSE 1 END FROM (SELECT StudentID, %3 "
                                  "FROM tAccounting WHERE %4 GROUP BY StudentID) m "
                                  "LEFT JOIN zStudentSums z ON z.StudentID = m.StudentID")
                       .arg(moneyValues.join(QStringLiteral(", ")), sameMoney.join(QStringLiteral(" AND ")),
                            moneyItems.join(QStringLiteral(", ")), rowsWhere),
                   params, int(moneyValues.size()), &money, takeMoney);
    if (plain) // the differing rows with their high parts, as the repair writes them
        for (Found &f : money) {
            QVariantList parts;
            for (const QVariant &low : std::as_const(f.values))
                parts << 0 << low;
            f.values = parts;
        }
    // Stored rows whose student has no rows left must hold zeros: one pass over the stored rows
    // that hold anything, told apart from the students the grouped passes found.
    if (read) {
        const QString sql = QStringLiteral("SELECT z.StudentID, CASE WHEN %1 THEN 1 ELSE 0 END, "
                                           "CASE WHEN %2 THEN 1 ELSE 0 END FROM zStudentSums z WHERE %3 AND (%1 OR %2)")
                                .arg(storedCounts.join(QStringLiteral(" OR ")), storedMoney.join(QStringLiteral(" OR ")),
                                     storedWhere);
        RowCursor c;
        read = db.read(sql, params, &c);
        while (read && c.next()) {
            const int student = c.number(0);
            if (c.flag(1) && !withSessions.contains(student))
                sessions.push_back({student, QVariantList(countNames.size(), 0)});
            if (c.flag(2) && !withMoney.contains(student))
                money.push_back({student, QVariantList(moneyNames.size(), 0)});
        }
        read = read && c.ok();
    }
    return read;
}

} // namespace

bool checkStudentSums(Database &db, const StudentFilter &filter, QVector<int> *differing,
                      QHash<int, StoredSums> *recomputed)
{
    differing->clear();
    if (recomputed)
        recomputed->clear();
    // Which rows and which stored sums are looked at: every StudentID above 0 (the students of
    // the archive too, whose rows stay here), the active students, or one.
    QString rowsWhere = QStringLiteral("StudentID > 0");
    QString storedWhere = QStringLiteral("z.StudentID > 0");
    QVariantList params;
    if (filter.kind == StudentFilter::One) {
        rowsWhere = QStringLiteral("StudentID = ? AND StudentID > 0");
        storedWhere = QStringLiteral("z.StudentID = ?");
        params << filter.studentId;
    } else if (filter.kind == StudentFilter::ActiveOnly) {
        rowsWhere = QStringLiteral("StudentID IN (SELECT ID FROM tStudents WHERE Active <> 0)");
        storedWhere = QStringLiteral("z.StudentID IN (SELECT ID FROM tStudents WHERE Active <> 0)");
    }
    // A sums trigger someone dropped (or disabled on the server) is put back first, in this
    // transaction: from here on every write is summed again (on the server, writers wait for this
    // transaction), and the passes below repair what was written meanwhile.
    const bool server = db.mode() == DatabaseMode::Network;
    const QVariant installed = db.scalar(installedTriggersQuery(server));
    if (!installed.isValid())
        return false;
    // Writes made while a trigger was away went unstamped too: every student is stamped, so that
    // the lists kept in memory read each one again.
    if (installed.toInt() < triggerCount(server))
        for (const QString &sql : installStatements(server) + stampAllStatements(server))
            if (!db.exec(sql))
                return false;

    // Plain sums where none can overflow (as in every school the windows wrote), split ones
    // where rows beyond what the program accepts were stored.
    bool plain = false;
    if (!plainSumsFit(db, rowsWhere, params, &plain))
        return false;

    QHash<int, StoredSums> own;
    QHash<int, StoredSums> *sums = recomputed ? recomputed : &own;
    std::vector<Found> sessions, money;
    // The server's planner would hash every stored row (wide rows: spilled to disk) to join them to
    // a grouped pass; the pass comes out in StudentID order and the stored rows are read by their
    // key in the same order, so for the passes (only, within this transaction) it merges instead.
    if (server && !db.exec(QStringLiteral("SET LOCAL enable_hashjoin = off")))
        return false;
    if (!recompute(db, rowsWhere, storedWhere, params, plain, sums, &sessions, &money))
        return false;
    if (server && !db.exec(QStringLiteral("SET LOCAL enable_hashjoin TO DEFAULT")))
        return false;

    // On the server another workstation may write a differing student's rows between the look and
    // the repair, and its triggers' additions would be written over. So the differing students'
    // sums rows are made where missing and locked (in the order of their IDs), and the students
    // are recomputed under the lock: a write that committed meanwhile is in the rows read now, and
    // one still running adds its share to the repaired row once this transaction ends. SQLite's
    // transaction holds the file's write lock from its start.
    if (server && !(sessions.empty() && money.empty())) {
        QStringList ids;
        QVector<int> students;
        for (const std::vector<Found> *part : {&sessions, &money})
            for (const Found &f : *part)
                students.append(f.studentId);
        std::sort(students.begin(), students.end());
        students.erase(std::unique(students.begin(), students.end()), students.end());
        for (int id : students) {
            ids << QString::number(id);
            sums->remove(id);
        }
        const QVariantList chosen = {QStringLiteral("{%1}").arg(ids.join(QLatin1Char(',')))};
        const QString any = QStringLiteral("StudentID = ANY(CAST(? AS BIGINT[]))");
        sessions.clear();
        money.clear();
        if (!db.exec(QStringLiteral("INSERT INTO zStudentSums (StudentID) SELECT unnest(CAST(? AS BIGINT[])) "
                                    "ON CONFLICT (StudentID) DO NOTHING"),
                     chosen)
            || !db.exec(QStringLiteral("SELECT StudentID FROM zStudentSums WHERE %1 ORDER BY StudentID FOR UPDATE").arg(any),
                        chosen)
            || !recompute(db, any, QStringLiteral("z.") + any, chosen, false, sums, &sessions, &money))
            return false;
    }

    // A plain sum is stored as the parts the triggers would add up to; parts beyond 64 bits
    // together are stored as they were summed.
    for (Found &f : money)
        for (int i = 0; i + 1 < f.values.size(); i += 2) {
            qint64 whole = 0;
            if (joinSum(f.values.at(i), f.values.at(i + 1), &whole)) {
                f.values[i] = whole / 4294967296LL;
                f.values[i + 1] = whole % 4294967296LL;
            }
        }
    const QStringList names = sumColumns();
    const int counts = int(countColumns().size());
    if (!repair(db, names.mid(0, counts), sessions) || !repair(db, names.mid(counts), money))
        return false;
    for (const std::vector<Found> *part : {&sessions, &money})
        for (const Found &f : *part)
            differing->append(f.studentId);
    std::sort(differing->begin(), differing->end());
    differing->erase(std::unique(differing->begin(), differing->end()), differing->end());
    return true;
}

} // namespace accounting
