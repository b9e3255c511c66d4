#include "sessions_fixture.h"
#include "base/texts.h"
#include "sessions/daily_book.h"
#include "sessions/rights.h"
#include "sessions/time_sheet.h"
#include "sessions/work_shifts.h"
#include "support/scripted_prompter.h"

using namespace sessions;

namespace {

constexpr int kStudent = 10;
constexpr int kOther = 11;

class DailyBookTest : public SessionsDbTest
{
protected:
    int year = 0, month = 0, day = 0;

    void SetUp() override
    {
        SessionsDbTest::SetUp();
        SolarDate::SplitValue(today, year, month, day);
    }

    // Educators 1..3 (male, with shifts of the three rest kinds), 4 (female, no shift), 5
    // (inactive); students 10 (male, debtor) and 11 (female).
    void prepare(Database &db)
    {
        ASSERT_NO_FATAL_FAILURE(logIn(db));
        ASSERT_NO_FATAL_FAILURE(addStudent(db, kStudent, true, 5000));
        ASSERT_NO_FATAL_FAILURE(addStudent(db, kOther, false, 0, QStringLiteral("سارا"),
                                           QStringLiteral("کریمی")));
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 1, true, true));
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 2, true, false));
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 3, true, true));
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 4, false, true, QStringLiteral("مریم"),
                                            QStringLiteral("احمدی")));
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 5, true, true));
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tEducators SET Active = 0 WHERE ID = 5")));
        // Car types as typed in either spelling of yeh.
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tEducators SET CarType = ? WHERE ID IN (1, 4)"),
                            {QStringLiteral("پرايد")}));
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tEducators SET CarType = ? WHERE ID = 2"),
                            {QStringLiteral("پژو")}));
        ScriptedPrompter quiet;
        ASSERT_EQ(setShift(db, {1, year, month, 600, 0, false}, quiet), ShiftResult::Done);
        ASSERT_EQ(setShift(db, {2, year, month, 700, 1, false}, quiet), ShiftResult::Done);
        ASSERT_EQ(setShift(db, {3, year, month, 730, 2, true}, quiet), ShiftResult::Done);
        // Educator 5 has a shift and a session, but is not active.
        ASSERT_EQ(setShift(db, {5, year, month, 600, 0, false}, quiet), ShiftResult::Done);
    }

    TimeSheetRow row(int id, int student, int educator, int code, int start, int end,
                     int date = 0) const
    {
        TimeSheetRow r = session(id, student, educator, date ? date : today, code, start, end);
        r.StudentName = student == kStudent ? QStringLiteral("علی رضایی")
                                            : QStringLiteral("سارا کریمی");
        return r;
    }

    static DayBook load(Database &db, int date, const BookFilter &filter = {})
    {
        DayBook book;
        EXPECT_TRUE(loadDayBook(db, date, filter, book)) << db.lastError().toStdString();
        return book;
    }

    static QList<int> educatorsOf(const DayBook &book)
    {
        QList<int> ids;
        for (const DayBookRow &r : book.rows)
            ids << r.educator.id;
        return ids;
    }
};

// Two live rows in one slot (a double booking written by an older program): the newest is shown
// and the cell knows there is more than one.
TEST_P(DailyBookTest, TheNewestOfTwoLiveRowsInASlotIsShown)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    addSession(db, row(201, kStudent, 1, Booked, 1000, 1200));
    addSession(db, row(202, kOther, 1, Booked, 1000, 1200));
    addSession(db, row(203, kStudent, 1, Booked, 600, 800));
    const DayBook book = load(db, today);
    ASSERT_FALSE(book.rows.isEmpty());
    const DayBookRow &first = book.rows.at(0);
    ASSERT_EQ(first.educator.id, 1);
    EXPECT_EQ(first.cells[2].startTime, 1000);
    EXPECT_EQ(first.cells[2].rowId, 202);
    EXPECT_EQ(first.cells[2].studentId, kOther);
    EXPECT_TRUE(first.cells[2].moreRows);
    EXPECT_EQ(first.cells[0].rowId, 203);
    EXPECT_FALSE(first.cells[0].moreRows);
    // The cell and the status line tell the secretary that another row lies beneath.
    EXPECT_TRUE(cellText(first.cells[2], today, false).startsWith(QStringLiteral("10-12 (+)\n")));
    EXPECT_FALSE(cellText(first.cells[0], today, false).contains(QStringLiteral("(+)")));
    EXPECT_TRUE(statusLineText(first.cells[2], today).contains(QStringLiteral("بیش از یک جلسه")));
    EXPECT_FALSE(statusLineText(first.cells[0], today).contains(QStringLiteral("بیش از یک جلسه")));
}

