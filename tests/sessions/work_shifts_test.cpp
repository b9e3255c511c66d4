/*
 * Checks the work shift functions in two parts. Without a database, positionBounds, slotLabel,
 * slotLabelId, restPosition and the start and rest texts must agree with a table of eight
 * positions per rest kind and start index. On ShiftTest over each backend, monthShift and
 * monthShifts must read a month the same way, setShift must check its request and refuse a second
 * shift for a month, deleteShift must ask first and refuse a month with sessions, and
 * readShiftList must filter and sort. putShift writes rows directly, so the readers can be fed
 * rows that setShift refuses.
 */
#include "sessions_fixture.h"
#include "sessions/work_shifts.h"
#include "support/scripted_prompter.h"

using namespace sessions;

namespace {

// The boundaries of positions 1..8 for (rest kind, start index).
struct ShiftTable {
    // b holds nine boundaries, and position p runs from b[p-1] to b[p]. Each start index moves
    // every boundary 30 minutes later. Kind 1 makes position 4 one hour long (1200-1300 at start
    // 0), and kinds 0 and 2 share the same bounds.
    int kind, start;
    int b[9];
};
const ShiftTable kTable[] = {
    {0, 0, {600, 800, 1000, 1200, 1400, 1600, 1800, 2000, 2200}},
    {0, 1, {630, 830, 1030, 1230, 1430, 1630, 1830, 2030, 2230}},
    {0, 2, {700, 900, 1100, 1300, 1500, 1700, 1900, 2100, 2300}},
    {0, 3, {730, 930, 1130, 1330, 1530, 1730, 1930, 2130, 2330}},
    {1, 0, {600, 800, 1000, 1200, 1300, 1500, 1700, 1900, 2100}},
    {1, 1, {630, 830, 1030, 1230, 1330, 1530, 1730, 1930, 2130}},
    {1, 2, {700, 900, 1100, 1300, 1400, 1600, 1800, 2000, 2200}},
    {1, 3, {730, 930, 1130, 1330, 1430, 1630, 1830, 2030, 2230}},
    {2, 0, {600, 800, 1000, 1200, 1400, 1600, 1800, 2000, 2200}},
    {2, 1, {630, 830, 1030, 1230, 1430, 1630, 1830, 2030, 2230}},
    {2, 2, {700, 900, 1100, 1300, 1500, 1700, 1900, 2100, 2300}},
    {2, 3, {730, 930, 1130, 1330, 1530, 1730, 1930, 2130, 2330}},
};

// Whole hours print without minutes and others as hour:minutes, so 1400 gives "14" and 1330 gives
// "13:30".
QString hourText(int hhmm)
{
    return hhmm % 100 == 0 ? QString::number(hhmm / 100)
                           : QStringLiteral("%1:%2").arg(hhmm / 100).arg(hhmm % 100);
}

} // namespace

TEST(ShiftPositions, BoundsFollowThePositionTable)
{
    for (const ShiftTable &t : kTable)
        for (int p = 1; p <= 8; ++p) {
            const SlotBounds b = positionBounds(t.kind, t.start, p);
            EXPECT_EQ(b.start, t.b[p - 1]) << t.kind << "/" << t.start << " position " << p;
            EXPECT_EQ(b.end, t.b[p]) << t.kind << "/" << t.start << " position " << p;
        }
    // An out-of-range kind (3 or -1), start (4 or -1) or position (0 or 9) gives bounds that start
    // at 0.
    for (const auto &bad : {std::array<int, 3>{3, 0, 1}, {-1, 0, 1}, {0, 4, 1}, {0, -1, 1},
                            {0, 0, 0}, {0, 0, 9}})
        EXPECT_EQ(positionBounds(bad[0], bad[1], bad[2]).start, 0)
            << bad[0] << "/" << bad[1] << "/" << bad[2];
}

