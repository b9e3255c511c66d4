/*
 * Tests the automatic allocation of sessions. It covers the checks on a request's dates and times,
 * booking at most one free two-hour position per usable day for an educator, and listing educators
 * with their load for a car type. Each TEST_P opens a temporary database from its test parameter.
 * prepare() then logs in and adds student 10 and educators 1 and 2, before each test writes
 * shifts, holidays and sessions straight into the tables. runAllocation asks through a
 * ScriptedPrompter whose ids() record every message shown. Its bookings are Temporary rows of
 * student 10, which studentRows() collects in date order.
 */
#include "sessions_fixture.h"
#include "sessions/allocation.h"
#include "support/scripted_prompter.h"

using namespace sessions;

namespace {

class AllocationTest : public SessionsDbTest
{
protected:
    // Wrapping each helper in ASSERT_NO_FATAL_FAILURE ends prepare at the first failing step.
    // Callers wrap prepare the same way so the test stops too.
    void prepare(Database &db)
    {
        ASSERT_NO_FATAL_FAILURE(logIn(db));
        ASSERT_NO_FATAL_FAILURE(addStudent(db, 10, true));
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 1, true, true));
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 2, false, false, QStringLiteral("مریم"), QStringLiteral("احمدی")));
    }

    // A 7:00 shift of kind 0 (positions 7-9, 9-11, ...), written as the shift table holds it.
    static void addShift(Database &db, int educator, int year, int month)
    {
        // The shift start is stored as hhmm, 700 for 7:00. Each call writes ID 0, so a test adds
        // at most one shift row per call.
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tEduWorkTime (ID, EducatorID, Year, Month, Time, "
                                           "Description) VALUES (0, ?, ?, ?, 700, '')"),
                            {educator, year, month}));
    }

    // allowFemale is always false here, so only the id and the male flag vary between tests.
    static EducatorInfo educator(int id, bool male = true)
    {
        EducatorInfo e;
        e.id = id;
        e.male = male;
        e.allowFemale = false;
        return e;
    }

    // Only student 10's Temporary rows are the allocation's bookings. Sorting by date gives the
    // index-based checks a fixed order.
    static QVector<TimeSheetRow> studentRows(Database &db)
    {
        QVector<TimeSheetRow> out;
        for (const TimeSheetRow &r : allSessions(db))
            if (r.StudentID == 10 && r.TransactID == Temporary)
                out.append(r);
        std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.Date < b.Date; });
        return out;
    }
};

} // namespace

// yearAfter moves a packed yyyymmdd solar date on by one year. It pulls the day back when that day
// does not exist in the next year, keeps day 31 of month 6, and gives 0 once the next year is out
// of range.
TEST(AllocationPeriod, YearAfterIsADateThatExists)
{
    EXPECT_EQ(yearAfter(14031230), 14041229); // leap Esfand to a common one
    EXPECT_EQ(yearAfter(14050115), 14060115);
    EXPECT_EQ(yearAfter(14070631), 14080631);
    EXPECT_EQ(yearAfter(14500101), 0); // beyond the calendar
}

