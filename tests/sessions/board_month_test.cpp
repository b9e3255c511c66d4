/*
 * Tests the monthly session board: how one cell's label, text and colour are worked out, how a
 * month grid of days by shift positions is built from session rows, and how a month's rows are
 * read from the database. Dates are solar yyyymmdd integers and times are hhmm integers. The first
 * suite pins the clock, and it passes today explicitly to the board functions. The row and shift
 * helpers supply the inputs. The parameterised suite runs on each database engine and checks that
 * readBoardRows keeps only one educator's month. It also checks that reading student fields for
 * fewer days leaves the built month unchanged.
 */
#include "sessions_fixture.h"
#include "base/texts.h"
#include "sessions/board_month.h"

using namespace sessions;

namespace {

// 1405/02/20 as yyyymmdd; the cell-text test asserts that SolarDate::TodayValue() returns it, so
// cases that hold "only today" rest on it.
constexpr int kToday = 14050220; // the fixture's clock

// Builds a row whose session has ID 1 and educator 1, with times as hhmm (800 shows as 8:00). By
// default it is student 12 "Ali Reza" on 1405/02/25, 8:00-10:00, with no delay. Callers pass
// student 0 and an empty name for rows that have no student.
BoardRow row(int code, int student = 12, const QString &name = QStringLiteral("Ali Reza"),
             int date = 14050225, int start = 800, int end = 1000, int delay = 0)
{
    BoardRow r;
    r.session = SessionsDbTest::session(1, student, 1, date, code, start, end, delay);
    r.session.StudentName = name;
    return r;
}

// Returns a shift that exists, so its positions get times. restKind sets the rest: kind 1 gives a
// one-hour rest at position 4, and kind 0 gives a rest at position 8, as the month tests check.
MonthShift shiftOf(int restKind, int startIndex = 2) // 7:00 start
{
    MonthShift s;
    s.exists = true;
    s.startIndex = startIndex;
    s.startTime = shiftStartTime(startIndex);
    s.restKind = restKind;
    return s;
}

// clock is declared before clockGuard because members are built in declaration order, and
// clockGuard takes clock by reference.
class BoardMonthTest : public ::testing::Test
{
protected:
    FixedClock clock{QDate(2026, 5, 10), QTime(10, 0)};
    ClockOverride clockGuard{clock};
};

} // namespace

// Spaces in the name become tildes, and the id goes in parentheses before or after the name. An
// empty name still leaves the tilde separator, giving "~(7)" or "(7)~".
TEST_F(BoardMonthTest, LabelsPutIdAndNameInEitherOrderWithBlanksAsTildes)
{
    const struct {
        int id;
        const char *name;
        bool idFirst;
        const char *label;
    } cases[] = {
        {12, "Ali Reza", false, "Ali~Reza~(12)"},
        {12, "Ali Reza", true, "(12)~Ali~Reza"},
        {7, "", false, "~(7)"},
        {7, "", true, "(7)~"},
        {12, "علی رضایی", false, "علی~رضایی~(12)"},
        // Place markers in a name are filled in as QString::arg fills them.
        {5, "a%2b", false, "a5b~(5)"},
        {5, "x%1", true, "(5)~x%1"},
    };
    // The name is streamed on failure, so a failing case can be told apart.
    for (const auto &c : cases)
        EXPECT_EQ(boardLabel(c.id, QString::fromUtf8(c.name), c.idFirst), QString::fromUtf8(c.label)) << c.name;
}

