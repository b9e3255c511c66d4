/*
 * Checks the sessions time sheet functions against a temporary database on each backend. Slot, day
 * and month searches, overlap checks, slot deletion, counts and statistics run over a
 * CTimeSheetSet. Rows are written through the fixture, so their order in the set is the order they
 * were written, and two tests show that the searches follow the set's current filter. Activation
 * of temporary rows is checked three ways: renumbering from the CounterActivated setting, undoing
 * everything when one update is refused, and, through Workstation threads with their own
 * connections, never sharing a number or filling a slot twice.
 */
#include "sessions_fixture.h"
#include "sessions/time_sheet.h"
#include "support/scripted_prompter.h"

#include <QThread>
#include <set>

using namespace sessions;

namespace {

// An empty subclass that gives the suite its own name for TEST_P and ZV_SESSION_BACKENDS.
class TimeSheetTest : public SessionsDbTest
{
};

// Rows of two months of 1405: B (a blocked slot) comes first so the day lookups must pass it over.
constexpr int kD1 = 14050210;
constexpr int kD2 = 14050225;
constexpr int kD3 = 14050305;

// Set indexes follow this write order. Index 0 is ID 2, the blocked slot, and IDs 1, 3, 4 and 5
// sit at indexes 1 to 4. kD1 and kD2 share a month and kD3 falls in the next one.
void addSearchRows(Database &db)
{
    SessionsDbTest::addSession(db, SessionsDbTest::session(2, 0, 1, kD1, TimeRestriction, 600, 800));
    SessionsDbTest::addSession(db, SessionsDbTest::session(1, 10, 1, kD1, Booked, 800, 1000));
    SessionsDbTest::addSession(db, SessionsDbTest::session(3, 11, 2, kD1, CancelledByStudent, 800, 1000));
    SessionsDbTest::addSession(db, SessionsDbTest::session(4, 10, 1, kD2, StudentAbsent, 1000, 1200));
    SessionsDbTest::addSession(db, SessionsDbTest::session(5, 10, 1, kD3, Supplementary, 800, 1000));
}

} // namespace

TEST_P(TimeSheetTest, SlotSearchesFindTheFirstMatchingRow)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(addSearchRows(db));
    CTimeSheetSet set(db);
    ASSERT_TRUE(set.Open());

    // An index of -1 means no row matches, and then the expected id, code and student are all 0.
    struct Slot {
        int date, start, educator;
        int index, id, code, student;
    };
    // kD1 at 800 has two rows, and educator 2 picks index 2 (ID 3) over index 1. kD2 at 800 finds
    // nothing because that day's only row starts at 1000. studentOfSlot takes the educator before
    // the date, unlike the other three functions.
    const Slot cases[] = {
        {kD1, 800, 1, 1, 1, Booked, 10},
        {kD1, 800, 2, 2, 3, CancelledByStudent, 11},
        {kD1, 600, 1, 0, 2, TimeRestriction, 0},
        {kD3, 800, 1, 4, 5, Supplementary, 10},
        {kD1, 1000, 1, -1, 0, 0, 0},
        {kD2, 800, 1, -1, 0, 0, 0},
    };
    for (const Slot &s : cases) {
        SCOPED_TRACE(testing::Message() << s.date << " " << s.start << " " << s.educator);
        EXPECT_EQ(indexOfSlot(set, s.date, s.start, s.educator), s.index);
        // findSlot reports whether a row was found and, when one was, leaves the set on it; the
        // next two checks read that position.
        EXPECT_EQ(findSlot(set, s.date, s.start, s.educator), s.index >= 0);
        if (s.index >= 0) {
            EXPECT_EQ(set.ID, s.id); // positioned on the row found
            EXPECT_EQ(set.CurrentIndex(), s.index);
        }
        EXPECT_EQ(codeOfSlot(set, s.date, s.start, s.educator), s.code);
        EXPECT_EQ(studentOfSlot(set, s.educator, s.date, s.start), s.student);
    }
}

