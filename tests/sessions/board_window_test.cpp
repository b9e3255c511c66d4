/*
 * Drives one educator's monthly board window against a temporary database on each session backend.
 * It checks the grid the window fills, how clicks with and without modifiers book, block or recode
 * cells, and which prompt ids the scripted prompter records. Every test first calls the fixture's
 * prepare, so educator 1 has a shift in the second month and five sessions around today. Settings
 * are written through settings::, and several tests put them back before they end or before they
 * build a second window.
 */
#include "support/pictures.h"
#include "sessions_fixture.h"
#include "reports/report_fixture.h"
#include "base/settings.h"
#include "base/texts.h"
#include "calendar/ui/date_field.h"
#include "sessions/ui/allocation_window.h"
#include "sessions/ui/board_window.h"
#include "support/recording_navigator.h"
#include "support/scripted_prompter.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

using namespace sessions;

namespace {

// Returns at once unless pictures are wanted. Otherwise it shows the window and, when the window
// holds a table, scrolls to row 27 or the last row, whichever is smaller, so the later days of a
// month appear in the saved picture.
void keepPicture(QWidget &w, const QString &name)
{
    if (!picturesWanted())
        return;
    w.show();
    if (auto *grid = w.findChild<QTableWidget *>())
        grid->scrollToItem(grid->item(qMin(grid->rowCount() - 1, 27), 0));
    savePicture(w, name);
}

// Adds the month's data on top of the sessions fixture. Each test calls prepare itself, right
// after opening its own database.
class BoardWindowTest : public SessionsDbTest
{
protected:
    // Builds the data every board test reads: a logged-in user, students 10 and 11, educators 1
    // and 2, a shift for educator 1 in month 2, and five sessions of educator 1. prepare returns
    // void, so a failed ASSERT only leaves prepare; the caller's ASSERT_NO_FATAL_FAILURE is what
    // stops the test.
    void prepare(Database &db)
    {
        ASSERT_NO_FATAL_FAILURE(logIn(db));
        ASSERT_NO_FATAL_FAILURE(addStudent(db, 10, true));
        ASSERT_NO_FATAL_FAILURE(addStudent(db, 11, true, 25000, QStringLiteral("رضا"), QStringLiteral("کریمی")));
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 1, true, true));
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 2, true, true, QStringLiteral("مهدی"), QStringLiteral("نوری")));
        // The prompter is given no answers, so setShift must finish as Done without asking
        // anything.
        ScriptedPrompter quiet;
        ShiftRequest r;
        r.educatorId = 1;
        r.year = 1405;
        r.month = 2;
        r.startTime = 700;
        r.restKind = 1;
        ASSERT_EQ(setShift(db, r, quiet), ShiftResult::Done);
        // Cells that name a student need StudentName filled in. The restriction row and the
        // educator-cancelled row are added with student 0 and no name.
        TimeSheetRow a = session(1, 11, 1, today, Booked, 700, 900);
        a.StudentName = QStringLiteral("رضا کریمی");
        ASSERT_NO_FATAL_FAILURE(addSession(db, a));
        TimeSheetRow b = session(2, 10, 1, tomorrow, Temporary, 900, 1100);
        b.StudentName = QStringLiteral("علی رضایی");
        ASSERT_NO_FATAL_FAILURE(addSession(db, b));
        // This restriction from 1400 to 1600 tomorrow lands in a later position column of row 20.
        ASSERT_NO_FATAL_FAILURE(addSession(db, session(3, 0, 1, tomorrow, TimeRestriction, 1400, 1600)));
        // This row uses a fixed day number rather than one relative to today, and the grid shows
        // it at row 24.
        ASSERT_NO_FATAL_FAILURE(addSession(db, session(4, 0, 1, 14050225, CancelledByEducator, 700, 900)));
        TimeSheetRow c = session(5, 11, 1, yesterday, StudentAbsent, 700, 900);
        c.StudentName = QStringLiteral("رضا کریمی");
        ASSERT_NO_FATAL_FAILURE(addSession(db, c));
    }
};

} // namespace

