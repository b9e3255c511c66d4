/*
 * Tests changeSessionCode, which sets the status code of the session shown in a slot, on each
 * backend. Each test logs in, stores rows with addSession and calls changeSessionCode with a
 * ShownSession from shown() and a ScriptedPrompter. It then reads the row back through rowOf. The
 * cases cover which codes make a row inactive or show the replacement reminder, the order of the
 * right, slot and past checks, which row a slot resolves to, and what happens when the shown row
 * is gone.
 */
#include "sessions_fixture.h"
#include "base/texts.h"
#include "sessions/code_change.h"
#include "sessions/rights.h"
#include "support/scripted_prompter.h"

using namespace sessions;

namespace {

class CodeChangeTest : public SessionsDbTest
{
protected:
    // Describes what a slot shows: educator 1, a date, a start time, a student and the cell text
    // 8-10. rowId keeps its default, so the row is found from these.
    ShownSession shown(int date, int start = 800, int student = 10) const
    {
        ShownSession s;
        s.educatorId = 1;
        s.date = date;
        s.startTime = start;
        s.studentId = student;
        s.cellText = QStringLiteral("8-10");
        return s;
    }
    // Returns a default TimeSheetRow when no row has the id, so a missing row shows up as wrong
    // fields.
    static TimeSheetRow rowOf(Database &db, int id)
    {
        for (const TimeSheetRow &r : allSessions(db))
            if (r.ID == id)
                return r;
        return TimeSheetRow();
    }
};

} // namespace

TEST_P(CodeChangeTest, EveryStatusCodeSetsActiveAndRemindsOfAReplacement)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(logIn(db));
    addSession(db, session(1, 10, 1, tomorrow, Booked, 800, 1000));
    struct Case {
        int code;
        bool active;
        bool reminder;
    };
    const Case cases[] = {
        {CancelledByStudent, false, true}, {Booked, true, false},        {CancelledBySchool, false, true},
        {CancelledByEducator, false, true}, {StudentAbsent, true, false}, {EducatorAbsent, true, true},
        {Repairs, true, true},              {Free, true, false},          {Temporary, true, false},
        {Supplementary, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        ScriptedPrompter p;
        // The same row 1 goes through every code in turn, each case starting from the code the
        // case before left.
        EXPECT_EQ(changeSessionCode(db, shown(tomorrow), c.code, p), CodeChange::Changed);
        const TimeSheetRow r = rowOf(db, 1);
        EXPECT_EQ(r.TransactID, c.code);
        EXPECT_EQ(r.Active, c.active);
        EXPECT_EQ(r.UserID, kUser);
        // Only these codes show the reminder, and then exactly one alert.
        if (c.reminder) {
            ASSERT_EQ(p.shown().size(), 1);
            EXPECT_EQ(p.shown()[0].text, replacementReminderText());
            EXPECT_EQ(p.shown()[0].titleId, texts::TitleAlert);
        } else {
            EXPECT_TRUE(p.shown().isEmpty());
        }
    }
}

TEST_P(CodeChangeTest, RightsComeFirstThenTheSlotThenThePast)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(logIn(db));
    addSession(db, session(1, 10, 1, yesterday, Booked, 800, 1000));
    // Start time 0 means the slot has no shift.
    ShownSession noShift = shown(yesterday, 0);
    // Student 0 means the slot shows no student.
    ShownSession noStudent = shown(yesterday, 800, 0);
    ShownSession rest = shown(yesterday);
    rest.cellText = QStringLiteral("*");
    struct Case {
        const char *name;
        std::initializer_list<int> missing;
        ShownSession slot;
        QList<int> ids;
        CodeChange result;
    };
    // Only the first case lacks the change right, and it expects 14062 even on a rest cell, so the
    // right is checked before the slot. The others lack only the past right, so slots without a
    // session are left alone silently, and only a real past session is refused.
    const Case cases[] = {
        {"no right 35 on a rest cell", {RightChangeSession}, rest, {14062}, CodeChange::Refused},
        {"no shift", {RightChangePast}, noShift, {}, CodeChange::LeftAlone},
        {"no student", {RightChangePast}, noStudent, {}, CodeChange::LeftAlone},
        {"rest", {RightChangePast}, rest, {}, CodeChange::LeftAlone},
        {"past without 39", {RightChangePast}, shown(yesterday), {14062}, CodeChange::Refused},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(setMissingRights(db, c.missing));
        ScriptedPrompter p;
        EXPECT_EQ(changeSessionCode(db, c.slot, StudentAbsent, p), c.result);
        EXPECT_EQ(p.ids(), c.ids);
        // No case may touch the stored row.
        EXPECT_EQ(rowOf(db, 1).TransactID, Booked);
    }
    ASSERT_NO_FATAL_FAILURE(setMissingRights(db, {}));
    ScriptedPrompter p;
    // With all rights back, the past row changes.
    EXPECT_EQ(changeSessionCode(db, shown(yesterday), StudentAbsent, p), CodeChange::Changed);
    EXPECT_EQ(rowOf(db, 1).TransactID, StudentAbsent);
}

TEST_P(CodeChangeTest, TheShownRowIsChangedAndAVanishedOneIsReported)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(logIn(db));
    // a cancelled row and a live row of the same student in one slot, and another student's row
    addSession(db, session(1, 10, 1, tomorrow, CancelledByStudent, 800, 1000));
    addSession(db, session(2, 10, 1, tomorrow, Booked, 800, 1000));
    addSession(db, session(3, 11, 1, tomorrow, Booked, 1000, 1200));
    ScriptedPrompter p;
    EXPECT_EQ(changeSessionCode(db, shown(tomorrow), StudentAbsent, p), CodeChange::Changed);
    EXPECT_EQ(rowOf(db, 2).TransactID, StudentAbsent); // the live one
    EXPECT_EQ(rowOf(db, 1).TransactID, CancelledByStudent);

    ShownSession byId = shown(tomorrow);
    byId.rowId = 1; // a list that shows the cancelled row puts it back
    EXPECT_EQ(changeSessionCode(db, byId, Booked, p), CodeChange::Changed);
    EXPECT_TRUE(rowOf(db, 1).Active);
    EXPECT_EQ(rowOf(db, 1).TransactID, Booked);

    // The slot's student changed on another workstation: nothing is written.
    ScriptedPrompter gone;
    // No row of student 10 starts at 10:00, since row 3 is student 11: NotFound with 14001, and
    // row 3 is left as it was.
    EXPECT_EQ(changeSessionCode(db, shown(tomorrow, 1000, 10), Free, gone), CodeChange::NotFound);
    EXPECT_EQ(gone.ids(), QList<int>{14001});
    EXPECT_EQ(rowOf(db, 3).TransactID, Booked);
}

ZV_SESSION_BACKENDS(CodeChangeTest);