TEST(ShiftPositions, LabelsNameTheBoundsAndTheRestIsAStar)
{
    // Kind 0 rests at position 8 and kinds 1 and 2 at position 4. An unknown kind gives 0, which
    // matches no position from 1 to 8.
    EXPECT_EQ(restPosition(0), 8);
    EXPECT_EQ(restPosition(1), 4);
    EXPECT_EQ(restPosition(2), 4);
    EXPECT_EQ(restPosition(3), 0);
    for (const ShiftTable &t : kTable)
        for (int p = 1; p <= 8; ++p) {
            const QString label = slotLabel(t.kind, t.start, p);
            if (p == restPosition(t.kind))
                EXPECT_EQ(label, QStringLiteral("*")) << t.kind << "/" << t.start;
            else
                EXPECT_EQ(label, hourText(t.b[p - 1]) + QLatin1Char('-') + hourText(t.b[p]))
                    << t.kind << "/" << t.start << " position " << p;
        }
}

TEST(ShiftPositions, LabelsOfSomeShifts)
{
    struct Case {
        int kind, start;
        QStringList labels;
    };
    const Case cases[] = {
        {1, 2, {"7-9", "9-11", "11-13", "*", "14-16", "16-18", "18-20", "20-22"}},
        {0, 0, {"6-8", "8-10", "10-12", "12-14", "14-16", "16-18", "18-20", "*"}},
        {1, 1, {"6:30-8:30", "8:30-10:30", "10:30-12:30", "*", "13:30-15:30", "15:30-17:30",
                "17:30-19:30", "19:30-21:30"}},
        {2, 3, {"7:30-9:30", "9:30-11:30", "11:30-13:30", "*", "15:30-17:30", "17:30-19:30",
                "19:30-21:30", "21:30-23:30"}},
    };
    for (const Case &c : cases) {
        QStringList got;
        for (int p = 1; p <= 8; ++p)
            got << slotLabel(c.kind, c.start, p);
        EXPECT_EQ(got, c.labels) << c.kind << "/" << c.start;
    }
    // String ids of the labels.
    EXPECT_EQ(slotLabelId(600), 3000);
    EXPECT_EQ(slotLabelId(2000), 3007);
    EXPECT_EQ(slotLabelId(630), 3009);
    EXPECT_EQ(slotLabelId(700), 3018);
    EXPECT_EQ(slotLabelId(2130), 3034);
    EXPECT_EQ(slotLabelId(2200), 0);
    EXPECT_EQ(slotLabelId(615), 0);
}

TEST(ShiftPositions, StartAndRestTexts)
{
    const QStringList starts = {"6", "6:30", "7", "7:30"};
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(shiftStartText(s), starts[s]);
        // shiftStartTime and CWorkTimeSet::KindOfTime invert each other for start indexes 0 to 3.
        EXPECT_EQ(CWorkTimeSet::KindOfTime(shiftStartTime(s)), s);
    }
    EXPECT_EQ(restKindText(0), QStringLiteral("بدون استراحت"));
    EXPECT_EQ(restKindText(1), QStringLiteral("1 ساعت"));
    EXPECT_EQ(restKindText(2), QStringLiteral("2 ساعت"));
}

namespace {
class ShiftTest : public SessionsDbTest
{
protected:
    static void putShift(Database &db, int educator, int year, int month, int time, int rest,
                         const QString &description = {})
    {
        CWorkTimeSet set(db);
        ASSERT_TRUE(set.Open());
        set.AddNew();
        // The rest kind goes in the ID column, as setShift does too: the request with rest kind 1
        // is stored with ID 1 below.
        set.ID = rest;
        set.EducatorID = educator;
        set.Year = year;
        set.Month = month;
        set.Time = time;
        set.Description = description;
        ASSERT_TRUE(set.Update());
    }
    static QVector<WorkTimeRow> shifts(Database &db)
    {
        CWorkTimeSet set(db);
        set.Open();
        return set.Rows();
    }
};
} // namespace

