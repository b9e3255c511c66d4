/*
 * Reads, fills and grades the exam participant lists kept in tTheoList and tExcList. Each public
 * function picks its table and the student's columns through tablesOf, so the theory and practical
 * paths share one body. Adding a student runs read-only checks first, each refusal showing its
 * message through the prompter, then raises the student's counter and writes the row in one
 * transaction. Setting a result updates the row and the student's acceptance flag and date
 * together in a transaction; removal deletes only the row. Database failures go to the prompter's
 * database error and come back as Failed.
 */
#include "exam_lists.h"

#include "base/persian_text.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "data/database.h"
#include "data/people.h"
#include "data/tables.h"

#include <QSqlQuery>

namespace theory {

namespace {

// Column and counter names for one exam kind; they are put into SQL text with arg(), so they must
// stay fixed identifiers and never come from input.
struct Tables {
    const char *table;
    const char *counterColumn; // the student's counter of this exam
    const char *flag;          // the student's acceptance flag and its date
    const char *flagDate;
    // Settings counter that hands out the ID of each new list row.
    int rowCounter;
};

// Any kind other than Theory gets the practical tables.
Tables tablesOf(ExamKind kind)
{
    if (kind == ExamKind::Theory)
        return {"tTheoList", "TheoRetry", "AcptTheory", "AcptTheoryDate", CSettingSet::CounterTheoList};
    return {"tExcList", "ExcRetry", "AcptFinal", "AcptFinalDate", CSettingSet::CounterExcList};
}

QString tableName(ExamKind kind)
{
    return QString::fromLatin1(tablesOf(kind).table);
}

// The student columns the add checks need, read once before anything is written.
struct StudentFacts {
    QString name, family;
    qint64 debit = 0;
    bool theoryPassed = false;
    int theoryDate = 0;
    bool finalPassed = false;
    int finalDate = 0;
    int mainEducator = 0;
    bool male = false;
};

// 1 found, 0 not found, -1 database error.
int readStudent(Database &db, int id, StudentFacts *s)
{
    // Returns -1 only when the query itself fails, so callers can tell "no such student" from a
    // database error.
    QSqlQuery q;
    if (!db.exec(QStringLiteral("SELECT Name, Family, Debit, AcptTheory, AcptTheoryDate, AcptFinal, "
                                "AcptFinalDate, MainEduID, Sex FROM tStudents WHERE ID = ?"),
                 {id}, &q))
        return -1;
    if (!q.next())
        return 0;
    s->name = q.value(0).toString();
    s->family = q.value(1).toString();
    s->debit = q.value(2).toLongLong();
    // Flags are stored as numbers; any non-zero value counts as set.
    s->theoryPassed = q.value(3).toLongLong() != 0;
    s->theoryDate = q.value(4).toInt();
    s->finalPassed = q.value(5).toLongLong() != 0;
    s->finalDate = q.value(6).toInt();
    s->mainEducator = q.value(7).toInt();
    s->male = q.value(8).toLongLong() != 0;
    return 1;
}

// 1 on the list, 0 not, -1 database error.
int onList(Database &db, ExamKind kind, int date, const QString &listName, int studentId)
{
    // An invalid QVariant is taken as a failed query, not as a count of zero.
    const QVariant n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Date = ? AND ListName = ? "
                                                "AND StudentID = ?")
                                     .arg(tableName(kind)),
                                 {date, listName, studentId});
    if (!n.isValid())
        return -1;
    return n.toInt() > 0 ? 1 : 0;
}

AddResult refuse(Prompter &prompter, int messageId, int title = texts::TitleError,
                 Icon icon = Icon::Stop)
{
    prompter.show(messageId, title, icon);
    return AddResult::Refused;
}

// Every '%' in the message text becomes the date, e.g. the day the student already passed.
AddResult refuseWithDate(Prompter &prompter, int messageId, int date)
{
    QString text = texts::get(messageId);
    text.replace(QLatin1Char('%'), SolarDate::ToText(date));
    prompter.showText(text, texts::TitleError, Icon::Stop, Buttons::Ok, messageId);
    return AddResult::Refused;
}

AddResult failed(Prompter &prompter)
{
    prompter.databaseError();
    return AddResult::Failed;
}

} // namespace

