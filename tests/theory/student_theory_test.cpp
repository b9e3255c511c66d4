/*
 * Tests a student's theory record and theory session rows against a temporary database on each
 * backend. It covers saving the window's values with its refusals and its check for changes made
 * elsewhere, the student's own session rows and the class each takes, adding a class's course
 * sessions, deleting rows, attendance of two classes meeting at the same hour, and entry into the
 * exam lists. Each test builds classes through saveClass and saveSession, seeds students with the
 * fixture's addStudent, then calls the theory functions and reads the tables back in SQL. Saves
 * get both the values shown before the edit and the new input, and the tests change rows in
 * between to check that pair. ScriptedPrompter collects every message id, so each refusal is
 * matched to exactly one id.
 */
#include "theory_fixture.h"
#include "theory/student_theory.h"

#include <set>

using namespace theory;

namespace {

// The student the tests create; kEducator is added as an educator where a test needs one.
constexpr int kStudent = 1001;
constexpr int kEducator = 7;
// The two days of the class sessions, 1405/03/01 and 1405/03/02, in the integer form the readers
// return.
constexpr int kDay1 = 14050301, kDay2 = 14050302;

// A right check granting every number except those listed; rightsBut({}) grants all. The set is
// copied into the lambda, so the check outlives the initializer list.
RightCheck rightsBut(std::initializer_list<int> missing)
{
    const std::set<int> m(missing);
    return [m](int n) { return m.count(n) == 0; };
}

// Backend-parameterised fixture whose helpers build classes, read a student back and shape inputs
// so each test changes only the values it is about.
class StudentTheoryTest : public TheoryDbTest
{
protected:
    // An open class (number returned) with a session on each of two days, 8:00 to 10:00, taught by
    // teacher.
    static int makeClass(Database &db, const QString &name, const QString &teacher, bool active = true)
    {
        // One prompter serves the class and both sessions; saving with number 0 yields a new class
        // whose number is written to id, and the ClassRow passed to saveSession carries only that
        // id and the name.
        ScriptedPrompter p;
        int id = 0;
        EXPECT_TRUE(saveClass(db, p, 0, {name, teacher, active}, &id));
        ClassRow cls;
        cls.id = id;
        cls.name = name;
        for (const char *day : {"1405/03/01", "1405/03/02"}) {
            SessionInput in;
            in.subject = Subject::Regulations;
            in.dateText = QString::fromLatin1(day);
            in.startText = QStringLiteral("08:00");
            in.endText = QStringLiteral("10:00");
            in.teacher = teacher;
            EXPECT_TRUE(saveSession(db, p, cls, in));
        }
        // Any recorded message means a setup save was refused; the count is printed with the
        // failure.
        EXPECT_TRUE(p.ids().isEmpty()) << p.ids().size();
        return id;
    }

    // Expects readStudentTheory to report exactly one student, then returns what it read.
    static StudentTheory read(Database &db, int id = kStudent)
    {
        StudentTheory s;
        EXPECT_EQ(readStudentTheory(db, id, &s), 1);
        return s;
    }

    // The input that leaves every value of s as it is.
    static StudentTheoryInput unchanged(const StudentTheory &s)
    {
        // Dates go back to text and date 0 to empty text, educator 0 to empty text and the counts
        // to decimal, so saving this input against s changes nothing.
        StudentTheoryInput in;
        in.classId = s.classId;
        in.bookingAllowed = s.bookingAllowed;
        for (int i = 0; i < StageCount; ++i) {
            in.passed[i] = s.stages[i].passed;
            in.dateTexts[i] = s.stages[i].date ? SolarDate::ToText(s.stages[i].date) : QString();
        }
        in.mainEducator = s.mainEducator ? QString::number(s.mainEducator) : QString();
        in.theoryRetry = QString::number(s.theoryRetry);
        in.practicalRetry = QString::number(s.practicalRetry);
        return in;
    }

