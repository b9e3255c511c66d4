/*
 * Reads, writes and prints theory classes and their sessions, all kept as rows of tTheorySession,
 * plus the students of a class and the attendance of a session. Class rows (Type 0) and session
 * rows (Type not 0) share one ID, so each query picks its kind by Type. Writes that create or
 * renumber rows take the theory lock inside a transaction first. The two page builders fill report
 * templates, and every name put into them passes through sealed, so that a later fill cannot match
 * inside text already placed.
 */
#include "theory_classes.h"

#include "base/persian_text.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/time_value.h"
#include "data/database.h"
#include "reports/tabular_report.h"
#include "reports/template_engine.h"

#include <QSqlQuery>

namespace theory {

namespace {

// Built HTML that holds names: "[" becomes a character reference so that no placeholder filled
// after it can match inside a name.
QString sealed(QString html)
{
    // Only "[" is replaced, because placeholders are opened by it. "[x]" in a name becomes
    // "&#91;x]", and a later fill of "[x]" no longer finds it.
    return html.replace(QLatin1Char('['), QStringLiteral("&#91;"));
}

QString escapedName(const QString &plain)
{
    // Escapes first and seals second. The other order would escape the "&" of "&#91;" again.
    return sealed(reports::htmlText(plain));
}

// The session's attendees of one kind, present on the session's day and end time: the class's own
// students (ClassID the session's class, so that two classes meeting at the same time are never
// mixed) or those making a session up (ClassID 0). A make-up row names no class; it is told apart
// from another class meeting at the same time by the session's teacher, which it copies.
bool readAttendees(Database &db, bool ownClass, const SessionRow &s, QVector<Attendee> *out)
{
    // The output is cleared before the query, so on failure the caller holds an empty list, not
    // the rows of an earlier call.
    out->clear();
    QSqlQuery q;
    // Own-class rows are matched by ClassID alone. Make-up rows are matched by ClassID 0 plus the
    // teacher, compared through the dialect's searchable form of EduName against the session
    // teacher, normalized and trimmed the same way saveSession stores it.
    const QString kind = ownClass ? QStringLiteral("a.ClassID = ?")
                                  : QStringLiteral("a.ClassID = 0 AND %1 = ?")
                                        .arg(db.dialect().searchable(QStringLiteral("a.EduName")));
    const QVariant which = ownClass ? QVariant(s.classId) : QVariant(normalizeText(s.teacher.trimmed()));
    // The bound values follow the placeholders in order: class or teacher, Date, FinishTime. Only
    // the end time is compared, not the start. The LEFT JOIN with COALESCE keeps an attendance row
    // whose student is missing, with empty name fields.
    if (!db.exec(QStringLiteral("SELECT a.StudentID, COALESCE(s.Name, ''), COALESCE(s.Family, ''), "
                                "COALESCE(s.FatherName, '') FROM tStdTheoSession a LEFT JOIN tStudents s "
                                "ON s.ID = a.StudentID WHERE a.Status = 1 AND %1 AND a.Date = ? "
                                "AND a.FinishTime = ? ORDER BY a.StudentID")
                     .arg(kind),
                 {which, s.date, s.end}, &q))
        return false;
    while (q.next())
        out->append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return true;
}

} // namespace

bool listClasses(Database &db, bool openOnly, QVector<ClassRow> *rows)
{
    rows->clear();
    QSqlQuery q;
    // The subquery counts the students whose ClassID is this class. openOnly adds the Active
    // filter. Ordering by zkey after ID keeps the order stable if two class rows share an ID.
    if (!db.exec(QStringLiteral("SELECT c.zkey, c.ID, c.Active, c.ClassName, c.EduName, "
                                "(SELECT COUNT(*) FROM tStudents s WHERE s.ClassID = c.ID) "
                                "FROM tTheorySession c WHERE c.Type = 0%1 ORDER BY c.ID, c.zkey")
                     .arg(openOnly ? QStringLiteral(" AND c.Active <> 0") : QString()),
                 {}, &q))
        return false;
    // Active is read as a number and any nonzero value counts as open.
    while (q.next())
        rows->append({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toLongLong() != 0,
                      q.value(3).toString(), q.value(4).toString(), q.value(5).toInt()});
    return true;
}

bool classSessions(Database &db, int classId, QVector<SessionRow> *rows)
{
    rows->clear();
    QSqlQuery q;
    // Type <> 0 keeps the class row itself out of its session list.
    if (!db.exec(QStringLiteral("SELECT zkey, ID, ClassName, Date, StartTime, EndTime, Type, EduName "
                                "FROM tTheorySession WHERE ID = ? AND Type <> 0 ORDER BY Date, StartTime, Type, zkey"),
                 {classId}, &q))
        return false;
    while (q.next())
        rows->append({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toInt(),
                      q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt(), q.value(7).toString()});
    return true;
}

QString subjectText(int type)
{
    // Any type other than technique is shown as regulations. Both texts start with a space.
    return type == kTypeTechnique ? QStringLiteral(" فنی") : QStringLiteral(" آئین نامه");
}

bool saveClass(Database &db, Prompter &prompter, int classId, const ClassInput &input, int *savedId)
{
    // Name and teacher are cut to 255 characters, the same limit as the dialog's fields.
    const QString name = normalizeText(input.name.trimmed()).left(255);
    const QString teacher = normalizeText(input.teacher.trimmed()).left(255);
    Transaction tx(db);
    // A failure to open the transaction or take the lock is reported as 14000 and nothing is
    // written.
    if (!tx.ok() || !db.lock(Database::Lock::Theory)) {
        prompter.show(14000, texts::TitleMessage, Icon::Stop);
        return false;
    }
    int id = classId;
    if (classId <= 0) {
        // The next number is read after taking the lock. No rows gives COALESCE 0 and id 1; a
        // largest ID of 7 gives 8. A failed read leaves id 0, which is refused as 14000.
        const QVariant max = db.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM tTheorySession"));
        id = max.isValid() ? max.toInt() + 1 : 0;
        // A class row stores 0 in Date, StartTime, EndTime and Type. Type 0 is what marks it as a
        // class.
        if (id <= 0 || !db.exec(QStringLiteral("INSERT INTO tTheorySession (ID, Active, ClassName, Date, StartTime, "
                                               "EndTime, Type, EduName) VALUES (?, ?, ?, 0, 0, 0, 0, ?)"),
                                {id, input.active ? 1 : 0, name, teacher})) {
            prompter.show(14000, texts::TitleMessage, Icon::Stop);
            return false;
        }
    } else {
        QSqlQuery q;
        // Type = 0 limits the update to the class row. Its sessions share the ID and are renamed
        // separately below.
        if (!db.exec(QStringLiteral("UPDATE tTheorySession SET Active = ?, ClassName = ?, EduName = ? "
                                    "WHERE ID = ? AND Type = 0"),
                     {input.active ? 1 : 0, name, teacher, classId}, &q)) {
            prompter.databaseError();
            return false;
        }
        // No row changed means the class row is no longer there.
        if (q.numRowsAffected() == 0) {
            prompter.databaseError();
            return false;
        }
        // The sessions carry a copy of the class name.
        if (!db.exec(QStringLiteral("UPDATE tTheorySession SET ClassName = ? WHERE ID = ? AND Type <> 0"),
                     {name, classId})) {
            prompter.databaseError();
            return false;
        }
    }
    // Nothing is kept unless the commit succeeds. savedId is set only after it.
    if (!tx.commit()) {
        prompter.databaseError();
        return false;
    }
    if (savedId)
        *savedId = id;
    return true;
}

bool saveSession(Database &db, Prompter &prompter, const ClassRow &cls, const SessionInput &input, qint64 editKey)
{
    // The checks run before any transaction, so bad input never takes the lock.
    if (input.subject == Subject::None) {
        prompter.show(14112, texts::TitleError, Icon::Stop);
        return false;
    }
    const SolarDate::Parsed parsed = SolarDate::ParseText(input.dateText);
    // A failed parse gives 0, which then meets the same IsDay check as a parsed value.
    const int date = parsed.ok() ? parsed.value() : 0;
    if (!SolarDate::IsDay(date)) {
        prompter.show(14003, texts::TitleError, Icon::Stop);
        return false;
    }
    int start = 0, end = 0;
    // Equal times are refused as well: 10:00 to 10:00 fails end <= start.
    if (!timevalue::ParseTimeText(input.startText, true, &start) || !timevalue::ParseTimeText(input.endText, true, &end)
        || end <= start) {
        prompter.showText(QStringLiteral("ساعت شروع و پایان جلسه قابل قبول نیست."), texts::TitleError, Icon::Stop);
        return false;
    }
    const int type = input.subject == Subject::Technique ? kTypeTechnique : kTypeRegulations;
    const QString teacher = normalizeText(input.teacher.trimmed()).left(255);

    bool duplicate = false;
    {
        Transaction tx(db);
        if (!tx.ok() || !db.lock(Database::Lock::Theory)) {
            prompter.show(14000, texts::TitleMessage, Icon::Stop);
            return false;
        }
        // The duplicate count runs only for a new session. An edit goes straight to its update.
        if (editKey == 0) {
            const QVariant same = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tTheorySession WHERE ID = ? AND Type <> 0 "
                                                           "AND Date = ? AND StartTime = ? AND EndTime = ?"),
                                            {cls.id, date, start, end});
            if (!same.isValid()) {
                prompter.databaseError();
                return false;
            }
            // On a duplicate nothing is inserted and the commit below is skipped, so the
            // transaction ends uncommitted.
            duplicate = same.toInt() > 0;
            if (!duplicate
                && !db.exec(QStringLiteral("INSERT INTO tTheorySession (ID, Active, ClassName, Date, StartTime, EndTime, "
                                           "Type, EduName) VALUES (?, 1, ?, ?, ?, ?, ?, ?)"),
                            {cls.id, cls.name, date, start, end, type, teacher})) {
                prompter.show(14000, texts::TitleMessage, Icon::Stop);
                return false;
            }
        } else {
            QSqlQuery q;
            // The key, the class ID and Type <> 0 together keep an edit from touching the class
            // row or a session of another class.
            if (!db.exec(QStringLiteral("UPDATE tTheorySession SET Date = ?, StartTime = ?, EndTime = ?, Type = ?, "
                                        "EduName = ? WHERE zkey = ? AND ID = ? AND Type <> 0"),
                         {date, start, end, type, teacher, editKey, cls.id}, &q)) {
                prompter.databaseError();
                return false;
            }
            if (q.numRowsAffected() == 0) {
                prompter.databaseError();
                return false;
            }
        }
        if (!duplicate && !tx.commit()) {
            prompter.databaseError();
            return false;
        }
    }
    // The duplicate message is shown after the transaction object's scope has closed.
    if (duplicate) {
        prompter.show(14111, texts::TitleError, Icon::Stop);
        return false;
    }
    return true;
}

