/*
 * Edits a student's theory data: the class, booking flag, acceptance stages, main educator and
 * retry counts of the student row, and the student's theory session rows, typed one at a time or
 * copied from the class's sessions. Writes run in a transaction under the theory lock and repeat
 * checks another user could change, such as whether a new class is still open or a time already
 * taken. Edits and deletions match the key together with the values read, so a row changed
 * elsewhere gives 14090. Every entry point first asks the RightCheck.
 */
#include "student_theory.h"

#include "base/persian_text.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/time_value.h"
#include "data/database.h"
#include "data/people.h"
#include "data/record_set.h"
#include "data/tables.h"

#include <QSqlQuery>

namespace theory {

namespace {

constexpr int kRightExamLists = RightExamLists;

bool granted(const RightCheck &allowed, int right)
{
    // An empty RightCheck grants nothing.
    return allowed && allowed(right);
}

Outcome denied()
{
    return Outcome::refused(14062, texts::TitleAlert, Icon::Exclamation);
}

// 1 an open class, 0 not (closed or gone), -1 database error.
int isOpenClass(Database &db, int classId)
{
    const QVariant n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tTheorySession WHERE ID = ? AND Type = 0 "
                                                "AND Active <> 0"),
                                 {classId});
    // An invalid scalar is taken as a database error, kept apart from a count of 0.
    if (!n.isValid())
        return -1;
    return n.toInt() > 0 ? 1 : 0;
}

// A count typed in a form: digits of either script, 0..kMaxExamCount; -1 when not.
int countOf(const QString &text)
{
    bool ok = false;
    const QString t = normalizeDigits(text.trimmed());
    // Empty text is 0, not an error. "7" gives 7, "abc" gives -1, and kMaxExamCount + 1 gives -1.
    const int n = t.isEmpty() ? 0 : t.toInt(&ok);
    if (!t.isEmpty() && (!ok || n < 0 || n > kMaxExamCount))
        return -1;
    return n;
}

void setStage(StudentRow &row, int index, const AcceptanceStep &s)
{
    // The index follows the stage order of rowOf and readStudentTheory; any index besides the
    // first three writes the final stage.
    switch (index) {
    case StageTheory:
        row.AcptTheory = s.passed;
        row.AcptTheoryDate = s.date;
        break;
    case StageEducator:
        row.AcptEdu = s.passed;
        row.AcptEduDate = s.date;
        break;
    case StageHeadEducator:
        row.AcptHeadEdu = s.passed;
        row.AcptHeadEduDate = s.date;
        break;
    default:
        row.AcptFinal = s.passed;
        row.AcptFinalDate = s.date;
        break;
    }
}

// The window's columns of a student row; the others stay at their defaults in both rows that
// are compared, so they are never written.
StudentRow rowOf(const StudentTheory &s)
{
    StudentRow r;
    r.ID = s.studentId;
    r.ClassID = s.classId;
    r.TSAllow = s.bookingAllowed;
    for (int i = 0; i < StageCount; ++i)
        setStage(r, i, s.stages[i]);
    r.MainEduID = s.mainEducator;
    r.TheoRetry = s.theoryRetry;
    r.ExcRetry = s.practicalRetry;
    return r;
}

struct Times {
    int date = 0, start = 0, end = 0;
};

// The checks a session row's input shares for adding and changing.
Outcome checkSession(const StudentSessionInput &in, Times *t)
{
    // Checks run in the order subject, date, times, so only the first problem is reported. The end
    // must be strictly after the start, so 10:00 to 10:00 is refused with 15435.
    if (in.subject == Subject::None)
        return Outcome::refused(14112);
    const SolarDate::Parsed parsed = SolarDate::ParseText(in.dateText);
    if (!parsed.isDay())
        return Outcome::refused(14003);
    t->date = parsed.value();
    if (!timevalue::ParseTimeText(in.startText, true, &t->start) || !timevalue::ParseTimeText(in.endText, true, &t->end)
        || t->end <= t->start)
        return Outcome::refused(15435);
    return Outcome::done();
}

