#include "sums_check.h"

#include "ledger_sums.h"
#include "data/database.h"
#include "data/student_sums_schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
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

struct Recomputed {
    int studentId = 0;
    QVariantList values; // the counts, then each money sum's high and low part
};

} // namespace

bool checkStudentSums(Database &db, const StudentFilter &filter, QVector<int> *differing)
{
    differing->clear();
    const bool one = filter.kind == StudentFilter::One;
    QString rowsWhere = QStringLiteral("StudentID > 0");
    QString studentsWhere;
    QVariantList rowParams;
    if (one) {
        rowsWhere = QStringLiteral("StudentID = ? AND StudentID > 0");
        studentsWhere = QStringLiteral(" AND s.ID = ?");
        rowParams << filter.studentId;
    } else if (filter.kind == StudentFilter::ActiveOnly) {
        rowsWhere = QStringLiteral("StudentID IN (SELECT ID FROM tStudents WHERE Active <> 0)");
        studentsWhere = QStringLiteral(" AND s.Active <> 0");
    }
    // Plain sums where none can overflow (as in every school the windows wrote), split ones
    // where rows beyond what the program accepts were stored.
    bool plain = false;
    if (!plainSumsFit(db, rowsWhere, rowParams, &plain))
        return false;

    QStringList counted, countItems, moneyItems, select, same;
    for (std::size_t i = 0; i < countColumns().size(); ++i) {
        const CountColumn &c = countColumns()[i];
        counted << QString::number(c.code);
        countItems << QStringLiteral("SUM(CASE WHEN TransactID = %1 THEN 1 ELSE 0 END) AS c%2").arg(c.code).arg(i);
        select << QStringLiteral("COALESCE(t.c%1, 0)").arg(i);
        same << QStringLiteral("COALESCE(t.c%1, 0) = COALESCE(z.%2, 0)").arg(i).arg(QLatin1String(c.name));
    }
    for (std::size_t i = 0; i < moneyColumns().size(); ++i) {
        const MoneyColumn &m = moneyColumns()[i];
        const QStringList parts = plain ? plainSumParts(m.condition) : sumParts(m.condition);
        moneyItems << parts.at(0) + QStringLiteral(" AS h%1").arg(i) << parts.at(1) + QStringLiteral(" AS l%1").arg(i);
        select << QStringLiteral("COALESCE(m.h%1, 0)").arg(i) << QStringLiteral("COALESCE(m.l%1, 0)").arg(i);
        const QString name = QLatin1String(m.name);
        same << QStringLiteral("%1 = %2").arg(total(QStringLiteral("m.h%1").arg(i), QStringLiteral("m.l%1").arg(i)),
                                             total(QStringLiteral("z.") + name + QStringLiteral("Hi"),
                                                   QStringLiteral("z.") + name + QStringLiteral("Lo")));
    }
    const QString sql =
        QStringLiteral("SELECT s.ID, %1 FROM tStudents s "
                       "LEFT JOIN (SELECT StudentID, %2 FROM tTimeSheet WHERE %3 AND TransactID IN (%4) "
                       "GROUP BY StudentID) t ON t.StudentID = s.ID "
                       "LEFT JOIN (SELECT StudentID, %5 FROM tAccounting WHERE %3 GROUP BY StudentID) m "
                       "ON m.StudentID = s.ID "
                       "LEFT JOIN zStudentSums z ON z.StudentID = s.ID "
                       "WHERE s.ID > 0%6 AND NOT (%7) ORDER BY s.ID")
            .arg(select.join(QStringLiteral(", ")), countItems.join(QStringLiteral(", ")), rowsWhere,
                 counted.join(QLatin1Char(',')), moneyItems.join(QStringLiteral(", ")), studentsWhere,
                 same.join(QStringLiteral(" AND ")));
    QSqlQuery q(db.handle());
    q.setForwardOnly(true);
    if (!db.exec(sql, one ? QVariantList{rowParams.at(0), rowParams.at(0), filter.studentId} : QVariantList{}, &q))
        return false;
    std::vector<Recomputed> found;
    const int columns = int(select.size());
    while (q.next()) {
        Recomputed r;
        r.studentId = q.value(0).toInt();
        for (int i = 0; i < columns; ++i)
            r.values << q.value(1 + i).toLongLong();
        found.push_back(r);
    }
    if (q.lastError().isValid()) {
        db.setError(q.lastError(), sql);
        return false;
    }
    q.finish();
    if (found.empty())
        return true;

    // Each differing student's row takes the recomputed sums whole.
    const QStringList names = sumColumns();
    QStringList marks, set;
    for (const QString &n : names) {
        marks << QStringLiteral("?");
        set << QStringLiteral("%1 = excluded.%1").arg(n);
    }
    const QString repair = QStringLiteral("INSERT INTO zStudentSums (StudentID, %1) VALUES (?, %2) "
                                          "ON CONFLICT (StudentID) DO UPDATE SET %3")
                               .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")),
                                    set.join(QStringLiteral(", ")));
    const int counts = int(countColumns().size());
    for (Recomputed &r : found) {
        // A plain sum is stored as the parts the triggers would add up to; parts beyond 64 bits
        // together are stored as they were summed.
        for (int i = counts; i + 1 < r.values.size(); i += 2) {
            qint64 whole = 0;
            if (joinSum(r.values.at(i), r.values.at(i + 1), &whole)) {
                r.values[i] = whole / 4294967296LL;
                r.values[i + 1] = whole % 4294967296LL;
            }
        }
        if (!db.exec(repair, QVariantList{r.studentId} + r.values))
            return false;
        differing->append(r.studentId);
    }
    return true;
}

} // namespace accounting