WriteOutcome deleteSession(Database &db, Prompter &prompter, const SessionRow &s)
{
    // Any answer but Yes leaves the row untouched.
    if (prompter.show(14105, texts::TitleAttention, Icon::Question, Buttons::YesNo) != Answer::Yes)
        return WriteOutcome::Cancelled;
    QSqlQuery q;
    // The row must still have the date and times shown. If another user changed or removed it,
    // nothing matches and the result is Gone.
    if (!db.exec(QStringLiteral("DELETE FROM tTheorySession WHERE zkey = ? AND ID = ? AND Type <> 0 AND Date = ? "
                                "AND StartTime = ? AND EndTime = ?"),
                 {s.key, s.classId, s.date, s.start, s.end}, &q)) {
        // A statement failure shows the same 14090 text but returns Failed, not Gone.
        prompter.show(14090, texts::TitleMessage, Icon::Information);
        return WriteOutcome::Failed;
    }
    if (q.numRowsAffected() == 0) {
        prompter.show(14090, texts::TitleMessage, Icon::Information);
        return WriteOutcome::Gone;
    }
    return WriteOutcome::Done;
}

WriteOutcome deleteClass(Database &db, Prompter &prompter, const ClassRow &cls)
{
    if (prompter.show(14109, texts::TitleAttention, Icon::Question, Buttons::YesNo) != Answer::Yes)
        return WriteOutcome::Cancelled;
    Transaction tx(db);
    QSqlQuery q;
    if (!tx.ok() || !db.lock(Database::Lock::Theory)
        || !db.exec(QStringLiteral("DELETE FROM tTheorySession WHERE ID = ?"), {cls.id}, &q)) {
        prompter.databaseError();
        return WriteOutcome::Failed;
    }
    if (q.numRowsAffected() == 0) {
        prompter.show(14090, texts::TitleMessage, Icon::Information);
        return WriteOutcome::Gone;
    }
    // The class's students are set to ClassID 0 in the same transaction. tStdTheoSession is not
    // touched.
    if (!db.exec(QStringLiteral("UPDATE tStudents SET ClassID = 0 WHERE ClassID = ?"), {cls.id}) || !tx.commit()) {
        prompter.databaseError();
        return WriteOutcome::Failed;
    }
    return WriteOutcome::Done;
}

