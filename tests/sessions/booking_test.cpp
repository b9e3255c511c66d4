/*
 * Tests how a student's session is booked into the timesheet from the daily book and from the
 * educator board, on each database backend. Each test opens a temporary database and usually runs
 * prepare. It then calls addFromDailyBook or addFromBoard with a ScriptedPrompter, whose prepared
 * answers reply to each question. It checks the message ids shown, the outcome and the rows
 * stored. Many tests loop over case tables in which earlier cases leave rights, debt flags and
 * rows that later cases depend on, so the order of cases matters. checkDebt and sexRule are also
 * called directly, without a booking.
 */
#include "sessions_fixture.h"
#include "base/settings.h"
#include "base/texts.h"
#include "sessions/rights.h"
#include "sessions/work_shifts.h"
#include "support/scripted_prompter.h"

using namespace sessions;

namespace {

// Id of the student that prepare adds and student() returns; cells and stored rows in most tests
// refer to it.
constexpr int kStudent = 10;
// Id of the male educator with a permit that bookCell and boardCell put into every cell; educator
// 2, added in prepare, is the female one.
constexpr int kEducator = 1;

// Fixture that builds the students, cells and shift-dialog callback passed to the booking calls;
// the backend comes from GetParam().
class BookingTest : public SessionsDbTest
{
protected:
    // Only the sex varies, so the same id kStudent can be booked as a male or a female student to
    // reach either branch of the sex rule.
    ActiveStudent student(bool male = true) const
    {
        ActiveStudent s;
        s.id = kStudent;
        s.name = QStringLiteral("علی");
        s.family = QStringLiteral("رضایی");
        s.male = male;
        return s;
    }

    // Educator kEducator has a shift of kind 0 from 8:00 this month; the student exists with debt.
    void prepare(Database &db, qint64 debit = 0, bool studentMale = true)
    {
        // Each setup step is wrapped in ASSERT_NO_FATAL_FAILURE because a fatal assertion inside a
        // helper only returns from that helper; callers wrap prepare the same way so a failed
        // setup stops the test.
        ASSERT_NO_FATAL_FAILURE(logIn(db));
        ASSERT_NO_FATAL_FAILURE(addStudent(db, kStudent, studentMale, debit));
        ASSERT_NO_FATAL_FAILURE(addEducator(db, kEducator, true, true));
        // Educator 2 is female with a permit; her name is what the overlap question prints for a
        // conflicting row of hers.
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 2, false, true, QStringLiteral("مریم"),
                                            QStringLiteral("احمدی")));
    }

    // Times are hhmm integers, so the default 800 to 1000 is 8:00 to 10:00, matching the label.
    // studentId and code keep their defaults, so the cell is empty unless a test sets them.
    BookCell bookCell(int date, int start = 800, int end = 1000) const
    {
        BookCell c;
        c.educator = {kEducator, true, true};
        c.date = date;
        c.position = 2;
        c.startTime = start;
        c.endTime = end;
        c.label = QStringLiteral("8-10");
        return c;
    }

    // Board cells carry no position or label; text keeps its default, and a test that sets it gets
    // a filled cell refused with 14026.
    BoardCell boardCell(int date, int start = 800, int end = 1000) const
    {
        BoardCell c;
        c.educator = {kEducator, true, true};
        c.date = date;
        c.startTime = start;
        c.endTime = end;
        return c;
    }

    // Used where the cell already has a shift: calling it records a gtest failure and returns
    // false, which the booking treats as a cancelled dialog.
    static std::function<bool()> noDialog()
    {
        return [] {
            ADD_FAILURE() << "the shift dialog was not expected";
            return false;
        };
    }
};

} // namespace

// ---- the daily book -------------------------------------------------------------------------

TEST_P(BookingTest, DailyBookStoresATemporarySession)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    CSettingSet setting(db);
    // With the counter at 120 the new row must get id 121 and leave the counter at 121, so a
    // booking takes its id by raising this counter by one.
    ASSERT_TRUE(setting.WriteSetting(CSettingSet::CounterNew, 120));

    ScriptedPrompter p;
    // The cell has a shift and the student owes nothing, so the booking must go through with no
    // message and without opening the dialog.
    const AddResult r = addFromDailyBook(db, student(), bookCell(tomorrow), noDialog(), p);
    EXPECT_EQ(r.outcome, AddOutcome::Added);
    EXPECT_TRUE(r.refresh());
    EXPECT_TRUE(p.ids().isEmpty());
    const auto rows = allSessions(db);
    ASSERT_EQ(rows.size(), 1);
    const TimeSheetRow &row = rows[0];
    EXPECT_EQ(row.ID, 121);
    EXPECT_EQ(r.sessionId, 121);
    EXPECT_EQ(counter(db, CSettingSet::CounterNew), 121);
    EXPECT_EQ(row.StudentID, kStudent);
    EXPECT_EQ(row.EducatorID, kEducator);
    EXPECT_EQ(row.UserID, kUser);
    EXPECT_EQ(row.Date, tomorrow);
    EXPECT_EQ(row.StartTime, 800);
    EXPECT_EQ(row.EndTime, 1000);
    // A daily-book booking is stored with code Temporary, not Booked, and with no delay.
    EXPECT_EQ(row.TransactID, Temporary);
    EXPECT_EQ(row.Delay, 0);
    EXPECT_TRUE(row.Active);
    // The description is a fixed prefix followed by today's date as its numeric value.
    EXPECT_EQ(row.Description, QStringLiteral("زمان ثبت: ") + QString::number(today));
    // StudentName is the name and the family name joined by one space.
    EXPECT_EQ(row.StudentName, QStringLiteral("علی رضایی"));
}

