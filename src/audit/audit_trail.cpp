/*
 * Reads the audit table zAudit into Entry values and turns them into text for display and CSV
 * export. readTrail builds a WHERE clause only from the filter fields that are set, converting
 * solar day numbers to the stored Gregorian text, and fills each Entry, including its change list
 * decoded by parseChanges. kinds, kindName, actionName and columnName map stored table, action and
 * column codes to display names, falling back to the code itself. entryLine gives one
 * tab-separated line per entry, while csvRows gives one CSV row per changed column, matching the
 * twelve columns of csvHeader.
 */
#include "audit_trail.h"

#include "calendar/solar_date.h"
#include "data/database.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>

namespace audit {

namespace {

// The stored time is the local Gregorian "yyyy-MM-dd HH:mm:ss"; a solar day's bounds in it.
QString gregorianDay(int solar)
{
    // Counted in days from a known pair of the two calendars (1378/10/11 is 2000-01-01).
    const QDate origin(2000, 1, 1);
    const int originSolar = SolarDate::FromGregorian(origin.year(), origin.month(), origin.day()).Value();
    // The day count is always taken from the earlier day to the later one and negated for days
    // before the origin, so a solar day before the origin lands that many days before 2000-01-01.
    const QDate day = solar >= originSolar ? origin.addDays(SolarDate::DaysBetween(originSolar, solar))
                                           : origin.addDays(-SolarDate::DaysBetween(solar, originSolar));
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString csvField(const QString &value)
{
    // A value is quoted when it holds a comma, quote, CR or LF, or has leading or trailing
    // whitespace; inner quotes are doubled, so a"b is written as "a""b".
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\n'))
        && !value.contains(QLatin1Char('\r')) && value.trimmed() == value)
        return value;
    return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

QList<Change> parseChanges(const QString &stored)
{
    QList<Change> out;
    // Each non-empty line is one change: column, before and after separated by tabs. Lines with
    // fewer than two tabs are dropped, and tabs after the second stay in the after value, so
    // "A\tb\tc\td" gives after "c\td".
    for (const QString &line : stored.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() >= 3)
            out.append({parts.at(0), parts.at(1), parts.mid(2).join(QLatin1Char('\t'))});
    }
    return out;
}

bool readTrail(Database &db, const Filter &f, QVector<Entry> *out)
{
    out->clear();
    QStringList where;
    QVariantList params;
    // A filter field that is zero, negative or empty adds no condition; with none set, the whole
    // table is read.
    if (f.fromDate > 0) {
        where << QStringLiteral("At >= ?");
        params << gregorianDay(f.fromDate);
    }
    if (f.toDate > 0) {
        where << QStringLiteral("At <= ?");
        // At is compared as text. A bare date sorts before every time on that day, and " 99" sorts
        // after any "HH:mm:ss", so the range includes the whole of both end days.
        params << gregorianDay(f.toDate) + QStringLiteral(" 99");
    }
    if (!f.user.isEmpty()) {
        where << QStringLiteral("UserName = ?");
        params << f.user;
    }
    if (!f.table.isEmpty()) {
        where << QStringLiteral("TableName = ?");
        params << f.table;
    }
    if (f.studentId > 0) {
        where << QStringLiteral("StudentID = ?");
        params << f.studentId;
    }
    if (f.educatorId > 0) {
        where << QStringLiteral("EducatorID = ?");
        params << f.educatorId;
    }
    if (f.rowKey > 0) {
        where << QStringLiteral("RowKey = ?");
        params << f.rowKey;
    }
    QString sql = QStringLiteral("SELECT zkey, At, UserName, Workstation, TableName, RowKey, Action, StudentID, EducatorID, "
                                 "Changes FROM zAudit");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // Ordering by key returns entries in the order they were recorded.
    sql += QStringLiteral(" ORDER BY zkey");
    QSqlQuery q(db.handle());
    // On a failed query the function returns false with out already cleared, so callers never see
    // stale entries.
    if (!db.exec(sql, params, &q))
        return false;
    while (q.next()) {
        Entry e;
        e.key = q.value(0).toLongLong();
        const QString at = q.value(1).toString();
        const QDate day = QDate::fromString(at.left(10), QStringLiteral("yyyy-MM-dd"));
        // An At whose first ten characters do not parse as a date gives date 0; the time is
        // whatever follows the separator at index 10.
        e.date = day.isValid() ? SolarDate::FromGregorian(day.year(), day.month(), day.day()).Value() : 0;
        e.time = at.mid(11);
        e.user = q.value(2).toString();
        e.workstation = q.value(3).toString();
        e.table = q.value(4).toString();
        e.rowKey = q.value(5).toLongLong();
        const QString action = q.value(6).toString();
        // Only the first character of Action is kept; an empty value gives a null QChar, which
        // matches none of the I, U or D cases below.
        e.action = action.isEmpty() ? QChar() : action.at(0);
        e.studentId = q.value(7).toLongLong();
        e.educatorId = q.value(8).toLongLong();
        e.changes = parseChanges(q.value(9).toString());
        out->append(std::move(e));
    }
    return true;
}

bool trailUsers(Database &db, QStringList *out)
{
    out->clear();
    QSqlQuery q(db.handle());
    if (!db.exec(QStringLiteral("SELECT DISTINCT UserName FROM zAudit ORDER BY UserName"), {}, &q))
        return false;
    while (q.next())
        *out << q.value(0).toString();
    return true;
}

const QList<Kind> &kinds()
{
    static const QList<Kind> list = {
        {"tAccounting", QStringLiteral("سند مالی")},   {"tTimeSheet", QStringLiteral("جلسه عملی")},
        {"tStudents", QStringLiteral("شهریه و حساب هنرجو")}, {"tUsers", QStringLiteral("کاربر")},
        {"tWorkGroup", QStringLiteral("گروه کاری و دسترسی")},
    };
    return list;
}

QString kindName(const QString &table)
{
    for (const Kind &k : kinds())
        if (table.compare(QLatin1String(k.table), Qt::CaseInsensitive) == 0)
            return k.name;
    return table;
}

QString actionName(QChar action)
{
    switch (action.unicode()) {
    case 'I':
        return QStringLiteral("ثبت");
    case 'U':
        return QStringLiteral("تغییر");
    case 'D':
        return QStringLiteral("حذف");
    default:
        // An action other than I, U or D is shown as the character itself.
        return QString(action);
    }
}

QString columnName(const QString &column)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("Date"), QStringLiteral("تاریخ")},
        {QStringLiteral("Time"), QStringLiteral("ساعت")},
        {QStringLiteral("Amount"), QStringLiteral("مبلغ")},
        {QStringLiteral("StudentID"), QStringLiteral("کد هنرجو")},
        {QStringLiteral("EducatorID"), QStringLiteral("کد مربی")},
        {QStringLiteral("EmployeeID"), QStringLiteral("کد کارمند")},
        {QStringLiteral("UserID"), QStringLiteral("کد کاربر")},
        {QStringLiteral("InteractResult"), QStringLiteral("بابت")},
        {QStringLiteral("InteractType"), QStringLiteral("پرداخت")},
        {QStringLiteral("OrderType"), QStringLiteral("نحوه پرداخت")},
        {QStringLiteral("ReceiptNum"), QStringLiteral("شماره")},
        {QStringLiteral("Description"), QStringLiteral("شرح")},
        {QStringLiteral("Name"), QStringLiteral("نام")},
        {QStringLiteral("CarID"), QStringLiteral("کد خودرو")},
        {QStringLiteral("TransactID"), QStringLiteral("وضعیت جلسه")},
        {QStringLiteral("StartTime"), QStringLiteral("ساعت شروع")},
        {QStringLiteral("EndTime"), QStringLiteral("ساعت پایان")},
        {QStringLiteral("AmountFee"), QStringLiteral("شهریه ساعتی")},
        {QStringLiteral("TheoryFee"), QStringLiteral("شهریه تئوری")},
        {QStringLiteral("Debit"), QStringLiteral("بدهکار")},
        {QStringLiteral("Credit"), QStringLiteral("بستانکار")},
        {QStringLiteral("ID"), QStringLiteral("کد")},
        {QStringLiteral("UserName"), QStringLiteral("نام کاربری")},
        {QStringLiteral("Family"), QStringLiteral("نام خانوادگی")},
        {QStringLiteral("PW"), QStringLiteral("رمز عبور")},
        {QStringLiteral("Permission"), QStringLiteral("دسترسی")},
        {QStringLiteral("MemberGroup"), QStringLiteral("گروه کاری")},
        {QStringLiteral("EmpID"), QStringLiteral("کد کارمند")},
    };
    // An unlisted column keeps its stored name.
    return names.value(column, column);
}