TEST(AllocationPeriod, FieldsAreCheckedInTheirOrder)
{
    // Each row gives the message allocationInputError must return, where 0 means no error. An
    // invalid start date (0, or Esfand 30 in 1404) is reported first. An invalid end date (day 32)
    // comes next, then an end before the start (14050231 before 14050301), and last a start time
    // after the end time. With hasEnd false an end date of 0 raises nothing.
    const struct {
        int from, to;
        bool hasEnd;
        int fromTime, toTime;
        int message;
    } cases[] = {
        {0, 14050301, true, 0, 2400, 14153},
        {14041230, 14050301, true, 0, 2400, 14153}, // 1404 is not leap
        {14050301, 14050132, true, 0, 2400, 14154},
        {14050301, 14050231, true, 0, 2400, 14151},
        {14050301, 0, false, 0, 2400, 0},            // no end date used
        {14050301, 14050301, true, 1000, 800, 14152},
        {14031230, 14050301, true, 800, 1000, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(allocationInputError(c.from, c.to, c.hasEnd, c.fromTime, c.toTime), c.message)
            << c.from << " " << c.to;
}

TEST_P(AllocationTest, BooksOneFreePositionPerUsableDayAcrossALeapEsfand)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // The range runs through Esfand 30 of 1408, a day that exists only because 1408 is a leap
    // year, so the test first checks that premise.
    ASSERT_TRUE(SolarDate::IsLeapYear(1408));
    ASSERT_NO_FATAL_FAILURE(addShift(db, 1, 1408, 12));
    ASSERT_NO_FATAL_FAILURE(addShift(db, 1, 1409, 1));
    // Puts a holiday on day 27, so that day must get no booking.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tHolydays (ID, Date, Type, Description) VALUES (1, 14081227, 2, '')")));
    // Day 28: the educator's 7:00 slot is blocked; day 29: the student has 7-9 with educator 2.
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(1, 0, 1, 14081228, TimeRestriction, 700, 900)));
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(2, 10, 2, 14081229, Booked, 700, 900)));

    // wanted far exceeds what eight days can hold, so the run ends at toDate rather than at the
    // count.
    AllocationRequest r;
    r.fromDate = 14081226;
    r.toDate = 14090103;
    r.wanted = 100;
    QList<int> steps;
    ScriptedPrompter p;
    // The callback gets a 1-based day index and the total. The range covers eight calendar days,
    // 1408/12/26 to 12/30 and then 1409/01/01 to 01/03, and each is reported, even the days that
    // get no booking.
    const AllocationResult result = runAllocation(db, active(), educator(1), QStringLiteral("حسن مربی"), r, p,
                                                  [&](int day, int days) {
                                                      steps << day;
                                                      EXPECT_EQ(days, 8);
                                                  });
    EXPECT_EQ(result.status, AllocationStatus::Success);
    EXPECT_TRUE(p.ids().isEmpty());
    EXPECT_EQ(steps, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    QMap<int, int> startOf;
    // No day may hold two bookings, and each booking is one two-hour position with educator 1.
    for (const TimeSheetRow &row : studentRows(db)) {
        EXPECT_FALSE(startOf.contains(row.Date)) << "two on " << row.Date;
        startOf[row.Date] = row.StartTime;
        EXPECT_EQ(row.EndTime, row.StartTime + 200);
        EXPECT_EQ(row.EducatorID, 1);
    }
    // With fridays left false, days of weekday 6 and the holiday are skipped, and every other day
    // starts at 700. On day 28 the educator's 7-9 is blocked, and on day 29 the student already
    // has 7-9 with educator 2. Each of those days, if usable, therefore moves to the 900 position.
    QMap<int, int> expected;
    for (int d = 14081226; d <= 14090103; d = SolarDate::NextDay(d))
        if (SolarDate::Weekday(d) != 6 && d != 14081227)
            expected[d] = 700;
    for (int d : {14081228, 14081229})
        if (expected.contains(d))
            expected[d] = 900;
    EXPECT_EQ(startOf, expected);
    // Day 30 exists in 1408, so it must have been booked unless it falls on weekday 6.
    EXPECT_TRUE(startOf.contains(14081230) || SolarDate::Weekday(14081230) == 6);
    // booked counts one per day that got a session.
    EXPECT_EQ(result.booked, expected.size());
}