TEST_P(BoardWindowTest, ShowsTheMonthAndBooksAndBlocksThroughTheModel)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // With ShowBeforeDays at 0 no past day is hidden, so yesterday's session in row 18 is still on
    // the grid.
    settings::setNumber(QStringLiteral("ShowBeforeDays"), 0);
    ScriptedPrompter p;
    // Opens the board for educator 1 in month 2 of year 1405. The empty ids list right after it
    // shows the constructor asked nothing, because the shift exists.
    BoardWindow w(db, p, active(), 1, 1405, 2);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("انتخاب ساعت"));
    EXPECT_TRUE(p.ids().isEmpty());
    // There is one row per day and one column per position; this month has 31 rows.
    ASSERT_EQ(w.grid()->rowCount(), 31);
    EXPECT_EQ(w.grid()->columnCount(), kPositions);
    EXPECT_EQ(w.educatorList()->count(), 2);
    EXPECT_TRUE(w.heading()->text().contains(QStringLiteral("علی رضایی")));
    EXPECT_EQ(w.grid()->horizontalHeaderItem(3)->text(), texts::get(3053));
    // Rows are days counted from zero and columns are positions. Today's 700–900 session of
    // student 11 sits at row 19, column 0, so today is the 20th day. The text joins the name parts
    // and the id with ~ and then adds the time range.
    EXPECT_EQ(w.grid()->item(19, 0)->data(Qt::UserRole).toString(), QStringLiteral("رضا~کریمی~(11)\n7:00-9:00"));
    EXPECT_EQ(w.grid()->item(19, 0)->foreground().color(), QColor(Qt::red)); // today, a debtor
    // Tomorrow's temporary session from 900 to 1100 fills row 20, column 1.
    EXPECT_EQ(w.grid()->item(20, 1)->background().color(), QColor(0xFF, 0xFF, 0xD7));
    // Row 24 holds the educator-cancelled session and shows it by its code name.
    EXPECT_EQ(w.grid()->item(24, 0)->data(Qt::UserRole).toString(), QStringLiteral("مرخصی"));
    // Row 18 is yesterday's absent session. Column 5 of the same day has no session and is checked
    // for the empty-cell colour.
    EXPECT_EQ(w.grid()->item(18, 0)->background().color(), QColor(0xFF, 0xA4, 0xA6));
    EXPECT_EQ(w.grid()->item(18, 5)->background().color(), QColor(0xEE, 0xEE, 0xEE));
    keepPicture(w, QStringLiteral("board_window"));

    // A click on an empty cell books it for the active student and refills.
    w.clickCell(21, 4, Qt::NoModifier);
    // The booking finishes without any prompt.
    EXPECT_TRUE(p.ids().isEmpty());
    // The new cell's text starts with ~*. month().cell takes a one-based day and position, so grid
    // row 21, column 4 is read back as cell(22, 5).
    EXPECT_TRUE(w.grid()->item(21, 4)->data(Qt::UserRole).toString().startsWith(QStringLiteral("~*")));
    EXPECT_EQ(w.month().cell(22, 5).code, Temporary);

    // Ctrl+click blocks an empty cell; Ctrl+click again frees it.
    w.clickCell(22, 0, Qt::ControlModifier);
    // A blocked cell shows "-", and the second Ctrl+click returns it to empty text.
    EXPECT_EQ(w.grid()->item(22, 0)->data(Qt::UserRole).toString(), QStringLiteral("-"));
    w.clickCell(22, 0, Qt::ControlModifier);
    EXPECT_TRUE(w.grid()->item(22, 0)->data(Qt::UserRole).toString().isEmpty());

    // Alt+click asks the injected picker.
    int asked = 0;
    // The picker stands in for the interactive code choice. It returns Repairs, whose name then
    // appears in the cell, and no prompt is recorded.
    w.setCodePicker([&](QWidget *) -> std::optional<int> {
        ++asked;
        return Repairs;
    });
    w.clickCell(23, 0, Qt::AltModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w.grid()->item(23, 0)->data(Qt::UserRole).toString(), QStringLiteral("تعمیرات"));
    EXPECT_TRUE(p.ids().isEmpty());

    // Navigation keeps to the lists.
    w.showMonth(1405, 3);
    EXPECT_EQ(p.ids(), QList<int>{14044}); // no shift in month 3: asked, answered No
    // After that answer the board has no rows.
    EXPECT_EQ(w.grid()->rowCount(), 0);
}