bool loadExamList(Database &db, ExamKind kind, int date, const QString &listName, bool newestFirst,
                  QVector<ExamRow> *rows)
{
    rows->clear();
    // zkey grows as rows are inserted, so ascending zkey is entry order.
    const QString order = newestFirst ? QStringLiteral("x.zkey DESC") : QStringLiteral("x.zkey");
    // Theory rows have no family, specialty or educator columns; the literals keep the column
    // count and indexes the same for both kinds, so the loop below reads both alike.
    const QString family = kind == ExamKind::Practical ? QStringLiteral("x.StdFamily, x.EduSpec, x.EducatorID")
                                                       : QStringLiteral("'', '', 0");
    QSqlQuery q;
    // LEFT JOIN keeps a list row whose student record is gone, with an empty national ID.
    if (!db.exec(QStringLiteral("SELECT x.zkey, x.ID, x.StudentID, x.StdName, %1, x.Retry, x.Result, "
                                "x.StdSex, COALESCE(s.NationalID, '') FROM %2 x LEFT JOIN tStudents s "
                                "ON s.ID = x.StudentID WHERE x.Date = ? AND x.ListName = ? ORDER BY %3")
                     .arg(family, tableName(kind), order),
                 {date, normalizeText(listName)}, &q))
        return false;
    while (q.next()) {
        ExamRow r;
        r.key = q.value(0).toLongLong();
        r.id = q.value(1).toInt();
        r.studentId = q.value(2).toInt();
        r.name = q.value(3).toString();
        r.family = q.value(4).toString();
        r.eduSpec = q.value(5).toString();
        r.educatorId = q.value(6).toInt();
        r.retry = q.value(7).toInt();
        r.passed = q.value(8).toLongLong() != 0;
        r.male = q.value(9).toLongLong() != 0;
        r.nationalId = q.value(10).toString();
        rows->append(r);
    }
    return true;
}

bool examLists(Database &db, ExamKind kind, QVector<ExamListName> *lists)
{
    lists->clear();
    QSqlQuery q;
    // GROUP BY yields each day and name pair once however many rows it has.
    if (!db.exec(QStringLiteral("SELECT Date, ListName FROM %1 GROUP BY Date, ListName "
                                "ORDER BY Date DESC, ListName")
                     .arg(tableName(kind)),
                 {}, &q))
        return false;
    while (q.next())
        lists->append({q.value(0).toInt(), q.value(1).toString()});
    return true;
}

QString attemptText(int retry)
{
    // retry counts earlier attempts: 0 gives the first-attempt text, 2 gives "بار 3".
    return retry == 0 ? QStringLiteral("بار اول") : QStringLiteral("بار ") + QString::number(retry + 1);
}

