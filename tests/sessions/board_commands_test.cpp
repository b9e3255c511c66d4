/*
 * Tests the commands of the educator's monthly board: clicking a cell, inserting, blocking and
 * unblocking days, positions and cells, the Alt-click code change, the delay cascade, deleting a
 * student's temporaries, and month navigation. prepare() gives educators 1 and 2 a 7:00 shift in
 * 1405/02 with eight two-hour positions, the eighth being the rest one. month() builds a
 * BoardMonth from the rows in the database at that moment, and the tests hand its cells to the
 * commands. Because a BoardMonth is a snapshot, several tests keep a stale one on purpose to show
 * that each command checks the database again. Prompters record every message id, so each case
 * checks both the outcome and what was asked.
 */
#include "sessions_fixture.h"
#include "sessions/board_commands.h"
#include "sessions/rights.h"
#include "sessions/time_sheet.h"
#include "support/scripted_prompter.h"

#include <QThread>
#include <functional>

using namespace sessions;

namespace {

// A prompter that runs `hook` when a given text or message is asked, before answering.
class HookPrompter : public ScriptedPrompter
{
public:
    using ScriptedPrompter::ScriptedPrompter;
    // Runs with each prompt before the scripted answer is taken, so a test can change the database
    // while a question is open.
    std::function<void(const Prompt &)> hook;

protected:
    // Calls the hook first, then leaves the answer to the base class.
    Answer ask(const Prompt &prompt) override
    {
        if (hook)
            hook(prompt);
        return ScriptedPrompter::ask(prompt);
    }
};

class BoardCommandsTest : public SessionsDbTest
{
protected:
    // The educator whose board every test builds and clicks.
    static constexpr int kEdu = 1;
    // The board's month: 1405/02 (today is the 20th), educator 1 with a 7:00 shift of kind 0.
    static constexpr int kYear = 1405;
    static constexpr int kMonth = 2;

    // restKind 0 gives the eight positions the tests use, from 7:00 in two-hour steps with
    // position 8 as the rest. setShift must return Done for both educators.
    void prepare(Database &db)
    {
        ASSERT_NO_FATAL_FAILURE(logIn(db));
        ASSERT_NO_FATAL_FAILURE(addStudent(db, 10, true));
        ASSERT_NO_FATAL_FAILURE(addStudent(db, 11, true, 0, QStringLiteral("رضا"), QStringLiteral("کریمی")));
        ASSERT_NO_FATAL_FAILURE(addEducator(db, kEdu, true, true));
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 2, true, true));
        ScriptedPrompter quiet;
        for (int edu : {kEdu, 2}) {
            ShiftRequest r;
            r.educatorId = edu;
            r.year = kYear;
            r.month = kMonth;
            r.startTime = 700;
            r.restKind = 0;
            ASSERT_EQ(setShift(db, r, quiet), ShiftResult::Done);
        }
    }

    // Commands take the educator, the active student and the view-only flag from this context. A
    // view-only context makes every command return without writing or asking.
    BoardContext context(bool viewOnly = false) const
    {
        BoardContext b;
        b.educator.id = kEdu;
        b.student = active();
        b.state.viewOnly = viewOnly;
        return b;
    }

    // Builds the cells as the board would show them, with student 10 as the active student.
    // Today's date decides which days count as past.
    BoardMonth month(Database &db, bool viewOnly = false)
    {
        QVector<BoardRow> rows;
        EXPECT_TRUE(readBoardRows(db, kEdu, kYear, kMonth, rows));
        BoardOptions o;
        o.viewOnly = viewOnly;
        o.activeStudentId = 10;
        return buildBoardMonth(kEdu, kYear, kMonth, monthShifts(db, kYear, kMonth).value(kEdu), rows, o,
                               SolarDate::TodayValue());
    }

    // Returns -1 when the query fails or yields no row. No expected count is negative, so a broken
    // query fails the check.
    static int countRows(Database &db, const QString &where, const QVariantList &params = {})
    {
        QSqlQuery q;
        if (!db.exec(QStringLiteral("SELECT COUNT(*) FROM tTimeSheet WHERE ") + where, params, &q) || !q.next())
            return -1;
        return q.value(0).toInt();
    }
};

} // namespace

