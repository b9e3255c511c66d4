/*
 * Tests the theory module's class and session functions against a temporary database on each
 * backend, plus the class-list page builder, which needs no database. Each test calls saveClass,
 * saveSession, listClasses, classSessions, deleteClass, deleteSession or sessionAttendance, then
 * checks the tables with direct SQL through the fixture's value helper. A ScriptedPrompter answers
 * confirmations from its queue and records every message id shown, so tests compare that list with
 * the messages expected. The counts show that tTheorySession holds a class's own row and its
 * session rows under the same ID: a class with one session counts 2.
 */
#include "theory_fixture.h"
#include "theory/theory_classes.h"

using namespace theory;

namespace {

class ClassesTest : public TheoryDbTest
{
protected:
    // Builds a SessionInput from Latin-1 date and time texts in the "yyyy/mm/dd" and "hh:mm" forms
    // the tests use, with a fixed teacher; Subject::None tests the subject check.
    static SessionInput session(const char *date, const char *start, const char *end,
                                Subject subject = Subject::Regulations)
    {
        SessionInput in;
        in.subject = subject;
        in.dateText = QString::fromLatin1(date);
        in.startText = QString::fromLatin1(start);
        in.endText = QString::fromLatin1(end);
        in.teacher = QStringLiteral("مدرس");
        return in;
    }
    // Looks the class up in the full list, closed classes included, because the open-only list
    // would miss inactive ones.
    static ClassRow classOf(Database &db, int id)
    {
        // Uses EXPECT and ADD_FAILURE rather than ASSERT: gtest's ASSERT macros return from the
        // function, which a helper returning a ClassRow cannot do, so a missing class yields a
        // default row and a non-fatal failure.
        QVector<ClassRow> rows;
        EXPECT_TRUE(listClasses(db, false, &rows));
        for (const ClassRow &r : rows)
            if (r.id == id)
                return r;
        ADD_FAILURE() << "no class " << id;
        return {};
    }
};

} // namespace

// New classes are numbered after the largest number of the table; the open-only list hides closed
// ones; a renamed class's sessions carry the new name.
TEST_P(ClassesTest, ClassesAreNumberedListedAndRenamed)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ScriptedPrompter p;
    int first = 0, second = 0;
    // Id 0 means a new class; the out pointer receives its number, and the third field is the
    // active flag checked below.
    ASSERT_TRUE(saveClass(db, p, 0, {QStringLiteral("کلاس الف"), QStringLiteral("استاد"), true}, &first));
    ASSERT_TRUE(saveClass(db, p, 0, {QStringLiteral("کلاس ب"), QString(), false}, &second));
    // On an empty table the largest number is taken as zero, so the first class gets 1 and the
    // next gets 2.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    ASSERT_TRUE(saveSession(db, p, classOf(db, 1), session("1405/02/20", "08:00", "10:00")));
    Student s;
    for (int id : {10, 11}) {
        s.id = id;
        s.classId = 1;
        ASSERT_NO_FATAL_FAILURE(addStudent(db, s));
    }
    QVector<ClassRow> open, all;
    // The open-only list drops class 2, saved inactive; its students count is 2 from the two
    // students added with classId 1.
    ASSERT_TRUE(listClasses(db, true, &open));
    ASSERT_TRUE(listClasses(db, false, &all));
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0].students, 2);
    ASSERT_EQ(all.size(), 2);
    // The full list keeps number order, so the closed class is at index 1.
    EXPECT_FALSE(all[1].active);

    // Saving with id 1 edits the existing class instead of adding one.
    ASSERT_TRUE(saveClass(db, p, 1, {QStringLiteral("کلاس تازه"), QStringLiteral("استاد"), true}));
    QVector<SessionRow> sessions;
    ASSERT_TRUE(classSessions(db, 1, &sessions));
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions[0].className, QStringLiteral("کلاس تازه"));
    // None of the successful saves above showed any message.
    EXPECT_TRUE(p.ids().isEmpty());
    // A class another workstation deleted is not brought back by an edit.
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM tTheorySession WHERE ID = 2")));
    // The edit fails with message 14001 only, and the count of 0 shows that no row was inserted
    // for the missing class.
    EXPECT_FALSE(saveClass(db, p, 2, {QStringLiteral("x"), QString(), true}));
    EXPECT_EQ(p.ids(), QList<int>{14001});
    EXPECT_EQ(value(db, QStringLiteral("SELECT COUNT(*) FROM tTheorySession WHERE ID = 2")).toInt(), 0);
}