// With the later-registration colour on, the count goes to the board's status line at each
// refill; no box is shown.
TEST_P(BoardWindowTest, LaterRegistrationCountIsOnTheStatusLine)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // Moves student 11's registration after the cut-off set below, so that student's session
    // counts as a later registration.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET RegDate = 14050201 WHERE ID = 11")));
    settings::setNumber(QStringLiteral("ShowSessionWithDiffColor"), 1);
    // The slashed text here and the number later passed to laterRegistrationCountText are the same
    // day written in two forms.
    settings::setText(QStringLiteral("DiffColorDate"), QStringLiteral("1405/01/15"));
    ScriptedPrompter p;
    {
        BoardWindow w(db, p, active(), 1, 1405, 2);
        EXPECT_TRUE(p.ids().isEmpty());
        EXPECT_TRUE(p.shown().isEmpty());
        EXPECT_EQ(w.statusLine()->text(), laterRegistrationCountText(14050115, w.month().laterRegistrations));
        // The month model counts exactly one later-registration session, and the status line is
        // built from that same count.
        EXPECT_EQ(w.month().laterRegistrations, 1);
        keepPicture(w, QStringLiteral("board_window_status_line"));
        // A refill after a booking: still no box, the line counts again.
        w.clickCell(21, 4, Qt::NoModifier);
        EXPECT_TRUE(p.shown().isEmpty());
        // The count is computed again on refill and is still 1.
        EXPECT_EQ(w.statusLine()->text(), laterRegistrationCountText(14050115, 1));
    }
    settings::setNumber(QStringLiteral("ShowSessionWithDiffColor"), 0);
    // Puts back the blank date pattern so later tests see the colour switched off.
    settings::setText(QStringLiteral("DiffColorDate"), QStringLiteral("____/__/__"));
    // With the colour off, a new board leaves its status line empty.
    BoardWindow plain(db, p, active(), 1, 1405, 2);
    EXPECT_TRUE(plain.statusLine()->text().isEmpty());
    EXPECT_TRUE(p.shown().isEmpty());
}

TEST_P(BoardWindowTest, ViewOnlyShowsDashesAndActsOnNothing)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    ScriptedPrompter p;
    // A default ActiveStudent in ViewOnly mode: cells show "-" in place of names and keep only
    // their times.
    BoardWindow w(db, p, ActiveStudent(), 1, 1405, 2, BoardWindow::Mode::ViewOnly);
    ASSERT_EQ(w.grid()->rowCount(), 31);
    EXPECT_EQ(w.grid()->item(19, 0)->data(Qt::UserRole).toString(), QStringLiteral("-\n7:00-9:00"));
    EXPECT_EQ(w.grid()->item(20, 4)->data(Qt::UserRole).toString(), QStringLiteral("-"));
    // Counts the sessions, then clicks cells, a day label and a position label with each modifier.
    // An unchanged count afterwards shows none of the clicks wrote anything.
    const int before = allSessions(db).size();
    w.clickCell(20, 4, Qt::ControlModifier);
    w.clickCell(21, 0, Qt::NoModifier);
    w.clickCell(21, 0, Qt::ControlModifier);
    w.clickDayLabel(25, Qt::ControlModifier);
    w.clickPositionLabel(0, Qt::ControlModifier);
    EXPECT_EQ(allSessions(db).size(), before);
    EXPECT_TRUE(p.ids().isEmpty());
    // Toolbar buttons are found by their object names. The four editing keys must be disabled,
    // while key_End stays enabled.
    for (const char *key : {"key_Ins", "key_F2", "key_F3", "key_F8"})
        EXPECT_FALSE(w.findChild<QToolButton *>(QString::fromLatin1(key))->isEnabled()) << key;
    EXPECT_TRUE(w.findChild<QToolButton *>(QStringLiteral("key_End"))->isEnabled());
    keepPicture(w, QStringLiteral("board_window_view_only"));
}