TEST_P(BookingTest, DailyBookRefusesInItsOrder)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // The student owes 5000, so in every case the debt flags decide whether the debt check asks or
    // refuses.
    ASSERT_NO_FATAL_FAILURE(prepare(db, 5000));
    // Female educator 2 on a past date: if the sex rule is checked first, the cases show its
    // message and never the past-date one.
    const BookCell femaleEducator = [&] {
        BookCell c = bookCell(yesterday);
        c.educator = {2, false, true};
        return c;
    }();
    // kEducator without a permit on a future date, so only the rule for a female student with a
    // male educator can refuse it.
    const BookCell maleNoPermit = [&] {
        BookCell c = bookCell(tomorrow);
        c.educator = {kEducator, true, false};
        return c;
    }();

    // missingRights lists the rights taken from the logged-in user for this case; ids are the
    // message ids the prompter must have shown, in order.
    struct Case {
        const char *name;
        std::initializer_list<int> missingRights;
        bool warn, forbid;
        bool studentMale;
        BookCell cell;
        QList<Answer> answers;
        QList<int> ids;
        AddOutcome outcome;
    };
    const Case cases[] = {
        // the right comes before everything, the debt before the sex rule, the sex rule before
        // the date
        {"no right 34", {RightAddSession}, true, true, true, femaleEducator, {}, {14062}, AddOutcome::Refused},
        {"forbid", {}, false, true, true, femaleEducator, {}, {14205}, AddOutcome::Refused},
        {"forbid and warn", {}, true, true, true, femaleEducator, {}, {14205}, AddOutcome::Refused},
        {"warn, no", {}, true, false, true, femaleEducator, {Answer::No}, {14204}, AddOutcome::Refused},
        {"warn, yes, female educator", {}, true, false, true, femaleEducator, {Answer::Yes}, {14204, 14136}, AddOutcome::Refused},
        {"no permit", {}, false, false, false, maleNoPermit, {}, {14137}, AddOutcome::Refused},
        {"past without 38", {RightAddPast}, false, false, true, bookCell(yesterday), {}, {14062}, AddOutcome::Refused},
        {"warn, yes", {}, true, false, true, bookCell(tomorrow), {Answer::Yes}, {14204}, AddOutcome::Added},
        {"past with 38", {}, false, false, true, bookCell(yesterday, 1000, 1200), {}, {}, AddOutcome::Added},
    };
    // Counts the Added cases so far, since each added row stays in the database for the cases
    // after it.
    int added = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Rights and debt flags are set again on every pass, so a case sees only what its own
        // entry lists.
        ASSERT_NO_FATAL_FAILURE(setMissingRights(db, c.missingRights));
        setDebtFlags(c.warn, c.forbid);
        ScriptedPrompter p(c.answers);
        const AddResult r = addFromDailyBook(db, student(c.studentMale), c.cell, noDialog(), p);
        EXPECT_EQ(p.ids(), c.ids);
        EXPECT_EQ(r.outcome, c.outcome);
        if (r.outcome == AddOutcome::Added)
            ++added;
        // A refused case must store nothing, so the row count grows only with Added.
        EXPECT_EQ(allSessions(db).size(), added);
    }
}