TEST_P(AllocationTest, EndsAtAnEndDateThatDoesNotExistAndReportsAMissingShift)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    ASSERT_NO_FATAL_FAILURE(addShift(db, 1, 1409, 12));
    AllocationRequest r;
    // Esfand 1409 has no day 30, so the run ends at day 29. With fridays allowed, days 27, 28 and
    // 29 each get one booking.
    r.fromDate = 14091227;
    r.toDate = 14091230; // 1409 is not leap
    r.wanted = 10;
    r.fridays = true;
    ScriptedPrompter p;
    AllocationResult result = runAllocation(db, active(), educator(1), QString(), r, p);
    EXPECT_EQ(result.status, AllocationStatus::Success);
    EXPECT_EQ(result.lastDate, 14091229);
    EXPECT_EQ(result.booked, 3);

    // Into a month without a shift: the sessions before it stay, the result says why it ended.
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM tTimeSheet")));
    // The end date now lies in 1410/01, where educator 1 has no shift row. The run stops there
    // with NoShift, and the three 1409 bookings made before it stop are kept.
    r.toDate = 14100105;
    result = runAllocation(db, active(), educator(1), QString(), r, p);
    EXPECT_EQ(result.status, AllocationStatus::NoShift);
    EXPECT_EQ(result.booked, 3);
    EXPECT_EQ(studentRows(db).size(), 3);
    // The result text gives the booked count and, after CRLF, why the run ended. With nothing
    // booked it opens with a general selection error instead.
    EXPECT_EQ(allocationResultText(result, {}, {}, {}, {}),
              QStringLiteral("تعداد جلسات: 3\r\nخطا - مربی در تاریخ پایانی تعیین شیفت نشده است."));
    result.booked = 0;
    EXPECT_TRUE(allocationResultText(result, {}, {}, {}, {}).startsWith(QStringLiteral("خطا در هنگام انتخاب جلسات")));
}

// A slot holding only a cancelled session is free to the allocation as to the board and the daily
// book; an active row (a booking, a leave) still takes it.
TEST_P(AllocationTest, BooksOverACancelledRowButNotOverAnActiveOne)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    ASSERT_NO_FATAL_FAILURE(addShift(db, 1, 1408, 12));
    // Day 25: 7-9 cancelled by a student; day 26: 7-9 the educator's leave (active, no student).
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(1, 11, 1, 14081225, CancelledByStudent, 700, 900)));
    // session() with a cancelled code gives an inactive row, so Active is set by hand to make this
    // a leave that keeps its slot.
    TimeSheetRow leave = session(2, 0, 1, 14081226, CancelledByEducator, 700, 900);
    leave.Active = true;
    ASSERT_NO_FATAL_FAILURE(addSession(db, leave));
    AllocationRequest r;
    r.fromDate = 14081225;
    r.toDate = 14081226;
    r.wanted = 2;
    r.fridays = true;
    ScriptedPrompter p;
    const AllocationResult result = runAllocation(db, active(), educator(1), QString(), r, p);
    EXPECT_EQ(result.booked, 2);
    EXPECT_TRUE(p.ids().isEmpty());
    QMap<int, int> startOf;
    for (const TimeSheetRow &row : studentRows(db))
        startOf[row.Date] = row.StartTime;
    // Day 25 gets 7-9 despite the cancelled row there. Day 26 skips the leave's 7-9 and takes
    // 9-11. Neither day raised a question.
    EXPECT_EQ(startOf, (QMap<int, int>{{14081225, 700}, {14081226, 900}}));
}

TEST_P(AllocationTest, NeverBooksInThePastAndKeepsTheWindowAndDayRules)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // fromDate lies before the fixture's today. The first booking must fall on today, and no row
    // may be dated earlier.
    ASSERT_NO_FATAL_FAILURE(addShift(db, 1, 1405, 2));
    AllocationRequest r;
    r.fromDate = 14050201;
    r.toDate = 14050231;
    // The 9:00-13:00 window holds only the positions starting at 900 and 1100. Odd keeps only days
    // whose DayKind is 1. The run ends after three bookings, as wanted asks.
    r.fromTime = 900;
    r.toTime = 1300;
    r.wanted = 3;
    r.days = AllocationRequest::Days::Odd;
    ScriptedPrompter p;
    const AllocationResult result = runAllocation(db, active(), educator(1), QString(), r, p);
    EXPECT_EQ(result.booked, 3);
    EXPECT_EQ(result.firstDate, today);
    for (const TimeSheetRow &row : studentRows(db)) {
        EXPECT_GE(row.Date, today);
        EXPECT_EQ(row.StartTime, 900);
        EXPECT_EQ(SolarDate(row.Date).DayKind(), 1) << row.Date;
    }

    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM tTimeSheet")));
    // EveryNth with 3 takes today and then every third day. With fridays allowed and a full-day
    // window no day is skipped, so the dates are exactly today, today+3 and today+6.
    r.days = AllocationRequest::Days::EveryNth;
    r.everyNth = 3;
    r.fridays = true;
    r.fromTime = 0;
    r.toTime = 2400;
    EXPECT_EQ(runAllocation(db, active(), educator(1), QString(), r, p).booked, 3);
    const auto rows = studentRows(db);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].Date, today);
    EXPECT_EQ(rows[1].Date, SolarDate::AddDays(today, 3));
    EXPECT_EQ(rows[2].Date, SolarDate::AddDays(today, 6));
}