TEST_P(DailyBookTest, DayModelLaysOutShiftsRestsAndTheLiveRowOfEachSlot)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // Educator 1: 8-10 cancelled by the student, then rebooked by student 11 in the same slot.
    addSession(db, row(100, kStudent, 1, CancelledByStudent, 800, 1000));
    addSession(db, row(101, kOther, 1, Booked, 800, 1000));
    // Educator 1: 6-8 the active student's own booking; 12-14 a debtor's temporary session.
    addSession(db, row(102, kStudent, 1, Booked, 600, 800));
    addSession(db, row(103, kStudent, 1, Temporary, 1200, 1400));
    // Educator 2 (kind 1 from 7:00): 14-16 after the one-hour rest; a row at 13:00 (the rest)
    // and one at a time outside the shift are not shown.
    addSession(db, row(104, kOther, 2, StudentAbsent, 1400, 1600));
    addSession(db, row(105, kOther, 2, Booked, 1300, 1400));
    addSession(db, row(106, kOther, 2, Booked, 1000, 1200));
    // Another day and an inactive educator's session stay out.
    addSession(db, row(107, kOther, 1, Booked, 1000, 1200, tomorrow));
    addSession(db, row(108, kOther, 5, Booked, 1000, 1200));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tHolydays (ID, Date, Type, Description) "
                                       "VALUES (1, ?, 0, ?)"),
                        {today, QStringLiteral("روز آزمون")}));

    const DayBook book = load(db, today);
    EXPECT_EQ(book.date, today);
    EXPECT_EQ(book.holiday, QStringLiteral("روز آزمون"));
    ASSERT_EQ(educatorsOf(book), (QList<int>{1, 2, 3, 4}));

    // Labels of the three rest kinds; the rest is "*".
    auto labels = [&](int r) {
        QStringList out;
        for (const DayBookCell &c : book.rows.at(r).cells)
            out << c.label;
        return out;
    };
    EXPECT_EQ(labels(0), (QStringList{"6-8", "8-10", "10-12", "12-14", "14-16", "16-18", "18-20", "*"}));
    EXPECT_EQ(labels(1), (QStringList{"7-9", "9-11", "11-13", "*", "14-16", "16-18", "18-20", "20-22"}));
    EXPECT_EQ(labels(2), (QStringList{"7:30-9:30", "9:30-11:30", "11:30-13:30", "*", "15:30-17:30",
                                      "17:30-19:30", "19:30-21:30", "21:30-23:30"}));
    EXPECT_TRUE(book.rows.at(0).cells[7].rest);
    EXPECT_TRUE(book.rows.at(1).cells[3].rest);
    EXPECT_EQ(book.rows.at(1).cells[4].startTime, 1400);

    // Educator without a shift: empty cells, no start, grey.
    const DayBookRow &noShift = book.rows.at(3);
    EXPECT_FALSE(noShift.shift.exists);
    for (const DayBookCell &c : noShift.cells) {
        EXPECT_EQ(c.startTime, 0);
        EXPECT_TRUE(c.label.isEmpty());
        EXPECT_EQ(cellColour(c, false, kStudent), 0xE0E0E0u);
    }

    const DayBookRow &first = book.rows.at(0);
    // The rebooked slot shows the live booking, not the cancelled row.
    EXPECT_EQ(first.cells[1].rowId, 101);
    EXPECT_EQ(first.cells[1].studentId, kOther);
    EXPECT_EQ(first.cells[1].code, int(Booked));
    EXPECT_FALSE(first.cells[1].moreRows);
    EXPECT_EQ(cellColour(first.cells[1], true, kStudent), 0xB9FFB9u);
    // The active student's own booking has its own colour; the debtor is marked.
    EXPECT_EQ(cellColour(first.cells[0], true, kStudent), 0x97FFD6u);
    EXPECT_TRUE(first.cells[0].debtor);
    EXPECT_FALSE(first.cells[1].debtor);
    EXPECT_EQ(cellColour(first.cells[3], true, kStudent), 0xFFFFD7u);
    EXPECT_FALSE(first.cells[2].hasSession()); // tomorrow's row

    const DayBookRow &second = book.rows.at(1);
    EXPECT_EQ(second.cells[4].rowId, 104);
    EXPECT_EQ(cellColour(second.cells[4], true, kStudent), 0xFFA4A6u);
    EXPECT_FALSE(second.cells[3].hasSession()); // the rest takes no session
    for (const DayBookCell &c : second.cells)
        EXPECT_NE(c.rowId, 106);

    // Texts: label, student with or without the ID, code name; the status line.
    EXPECT_EQ(cellText(first.cells[1], today, true),
              QStringLiteral("8-10\n(11) سارا کریمی\n") + codeName(Booked, today));
    EXPECT_EQ(cellText(first.cells[1], today, false),
              QStringLiteral("8-10\nسارا کریمی\n") + codeName(Booked, today));
    EXPECT_EQ(cellText(first.cells[2], today, true), QStringLiteral("10-12"));
    DayBookCell leave = first.cells[2];
    leave.key = 1;
    leave.code = CancelledByEducator;
    EXPECT_EQ(cellText(leave, today, true), QStringLiteral("10-12\nمرخصی"));
    leave.code = Repairs;
    EXPECT_EQ(cellText(leave, today, true), QStringLiteral("10-12\n") + codeName(Repairs, today));
    EXPECT_EQ(statusLineText(first.cells[1], today),
              QStringLiteral("8:00 - 10:00 | (11) سارا کریمی | ") + codeName(Booked, today));
    EXPECT_EQ(statusLineText(noShift.cells[0], today), QStringLiteral(" | "));
}