    // Defaults give the Regulations session of 8:00 to 10:00 that makeClass creates, taught by the
    // same teacher text.
    static StudentSessionInput sessionInput(const char *day, const char *start = "08:00", const char *end = "10:00",
                                            const QString &teacher = QStringLiteral("مدرس"))
    {
        StudentSessionInput in;
        in.subject = Subject::Regulations;
        in.dateText = QString::fromLatin1(day);
        in.startText = QString::fromLatin1(start);
        in.endText = QString::fromLatin1(end);
        in.teacher = teacher;
        return in;
    }

    // The first column of the first row as an int.
    static int count(Database &db, const QString &sql, const QVariantList &params = {})
    {
        return value(db, sql, params).toInt();
    }
};

} // namespace

// Every value of the window reaches its column, a stage not passed keeps no date, and only the
// columns that changed are written.
TEST_P(StudentTheoryTest, SaveWritesTheWindowsColumns)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(addEducator(db, kEducator, true));
    Student st;
    st.id = kStudent;
    // The stored theory count 2 is what before carries; the input below sets 3.
    st.theoRetry = 2;
    ASSERT_NO_FATAL_FAILURE(addStudent(db, st));
    const int cls = makeClass(db, QStringLiteral("الف"), QStringLiteral("مدرس"));

    const StudentTheory before = read(db);
    StudentTheoryInput in = unchanged(before);
    in.classId = cls;
    in.bookingAllowed = true;
    // Stage 2 is not passed yet is given a date.
    in.passed = {true, true, false, true};
    in.dateTexts = {QStringLiteral("1405/02/01"), QStringLiteral("1405/02/15"), QStringLiteral("1405/02/16"),
                    QStringLiteral("1405/02/20")};
    in.mainEducator = QStringLiteral("۷"); // Persian digits are read too
    in.theoryRetry = QStringLiteral("3");
    in.practicalRetry = QStringLiteral("1");
    ScriptedPrompter p;
    EXPECT_TRUE(saveStudentTheory(db, p, before, in, rightsBut({})).ok);
    EXPECT_TRUE(p.ids().isEmpty());
    const StudentTheory after = read(db);
    EXPECT_EQ(after.classId, cls);
    EXPECT_TRUE(after.bookingAllowed);
    // 0 for stage 2: the date typed for a stage not passed is dropped.
    const int dates[] = {14050201, 14050215, 0, 14050220};
    for (int i = 0; i < StageCount; ++i) {
        EXPECT_EQ(after.stages[i].passed, in.passed[i]) << i;
        EXPECT_EQ(after.stages[i].date, dates[i]) << i;
    }
    EXPECT_EQ(after.mainEducator, kEducator);
    EXPECT_EQ(after.theoryRetry, 3);
    EXPECT_EQ(after.practicalRetry, 1);

    // Another workstation changes the exam count meanwhile: a save of the shown values that
    // changes only the class leaves that count alone; one that changes the count too is refused.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET TheoRetry = 9 WHERE ID = ?"), {kStudent}));
    // classOnly is built from after, which still shows count 3 while 9 is stored; only the class
    // differs from the shown values, so only ClassID is written and 9 survives.
    StudentTheoryInput classOnly = unchanged(after);
    classOnly.classId = 0;
    EXPECT_TRUE(saveStudentTheory(db, p, after, classOnly, rightsBut({})).ok);
    EXPECT_EQ(count(db, QStringLiteral("SELECT TheoRetry FROM tStudents WHERE ID = ?"), {kStudent}), 9);
    EXPECT_EQ(count(db, QStringLiteral("SELECT ClassID FROM tStudents WHERE ID = ?"), {kStudent}), 0);
    // stale takes the class now stored (0) and keeps the shown count 3, so the count is the only
    // difference, and the database changed that count to 9 meanwhile. The save is refused with one
    // message and 9 is kept.
    StudentTheory stale = after;
    stale.classId = 0;
    StudentTheoryInput count4 = unchanged(stale);
    count4.theoryRetry = QStringLiteral("4");
    ScriptedPrompter changed;
    EXPECT_FALSE(saveStudentTheory(db, changed, stale, count4, rightsBut({})).ok);
    EXPECT_EQ(changed.shown().size(), 1);
    EXPECT_EQ(count(db, QStringLiteral("SELECT TheoRetry FROM tStudents WHERE ID = ?"), {kStudent}), 9);
}

