/*
 * Tests SessionEditor, which opens the slot of one educator, date and start and end time, and
 * decides whether it adds a new row or edits the one found there. Callers go through construct,
 * load, take initial(), change the fields and confirm. confirm answers Kept when a check stops it,
 * Saved, Unchanged when nothing differs, or Failed when the slot changed after loading. Each test
 * runs once per database backend on a temporary database, logs in and adds students.
 * ScriptedPrompter records the ids of the messages shown and replays queued answers, so the tests
 * see which check fired and in what order. The tests also follow the CounterNew and
 * CounterActivated settings, which number new rows and count activations.
 */
#include "sessions_fixture.h"
#include "base/texts.h"
#include "sessions/rights.h"
#include "sessions/session_editor.h"
#include "support/scripted_prompter.h"

using namespace sessions;

namespace {

// Every session and editor in this file uses this educator, so all of them share one timetable
// column.
constexpr int kEducator = 1;

class SessionEditorTest : public SessionsDbTest
{
protected:
    // Student 10 carries the debit read by the debt checks. Student 11 gets its own name so that a
    // stored name can be told apart from the one typed into the fields. ASSERT inside a helper
    // only returns from the helper, hence the ASSERT_NO_FATAL_FAILURE wrappers.
    void prepare(Database &db, qint64 debit = 0)
    {
        ASSERT_NO_FATAL_FAILURE(logIn(db));
        ASSERT_NO_FATAL_FAILURE(addStudent(db, 10, true, debit));
        ASSERT_NO_FATAL_FAILURE(addStudent(db, 11, false, 0, QStringLiteral("سارا"),
                                           QStringLiteral("نوری")));
    }
};

} // namespace

// Rows cancelled by the school or the student free their slot, so 8:00 opens in adding mode. A
// student absence or a cancellation by the educator keeps a row in the slot. With two such rows,
// the editor takes the first and warns once.
TEST_P(SessionEditorTest, OpeningChoosesTheModeFromTheSlot)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // cancellations by the school or the student leave the slot free
    addSession(db, session(1, 10, kEducator, tomorrow, CancelledBySchool, 800, 1000));
    addSession(db, session(2, 10, kEducator, tomorrow, CancelledByStudent, 800, 1000));
    addSession(db, session(3, 10, kEducator, tomorrow, StudentAbsent, 1000, 1200, 30));
    addSession(db, session(4, 11, kEducator, tomorrow, Booked, 1200, 1400));
    addSession(db, session(5, 10, kEducator, tomorrow, CancelledByEducator, 1200, 1400));

    ScriptedPrompter p;
    // Adding fills the defaults: end two clock hours after start, code Temporary, and student 10.
    SessionEditor adding(db, kEducator, tomorrow, 800, 1000);
    ASSERT_TRUE(adding.load(active(), p));
    EXPECT_TRUE(adding.adding());
    EXPECT_EQ(adding.initial().endTime, 1000); // start + 2 hours
    EXPECT_EQ(adding.initial().studentId, 10);
    EXPECT_EQ(adding.initial().code, Temporary);
    // The default end is start plus 200 on the hhmm value: 630 gives 830, still on the half hour.
    SessionEditor halfPast(db, kEducator, tomorrow, 630, 830);
    ASSERT_TRUE(halfPast.load(active(), p));
    EXPECT_EQ(halfPast.initial().endTime, 830);
    EXPECT_TRUE(p.shown().isEmpty());

    SessionEditor one(db, kEducator, tomorrow, 1000, 1200);
    ASSERT_TRUE(one.load(active(), p));
    EXPECT_FALSE(one.adding());
    EXPECT_EQ(one.initial().code, StudentAbsent);
    EXPECT_EQ(one.initial().delay, 30);
    EXPECT_TRUE(p.shown().isEmpty());

    SessionEditor two(db, kEducator, tomorrow, 1200, 1400);
    ASSERT_TRUE(two.load(active(), p));
    EXPECT_FALSE(two.adding());
    EXPECT_EQ(two.rowsInSlot(), 2);
    EXPECT_EQ(two.initial().studentId, 11); // the first row
    ASSERT_EQ(p.shown().size(), 1);
    EXPECT_EQ(p.shown()[0].text, multipleSessionsWarning());
    EXPECT_EQ(p.shown()[0].titleId, texts::TitleError);
}