TEST_P(BoardWindowTest, DebtorBoardStaysEmptyWhenDebtForbidsBooking)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // With both debt flags set, opening the board for student 11 records prompts 14203 and 14205
    // in that order and leaves the grid with no rows.
    setDebtFlags(true, true);
    ActiveStudent debtor;
    ASSERT_TRUE(readActiveStudent(db, 11, debtor));
    ScriptedPrompter p;
    BoardWindow w(db, p, debtor, 1, 1405, 2);
    EXPECT_EQ(p.ids(), (QList<int>{14203, 14205}));
    EXPECT_EQ(w.grid()->rowCount(), 0);
}

TEST_P(BoardWindowTest, CtrlF2PrintsTheMonthAsShown)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // Writes a report template with [subject] and [maintable] placeholders, which printMonth fills
    // for the shown month.
    ReportFolders school;
    school.writeTemplate(QStringLiteral("report.etf"),
                         QStringLiteral("<html><body><h1>[subject]</h1>[maintable]</body></html>"));
    settings::setNumber(QStringLiteral("ShowBeforeDays"), 1); // days before today hidden
    ScriptedPrompter p;
    BoardWindow w(db, p, active(), 1, 1405, 2);
    QString shown;
    // The navigator receives the file name of the report that printMonth writes, and the test
    // reads that file back.
    RecordingNavigator navigator;
    navigator.reportShown = [&](const QString &file) { shown = file; };
    w.printMonth();
    // The setting is put back before the first ASSERT, because a failed ASSERT would end the test
    // and leave days hidden for later tests.
    settings::setNumber(QStringLiteral("ShowBeforeDays"), 0);
    ASSERT_FALSE(shown.isEmpty());
    QFile f(shown);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    // The subject carries the educator's id in brackets and the educator's name.
    EXPECT_TRUE(html.contains(QStringLiteral("برنامه کار ماهانه - (1) حسن مربی")));
    EXPECT_TRUE(html.contains(QStringLiteral("مرخصی")));
    // "20 " is today's day label. ">19 ", with a tag end in front, would start yesterday's row,
    // which is hidden because ShowBeforeDays is 1.
    EXPECT_TRUE(html.contains(QStringLiteral("20 ")));
    EXPECT_FALSE(html.contains(QStringLiteral(">19 "))); // a hidden past day
    EXPECT_TRUE(p.ids().isEmpty());
    // Only when the screenshot directory is set is the printed HTML shown right to left in a
    // browser widget and saved as a picture.
    if (!qEnvironmentVariable("ZV_SCREENSHOT_DIR").isEmpty()) {
        QTextBrowser page;
        page.setLayoutDirection(Qt::RightToLeft);
        page.setHtml(html);
        page.resize(900, 700);
        keepPicture(page, QStringLiteral("board_printed_month"));
    }
}

