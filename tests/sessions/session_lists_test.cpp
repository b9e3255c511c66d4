/*
 * Tests the session lists and the changes made from a row picked in one. readStudentSessions lists
 * one student's rows in date or code order, and effectiveCount and the footer are built from them.
 * readSessionList lists rows for a filter of year, month, day, start time, a cancelled flag, one
 * excluded code and one educator, in several orders. changeSessionCode and deleteShownSession must
 * act only on the picked row, even when another row shares its ID. Dates are packed yyyymmdd
 * integers, and the fixture splits today so that dates in the current month can be built.
 */
#include "sessions_fixture.h"
#include "sessions/code_change.h"
#include "sessions/daily_book.h"
#include "sessions/session_lists.h"
#include "support/scripted_prompter.h"

using namespace sessions;

namespace {

constexpr int kA = 10;
constexpr int kB = 11;

class SessionListsTest : public SessionsDbTest
{
protected:
    // Filled in SetUp from the pinned today.
    int year = 0, month = 0, day = 0;

    void SetUp() override
    {
        SessionsDbTest::SetUp();
        // Unpacks the yyyymmdd value, so 14050220 would give 1405, 2 and 20.
        SolarDate::SplitValue(today, year, month, day);
    }

    void prepare(Database &db)
    {
        ASSERT_NO_FATAL_FAILURE(logIn(db));
        ASSERT_NO_FATAL_FAILURE(addStudent(db, kA, true));
        ASSERT_NO_FATAL_FAILURE(addStudent(db, kB, true));
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 1, true, true, QStringLiteral("حسن"), QStringLiteral("کاظمی")));
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 2, true, true, QStringLiteral("رضا"), QStringLiteral("نوری")));
    }

    // Keeps the row ids in list order so a whole ordering can be compared at once.
    static QList<int> ids(const QVector<SessionListRow> &rows)
    {
        QList<int> out;
        for (const SessionListRow &r : rows)
            out << r.id;
        return out;
    }

    // Packs a day of the current month: year 1405, month 2, d 7 gives 14050207. The day is not
    // checked against the month's length.
    int dayOf(int d) const { return (year * 100 + month) * 100 + d; }
};

// ByDate sorts on date and then start: yesterday 6:00 (4), yesterday 8:00 (1), then tomorrow's
// 8:00, 10:00 and 14:00 (3, 2, 6). Row 6 names educator 9, who was never added: it is still
// listed, with an empty name. Only the cancellation by the student is left out of the effective
// count, which gives 4 of 5.
TEST_P(SessionListsTest, StudentListOrdersAndCountsEffectiveSessions)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    addSession(db, session(1, kA, 1, yesterday, Booked, 800, 1000));
    addSession(db, session(2, kA, 2, tomorrow, Supplementary, 1000, 1200));
    addSession(db, session(3, kA, 1, tomorrow, CancelledByStudent, 800, 1000));
    addSession(db, session(4, kA, 2, yesterday, StudentAbsent, 600, 800));
    addSession(db, session(5, kB, 1, tomorrow, Booked, 800, 1000)); // another student
    addSession(db, session(6, kA, 9, tomorrow, Booked, 1400, 1600)); // an educator gone

    QVector<SessionListRow> rows;
    ASSERT_TRUE(readStudentSessions(db, kA, StudentSessionOrder::ByDate, rows));
    EXPECT_EQ(ids(rows), (QList<int>{4, 1, 3, 2, 6}));
    EXPECT_EQ(rows.at(1).educatorName, QStringLiteral("حسن کاظمی"));
    // The time column joins the start and end texts with a dash.
    EXPECT_EQ(rows.at(1).timeText(), QStringLiteral("8:00-10:00"));
    EXPECT_TRUE(rows.at(4).educatorName.isEmpty());
    ASSERT_TRUE(readStudentSessions(db, kA, StudentSessionOrder::ByCode, rows));
    EXPECT_EQ(ids(rows), (QList<int>{4, 3, 2, 1, 6}));

    // 1002 past, 1012 future, 2050, 3001 (and the booking of a gone educator).
    EXPECT_EQ(effectiveCount(rows), 4);
    EXPECT_EQ(studentListFooter(rows), QStringLiteral("تعداد جلسات موثر: 4 / تعداد کل جلسات: 5"));

    // A student with no rows still reads successfully, and the vector, which held five rows, comes
    // back empty rather than being appended to.
    ASSERT_TRUE(readStudentSessions(db, 99, StudentSessionOrder::ByDate, rows));
    EXPECT_TRUE(rows.isEmpty());
}