// confirm checks in a fixed order when adding. First the delay limit comes, with 14121, even
// before the rights, as the first case shows with rights missing. Then comes a past date without
// the needed rights, with 14062. Then a cancellation code for a new row, with 14119. Last come the
// debt checks with student 10 owing 700. With the warning flag set, the user is asked (14204): No
// stops there, while Yes goes on to the refusal (14205) if forbidding is also set. Forbidding
// alone refuses without asking.
TEST_P(SessionEditorTest, AddingChecksInItsOrder)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db, 700));

    struct Case {
        const char *name;
        std::initializer_list<int> missing;
        bool warn, forbid;
        int date;
        int code;
        int delay;
        QList<Answer> answers;
        QList<int> ids;
        SessionEditor::Confirm result;
    };
    const int past = yesterday;
    const int future = tomorrow;
    using C = SessionEditor::Confirm;
    const Case cases[] = {
        {"shift of two hours", {RightAddPast, RightAddSession}, true, true, past, CancelledBySchool, 200, {}, {14121}, C::Kept},
        {"shift of minus two hours", {}, false, false, future, Temporary, -200, {}, {14121}, C::Kept},
        {"past without 38", {RightAddPast, RightAddSession}, true, true, past, CancelledBySchool, 0, {}, {14062}, C::Kept},
        {"past with 38, without 34", {RightAddSession}, true, true, past, CancelledBySchool, 0, {}, {14062}, C::Kept},
        {"cancelled by the school", {}, true, true, future, CancelledBySchool, 0, {}, {14119}, C::Kept},
        {"cancelled by the student", {}, true, true, future, CancelledByStudent, 0, {}, {14119}, C::Kept},
        {"asks, then refuses", {}, true, true, future, Temporary, 159, {Answer::Yes}, {14204, 14205}, C::Kept},
        {"asks, no", {}, true, true, future, Temporary, 0, {Answer::No}, {14204}, C::Kept},
        {"refuses without asking", {}, false, true, future, Temporary, 0, {}, {14205}, C::Kept},
        {"asks, yes", {}, true, false, future, Temporary, -159, {Answer::Yes}, {14204}, C::Saved},
    };
    // Each case starts 100 later (600, 700, ...), so no case finds a row written by an earlier
    // one; only the last case saves, which the count of one row at the end proves.
    int start = 600;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Rights are reset for every case; an empty list leaves none missing.
        ASSERT_NO_FATAL_FAILURE(setMissingRights(db, c.missing));
        setDebtFlags(c.warn, c.forbid);
        ScriptedPrompter p(c.answers);
        SessionEditor e(db, kEducator, c.date, start, start + 200);
        ASSERT_TRUE(e.load(active(), p));
        SessionFields f = e.initial();
        f.code = c.code;
        f.delay = c.delay;
        f.description = QStringLiteral("changed");
        EXPECT_EQ(e.confirm(f, p), c.result);
        EXPECT_EQ(p.ids(), c.ids);
        start += 100;
    }
    EXPECT_EQ(allSessions(db).size(), 1);
}

