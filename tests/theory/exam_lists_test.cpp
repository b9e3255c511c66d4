/*
 * Tests the exam lists on both database engines, using a temporary database seeded by the
 * fixture's addStudent and addEducator. Each test calls addToExamList, loadExamList, setExamResult
 * or removeFromExamList. It checks the returned outcome and the message ids the ScriptedPrompter
 * recorded, then reads tStudents, tExcList and tTheoList directly to see what was written.
 * allRightsBut gives each call every right except the ones a case withholds. The concurrency test
 * runs two Workstation threads on separate connections to one database and counts the rows they
 * leave.
 */
#include "theory_fixture.h"
#include "base/texts.h"
#include "theory/exam_lists.h"

#include <set>

using namespace theory;

namespace {

// Exam day as a yyyymmdd integer. Stored dates are shown in the same form; 14041115 comes back as
// the text "1404/11/15" in the passed-practical case.
constexpr int kDay = 14050220;
// Every ready student names this educator as main educator, so tests that use ready() must call
// addEducator with it first.
constexpr int kEducator = 5;
const QString kList = QStringLiteral("فهرست اول");

// Copies the missing numbers into a set captured by value, so the returned check outlives the
// initializer list. Any right not listed is granted. For example, allRightsBut({88}) answers false
// for 88 and true for 89.
RightCheck allRightsBut(std::initializer_list<int> missing)
{
    const std::set<int> m(missing);
    return [m](int n) { return m.count(n) == 0; };
}

class ExamListTest : public TheoryDbTest
{
protected:
    // A student who may sit the practical exam: theory passed, a main educator, no debt.
    static Student ready(int id)
    {
        Student s;
        s.id = id;
        s.theoryPassed = true;
        s.theoryDate = 14050101;
        s.mainEducator = kEducator;
        return s;
    }
};

} // namespace

// Each refusal of the practical list, and the order in which they come: a student failing several
// checks hears only the first.
TEST_P(ExamListTest, PracticalListChecksComeInTheirOrder)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(addEducator(db, kEducator, true));

    struct Case {
        const char *what;
        std::function<void(Student &)> change;
        // Rights the call may use; the debtor cases differ only here.
        RightCheck rights;
        int message; // 0: added
    };
    // The first two rows differ only in right 88. Without it the debt refusal 14177 is shown; with
    // it the failed theory gives 14191, so debt is checked before theory and 88 lets a debtor
    // past. Row three keeps theory and educator but withholds 88, so granting 89 does not help.
    // The passed-practical row also has no educator yet gets 14166, so that check comes before the
    // educator check. Educator 99 has no row and is refused like 0.
    const Case cases[] = {
        {"debtor without right 88", [](Student &s) { s.debit = 10; s.theoryPassed = false; s.mainEducator = 0; },
         allRightsBut({88}), 14177},
        {"debtor with right 88, theory failed", [](Student &s) { s.debit = 10; s.theoryPassed = false; s.mainEducator = 0; },
         allRightsBut({}), 14191},
        {"theory-list right does not serve", [](Student &s) { s.debit = 10; }, allRightsBut({88}), 14177},
        {"practical already passed", [](Student &s) { s.finalPassed = true; s.finalDate = 14041115; s.mainEducator = 0; },
         allRightsBut({}), 14166},
        {"no main educator", [](Student &s) { s.mainEducator = 0; }, allRightsBut({}), 14168},
        {"main educator missing", [](Student &s) { s.mainEducator = 99; }, allRightsBut({}), 14168},
        {"all fine", [](Student &) {}, allRightsBut({88, 89}), 0},
    };
    // Pre-increment gives ids 101 upward. After the loop, id is the "all fine" student, the only
    // one added.
    int id = 100;
    for (const Case &c : cases) {
        Student s = ready(++id);
        c.change(s);
        ASSERT_NO_FATAL_FAILURE(addStudent(db, s));
        ScriptedPrompter p;
        const AddResult r = addToExamList(db, p, ExamKind::Practical, kDay, kList, QString::number(id), c.rights);
        // A message id of 0 in a Case means Added with no prompt shown; any other id means Refused
        // with exactly that one message.
        EXPECT_EQ(r, c.message ? AddResult::Refused : AddResult::Added) << c.what;
        EXPECT_EQ(p.ids(), c.message ? QList<int>{c.message} : QList<int>{}) << c.what;
        // A refusal writes no row and leaves ExcRetry at 0. An add writes one tExcList row and
        // raises ExcRetry from 0 to 1.
        EXPECT_EQ(value(db, QStringLiteral("SELECT COUNT(*) FROM tExcList WHERE StudentID = ?"), {id}).toInt(),
                  c.message ? 0 : 1)
            << c.what;
        EXPECT_EQ(value(db, QStringLiteral("SELECT ExcRetry FROM tStudents WHERE ID = ?"), {id}).toInt(),
                  c.message ? 0 : 1)
            << c.what;
        if (c.message == 14166) {
            // The refusal text carries the stored finalDate written as yyyy/mm/dd.
            EXPECT_TRUE(p.shown().first().text.contains(QStringLiteral("1404/11/15"))) << c.what;
        }
    }
    // The same student again on the same list: 1416, and the counter stays.
    ScriptedPrompter p;
    // Same student, day and list as the added case. It is refused with kAlreadyInList, and the
    // counter is not raised a second time.
    EXPECT_EQ(addToExamList(db, p, ExamKind::Practical, kDay, kList, QString::number(id), allRightsBut({})),
              AddResult::Refused);
    EXPECT_EQ(p.ids(), QList<int>{kAlreadyInList});
    EXPECT_EQ(value(db, QStringLiteral("SELECT ExcRetry FROM tStudents WHERE ID = ?"), {id}).toInt(), 1);
}