TEST_P(BoardCommandsTest, ClickFlowDecidesOnTheCellsData)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // Day 25: a temporary row of student 11 at 7-9 whose stored name starts like a temporary
    // cell; a booking at 9-11 whose name starts with "~*" too.
    TimeSheetRow temp = session(500, 11, kEdu, 14050225, Temporary, 700, 900);
    temp.StudentName = QStringLiteral("رضا کریمی");
    ASSERT_NO_FATAL_FAILURE(addSession(db, temp));
    TimeSheetRow lookalike = session(501, 11, kEdu, 14050225, Booked, 900, 1100);
    // The booking's stored name is chosen so its cell text also begins with "~*" like the
    // temporary cell. The click must therefore go by the row's code, not by the text.
    lookalike.StudentName = QStringLiteral(" *نام");
    ASSERT_NO_FATAL_FAILURE(addSession(db, lookalike));

    BoardMonth m = month(db);
    ASSERT_TRUE(m.cell(25, 2).text.startsWith(QStringLiteral("~*")));

    // View-only, rest position and no shift: nothing, no message.
    ScriptedPrompter silent;
    EXPECT_EQ(boardClick(db, context(true), m.cell(25, 1), silent).action, BoardAction::Nothing);
    EXPECT_EQ(boardClick(db, context(), m.cell(25, 8), silent).action, BoardAction::Nothing);
    EXPECT_TRUE(silent.ids().isEmpty());

    // The lookalike is a booking: the click asks 14163 naming its student and deletes nothing.
    ScriptedPrompter ask({Answer::No});
    EXPECT_EQ(boardClick(db, context(), m.cell(25, 2), ask).action, BoardAction::Nothing);
    EXPECT_EQ(ask.ids(), QList<int>{14163});
    // The question names the row's student as "(id) name", taken from the stored row.
    EXPECT_TRUE(ask.shown().first().text.contains(QStringLiteral("(11)  *نام")));
    EXPECT_EQ(countRows(db, QStringLiteral("ID = 501")), 1);

    // The temporary cell: right 29 first, then the row it shows is deleted.
    setMissingRights(db, {RightDeleteSession});
    ScriptedPrompter denied;
    EXPECT_EQ(boardClick(db, context(), m.cell(25, 1), denied).action, BoardAction::Nothing);
    EXPECT_EQ(denied.ids(), QList<int>{14062});
    setMissingRights(db, {});
    ScriptedPrompter p;
    // With the right restored the temporary row is deleted without a question, and the board must
    // be refilled.
    EXPECT_EQ(boardClick(db, context(), m.cell(25, 1), p).action, BoardAction::Refill);
    EXPECT_TRUE(p.ids().isEmpty());
    EXPECT_EQ(countRows(db, QStringLiteral("ID = 500")), 0);

    // Clicking the stale temporary cell again: it has gone, 14088, nothing else deleted.
    ScriptedPrompter stale;
    EXPECT_EQ(boardClick(db, context(), m.cell(25, 1), stale).action, BoardAction::Refill);
    EXPECT_EQ(stale.ids(), QList<int>{14088});

    // An empty cell books for the active student; the same stale empty cell then asks 14163.
    m = month(db);
    ScriptedPrompter add;
    const BoardClickResult booked = boardClick(db, context(), m.cell(26, 3), add);
    EXPECT_EQ(booked.action, BoardAction::Refill);
    EXPECT_EQ(booked.add.outcome, AddOutcome::Added);
    EXPECT_EQ(countRows(db, QStringLiteral("StudentID = 10 AND Date = ? AND StartTime = 1100 AND TransactID = ?"),
                        {14050226, int(Temporary)}),
              1);
    // m still shows that cell empty, but its slot now holds the new row, so the click asks 14163
    // and names student 10.
    ScriptedPrompter again({Answer::Yes});
    EXPECT_EQ(boardClick(db, context(), m.cell(26, 3), again).action, BoardAction::Refill);
    EXPECT_EQ(again.ids(), QList<int>{14163});
    EXPECT_TRUE(again.shown().first().text.contains(QStringLiteral("(10) علی رضایی")));
}