TEST_P(TimeSheetTest, DayAndMonthLookupsPassOverBlockedSlots)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(addSearchRows(db));
    CTimeSheetSet set(db);
    ASSERT_TRUE(set.Open());

    EXPECT_EQ(codeOnDate(set, kD1), Booked); // the blocked row before it is passed over
    EXPECT_EQ(codeOnDate(set, kD2), StudentAbsent);
    EXPECT_EQ(codeOnDate(set, 14050211), 0);
    EXPECT_EQ(codeOnMonthAndTime(set, 14050201, 600), 0); // only a blocked row at 6:00
    // Month lookups accept any day of the month: 14050201 at 1000 reaches kD2's StudentAbsent row,
    // and 14050331 at 800 reaches kD3's row.
    EXPECT_EQ(codeOnMonthAndTime(set, 14050201, 1000), StudentAbsent);
    EXPECT_EQ(codeOnMonthAndTime(set, 14050331, 800), Supplementary);
    EXPECT_EQ(codeOnMonthAndTime(set, 14040210, 800), 0); // same month, other year
    // monthPresent is true for any date in a month that holds a row, even a day with no row such
    // as 14050229. It is false for another month or another year.
    EXPECT_TRUE(monthPresent(set, 14050229));
    EXPECT_TRUE(monthPresent(set, 14050301));
    EXPECT_FALSE(monthPresent(set, 14050401));
    EXPECT_FALSE(monthPresent(set, 14060210));

    // The searches run over the current filter only.
    set.SetFilter(QStringLiteral("EducatorID = ?"), {2});
    ASSERT_TRUE(set.Requery());
    EXPECT_EQ(codeOnDate(set, kD1), CancelledByStudent);
    EXPECT_FALSE(monthPresent(set, kD3));
}

TEST_P(TimeSheetTest, OverlapAtTheIntervalEdges)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    addSession(db, session(1, 20, 1, kD2, Booked, 600, 700));   // another day's row comes first
    addSession(db, session(2, 21, 1, kD1, Booked, 800, 1000));  // another student
    addSession(db, session(3, 20, 1, kD1, Booked, 800, 1000, 45)); // Delay is not looked at
    addSession(db, session(4, 20, 2, kD1, Booked, 1400, 1800));
    CTimeSheetSet set(db);
    ASSERT_TRUE(set.Open());

    struct Case {
        int start, end, index;
    };
    // Intervals that only share an end do not overlap, for example 1000-1200 or 600-800 against
    // 800-1000. An enclosing interval does overlap: 1200-2000 against 1400-1800. The educator is
    // not compared, since index 3 is educator 2's row and is still found for student 20.
    const Case cases[] = {
        {900, 1100, 2},  {700, 900, 2},   {800, 1000, 2},  {1000, 1200, -1}, {600, 800, -1},
        {1030, 1230, -1}, {830, 930, 2},  {1500, 1700, 3}, {1300, 1400, -1}, {1800, 2000, -1},
        {1200, 2000, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(overlapIndex(set, kD1, c.start, c.end, 20), c.index) << c.start << "-" << c.end;
    // Another date or another student finds nothing, even with identical times.
    EXPECT_EQ(overlapIndex(set, kD3, 800, 1000, 20), -1);
    EXPECT_EQ(overlapIndex(set, kD1, 800, 1000, 22), -1);
}

TEST(Overlap, AnEnclosingSessionConflicts)
{
    // 7:00-11:00 already booked: a new 8:00-10:00 inside it is a conflict too.
    EXPECT_TRUE(intervalsOverlap(700, 1100, 800, 1000));
    EXPECT_TRUE(intervalsOverlap(800, 1000, 700, 1100));
    // Touching at 1000 is not a conflict, in either argument order.
    EXPECT_FALSE(intervalsOverlap(800, 1000, 1000, 1200));
    EXPECT_FALSE(intervalsOverlap(1000, 1200, 800, 1000));
}

TEST_P(TimeSheetTest, DeleteSlotRemovesEveryRowOfTheSlotOnly)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    addSession(db, session(1, 10, 1, kD1, Booked, 800, 1000));
    addSession(db, session(2, 11, 1, kD1, CancelledByStudent, 800, 1000));
    addSession(db, session(3, 10, 1, kD1, Booked, 1000, 1200));
    addSession(db, session(4, 10, 2, kD1, Booked, 800, 1000));
    addSession(db, session(5, 12, 1, kD1, Temporary, 800, 1000));
    CTimeSheetSet set(db);
    ASSERT_TRUE(set.Open());
    // Removes every row with kD1, start 800 and educator 1 whatever its student or code, which is
    // IDs 1, 2 and 5. ID 3 differs in start and ID 4 in educator, so both stay.
    ASSERT_TRUE(deleteSlot(set, kD1, 800, 1));
    std::set<int> left;
    for (const TimeSheetRow &r : allSessions(db))
        left.insert(r.ID);
    EXPECT_EQ(left, (std::set<int>{3, 4}));
    // The set passed in reflects the deletion as well as the table does.
    EXPECT_EQ(set.Rows().size(), 2);
}

