/*
 * Decides whether a student may be deleted, and deletes him. studentHolds counts, table by table,
 * the rows that name the student, plus his theory class. deleteStudent shows those counts to the
 * user, and deleteStudentRow does the delete in a transaction. The holds are counted twice: once
 * for the question, and again inside the transaction under the students' lock, so a row added
 * while the question is open still stops the delete.
 */
#include "student_delete.h"

#include "data/database.h"

namespace students {

QString StudentHolds::text() const
{
    return what.join(QStringLiteral("، "));
}

// Resets holds, then adds one text per kind of row that names the student. For example, 3
// time-sheet rows and ClassID 12 give "3" plus text 15411, and text 15417 plus " 12", which text()
// joins with "، ". It returns false as soon as a count query gives no value, leaving holds partly
// filled.
bool studentHolds(Database &db, int studentId, StudentHolds *holds)
{
    *holds = StudentHolds();
    // Each table that names a student, with the text of its rows (15411..15416).
    static const struct {
        const char *sql;
        int text;
    } kinds[] = {
        {"SELECT COUNT(*) FROM tTimeSheet WHERE StudentID = ?", 15411},
        {"SELECT COUNT(*) FROM tAccounting WHERE StudentID = ?", 15412},
        {"SELECT COUNT(*) FROM tExcList WHERE StudentID = ?", 15413},
        {"SELECT COUNT(*) FROM tTheoList WHERE StudentID = ?", 15414},
        {"SELECT COUNT(*) FROM tPostList WHERE StudentID = ?", 15415},
        {"SELECT COUNT(*) FROM tStdTheoSession WHERE StudentID = ?", 15416},
    };
    for (const auto &k : kinds) {
        const QVariant n = db.scalar(QLatin1String(k.sql), {studentId});
        if (!n.isValid())
            return false;
        if (n.toLongLong() > 0)
            holds->what << QString::number(n.toLongLong()) + QLatin1Char(' ') + texts::get(k.text);
    }
    const QVariant cls = db.scalar(QStringLiteral("SELECT ClassID FROM tStudents WHERE ID = ?"), {studentId});
    if (cls.toLongLong() != 0)
        holds->what << texts::get(15417) + QLatin1Char(' ') + cls.toString();
    return true;
}

::Outcome deleteStudentRow(Database &db, int studentId)
{
    Transaction tx(db);
    if (!tx.ok() || !db.lock(Database::Lock::Students))
        return ::Outcome::databaseError();
    StudentHolds holds;
    if (!studentHolds(db, studentId, &holds))
        return ::Outcome::databaseError();
    if (holds.any())
        return ::Outcome::refused(15410, texts::TitleError, Icon::Stop, {holds.text()});
    QSqlQuery q;
    if (!db.exec(QStringLiteral("DELETE FROM tStudents WHERE ID = ?"), {studentId}, &q))
        return ::Outcome::databaseError();
    // When no row is removed the student is already gone; this is refused with 14090 as an
    // information message, not reported as a database error.
    if (q.numRowsAffected() <= 0)
        return ::Outcome::refused(14090, texts::TitleMessage, Icon::Information);
    if (!tx.commit())
        return ::Outcome::databaseError();
    return ::Outcome::done();
}

DeleteAnswer deleteStudent(Database &db, Prompter &prompter, int studentId, const QString &label)
{
    StudentHolds holds;
    if (!studentHolds(db, studentId, &holds)) {
        prompter.databaseError();
        return DeleteAnswer::Kept;
    }
    if (holds.any()) {
        // This outcome is built only for its text. The question is asked as Yes/No, and Yes hands
        // the archive move back to the caller.
        const ::Outcome held = ::Outcome::refused(15418, texts::TitleAlert, Icon::Exclamation, {holds.text()});
        return prompter.showText(label + QLatin1Char('\n') + held.text(), texts::TitleAlert, Icon::Exclamation,
                                 Buttons::YesNo, 15418)
                       == Answer::Yes
                   ? DeleteAnswer::MoveToArchive
                   : DeleteAnswer::Kept;
    }
    if (prompter.showText(label + QLatin1Char('\n') + texts::get(14004), texts::TitleAlert, Icon::Exclamation,
                          Buttons::YesNo, 14004)
        != Answer::Yes)
        return DeleteAnswer::Kept;
    return deleteStudentRow(db, studentId).show(prompter) ? DeleteAnswer::Deleted : DeleteAnswer::Kept;
}

} // namespace students