TEST_P(BookingTest, DebtorUnderEachSettingCombination)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 11, true, 1)); // owes one rial
    // Student 12 owes nothing, so no flag combination shows a debt message for it.
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 12, true, 0));
    struct Case {
        int studentId;
        bool warn, forbid;
        Answer answer;
        QList<int> ids;
        bool added;
    };
    // Warn alone asks 14204 and the answer decides; forbid refuses with 14205 without asking, even
    // when warn is also on; no flags, no debt or an unknown student books without a message.
    const Case cases[] = {
        {11, false, false, Answer::No, {}, true},      {11, true, false, Answer::No, {14204}, false},
        {11, true, false, Answer::Yes, {14204}, true}, {11, false, true, Answer::Yes, {14205}, false},
        {11, true, true, Answer::Yes, {14205}, false}, {12, true, true, Answer::No, {}, true},
        {99, true, true, Answer::No, {}, true}, // no such student: not a debtor
    };
    // Each case moves the slot forward by 200 (two hours): 600 to 800, then 800 to 1000, and so
    // on. Rows from earlier cases therefore never overlap the new one, and no overlap question is
    // asked.
    int start = 600;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.studentId << " warn " << c.warn << " forbid " << c.forbid);
        setDebtFlags(c.warn, c.forbid);
        ActiveStudent s = student();
        s.id = c.studentId;
        // the daily book and the board ask and refuse alike
        ScriptedPrompter book({c.answer});
        // The daily book books tomorrow with the same answer script as the board below, so both
        // paths can be compared on one case.
        const AddResult b = addFromDailyBook(db, s, bookCell(tomorrow, start, start + 200), noDialog(), book);
        EXPECT_EQ(book.ids(), c.ids);
        EXPECT_EQ(b.outcome == AddOutcome::Added, c.added);
        ScriptedPrompter board({c.answer});
        // The board books the day after tomorrow so its row does not overlap the daily-book row
        // just stored at the same times.
        const AddResult d = addFromBoard(db, s, boardCell(SolarDate::NextDay(tomorrow), start, start + 200),
                                         BoardState(), board);
        EXPECT_EQ(board.ids(), c.ids);
        EXPECT_EQ(d.outcome == AddOutcome::Added, c.added);
        start += 200;
    }
}

// Where the school requires permission to book, a student without it is refused in the daily
// book and on the board (15420) and nothing is stored; with it, or without the requirement, the
// booking goes on.
TEST_P(BookingTest, PermissionToBookWhereTheSchoolRequiresIt)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    struct Case {
        bool required, permitted;
        QList<int> ids;
        bool added;
    } const cases[] = {
        {false, false, {}, true}, {true, false, {15420}, false}, {true, true, {}, true},
    };
    int start = 600;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "required " << c.required << " permitted " << c.permitted);
        // AllowTS set to 1 turns the requirement on; the cases show that only then does the
        // student's TSAllow column matter.
        settings::setNumber(QStringLiteral("AllowTS"), c.required ? 1 : 0);
        // TSAllow is written directly on the student row, so the same student can be switched
        // between cases.
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET TSAllow = ? WHERE ID = ?"), {c.permitted ? 1 : 0, kStudent}));
        ScriptedPrompter book;
        const AddResult b = addFromDailyBook(db, student(), bookCell(tomorrow, start, start + 200), noDialog(), book);
        EXPECT_EQ(book.ids(), c.ids);
        EXPECT_EQ(b.outcome == AddOutcome::Added, c.added);
        ScriptedPrompter board;
        const AddResult d = addFromBoard(db, student(), boardCell(SolarDate::NextDay(tomorrow), start, start + 200),
                                         BoardState(), board);
        EXPECT_EQ(board.ids(), c.ids);
        EXPECT_EQ(d.outcome == AddOutcome::Added, c.added);
        start += 200;
    }
    // The requirement is turned off again after the loop so later tests start without it.
    settings::setNumber(QStringLiteral("AllowTS"), 0);
    // Two of the three cases book both in the daily book and on the board: four rows.
    EXPECT_EQ(allSessions(db).size(), 4);
}

TEST_P(BookingTest, DebtCheckModesKeepEachCallersOrder)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // checkDebt reads only the students' debt, so this test adds no login or educators.
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 11, true, 1)); // owes one rial
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 12, true, 0));
    using K = Outcome::Kind;
    struct Case {
        const char *name;
        DebtCheck mode;
        int studentId;
        bool warn, forbid;
        Answer answer;
        QList<int> asked; // shown by checkDebt itself
        K kind;
        int message;
    };
    // RefuseThenAsk refuses on forbid before asking. AskThenRefuse asks first when warn is on and
    // refuses on forbid only after a Yes. Warn shows 14203 as a note and never refuses. Refuse
    // refuses on forbid and ignores warn.
    const Case cases[] = {
        {"refuse first: forbid", DebtCheck::RefuseThenAsk, 11, true, true, Answer::Yes, {}, K::Refused, 14205},
        {"refuse first: warn yes", DebtCheck::RefuseThenAsk, 11, true, false, Answer::Yes, {14204}, K::Done, 0},
        {"refuse first: warn no", DebtCheck::RefuseThenAsk, 11, true, false, Answer::No, {14204}, K::Refused, 0},
        {"ask first: both, yes", DebtCheck::AskThenRefuse, 11, true, true, Answer::Yes, {14204}, K::Refused, 14205},
        {"ask first: both, no", DebtCheck::AskThenRefuse, 11, true, true, Answer::No, {14204}, K::Refused, 0},
        {"ask first: forbid only", DebtCheck::AskThenRefuse, 11, false, true, Answer::Yes, {}, K::Refused, 14205},
        {"ask first: warn yes", DebtCheck::AskThenRefuse, 11, true, false, Answer::Yes, {14204}, K::Done, 0},
        {"warn: note", DebtCheck::Warn, 11, true, true, Answer::No, {14203}, K::Done, 0},
        {"warn: forbid only", DebtCheck::Warn, 11, false, true, Answer::No, {}, K::Done, 0},
        {"refuse: forbid", DebtCheck::Refuse, 11, true, true, Answer::No, {}, K::Refused, 14205},
        {"refuse: warn only", DebtCheck::Refuse, 11, true, false, Answer::No, {}, K::Done, 0},
        {"no debt", DebtCheck::AskThenRefuse, 12, true, true, Answer::No, {}, K::Done, 0},
        {"settings off", DebtCheck::RefuseThenAsk, 11, false, false, Answer::No, {}, K::Done, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setDebtFlags(c.warn, c.forbid);
        ScriptedPrompter p({c.answer});
        // checkDebt shows only its own questions and notes; a refusal comes back in o.message for
        // the caller to show.
        const Outcome o = checkDebt(db, c.studentId, c.mode, p);
        EXPECT_EQ(p.ids(), c.asked);
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(o.message, c.message);
        // The caller shows the refusal: 14205 with the stop icon, nothing for the user's No.
        p.clear();
        // show() returns true only for Done; for a refusal it shows message when nonzero and
        // returns false, so a user's No shows nothing more.
        EXPECT_EQ(o.show(p), c.kind == K::Done);
        EXPECT_EQ(p.ids(), c.message ? QList<int>{c.message} : QList<int>{});
        if (c.message) {
            EXPECT_EQ(p.shown().first().icon, Icon::Stop);
        }
    }
}