// Without the debtor marks the students are not looked up: every cell is the same but none is a
// debtor.
TEST_P(DailyBookTest, WithoutDebtorMarksTheCellsAreTheSameButNoneIsADebtor)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    addSession(db, row(102, kStudent, 1, Booked, 600, 800));
    addSession(db, row(101, kOther, 1, Booked, 800, 1000));
    addSession(db, row(103, kStudent, 1, Temporary, 1200, 1400));
    addSession(db, row(104, kOther, 2, StudentAbsent, 1400, 1600));

    const DayBook marked = load(db, today);
    BookFilter plain;
    plain.debtors = false;
    const DayBook book = load(db, today, plain);
    ASSERT_EQ(educatorsOf(book), educatorsOf(marked));
    int debtors = 0;
    for (int r = 0; r < book.rows.size(); ++r)
        for (int p = 0; p < kPositions; ++p) {
            const DayBookCell &a = book.rows.at(r).cells[p], &m = marked.rows.at(r).cells[p];
            EXPECT_EQ(a.key, m.key);
            EXPECT_EQ(a.rowId, m.rowId);
            EXPECT_EQ(a.studentId, m.studentId);
            EXPECT_EQ(a.code, m.code);
            EXPECT_EQ(cellText(a, today, true), cellText(m, today, true));
            EXPECT_EQ(cellColour(a, true, kStudent), cellColour(m, true, kStudent));
            EXPECT_FALSE(a.debtor);
            debtors += m.debtor ? 1 : 0;
        }
    EXPECT_EQ(debtors, 2); // the active student's two sessions
}