// The session checks in order, and the refused duplicate.
TEST_P(ClassesTest, SessionChecksComeInTheirOrder)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ScriptedPrompter setup;
    ASSERT_TRUE(saveClass(db, setup, 0, {QStringLiteral("الف"), QString(), true}));
    const ClassRow cls = classOf(db, 1);
    struct Case {
        SessionInput in;
        // A positive value is the single message expected; -1 means exactly one message of any id.
        int message; // 0: saved
    } const cases[] = {
        {session("", "", "", Subject::None), 14112},
        {session("1404/12/30", "08:00", "10:00", Subject::None), 14112},
        {session("1404/12/30", "08:00", "10:00"), 14003},
        {session("", "08:00", "10:00"), 14003},
        {session("1405/02/20", "08:00", "10:00", Subject::Technique), 0},
        {session("1405/02/20", "08:00", "10:00"), 14111},
        {session("1405/02/20", "08:00", "11:00"), 0},
        {session("1405/02/20", "10:00", "08:00"), -1},
    };
    // A fresh prompter per case keeps each case's message list separate.
    for (const Case &c : cases) {
        ScriptedPrompter p;
        EXPECT_EQ(saveSession(db, p, cls, c.in), c.message == 0) << c.in.dateText.toStdString();
        if (c.message > 0) {
            EXPECT_EQ(p.ids(), QList<int>{c.message}) << c.in.dateText.toStdString();
        } else if (c.message < 0) {
            EXPECT_EQ(p.ids().size(), 1);
        }
    }
    QVector<SessionRow> sessions;
    ASSERT_TRUE(classSessions(db, 1, &sessions));
    // Only the two cases marked 0 were stored.
    ASSERT_EQ(sessions.size(), 2);
    // Date, start, then subject: regulations (2) before technique (4).
    EXPECT_EQ(sessions[0].type, kTypeRegulations);
    // Times are stored as hhmm integers, so "11:00" becomes 1100 and "08:00" becomes 800.
    EXPECT_EQ(sessions[0].end, 1100);
    EXPECT_EQ(sessions[1].type, kTypeTechnique);
    EXPECT_EQ(sessions[1].start, 800);
    EXPECT_EQ(sessions[1].end, 1000);
    // subjectText returns its text with a leading space.
    EXPECT_EQ(subjectText(sessions[1].type), QStringLiteral(" فنی"));
    EXPECT_EQ(subjectText(sessions[0].type), QStringLiteral(" آئین نامه"));
    // Editing a session to the values of another is allowed.
    ScriptedPrompter p;
    // Passing sessions[0].key edits that session in place; its new values equal the other
    // session's, and the duplicate check does not refuse it.
    ASSERT_TRUE(saveSession(db, p, cls, session("1405/02/20", "08:00", "10:00", Subject::Technique), sessions[0].key));
    ASSERT_TRUE(classSessions(db, 1, &sessions));
    ASSERT_EQ(sessions.size(), 2);
    // Both rows now end at 1000, so the edit replaced the 8-to-11 regulations session instead of
    // adding a third.
    EXPECT_EQ(sessions[0].end, 1000);
    EXPECT_EQ(sessions[1].end, 1000);
}