TEST_P(TimeSheetTest, CountsFromADateAndEffectiveCount)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    addSession(db, session(1, 10, 1, yesterday, Booked, 800, 1000));
    addSession(db, session(2, 10, 1, tomorrow, Supplementary, 800, 1000));
    addSession(db, session(3, 10, 1, today, Held, 800, 1000));
    addSession(db, session(4, 10, 1, tomorrow, StudentAbsent, 1000, 1200));
    addSession(db, session(5, 10, 1, tomorrow, Temporary, 1200, 1400));
    addSession(db, session(6, 10, 1, tomorrow, CancelledByStudent, 1400, 1600));
    addSession(db, session(7, 11, 1, tomorrow, Booked, 1600, 1800));
    CTimeSheetSet set(db);
    ASSERT_TRUE(set.Open());
    struct Case {
        int student, from, mode, expected;
    };
    // Mode 0 counts every row of the student dated on or after from, cancelled and temporary ones
    // included: student 10 has 6 rows, 5 from today and 4 from tomorrow. Mode 1 counts fewer. Its
    // count drops from 2 to 1 when from moves to today, which shows yesterday's Booked row is one
    // it counts. A student with no rows gives 0.
    const Case cases[] = {
        {10, yesterday, 0, 6}, {10, today, 0, 5}, {10, tomorrow, 0, 4},
        {10, yesterday, 1, 2}, {10, today, 1, 1}, {11, today, 1, 1},
        {12, yesterday, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(countFromDate(set, c.student, c.from, c.mode), c.expected)
            << c.student << " " << c.from << " mode " << c.mode;

    // effectiveCount takes no student argument, so the filter narrows it to student 10's six rows,
    // of which four count.
    set.SetFilter(QStringLiteral("StudentID = ?"), {10});
    ASSERT_TRUE(set.Requery());
    EXPECT_EQ(effectiveCount(set), 4); // 1002, 1012, 1024, 3001
}

TEST_P(TimeSheetTest, StatisticsOfAStudent)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    const int codes[] = {Temporary, Temporary, Free, HalfPrice, TimeRestriction, CancelledBySchool,
                         CancelledByEducator, CancelledByStudent, StudentAbsent, EducatorAbsent,
                         Repairs, Held, OfficialHoliday, SchoolHoliday, 5};
    int id = 1;
    for (int code : codes)
        addSession(db, session(id++, 10, 1, tomorrow, code, 800, 1000));
    addSession(db, session(id++, 10, 1, yesterday, Booked, 800, 1000));
    addSession(db, session(id++, 10, 1, today, Booked, 800, 1000));
    addSession(db, session(id++, 10, 1, yesterday, Supplementary, 800, 1000));
    addSession(db, session(id++, 10, 1, tomorrow, Supplementary, 800, 1000));
    addSession(db, session(id++, 10, 1, tomorrow, Supplementary, 1000, 1200));
    addSession(db, session(id++, 99, 1, tomorrow, Temporary, 800, 1000)); // another student

    CTimeSheetSet set(db);
    ASSERT_TRUE(set.Open());
    // Only student 10's rows count, so ID 99's Temporary row is left out. Rows are not simply
    // tallied by code. Student 10 has 20 rows, but the 13 columns add up to 16. Three
    // Supplementary rows give sup 2, two Booked rows give bk 1, and held is 2 with one Held row.
    const Statistics s = studentStatistics(set, 10);
    //                                     tmp bk fr hp held tr cs ce cst sa ea rp sup
    const std::array<int, 13> expected = {2, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2};
    EXPECT_EQ(s.values(), expected);
    EXPECT_EQ(s.held, 2);
    EXPECT_EQ(s.free, 1);
    EXPECT_EQ(s.halfPrice, 1);
}