// The row carries the student, the counter before the raise, the main educator and the sex; a
// list of another day takes the student again as a retry.
TEST_P(ExamListTest, AddedRowsCarryTheAttemptAndTheEducator)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // The extra arguments give the educator a name and family. eduSpec is expected to read "(5)
    // رضا کاظمی", the id in brackets followed by both names.
    ASSERT_NO_FATAL_FAILURE(addEducator(db, kEducator, true, true, QStringLiteral("رضا"), QStringLiteral("کاظمی")));
    Student s = ready(40);
    s.male = false;
    // The counter starts at 2, so both adds below show how the row's retry and the raise relate.
    s.excRetry = 2;
    ASSERT_NO_FATAL_FAILURE(addStudent(db, s));
    ScriptedPrompter p;
    // The code is written in Persian digits and still finds student 40. The second add, on another
    // day, uses ASCII digits.
    ASSERT_EQ(addToExamList(db, p, ExamKind::Practical, kDay, kList, QStringLiteral("۴۰"), allRightsBut({})),
              AddResult::Added);
    ASSERT_EQ(addToExamList(db, p, ExamKind::Practical, 14050227, kList, QStringLiteral("40"), allRightsBut({})),
              AddResult::Added);
    EXPECT_TRUE(p.ids().isEmpty());
    QVector<ExamRow> rows;
    ASSERT_TRUE(loadExamList(db, ExamKind::Practical, kDay, kList, false, &rows));
    ASSERT_EQ(rows.size(), 1);
    // The row keeps the counter before the raise, which is 2. attemptText shows retry + 1 as "بار
    // 3" and has its own text for 0.
    EXPECT_EQ(rows[0].retry, 2);
    EXPECT_EQ(attemptText(rows[0].retry), QStringLiteral("بار 3"));
    EXPECT_EQ(attemptText(0), QStringLiteral("بار اول"));
    EXPECT_EQ(rows[0].educatorId, kEducator);
    EXPECT_EQ(rows[0].eduSpec, QStringLiteral("(5) رضا کاظمی"));
    EXPECT_FALSE(rows[0].male);
    EXPECT_EQ(rows[0].nationalId, QStringLiteral("0040"));
    ASSERT_TRUE(loadExamList(db, ExamKind::Practical, 14050227, kList, false, &rows));
    ASSERT_EQ(rows.size(), 1);
    // The second day's row took 3, the counter after the first raise. Two raises from 2 leave
    // ExcRetry at 4.
    EXPECT_EQ(rows[0].retry, 3);
    EXPECT_EQ(value(db, QStringLiteral("SELECT ExcRetry FROM tStudents WHERE ID = 40")).toInt(), 4);
    // Row IDs come from the list's counter.
    EXPECT_EQ(value(db, QStringLiteral("SELECT MAX(ID) FROM tExcList")).toInt(),
              value(db, QStringLiteral("SELECT intValue FROM tSetting WHERE ID = ?"), {CSettingSet::CounterExcList}).toInt());
}

