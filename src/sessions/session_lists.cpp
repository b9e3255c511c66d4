/*
 * Reads session rows from tTimeSheet, together with the educator's name from a left join, into
 * SessionListRow vectors. One list holds all of a student's sessions; the other is filtered by
 * date, time, code and educator. Both readers add their WHERE and ORDER BY to the shared kSelect
 * prefix and pass the query to readRows, which walks the cursor, numbers the rows and fills in the
 * names. Every sort ends on t.zkey, so rows that tie on the other sort columns still come back in
 * a fixed order.
 */
#include "session_lists.h"

#include "session_codes.h"

#include "data/database.h"
#include "data/date_range.h"
#include "data/row_cursor.h"

#include <QHash>
#include <QSqlQuery>

namespace sessions {

QString SessionListRow::timeText() const
{
    // Puts a hyphen between the clock texts of the start and end times.
    return clockText(startTime) + QLatin1Char('-') + clockText(endTime);
}

QString SessionListRow::studentLabel() const
{
    // The ID in parentheses and a space come before the name, so studentId 42 gives "(42) "
    // followed by the student's name.
    return QStringLiteral("(%1) ").arg(studentId) + studentName;
}

namespace {

// The session columns with the educator's name; a session whose educator is gone keeps its row.
const char kSelect[] =
    "SELECT t.zkey, t.ID, t.StudentID, t.StudentName, t.EducatorID, e.Name, e.Family, t.Date, "
    "t.StartTime, t.EndTime, t.TransactID, t.Active FROM tTimeSheet t "
    "LEFT JOIN tEducators e ON e.ID = t.EducatorID WHERE ";

// Cursor column numbers 0 to 11 follow the column order of kSelect, so the two must change
// together.
bool readRows(Database &db, const QString &sql, const QVariantList &params,
              QVector<SessionListRow> &rows)
{
    // Cleared first so that a failed read leaves the caller with an empty list, not the rows of an
    // earlier read.
    rows.clear();
    RowCursor c;
    if (!db.read(sql, params, &c))
        return false;
    // The few educators' names are made once a read and shared by their rows.
    QHash<int, QString> names;
    while (c.next()) {
        SessionListRow r;
        r.line = int(rows.size()) + 1;
        r.key = c.integer(0);
        r.id = c.number(1);
        r.studentId = c.number(2);
        r.studentName = c.text(3);
        r.educatorId = c.number(4);
        // The first row of each educator fills the cache and later rows reuse its name. When the
        // join found no educator (column 5 is null), an empty name is cached for that ID instead.
        const auto known = names.constFind(r.educatorId);
        if (known != names.constEnd()) {
            r.educatorName = *known;
        } else {
            if (!c.isNull(5))
                r.educatorName = c.text(5) + QLatin1Char(' ') + c.text(6);
            names.insert(r.educatorId, r.educatorName);
        }
        r.date = c.number(7);
        r.startTime = c.number(8);
        r.endTime = c.number(9);
        r.code = c.number(10);
        r.active = c.flag(11);
        rows.append(r);
    }
    // A cursor error partway through throws away the rows already read, so the caller gets either
    // the whole list or nothing.
    if (!c.ok())
        rows.clear();
    return c.ok();
}

} // namespace

QStringList studentSessionOrderTexts()
{
    return {QStringLiteral("تاریخ و ساعت"), QStringLiteral("وضعیت جلسه")};
}

bool readStudentSessions(Database &db, int studentId, StudentSessionOrder order,
                         QVector<SessionListRow> &rows)
{
    // ByCode puts TransactID first, in descending order, so sessions are grouped by code and dated
    // within each group. ByDate keeps the code as a tiebreak after date, time and educator.
    const QString sort = order == StudentSessionOrder::ByCode
                             ? QStringLiteral("t.TransactID DESC, t.Date, t.StartTime, t.EducatorID, t.zkey")
                             : QStringLiteral("t.Date, t.StartTime, t.EducatorID, t.TransactID DESC, t.zkey");
    return readRows(db, QLatin1String(kSelect) + QStringLiteral("t.StudentID = ? ORDER BY ") + sort,
                    {studentId}, rows);
}

int effectiveCount(const QVector<SessionListRow> &rows)
{
    int n = 0;
    for (const SessionListRow &r : rows)
        if (r.code == Booked || r.code == Held || r.code == StudentAbsent || r.code == Supplementary)
            ++n;
    return n;
}

QString studentListFooter(const QVector<SessionListRow> &rows)
{
    // The effective count comes first, then the total; 10 rows with 7 effective ones give 7 and
    // then 10.
    return QStringLiteral("تعداد جلسات موثر: ") + QString::number(effectiveCount(rows))
           + QStringLiteral(" / تعداد کل جلسات: ") + QString::number(rows.size());
}

QStringList sessionListOrderTexts()
{
    return {QStringLiteral("تاریخ و ساعت"), QStringLiteral("مربی، ساعت و تاریخ"),
            QStringLiteral("هنرجو و ساعت"), QStringLiteral("شماره جلسه"),
            QStringLiteral("ساعت و تاریخ")};
}

bool readSessionList(Database &db, const SessionListFilter &filter, SessionListOrder order,
                     QVector<SessionListRow> &rows)
{
    // A month outside 1..12, such as 0, selects the whole year.
    DateRange range = filter.month >= 1 && filter.month <= 12
                          ? DateRange::month(filter.year, filter.month)
                          : DateRange::year(filter.year);
    // A day counts only together with a valid month, and the date is packed as yyyymmdd: year
    // 1402, month 7, day 5 gives 14020705.
    if (filter.day > 0 && filter.month >= 1 && filter.month <= 12) {
        const int date = (filter.year * 100 + filter.month) * 100 + filter.day;
        range = DateRange::days(date, date);
    }
    QString where = range.condition(QStringLiteral("t.Date"));
    QVariantList params = range.params();
    // A startTime of 0, like an excludedCode or educatorId of 0 below, adds no condition.
    if (filter.startTime > 0) {
        where += QStringLiteral(" AND t.StartTime = ?");
        params << filter.startTime;
    }
    // The three cancellation codes are left out unless showCancelled is set.
    if (!filter.showCancelled) {
        where += QStringLiteral(" AND t.TransactID NOT IN (?, ?, ?)");
        params << int(CancelledBySchool) << int(CancelledByStudent) << int(CancelledByEducator);
    }
    if (filter.excludedCode != 0) {
        where += QStringLiteral(" AND t.TransactID <> ?");
        params << filter.excludedCode;
    }
    if (filter.educatorId > 0) {
        where += QStringLiteral(" AND t.EducatorID = ?");
        params << filter.educatorId;
    }
    QString sort;
    // Each order is one sort prefix; t.zkey is added after it in the read below.
    switch (order) {
    case SessionListOrder::DateStart:
        sort = QStringLiteral("t.Date, t.StartTime");
        break;
    case SessionListOrder::EducatorStartDate:
        sort = QStringLiteral("t.EducatorID, t.StartTime, t.Date");
        break;
    case SessionListOrder::StudentStart:
        sort = QStringLiteral("t.StudentID, t.StartTime");
        break;
    case SessionListOrder::Id:
        sort = QStringLiteral("t.ID");
        break;
    case SessionListOrder::StartDate:
        sort = QStringLiteral("t.StartTime, t.Date");
        break;
    }
    return readRows(db, QLatin1String(kSelect) + where + QStringLiteral(" ORDER BY ") + sort
                            + QStringLiteral(", t.zkey"),
                    params, rows);
}

} // namespace sessions