// The class a row of the student at these times belongs to: the student's class when it has a
// session then, else 0. -1 on a database error.
int classOfRow(Database &db, int studentId, const Times &t)
{
    // Example: the student is in class 5, which has a Type <> 0 row on day D from 08:00 to 10:00.
    // A row on D from 08:00 to 10:00 gets 5; one from 08:00 to 09:00 gets 0, as does any row of a
    // student without a class.
    const QVariant cls = db.scalar(QStringLiteral("SELECT ClassID FROM tStudents WHERE ID = ?"), {studentId});
    if (!cls.isValid())
        return -1;
    const int classId = cls.toInt();
    if (classId <= 0)
        return 0;
    const QVariant n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tTheorySession WHERE ID = ? AND Type <> 0 "
                                                "AND Date = ? AND StartTime = ? AND EndTime = ?"),
                                 {classId, t.date, t.start, t.end});
    if (!n.isValid())
        return -1;
    return n.toInt() > 0 ? classId : 0;
}

// The next row number of tStdTheoSession (its writers hold the theory lock).
int nextSessionRowId(Database &db)
{
    const QVariant max = db.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM tStdTheoSession"));
    // An empty table gives 1; an invalid result gives 0, which every caller treats as a database
    // error.
    return max.isValid() ? max.toInt() + 1 : 0;
}

} // namespace

// Returns -1 on a failed query, 0 when no student has this ID, and 1 after filling `out`; `out` is
// written only on 1.
int readStudentTheory(Database &db, int studentId, StudentTheory *out)
{
    QSqlQuery q;
    if (!db.exec(QStringLiteral("SELECT Name, Family, Sex, ClassID, TSAllow, AcptTheory, AcptTheoryDate, AcptEdu, "
                                "AcptEduDate, AcptHeadEdu, AcptHeadEduDate, AcptFinal, AcptFinalDate, MainEduID, "
                                "TheoRetry, ExcRetry FROM tStudents WHERE ID = ?"),
                 {studentId}, &q))
        return -1;
    if (!q.next())
        return 0;
    StudentTheory s;
    s.studentId = studentId;
    s.name = q.value(0).toString();
    s.family = q.value(1).toString();
    s.male = q.value(2).toLongLong() != 0;
    s.classId = q.value(3).toInt();
    s.bookingAllowed = q.value(4).toLongLong() != 0;
    for (int i = 0; i < StageCount; ++i)
        s.stages[i] = {q.value(5 + 2 * i).toLongLong() != 0, q.value(6 + 2 * i).toInt()};
    s.mainEducator = q.value(13).toInt();
    s.theoryRetry = q.value(14).toInt();
    s.practicalRetry = q.value(15).toInt();
    *out = s;
    return 1;
}