TEST_P(ShiftTest, MonthShiftReadsTheEducatorsRow)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    putShift(db, 4, 1405, 2, 700, 1, separateRestMark());
    putShift(db, 5, 1405, 2, 800, 0); // no known start time
    CWorkTimeSet set(db);
    // Start 700 maps to start index 2. With rest kind 1, position 4 is the one-hour rest at
    // 1300-1400, followed by 1400-1600.
    const MonthShift s = monthShift(set, 4, 1405, 2);
    ASSERT_TRUE(s.exists);
    EXPECT_EQ(s.startTime, 700);
    EXPECT_EQ(s.startIndex, 2);
    EXPECT_EQ(s.restKind, 1);
    EXPECT_TRUE(s.separateRest);
    EXPECT_TRUE(s.isRest(4));
    EXPECT_EQ(s.bounds(4).start, 1300);
    EXPECT_EQ(s.bounds(4).end, 1400);
    EXPECT_EQ(s.bounds(5).start, 1400);
    EXPECT_EQ(s.label(5), QStringLiteral("14-16"));

    // A month without a row, a row whose start is unknown and an educator with no row all give a
    // shift that does not exist. Such a shift has zero bounds, empty labels and no rest position.
    for (const auto &none : {monthShift(set, 4, 1405, 3), monthShift(set, 5, 1405, 2),
                             monthShift(set, 6, 1405, 2)}) {
        EXPECT_FALSE(none.exists);
        EXPECT_EQ(none.bounds(1).start, 0);
        EXPECT_TRUE(none.label(1).isEmpty());
        EXPECT_FALSE(none.isRest(8));
    }
}

// One read of a month gives every educator's shift exactly as the single lookup reads it, odd
// rows included (a first row without a known start, a rest kind without a position table).
TEST_P(ShiftTest, AMonthOfAllEducatorsReadsAsEachOne)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    putShift(db, 4, 1405, 2, 700, 1, separateRestMark());
    putShift(db, 5, 1405, 2, 800, 2);  // unknown start first: rest kind from it,
    putShift(db, 5, 1405, 2, 630, 0);  // the start from the next row
    putShift(db, 6, 1405, 2, 600, 7);  // a rest kind without a position table
    putShift(db, 7, 1405, 2, 900, 0);  // no known start at all
    putShift(db, 8, 1405, 3, 600, 0);  // another month
    bool ok = false;
    // ok reports whether the read succeeded. Educators without a shift are absent from the hash,
    // and value() then gives a default shift whose startIndex is -1.
    const QHash<int, MonthShift> all = monthShifts(db, 1405, 2, &ok);
    ASSERT_TRUE(ok);
    CWorkTimeSet set(db);
    for (int educator : {4, 5, 6, 7, 8, 9}) {
        const MonthShift one = monthShift(set, educator, 1405, 2);
        EXPECT_EQ(all.contains(educator), one.exists) << educator;
        const MonthShift many = all.value(educator);
        EXPECT_EQ(many.exists, one.exists) << educator;
        EXPECT_EQ(many.startTime, one.startTime) << educator;
        EXPECT_EQ(many.startIndex, one.exists ? one.startIndex : -1) << educator;
        if (one.exists) {
            EXPECT_EQ(many.restKind, one.restKind) << educator;
            EXPECT_EQ(many.separateRest, one.separateRest) << educator;
        }
    }
    // Educator 5 takes rest kind 2 from its first row and start 630 from the next. The hash holds
    // educators 4, 5 and 6, so a rest kind without a position table still counts as existing.
    EXPECT_EQ(all.value(5).startTime, 630);
    EXPECT_EQ(all.value(5).restKind, 2);
    EXPECT_EQ(all.size(), 3);
}

