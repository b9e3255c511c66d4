// Deleting a student: only one that nothing names; a held one is named and offered the archive.
#include "students_fixture.h"

#include "students/student_delete.h"

using namespace students;

// Adds nothing to StudentsDbTest; it exists so that ZV_STUDENTS_BACKENDS can run these tests once
// for each backend parameter it names, with putStudent and count taken from the base class.
class StudentDeleteTest : public StudentsDbTest {};

// Each kind of row that holds a student keeps him, and is named; a free student goes.
TEST_P(StudentDeleteTest, OnlyAStudentNothingHoldsIsDeleted)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // Each case adds at most one row that holds student 10, and named is the text the refusal must
    // end with; the final nullptr case leaves student 10 held by nothing.
    struct Case {
        const char *sql; // the row that holds student 10 (nullptr: none)
        QString named;
    } const cases[] = {
        {"INSERT INTO tTimeSheet (ID, StudentID, EducatorID, Date, TransactID, StartTime, EndTime) "
         "VALUES (1, 10, 7, 14050921, 1002, 800, 1000)",
         QStringLiteral("1 جلسه عملی")},
        {"INSERT INTO tAccounting (Date, Time, Amount, StudentID, EducatorID, EmployeeID, UserID, InteractResult, "
         "InteractType, OrderType, ReceiptNum, Description, Name, CarID) "
         "VALUES (14050921, 100000, 500000, 10, 0, 0, 1, 1, 0, 4, '', '', '', 0)",
         QStringLiteral("1 سند مالی")},
        {"INSERT INTO tExcList (ID, Date, ListName, StudentID) VALUES (1, 14050921, 'a', 10)",
         QStringLiteral("1 ردیف فهرست آزمون عملی")},
        {"INSERT INTO tTheoList (ID, Date, ListName, StudentID) VALUES (1, 14050921, 'a', 10)",
         QStringLiteral("1 ردیف فهرست آزمون تئوری")},
        {"INSERT INTO tPostList (ID, Date, StudentID) VALUES (1, 14050921, 10)", QStringLiteral("1 ردیف فهرست پست")},
        {"INSERT INTO tStdTheoSession (ID, StudentID, StartTime, FinishTime) VALUES (1, 10, 800, 1000)",
         QStringLiteral("1 جلسه تئوری")},
        {"UPDATE tStudents SET ClassID = 3 WHERE ID = 10", QStringLiteral("کلاس تئوری 3")},
        {nullptr, QString()},
    };
    for (const Case &c : cases) {
        // A label for failure messages: the first three space-separated words of the SQL, such as
        // "INSERT INTO tTimeSheet", or "free" for the last case.
        const QString what = c.sql ? QString::fromLatin1(c.sql).section(QLatin1Char(' '), 0, 2) : QStringLiteral("free");
        // Each case starts from empty tables, so a row that held student 10 in an earlier case
        // cannot keep him in this one.
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM tStudents")));
        for (const char *table : {"tTimeSheet", "tAccounting", "tExcList", "tTheoList", "tPostList", "tStdTheoSession"})
            ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table)));
        // Student 11 is never held and never targeted: he must survive every case, which shows
        // that the delete touches only ID 10.
        putStudent(db, 10, QStringLiteral("مریم"), QStringLiteral("رضایی"));
        putStudent(db, 11, QStringLiteral("سارا"), QStringLiteral("نوری"));
        if (c.sql) {
            ASSERT_TRUE(db.exec(QLatin1String(c.sql))) << db.lastError().toStdString();
        }
        // deleteStudentRow asks no questions; ok() is true only when the row was removed.
        const ::Outcome o = deleteStudentRow(db, 10);
        EXPECT_EQ(o.ok(), c.sql == nullptr) << what.toStdString();
        EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM tStudents WHERE ID = 10")), c.sql ? 1 : 0)
            << what.toStdString();
        EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM tStudents WHERE ID = 11")), 1) << what.toStdString();
        if (c.sql) {
            // Every kind of holding row gives the same message 15410; only the trailing name tells
            // them apart.
            EXPECT_EQ(o.message, 15410) << what.toStdString();
            EXPECT_TRUE(o.text().endsWith(c.named)) << o.text().toStdString();
        }
    }
    // Gone meanwhile.
    const ::Outcome gone = deleteStudentRow(db, 10);
    EXPECT_EQ(gone.message, 14090);
}

// The questions: a held student is offered the archive (Yes: move asked for, nothing deleted); a
// free one is deleted after the name and 14004, kept on No.
TEST_P(StudentDeleteTest, TheQuestionsOfferTheArchiveOrAskBeforeDeleting)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    putStudent(db, 10, QStringLiteral("مریم"), QStringLiteral("رضایی"));
    putStudent(db, 11, QStringLiteral("سارا"), QStringLiteral("نوری"));
    // Student 10 is held by one practical-session row, and student 11 by nothing, so 10 takes the
    // archive question and 11 takes the plain delete question.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tTimeSheet (ID, StudentID, EducatorID, Date, TransactID, StartTime, "
                                       "EndTime) VALUES (1, 10, 7, 14050921, 1002, 800, 1000)")));
    // The cases share one database and run in order, so the case that really deletes 11 must stay
    // last; left is the student count after each case.
    struct Case {
        int id;
        Answer answer;
        DeleteAnswer result;
        int asked;
        int left; // students left
    } const cases[] = {
        {10, Answer::No, DeleteAnswer::Kept, 15418, 2},
        {10, Answer::Yes, DeleteAnswer::MoveToArchive, 15418, 2},
        {11, Answer::No, DeleteAnswer::Kept, 14004, 2},
        {11, Answer::Yes, DeleteAnswer::Deleted, 14004, 1},
    };
    for (const Case &c : cases) {
        // One scripted answer for each call; ids() records the numbers of the messages asked, and
        // exactly one question is expected each time.
        ScriptedPrompter p({c.answer});
        EXPECT_EQ(deleteStudent(db, p, c.id, QStringLiteral("(%1)").arg(c.id)), c.result) << c.id;
        ASSERT_EQ(p.ids().size(), 1) << c.id;
        EXPECT_EQ(p.ids().first(), c.asked) << c.id;
        // The label the caller passes, here "(10)" or "(11)", heads the question text on a line of
        // its own.
        EXPECT_TRUE(p.shown().first().text.startsWith(QStringLiteral("(%1)\n").arg(c.id))) << c.id;
        EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM tStudents")), c.left) << c.id;
    }
}

// Instantiates both tests for the students backends.
ZV_STUDENTS_BACKENDS(StudentDeleteTest);