// A slot holding only cancelled rows is free on the board as in the daily book: a click books it
// (no 14163), and the booking is the row the cell shows. The educator's leave
// (active, without a student) still takes its slot.
TEST_P(BoardCommandsTest, TheBoardBooksOverACancelledRow)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    TimeSheetRow cancelled = session(700, 11, kEdu, 14050225, CancelledByStudent, 700, 900);
    cancelled.StudentName = QStringLiteral("رضا کریمی");
    ASSERT_NO_FATAL_FAILURE(addSession(db, cancelled));
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(701, 11, kEdu, 14050225, CancelledBySchool, 900, 1100)));
    TimeSheetRow leave = session(702, 0, kEdu, 14050225, CancelledByEducator, 1100, 1300);
    leave.Active = true; // as the board writes the educator's leave
    ASSERT_NO_FATAL_FAILURE(addSession(db, leave));
    // The cancelled rows still show in their cells but do not take them, while the active leave
    // does.
    BoardMonth m = month(db);
    ASSERT_TRUE(m.cell(25, 1).hasRow());
    EXPECT_FALSE(m.cell(25, 1).taken);
    EXPECT_TRUE(m.cell(25, 3).taken);

    ScriptedPrompter p;
    const BoardClickResult booked = boardClick(db, context(), m.cell(25, 1), p);
    EXPECT_TRUE(p.ids().isEmpty());
    EXPECT_EQ(booked.add.outcome, AddOutcome::Added);
    // The booking is added beside the cancelled row rather than in its place, so the slot now
    // holds two rows.
    EXPECT_EQ(countRows(db, QStringLiteral("Date = 14050225 AND StartTime = 700")), 2);
    m = month(db);
    // After a rebuild the cell shows the new Temporary row of student 10, not the cancelled one.
    EXPECT_EQ(m.cell(25, 1).code, Temporary);
    EXPECT_EQ(m.cell(25, 1).studentId, 10);
    EXPECT_TRUE(m.cell(25, 1).taken);

    // The leave is asked about (14163) and nothing is added.
    ScriptedPrompter leaveAsk({Answer::No});
    EXPECT_EQ(boardClick(db, context(), m.cell(25, 3), leaveAsk).action, BoardAction::Nothing);
    EXPECT_EQ(leaveAsk.ids(), QList<int>{14163});
    EXPECT_EQ(countRows(db, QStringLiteral("Date = 14050225 AND StartTime = 1100")), 1);

    // A click on the slot holding only a school-cancelled row books it as well.
    ScriptedPrompter second;
    EXPECT_EQ(boardClick(db, context(), m.cell(25, 2), second).add.outcome, AddOutcome::Added);
    EXPECT_TRUE(second.ids().isEmpty());
}

TEST_P(BoardCommandsTest, TemporaryActivatedElsewhereIsNotDeletedFromAStaleCell)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(500, 10, kEdu, 14050225, Temporary, 700, 900)));
    const BoardMonth m = month(db);
    // The temporary is turned into a booking away from the board. The stale cell still shows it as
    // temporary, so the click must answer 14088 and leave the booking in place.
    ASSERT_TRUE(activateTemporary(db, 10).ok);
    ScriptedPrompter p;
    EXPECT_EQ(boardClick(db, context(), m.cell(25, 1), p).action, BoardAction::Refill);
    EXPECT_EQ(p.ids(), QList<int>{14088});
    EXPECT_EQ(countRows(db, QStringLiteral("StudentID = 10 AND TransactID = ?"), {int(Booked)}), 1);
}

TEST_P(BoardCommandsTest, InsertChecksBothRightsThenTheSlot)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    BoardMonth m = month(db);
    // Rights 33 and 35 are each needed. Missing either one refuses with 14062 before the slot is
    // looked at.
    const struct {
        std::initializer_list<int> missing;
        BoardAction action;
        QList<int> ids;
    } cases[] = {
        {{33}, BoardAction::Nothing, {14062}},
        {{35}, BoardAction::Nothing, {14062}},
        {{}, BoardAction::OpenSessionDialog, {}},
    };
    for (const auto &c : cases) {
        setMissingRights(db, c.missing);
        ScriptedPrompter p;
        EXPECT_EQ(boardInsert(db, context(), m.cell(25, 1), p), c.action);
        EXPECT_EQ(p.ids(), c.ids);
    }
    ScriptedPrompter viewOnly;
    EXPECT_EQ(boardInsert(db, context(true), m.cell(25, 1), viewOnly), BoardAction::Nothing);
    EXPECT_TRUE(viewOnly.ids().isEmpty());

    // A cancelled row written by another workstation leaves the slot free; a booking fills it.
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(599, 11, kEdu, 14050225, CancelledByStudent, 700, 900)));
    ScriptedPrompter cancelled;
    EXPECT_EQ(boardInsert(db, context(), m.cell(25, 1), cancelled), BoardAction::OpenSessionDialog);
    EXPECT_TRUE(cancelled.ids().isEmpty());
    // A booking written after m was built. Insert on the stale empty cell finds the slot taken,
    // says 14087 and asks for a refill. On the rebuilt board the cell shows the booking and insert
    // opens the dialog.
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(600, 11, kEdu, 14050225, Booked, 700, 900)));
    ScriptedPrompter p;
    EXPECT_EQ(boardInsert(db, context(), m.cell(25, 1), p), BoardAction::Refill);
    EXPECT_EQ(p.ids(), QList<int>{14087});
    m = month(db);
    ScriptedPrompter shown;
    EXPECT_EQ(boardInsert(db, context(), m.cell(25, 1), shown), BoardAction::OpenSessionDialog);
}