TEST_P(ShiftTest, SettingAShiftNeedsYearMonthAndStart)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // The fields are educator, year, month, start, rest kind and a separate-rest flag. Each
    // variant breaks one of them: year 0 or 1406, month 0 or 13, start 0 or 800 (not one of the
    // four start times), rest kind 3, or educator 0.
    const ShiftRequest good{4, 1405, 2, 630, 1, true};
    ShiftRequest noYear = good, badYear = good, noMonth = good, badMonth = good, noStart = good,
                 badStart = good, badRest = good, noEducator = good;
    noYear.year = 0;
    badYear.year = 1406;
    noMonth.month = 0;
    badMonth.month = 13;
    noStart.startTime = 0;
    badStart.startTime = 800;
    badRest.restKind = 3;
    noEducator.educatorId = 0;
    for (const ShiftRequest &r :
         {noYear, badYear, noMonth, badMonth, noStart, badStart, badRest, noEducator}) {
        ScriptedPrompter p;
        // Every bad request is refused with the same single message and writes nothing.
        EXPECT_EQ(setShift(db, r, p), ShiftResult::Incomplete);
        EXPECT_EQ(p.ids(), QList<int>{14039});
    }
    EXPECT_TRUE(shifts(db).isEmpty());

    ScriptedPrompter p;
    ASSERT_EQ(setShift(db, good, p), ShiftResult::Done) << db.lastError().toStdString();
    EXPECT_TRUE(p.ids().isEmpty());
    const auto rows = shifts(db);
    ASSERT_EQ(rows.size(), 1);
    // ID 1 is the request's rest kind, and the separate-rest flag puts the mark into Description.
    // A request without the flag leaves Description empty.
    EXPECT_EQ(rows[0].ID, 1);
    EXPECT_EQ(rows[0].EducatorID, 4);
    EXPECT_EQ(rows[0].Year, 1405);
    EXPECT_EQ(rows[0].Month, 2);
    EXPECT_EQ(rows[0].Time, 630);
    EXPECT_EQ(rows[0].Description, QStringLiteral("€"));

    ShiftRequest plain{4, 1405, 3, 600, 0, false};
    ASSERT_EQ(setShift(db, plain, p), ShiftResult::Done);
    EXPECT_TRUE(shifts(db).last().Description.isEmpty());
}

TEST_P(ShiftTest, ASecondShiftForTheMonthIsRefused)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    addEducator(db, 4, true, true);
    ScriptedPrompter p;
    ASSERT_EQ(setShift(db, {4, 1405, 2, 700, 0, false}, p), ShiftResult::Done);
    // A second shift for the same educator, year and month is refused even with other times, and
    // the first row stays as written. Another educator or another year is accepted.
    EXPECT_EQ(setShift(db, {4, 1405, 2, 600, 2, false}, p), ShiftResult::AlreadySet);
    // p collects messages across calls, so this also shows that the accepted calls showed none.
    EXPECT_EQ(p.ids(), QList<int>{14040});
    EXPECT_EQ(setShift(db, {5, 1405, 2, 600, 2, false}, p), ShiftResult::Done); // other educator
    EXPECT_EQ(setShift(db, {4, 1404, 2, 600, 2, false}, p), ShiftResult::Done); // other year
    const auto rows = shifts(db);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].Time, 700); // the first shift is unchanged
}

TEST_P(ShiftTest, DeletingNeedsAMonthWithoutSessions)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    putShift(db, 4, 1405, 2, 700, 0);
    putShift(db, 5, 1405, 2, 700, 0);
    putShift(db, 4, 1405, 3, 700, 0);
    // Even a cancelled session keeps the shift.
    addSession(db, session(1, 10, 4, 14050231, CancelledByStudent, 700, 900));
    addSession(db, session(2, 10, 5, 14050301, Booked, 700, 900)); // other educator, next month

    // Educator 4 has a session in month 2, so deletion is refused with a message even though a Yes
    // is scripted, and the refusal's id is the only one shown.
    ScriptedPrompter p({Answer::Yes});
    EXPECT_EQ(deleteShift(db, 4, 1405, 2, p), ShiftResult::HasSessions);
    EXPECT_EQ(p.ids(), QList<int>{14073});
    EXPECT_EQ(shifts(db).size(), 3);

    ScriptedPrompter no({Answer::No});
    // Educator 5's only session is in month 3, so month 2 may go. The question offers Yes and No,
    // and No leaves all three rows in place.
    EXPECT_EQ(deleteShift(db, 5, 1405, 2, no), ShiftResult::Declined);
    ASSERT_EQ(no.shown().size(), 1);
    EXPECT_EQ(no.shown()[0].text, deleteShiftQuestion());
    EXPECT_EQ(no.shown()[0].buttons, Buttons::YesNo);
    EXPECT_EQ(shifts(db).size(), 3);

    ScriptedPrompter yes({Answer::Yes});
    EXPECT_EQ(deleteShift(db, 5, 1405, 2, yes), ShiftResult::Done);
    const auto rows = shifts(db);
    ASSERT_EQ(rows.size(), 2);
    for (const WorkTimeRow &r : rows) // only educator 5's row of that month went
        EXPECT_EQ(r.EducatorID, 4);

    ScriptedPrompter again({Answer::Yes});
    // Once the row is gone, a second delete reports NotFound.
    EXPECT_EQ(deleteShift(db, 5, 1405, 2, again), ShiftResult::NotFound);
}