// The theory list neither asks for passed theory nor for an educator; it refuses a student who
// passed theory, and its debtor right is 89.
TEST_P(ExamListTest, TheoryListHasItsOwnChecks)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    Student fresh;
    fresh.id = 1;
    // The theory row's retry should equal this counter; the add then raises it to 2.
    fresh.theoRetry = 1;
    Student passed = fresh;
    passed.id = 2;
    passed.theoryPassed = true;
    passed.theoryDate = 14050110;
    Student debtor = fresh;
    debtor.id = 3;
    debtor.debit = 500;
    for (const Student &s : {fresh, passed, debtor})
        ASSERT_NO_FATAL_FAILURE(addStudent(db, s));

    ScriptedPrompter p;
    // Student 1 owes nothing, so it is added even with both debtor rights withheld.
    EXPECT_EQ(addToExamList(db, p, ExamKind::Theory, kDay, kList, QStringLiteral("1"), allRightsBut({88, 89})),
              AddResult::Added);
    // Student 2 has passed theory. It is refused with 14167, whose text carries the theory date.
    EXPECT_EQ(addToExamList(db, p, ExamKind::Theory, kDay, kList, QStringLiteral("2"), allRightsBut({})),
              AddResult::Refused);
    // The debtor is refused with 14178 without right 89, but is added with 89 while lacking 88. So
    // 89 alone is the theory list's debtor right.
    EXPECT_EQ(addToExamList(db, p, ExamKind::Theory, kDay, kList, QStringLiteral("3"), allRightsBut({89})),
              AddResult::Refused);
    EXPECT_EQ(addToExamList(db, p, ExamKind::Theory, kDay, kList, QStringLiteral("3"), allRightsBut({88})),
              AddResult::Added);
    EXPECT_EQ(p.ids(), (QList<int>{14167, 14178}));
    EXPECT_TRUE(p.shown().first().text.contains(QStringLiteral("1405/01/10")));
    QVector<ExamRow> rows;
    ASSERT_TRUE(loadExamList(db, ExamKind::Theory, kDay, kList, false, &rows));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].studentId, 1);
    EXPECT_EQ(rows[0].retry, 1);
    // The displayed name is name and family joined by a space, from the fixture's defaults.
    EXPECT_EQ(rows[0].name, QStringLiteral("علی رضایی"));
    EXPECT_EQ(value(db, QStringLiteral("SELECT TheoRetry FROM tStudents WHERE ID = 1")).toInt(), 2);
    // Newest first reverses the entry order.
    ASSERT_TRUE(loadExamList(db, ExamKind::Theory, kDay, kList, true, &rows));
    EXPECT_EQ(rows[0].studentId, 3);
}