// Confirming the loaded fields untouched is Unchanged and writes nothing. A new row takes
// CounterNew + 1 as its ID: 300 gives 301, then 302. Only a Booked row also advances
// CounterActivated (40 to 41). The student name is taken from the student's row, not from the
// fields.
TEST_P(SessionEditorTest, AddingStoresTheRowAndAdvancesTheCounters)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    CSettingSet setting(db);
    ASSERT_TRUE(setting.WriteSetting(CSettingSet::CounterNew, 300));
    ASSERT_TRUE(setting.WriteSetting(CSettingSet::CounterActivated, 40));

    ScriptedPrompter p;
    SessionEditor unchanged(db, kEducator, tomorrow, 800, 1000);
    ASSERT_TRUE(unchanged.load(active(), p));
    EXPECT_EQ(unchanged.confirm(unchanged.initial(), p), SessionEditor::Confirm::Unchanged);
    EXPECT_TRUE(allSessions(db).isEmpty());

    SessionEditor temporary(db, kEducator, tomorrow, 800, 1000);
    ASSERT_TRUE(temporary.load(active(), p));
    SessionFields t = temporary.initial();
    t.description = QStringLiteral("یادداشت");
    t.delay = 45;
    ASSERT_EQ(temporary.confirm(t, p), SessionEditor::Confirm::Saved);
    EXPECT_EQ(counter(db, CSettingSet::CounterNew), 301);
    EXPECT_EQ(counter(db, CSettingSet::CounterActivated), 40);

    SessionEditor booked(db, kEducator, tomorrow, 1000, 1200);
    ASSERT_TRUE(booked.load(active(), p));
    SessionFields b = booked.initial();
    b.code = Booked;
    b.studentId = 11; // the name comes from the student's row
    b.studentName = QStringLiteral("x");
    ASSERT_EQ(booked.confirm(b, p), SessionEditor::Confirm::Saved);
    EXPECT_EQ(counter(db, CSettingSet::CounterNew), 302);
    EXPECT_EQ(counter(db, CSettingSet::CounterActivated), 41);
    EXPECT_TRUE(p.ids().isEmpty());

    const auto rows = allSessions(db);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].ID, 301);
    EXPECT_EQ(rows[0].TransactID, Temporary);
    EXPECT_EQ(rows[0].Delay, 45);
    EXPECT_EQ(rows[0].Description, QStringLiteral("یادداشت"));
    EXPECT_EQ(rows[0].StudentName, QStringLiteral("علی رضایی"));
    EXPECT_EQ(rows[0].UserID, kUser);
    EXPECT_TRUE(rows[0].Active);
    EXPECT_EQ(rows[0].EducatorID, kEducator);
    EXPECT_EQ(rows[0].Date, tomorrow);
    EXPECT_EQ(rows[1].ID, 302);
    EXPECT_EQ(rows[1].StudentID, 11);
    EXPECT_EQ(rows[1].StudentName, QStringLiteral("سارا نوری"));
    EXPECT_EQ(booked.saved().ID, 302);
}

// Editing a past row needs both the right to change the past and the right to change sessions,
// while a future row needs only the latter. The debt flags are set but ask nothing here. A
// cancellation by the educator makes the row inactive and leaves both counters alone.
TEST_P(SessionEditorTest, EditingNeedsItsRightsAndWritesTheFields)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db, 500)); // debt is not looked at when editing
    setDebtFlags(true, true);
    addSession(db, session(7, 10, kEducator, yesterday, Booked, 800, 1000));
    addSession(db, session(8, 10, kEducator, tomorrow, Booked, 800, 1000));
    CSettingSet setting(db);
    ASSERT_TRUE(setting.WriteSetting(CSettingSet::CounterNew, 300));
    ASSERT_TRUE(setting.WriteSetting(CSettingSet::CounterActivated, 40));

    struct Case {
        const char *name;
        std::initializer_list<int> missing;
        int date;
        QList<int> ids;
        SessionEditor::Confirm result;
    };
    using C = SessionEditor::Confirm;
    const Case cases[] = {
        {"past without 39", {RightChangePast, RightChangeSession}, yesterday, {14062}, C::Kept},
        {"past with 39, without 35", {RightChangeSession}, yesterday, {14062}, C::Kept},
        {"future without 35", {RightChangeSession, RightAddSession}, tomorrow, {14062}, C::Kept},
        {"future without 39", {RightChangePast}, tomorrow, {}, C::Saved},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(setMissingRights(db, c.missing));
        ScriptedPrompter p;
        SessionEditor e(db, kEducator, c.date, 800, 1000);
        ASSERT_TRUE(e.load(active(), p));
        ASSERT_FALSE(e.adding());
        SessionFields f = e.initial();
        f.code = CancelledByEducator;
        f.delay = -30;
        EXPECT_EQ(e.confirm(f, p), c.result);
        EXPECT_EQ(p.ids(), c.ids);
    }
    // The refused cases left row 7 as it was; row 8 took every field of the allowed edit.
    const auto rows = allSessions(db);
    EXPECT_EQ(rows[0].TransactID, Booked);
    EXPECT_EQ(rows[1].TransactID, CancelledByEducator);
    EXPECT_EQ(rows[1].Delay, -30);
    EXPECT_FALSE(rows[1].Active);
    EXPECT_EQ(rows[1].ID, 8); // an edit keeps the row's number
    EXPECT_EQ(rows[1].UserID, kUser);
    EXPECT_EQ(counter(db, CSettingSet::CounterNew), 300);
    EXPECT_EQ(counter(db, CSettingSet::CounterActivated), 40);

    // Back to Temporary, then to Booked: each advances its counter.
    ASSERT_NO_FATAL_FAILURE(setMissingRights(db, {}));
    // The second pass loads the row just saved as Temporary and books it. Each step advances only
    // its own counter, 300 to 301 and 40 to 41, and each leaves the row active.
    for (int code : {int(Temporary), int(Booked)}) {
        ScriptedPrompter p;
        SessionEditor e(db, kEducator, tomorrow, 800, 1000);
        ASSERT_TRUE(e.load(active(), p));
        SessionFields f = e.initial();
        f.code = code;
        ASSERT_EQ(e.confirm(f, p), C::Saved);
        EXPECT_TRUE(allSessions(db)[1].Active);
    }
    EXPECT_EQ(counter(db, CSettingSet::CounterNew), 301);
    EXPECT_EQ(counter(db, CSettingSet::CounterActivated), 41);
}