QString changesText(const Entry &e, const QString &arrow, bool persianNames)
{
    QStringList parts;
    // c is a copy, so renaming the column for display leaves the entry's own change list
    // untouched.
    for (Change c : e.changes) {
        if (persianNames)
            c.column = columnName(c.column);
        // An insert has only after values and a delete only before values; every other action
        // shows before, the arrow and after.
        if (e.action == QLatin1Char('I'))
            parts << QStringLiteral("%1: %2").arg(c.column, c.after);
        else if (e.action == QLatin1Char('D'))
            parts << QStringLiteral("%1: %2").arg(c.column, c.before);
        else
            parts << QStringLiteral("%1: %2 %3 %4").arg(c.column, c.before, arrow, c.after);
    }
    return parts.join(QStringLiteral("; "));
}

QString entryLine(const Entry &e)
{
    return QStringList{SolarDate::ToText(e.date) + QLatin1Char(' ') + e.time, e.user, e.workstation, e.table,
                       QString(e.action), QString::number(e.rowKey), changesText(e)}
        .join(QLatin1Char('\t'));
}

QString csvHeader()
{
    return QStringLiteral("date,time,user,workstation,table,action,row,student,educator,column,before,after");
}

QStringList csvRows(const Entry &e)
{
    QStringList rows;
    // These nine leading fields repeat on every row of the entry, followed by column, before and
    // after, giving the twelve fields of csvHeader.
    const QStringList lead{SolarDate::ToText(e.date), e.time, e.user, e.workstation, e.table, QString(e.action),
                           QString::number(e.rowKey), QString::number(e.studentId), QString::number(e.educatorId)};
    // An entry with no changes produces no CSV rows at all.
    for (const Change &c : e.changes) {
        QStringList fields;
        for (const QString &v : lead + QStringList{c.column, c.before, c.after})
            fields << csvField(v);
        rows << fields.join(QLatin1Char(','));
    }
    return rows;
}

} // namespace audit