// Trace for the delay case: 800-1000 with a delay of 30 shows as 8:30-10:30. Temporary rows drop
// the times and gain a "~*" prefix, while leave and repairs show the student as "name(id)" with no
// tildes.
TEST_F(BoardMonthTest, CellTextFollowsCodeOptionsAndMarkers)
{
    // Without this guard, the rest-add cases would compare against a day other than the clock's.
    ASSERT_EQ(SolarDate::TodayValue(), kToday);
    BoardOptions nameFirst;
    BoardOptions idFirst;
    idFirst.idFirst = true;
    BoardOptions viewOnly;
    viewOnly.viewOnly = true;

    // A description adds the ¤ marker at the end of the text.
    BoardRow described = row(Booked);
    described.session.Description = QStringLiteral("یادداشت");
    // A rest-add mark shows only on a row dated kToday; otherDayRest, on 1405/02/25, shows none.
    BoardRow todayRest = row(Booked, 12, QStringLiteral("Ali Reza"), kToday);
    todayRest.restAdd = QStringLiteral("x");
    BoardRow otherDayRest = row(Booked);
    otherDayRest.restAdd = QStringLiteral("x");
    // A studentless time restriction shows "-", and a description still adds ¤ to it.
    BoardRow describedBlock = row(TimeRestriction, 0, QString());
    describedBlock.session.Description = QStringLiteral("x");

    const struct {
        const char *what;
        BoardRow row;
        BoardOptions options;
        QString text;
    } cases[] = {
        {"id first, blanks to tildes", row(Booked), idFirst, QStringLiteral("(12)~Ali~Reza\n8:00-10:00")},
        {"name first", row(Booked), nameFirst, QStringLiteral("Ali~Reza~(12)\n8:00-10:00")},
        {"delay moves both times", row(Booked, 12, QStringLiteral("A"), 14050225, 800, 1000, 30), idFirst,
         QStringLiteral("(12)~A\n8:30-10:30")},
        {"description marker", described, idFirst, QStringLiteral("(12)~Ali~Reza\n8:00-10:00¤")},
        {"rest-add marker today", todayRest, idFirst, QStringLiteral("(12)~Ali~Reza\n8:00-10:00-آ")},
        {"rest-add marker only today", otherDayRest, idFirst, QStringLiteral("(12)~Ali~Reza\n8:00-10:00")},
        {"temporary", row(Temporary), idFirst, QStringLiteral("~*(12)~Ali~Reza")},
        {"cancelled by student", row(CancelledByStudent), idFirst, QString()},
        {"block", row(TimeRestriction, 0, QString()), idFirst, QStringLiteral("-")},
        {"block with description", describedBlock, idFirst, QStringLiteral("-¤")},
        {"leave without student", row(CancelledByEducator, 0, QString()), idFirst, QStringLiteral("مرخصی")},
        {"leave with student", row(CancelledByEducator), idFirst, QStringLiteral("Ali Reza(12)\nمرخصی")},
        {"repairs without student", row(Repairs, 0, QString()), idFirst, QStringLiteral("تعمیرات")},
        {"repairs with student", row(Repairs), idFirst, QStringLiteral("Ali Reza(12)\nتعمیرات")},
        {"view-only session", row(Booked), viewOnly, QStringLiteral("-\n8:00-10:00")},
        {"view-only temporary", row(Temporary), viewOnly, QStringLiteral("~*-")},
        {"view-only leave with student", row(CancelledByEducator), viewOnly, QStringLiteral("-\nمرخصی")},
    };
    // The case name goes with each failure.
    for (const auto &c : cases)
        EXPECT_EQ(boardCellText(c.row, c.options, kToday), c.text) << c.what;
}

// The third argument marks a past day. Only the CancelledBySchool pair shows it changing the
// colour, from Empty to PastDay.
TEST_F(BoardMonthTest, CellColoursByCodeOwnerPastDayAndRegistration)
{
    BoardOptions o;
    o.activeStudentId = 12;
    // A row of the active student gets OwnBooked, and any other student gets Booked.
    EXPECT_EQ(boardCellColour(row(Booked), o, false), colours::OwnBooked);
    EXPECT_EQ(boardCellColour(row(Booked, 13), o, false), colours::Booked);
    EXPECT_EQ(boardCellColour(row(Temporary), o, true), colours::Temporary);
    EXPECT_EQ(boardCellColour(row(CancelledBySchool), o, false), colours::Empty);
    EXPECT_EQ(boardCellColour(row(CancelledBySchool), o, true), colours::PastDay);
    EXPECT_EQ(boardCellColour(row(OfficialHoliday), o, false), colours::Holiday);
    EXPECT_EQ(boardCellColour(row(TimeRestriction, 0), o, false), colours::TimeRestriction);
    EXPECT_EQ(boardCellColour(row(CancelledByEducator, 0), o, false), colours::Leave);

    // View-only drops the own-student colour, so student 12's booking falls back to Booked.
    BoardOptions viewOnly = o;
    viewOnly.viewOnly = true;
    EXPECT_EQ(boardCellColour(row(Booked), viewOnly, false), colours::Booked);

    // With diffColourDate 14050101, a regDate equal to it counts as later and 14041229 does not.
    // The marked flag reports the case and is set false again on the next call.
    o.diffColourDate = 14050101;
    BoardRow late = row(Booked, 13);
    late.regDate = 14050101;
    BoardRow early = row(Booked, 13);
    early.regDate = 14041229;
    bool marked = false;
    EXPECT_EQ(boardCellColour(late, o, false, &marked), colours::LaterRegistration);
    EXPECT_TRUE(marked);
    EXPECT_EQ(boardCellColour(early, o, false, &marked), colours::Booked);
    EXPECT_FALSE(marked);
    // The Free code takes precedence over the later-registration colour and clears the flag.
    late.session.TransactID = Free;
    EXPECT_EQ(boardCellColour(late, o, false, &marked), colours::Free);
    EXPECT_FALSE(marked);
}