// No database: a male student with a female educator is refused whatever the permit, a female
// student with a male educator needs the permit, and same-sex pairs are always allowed.
TEST(SexRule, FemaleEducatorsTeachWomenAndMenNeedAPermitForWomen)
{
    struct Case {
        bool studentMale, educatorMale, permit;
        SexRule rule;
    };
    const Case cases[] = {
        {true, false, true, SexRule::FemaleEducatorMaleStudent},
        {true, false, false, SexRule::FemaleEducatorMaleStudent},
        {false, true, false, SexRule::NoPermitForFemale},
        {false, true, true, SexRule::Allowed},
        {false, false, false, SexRule::Allowed},
        {true, true, false, SexRule::Allowed},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sexRule(c.studentMale, c.educatorMale, c.permit), c.rule)
            << c.studentMale << c.educatorMale << c.permit;
    // sexRuleMessage maps each refusal to its message id and Allowed to 0.
    EXPECT_EQ(sexRuleMessage(SexRule::FemaleEducatorMaleStudent), 14136);
    EXPECT_EQ(sexRuleMessage(SexRule::NoPermitForFemale), 14137);
    EXPECT_EQ(sexRuleMessage(SexRule::Allowed), 0);
}

TEST_P(BookingTest, DailyBookOverlapAsksAboutTheFirstConflict)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    addSession(db, session(1, kStudent, 2, tomorrow, CancelledByStudent, 800, 1000)); // never
    // Rows 2 and 3 both overlap 8:00 to 10:00. The question names row 2 of educator 2, so the
    // first conflicting row is reported, whichever educator it belongs to.
    addSession(db, session(2, kStudent, 2, tomorrow, Booked, 900, 1100));
    addSession(db, session(3, kStudent, kEducator, tomorrow, Booked, 700, 900));
    // Row 4 starts exactly where the booking ends; touching ends do not overlap.
    addSession(db, session(4, kStudent, kEducator, tomorrow, Booked, 1000, 1200, -30));

    ScriptedPrompter no({Answer::No});
    EXPECT_EQ(addFromDailyBook(db, student(), bookCell(tomorrow), noDialog(), no).outcome,
              AddOutcome::Refused);
    ASSERT_EQ(no.shown().size(), 1);
    const Prompt &q = no.shown()[0];
    // The overlap question is built from the conflicting row rather than taken from a message
    // table, so the prompter records id 0.
    EXPECT_EQ(q.messageId, 0);
    EXPECT_EQ(q.titleId, texts::TitleWarning);
    EXPECT_EQ(q.buttons, Buttons::YesNo);
    EXPECT_EQ(q.icon, Icon::Exclamation);
    // the first conflicting row, with its own times, date and educator
    EXPECT_EQ(q.text, QStringLiteral("جلسهای که شما قصد افزودن آن را دارید با جلسه زیر تداخل دارد:\n"
                                     "زمان: (09:00 - 11:00) - ")
                          + SolarDate::ToText(tomorrow)
                          + QStringLiteral("\nمربی: مریم احمدی\nبا این حال آیا مایلید این جلسه اضافه گردد؟"));
    // Answering No stores nothing: still the four rows.
    EXPECT_EQ(allSessions(db).size(), 4);

    ScriptedPrompter yes({Answer::Yes});
    EXPECT_EQ(addFromDailyBook(db, student(), bookCell(tomorrow), noDialog(), yes).outcome,
              AddOutcome::Added);
    // Yes goes on and stores the session despite the overlap.
    EXPECT_EQ(yes.ids(), QList<int>{0});
    EXPECT_EQ(allSessions(db).size(), 5);

    // 12:00-14:00 only touches the 10:00-12:00 row (its Delay is not looked at)
    ScriptedPrompter none;
    EXPECT_EQ(addFromDailyBook(db, student(), bookCell(tomorrow, 1200, 1400), noDialog(), none).outcome,
              AddOutcome::Added);
    EXPECT_TRUE(none.ids().isEmpty());
}