AddResult addToExamList(Database &db, Prompter &prompter, ExamKind kind, int date,
                        const QString &listName, const QString &studentCode, const RightCheck &allowed)
{
    if (!SolarDate::IsDay(date))
        return refuse(prompter, 14003);
    bool isNumber = false;
    // Digits are normalized before parsing, so the code may be typed with non-ASCII digits;
    // anything that is not a positive number is NotFound, with no message.
    const int studentId = normalizeDigits(studentCode.trimmed()).toInt(&isNumber);
    if (!isNumber || studentId <= 0)
        return AddResult::NotFound;
    const QString name = normalizeText(listName.trimmed());
    const bool practical = kind == ExamKind::Practical;

    // The checks in their order, before anything is written.
    StudentFacts s;
    const int found = readStudent(db, studentId, &s);
    if (found < 0)
        return failed(prompter);
    if (found == 0)
        return AddResult::NotFound;
    const int debtorRight = practical ? RightPracticalDebtor : RightTheoryDebtor;
    // An empty RightCheck counts as "not allowed", so a debtor is refused unless a check is given
    // and grants the right.
    if (s.debit > 0 && !(allowed && allowed(debtorRight)))
        return refuse(prompter, practical ? 14177 : 14178, texts::TitleAlert, Icon::Exclamation);
    const int present = onList(db, kind, date, name, studentId);
    if (present < 0)
        return failed(prompter);
    if (present > 0)
        return refuse(prompter, kAlreadyInList);
    QString eduSpec;
    if (practical) {
        if (!s.theoryPassed)
            return refuse(prompter, 14191);
        if (s.finalPassed)
            return refuseWithDate(prompter, 14166, s.finalDate);
        std::optional<Person> educator;
        // A failed read is a database error; a read that finds no educator falls to the refusal
        // below.
        if (!readPerson(db, PersonKind::Educator, s.mainEducator, &educator))
            return failed(prompter);
        if (s.mainEducator <= 0 || !educator)
            return refuse(prompter, 14168);
        eduSpec = educator->label();
    } else if (s.theoryPassed) {
        return refuseWithDate(prompter, 14167, s.theoryDate);
    }

    // The write: counter, list checked again, row. The counter's UPDATE holds the student's row
    // until the end, so a second workstation adding the same student waits here and then finds
    // this row.
    const Tables t = tablesOf(kind);
    bool duplicate = false;
    {
        Transaction tx(db);
        if (!tx.ok())
            return failed(prompter);
        QSqlQuery c;
        // RETURNING gives the counter after the raise. For a counter at 2 the row gets retry 2
        // (third attempt), and the counter is left at 3.
        if (!db.exec(QStringLiteral("UPDATE tStudents SET %1 = %1 + 1 WHERE ID = ? RETURNING %1")
                         .arg(QLatin1String(t.counterColumn)),
                     {studentId}, &c))
            return failed(prompter);
        // Any return inside this block leaves the transaction uncommitted.
        if (!c.next())
            return AddResult::NotFound; // removed meanwhile; nothing written
        // Clamped to 0..255, so a counter at 0 or damaged still gives a value in range.
        const int retry = qBound(0, c.value(0).toInt() - 1, 255);
        // Releases the UPDATE's result before the next statement runs on the same connection.
        c.finish();
        // Checked again inside the transaction because another workstation may have added the
        // student after the first check.
        const int again = onList(db, kind, date, name, studentId);
        if (again < 0)
            return failed(prompter);
        duplicate = again > 0;
        if (!duplicate) {
            CSettingSet counters(db);
            const int rowId = counters.NextCounter(t.rowCounter);
            if (rowId <= 0)
                return failed(prompter);
            bool ok;
            if (practical)
                ok = db.exec(QStringLiteral("INSERT INTO tExcList (ID, Date, ListName, StudentID, StdName, "
                                            "StdFamily, Retry, Result, EduSpec, EducatorID, StdSex) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
                             {rowId, date, name, studentId, s.name, s.family, retry,
                              normalizeText(eduSpec), s.mainEducator, s.male ? 1 : 0});
            else
                ok = db.exec(QStringLiteral("INSERT INTO tTheoList (ID, Date, ListName, StudentID, StdName, "
                                            "Retry, Result, StdSex) VALUES (?, ?, ?, ?, ?, ?, 0, ?)"),
                             {rowId, date, name, studentId,
                              (s.name + QLatin1Char(' ') + s.family).left(255), retry, s.male ? 1 : 0});
            if (!ok || !tx.commit())
                return failed(prompter);
        }
    }
    // The message is shown only after the transaction's block has closed.
    if (duplicate)
        return refuse(prompter, kAlreadyInList);
    return AddResult::Added;
}

WriteOutcome removeFromExamList(Database &db, Prompter &prompter, ExamKind kind, qint64 key, int studentId)
{
    if (prompter.show(14004, texts::TitleWarning, Icon::Exclamation, Buttons::YesNo) != Answer::Yes)
        return WriteOutcome::Cancelled;
    QSqlQuery q;
    // StudentID guards the delete: a key that no longer holds the shown student's row deletes
    // nothing.
    if (!db.exec(QStringLiteral("DELETE FROM %1 WHERE zkey = ? AND StudentID = ?").arg(tableName(kind)),
                 {key, studentId}, &q)) {
        prompter.databaseError();
        return WriteOutcome::Failed;
    }
    // Nothing deleted means the row was already gone; this is reported as Gone, not as an error.
    if (q.numRowsAffected() == 0) {
        prompter.show(14090, texts::TitleMessage, Icon::Information);
        return WriteOutcome::Gone;
    }
    return WriteOutcome::Done;
}

WriteOutcome setExamResult(Database &db, Prompter &prompter, ExamKind kind, qint64 key, int studentId,
                           bool passed)
{
    const Tables t = tablesOf(kind);
    Transaction tx(db);
    if (!tx.ok()) {
        prompter.databaseError();
        return WriteOutcome::Failed;
    }
    QSqlQuery q;
    // The row's Date is the acceptance date written to the student below.
    if (!db.exec(QStringLiteral("SELECT Date FROM %1 WHERE zkey = ? AND StudentID = ?").arg(tableName(kind)),
                 {key, studentId}, &q)) {
        prompter.databaseError();
        return WriteOutcome::Failed;
    }
    if (!q.next()) {
        // Nothing was written; the commit just ends the empty transaction.
        tx.commit();
        prompter.show(14090, texts::TitleMessage, Icon::Information);
        return WriteOutcome::Gone;
    }
    const int day = q.value(0).toInt();
    q.finish();
    const QString flag = QLatin1String(t.flag);
    const QString flagDate = QLatin1String(t.flagDate);
    bool ok = db.exec(QStringLiteral("UPDATE %1 SET Result = ? WHERE zkey = ?").arg(tableName(kind)),
                      {passed ? 1 : 0, key});
    if (ok && passed)
        ok = db.exec(QStringLiteral("UPDATE tStudents SET %1 = 1, %2 = ? WHERE ID = ? AND %1 = 0").arg(flag, flagDate),
                     {day, studentId});
    else if (ok)
        ok = db.exec(QStringLiteral("UPDATE tStudents SET %1 = 0, %2 = 0 WHERE ID = ? AND %1 <> 0 AND %2 = ?")
                         .arg(flag, flagDate),
                     {studentId, day});
    if (!ok || !tx.commit()) {
        prompter.databaseError();
        return WriteOutcome::Failed;
    }
    return WriteOutcome::Done;
}

ListCounts countResults(const QVector<ExamRow> &rows)
{
    ListCounts c;
    c.total = rows.size();
    for (const ExamRow &r : rows)
        (r.passed ? c.passed : c.failed)++;
    return c;
}

} // namespace theory