// The date rule works only while ShowSessionWithDiffColor is on and DiffColorDate parses as a
// valid yyyy/mm/dd date.
TEST_F(BoardMonthTest, DiffColourDateThatIsNotADateTurnsTheRuleOff)
{
    settings::setNumber(QStringLiteral("ShowSessionWithDiffColor"), 1);
    // The empty input mask and month 13 both give 0, which turns the rule off; "1405/02/01" gives
    // 14050201.
    for (const auto &[text, expected] : {std::pair{QStringLiteral("____/__/__"), 0},
                                         std::pair{QStringLiteral("1405/13/01"), 0},
                                         std::pair{QStringLiteral("1405/02/01"), 14050201}}) {
        settings::setText(QStringLiteral("DiffColorDate"), text);
        EXPECT_EQ(BoardOptions::fromSettings(false, 0).diffColourDate, expected) << text.toStdString();
    }
    // With the switch off, the result is 0 even though the last date stored in the loop is valid.
    settings::setNumber(QStringLiteral("ShowSessionWithDiffColor"), 0);
    EXPECT_EQ(BoardOptions::fromSettings(false, 0).diffColourDate, 0);
}

TEST_F(BoardMonthTest, MonthStartingOnAFridayWithRestPositionsAndPastDays)
{
    // 1405/03/01 is a Friday.
    ASSERT_EQ(SolarDate::Weekday(14050301), 6);
    // 1405/03 lies after kToday, so no cell in it is past; the grid holds 31 days times kPositions
    // cells.
    const BoardMonth m = buildBoardMonth(1, 1405, 3, shiftOf(1), {}, BoardOptions(), kToday);
    EXPECT_EQ(m.days, 31);
    ASSERT_EQ(m.cells.size(), 31 * kPositions);
    EXPECT_TRUE(m.isFriday(1));
    EXPECT_TRUE(m.isFriday(8));
    EXPECT_FALSE(m.isFriday(2));
    EXPECT_TRUE(m.dayLabel(1).startsWith(QStringLiteral("1 ")));
    EXPECT_TRUE(m.dayLabel(1).endsWith(SolarDate::WeekdayName(6)));
    // Day 1 is a Friday with a kind-1 rest, so only position 4 is Rest and has a fixed background.
    for (int p = 1; p <= kPositions; ++p) {
        const BoardSlot &c = m.cell(1, p);
        EXPECT_EQ(c.kind, p == 4 ? SlotKind::Rest : SlotKind::Open) << p;
        EXPECT_EQ(c.fixedBackground, p == 4) << p;
        EXPECT_FALSE(c.past);
    }
    // Kind 1: a one-hour rest, so position 5 starts at 14:00.
    EXPECT_EQ(m.cell(1, 5).startTime, 1400);
    EXPECT_EQ(m.positionLabel(4), texts::get(3053));

    // In the current month 1405/02 with today on the 20th, day 19 is past and painted PastDay,
    // while day 20 is not.
    const BoardMonth current = buildBoardMonth(1, 1405, 2, shiftOf(0), {}, BoardOptions(), kToday);
    EXPECT_EQ(current.days, 31);
    EXPECT_TRUE(current.cell(19, 1).past);
    EXPECT_EQ(current.cell(19, 1).background, colours::PastDay);
    EXPECT_FALSE(current.cell(20, 1).past);
    EXPECT_EQ(current.cell(20, 8).kind, SlotKind::Rest);

    // The last month's length depends on the year: 29 days in 1405 and 30 in 1403.
    EXPECT_EQ(buildBoardMonth(1, 1405, 12, shiftOf(0), {}, BoardOptions(), kToday).days, 29);
    EXPECT_EQ(buildBoardMonth(1, 1403, 12, shiftOf(0), {}, BoardOptions(), kToday).days, 30);

    // A default MonthShift does not exist, so every cell is NoShift and a row that would fit
    // 7:00-9:00 is not placed.
    const BoardMonth none = buildBoardMonth(1, 1405, 3, MonthShift(), {row(Booked, 12, QStringLiteral("A"), 14050301, 700, 900)},
                                            BoardOptions(), kToday);
    EXPECT_EQ(none.cell(1, 1).kind, SlotKind::NoShift);
    EXPECT_FALSE(none.cell(1, 1).hasRow());
    // A year of 1451 yields no cells at all.
    EXPECT_TRUE(buildBoardMonth(1, 1451, 1, shiftOf(0), {}, BoardOptions(), kToday).cells.isEmpty());
}