// Deleting a class takes its row and sessions and frees its students at once; attendance stays;
// other classes are untouched.
TEST_P(ClassesTest, DeletingAClassIsOneChange)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ScriptedPrompter p;
    ASSERT_TRUE(saveClass(db, p, 0, {QStringLiteral("الف"), QString(), true}));
    ASSERT_TRUE(saveClass(db, p, 0, {QStringLiteral("ب"), QString(), true}));
    for (int c : {1, 2})
        ASSERT_TRUE(saveSession(db, p, classOf(db, c), session("1405/02/20", "08:00", "10:00")));
    Student s;
    for (int id : {10, 11, 12}) {
        s.id = id;
        s.classId = id == 12 ? 2 : 1;
        ASSERT_NO_FATAL_FAILURE(addStudent(db, s));
    }
    // An attendance row for student 10 of class 1, to show that deleting the class keeps
    // attendance.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStdTheoSession (StudentID, ClassID, Date, FinishTime, Status) VALUES (10, 1, 14050220, 1000, 1)")));

    // Answering No cancels after the 14109 confirmation; the class row and its session remain,
    // count 2.
    ScriptedPrompter no({Answer::No});
    EXPECT_EQ(deleteClass(db, no, classOf(db, 1)), WriteOutcome::Cancelled);
    EXPECT_EQ(no.ids(), QList<int>{14109});
    EXPECT_EQ(value(db, QStringLiteral("SELECT COUNT(*) FROM tTheorySession WHERE ID = 1")).toInt(), 2);

    // Kept from before the delete so the same row can be passed again once the class is gone.
    const ClassRow one = classOf(db, 1);
    ScriptedPrompter yes({Answer::Yes});
    EXPECT_EQ(deleteClass(db, yes, one), WriteOutcome::Done);
    EXPECT_EQ(value(db, QStringLiteral("SELECT COUNT(*) FROM tTheorySession WHERE ID = 1")).toInt(), 0);
    // Students of class 1 no longer point at it, while student 12 stays in class 2 and class 2's
    // two rows are untouched.
    EXPECT_EQ(value(db, QStringLiteral("SELECT COUNT(*) FROM tStudents WHERE ClassID = 1")).toInt(), 0);
    EXPECT_EQ(value(db, QStringLiteral("SELECT COUNT(*) FROM tTheorySession WHERE ID = 2")).toInt(), 2);
    EXPECT_EQ(value(db, QStringLiteral("SELECT ClassID FROM tStudents WHERE ID = 12")).toInt(), 2);
    EXPECT_EQ(value(db, QStringLiteral("SELECT COUNT(*) FROM tStdTheoSession")).toInt(), 1);
    // Again, as a second workstation would: the class is gone.
    ScriptedPrompter late({Answer::Yes});
    // The second delete still asks 14109, then finds nothing and shows 14090, returning Gone
    // rather than Done.
    EXPECT_EQ(deleteClass(db, late, one), WriteOutcome::Gone);
    EXPECT_EQ(late.ids(), (QList<int>{14109, 14090}));

    // A failing step leaves everything as it was: on the server a trigger refuses the students'
    // update; SQLite is made to fail the same way.
    const ClassRow two = classOf(db, 2);
    // PostgreSQL triggers need a separate plpgsql function that raises; SQLite can abort inside
    // the trigger body with RAISE(ABORT).
    if (GetParam() == Backend::Postgres) {
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE FUNCTION zv_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'no'; END $$ LANGUAGE plpgsql")));
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER zv_refuse BEFORE UPDATE ON tStudents FOR EACH ROW EXECUTE FUNCTION zv_refuse()")));
    } else {
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER zv_refuse BEFORE UPDATE ON tStudents BEGIN SELECT RAISE(ABORT, 'no'); END")));
    }
    ScriptedPrompter failing({Answer::Yes});
    // The refused students update makes the delete return Failed after 14109 and 14001; class 2
    // still counts 2 rows, so the earlier steps of the delete were undone too.
    EXPECT_EQ(deleteClass(db, failing, two), WriteOutcome::Failed);
    EXPECT_EQ(failing.ids(), (QList<int>{14109, 14001}));
    EXPECT_EQ(value(db, QStringLiteral("SELECT COUNT(*) FROM tTheorySession WHERE ID = 2")).toInt(), 2);
}

TEST_P(ClassesTest, SessionDeletionReportsARowAlreadyGone)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ScriptedPrompter p;
    ASSERT_TRUE(saveClass(db, p, 0, {QStringLiteral("الف"), QString(), true}));
    ASSERT_TRUE(saveSession(db, p, classOf(db, 1), session("1405/02/20", "08:00", "10:00")));
    QVector<SessionRow> sessions;
    ASSERT_TRUE(classSessions(db, 1, &sessions));
    // Two Yes answers because each call asks 14105 before touching the row.
    ScriptedPrompter yes({Answer::Yes, Answer::Yes});
    EXPECT_EQ(deleteSession(db, yes, sessions[0]), WriteOutcome::Done);
    // Deleting the same session again asks, then reports 14090 and returns Gone.
    EXPECT_EQ(deleteSession(db, yes, sessions[0]), WriteOutcome::Gone);
    EXPECT_EQ(yes.ids(), (QList<int>{14105, 14105, 14090}));
    // Only the class's own row remains under ID 1.
    EXPECT_EQ(value(db, QStringLiteral("SELECT COUNT(*) FROM tTheorySession WHERE ID = 1")).toInt(), 1);
}