// Exam days that are not days, and codes that are not students, write nothing.
TEST_P(ExamListTest, BadDaysAndUnknownCodesWriteNothing)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(addStudent(db, [] { Student s; s.id = 7; return s; }()));
    // None of these encoded values is a valid day; they include a month of 13 and a day of 32.
    // Each is refused with message 14003.
    for (int day : {0, 14041230, 14051301, 14050232, 12000101}) {
        ScriptedPrompter p;
        EXPECT_EQ(addToExamList(db, p, ExamKind::Theory, day, kList, QStringLiteral("7"), allRightsBut({})),
                  AddResult::Refused) << day;
        EXPECT_EQ(p.ids(), QList<int>{14003}) << day;
    }
    // Empty, non-numeric, negative, unknown and SQL-carrying codes all give NotFound with no
    // message. The last is used only as a lookup value, so tStudents keeps its single row.
    for (const char *code : {"", "x7", "8", "-7", "7'; DELETE FROM tStudents; --"}) {
        ScriptedPrompter p;
        EXPECT_EQ(addToExamList(db, p, ExamKind::Theory, kDay, kList, QString::fromUtf8(code), allRightsBut({})),
                  AddResult::NotFound) << code;
        EXPECT_TRUE(p.ids().isEmpty()) << code;
    }
    EXPECT_EQ(value(db, QStringLiteral("SELECT COUNT(*) FROM tTheoList")).toInt(), 0);
    EXPECT_EQ(value(db, QStringLiteral("SELECT COUNT(*) FROM tStudents")).toInt(), 1);
}

// List names are compared exactly: quotes, "%" and "_" neither break the statement nor pull in
// the rows of other lists.
TEST_P(ExamListTest, HostileListNamesStayTheirOwnLists)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // Besides a quote, these include the LIKE wildcards. As a pattern, "%" would match every list
    // and "a_b" would also match "a'b".
    const QStringList names{QStringLiteral("a'b"), QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("ab"),
                            QStringLiteral("a_b"), QStringLiteral("\"; DROP TABLE tTheoList; --")};
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(addStudent(db, [i] { Student s; s.id = 20 + i; return s; }()));
    // Student 20 on every list; student 21 on "ab" only; student 22 on "a'b" only.
    for (const QString &n : names) {
        ScriptedPrompter p;
        ASSERT_EQ(addToExamList(db, p, ExamKind::Theory, kDay, n, QStringLiteral("20"), allRightsBut({})),
                  AddResult::Added) << n.toStdString();
    }
    ScriptedPrompter p;
    ASSERT_EQ(addToExamList(db, p, ExamKind::Theory, kDay, QStringLiteral("ab"), QStringLiteral("21"), allRightsBut({})),
              AddResult::Added);
    ASSERT_EQ(addToExamList(db, p, ExamKind::Theory, kDay, QStringLiteral("a'b"), QStringLiteral("22"), allRightsBut({})),
              AddResult::Added);
    for (const QString &n : names) {
        QVector<ExamRow> rows;
        ASSERT_TRUE(loadExamList(db, ExamKind::Theory, kDay, n, false, &rows)) << n.toStdString();
        // "ab" holds students 20 and 21 and "a'b" holds 20 and 22; each of the others holds only
        // 20. A pattern match on "a_b" or "%" would return more rows than that.
        const int expected = (n == QStringLiteral("ab") || n == QStringLiteral("a'b")) ? 2 : 1;
        EXPECT_EQ(rows.size(), expected) << n.toStdString();
    }
    QVector<ExamListName> lists;
    ASSERT_TRUE(examLists(db, ExamKind::Theory, &lists));
    // examLists returns all six names, including the DROP TABLE text stored as an ordinary list
    // name.
    EXPECT_EQ(lists.size(), names.size());
}

