// "zorvand-admin waiting" run as a process on a school folder.
#include "cli/tool_run.h"
#include "sessions/sessions_fixture.h"
#include "sessions/work_shifts.h"
#include "support/scripted_prompter.h"
#include "waiting/waiting_list.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The tool reads the system clock: the school's day lies far ahead so that it is never past.
constexpr int kDay = 14201215;

// Builds a school folder with two educators and shifts moved into the year of the tested day. It
// fills one day for educator 1 and adds two waiting-list wishes. Each test then runs the admin
// tool as a separate process on that folder.
class WaitingCommand : public ::testing::Test
{
protected:
    // The temporary folder is deleted with the fixture and serves as --home for every run.
    QTemporaryDir dir;
    void SetUp() override
    {
        Database db;
        ASSERT_TRUE(createSchoolDatabase(dir.path(), db)) << db.lastError().toStdString();
        SessionsDbTest::addEducator(db, 1, true, true, QStringLiteral("حسن"), QStringLiteral("مربی"));
        SessionsDbTest::addEducator(db, 2, true, true, QStringLiteral("مهدی"), QStringLiteral("نوری"));
        SessionsDbTest::addStudent(db, 10, true);
        SessionsDbTest::addStudent(db, 11, true, 0, QStringLiteral("رضا"), QStringLiteral("کریمی"));
        // Shifts go through setShift with a silent prompter, and each call must report Done.
        for (int educator : {1, 2}) {
            ScriptedPrompter quiet;
            ASSERT_EQ(sessions::setShift(db, {educator, 1405, 12, 700, 1, false}, quiet), sessions::ShiftResult::Done);
        }
        // Every shift row is moved to the year of kDay so that the shifts apply on the tested day.
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tEduWorkTime SET Year = 1420")));
        // Educator 1's day is full but for position 2; educator 2 is free all day.
        for (int position : {1, 3, 5, 6, 7, 8}) {
            // The rows take ID 100 + position, so the six sessions never share an ID.
            const sessions::SlotBounds b = sessions::positionBounds(1, 2, position);
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tTimeSheet (ID, StudentID, EducatorID, Date, TransactID, "
                                               "StartTime, EndTime, Active) VALUES (?, 0, 1, ?, 1400, ?, ?, 1)"),
                                {100 + position, kDay, b.start, b.end}));
        }
        // Wishes: 11 (oldest) for educator 1 at any time, 10 for position 2 of anyone.
        const QString insert = QStringLiteral(
            "INSERT INTO tWaitList (ID, StudentID, EducatorIDs, CarType, Weekdays, Positions, FromDate, ToDate, "
            "Wanted, Remaining, Description, WishDate, WishTime, UserID) VALUES (?, ?, ?, '', 0, ?, 0, 0, 3, ?, '', "
            "14050101, ?, 1)");
        // Both wishes share one wish date, so WishTime 80000 against 90000 makes student 11's wish
        // the older. The educator list ",1," names educator 1 between commas, while wish 2 leaves
        // the educator list empty.
        ASSERT_TRUE(db.exec(insert, {1, 11, QStringLiteral(",1,"), 0, 3, 80000}));
        ASSERT_TRUE(db.exec(insert, {2, 10, QString(), 0b10, 2, 90000}));
    }
};

} // namespace

// Each free slot prints a line with date, educator number, educator label, position and time
// range, then one indented line per candidate in wish order. Each candidate line gives student,
// name, remaining count and wish date. Educator 2 gets only position 2, so a slot without
// candidates is not printed.
TEST_F(WaitingCommand, PrintsTheDaysFreeSlotsWithTheirCandidatesInWishOrder)
{
    const ToolRun r = runAdmin({QStringLiteral("waiting"), QStringLiteral("--home"), dir.path(), QStringLiteral("--date"),
                             QStringLiteral("1420/12/15")});
    // Exit code 0 means success; on failure the tool's stderr is shown.
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const sessions::SlotBounds p2 = sessions::positionBounds(1, 2, 2);
    const QString time2 = sessions::clockText(p2.start) + QLatin1Char('-') + sessions::clockText(p2.end);
    const QString expected = QStringLiteral("1420/12/15\t1\t(1) حسن مربی\t2\t") + time2 + QStringLiteral("\n")
                             + QStringLiteral("  11\tرضا کریمی\t3\t1405/01/01\n")
                             + QStringLiteral("  10\tعلی رضایی\t2\t1405/01/01\n")
                             + QStringLiteral("1420/12/15\t2\t(2) مهدی نوری\t2\t") + time2 + QStringLiteral("\n")
                             + QStringLiteral("  10\tعلی رضایی\t2\t1405/01/01\n");
    EXPECT_EQ(r.out, expected);
}

TEST_F(WaitingCommand, APastDayPrintsNothingAndABadDateIsAUsageError)
{
    // The wishes fit that day's free slots, but a past day takes no booking.
    const ToolRun past = runAdmin({QStringLiteral("waiting"), QStringLiteral("--home"), dir.path(), QStringLiteral("--date"),
                                QStringLiteral("1400/12/15")});
    // A past day still exits with code 0 but prints no slot.
    ASSERT_EQ(past.code, 0) << past.err.toStdString();
    EXPECT_TRUE(past.out.isEmpty()) << past.out.toStdString();
    const ToolRun bad = runAdmin({QStringLiteral("waiting"), QStringLiteral("--home"), dir.path(), QStringLiteral("--date"),
                               QStringLiteral("1420/13/40")});
    // An impossible month and day give exit code 2 and the usage line on stderr, with nothing on
    // stdout.
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("usage: zorvand-admin waiting")));
    EXPECT_TRUE(bad.out.isEmpty());
}