TEST_P(BoardCommandsTest, DelayCascadeStaysWithTheEducatorsLaterSessionsOfThatDay)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    const int d = 14050225;
    // The eighth argument of session() sets the delay, so the edited session already carries 30
    // minutes. It is the one non-zero delay before the cascade.
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(1, 10, kEdu, d, Booked, 700, 900, 30)));        // the edited one
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(2, 11, kEdu, d, Booked, 900, 1100)));           // later: moves
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(3, 12, kEdu, d, Temporary, 1100, 1300)));       // later: moves
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(4, 0, kEdu, d, TimeRestriction, 1300, 1500)));  // other code
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(5, 13, kEdu, d, Supplementary, 1500, 1700)));   // other code
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(6, 14, 2, d, Booked, 900, 1100)));              // other educator
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(7, 15, kEdu, d + 1, Booked, 900, 1100)));       // next day
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(8, 16, kEdu, d, Booked, 600, 700)));            // earlier

    ScriptedPrompter no({Answer::No});
    // The cascade always asks 14118 first. No leaves every other row untouched and returns 0.
    EXPECT_EQ(offerDelayToLaterSessions(db, kEdu, d, 700, 30, no), 0);
    EXPECT_EQ(no.ids(), QList<int>{14118});
    EXPECT_EQ(countRows(db, QStringLiteral("Delay <> 0")), 1);

    ScriptedPrompter yes({Answer::Yes});
    // Yes moves the two later Booked and Temporary rows of the same educator and day, returns
    // their count and stamps them with the current user. The restriction, the supplementary row,
    // the other educator's row, the next day's row and the earlier row keep no delay.
    EXPECT_EQ(offerDelayToLaterSessions(db, kEdu, d, 700, 30, yes), 2);
    QSet<int> moved;
    for (const TimeSheetRow &r : allSessions(db))
        if (r.Delay == 30)
            moved.insert(r.ID);
    EXPECT_EQ(moved, (QSet<int>{1, 2, 3}));
    EXPECT_EQ(countRows(db, QStringLiteral("ID IN (2, 3) AND UserID = ?"), {kUser}), 2);
}

TEST_P(BoardCommandsTest, F3DeletesOnlyTheStudentsTemporaryRowsAfterAsking)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    ScriptedPrompter none;
    // With no temporaries to delete the call returns 0 without a question.
    EXPECT_EQ(deleteStudentTemporaries(db, 10, none), 0);
    EXPECT_TRUE(none.ids().isEmpty());

    ASSERT_NO_FATAL_FAILURE(addSession(db, session(1, 10, kEdu, 14050225, Temporary, 700, 900)));
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(2, 10, 2, 14050226, Temporary, 700, 900)));
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(3, 10, kEdu, 14050227, Booked, 700, 900)));
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(4, 11, kEdu, 14050228, Temporary, 700, 900)));

    // Right 29 is checked before the confirmation 14045 is asked.
    setMissingRights(db, {29});
    ScriptedPrompter denied;
    EXPECT_EQ(deleteStudentTemporaries(db, 10, denied), 0);
    EXPECT_EQ(denied.ids(), QList<int>{14062});
    setMissingRights(db, {});

    ScriptedPrompter no({Answer::No});
    EXPECT_EQ(deleteStudentTemporaries(db, 10, no), 0);
    EXPECT_EQ(no.ids(), QList<int>{14045});
    EXPECT_EQ(allSessions(db).size(), 4);

    ScriptedPrompter yes({Answer::Yes});
    // Only student 10's Temporary rows go, with both educators. Its booking and student 11's
    // temporary stay.
    EXPECT_EQ(deleteStudentTemporaries(db, 10, yes), 2);
    QSet<int> left;
    for (const TimeSheetRow &r : allSessions(db))
        left.insert(r.ID);
    EXPECT_EQ(left, (QSet<int>{3, 4}));
}