TEST_P(TimeSheetTest, StatisticsOfAnEducatorOverADateRange)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    const int from = SolarDate::PrevDay(yesterday);
    addSession(db, session(1, 10, 1, from, Booked, 800, 1000));             // first day: held
    addSession(db, session(2, 10, 1, SolarDate::PrevDay(from), Booked, 800, 1000)); // before
    addSession(db, session(3, 11, 1, tomorrow, Free, 800, 1000));
    addSession(db, session(4, 12, 1, tomorrow, HalfPrice, 1000, 1200));
    addSession(db, session(5, 12, 1, tomorrow, Booked, 1200, 1400));        // last day
    addSession(db, session(6, 12, 1, SolarDate::NextDay(tomorrow), Booked, 800, 1000)); // after
    addSession(db, session(7, 12, 2, tomorrow, Booked, 800, 1000));         // other educator
    addSession(db, session(8, 0, 1, today, TimeRestriction, 800, 1000));
    CTimeSheetSet set(db);
    ASSERT_TRUE(set.Open());
    // Only educator 1's rows from from through tomorrow count: row 2 lies before the range, row 6
    // after it, and row 7 belongs to educator 2. The Booked row on from counts as held and
    // tomorrow's as bookedFuture. The TimeRestriction row counts although its student is 0.
    const Statistics s = educatorStatistics(set, 1, from, tomorrow);
    EXPECT_EQ(s.held, 1);
    EXPECT_EQ(s.bookedFuture, 1);
    EXPECT_EQ(s.free, 1);
    EXPECT_EQ(s.halfPrice, 2); // the Free row counts here as well
    EXPECT_EQ(s.timeRestriction, 1);
    // A student's statistics count the same Free row once.
    EXPECT_EQ(studentStatistics(set, 11).halfPrice, 0);
    EXPECT_EQ(studentStatistics(set, 11).free, 1);
}

TEST_P(TimeSheetTest, ActivationRenumbersInDateAndTimeOrder)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    CSettingSet setting(db);
    ASSERT_TRUE(setting.WriteSetting(CSettingSet::CounterActivated, 50));
    addSession(db, session(901, 10, 1, kD2, Temporary, 1000, 1200));
    addSession(db, session(902, 10, 1, kD1, Temporary, 1200, 1400));
    addSession(db, session(903, 10, 2, kD1, Temporary, 800, 1000));
    addSession(db, session(904, 11, 1, kD1, Temporary, 1000, 1200)); // another student
    addSession(db, session(905, 10, 1, kD1, Booked, 1400, 1600));

    // Student 10's three Temporary rows take 51 to 53 after the counter's 50, in date then start
    // order across educators. kD1 at 800 (ID 903) becomes 51, kD1 at 1200 (902) becomes 52 and kD2
    // at 1000 (901) becomes 53, and each turns Booked. Student 11's Temporary row and the Booked
    // row keep their IDs.
    const ActivationResult r = activateTemporary(db, 10);
    ASSERT_TRUE(r.ok) << db.lastError().toStdString();
    EXPECT_EQ(r.activated, 3);
    EXPECT_EQ(counter(db, CSettingSet::CounterActivated), 53);

    struct Expect {
        int date, start, id, code;
    };
    const Expect expected[] = {{kD2, 1000, 53, Booked},  {kD1, 1200, 52, Booked},
                               {kD1, 800, 51, Booked},   {kD1, 1000, 904, Temporary},
                               {kD1, 1400, 905, Booked}};
    // Rows come back in written order, so row 0 is the former ID 901 even though it was numbered
    // last.
    const auto rows = allSessions(db);
    ASSERT_EQ(rows.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rows[i].Date, expected[i].date) << i;
        EXPECT_EQ(rows[i].StartTime, expected[i].start) << i;
        EXPECT_EQ(rows[i].ID, expected[i].id) << i;
        EXPECT_EQ(rows[i].TransactID, expected[i].code) << i;
    }
    // Nothing is left to activate.
    const ActivationResult again = activateTemporary(db, 10);
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.activated, 0);
    // A run with nothing to activate still succeeds and leaves the counter alone.
    EXPECT_EQ(counter(db, CSettingSet::CounterActivated), 53);
}