// Rows meet in a slot when their times match a position exactly. A booked row is shown over
// cancelled ones whatever their order or keys, and rowsInSlot counts both rows.
TEST_F(BoardMonthTest, SlotShowsItsActiveRowWhateverTheOrder)
{
    // 7:00 start, kind 0: position 1 is 7-9, position 2 is 9-11.
    BoardRow cancelled = row(CancelledByStudent, 13, QStringLiteral("B"), 14050301, 700, 900);
    cancelled.key = 5;
    BoardRow booked = row(Booked, 12, QStringLiteral("A"), 14050301, 700, 900);
    booked.key = 9;
    BoardRow olderCancelled = cancelled;
    olderCancelled.key = 2;
    BoardRow newerCancelled = cancelled;
    newerCancelled.key = 20;
    BoardRow otherSlot = row(Temporary, 14, QStringLiteral("C"), 14050301, 900, 1100);
    otherSlot.key = 3;
    // 8:00-10:00 matches no position of a 7:00 start, so this row shows in no cell.
    BoardRow offShift = row(Booked, 15, QStringLiteral("D"), 14050301, 800, 1000);
    offShift.key = 4;

    // The two orders put the cancelled row before the booked one and then after it, and they use a
    // lower and then a higher key.
    for (const auto &rows : {QVector<BoardRow>{cancelled, booked, otherSlot, offShift},
                             QVector<BoardRow>{booked, newerCancelled, otherSlot, offShift}}) {
        const BoardMonth m = buildBoardMonth(1, 1405, 3, shiftOf(0), rows, BoardOptions(), kToday);
        const BoardSlot &c = m.cell(1, 1);
        EXPECT_EQ(c.key, 9);
        EXPECT_EQ(c.code, Booked);
        EXPECT_EQ(c.studentId, 12);
        EXPECT_EQ(c.rowsInSlot, 2);
        EXPECT_EQ(c.background, colours::Booked);
        EXPECT_EQ(m.cell(1, 2).code, Temporary);
        for (int p = 3; p <= kPositions; ++p)
            EXPECT_FALSE(m.cell(1, p).hasRow()) << p;
    }
    // Only inactive rows: the newest one.
    const BoardMonth m = buildBoardMonth(1, 1405, 3, shiftOf(0), {newerCancelled, olderCancelled},
                                         BoardOptions(), kToday);
    EXPECT_EQ(m.cell(1, 1).key, 20);
    EXPECT_EQ(m.cell(1, 1).text, QString());
}

// Only day 20, today, turns a debtor red; day 21 with the same debit does not. Only lateOther,
// whose regDate equals diffColourDate, is counted as a later registration.
TEST_F(BoardMonthTest, TodaysDebtorsAreRedAndLaterRegistrationsCounted)
{
    BoardRow debtorToday = row(Booked, 12, QStringLiteral("A"), kToday, 700, 900);
    debtorToday.debit = 5000;
    debtorToday.key = 1;
    BoardRow debtorTomorrow = row(Booked, 12, QStringLiteral("A"), kToday + 1, 700, 900);
    debtorTomorrow.debit = 5000;
    debtorTomorrow.regDate = 14050110;
    debtorTomorrow.key = 2;
    BoardRow lateOther = row(Booked, 13, QStringLiteral("B"), kToday + 2, 700, 900);
    lateOther.regDate = 14050201;
    lateOther.key = 3;
    BoardOptions o;
    o.diffColourDate = 14050201;
    const BoardMonth m = buildBoardMonth(1, 1405, 2, shiftOf(0), {debtorToday, debtorTomorrow, lateOther},
                                         o, kToday);
    EXPECT_TRUE(m.cell(20, 1).redText);
    EXPECT_FALSE(m.cell(21, 1).redText);
    EXPECT_EQ(m.laterRegistrations, 1);
    EXPECT_TRUE(m.cell(22, 1).laterRegistration);
    // The count text shows the date as yyyy/mm/dd after a fixed Persian caption.
    EXPECT_EQ(laterRegistrationCountText(14050201, 1),
              QStringLiteral("تعداد جلسات هنرجویان ثبت نامی بعد از 1405/02/01: 1"));
}