TEST_P(BookingTest, DailyBookCellsThatTakeNoSession)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // A cell already holding another student's Booked session.
    BookCell held = bookCell(tomorrow);
    held.studentId = 11;
    held.code = Booked;
    // A cell whose code is TimeRestriction.
    BookCell blocked = bookCell(tomorrow);
    blocked.code = TimeRestriction;
    // A cell labelled * takes no session.
    BookCell rest = bookCell(tomorrow, 2000, 2200);
    rest.label = QStringLiteral("*");
    // Another student's Temporary session; only the student's own temporary row is removed, as the
    // next test shows.
    BookCell otherTemporary = bookCell(tomorrow);
    otherTemporary.studentId = 11;
    otherTemporary.code = Temporary;
    for (const BookCell &c : {held, blocked, rest, otherTemporary}) {
        ScriptedPrompter p;
        // Ignored means nothing is asked and nothing is stored.
        EXPECT_EQ(addFromDailyBook(db, student(), c, noDialog(), p).outcome, AddOutcome::Ignored);
        EXPECT_TRUE(p.ids().isEmpty());
    }
    ScriptedPrompter p;
    // A default ActiveStudent, with no student chosen, is ignored as well.
    ActiveStudent nobody;
    EXPECT_EQ(addFromDailyBook(db, nobody, bookCell(tomorrow), noDialog(), p).outcome,
              AddOutcome::Ignored);
    EXPECT_TRUE(p.ids().isEmpty());
    EXPECT_TRUE(allSessions(db).isEmpty());
}

TEST_P(BookingTest, DailyBookRemovesTheStudentsOwnTemporarySession)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    addSession(db, session(1, kStudent, kEducator, tomorrow, Temporary, 800, 1000));
    addSession(db, session(2, kStudent, kEducator, yesterday, Temporary, 800, 1000));
    addSession(db, session(3, 11, kEducator, tomorrow, CancelledByStudent, 800, 1000));
    // A cell showing kStudent's own Temporary session: the call removes that row instead of
    // booking.
    BookCell own = bookCell(tomorrow);
    own.studentId = kStudent;
    own.code = Temporary;
    BookCell pastOwn = own;
    pastOwn.date = yesterday;

    struct Case {
        const char *name;
        std::initializer_list<int> missing;
        BookCell cell;
        QList<int> ids;
        AddOutcome outcome;
        int rowsLeft;
    };
    // The cases share the rows. The three refusals leave all three rows. The fourth case removes
    // row 1. The fifth finds it gone and reports 14088 as SlotTaken. The last removes yesterday's
    // row 2 once the past-delete right is back. Both delete rights are needed.
    const Case cases[] = {
        {"no right 29", {RightDeleteSession}, own, {14062}, AddOutcome::Refused, 3},
        {"no right 36", {RightDeleteSession2}, own, {14062}, AddOutcome::Refused, 3},
        {"past without 40", {RightDeletePast}, pastOwn, {14062}, AddOutcome::Refused, 3},
        {"deleted without a question", {}, own, {}, AddOutcome::Removed, 2},
        {"gone meanwhile", {}, own, {14088}, AddOutcome::SlotTaken, 2},
        {"past with 40", {}, pastOwn, {}, AddOutcome::Removed, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(setMissingRights(db, c.missing));
        ScriptedPrompter p;
        EXPECT_EQ(addFromDailyBook(db, student(), c.cell, noDialog(), p).outcome, c.outcome);
        EXPECT_EQ(p.ids(), c.ids);
        EXPECT_EQ(allSessions(db).size(), c.rowsLeft);
    }
    EXPECT_EQ(allSessions(db).first().ID, 3); // the other student's row stays
}