TEST_P(BoardWindowTest, F4OpensTheAllocationBesideTheBoardAndItsRunRefillsIt)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // The smart-selection settings are fixed before the board opens. With these values the run
    // below adds no prompt of its own.
    settings::setNumber(QStringLiteral("SmartSelConfirm"), 0);
    settings::setNumber(QStringLiteral("SmartSelDate"), 1);
    settings::setNumber(QStringLiteral("SmartSelTime"), 1);
    settings::setNumber(QStringLiteral("SmartSelSelection"), 0);
    settings::setNumber(QStringLiteral("SmartSelFridays"), 1);
    ScriptedPrompter p;
    BoardWindow w(db, p, active(), 1, 1405, 2);
    // Without right 30, toggling records prompt 14062 and leaves no allocation window.
    setMissingRights(db, {30});
    w.toggleAllocation();
    EXPECT_EQ(p.ids(), QList<int>{14062});
    EXPECT_EQ(w.allocationWindow(), nullptr);
    setMissingRights(db, {});
    w.toggleAllocation();
    AllocationWindow *a = w.allocationWindow();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->windowTitle(), QStringLiteral("انتخاب مربی"));
    ASSERT_EQ(a->educatorGrid()->rowCount(), 2);
    EXPECT_EQ(a->educatorGrid()->item(0, 3)->text(), QStringLiteral("1")); // the temporary row from tomorrow
    EXPECT_EQ(a->educatorGrid()->item(1, 3)->text(), QStringLiteral("<*>"));
    EXPECT_EQ(a->educatorGrid()->currentRow(), 0);

    // Sets a range from tomorrow to a late day of the month and asks for 3 sessions.
    a->toDateField()->setValue(14050231);
    a->fromDateField()->setValue(tomorrow);
    a->wantedField()->setValue(3);
    // A successful run reports 3 sessions, adds nothing after the earlier 14062, and resets the
    // wanted field to 0.
    ASSERT_TRUE(a->run());
    EXPECT_EQ(p.ids(), QList<int>{14062});
    EXPECT_TRUE(a->resultText()->toPlainText().startsWith(QStringLiteral("تعداد جلسات: 3")));
    EXPECT_EQ(a->wantedField()->value(), 0);
    int temporaries = 0;
    // Counts student 10's temporary cells in the board's own model. A result of 4 shows the run's
    // bookings reached the board through a refill, not only the database.
    for (const BoardSlot &cell : w.month().cells)
        temporaries += cell.code == Temporary && cell.studentId == 10;
    EXPECT_EQ(temporaries, 4); // the one before and three booked
    keepPicture(*a, QStringLiteral("allocation_window"));

    // A wrong field is named before anything runs.
    a->toDateField()->setValue(14050201);
    EXPECT_FALSE(a->run());
    EXPECT_EQ(p.ids().last(), 14151);
    // A second toggle hides the same window instead of opening another.
    w.toggleAllocation();
    EXPECT_FALSE(a->isVisible());
}

// The board's windows of other parts go through the navigator: F12 the educator's record, D the
// note of the educator's month.
TEST_P(BoardWindowTest, EducatorKeysAskTheNavigator)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    ScriptedPrompter p;
    BoardWindow w(db, p, active(), 1, 1405, 2);
    // The navigator only has to exist while the buttons are clicked; windows() lists the names it
    // was asked for, in order.
    RecordingNavigator navigator;
    w.findChild<QToolButton *>(QStringLiteral("key_F12"))->click();
    w.findChild<QToolButton *>(QStringLiteral("key_D"))->click();
    ASSERT_EQ(navigator.windows(), (QStringList{QStringLiteral("educatorRecord"), QStringLiteral("boardNote")}));
    // Both calls carry educator id 1, and the note call also carries the board's year and month.
    EXPECT_EQ(navigator.calls[0].id, 1);
    EXPECT_EQ(navigator.calls[1].id, 1);
    EXPECT_EQ(navigator.calls[1].year, 1405);
    EXPECT_EQ(navigator.calls[1].month, 2);
}

// Supplies the backends that GetParam() returns in each test of this suite.
ZV_SESSION_BACKENDS(BoardWindowTest);