// ---- Reading the month: both engines ----

class BoardRowsTest : public SessionsDbTest
{
};

// Six sessions are added, and only the three of educator 1 in month 3 are read. The other
// educator's row and the rows of the months on either side are left out.
TEST_P(BoardRowsTest, OneReadOfTheEducatorsMonthWithStudentFields)
{
    // Opens a temporary database on the engine given by the test parameter.
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 12, true, 7000));
    // Sets student 12's RestAdd and RegDate; readBoardRows is expected to bring these fields back
    // with the row.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET RestAdd = ?, RegDate = ? WHERE ID = 12"),
                        {QStringLiteral("x"), 14050105}));
    TimeSheetRow mine = session(41, 12, 1, 14050301, Booked, 700, 900, -15);
    mine.StudentName = QStringLiteral("Ali Reza");
    mine.Description = QStringLiteral("d");
    ASSERT_NO_FATAL_FAILURE(addSession(db, mine));
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(42, 0, 1, 14050331, TimeRestriction, 900, 1100)));
    // Student 99 has no tStudents row, so its session is still read but with zero debit and an
    // empty restAdd.
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(43, 99, 1, 14050315, Temporary, 700, 900))); // archived
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(44, 12, 2, 14050301, Booked, 700, 900)));    // other educator
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(45, 12, 1, 14050401, Booked, 700, 900)));    // next month
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(46, 12, 1, 14050231, Booked, 700, 900)));    // month before

    QVector<BoardRow> rows;
    ASSERT_TRUE(readBoardRows(db, 1, 1405, 3, rows));
    ASSERT_EQ(rows.size(), 3);
    // The read order is not relied on, so rows are sorted by session ID before being checked by
    // index.
    std::sort(rows.begin(), rows.end(), [](const BoardRow &a, const BoardRow &b) { return a.session.ID < b.session.ID; });
    EXPECT_EQ(rows[0].session.ID, 41);
    EXPECT_GT(rows[0].key, 0);
    EXPECT_EQ(rows[0].session.Delay, -15);
    EXPECT_EQ(rows[0].session.StudentName, QStringLiteral("Ali Reza"));
    EXPECT_EQ(rows[0].session.Description, QStringLiteral("d"));
    EXPECT_EQ(rows[0].debit, 7000);
    EXPECT_EQ(rows[0].restAdd, QStringLiteral("x"));
    EXPECT_EQ(rows[0].regDate, 14050105);
    EXPECT_EQ(rows[1].session.TransactID, TimeRestriction);
    EXPECT_EQ(rows[1].debit, 0);
    EXPECT_EQ(rows[2].session.StudentID, 99);
    EXPECT_EQ(rows[2].debit, 0);
    EXPECT_TRUE(rows[2].restAdd.isEmpty());

    // Delay -15 moves 7:00-9:00 to 6:45-8:45, and the description adds ¤. The time restriction at
    // 9:00-11:00 on day 31 lands at position 2.
    const BoardMonth m = buildBoardMonth(1, 1405, 3, shiftOf(0), rows, BoardOptions(), SolarDate::TodayValue());
    EXPECT_EQ(m.cell(1, 1).rowId, 41);
    EXPECT_EQ(m.cell(1, 1).text, QStringLiteral("Ali~Reza~(12)\n6:45-8:45¤"));
    EXPECT_EQ(m.cell(31, 2).code, TimeRestriction);
    EXPECT_TRUE(m.cell(31, 2).studentless());
}