TEST_P(ShiftTest, ShiftListFiltersAndSorts)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    addEducator(db, 4, true, true, QStringLiteral("احمد"), QStringLiteral("کریمی"));
    putShift(db, 5, 1405, 2, 630, 2);
    putShift(db, 4, 1405, 3, 730, 0);
    putShift(db, 4, 1404, 12, 600, 1);
    putShift(db, 5, 1405, 3, 700, 1);

    // A year, month or educator of 0 means no filter on that field, as the month-12 case with year
    // 0 shows.
    auto keys = [&](int year, int month, int educator, ShiftSort sort) {
        QVector<ShiftListRow> rows;
        EXPECT_TRUE(readShiftList(db, year, month, educator, sort, rows));
        QStringList out;
        for (const ShiftListRow &r : rows)
            out << QStringLiteral("%1/%2/%3/%4").arg(r.educatorId).arg(r.year).arg(r.month).arg(r.startTime);
        return out;
    };
    EXPECT_EQ(keys(0, 0, 0, ShiftSort::YearMonthTime),
              QStringList({"4/1404/12/600", "5/1405/2/630", "5/1405/3/700", "4/1405/3/730"}));
    EXPECT_EQ(keys(0, 0, 0, ShiftSort::EducatorYearMonth),
              QStringList({"4/1404/12/600", "4/1405/3/730", "5/1405/2/630", "5/1405/3/700"}));
    EXPECT_EQ(keys(0, 0, 0, ShiftSort::TimeYearMonth),
              QStringList({"4/1404/12/600", "5/1405/2/630", "5/1405/3/700", "4/1405/3/730"}));
    // RestYearMonth sorts by rest kind (0, 1, 1, 2) and then by year, so of the two kind-1 rows
    // the one from 1404 comes before the one from 1405.
    EXPECT_EQ(keys(0, 0, 0, ShiftSort::RestYearMonth),
              QStringList({"4/1405/3/730", "4/1404/12/600", "5/1405/3/700", "5/1405/2/630"}));
    EXPECT_EQ(keys(1405, 3, 0, ShiftSort::YearMonthTime),
              QStringList({"5/1405/3/700", "4/1405/3/730"}));
    EXPECT_EQ(keys(1405, 0, 4, ShiftSort::YearMonthTime), QStringList({"4/1405/3/730"}));
    EXPECT_EQ(keys(0, 12, 0, ShiftSort::YearMonthTime), QStringList({"4/1404/12/600"}));

    QVector<ShiftListRow> rows;
    ASSERT_TRUE(readShiftList(db, 1404, 12, 4, ShiftSort::YearMonthTime, rows));
    ASSERT_EQ(rows.size(), 1);
    // educatorName puts the id in parentheses before the name and family from the educators table.
    // restKind equals the rest kind written into the row's ID.
    EXPECT_EQ(rows[0].educatorName, QStringLiteral("(4) احمد کریمی"));
    EXPECT_EQ(rows[0].restKind, 1);
}

ZV_SESSION_BACKENDS(ShiftTest);