TEST_P(TimeSheetTest, ActivationIsAllOrNothing)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    CSettingSet setting(db);
    ASSERT_TRUE(setting.WriteSetting(CSettingSet::CounterActivated, 50));
    addSession(db, session(901, 10, 1, kD1, Temporary, 800, 1000));
    addSession(db, session(902, 10, 1, kD1, Temporary, 1200, 1400));
    addSession(db, session(903, 10, 1, kD2, Temporary, 800, 1000));
    // The database refuses to change the second row the activation reaches.
    if (GetParam() == Backend::Sqlite) {
        ASSERT_TRUE(db.exec(QStringLiteral(
            "CREATE TRIGGER refuse_noon BEFORE UPDATE ON tTimeSheet WHEN OLD.StartTime = 1200 "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    } else {
        ASSERT_TRUE(db.exec(QStringLiteral(
            "CREATE FUNCTION refuse_noon() RETURNS trigger AS $$ BEGIN "
            "IF OLD.StartTime = 1200 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ "
            "LANGUAGE plpgsql")));
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER refuse_noon BEFORE UPDATE ON tTimeSheet "
                                           "FOR EACH ROW EXECUTE FUNCTION refuse_noon()")));
    }
    // The 800 row is renumbered first and the 1200 row then fails. Afterwards every row is still
    // Temporary with its ID above 900 and the counter is still 50, so the first update and the
    // counter change were undone together with the failure.
    const ActivationResult r = activateTemporary(db, 10);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.activated, 0); // nothing was activated, whatever the first row's update did
    for (const TimeSheetRow &row : allSessions(db)) {
        EXPECT_EQ(row.TransactID, Temporary) << row.ID;
        EXPECT_GT(row.ID, 900);
    }
    EXPECT_EQ(counter(db, CSettingSet::CounterActivated), 50);
}

namespace {

// Another workstation: its own connection in its own thread.
class Workstation : public QThread
{
public:
    // Keeps a reference to tdb, so the TempDatabase must outlive the thread; each test waits on
    // its threads before tdb leaves scope.
    Workstation(const TempDatabase &tdb, std::function<void(Database &)> work)
        : m_tdb(tdb), m_work(std::move(work))
    {
    }
    // Set only when the thread's connection fails to open. It is read after wait(), when the
    // thread has finished writing it.
    QString error;

protected:
    void run() override
    {
        // connectAgain gives this thread its own connection to the same temporary database, so the
        // two workstations act as separate clients.
        auto db = m_tdb.connectAgain();
        if (!db->isOpen()) {
            error = db->lastError();
            return;
        }
        m_work(*db);
    }

private:
    const TempDatabase &m_tdb;
    std::function<void(Database &)> m_work;
};

} // namespace