TheoryOutcome saveStudentTheory(Database &db, Prompter &prompter, const StudentTheory &shown,
                                const StudentTheoryInput &input, const RightCheck &allowed)
{
    // Shows the message as an error and names the field to be marked.
    auto refuse = [&prompter](int message, TheoryField field, const QStringList &args = {}) {
        Outcome::refused(message, texts::TitleError, Icon::Stop, args).show(prompter);
        return TheoryOutcome::refused(field);
    };
    if (!granted(allowed, kRightStudentTheory)) {
        denied().show(prompter);
        return TheoryOutcome::refused();
    }
    // Keeping the class or clearing it to 0 needs no open-class check; only a different, non-zero
    // class does.
    const bool newClass = input.classId != shown.classId && input.classId != 0;
    if (input.classId < 0)
        return refuse(15430, TheoryField::Class);
    if (newClass) {
        const int open = isOpenClass(db, input.classId);
        if (open < 0) {
            prompter.databaseError();
            return TheoryOutcome::refused();
        }
        if (open == 0)
            return refuse(15430, TheoryField::Class);
    }
    StudentTheory wanted = shown;
    wanted.classId = input.classId;
    wanted.bookingAllowed = input.bookingAllowed;
    for (int i = 0; i < StageCount; ++i) {
        // A stage not passed is stored with date 0 and its date text is ignored. A passed stage
        // needs a whole day, else its own date field is marked.
        AcceptanceStep s{input.passed[i], 0};
        if (s.passed) {
            const SolarDate::Parsed parsed = SolarDate::ParseText(input.dateTexts[i]);
            if (!parsed.isDay())
                return refuse(14003, TheoryField(int(TheoryField::StageDate0) + i));
            s.date = parsed.value();
        }
        wanted.stages[i] = s;
    }
    const QString educatorText = normalizeDigits(input.mainEducator.trimmed());
    // `number` starts true, so an empty educator text is valid and stores 0.
    bool number = true;
    wanted.mainEducator = educatorText.isEmpty() ? 0 : educatorText.toInt(&number);
    if (!number || wanted.mainEducator < 0)
        return refuse(15437, TheoryField::MainEducator);
    if (wanted.mainEducator > 0) {
        std::optional<Person> educator;
        // A false return is a database error; a successful read with no person means the ID names
        // no educator.
        if (!readPerson(db, PersonKind::Educator, wanted.mainEducator, &educator)) {
            prompter.databaseError();
            return TheoryOutcome::refused();
        }
        if (!educator)
            return refuse(15431, TheoryField::MainEducator, {QString::number(wanted.mainEducator)});
    }
    wanted.theoryRetry = countOf(input.theoryRetry);
    if (wanted.theoryRetry < 0)
        return refuse(15432, TheoryField::TheoryRetry, {QString::number(kMaxExamCount)});
    wanted.practicalRetry = countOf(input.practicalRetry);
    if (wanted.practicalRetry < 0)
        return refuse(15432, TheoryField::PracticalRetry, {QString::number(kMaxExamCount)});

    // The write: a new class is checked again under the lock that class deletion takes.
    RecordSet::WriteResult result = RecordSet::WriteResult::Failed;
    bool classGone = false;
    {
        Transaction tx(db);
        if (tx.ok() && db.lock(Database::Lock::Theory)) {
            // Under the lock the new class is asked again; an unchanged or cleared class counts as
            // open. A database error here leaves `result` Failed and `classGone` false.
            const int open = newClass ? isOpenClass(db, input.classId) : 1;
            classGone = open == 0;
            if (open > 0) {
                result = updateChangedColumns<CStudentsSet>(db, rowOf(shown), rowOf(wanted));
                // A failed commit turns Done into Failed, so it is reported like a failed write.
                if (result == RecordSet::WriteResult::Done && !tx.commit())
                    result = RecordSet::WriteResult::Failed;
            }
        }
    }
    // The closed-class refusal is shown after the transaction block; `result` stayed Failed in
    // that case.
    if (classGone)
        return refuse(15430, TheoryField::Class);
    if (!reportWriteResult(prompter, result))
        return TheoryOutcome::refused();
    return TheoryOutcome::done();
}

bool studentSessions(Database &db, int studentId, QVector<StudentSession> *rows)
{
    rows->clear();
    QSqlQuery q;
    if (!db.exec(QStringLiteral("SELECT zkey, Date, StartTime, FinishTime, ClassID, EduName, Type, Status "
                                "FROM tStdTheoSession WHERE StudentID = ? ORDER BY Date, StartTime, zkey"),
                 {studentId}, &q))
        return false;
    while (q.next())
        rows->append({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                      q.value(4).toInt(), q.value(5).toString(), q.value(6).toInt(), q.value(7).toInt() == 1});
    return true;
}

QString sessionKindText(int type)
{
    return texts::get(type == kTypeTechnique ? 4439 : 4440);
}

QString sessionStateText(bool present)
{
    return texts::get(present ? 4441 : 4442);
}