// Each refusal of the save names its field and writes nothing.
TEST_P(StudentTheoryTest, SaveRefusalsNameTheirFieldAndWriteNothing)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(addEducator(db, kEducator, true));
    Student st;
    st.id = kStudent;
    ASSERT_NO_FATAL_FAILURE(addStudent(db, st));
    const int open = makeClass(db, QStringLiteral("باز"), QStringLiteral("مدرس"));
    const int closed = makeClass(db, QStringLiteral("بسته"), QStringLiteral("مدرس"), false);
    const StudentTheory shown = read(db);

    // message is the only id expected and field the input the outcome must focus; the rights case
    // has no field, hence None.
    struct Case {
        const char *what;
        std::function<void(StudentTheoryInput &)> change;
        RightCheck rights;
        int message;
        TheoryField field;
    };
    // Turning booking on needs right 2, the class must exist and be open, a stage date must be a
    // real day and a passed stage must have one, the educator must be a non-negative number of an
    // existing educator, and 256 and -1 are refused for the counts.
    const Case cases[] = {
        {"no right 2", [](StudentTheoryInput &in) { in.bookingAllowed = true; }, rightsBut({2}), 14062, TheoryField::None},
        {"closed class", [closed](StudentTheoryInput &in) { in.classId = closed; }, rightsBut({}), 15430, TheoryField::Class},
        {"no such class", [](StudentTheoryInput &in) { in.classId = 999; }, rightsBut({}), 15430, TheoryField::Class},
        {"stage date not a day",
         [](StudentTheoryInput &in) { in.passed[StageHeadEducator] = true; in.dateTexts[StageHeadEducator] = QStringLiteral("1405/07/31"); },
         rightsBut({}), 14003, TheoryField::StageDate2},
        {"passed stage without a date",
         [](StudentTheoryInput &in) { in.passed[StageTheory] = true; in.dateTexts[StageTheory] = QStringLiteral("____/__/__"); },
         rightsBut({}), 14003, TheoryField::StageDate0},
        {"educator not a number", [](StudentTheoryInput &in) { in.mainEducator = QStringLiteral("7a"); }, rightsBut({}), 15437,
         TheoryField::MainEducator},
        {"negative educator", [](StudentTheoryInput &in) { in.mainEducator = QStringLiteral("-7"); }, rightsBut({}), 15437,
         TheoryField::MainEducator},
        {"no such educator", [](StudentTheoryInput &in) { in.mainEducator = QStringLiteral("8"); }, rightsBut({}), 15431,
         TheoryField::MainEducator},
        {"theory count too large", [](StudentTheoryInput &in) { in.theoryRetry = QStringLiteral("256"); }, rightsBut({}), 15432,
         TheoryField::TheoryRetry},
        {"practical count negative", [](StudentTheoryInput &in) { in.practicalRetry = QStringLiteral("-1"); }, rightsBut({}),
         15432, TheoryField::PracticalRetry},
    };
    for (const Case &c : cases) {
        StudentTheoryInput in = unchanged(shown);
        in.classId = open; // a change that would be written if nothing refused
        c.change(in);
        ScriptedPrompter p;
        const TheoryOutcome out = saveStudentTheory(db, p, shown, in, c.rights);
        EXPECT_FALSE(out.ok) << c.what;
        EXPECT_EQ(p.ids(), QList<int>{c.message}) << c.what;
        EXPECT_EQ(out.focus, c.field) << c.what;
        // ClassID stays 0 after each refusal, so the class change that went with every case was
        // not written either.
        EXPECT_EQ(count(db, QStringLiteral("SELECT ClassID FROM tStudents WHERE ID = ?"), {kStudent}), 0) << c.what;
    }
    // The refusal of a missing educator names the code typed.
    StudentTheoryInput in = unchanged(shown);
    in.mainEducator = QStringLiteral("8");
    ScriptedPrompter p;
    // The outcome is ignored here; only the text of the one message is checked for the typed 8.
    saveStudentTheory(db, p, shown, in, rightsBut({}));
    ASSERT_EQ(p.shown().size(), 1);
    EXPECT_TRUE(p.shown().first().text.contains(QLatin1Char('8')));
    // A student's own class stays his even once it is closed.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET ClassID = ? WHERE ID = ?"), {closed, kStudent}));
    // Read after the student was put into the closed class in SQL. Saving with the class unchanged
    // and only booking changed passes without a message, so an open class is required only when
    // the class is changed.
    const StudentTheory inClosed = read(db);
    StudentTheoryInput keep = unchanged(inClosed);
    keep.bookingAllowed = true;
    ScriptedPrompter quiet;
    EXPECT_TRUE(saveStudentTheory(db, quiet, inClosed, keep, rightsBut({})).ok);
    EXPECT_TRUE(quiet.ids().isEmpty());
}