// The filter fields, in order, are year, month, day (0 for any), start (0 for any), show
// cancelled, one code to leave out (0 for none) and one educator (0 for all). Hiding cancellations
// drops the cancellation by the student but keeps the absence. EducatorStartDate gives educator
// 1's rows, then educator 2's 8:00 (4) before its 10:00 (3). A month of 0 takes the whole year,
// which includes next month's row unless that falls in the next year.
TEST_P(SessionListsTest, EducatorListFilters)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // December wraps to the first of month 1 of the next year: year 1405, month 12 gives 14060101.
    const int nextMonth = month == 12 ? (year + 1) * 10000 + 101 : (year * 100 + month + 1) * 100 + 1;
    addSession(db, session(1, kA, 1, dayOf(1), Booked, 800, 1000));
    addSession(db, session(2, kA, 1, dayOf(2), CancelledByStudent, 800, 1000));
    addSession(db, session(3, kB, 2, dayOf(2), StudentAbsent, 1000, 1200));
    addSession(db, session(4, kB, 2, dayOf(31), Booked, 800, 1000));
    addSession(db, session(5, kB, 1, nextMonth, Booked, 800, 1000));

    struct Case {
        const char *what;
        SessionListFilter filter;
        SessionListOrder order;
        QList<int> expected;
    } cases[] = {
        {"month, cancelled hidden", {year, month, 0, 0, false, 0, 0}, SessionListOrder::DateStart, {1, 3, 4}},
        {"month, cancelled shown", {year, month, 0, 0, true, 0, 0}, SessionListOrder::DateStart, {1, 2, 3, 4}},
        {"one day", {year, month, 2, 0, true, 0, 0}, SessionListOrder::DateStart, {2, 3}},
        {"start time", {year, month, 0, 800, true, 0, 0}, SessionListOrder::DateStart, {1, 2, 4}},
        {"one code less", {year, month, 0, 0, true, StudentAbsent, 0}, SessionListOrder::DateStart, {1, 2, 4}},
        {"one educator", {year, month, 0, 0, false, 0, 2}, SessionListOrder::DateStart, {3, 4}},
        {"by educator", {year, month, 0, 0, true, 0, 0}, SessionListOrder::EducatorStartDate, {1, 2, 4, 3}},
        {"by start", {year, month, 0, 0, true, 0, 0}, SessionListOrder::StartDate, {1, 2, 4, 3}},
        {"by ID", {year, month, 0, 0, true, 0, 0}, SessionListOrder::Id, {1, 2, 3, 4}},
        {"whole year", {year, 0, 0, 0, true, 0, 0}, SessionListOrder::Id,
         month == 12 ? QList<int>{1, 2, 3, 4} : QList<int>{1, 2, 3, 4, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QVector<SessionListRow> rows;
        ASSERT_TRUE(readSessionList(db, c.filter, c.order, rows)) << db.lastError().toStdString();
        EXPECT_EQ(ids(rows), c.expected);
    }
}

// Two rows share ID 7 in one slot, so an ID alone cannot tell them apart. The list row's key,
// together with its old code, picks out A's row. After one change the same shown data no longer
// matches and is refused with a message. A stale delete is likewise reported as Gone, and B's
// booking stays.
TEST_P(SessionListsTest, DeleteAndCodeChangeFromAListLeaveTheNeighbourAlone)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // One slot: A's cancelled row and B's booking, with the same ID (counters may repeat).
    addSession(db, session(7, kA, 1, tomorrow, CancelledByStudent, 800, 1000));
    addSession(db, session(7, kB, 1, tomorrow, Booked, 800, 1000));

    QVector<SessionListRow> rows;
    ASSERT_TRUE(readStudentSessions(db, kA, StudentSessionOrder::ByDate, rows));
    ASSERT_EQ(rows.size(), 1);
    const SessionListRow a = rows.first();

    // A code change on A's row (key + guard) touches only that row.
    ShownSession shown;
    shown.educatorId = a.educatorId;
    shown.date = a.date;
    shown.startTime = a.startTime;
    shown.studentId = a.studentId;
    shown.rowId = a.id;
    shown.rowKey = a.key;
    shown.code = a.code;
    ScriptedPrompter p;
    EXPECT_EQ(changeSessionCode(db, shown, StudentAbsent, p), CodeChange::Changed);
    ASSERT_TRUE(readStudentSessions(db, kB, StudentSessionOrder::ByDate, rows));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().code, int(Booked));
    // The list row still shows the old code: the guard refuses a second change.
    ScriptedPrompter stale;
    EXPECT_EQ(changeSessionCode(db, shown, Booked, stale), CodeChange::NotFound);
    EXPECT_EQ(stale.shown().size(), 1);

    // Deleting A's row leaves B's booking of the same slot.
    ASSERT_TRUE(readStudentSessions(db, kA, StudentSessionOrder::ByDate, rows));
    // The list is read again, so the delete carries A's current code after the change above.
    const SessionListRow fresh = rows.first();
    ScriptedPrompter yes({Answer::Yes});
    EXPECT_EQ(deleteShownSession(db, {fresh.key, fresh.date, fresh.studentId, fresh.code}, true, yes),
              BookChange::Done);
    const auto left = allSessions(db);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().StudentID, kB);
    EXPECT_EQ(left.first().TransactID, int(Booked));
    // The list was stale: deleting again says 14088 and leaves B's row.
    ScriptedPrompter again({Answer::Yes});
    EXPECT_EQ(deleteShownSession(db, {fresh.key, fresh.date, fresh.studentId, fresh.code}, true, again),
              BookChange::Gone);
    EXPECT_EQ(again.ids().last(), 14088);
    EXPECT_EQ(allSessions(db).size(), 1);
}

// Supplies the backend values for the tests above.
ZV_SESSION_BACKENDS(SessionListsTest);

} // namespace