bool sessionAttendance(Database &db, const SessionRow &session, QVector<Attendee> *inClass, QVector<Attendee> *makeUp)
{
    // The make-up list is read only when the own-class read succeeded.
    return readAttendees(db, true, session, inClass) && readAttendees(db, false, session, makeUp);
}

void padTo30(QVector<Attendee> *rows)
{
    // Padding rows are default Attendees with studentId 0 and empty names. A list of 30 or more is
    // left as is.
    while (rows->size() < 30)
        rows->append(Attendee());
}

QList<QStringList> attendanceGrid(const QVector<Attendee> &rows)
{
    QList<QStringList> grid{{QStringLiteral("ردیف"), QStringLiteral("نام"), QStringLiteral("نام خانوادگی"),
                             QStringLiteral("نام پدر")}};
    // Padding rows are numbered too: 3 students padded to 30 give numbers 1 to 30, with names only
    // on 1 to 3.
    for (int i = 0; i < rows.size(); ++i)
        grid.append({QString::number(i + 1), rows[i].name, rows[i].family, rows[i].fatherName});
    return grid;
}

QString attendancePage(const QString &templateText, const PageHeader &h, const SessionRow &s,
                       const QVector<Attendee> &inClass, const QVector<Attendee> &makeUp)
{
    // Both tables are sealed before any placeholder is set, so names in them cannot hold a "["
    // that a later fill might match.
    const QString ready = sealed(reports::tabularFromGrid(attendanceGrid(inClass), QString()).BuildTable());
    const QString absence = sealed(reports::tabularFromGrid(attendanceGrid(makeUp), QString()).BuildTable());
    reports::Placeholders p;
    p.set(QStringLiteral("[readytable]"), ready)
        .set(QStringLiteral("[absencetable]"), absence)
        .set(QStringLiteral("[instname]"), escapedName(h.instituteName))
        .set(QStringLiteral("[classname]"), escapedName(s.className))
        .set(QStringLiteral("[timedate]"), escapedName(h.timeDate))
        .set(QStringLiteral("[date]"), SolarDate::ToText(s.date))
        .set(QStringLiteral("[starttime]"), timevalue::TimeToText(s.start, true))
        .set(QStringLiteral("[finishtime]"), timevalue::TimeToText(s.end, true));
    return p.applyTo(templateText);
}