TEST_P(BoardCommandsTest, DayBlockRefusedBySessionsElseWritesMissingRowsFromCounter108)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(1, 10, kEdu, 14050225, Booked, 900, 1100)));
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(2, 0, kEdu, 14050226, TimeRestriction, 900, 1100)));
    // New restriction rows take their ids from this counter. Its value beforehand lets the test
    // predict those ids.
    const int counterBefore = counter(db, CSettingSet::CounterBlocking);
    BoardMonth m = month(db);

    ScriptedPrompter refused;
    // Day 25 holds a booking, so the whole day is refused. The single message is
    // dayHoldsSessionText for that code and date, with the code's name in « ».
    EXPECT_EQ(blockDay(db, context(), m, 25, refused), BlockResult::Refused);
    ASSERT_EQ(refused.shown().size(), 1);
    EXPECT_EQ(refused.shown().first().text, dayHoldsSessionText(Booked, 14050225));
    EXPECT_TRUE(refused.shown().first().text.contains(QStringLiteral("«") + codeName(Booked, 14050225) + QStringLiteral("»")));

    ScriptedPrompter past;
    // Day 19 lies before the board's today, so it is refused with 14043.
    EXPECT_EQ(blockDay(db, context(), m, 19, past), BlockResult::Refused);
    EXPECT_EQ(past.ids(), QList<int>{14043});

    ScriptedPrompter viewOnly;
    EXPECT_EQ(blockDay(db, context(true), m, 26, viewOnly), BlockResult::Nothing);
    EXPECT_TRUE(viewOnly.ids().isEmpty());

    // Day 26 holds only a restriction at 9-11, which does not stop the block. No to the question
    // still refuses, and nothing is written.
    ScriptedPrompter no({Answer::No});
    EXPECT_EQ(blockDay(db, context(), m, 26, no), BlockResult::Refused);
    EXPECT_EQ(countRows(db, QStringLiteral("Date = 14050226")), 1);

    ScriptedPrompter yes({Answer::Yes});
    EXPECT_EQ(blockDay(db, context(), m, 26, yes), BlockResult::Done);
    EXPECT_EQ(yes.shown().first().text, blockDayQuestion());
    // Eight positions, the rest one included, one row each: seven new.
    EXPECT_EQ(countRows(db, QStringLiteral("Date = 14050226 AND TransactID = ? AND StudentID = 0 AND EducatorID = ?"),
                        {int(TimeRestriction), kEdu}),
              8);
    // The existing 9-11 restriction is kept as it is, not written a second time.
    EXPECT_EQ(countRows(db, QStringLiteral("Date = 14050226 AND StartTime = 900")), 1);
    // The seven new rows advance the counter by 7, and the last of them has its new value as its
    // id. Each is active, carries the current user and spans two hours.
    EXPECT_EQ(counter(db, CSettingSet::CounterBlocking), counterBefore + 7);
    QSet<int> ids;
    for (const TimeSheetRow &r : allSessions(db))
        if (r.Date == 14050226 && r.StartTime != 900) {
            ids.insert(r.ID);
            EXPECT_TRUE(r.Active);
            EXPECT_EQ(r.UserID, kUser);
            EXPECT_EQ(r.EndTime - r.StartTime, 200);
        }
    EXPECT_EQ(ids.size(), 7);
    EXPECT_EQ(*std::max_element(ids.begin(), ids.end()), counterBefore + 7);
}