// The students' fields come only for the days the cells use them, and the month built from those
// rows is the month built from rows that carry every field.
TEST_P(BoardRowsTest, StudentFieldsOnlyOnTheDaysTheCellsUseThem)
{
    // Two students with different debits and rest-add marks, and sessions on days 1 and 10, let
    // each case pick out different rows.
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 12, true, 7000));
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 13, true, 500));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET RestAdd = ?, RegDate = ? WHERE ID = 12"),
                        {QStringLiteral("x"), 14050105}));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET RestAdd = ?, RegDate = ? WHERE ID = 13"),
                        {QStringLiteral("y"), 14050210}));
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(41, 12, 1, 14050301, Booked, 700, 900)));
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(42, 13, 1, 14050310, Booked, 700, 900)));
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(43, 12, 1, 14050310, Temporary, 900, 1100)));
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(44, 0, 1, 14050310, TimeRestriction, 1100, 1300)));

    QVector<BoardRow> all;
    ASSERT_TRUE(readBoardRows(db, 1, 1405, 3, all));
    ASSERT_EQ(all.size(), 4);

    BoardOptions later;
    later.diffColourDate = 14050201;
    struct Case {
        const char *name;
        BoardOptions options;
        int today;
        QList<int> withFields; // the rows (IDs) whose students' fields are read
    };
    // Student fields come only for rows on today's day in the month, or for every student row once
    // diffColourDate is set. Row 44 has no student, so its fields are zero either way.
    const Case cases[] = {
        {"today in the month", BoardOptions(), 14050310, {42, 43}},
        {"today on the first", BoardOptions(), 14050301, {41}},
        {"today outside the month", BoardOptions(), 14050401, {}},
        {"later-registration colour", later, 14050401, {41, 42, 43}},
    };
    const auto byId = [](QVector<BoardRow> rows) {
        std::sort(rows.begin(), rows.end(), [](const BoardRow &a, const BoardRow &b) { return a.session.ID < b.session.ID; });
        return rows;
    };
    const QVector<BoardRow> full = byId(all);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVector<BoardRow> rows;
        // StudentFieldDays::forBoard derives from the options and today which days need student
        // fields, and readBoardRows reads those fields only for rows on those days.
        ASSERT_TRUE(readBoardRows(db, 1, 1405, 3, rows, StudentFieldDays::forBoard(c.options, c.today)));
        const QVector<BoardRow> some = byId(rows);
        ASSERT_EQ(some.size(), full.size());
        for (int i = 0; i < some.size(); ++i) {
            const BoardRow &a = some[i], &f = full[i];
            EXPECT_EQ(a.key, f.key);
            // Keys and session values match the full read in every case; only debit, restAdd and
            // regDate may be left empty.
            EXPECT_EQ(a.session.values(), f.session.values());
            const bool fields = c.withFields.contains(a.session.ID);
            EXPECT_EQ(a.debit, fields ? f.debit : 0) << a.session.ID;
            EXPECT_EQ(a.restAdd, fields ? f.restAdd : QString()) << a.session.ID;
            EXPECT_EQ(a.regDate, fields ? f.regDate : 0) << a.session.ID;
        }
        // The expected month is built from rows carrying every field, so any field that a cell
        // needs but was skipped would show up as a difference here.
        const BoardMonth expected = buildBoardMonth(1, 1405, 3, shiftOf(0), all, c.options, c.today);
        const BoardMonth built = buildBoardMonth(1, 1405, 3, shiftOf(0), rows, c.options, c.today);
        ASSERT_EQ(built.cells.size(), expected.cells.size());
        for (int i = 0; i < built.cells.size(); ++i) {
            const BoardSlot &a = built.cells[i], &e = expected.cells[i];
            EXPECT_EQ(a.text, e.text) << i;
            EXPECT_EQ(a.background, e.background) << i;
            EXPECT_EQ(a.redText, e.redText) << i;
            EXPECT_EQ(a.laterRegistration, e.laterRegistration) << i;
        }
        EXPECT_EQ(built.laterRegistrations, expected.laterRegistrations);
    }
    // The cells that use the fields do show them: the debtor's red text and the rest-add mark.
    QVector<BoardRow> today;
    ASSERT_TRUE(readBoardRows(db, 1, 1405, 3, today, StudentFieldDays::forBoard(BoardOptions(), 14050310)));
    const BoardMonth m = buildBoardMonth(1, 1405, 3, shiftOf(0), today, BoardOptions(), 14050310);
    EXPECT_TRUE(m.cell(10, 1).redText);
    EXPECT_TRUE(m.cell(10, 2).text.endsWith(QStringLiteral("-آ"))) << m.cell(10, 2).text.toStdString();
    EXPECT_EQ(m.cell(10, 3).code, TimeRestriction);
    EXPECT_FALSE(m.cell(10, 3).redText);
}

// Instantiates BoardRowsTest for the session backends; GetParam supplies the engine to
// ZV_OPEN_TEMP_DB.
ZV_SESSION_BACKENDS(BoardRowsTest);