TEST_P(AllocationTest, RefusesLikeEveryOtherAddPathAndAsksWhenConfirming)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    ASSERT_NO_FATAL_FAILURE(addShift(db, 1, 1405, 3));
    ASSERT_NO_FATAL_FAILURE(addShift(db, 2, 1405, 3));
    AllocationRequest r;
    r.fromDate = 14050310;
    r.toDate = 14050320;
    r.wanted = 5;
    r.fridays = true;

    // With right 31 missing the run is refused with 14062 alone, before anything is asked or
    // booked.
    setMissingRights(db, {31});
    ScriptedPrompter noRight;
    EXPECT_EQ(runAllocation(db, active(), educator(1), QString(), r, noRight).status, AllocationStatus::Refused);
    EXPECT_EQ(noRight.ids(), QList<int>{14062});
    setMissingRights(db, {});

    ScriptedPrompter sex;
    // The EducatorInfo for educator 2 has male and allowFemale both false. The run is refused with
    // 14136 and nothing else is asked.
    EXPECT_EQ(runAllocation(db, active(), educator(2, false), QString(), r, sex).status, AllocationStatus::Refused);
    EXPECT_EQ(sex.ids(), QList<int>{14136});

    // With a debt on the student, the two debt flags decide the reaction. Both true refuses
    // outright with 14205. Only the first true asks 14204, and No to it refuses. None of these
    // refusals leaves a booking.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET Debit = 100 WHERE ID = 10")));
    setDebtFlags(true, true);
    ScriptedPrompter forbid;
    EXPECT_EQ(runAllocation(db, active(), educator(1), QString(), r, forbid).status, AllocationStatus::Refused);
    EXPECT_EQ(forbid.ids(), QList<int>{14205});
    setDebtFlags(true, false);
    ScriptedPrompter warnNo({Answer::No});
    EXPECT_EQ(runAllocation(db, active(), educator(1), QString(), r, warnNo).status, AllocationStatus::Refused);
    EXPECT_EQ(warnNo.ids(), QList<int>{14204});
    setDebtFlags(false, false);
    EXPECT_TRUE(studentRows(db).isEmpty());

    // Confirming: No moves to the next position, Yes books, Cancel ends the run.
    r.confirm = true;
    // The first offer is 1405/03/10 at 7-9, and No moves to 9-11, which Yes books. The next offer
    // gets Cancel, which ends the run as Success with that single booking.
    ScriptedPrompter ask({Answer::No, Answer::Yes, Answer::Cancel});
    const AllocationResult result = runAllocation(db, active(), educator(1), QStringLiteral("حسن مربی"), r, ask);
    EXPECT_EQ(result.status, AllocationStatus::Success);
    EXPECT_EQ(result.booked, 1);
    ASSERT_EQ(ask.shown().size(), 3);
    EXPECT_EQ(ask.shown().first().text,
              QStringLiteral("آیا جلسه با مشخصات زیر انتخاب شود؟\nمربی: حسن مربی\nتاریخ: 1405/03/10\nزمان: از ساعت 7:00 تا 9:00"));
    const auto rows = studentRows(db);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].Date, 14050310);
    EXPECT_EQ(rows[0].StartTime, 900);
}