TEST_P(BoardCommandsTest, PositionBlockCoversTodayOnwardsAndRechecksUnderTheLock)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // A held lesson on a past day at 9-11 does not stop blocking the rest of the month.
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(1, 10, kEdu, 14050205, Booked, 900, 1100)));
    BoardMonth m = month(db);

    ScriptedPrompter rest;
    // Position 8 is the rest position, so blocking it does nothing.
    EXPECT_EQ(blockPosition(db, context(), m, 8, rest), BlockResult::Nothing);

    // Another workstation books day 30 at 9-11 while the question is open.
    auto other = tdb.connectAgain();
    ASSERT_TRUE(other->isOpen());
    HookPrompter p({Answer::Yes});
    // While the confirmation is open, the hook books day 30 at 9-11 on the second connection.
    // After Yes, blockPosition must check again, refuse with a message naming that Temporary
    // session, and write no restriction at all.
    p.hook = [&](const Prompt &prompt) {
        if (prompt.text == blockPositionQuestion()) {
            ASSERT_EQ(storeNewSession(*other, newSessionRow(active(), kEdu, 14050230, 900, 1100),
                                      SlotRule::AnyRow, p).outcome,
                      AddOutcome::Added);
        }
    };
    EXPECT_EQ(blockPosition(db, context(), m, 2, p), BlockResult::Refused);
    ASSERT_EQ(p.shown().size(), 2);
    EXPECT_EQ(p.shown().last().text, positionHoldsSessionText(Temporary, 14050230));
    EXPECT_EQ(countRows(db, QStringLiteral("TransactID = ?"), {int(TimeRestriction)}), 0);

    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM tTimeSheet WHERE Date = 14050230")));
    ScriptedPrompter yes({Answer::Yes});
    // Once day 30 is free again, the block writes one restriction per day from today to the
    // month's end. The past booking on day 5 does not stand in its way.
    EXPECT_EQ(blockPosition(db, context(), m, 2, yes), BlockResult::Done);
    // Days 20..31 of the month.
    EXPECT_EQ(countRows(db, QStringLiteral("TransactID = ? AND StartTime = 900"), {int(TimeRestriction)}), 12);
    EXPECT_EQ(countRows(db, QStringLiteral("TransactID = ? AND Date < 14050220"), {int(TimeRestriction)}), 0);
    // Again: every slot is already blocked, nothing is written twice.
    ScriptedPrompter twice({Answer::Yes});
    // With every slot of the position already blocked, the call writes nothing and returns
    // Nothing.
    EXPECT_EQ(blockPosition(db, context(), m, 2, twice), BlockResult::Nothing);
    EXPECT_EQ(countRows(db, QStringLiteral("TransactID = ?"), {int(TimeRestriction)}), 12);
}

TEST_P(BoardCommandsTest, CtrlClickBlocksEmptyCellsAndFreesOnlyRowsWithoutAStudent)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // A session whose name holds an early "-", and a leave with a student.
    TimeSheetRow dashed = session(1, 10, kEdu, 14050225, Booked, 900, 1100);
    dashed.StudentName = QStringLiteral("X-Y");
    ASSERT_NO_FATAL_FAILURE(addSession(db, dashed));
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(2, 11, kEdu, 14050225, CancelledByEducator, 1100, 1300)));
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(3, 0, kEdu, 14050225, Repairs, 1300, 1500)));
    BoardMonth m = month(db);

    // Position 2 holds a booking whose name has a dash, and position 3 a leave with a student. The
    // Ctrl-click command leaves both alone and says nothing.
    for (int position : {2, 3}) {
        ScriptedPrompter p;
        EXPECT_EQ(blockOrUnblockCell(db, context(), m.cell(25, position), p), BlockResult::Nothing);
        EXPECT_TRUE(p.ids().isEmpty());
    }
    EXPECT_EQ(countRows(db, QStringLiteral("ID IN (1, 2)")), 2);

    // Blocking an empty cell needs right 37, and removing a row without a student needs right 41.
    // Missing either refuses with 14062.
    setMissingRights(db, {37});
    ScriptedPrompter noBlockRight;
    EXPECT_EQ(blockOrUnblockCell(db, context(), m.cell(25, 1), noBlockRight), BlockResult::Refused);
    EXPECT_EQ(noBlockRight.ids(), QList<int>{14062});
    setMissingRights(db, {41});
    ScriptedPrompter noUnblockRight;
    EXPECT_EQ(blockOrUnblockCell(db, context(), m.cell(25, 4), noUnblockRight), BlockResult::Refused);
    EXPECT_EQ(noUnblockRight.ids(), QList<int>{14062});
    setMissingRights(db, {});

    ScriptedPrompter p;
    // The Repairs row has no student, so the cell command deletes it. The same stale cell clicked
    // again finds the row gone, returns Gone and says 14088.
    EXPECT_EQ(blockOrUnblockCell(db, context(), m.cell(25, 4), p), BlockResult::Done);
    EXPECT_EQ(countRows(db, QStringLiteral("ID = 3")), 0);
    EXPECT_EQ(blockOrUnblockCell(db, context(), m.cell(25, 4), p), BlockResult::Gone);
    EXPECT_EQ(p.ids(), QList<int>{14088});

    ScriptedPrompter past;
    EXPECT_EQ(blockOrUnblockCell(db, context(), m.cell(19, 1), past), BlockResult::Refused);
    EXPECT_EQ(past.ids(), QList<int>{14043});

    ScriptedPrompter block;
    // An empty cell gets a TimeRestriction row without a student.
    EXPECT_EQ(blockOrUnblockCell(db, context(), m.cell(25, 1), block), BlockResult::Done);
    EXPECT_EQ(countRows(db, QStringLiteral("Date = 14050225 AND StartTime = 700 AND TransactID = ? AND StudentID = 0"),
                        {int(TimeRestriction)}),
              1);
    // The same stale empty cell: the slot is taken now, nothing is written twice.
    EXPECT_EQ(blockOrUnblockCell(db, context(), m.cell(25, 1), block), BlockResult::Gone);
    EXPECT_EQ(countRows(db, QStringLiteral("Date = 14050225 AND StartTime = 700")), 1);
    EXPECT_TRUE(block.ids().isEmpty());

    m = month(db);
    ScriptedPrompter unblock;
    // On the rebuilt board the cell shows that restriction, and the same command removes it.
    EXPECT_EQ(blockOrUnblockCell(db, context(), m.cell(25, 1), unblock), BlockResult::Done);
    EXPECT_EQ(countRows(db, QStringLiteral("Date = 14050225 AND StartTime = 700")), 0);
}