TEST_P(BookingTest, DailyBookCellWithoutShiftAsksToSetOne)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // Times 0 to 0 and an empty label describe a position where the educator has no shift.
    BookCell noShift = bookCell(tomorrow, 0, 0);
    noShift.position = 5;
    noShift.label.clear();
    // Splits tomorrow into year, month and day for the setShift calls below.
    int y = 0, m = 0, d = 0;
    SolarDate::SplitValue(tomorrow, y, m, d);

    int opened = 0;
    // Answering No to 14044 refuses without opening the dialog, so opened stays 0.
    ScriptedPrompter declined({Answer::No});
    EXPECT_EQ(addFromDailyBook(db, student(), noShift, [&] { return ++opened, true; }, declined).outcome,
              AddOutcome::Refused);
    EXPECT_EQ(declined.ids(), QList<int>{14044});
    EXPECT_EQ(opened, 0);

    // Yes opens the dialog; a callback returning false refuses, and shiftChanged stays false.
    ScriptedPrompter cancelled({Answer::Yes});
    const AddResult c = addFromDailyBook(db, student(), noShift, [&] { return ++opened, false; }, cancelled);
    EXPECT_EQ(c.outcome, AddOutcome::Refused);
    EXPECT_FALSE(c.shiftChanged);
    EXPECT_EQ(opened, 1);

    // The dialog sets a shift of kind 1 from 7:00: position 5 runs 14:00-16:00.
    ScriptedPrompter set({Answer::Yes});
    const AddResult r = addFromDailyBook(
        db, student(), noShift,
        [&] {
            ScriptedPrompter inner;
            // The callback writes the shift with its own prompter and returns true only when
            // setShift reports Done; the booking then uses the new times of position 5.
            return setShift(db, {kEducator, y, m, 700, 1, false}, inner) == ShiftResult::Done;
        },
        set);
    EXPECT_EQ(set.ids(), QList<int>{14044});
    EXPECT_EQ(r.outcome, AddOutcome::Added);
    EXPECT_TRUE(r.shiftChanged);
    const auto rows = allSessions(db);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].StartTime, 1400);
    EXPECT_EQ(rows[0].EndTime, 1600);

    // The rest position of the new shift takes no session.
    BookCell restCell = noShift;
    // Educator 2 is female, so the female student is used to pass the sex rule and reach the rest
    // position.
    restCell.educator.id = 2;
    restCell.educator.male = false;
    restCell.position = 4;
    ScriptedPrompter rest({Answer::Yes});
    const AddResult rr = addFromDailyBook(
        db, student(false), restCell,
        [&] {
            ScriptedPrompter inner;
            return setShift(db, {2, y, m, 700, 1, false}, inner) == ShiftResult::Done;
        },
        rest);
    // Nothing is booked, yet shiftChanged and refresh() are true, so the caller still redraws the
    // new shift.
    EXPECT_EQ(rr.outcome, AddOutcome::Ignored);
    EXPECT_TRUE(rr.shiftChanged);
    EXPECT_TRUE(rr.refresh());
    EXPECT_EQ(allSessions(db).size(), 1);
}

TEST_P(BookingTest, DailyBookSlotFilledMeanwhileIsReportedAndNotWrittenTwice)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // Another workstation booked the slot after this book was filled; a cancelled row does not
    // fill it.
    addSession(db, session(50, 11, kEducator, tomorrow, CancelledByEducator, 1000, 1200));
    addSession(db, session(51, 11, kEducator, tomorrow, Booked, 800, 1000));
    // Read before the call to show that a refused booking does not raise the counter.
    const int before = counter(db, CSettingSet::CounterNew);
    ScriptedPrompter p;
    const AddResult r = addFromDailyBook(db, student(), bookCell(tomorrow), noDialog(), p);
    EXPECT_EQ(r.outcome, AddOutcome::SlotTaken);
    EXPECT_TRUE(r.refresh());
    // The daily book reports a slot taken with 14087; the board uses 14026.
    EXPECT_EQ(p.ids(), QList<int>{14087});
    EXPECT_EQ(allSessions(db).size(), 2);
    EXPECT_EQ(counter(db, CSettingSet::CounterNew), before);

    // The 10:00 to 12:00 slot holds only a cancelled row, so it books.
    ScriptedPrompter q;
    EXPECT_EQ(addFromDailyBook(db, student(), bookCell(tomorrow, 1000, 1200), noDialog(), q).outcome,
              AddOutcome::Added);
}

// ---- the educator board ---------------------------------------------------------------------