// The book reads each educator's shift with the educator: the same shift as the month's read,
// odd rows included (a first row without a known start, a rest kind without a position table, no
// known start at all, a separate rest).
TEST_P(DailyBookTest, EachEducatorsShiftIsTheMonthsShift)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    for (int id : {6, 7, 8})
        ASSERT_NO_FATAL_FAILURE(addEducator(db, id, true, true));
    const auto put = [&](int educator, int time, int restKind, const QString &description = QString()) {
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tEduWorkTime (ID, EducatorID, Year, Month, Time, Description) "
                                           "VALUES (?, ?, ?, ?, ?, ?)"),
                            {restKind, educator, year, month, time, description}))
            << db.lastError().toStdString();
    };
    put(6, 800, 2);                          // unknown start first: the rest kind from it,
    put(6, 630, 0, separateRestMark());      // the start from the next row
    put(7, 600, 7);                          // a rest kind without a position table
    put(8, 900, 0);                          // no known start at all
    put(8, 700, 1, QStringLiteral("x"));     // ... until this one
    put(4, 900, 0);                          // educator 4: still none
    bool ok = false;
    const QHash<int, MonthShift> shifts = monthShifts(db, year, month, &ok);
    ASSERT_TRUE(ok);
    const DayBook book = load(db, today);
    ASSERT_EQ(educatorsOf(book), (QList<int>{1, 2, 3, 4, 6, 7, 8}));
    for (const DayBookRow &r : book.rows) {
        const MonthShift expected = shifts.value(r.educator.id);
        EXPECT_EQ(r.shift.exists, expected.exists) << r.educator.id;
        EXPECT_EQ(r.shift.startTime, expected.startTime) << r.educator.id;
        EXPECT_EQ(r.shift.startIndex, expected.startIndex) << r.educator.id;
        EXPECT_EQ(r.shift.restKind, expected.restKind) << r.educator.id;
        EXPECT_EQ(r.shift.separateRest, expected.separateRest) << r.educator.id;
    }
    EXPECT_EQ(book.rows.at(4).shift.startTime, 630);
    EXPECT_EQ(book.rows.at(4).shift.restKind, 2);
    EXPECT_FALSE(book.rows.at(4).shift.separateRest);
    EXPECT_EQ(book.rows.at(5).shift.restKind, 0);
    EXPECT_EQ(book.rows.at(6).shift.startTime, 700);
    EXPECT_TRUE(book.rows.at(2).shift.separateRest);
    EXPECT_FALSE(book.rows.at(3).shift.exists);
}

TEST_P(DailyBookTest, FiltersAreBoundAndJoinedWithAnd)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));

    struct Case {
        QString carType;
        int sex;
        QList<int> expected;
    } cases[] = {
        {QString(), -1, {1, 2, 3, 4}},
        {QString(), 1, {1, 2, 3}},
        {QString(), 0, {4}},
        {QStringLiteral("پراید"), -1, {1, 4}}, // typed with the Persian yeh, stored with the Arabic
        {QStringLiteral("پراید"), 0, {4}},
        {QStringLiteral("پژو"), 0, {}},
        {QStringLiteral("x' OR '1'='1"), -1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.carType.toStdString() + " sex " + std::to_string(c.sex));
        DayBook book;
        ASSERT_TRUE(loadDayBook(db, today, {c.carType, c.sex}, book)) << db.lastError().toStdString();
        EXPECT_EQ(educatorsOf(book), c.expected);
    }
}