TEST_P(BoardCommandsTest, AltClickAddsLeaveOrRepairsAndChangesSessionsCodes)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(1, 10, kEdu, 14050225, Booked, 900, 1100)));
    ASSERT_NO_FATAL_FAILURE(addSession(db, session(2, 0, kEdu, 14050225, TimeRestriction, 1100, 1300)));
    const int counterBefore = counter(db, CSettingSet::CounterBlocking);
    BoardMonth m = month(db);
    int picks = 0;
    std::optional<int> choice;
    // Stands in for the code dialog: it counts how often it is opened and returns the code set for
    // the case, with nullopt meaning the dialog was left.
    const CodePicker picker = [&] {
        ++picks;
        return choice;
    };

    // The cases show the order of checks. Right 35, the rest position (14042) and a past day
    // (14043) refuse before the dialog opens, and so does a row without a student (14117).
    // Choosing Booked for an empty slot is refused only after the dialog, with 14075.
    const struct {
        const char *what;
        int day, position;
        std::initializer_list<int> missing;
        std::optional<int> code;
        BlockResult result;
        QList<int> ids;
        int picks;
    } cases[] = {
        {"no right 35", 25, 1, {35}, CancelledByEducator, BlockResult::Refused, {14062}, 0},
        {"rest position", 25, 8, {}, CancelledByEducator, BlockResult::Refused, {14042}, 0},
        {"past day", 19, 1, {}, CancelledByEducator, BlockResult::Refused, {14043}, 0},
        {"row without a student", 25, 3, {}, Booked, BlockResult::Refused, {14117}, 0},
        {"booked on an empty slot", 25, 1, {}, Booked, BlockResult::Refused, {14075}, 1},
        {"dialog left", 25, 1, {}, std::nullopt, BlockResult::Nothing, {}, 1},
    };
    for (const auto &c : cases) {
        setMissingRights(db, c.missing);
        choice = c.code;
        picks = 0;
        ScriptedPrompter p;
        EXPECT_EQ(altClickCell(db, context(), m.cell(c.day, c.position), picker, p), c.result) << c.what;
        EXPECT_EQ(p.ids(), c.ids) << c.what;
        EXPECT_EQ(picks, c.picks) << c.what;
    }
    setMissingRights(db, {});
    EXPECT_EQ(allSessions(db).size(), 2);

    ScriptedPrompter viewOnly;
    choice = Repairs;
    EXPECT_EQ(altClickCell(db, context(true), m.cell(25, 1), picker, viewOnly), BlockResult::Nothing);

    ScriptedPrompter leave;
    choice = Repairs;
    // Repairs on an empty slot writes an active row without a student, with the next blocking
    // counter value as its id.
    EXPECT_EQ(altClickCell(db, context(), m.cell(25, 1), picker, leave), BlockResult::Done);
    EXPECT_EQ(countRows(db, QStringLiteral("Date = 14050225 AND StartTime = 700 AND TransactID = ? AND "
                                           "StudentID = 0 AND Active <> 0 AND ID = ?"),
                        {int(Repairs), counterBefore + 1}),
              1);

    ScriptedPrompter change;
    choice = StudentAbsent;
    // On a booked session the chosen code replaces the row's code, and the row keeps its id.
    EXPECT_EQ(altClickCell(db, context(), m.cell(25, 2), picker, change), BlockResult::Done);
    EXPECT_EQ(countRows(db, QStringLiteral("ID = 1 AND TransactID = ?"), {int(StudentAbsent)}), 1);
}