bool classStudents(Database &db, int classId, QVector<ClassStudent> *rows)
{
    rows->clear();
    QSqlQuery q;
    // Students are read straight from tStudents.ClassID, not from the attendance rows.
    if (!db.exec(QStringLiteral("SELECT ID, Name, Family, FatherName FROM tStudents WHERE ClassID = ? "
                                "ORDER BY Family, Name, RegDate"),
                 {classId}, &q))
        return false;
    while (q.next())
        rows->append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return true;
}

QString classListPage(const QString &pageTemplate, const QString &tableTemplate, const QString &instituteName,
                      const QVector<SessionRow> &sessions, const QVector<ClassStudent> &students)
{
    // Session columns first, on the table template alone (it holds no name yet).
    QString table = tableTemplate;
    // All 100 session placeholders are filled, with empty text past the last session, so none is
    // left in the table. More than 100 sessions get no column.
    for (int i = 1; i <= 100; ++i) {
        const bool has = i <= sessions.size();
        // For a date text of the form yyyy/mm/dd, mid(2) drops the first two digits of the year:
        // "1402/05/03" becomes "02/05/03".
        reports::fill(table, QStringLiteral("[Session%1]").arg(i),
                      has ? SolarDate::ToText(sessions[i - 1].date).mid(2) : QString());
        reports::fill(table, QStringLiteral("[SessionTime%1]").arg(i),
                      has ? timevalue::TimeToText(sessions[i - 1].start, true) : QString());
    }
    // The rows are joined from escaped values, never by replacing tokens inside a row.
    QString rows;
    const QString cell = QStringLiteral("<td height=\"15\"><font face=\"kRoya\" size=\"2\">");
    for (int i = 0; i < students.size(); ++i) {
        const ClassStudent &s = students[i];
        // Name and family are joined with a space before escaping, so they fill one cell.
        rows += QStringLiteral("<tr><td width=\"30\" height=\"15\"><p align=\"center\"><b><font face=\"kRoya\" "
                               "size=\"2\"><span lang=\"en-us\">")
                + QString::number(i + 1) + QStringLiteral("</span></font></b></td>") + cell
                + escapedName(s.name + QLatin1Char(' ') + s.family) + QStringLiteral("</font></td>") + cell
                + escapedName(s.fatherName) + QStringLiteral("</font></td>");
        // Eight empty cells follow each student.
        for (int k = 0; k < 8; ++k)
            rows += QStringLiteral("<td width=\"30\" height=\"15\"></td>");
        rows += QStringLiteral("</tr>");
    }
    // The rows go into the table only after the session fills, then the table goes into the page
    // last, so no placeholder is filled after the names are in place.
    reports::fill(table, QStringLiteral("[TABLE_ROWS]"), rows);
    QString page = pageTemplate;
    reports::fill(page, QStringLiteral("[InstName]"), escapedName(instituteName));
    // First and last dates come from the vector's ends. They are the course's dates when sessions
    // arrives in date order, as classSessions returns them.
    reports::fill(page, QStringLiteral("[StartDate]"), sessions.isEmpty() ? QString() : SolarDate::ToText(sessions.first().date));
    reports::fill(page, QStringLiteral("[FinishDate]"), sessions.isEmpty() ? QString() : SolarDate::ToText(sessions.last().date));
    reports::fill(page, QStringLiteral("[STUDENT_TABLE]"), table);
    return page;
}

} // namespace theory