// A row of the student belongs to the student's class when the class meets at that day and
// times, else it makes a session up (class 0); the same day and times twice are refused.
TEST_P(StudentTheoryTest, SessionRowsTakeTheirClassFromTheStudentsClass)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    const int cls = makeClass(db, QStringLiteral("الف"), QStringLiteral("مدرس"));
    Student st;
    st.id = kStudent;
    st.classId = cls;
    ASSERT_NO_FATAL_FAILURE(addStudent(db, st));
    const RightCheck all = rightsBut({});

    // nullptr as the shown row adds a new one. 1405/03/01 at 8:00 to 10:00 matches a session of
    // the student's class and takes its number; 1405/03/05 at 16:00 to 18:00 matches none and gets
    // class 0.
    EXPECT_TRUE(saveStudentSession(db, kStudent, sessionInput("1405/03/01"), nullptr, all).ok());
    EXPECT_TRUE(saveStudentSession(db, kStudent, sessionInput("1405/03/05", "16:00", "18:00"), nullptr, all).ok());
    QVector<StudentSession> rows;
    ASSERT_TRUE(studentSessions(db, kStudent, &rows));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].date, kDay1);
    EXPECT_EQ(rows[0].classId, cls);
    EXPECT_EQ(rows[1].classId, 0);
    // sessionInput never sets present, and the row reads back present.
    EXPECT_TRUE(rows[0].present);

    struct Case {
        const char *what;
        StudentSessionInput in;
        RightCheck rights;
        int message;
    };
    StudentSessionInput noSubject = sessionInput("1405/03/09");
    noSubject.subject = Subject::None;
    // The right, the subject, the day, the times and duplication are each refused with their own
    // id.
    const Case cases[] = {
        {"no right 2", sessionInput("1405/03/09"), rightsBut({2}), 14062},
        {"no subject", noSubject, all, 14112},
        {"not a day", sessionInput("1405/12/31"), all, 14003},
        {"end before start", sessionInput("1405/03/09", "10:00", "09:00"), all, 15435},
        {"not a time", sessionInput("1405/03/09", "25:00", "26:00"), all, 15435},
        {"the same day and times", sessionInput("1405/03/01"), all, 14111},
    };
    // Each refusal comes back in Outcome.message without a prompter, and the row count below stays
    // 2.
    for (const Case &c : cases) {
        const Outcome o = saveStudentSession(db, kStudent, c.in, nullptr, c.rights);
        EXPECT_FALSE(o.ok()) << c.what;
        EXPECT_EQ(o.message, c.message) << c.what;
    }
    ASSERT_TRUE(studentSessions(db, kStudent, &rows));
    EXPECT_EQ(rows.size(), 2);

    // Changing the make-up row to the class's second session makes it the class's own, absent.
    StudentSessionInput moved = sessionInput("1405/03/02");
    moved.present = false;
    moved.subject = Subject::Technique;
    // Editing rows[1] to 1405/03/02, 8:00 to 10:00 matches the class's second session, so its
    // class becomes cls; absence and Technique are stored as well.
    EXPECT_TRUE(saveStudentSession(db, kStudent, moved, &rows[1], all).ok());
    // Changing it again from the values shown before: another workstation's change wins.
    EXPECT_EQ(saveStudentSession(db, kStudent, sessionInput("1405/03/07"), &rows[1], all).message, 14090);
    // rows[1] still held the values before that edit, so the next edit was refused with 14090 and
    // the reread shows the first edit's values.
    ASSERT_TRUE(studentSessions(db, kStudent, &rows));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].date, kDay2);
    EXPECT_EQ(rows[1].classId, cls);
    EXPECT_FALSE(rows[1].present);
    // kTypeTechnique is the stored type for Subject::Technique.
    EXPECT_EQ(rows[1].type, kTypeTechnique);
    // Editing a row to its own day and times is no duplicate.
    EXPECT_TRUE(saveStudentSession(db, kStudent, moved, &rows[1], all).ok());
}