// Two workstations adding the same student to the same list at once: one row, one raise.
TEST_P(ExamListTest, TwoWorkstationsAddingOneStudentGiveOneRow)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(addEducator(db, kEducator, true));
    constexpr int kStudents = 12;
    for (int i = 0; i < kStudents; ++i)
        ASSERT_NO_FATAL_FAILURE(addStudent(db, ready(300 + i)));
    QList<int> shownA, shownB;
    // Builds each workstation's job. It adds all twelve students in the same order, so the two
    // threads compete for every student, and it collects the message ids each thread saw.
    auto work = [](QList<int> &shown) {
        return [&shown](Database &c) {
            for (int i = 0; i < kStudents; ++i) {
                ScriptedPrompter p;
                addToExamList(c, p, ExamKind::Practical, kDay, kList, QString::number(300 + i), [](int) { return true; });
                shown += p.ids();
            }
        };
    };
    Workstation a(tdb, work(shownA));
    Workstation b(tdb, work(shownB));
    a.start();
    b.start();
    a.wait();
    b.wait();
    // Each thread's error holds any database failure it met; both must be empty before the counts
    // mean anything.
    ASSERT_TRUE(a.error.isEmpty() && b.error.isEmpty()) << a.error.toStdString() << b.error.toStdString();
    // One row per student, with distinct row ids, even though every student was added twice at
    // once.
    EXPECT_EQ(value(db, QStringLiteral("SELECT COUNT(*) FROM tExcList")).toInt(), kStudents);
    EXPECT_EQ(value(db, QStringLiteral("SELECT COUNT(DISTINCT StudentID) FROM tExcList")).toInt(), kStudents);
    EXPECT_EQ(value(db, QStringLiteral("SELECT COUNT(DISTINCT ID) FROM tExcList")).toInt(), kStudents);
    // Every counter was raised exactly once, from 0 to 1.
    EXPECT_EQ(value(db, QStringLiteral("SELECT COUNT(*) FROM tStudents WHERE ExcRetry <> 1")).toInt(), 0);
    // Every row took the counter before its raise, so all Retry values are 0.
    EXPECT_EQ(value(db, QStringLiteral("SELECT MAX(Retry) FROM tExcList")).toInt(), 0);
    // Every refusal the two saw was the duplicate message, one per student.
    const QList<int> all = shownA + shownB;
    // Twelve refusals in total across both threads, one for each student's losing attempt, and
    // every one is kAlreadyInList.
    EXPECT_EQ(all.size(), kStudents);
    EXPECT_EQ(all.count(kAlreadyInList), all.size());
}

// A result sets the student's acceptance when it is not set and clears it again only when its date
// is the list's day, on both lists.
TEST_P(ExamListTest, ResultsCarryTheAcceptanceBothWays)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(addEducator(db, kEducator, true));
    Student t;
    t.id = 1;
    ASSERT_NO_FATAL_FAILURE(addStudent(db, t));
    ASSERT_NO_FATAL_FAILURE(addStudent(db, ready(2)));
    ScriptedPrompter p;
    const auto all = allRightsBut({});
    ASSERT_EQ(addToExamList(db, p, ExamKind::Theory, kDay, kList, QStringLiteral("1"), all), AddResult::Added);
    ASSERT_EQ(addToExamList(db, p, ExamKind::Practical, kDay, kList, QStringLiteral("2"), all), AddResult::Added);

    struct Kind {
        ExamKind kind;
        int student;
        const char *flag;
    };
    for (const Kind &k : {Kind{ExamKind::Theory, 1, "AcptTheory"}, Kind{ExamKind::Practical, 2, "AcptFinal"}}) {
        // Packs the flag and its date into one number as flag * 100000000 + date. Flag 1 with kDay
        // gives 100000000 + 14050220 = 114050220; 0 means both are cleared.
        const QString read = QStringLiteral("SELECT %1 * 100000000 + %1Date FROM tStudents WHERE ID = ?").arg(QLatin1String(k.flag));
        QVector<ExamRow> rows;
        ASSERT_TRUE(loadExamList(db, k.kind, kDay, kList, false, &rows));
        ASSERT_EQ(rows.size(), 1);
        const qint64 key = rows[0].key;
        // Passing sets the flag to 1 and its date to the list's day.
        ASSERT_EQ(setExamResult(db, p, k.kind, key, k.student, true), WriteOutcome::Done);
        EXPECT_EQ(value(db, read, {k.student}).toLongLong(), 100000000LL + kDay) << k.flag;
        ASSERT_TRUE(loadExamList(db, k.kind, kDay, kList, false, &rows));
        EXPECT_TRUE(rows[0].passed);
        EXPECT_EQ(countResults(rows).passed, 1);
        // Failing clears both, because the acceptance date equals this list's day.
        ASSERT_EQ(setExamResult(db, p, k.kind, key, k.student, false), WriteOutcome::Done);
        EXPECT_EQ(value(db, read, {k.student}).toLongLong(), 0) << k.flag;
        // Accepted on another day by hand: this list's results leave it alone.
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET %1 = 1, %1Date = 14040101 WHERE ID = ?").arg(QLatin1String(k.flag)),
                            {k.student}));
        ASSERT_EQ(setExamResult(db, p, k.kind, key, k.student, true), WriteOutcome::Done);
        ASSERT_EQ(setExamResult(db, p, k.kind, key, k.student, false), WriteOutcome::Done);
        EXPECT_EQ(value(db, read, {k.student}).toLongLong(), 100000000LL + 14040101) << k.flag;
    }
    EXPECT_TRUE(p.ids().isEmpty());
    // A theory pass now lets the first student onto a practical list as far as theory goes.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET AcptTheory = 0, AcptTheoryDate = 0 WHERE ID = 1")));
    QVector<ExamRow> rows;
    ASSERT_TRUE(loadExamList(db, ExamKind::Theory, kDay, kList, false, &rows));
    ASSERT_EQ(setExamResult(db, p, ExamKind::Theory, rows[0].key, 1, true), WriteOutcome::Done);
    // The refusal is 14168 rather than a theory message, so the new theory pass satisfies the
    // practical list's theory check.
    EXPECT_EQ(addToExamList(db, p, ExamKind::Practical, 14050301, kList, QStringLiteral("1"), all), AddResult::Refused);
    EXPECT_EQ(p.ids(), QList<int>{14168}); // past the theory check, stopped by the missing educator
}