TEST_P(BoardCommandsTest, TwoWorkstationsBlockingAndBookingTheSameSlotsWriteEachOnce)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // Both workers use cells of one snapshot built before either starts, so each command must
    // decide against the database, not the cell.
    const BoardMonth m = month(db);
    // Days 21..31, the seven open positions: 77 targets, booked from one connection and blocked
    // from the other at the same time.
    QVector<const BoardSlot *> targets;
    for (int day = 21; day <= 31; ++day)
        for (int position = 1; position <= 7; ++position)
            targets.append(&m.cell(day, position));
    int added = 0, taken = 0;
    QString error;
    // The booker uses its own connection on its own thread. A failure to connect is kept in error
    // and asserted after wait().
    std::unique_ptr<QThread> booker(QThread::create([&] {
        auto other = tdb.connectAgain();
        if (!other->isOpen()) {
            error = other->lastError();
            return;
        }
        ScriptedPrompter quiet;
        for (const BoardSlot *cell : targets) {
            const AddResult r = storeNewSession(
                *other, newSessionRow(active(), kEdu, cell->date, cell->startTime, cell->endTime),
                SlotRule::AnyRow, quiet);
            if (r.outcome == AddOutcome::Added)
                ++added;
            else if (r.outcome == AddOutcome::SlotTaken)
                ++taken;
        }
    }));
    booker->start();
    int blocked = 0, skipped = 0;
    ScriptedPrompter p;
    for (const BoardSlot *cell : targets) {
        const BlockResult r = blockOrUnblockCell(db, context(), *cell, p);
        if (r == BlockResult::Done)
            ++blocked;
        else if (r == BlockResult::Gone)
            ++skipped;
    }
    booker->wait();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(p.ids().isEmpty());
    // Every target ends either booked by the other connection or blocked here, never both and
    // never neither. No Date and StartTime pair may hold two rows.
    EXPECT_EQ(added + taken, targets.size());
    EXPECT_EQ(blocked + skipped, targets.size());
    EXPECT_EQ(added + blocked, targets.size());
    QSqlQuery q;
    ASSERT_TRUE(db.exec(QStringLiteral("SELECT COUNT(*) FROM (SELECT Date, StartTime FROM tTimeSheet "
                                       "GROUP BY Date, StartTime HAVING COUNT(*) > 1) t"),
                        {}, &q));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    // The table ends with exactly one row per target.
    EXPECT_EQ(countRows(db, QStringLiteral("1 = 1")), targets.size());
}

TEST(BoardNavigation, MonthsAndYearsStayInsideTheList)
{
    // Navigation stops at the ends of the list. From 1384/01 previous and from 1450/12 next return
    // the same month, and the year steps keep the month.
    EXPECT_EQ(nextBoardMonth(1404, 12).year, 1405);
    EXPECT_EQ(nextBoardMonth(1404, 12).month, 1);
    EXPECT_EQ(previousBoardMonth(1385, 1).year, 1384);
    EXPECT_EQ(previousBoardMonth(1385, 1).month, 12);
    EXPECT_EQ(previousBoardMonth(1384, 1).year, 1384);
    EXPECT_EQ(previousBoardMonth(1384, 1).month, 1);
    EXPECT_EQ(nextBoardMonth(1450, 12).year, 1450);
    EXPECT_EQ(nextBoardMonth(1450, 12).month, 12);
    EXPECT_EQ(nextBoardYear(1450, 5).year, 1450);
    EXPECT_EQ(previousBoardYear(1384, 5).year, 1384);
    EXPECT_EQ(nextBoardYear(1404, 5).year, 1405);
    EXPECT_EQ(nextBoardYear(1404, 5).month, 5);
}

// Registers the parameter values the TEST_P cases of BoardCommandsTest run with.
ZV_SESSION_BACKENDS(BoardCommandsTest);