// The attendance of a session: the class's students above, make-up students below; padding to 30.
TEST_P(ClassesTest, AttendanceSplitsClassAndMakeUpStudents)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    Student s;
    // Students are inserted out of order, 3, 1, 2, so that sorted output below reflects the
    // function, not insertion order.
    for (int id : {3, 1, 2}) {
        s.id = id;
        s.name = QStringLiteral("ن%1").arg(id);
        ASSERT_NO_FATAL_FAILURE(addStudent(db, s));
    }
    // Students keep the default classId 0, so the split goes by each attendance row's ClassID: 1
    // and 3 are in the class and 2, with ClassID 0, is a make-up. Rows for 4, 5 and 6 differ from
    // the session in status, date or finish time and have no student row; none of them appears.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStdTheoSession (StudentID, ClassID, Date, FinishTime, Status) VALUES "
                                       "(3, 1, 14050220, 1000, 1), (1, 1, 14050220, 1000, 1), (2, 0, 14050220, 1000, 1), "
                                       "(4, 1, 14050220, 1000, 0), (5, 1, 14050221, 1000, 1), (6, 1, 14050220, 1200, 1)")));
    SessionRow session;
    session.classId = 1;
    session.date = 14050220;
    session.start = 800;
    session.end = 1000;
    QVector<Attendee> inClass, makeUp;
    ASSERT_TRUE(sessionAttendance(db, session, &inClass, &makeUp));
    ASSERT_EQ(inClass.size(), 2);
    // The class list is ordered by student id, so 1 comes before 3.
    EXPECT_EQ(inClass[0].studentId, 1);
    EXPECT_EQ(inClass[1].name, QStringLiteral("ن3"));
    ASSERT_EQ(makeUp.size(), 1);
    EXPECT_EQ(makeUp[0].studentId, 2);
    // Two blank attendees give three rows, which padTo30 fills to 30.
    makeUp.append(Attendee());
    makeUp.append(Attendee());
    padTo30(&makeUp);
    const QList<QStringList> grid = attendanceGrid(makeUp);
    // One header row plus 30 data rows; a blank attendee still gets its row number, so row 30
    // reads "30" with empty cells.
    ASSERT_EQ(grid.size(), 31);
    EXPECT_EQ(grid[30], (QStringList{"30", "", "", ""}));
    EXPECT_EQ(grid[1][1], QStringLiteral("ن2"));
}

// The printed class list: a column per session up to 100, rows from escaped names that no later
// placeholder reaches.
TEST(ClassListPage, SessionColumnsAndStudentRows)
{
    // The page holds the institute and date placeholders plus the student table; the table holds
    // 101 session header cells, one more than the builder fills.
    const QString page = QStringLiteral("[InstName]|[StartDate]|[FinishDate]|[STUDENT_TABLE]");
    QString table;
    for (int i = 1; i <= 101; ++i)
        table += QStringLiteral("<th>[Session%1] [SessionTime%1]</th>").arg(i);
    table += QStringLiteral("[TABLE_ROWS]");

    // With no sessions the dates are empty and [Session1] [SessionTime1] become an empty date and
    // time around the space.
    const QString empty = classListPage(page, table, QStringLiteral("آموزشگاه"), {}, {});
    EXPECT_TRUE(empty.startsWith(QStringLiteral("آموزشگاه|||<th> </th>"))) << empty.left(80).toStdString();
    EXPECT_TRUE(empty.contains(QStringLiteral("[Session101] [SessionTime101]")));

    // 101 consecutive days from 1405/01/01; index 100 is 1405/04/08, since the first three months
    // have 31 days each (01/01 + 93 days = 04/01, + 7 more = 04/08).
    QVector<SessionRow> sessions(101);
    for (int i = 0; i < 101; ++i) {
        sessions[i].date = SolarDate::AddDays(14050101, i);
        sessions[i].start = 830;
    }
    QVector<ClassStudent> students{{1, QStringLiteral("<i>علی</i>"), QStringLiteral("[FATHER_NAME]"), QStringLiteral("[InstName]")}};
    const QString full = classListPage(page, table, QStringLiteral("آموزشگاه"), sessions, students);
    // The finish date is taken from the 101st session although only 100 columns are filled; the
    // header cell shows a two-digit year and start 830 as 08:30.
    EXPECT_TRUE(full.startsWith(QStringLiteral("آموزشگاه|1405/01/01|1405/04/08|<th>05/01/01 08:30</th>")))
        << full.left(120).toStdString();
    EXPECT_TRUE(full.contains(QStringLiteral("[Session101] [SessionTime101]")));
    // Names are HTML-escaped and "[" becomes &#91;, so later placeholder replacement cannot reach
    // text that came from the student data.
    EXPECT_TRUE(full.contains(QStringLiteral("&lt;i&gt;علی&lt;/i&gt; &#91;FATHER_NAME]")));
    EXPECT_TRUE(full.contains(QStringLiteral("&#91;InstName]")));
    EXPECT_EQ(full.count(QStringLiteral("<td width=\"30\" height=\"15\"></td>")), 8);
}

ZV_THEORY_BACKENDS(ClassesTest);
