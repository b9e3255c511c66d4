#include "sums_check.h"

#include "ledger_sums.h"
#include "data/database.h"
#include "data/student_sums_schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <algorithm>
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

// Runs sql and takes each row: the student, then `columns` values.
bool collect(Database &db, const QString &sql, const QVariantList &params, int columns, std::vector<Found> *out)
{
    QSqlQuery q(db.handle());
    q.setForwardOnly(true);
    if (!db.exec(sql, params, &q))
        return false;
    while (q.next()) {
        Found f;
        f.studentId = q.value(0).toInt();
        for (int i = 0; i < columns; ++i)
            f.values << q.value(1 + i).toLongLong();
        out->push_back(f);
    }
    if (q.lastError().isValid()) {
        db.setError(q.lastError(), sql);
        return false;
    }
    return true;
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

} // namespace

bool checkStudentSums(Database &db, const StudentFilter &filter, QVector<int> *differing)
{
    differing->clear();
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
    // Plain sums where none can overflow (as in every school the windows wrote), split ones
    // where rows beyond what the program accepts were stored.
    bool plain = false;
    if (!plainSumsFit(db, rowsWhere, params, &plain))
        return false;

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
        moneyValues << QStringLiteral("m.h%1").arg(i) << QStringLiteral("m.l%1").arg(i);
        moneyNames << name + QStringLiteral("Hi") << name + QStringLiteral("Lo");
        sameMoney << QStringLiteral("%1 = %2").arg(total(QStringLiteral("m.h%1").arg(i), QStringLiteral("m.l%1").arg(i)),
                                                  total(QStringLiteral("z.") + name + QStringLiteral("Hi"),
                                                        QStringLiteral("z.") + name + QStringLiteral("Lo")));
        storedMoney << QStringLiteral("z.%1Hi <> 0 OR z.%1Lo <> 0").arg(name);
    }
    QStringList countValues;
    for (int i = 0; i < countItems.size(); ++i)
        countValues << QStringLiteral("t.c%1").arg(i);
    const QString codes = counted.join(QLatin1Char(','));

    std::vector<Found> sessions, money;
    const bool read =
        collect(db,
                QStringLiteral("SELECT t.StudentID, %1 FROM (SELECT StudentID, %2 FROM tTimeSheet WHERE %3 AND "
                               "TransactID IN (%4) GROUP BY StudentID) t LEFT JOIN zStudentSums z "
                               "ON z.StudentID = t.StudentID WHERE NOT (%5)")
                    .arg(countValues.join(QStringLiteral(", ")), countItems.join(QStringLiteral(", ")), rowsWhere,
                         codes, sameCounts.join(QStringLiteral(" AND "))),
                params, int(countValues.size()), &sessions)
        && collect(db,
                   QStringLiteral("SELECT m.StudentID, %1 FROM (SELECT StudentID, %2 FROM tAccounting WHERE %3 "
                                  "GROUP BY StudentID) m LEFT JOIN zStudentSums z ON z.StudentID = m.StudentID "
                                  "WHERE NOT (%4)")
                       .arg(moneyValues.join(QStringLiteral(", ")), moneyItems.join(QStringLiteral(", ")), rowsWhere,
                            sameMoney.join(QStringLiteral(" AND "))),
                   params, int(moneyValues.size()), &money)
        && collect(db,
                   QStringLiteral("SELECT z.StudentID, %1 FROM zStudentSums z WHERE %2 AND (%3) AND NOT EXISTS "
                                  "(SELECT 1 FROM tTimeSheet t WHERE t.StudentID = z.StudentID AND t.TransactID IN (%4))")
                       .arg(QStringList(QVector<QString>(countNames.size(), QStringLiteral("0"))).join(QStringLiteral(", ")),
                            storedWhere, storedCounts.join(QStringLiteral(" OR ")), codes),
                   params, int(countNames.size()), &sessions)
        && collect(db,
                   QStringLiteral("SELECT z.StudentID, %1 FROM zStudentSums z WHERE %2 AND (%3) AND NOT EXISTS "
                                  "(SELECT 1 FROM tAccounting a WHERE a.StudentID = z.StudentID)")
                       .arg(QStringList(QVector<QString>(moneyNames.size(), QStringLiteral("0"))).join(QStringLiteral(", ")),
                            storedWhere, storedMoney.join(QStringLiteral(" OR "))),
                   params, int(moneyNames.size()), &money);
    if (!read)
        return false;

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
    if (!repair(db, countNames, sessions) || !repair(db, moneyNames, money))
        return false;
    for (const std::vector<Found> *part : {&sessions, &money})
        for (const Found &f : *part)
            differing->append(f.studentId);
    std::sort(differing->begin(), differing->end());
    differing->erase(std::unique(differing->begin(), differing->end()), differing->end());
    return true;
}

} // namespace accounting