// An end equal to the start (800) or before it (730) is refused with 14152, and no row is written.
TEST_P(SessionEditorTest, EndMustFollowStart)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    for (int end : {800, 730}) {
        ScriptedPrompter p;
        SessionEditor e(db, kEducator, tomorrow, 800, 1000);
        ASSERT_TRUE(e.load(active(), p));
        SessionFields f = e.initial();
        f.endTime = end;
        EXPECT_EQ(e.confirm(f, p), SessionEditor::Confirm::Kept);
        EXPECT_EQ(p.ids(), QList<int>{14152});
    }
    EXPECT_TRUE(allSessions(db).isEmpty());
}

// Both editors load first, and the database then changes behind them. Confirm looks at the slot
// again: the adding editor finds it taken (14087), and the editing editor finds its row gone
// (14122). Neither writes, and CounterNew is not advanced, so a failure uses up no ID.
TEST_P(SessionEditorTest, ASlotChangedByAnotherWorkstationIsReported)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    addSession(db, session(8, 10, kEducator, tomorrow, Booked, 1000, 1200));

    ScriptedPrompter p;
    SessionEditor adding(db, kEducator, tomorrow, 800, 1000);
    ASSERT_TRUE(adding.load(active(), p));
    SessionEditor editing(db, kEducator, tomorrow, 1000, 1200);
    ASSERT_TRUE(editing.load(active(), p));

    // meanwhile: the empty slot is filled, the filled one emptied
    addSession(db, session(9, 11, kEducator, tomorrow, Booked, 800, 1000));
    // The row is removed with plain SQL, not through an editor, as another workstation would.
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM tTimeSheet WHERE ID = 8")));
    const int counterBefore = counter(db, CSettingSet::CounterNew);

    SessionFields a = adding.initial();
    a.description = QStringLiteral("x");
    EXPECT_EQ(adding.confirm(a, p), SessionEditor::Confirm::Failed);
    EXPECT_EQ(p.ids(), QList<int>{14087});
    SessionFields e = editing.initial();
    e.code = Free;
    EXPECT_EQ(editing.confirm(e, p), SessionEditor::Confirm::Failed);
    EXPECT_EQ(p.ids(), (QList<int>{14087, 14122}));

    const auto rows = allSessions(db);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].ID, 9);
    EXPECT_EQ(counter(db, CSettingSet::CounterNew), counterBefore);
}

// Supplies the backend values that GetParam returns in each test above.
ZV_SESSION_BACKENDS(SessionEditorTest);