TEST_P(BookingTest, BoardRefusesInItsOrder)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // The student owes 100, so the debt flags decide the last cases.
    ASSERT_NO_FATAL_FAILURE(prepare(db, 100));
    BoardCell noEducator = boardCell(tomorrow);
    // An educator id of 0; the case "no educator" expects 14024 for it.
    noEducator.educator = EducatorInfo{0, true, true};
    BoardCell female = boardCell(yesterday);
    female.educator = {2, false, true};
    // A date value the board ignores without any message.
    BoardCell badDay = boardCell(14050232);
    BoardCell filled = boardCell(tomorrow);
    // A cell whose text is not empty counts as filled and is refused with 14026 before the debt
    // check.
    filled.text = QStringLiteral("~*(11)~x");
    BoardState viewOnly;
    viewOnly.viewOnly = true;

    struct Case {
        const char *name;
        std::initializer_list<int> missing;
        bool warn, forbid;
        BoardCell cell;
        BoardState state;
        QList<Answer> answers;
        QList<int> ids;
        AddOutcome outcome;
    };
    // Board order: right, view-only, educator, day, sex rule, past date, filled cell, then debt
    // with forbid before warn. Unlike the daily book, a past date is refused with 14043 even when
    // the right is held.
    const Case cases[] = {
        {"no right 34", {RightAddSession}, true, true, noEducator, viewOnly, {}, {14062}, AddOutcome::Refused},
        {"view only", {}, true, true, noEducator, viewOnly, {}, {}, AddOutcome::Ignored},
        {"no educator", {}, true, true, noEducator, {}, {}, {14024}, AddOutcome::Refused},
        {"bad day", {}, true, true, badDay, {}, {}, {}, AddOutcome::Ignored},
        {"sex before date and debt", {}, true, true, female, {}, {}, {14136}, AddOutcome::Refused},
        {"past with 38", {}, true, true, boardCell(yesterday), {}, {}, {14043}, AddOutcome::Refused},
        {"past without 38", {RightAddPast}, true, true, boardCell(yesterday), {}, {}, {14062}, AddOutcome::Refused},
        {"filled cell before debt", {}, true, true, filled, {}, {}, {14026}, AddOutcome::Refused},
        {"forbid first", {}, true, true, boardCell(tomorrow), {}, {}, {14205}, AddOutcome::Refused},
        {"warn, no", {}, true, false, boardCell(tomorrow), {}, {Answer::No}, {14204}, AddOutcome::Refused},
        {"warn, yes", {}, true, false, boardCell(tomorrow), {}, {Answer::Yes}, {14204}, AddOutcome::Added},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(setMissingRights(db, c.missing));
        setDebtFlags(c.warn, c.forbid);
        ScriptedPrompter p(c.answers);
        const AddResult r = addFromBoard(db, student(), c.cell, c.state, p);
        EXPECT_EQ(p.ids(), c.ids);
        EXPECT_EQ(r.outcome, c.outcome);
        // Every refusal must leave the table empty; only the last case adds the one row.
        if (c.outcome != AddOutcome::Added) {
            EXPECT_TRUE(allSessions(db).isEmpty());
        }
    }
    ASSERT_EQ(allSessions(db).size(), 1);
    // Board bookings are also stored as Temporary with no delay.
    EXPECT_EQ(allSessions(db)[0].TransactID, Temporary);
    EXPECT_EQ(allSessions(db)[0].Delay, 0);
}

TEST_P(BookingTest, BoardSexRuleMessagesAreWarnings)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    BoardCell female = boardCell(tomorrow);
    female.educator = {2, false, true};
    BoardCell noPermit = boardCell(tomorrow);
    noPermit.educator = {kEducator, true, false};
    // One prompter is shared, so its ids collect the messages of both calls in order.
    ScriptedPrompter p;
    EXPECT_EQ(addFromBoard(db, student(true), female, {}, p).outcome, AddOutcome::Refused);
    EXPECT_EQ(addFromBoard(db, student(false), noPermit, {}, p).outcome, AddOutcome::Refused);
    EXPECT_EQ(p.ids(), (QList<int>{14136, 14137}));
    for (const Prompt &shown : p.shown())
        EXPECT_EQ(shown.titleId, texts::TitleWarning);
    // A female student with the male permitted educator is allowed; no question arises, so the
    // empty script is enough.
    EXPECT_EQ(addFromBoard(db, student(false), boardCell(tomorrow), {}, p).outcome, AddOutcome::Added);
}

TEST_P(BookingTest, BoardOverlapLooksAtEveryNonCancelledRowOfTheStudent)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // Cancelled rows, a row on another day and another student's row must not raise an overlap
    // question.
    addSession(db, session(1, kStudent, 2, tomorrow, CancelledBySchool, 800, 1000));
    addSession(db, session(2, kStudent, 2, tomorrow, CancelledByEducator, 800, 1000));
    addSession(db, session(3, kStudent, 2, today, Booked, 800, 1000)); // other day
    addSession(db, session(4, 11, 2, tomorrow, Booked, 800, 1000));    // other student
    ScriptedPrompter quiet;
    EXPECT_EQ(addFromBoard(db, student(), boardCell(tomorrow), {}, quiet).outcome, AddOutcome::Added);
    EXPECT_TRUE(quiet.ids().isEmpty());

    // a StudentAbsent row of another educator conflicts with 9:00-11:00
    addSession(db, session(5, kStudent, 2, tomorrow, StudentAbsent, 1000, 1200));
    ScriptedPrompter asked({Answer::No});
    EXPECT_EQ(addFromBoard(db, student(), boardCell(tomorrow, 1000, 1200), {}, asked).outcome,
              AddOutcome::Refused);
    EXPECT_EQ(asked.ids(), QList<int>{0});
    // The question quotes the conflicting row's own times.
    EXPECT_TRUE(asked.shown()[0].text.contains(QStringLiteral("(10:00 - 12:00)")));
}