TEST_P(DailyBookTest, AddAndRemoveThroughTheBookWithTheirMessagesInOrder)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    setDebtFlags(true, false);
    const ActiveStudent me = active();

    // Debtor warning, then the Temporary row in educator 1's 10-12.
    ScriptedPrompter prompter({Answer::Yes});
    DayBook book = load(db, tomorrow);
    AddResult r = addFromDailyBook(db, me, bookCellOf(book, 0, 3), {}, prompter);
    EXPECT_EQ(r.outcome, AddOutcome::Added);
    EXPECT_EQ(prompter.ids(), (QList<int>{14204}));

    book = load(db, tomorrow);
    const DayBookCell &added = book.rows.at(0).cells[2];
    EXPECT_EQ(added.code, int(Temporary));
    EXPECT_EQ(added.studentId, kStudent);
    EXPECT_EQ(added.rowId, r.sessionId);

    // The same command on the student's own Temporary session removes it without a question.
    prompter.clear();
    r = addFromDailyBook(db, me, bookCellOf(book, 0, 3), {}, prompter);
    EXPECT_EQ(r.outcome, AddOutcome::Removed);
    EXPECT_TRUE(prompter.ids().isEmpty());
    EXPECT_FALSE(load(db, tomorrow).rows.at(0).cells[2].hasSession());

    // The rest position and another student's session are left alone.
    addSession(db, row(200, kOther, 1, Booked, 800, 1000, tomorrow));
    book = load(db, tomorrow);
    prompter.clear();
    EXPECT_EQ(addFromDailyBook(db, me, bookCellOf(book, 0, 2), {}, prompter).outcome, AddOutcome::Ignored);
    EXPECT_EQ(addFromDailyBook(db, me, bookCellOf(book, 0, 8), {}, prompter).outcome, AddOutcome::Ignored);
    // Without a shift the book asks first; No leaves the cell alone.
    EXPECT_EQ(addFromDailyBook(db, me, bookCellOf(book, 3, 1), {}, prompter).outcome, AddOutcome::Refused);
    EXPECT_EQ(prompter.ids(), (QList<int>{14044}));

    // A slot filled by another workstation after the book was read: 14087, nothing written.
    ScriptedPrompter second({Answer::Yes});
    const DayBook stale = load(db, tomorrow);
    addSession(db, row(201, kOther, 2, Booked, 700, 900, tomorrow));
    EXPECT_EQ(addFromDailyBook(db, me, bookCellOf(stale, 1, 1), {}, second).outcome, AddOutcome::SlotTaken);
    EXPECT_EQ(second.ids(), (QList<int>{14204, 14087}));

    // A past day needs right 38.
    setMissingRights(db, {RightAddPast});
    ScriptedPrompter past({Answer::Yes});
    EXPECT_EQ(addFromDailyBook(db, me, bookCellOf(load(db, yesterday), 0, 3), {}, past).outcome,
              AddOutcome::Refused);
    EXPECT_EQ(past.ids(), (QList<int>{14204, 14062}));
}

TEST_P(DailyBookTest, DeleteActsOnTheRowShownAndLeavesItsNeighboursAlone)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // The slot holds another student's cancelled row (not shown) and the shown booking.
    addSession(db, row(300, kStudent, 1, CancelledByStudent, 800, 1000, tomorrow));
    addSession(db, row(301, kOther, 1, Booked, 800, 1000, tomorrow));
    DayBook book = load(db, tomorrow);
    const DayBookCell shown = book.rows.at(0).cells[1];
    ASSERT_EQ(shown.rowId, 301);
    const ShownRow target{shown.key, tomorrow, shown.studentId, shown.code};

    // From the menu: the question first; No deletes nothing.
    ScriptedPrompter no({Answer::No});
    EXPECT_EQ(deleteShownSession(db, target, true, no), BookChange::Refused);
    EXPECT_EQ(no.shown().size(), 1);
    EXPECT_EQ(no.shown().first().text, deleteSessionQuestion());
    EXPECT_EQ(allSessions(db).size(), 2);

    ScriptedPrompter yes({Answer::Yes});
    EXPECT_EQ(deleteShownSession(db, target, true, yes), BookChange::Done);
    const auto left = allSessions(db);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().ID, 300);

    // Deleted again (a stale screen): 14088, nothing else touched.
    ScriptedPrompter again;
    EXPECT_EQ(deleteShownSession(db, target, false, again), BookChange::Gone);
    EXPECT_EQ(again.ids(), (QList<int>{14088}));
    EXPECT_EQ(allSessions(db).size(), 1);

    // An empty cell: 14088.
    ScriptedPrompter empty;
    EXPECT_EQ(deleteShownSession(db, ShownRow{0, tomorrow, 0, 0}, false, empty), BookChange::Ignored);
    EXPECT_EQ(empty.ids(), (QList<int>{14088}));
}