// The course's sessions are added once each; deleting asks first and goes by the row shown.
TEST_P(StudentTheoryTest, CourseSessionsAreAddedOnceAndDeletedOnYes)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    const int cls = makeClass(db, QStringLiteral("الف"), QStringLiteral("مدرس"));
    Student st;
    st.id = kStudent;
    ASSERT_NO_FATAL_FAILURE(addStudent(db, st));
    const RightCheck all = rightsBut({});
    // added starts at -1, so the check below proves a refused call still sets it to 0.
    int added = -1;
    EXPECT_EQ(addCourseSessions(db, kStudent, all, &added).message, 15433); // no class yet
    EXPECT_EQ(added, 0);
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET ClassID = ? WHERE ID = ?"), {cls, kStudent}));
    // Right 2 is required to add the course.
    EXPECT_EQ(addCourseSessions(db, kStudent, rightsBut({2}), &added).message, 14062);
    // One of the two already there (absent): only the other is added.
    StudentSessionInput absent = sessionInput("1405/03/02");
    absent.present = false;
    ASSERT_TRUE(saveStudentSession(db, kStudent, absent, nullptr, all).ok());
    // The 1405/03/02 row was added by hand beforehand, so only 1405/03/01 is added and counted;
    // the next call finds nothing left and returns 15436.
    EXPECT_TRUE(addCourseSessions(db, kStudent, all, &added).ok());
    EXPECT_EQ(added, 1);
    EXPECT_EQ(addCourseSessions(db, kStudent, all, &added).message, 15436);
    QVector<StudentSession> rows;
    ASSERT_TRUE(studentSessions(db, kStudent, &rows));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].date, kDay1);
    EXPECT_TRUE(rows[0].present);
    EXPECT_EQ(rows[0].classId, cls);
    // The row made by hand stays absent; adding the course did not overwrite it.
    EXPECT_FALSE(rows[1].present);
    // Row IDs are distinct.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(DISTINCT ID) FROM tStdTheoSession")), 2);

    // A No deletes nothing and records only the question.
    ScriptedPrompter no({Answer::No});
    EXPECT_FALSE(deleteStudentSession(db, no, kStudent, rows[0], all).ok());
    EXPECT_EQ(no.ids(), QList<int>{14105});
    ScriptedPrompter yes({Answer::Yes, Answer::Yes});
    EXPECT_TRUE(deleteStudentSession(db, yes, kStudent, rows[0], all).ok());
    // The same shown row again: the row no longer exists, so the call returns 14090.
    EXPECT_EQ(deleteStudentSession(db, yes, kStudent, rows[0], all).message, 14090);
    ASSERT_TRUE(studentSessions(db, kStudent, &rows));
    EXPECT_EQ(rows.size(), 1);

    // Another student's rows stay when one student's are all deleted.
    Student other;
    other.id = kStudent + 1;
    other.classId = cls;
    ASSERT_NO_FATAL_FAILURE(addStudent(db, other));
    // The count pointer can be left out.
    ASSERT_TRUE(addCourseSessions(db, other.id, all).ok());
    ScriptedPrompter refuseAll({Answer::No});
    // Deleting every row asks its own question, 15434, not the single row's 14105.
    EXPECT_FALSE(deleteAllStudentSessions(db, refuseAll, kStudent, all).ok());
    EXPECT_EQ(refuseAll.ids(), QList<int>{15434});
    ScriptedPrompter confirmAll({Answer::Yes});
    EXPECT_TRUE(deleteAllStudentSessions(db, confirmAll, kStudent, all).ok());
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM tStdTheoSession WHERE StudentID = ?"), {kStudent}), 0);
    // Only kStudent's rows are gone; the other student's two course rows remain.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM tStdTheoSession WHERE StudentID = ?"), {other.id}), 2);
}