TEST_P(BookingTest, BoardReportsTheSessionTarget)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // Eight rows on later days, every second one cancelled: the count includes them all.
    for (int i = 0; i < 8; ++i) // eight rows of any code
        addSession(db, session(i + 1, kStudent, 2, SolarDate::AddDays(tomorrow, 2 + i),
                               i % 2 ? CancelledByStudent : Booked, 800, 1000));
    BoardState board;
    board.sessionTarget = 10;
    ScriptedPrompter p;
    // Eight stored rows plus this one make nine, short of the target of 10.
    const AddResult ninth = addFromBoard(db, student(), boardCell(tomorrow, 600, 800), board, p);
    EXPECT_EQ(ninth.outcome, AddOutcome::Added);
    EXPECT_FALSE(ninth.targetReached);
    // The tenth row reaches the target.
    const AddResult tenth = addFromBoard(db, student(), boardCell(tomorrow, 800, 1000), board, p);
    EXPECT_TRUE(tenth.targetReached);
    // With refresh off, targetReached stays false even at eleven rows.
    board.refresh = false;
    const AddResult quiet = addFromBoard(db, student(), boardCell(tomorrow, 1000, 1200), board, p);
    EXPECT_EQ(quiet.outcome, AddOutcome::Added);
    EXPECT_FALSE(quiet.targetReached);
    // A target of 0 is no target: eleven rows reach nothing.
    board.refresh = true;
    board.sessionTarget = 0;
    const AddResult none = addFromBoard(db, student(), boardCell(tomorrow, 1200, 1400), board, p);
    EXPECT_EQ(none.outcome, AddOutcome::Added);
    EXPECT_FALSE(none.targetReached);
}

// A slot filled meanwhile by an active row is taken (14026); one holding only a cancelled row is
// not, and the board books it.
TEST_P(BookingTest, BoardSlotFilledMeanwhileByAnActiveRowNeverByACancelledOne)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // Only a cancelled row of another student in 8:00 to 10:00, so the board books that slot.
    addSession(db, session(1, 11, kEducator, tomorrow, CancelledByStudent, 800, 1000));
    // An active row in 10:00 to 12:00 makes that slot taken.
    addSession(db, session(2, 11, kEducator, tomorrow, Booked, 1000, 1200));
    struct Case {
        int start;
        AddOutcome outcome;
        QList<int> ids;
        int rows;
    } const cases[] = {
        {1000, AddOutcome::SlotTaken, {14026}, 2},
        {800, AddOutcome::Added, {}, 3},
    };
    for (const Case &c : cases) {
        ScriptedPrompter p;
        const AddResult r = addFromBoard(db, student(), boardCell(tomorrow, c.start, c.start + 200), {}, p);
        EXPECT_EQ(r.outcome, c.outcome) << c.start;
        EXPECT_EQ(p.ids(), c.ids) << c.start;
        EXPECT_EQ(allSessions(db).size(), c.rows) << c.start;
    }
}

// A write the database refuses is reported with 14001, stores nothing and leaves the counter as it
// was, on the board and in the daily book alike.
TEST_P(BookingTest, AFailedWriteIsReportedAndStoresNothing)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    CSettingSet setting(db);
    ASSERT_TRUE(setting.WriteSetting(CSettingSet::CounterNew, 120));
    // Every insert into tTimeSheet is made to fail. SQLite raises ABORT in the trigger body.
    // PostgreSQL needs a plpgsql trigger function that raises an exception.
    if (GetParam() == Backend::Sqlite) {
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER refuse_rows BEFORE INSERT ON tTimeSheet "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    } else {
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE FUNCTION refuse_rows() RETURNS trigger AS $$ BEGIN "
                                           "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql")));
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER refuse_rows BEFORE INSERT ON tTimeSheet "
                                           "FOR EACH ROW EXECUTE FUNCTION refuse_rows()")));
    }
    {
        ScriptedPrompter p;
        const AddResult r = addFromDailyBook(db, student(), bookCell(tomorrow), noDialog(), p);
        EXPECT_EQ(r.outcome, AddOutcome::DatabaseError);
        // The daily book still asks for a refresh after the failed write.
        EXPECT_TRUE(r.refresh());
        EXPECT_EQ(p.ids(), QList<int>{14001});
    }
    {
        ScriptedPrompter p;
        const AddResult r = addFromBoard(db, student(), boardCell(tomorrow), {}, p);
        EXPECT_EQ(r.outcome, AddOutcome::DatabaseError);
        EXPECT_EQ(p.ids(), QList<int>{14001});
    }
    EXPECT_TRUE(allSessions(db).isEmpty());
    // The counter is still 120, so the id taken for a failed insert does not stay taken.
    EXPECT_EQ(counter(db, CSettingSet::CounterNew), 120);
}

// Runs every TEST_P above once for each backend that GetParam() returns.
ZV_SESSION_BACKENDS(BookingTest);