TEST_P(DailyBookTest, DeleteRightsAndARowChangedMeanwhile)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    addSession(db, row(400, kOther, 1, Booked, 800, 1000, yesterday));
    addSession(db, row(401, kOther, 1, Temporary, 800, 1000, tomorrow));
    const DayBookCell past = load(db, yesterday).rows.at(0).cells[1];
    const DayBookCell future = load(db, tomorrow).rows.at(0).cells[1];

    setMissingRights(db, {RightDeletePast});
    ScriptedPrompter p1;
    EXPECT_EQ(deleteShownSession(db, {past.key, yesterday, past.studentId, past.code}, false, p1),
              BookChange::Refused);
    EXPECT_EQ(p1.ids(), (QList<int>{14062}));
    setMissingRights(db, {RightDeleteSession2});
    ScriptedPrompter p2;
    EXPECT_EQ(deleteShownSession(db, {future.key, tomorrow, future.studentId, future.code}, false, p2),
              BookChange::Refused);
    EXPECT_EQ(p2.ids(), (QList<int>{14062}));
    EXPECT_EQ(allSessions(db).size(), 2);

    // The temporary session was activated elsewhere meanwhile: the shown row is not deleted.
    setMissingRights(db, {});
    ASSERT_TRUE(activateTemporary(db, kOther).ok);
    ScriptedPrompter p3;
    EXPECT_EQ(deleteShownSession(db, {future.key, tomorrow, future.studentId, future.code}, false, p3),
              BookChange::Gone);
    EXPECT_EQ(p3.shown().size(), 1);
    EXPECT_EQ(allSessions(db).size(), 2);
}

TEST_P(DailyBookTest, ReplaceStudentAndCodeChangeActOnTheRowShown)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    addSession(db, row(500, kOther, 1, Booked, 800, 1000, tomorrow));
    addSession(db, row(501, kOther, 2, Booked, 700, 900, tomorrow));
    DayBook book = load(db, tomorrow);

    // Replace: question 14172; the row takes the active student, code and times stay.
    ScriptedPrompter p({Answer::Yes});
    EXPECT_EQ(replaceSessionStudent(db, book, 0, 2, active(), p), BookChange::Done);
    EXPECT_EQ(p.ids(), (QList<int>{14172}));
    DayBook after = load(db, tomorrow);
    EXPECT_EQ(after.rows.at(0).cells[1].studentId, kStudent);
    EXPECT_EQ(after.rows.at(0).cells[1].studentName, QStringLiteral("علی رضایی"));
    EXPECT_EQ(after.rows.at(0).cells[1].code, int(Booked));
    EXPECT_EQ(after.rows.at(0).cells[1].rowId, 500);
    // The stale book's cell now belongs to someone else: nothing written.
    ScriptedPrompter stale({Answer::Yes});
    EXPECT_EQ(replaceSessionStudent(db, book, 0, 2, active(), stale), BookChange::Gone);
    // The rest position and empty cells: nothing happens, no question.
    ScriptedPrompter none;
    EXPECT_EQ(replaceSessionStudent(db, book, 0, 8, active(), none), BookChange::Ignored);
    EXPECT_EQ(replaceSessionStudent(db, book, 0, 3, active(), none), BookChange::Ignored);
    EXPECT_TRUE(none.ids().isEmpty());

    // Code change through the cell's key: only that row; gone -> 14088.
    ScriptedPrompter c;
    EXPECT_EQ(changeSessionCode(db, shownSessionOf(book, 1, 1), StudentAbsent, c), CodeChange::Changed);
    after = load(db, tomorrow);
    EXPECT_EQ(after.rows.at(1).cells[0].code, int(StudentAbsent));
    EXPECT_EQ(after.rows.at(0).cells[1].code, int(Booked));
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM tTimeSheet WHERE ID = 501")));
    ScriptedPrompter gone;
    EXPECT_EQ(changeSessionCode(db, shownSessionOf(after, 1, 1), CancelledByStudent, gone),
              CodeChange::NotFound);
    EXPECT_EQ(gone.ids(), (QList<int>{14088}));
}

ZV_SESSION_BACKENDS(DailyBookTest);

} // namespace