Outcome saveStudentSession(Database &db, int studentId, const StudentSessionInput &input,
                           const StudentSession *editing, const RightCheck &allowed)
{
    if (!granted(allowed, kRightStudentTheory))
        return denied();
    Times t;
    if (Outcome checked = checkSession(input, &t); !checked.ok())
        return checked;
    // Any subject but Technique is stored as kTypeRegulations; None was already refused by
    // checkSession.
    const int type = input.subject == Subject::Technique ? kTypeTechnique : kTypeRegulations;
    const QString teacher = normalizeText(input.teacher.trimmed()).left(255);

    Transaction tx(db);
    if (!tx.ok() || !db.lock(Database::Lock::Theory))
        return Outcome::databaseError();
    // Another row of the student on the same day and times is a clash. The edited row is excluded
    // by its key; when adding, key 0 is compared instead.
    const QVariant same = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tStdTheoSession WHERE StudentID = ? AND Date = ? "
                                                   "AND StartTime = ? AND FinishTime = ? AND zkey <> ?"),
                                    {studentId, t.date, t.start, t.end, editing ? editing->key : qint64(0)});
    if (!same.isValid())
        return Outcome::databaseError();
    if (same.toInt() > 0)
        return Outcome::refused(14111);
    // The class link is recomputed from the new times on every save, so moving a row off its class
    // session's times sets ClassID to 0.
    const int classId = classOfRow(db, studentId, t);
    if (classId < 0)
        return Outcome::databaseError();
    if (!editing) {
        const int id = nextSessionRowId(db);
        if (id <= 0
            || !db.exec(QStringLiteral("INSERT INTO tStdTheoSession (ID, StudentID, StartTime, FinishTime, ClassID, "
                                       "EduName, Date, Type, Status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {id, studentId, t.start, t.end, classId, teacher, t.date, type, input.present ? 1 : 0}))
            return Outcome::databaseError();
    } else {
        QSqlQuery q;
        // The old day and times in the WHERE make the update miss a row changed since it was read.
        // Zero affected rows then returns 14090 before the commit.
        if (!db.exec(QStringLiteral("UPDATE tStdTheoSession SET Date = ?, StartTime = ?, FinishTime = ?, ClassID = ?, "
                                    "EduName = ?, Type = ?, Status = ? WHERE zkey = ? AND StudentID = ? AND Date = ? "
                                    "AND StartTime = ? AND FinishTime = ?"),
                     {t.date, t.start, t.end, classId, teacher, type, input.present ? 1 : 0, editing->key, studentId,
                      editing->date, editing->start, editing->finish},
                     &q))
            return Outcome::databaseError();
        if (q.numRowsAffected() == 0)
            return Outcome::refused(14090, texts::TitleMessage, Icon::Information);
    }
    if (!tx.commit())
        return Outcome::databaseError();
    return Outcome::done();
}

Outcome addCourseSessions(Database &db, int studentId, const RightCheck &allowed, int *added)
{
    // Zeroed first so a caller sees 0 after any refusal or error; the real count is set only after
    // the commit.
    if (added)
        *added = 0;
    if (!granted(allowed, kRightStudentTheory))
        return denied();
    Transaction tx(db);
    if (!tx.ok() || !db.lock(Database::Lock::Theory))
        return Outcome::databaseError();
    const QVariant cls = db.scalar(QStringLiteral("SELECT ClassID FROM tStudents WHERE ID = ?"), {studentId});
    if (!cls.isValid())
        return Outcome::databaseError();
    const int classId = cls.toInt();
    if (classId <= 0)
        return Outcome::refused(15433);
    // The class's sessions the student does not have at the same day and times.
    QSqlQuery q;
    // NOT EXISTS compares day, start and finish only, not subject, so a class session is skipped
    // when the student has any row at those times.
    if (!db.exec(QStringLiteral("SELECT c.Date, c.StartTime, c.EndTime, c.EduName, c.Type FROM tTheorySession c "
                                "WHERE c.ID = ? AND c.Type <> 0 AND NOT EXISTS (SELECT 1 FROM tStdTheoSession a "
                                "WHERE a.StudentID = ? AND a.Date = c.Date AND a.StartTime = c.StartTime "
                                "AND a.FinishTime = c.EndTime) ORDER BY c.Date, c.StartTime, c.Type, c.zkey"),
                 {classId, studentId}, &q))
        return Outcome::databaseError();
    struct Missing {
        int date, start, end;
        QString teacher;
        int type;
    };
    QVector<Missing> missing;
    while (q.next()) {
        const Missing m{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString(),
                        q.value(4).toInt()};
        // Two sessions of a class at the same times (of both subjects) give the student one row.
        bool seen = false;
        // Example: the class has sessions of both subjects on day D from 08:00 to 10:00. Both come
        // back, ordered by Type, and only the first is kept, so one row is inserted with its type
        // and teacher.
        for (const Missing &o : missing)
            seen = seen || (o.date == m.date && o.start == m.start && o.end == m.end);
        if (!seen)
            missing.append(m);
    }
    q.finish();
    if (missing.isEmpty())
        return Outcome::refused(15436, texts::TitleMessage, Icon::Information);
    // IDs run consecutively from one MAX + 1 read while the theory lock is held for the whole
    // loop.
    int id = nextSessionRowId(db);
    if (id <= 0)
        return Outcome::databaseError();
    // Copied sessions are inserted as present (Status 1) and linked to the class.
    for (const Missing &m : missing)
        if (!db.exec(QStringLiteral("INSERT INTO tStdTheoSession (ID, StudentID, StartTime, FinishTime, ClassID, "
                                    "EduName, Date, Type, Status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                     {id++, studentId, m.start, m.end, classId, m.teacher, m.date, m.type}))
            return Outcome::databaseError();
    if (!tx.commit())
        return Outcome::databaseError();
    if (added)
        *added = missing.size();
    return Outcome::done();
}

Outcome deleteStudentSession(Database &db, Prompter &prompter, int studentId, const StudentSession &row,
                             const RightCheck &allowed)
{
    if (!granted(allowed, kRightStudentTheory))
        return denied();
    if (prompter.show(14105, texts::TitleAttention, Icon::Question, Buttons::YesNo) != Answer::Yes)
        return Outcome::refused();
    QSqlQuery q;
    // Key plus the shown day and times removes the row only if it is unchanged since it was read.
    // This delete runs without a transaction or the theory lock.
    if (!db.exec(QStringLiteral("DELETE FROM tStdTheoSession WHERE zkey = ? AND StudentID = ? AND Date = ? "
                                "AND StartTime = ? AND FinishTime = ?"),
                 {row.key, studentId, row.date, row.start, row.finish}, &q))
        return Outcome::databaseError();
    if (q.numRowsAffected() == 0)
        return Outcome::refused(14090, texts::TitleMessage, Icon::Information);
    return Outcome::done();
}

Outcome deleteAllStudentSessions(Database &db, Prompter &prompter, int studentId, const RightCheck &allowed)
{
    if (!granted(allowed, kRightStudentTheory))
        return denied();
    if (prompter.show(15434, texts::TitleAttention, Icon::Question, Buttons::YesNo) != Answer::Yes)
        return Outcome::refused();
    // Removes every session row of the student, copied ones included; a student without rows still
    // gets done.
    if (!db.exec(QStringLiteral("DELETE FROM tStdTheoSession WHERE StudentID = ?"), {studentId}))
        return Outcome::databaseError();
    return Outcome::done();
}

AddResult enterExamList(Database &db, Prompter &prompter, ExamKind kind, int date, const QString &listName,
                        int studentId, const RightCheck &allowed)
{
    // The exam-list right is checked here. The student's ID is then passed on as code text,
    // together with the same RightCheck.
    if (!granted(allowed, kRightExamLists)) {
        denied().show(prompter);
        return AddResult::Refused;
    }
    return addToExamList(db, prompter, kind, date, listName, QString::number(studentId), allowed);
}

} // namespace theory