TEST_P(AllocationTest, EducatorListWithLoadsInOneGroupedRead)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    ASSERT_NO_FATAL_FAILURE(addEducator(db, 3, true, true, QStringLiteral("رضا"), QStringLiteral("نیک")));
    // The car type holds an apostrophe and is bound as a parameter. Educators 1 and 2 share it and
    // educator 3 has another.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tEducators SET CarType = ? WHERE ID IN (1, 2)"), {QStringLiteral("پراید'ها")}));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tEducators SET CarType = ? WHERE ID = 3"), {QStringLiteral("پژو")}));
    ASSERT_NO_FATAL_FAILURE(addShift(db, 1, 1405, 3));
    // Six sessions of educator 1 on days 6 to 11 of 1405/03, each with a different code and start.
    // The 21:00 one also lies outside the 600-1800 window queried below.
    for (const auto &[id, code, start] : {std::tuple{1, int(Booked), 700}, std::tuple{2, int(Temporary), 700},
                                          std::tuple{3, int(HalfPrice), 700}, std::tuple{4, int(CancelledByStudent), 900},
                                          std::tuple{5, int(TimeRestriction), 1100}, std::tuple{6, int(Booked), 2100}})
        ASSERT_NO_FATAL_FAILURE(addSession(db, session(id, 10, 1, 14050305 + id, code, start, start + 200)));
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(7, 10, 1, 14050401, Booked, 700, 900))); // outside
    // Educator 2's only session in the month, which gives its load of 1.
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(8, 10, 2, 14050310, Booked, 700, 900)));

    QVector<AllocationEducator> list;
    // With 0 as the third argument every educator with that car type is listed, here in id order.
    // load counts the matching sessions in the date and time window, and hasShift tells whether
    // the educator has a shift in the range.
    ASSERT_TRUE(listAllocationEducators(db, QStringLiteral("پراید'ها"), 0, 14050301, 14050331, 600, 1800, list));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].id, 1);
    EXPECT_EQ(list[0].load, 3); // booked, temporary, restriction; not half price, cancelled or 21:00
    EXPECT_TRUE(list[0].hasShift);
    EXPECT_EQ(list[1].id, 2);
    EXPECT_EQ(list[1].load, 1);
    EXPECT_FALSE(list[1].hasShift);

    // With 2 as the third argument only educator 2 is listed, and an empty car type filters
    // nothing out.
    ASSERT_TRUE(listAllocationEducators(db, QString(), 2, 14050301, 14050331, 0, 2400, list));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].id, 2);
    // "%" is matched as literal text, not as a wildcard, so no educator is found.
    ASSERT_TRUE(listAllocationEducators(db, QStringLiteral("%"), 0, 14050301, 14050331, 0, 2400, list));
    EXPECT_TRUE(list.isEmpty());
}

// The car type finds either spelling of ی and ک, typed or stored, as the daily book does; the
// text is still matched whole.
TEST_P(AllocationTest, CarTypeFindsEitherSpelling)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    ASSERT_NO_FATAL_FAILURE(addEducator(db, 3, true, true, QStringLiteral("رضا"), QStringLiteral("نیک")));
    // Stored: 1 with the Persian letters, 2 with the Arabic yeh and kaf, 3 another car.
    const QString persian = QStringLiteral("پیکان");
    // The same word written with the Arabic yeh U+064A and the Arabic kaf.
    const QString arabic = QStringLiteral("پ\u064Aك\u0627ن");
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tEducators SET CarType = ? WHERE ID = 1"), {persian}));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tEducators SET CarType = ? WHERE ID = 2"), {arabic}));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tEducators SET CarType = ? WHERE ID = 3"), {QStringLiteral("پیکانها")}));
    // The Persian spelling, the Arabic spelling, and a mix of the two with spaces around it all
    // find educators 1 and 2. None finds 3, whose car type only begins with the word, and a
    // trailing "%" finds nothing.
    struct Case {
        QString typed;
        QList<int> found;
    } const cases[] = {
        {persian, {1, 2}},
        {arabic, {1, 2}},
        {QStringLiteral(" پ\u064Aکان "), {1, 2}},
        {QStringLiteral("پیکان%"), {}},
    };
    for (const Case &c : cases) {
        QVector<AllocationEducator> list;
        ASSERT_TRUE(listAllocationEducators(db, c.typed, 0, 14050301, 14050331, 0, 2400, list));
        QList<int> ids;
        for (const AllocationEducator &e : list)
            ids << e.id;
        EXPECT_EQ(ids, c.found) << c.typed.toStdString();
    }
}

// Registers the parameter values the TEST_P cases of AllocationTest run with.
ZV_SESSION_BACKENDS(AllocationTest);