// Two classes meeting at the same day and times: each session's attendance lists only its own
// class's students, and a make-up student only under the teacher whose session he attended.
TEST_P(StudentTheoryTest, AttendanceOfTwoClassesAtTheSameTimeIsNeverMixed)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    const int a = makeClass(db, QStringLiteral("الف"), QStringLiteral("مدرس یک"));
    const int b = makeClass(db, QStringLiteral("ب"), QStringLiteral("مدرس دو"));
    const RightCheck all = rightsBut({});
    const int ids[] = {1, 2, 3};
    // Students 1 and 2 belong to classes a and b, student 3 to none; only students with a class
    // get the course sessions.
    const int classes[] = {a, b, 0};
    for (int i = 0; i < 3; ++i) {
        Student s;
        s.id = ids[i];
        s.classId = classes[i];
        ASSERT_NO_FATAL_FAILURE(addStudent(db, s));
        if (classes[i]) {
            ASSERT_TRUE(addCourseSessions(db, ids[i], all).ok());
        }
    }
    // Student 3 has no class and makes up class a's first session (its teacher typed with the
    // Arabic yeh and kaf).
    ASSERT_TRUE(saveStudentSession(db, 3, sessionInput("1405/03/01", "08:00", "10:00", QStringLiteral("مدرس يك")),
                                   nullptr, all)
                    .ok());
    // sessions[0] is the 1405/03/01 session, and both classes meet then. Each class lists only its
    // own student, and student 3 appears as a make-up only under class a, so its teacher matches
    // although the text uses the other letter forms.
    for (const int cls : {a, b}) {
        QVector<SessionRow> sessions;
        ASSERT_TRUE(classSessions(db, cls, &sessions));
        ASSERT_EQ(sessions.size(), 2);
        QVector<Attendee> inClass, makeUp;
        ASSERT_TRUE(sessionAttendance(db, sessions[0], &inClass, &makeUp));
        ASSERT_EQ(inClass.size(), 1) << cls;
        EXPECT_EQ(inClass[0].studentId, cls == a ? 1 : 2);
        EXPECT_EQ(makeUp.size(), cls == a ? 1 : 0) << cls;
    }
}

// The exam buttons go through the exam lists' right and their own checks.
TEST_P(StudentTheoryTest, ExamEntryNeedsTheExamListsRight)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    Student st;
    st.id = kStudent;
    ASSERT_NO_FATAL_FAILURE(addStudent(db, st));
    ScriptedPrompter p;
    // Without right 87 the theory list refuses with 14062 and writes neither a list row nor the
    // theory count.
    EXPECT_EQ(enterExamList(db, p, ExamKind::Theory, kDay1, QStringLiteral("فهرست اول"), kStudent, rightsBut({87})),
              AddResult::Refused);
    EXPECT_EQ(p.ids(), QList<int>{14062});
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM tTheoList")), 0);
    EXPECT_EQ(count(db, QStringLiteral("SELECT TheoRetry FROM tStudents WHERE ID = ?"), {kStudent}), 0);
    p.clear();
    // With every right the practical list still refuses, and the id is the list's own check, not
    // the right's.
    EXPECT_EQ(enterExamList(db, p, ExamKind::Practical, kDay1, QStringLiteral("فهرست اول"), kStudent, rightsBut({})),
              AddResult::Refused);
    EXPECT_EQ(p.ids(), QList<int>{14191}); // the list's own check
    p.clear();
    EXPECT_EQ(enterExamList(db, p, ExamKind::Theory, kDay1, QStringLiteral("فهرست اول"), kStudent, rightsBut({})),
              AddResult::Added);
    // A theory entry that succeeds raises TheoRetry from 0 to 1.
    EXPECT_EQ(count(db, QStringLiteral("SELECT TheoRetry FROM tStudents WHERE ID = ?"), {kStudent}), 1);
}

// Registers the parameterised tests with the backends ZV_THEORY_BACKENDS supplies through
// GetParam.
ZV_THEORY_BACKENDS(StudentTheoryTest);