TEST_P(TimeSheetTest, TwoWorkstationsActivatingAtOnceNeverShareANumber)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    const int perStudent = 30;
    // Each student gets 30 Temporary rows on consecutive days from kD1, student 10 first, with IDs
    // 2000-2029 and 2100-2129 from 1000 + student * 100 + i.
    for (int student : {10, 11})
        for (int i = 0; i < perStudent; ++i)
            addSession(db, session(1000 + student * 100 + i, student, 1, SolarDate::AddDays(kD1, i),
                                   Temporary, 800, 1000));
    ActivationResult ra, rb;
    Workstation a(tdb, [&](Database &c) { ra = activateTemporary(c, 10); });
    Workstation b(tdb, [&](Database &c) { rb = activateTemporary(c, 11); });
    a.start();
    b.start();
    a.wait();
    b.wait();
    ASSERT_TRUE(a.error.isEmpty() && b.error.isEmpty()) << a.error.toStdString() << b.error.toStdString();
    ASSERT_TRUE(ra.ok && rb.ok);
    EXPECT_EQ(ra.activated + rb.activated, 2 * perStudent);

    std::set<int> ids;
    QMap<int, int> lastIdOf;
    for (const TimeSheetRow &r : allSessions(db)) { // written in date order per student
        EXPECT_EQ(r.TransactID, Booked);
        ids.insert(r.ID);
        // Within each student, IDs must rise along the written date order, even though the other
        // thread interleaves its numbers.
        EXPECT_GT(r.ID, lastIdOf.value(r.StudentID, 0)) << "student " << r.StudentID;
        lastIdOf[r.StudentID] = r.ID;
    }
    // The IDs are 60 distinct values above 0 whose largest is 60, so they are exactly 1 to 60. The
    // two activations drew from one counter with no gap and no repeat.
    EXPECT_EQ(ids.size(), size_t(2 * perStudent));
    EXPECT_EQ(*ids.rbegin(), 2 * perStudent);
    EXPECT_EQ(counter(db, CSettingSet::CounterActivated), 2 * perStudent);
}

TEST_P(TimeSheetTest, TwoWorkstationsFillingTheSameSlotsWriteEachOnce)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    const int slotCount = 40;
    // Builds one thread's work: four two-hour slots a day from 800, over ten days from kD1, all
    // for educator 1 and stored under SlotRule::AnyRow. For example, i = 5 gives kD1 + 1 at
    // 1000-1200. Each thread counts Added and SlotTaken in its own pair of counters, which are
    // read only after wait().
    auto work = [&](int student, int &added, int &taken) {
        return [&, student](Database &c) {
            ScriptedPrompter prompter;
            ActiveStudent s;
            s.id = student;
            for (int i = 0; i < slotCount; ++i) {
                const int date = SolarDate::AddDays(kD1, i / 4);
                const int start = 800 + (i % 4) * 200;
                const AddResult r = storeNewSession(
                    c, newSessionRow(s, 1, date, start, start + 200), SlotRule::AnyRow, prompter);
                if (r.outcome == AddOutcome::Added)
                    ++added;
                else if (r.outcome == AddOutcome::SlotTaken)
                    ++taken;
            }
        };
    };
    int addedA = 0, takenA = 0, addedB = 0, takenB = 0;
    Workstation a(tdb, work(10, addedA, takenA));
    Workstation b(tdb, work(11, addedB, takenB));
    a.start();
    b.start();
    a.wait();
    b.wait();
    ASSERT_TRUE(a.error.isEmpty() && b.error.isEmpty());
    // Both threads try all 40 slots and the outcomes add up to 80, so each slot was added by
    // exactly one thread and refused to the other.
    EXPECT_EQ(addedA + addedB, slotCount);
    EXPECT_EQ(takenA + takenB, slotCount);

    std::set<std::pair<int, int>> seen;
    std::set<int> ids;
    const auto rows = allSessions(db);
    EXPECT_EQ(rows.size(), slotCount);
    for (const TimeSheetRow &r : rows) {
        // insert(...).second is false for a repeated date and start, which would mean both threads
        // wrote that slot.
        EXPECT_TRUE(seen.insert({r.Date, r.StartTime}).second) << r.Date << " " << r.StartTime;
        ids.insert(r.ID);
    }
    EXPECT_EQ(ids.size(), size_t(slotCount));
}

ZV_SESSION_BACKENDS(TimeSheetTest);