// Removing asks first, keeps the counter, and says so when another workstation removed the row.
TEST_P(ExamListTest, RemovalAsksAndReportsARowAlreadyGone)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(addStudent(db, [] { Student s; s.id = 9; return s; }()));
    ScriptedPrompter p;
    ASSERT_EQ(addToExamList(db, p, ExamKind::Theory, kDay, kList, QStringLiteral("9"), allRightsBut({})), AddResult::Added);
    QVector<ExamRow> rows;
    ASSERT_TRUE(loadExamList(db, ExamKind::Theory, kDay, kList, false, &rows));
    const qint64 key = rows[0].key;

    // Answering No to confirmation 14004 cancels the removal, and the row stays.
    ScriptedPrompter no({Answer::No});
    EXPECT_EQ(removeFromExamList(db, no, ExamKind::Theory, key, 9), WriteOutcome::Cancelled);
    EXPECT_EQ(no.ids(), QList<int>{14004});
    // A second connection to the same database stands in for another workstation.
    auto other = tdb.connectAgain();
    ScriptedPrompter yes({Answer::Yes});
    EXPECT_EQ(removeFromExamList(*other, yes, ExamKind::Theory, key, 9), WriteOutcome::Done);
    ScriptedPrompter late({Answer::Yes});
    // The late removal still asks with 14004, then reports 14090 and returns Gone because the row
    // has vanished.
    EXPECT_EQ(removeFromExamList(db, late, ExamKind::Theory, key, 9), WriteOutcome::Gone);
    EXPECT_EQ(late.ids(), (QList<int>{14004, 14090}));
    ScriptedPrompter result;
    // Setting a result on the removed row also returns Gone with 14090, without asking first.
    EXPECT_EQ(setExamResult(db, result, ExamKind::Theory, key, 9, true), WriteOutcome::Gone);
    EXPECT_EQ(result.ids(), QList<int>{14090});
    // The add raised TheoRetry to 1, and removal does not lower it.
    EXPECT_EQ(value(db, QStringLiteral("SELECT TheoRetry FROM tStudents WHERE ID = 9")).toInt(), 1);
}

ZV_THEORY_BACKENDS(ExamListTest);
