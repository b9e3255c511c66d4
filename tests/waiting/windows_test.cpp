/*
 * Drives the waiting list's windows, and the session windows' hooks into it, on each database
 * engine. SetUp installs the waiting list's hooks and TearDown resets them, so no test sees
 * another test's hook. prepare builds a school where educator 2's 7:00 lesson of tomorrow was
 * cancelled and two wishes ask for position 1 only. The board, daily book and allocation windows
 * are checked for marks on the freed slot and for bookings made through the candidates dialog,
 * which whenModal answers from a timer while the window's modal loop runs. The wish dialog and the
 * waiting window are checked for what they store, show, filter and remove, and several tests also
 * save pictures.
 */
#include "support/pictures.h"
#include "waiting_fixture.h"

#include "base/texts.h"
#include "calendar/ui/date_field.h"
#include "sessions/allocation.h"
#include "sessions/ui/allocation_window.h"
#include "sessions/ui/board_window.h"
#include "sessions/ui/daily_book_window.h"
#include "sessions/ui/waiting_hooks.h"
#include "support/recording_navigator.h"
#include "waiting/ui/candidates_dialog.h"
#include "waiting/ui/waiting_commands.h"
#include "waiting/ui/waiting_window.h"
#include "waiting/ui/wish_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <memory>

using namespace waiting;

namespace {

// Runs act on the next modal dialog of type Dialog once it is up (polled, as building the
// window may run the event loop first); any other modal dialog is closed.
template <typename Dialog>
void whenModal(std::function<void(Dialog &)> act)
{
    // The timer has no parent and deletes itself once it is done, because it has to keep running
    // while the caller is blocked inside the modal dialog's loop.
    auto *timer = new QTimer;
    // The counter sits behind a shared pointer because the lambda is not mutable, so a captured
    // int could not be increased.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        QWidget *modal = QApplication::activeModalWidget();
        // qobject_cast gives null when no modal is up or when the modal is of another type, and
        // polling then goes on.
        if (auto *dialog = qobject_cast<Dialog *>(modal)) {
            timer->stop();
            timer->deleteLater();
            act(*dialog);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            if (modal)
                modal->close();
        }
    });
    timer->start(10);
}

class WaitingWindowsTest : public WaitingDbTest
{
protected:
    void SetUp() override
    {
        WaitingDbTest::SetUp();
        // installHooks plugs the waiting list into the session windows through
        // WaitingHooks::current().
        ui::installHooks();
    }
    void TearDown() override
    {
        // The hooks are shared global state, so they are reset to a default WaitingHooks before
        // the next test starts.
        sessions::WaitingHooks::current() = sessions::WaitingHooks();
        WaitingDbTest::TearDown();
    }

    void prepare(Database &db)
    {
        ASSERT_NO_FATAL_FAILURE(prepareSchool(db));
        ASSERT_NO_FATAL_FAILURE(addStudent(db, 10, true));
        ASSERT_NO_FATAL_FAILURE(addStudent(db, 11, true, 0, QStringLiteral("رضا"), QStringLiteral("کریمی")));
        ASSERT_NO_FATAL_FAILURE(addStudent(db, 12, true, 0, QStringLiteral("حسین"), QStringLiteral("محمدی")));
        // Educator 2's week is full on the mornings, tomorrow's 7:00 lesson was cancelled.
        TimeSheetRow kept = session(30, 12, 2, tomorrow, sessions::Booked, 900, 1100);
        kept.StudentName = QStringLiteral("حسین محمدی");
        addSession(db, kept);
        // The cancelled row frees tomorrow's 7:00-9:00 slot, while the 9:00 lesson stays booked.
        TimeSheetRow cancelled = session(31, 12, 2, tomorrow, sessions::CancelledByEducator, 700, 900);
        cancelled.StudentName = QStringLiteral("حسین محمدی");
        addSession(db, cancelled);
        wish(db, 11, {2}, 8, 2, QString(), 0, 0b1);  // position 1 only
        // Student 10's wish goes by car type, which matches educator 2's car, and also asks for
        // position 1 only.
        wish(db, 10, {}, 9, 1, QStringLiteral("پراید"), 0, 0b1);
    }
};

} // namespace

// The board marks the freed slot that has candidates (position 1 on every open day for these
// wishes), a click on it without an active student offers them, and the booking fills the slot.
TEST_P(WaitingWindowsTest, BoardMarksTheFreedSlotAndBooksTheChosenCandidate)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    ScriptedPrompter p;
    BoardWindow w(db, p, sessions::ActiveStudent(), 2, kYear, kMonth);
    int d = 0, m = 0, y = 0;
    SolarDate::SplitValue(tomorrow, y, m, d);
    // Board marks are keyed day * 10 + position, so position 1 on day 15 would be key 151.
    EXPECT_TRUE(w.waitingMarks().contains(d * 10 + 1));
    EXPECT_FALSE(w.waitingMarks().contains(d * 10 + 2)) << "booked: no mark";
    EXPECT_FALSE(w.waitingMarks().contains(d * 10 + 3)) << "no wish for that position";
    int pastDay = 0;
    SolarDate::SplitValue(yesterday, y, m, pastDay);
    EXPECT_FALSE(w.waitingMarks().contains(pastDay * 10 + 1)) << "a past day";
    // Grid rows are days counted from 1 and columns are positions, so position 1 of day d is item
    // (d - 1, 0).
    QTableWidgetItem *item = w.grid()->item(d - 1, 0);
    ASSERT_NE(item, nullptr);
    // Only the low 24 bits are compared, which drops the alpha from the colour.
    EXPECT_EQ(item->background().color().rgb() & 0xFFFFFF, sessions::kWaitingMarkColour);
    EXPECT_EQ(w.grid()->item(d - 1, 2)->background().color().rgb() & 0xFFFFFF, sessions::colours::Empty);

    if (picturesWanted()) {
        w.show();
        QApplication::processEvents();
        w.grid()->scrollToItem(item, QAbstractItemView::PositionAtCenter);
        QApplication::processEvents();
        savePicture(w, QStringLiteral("waiting_board_marks"));
    }

    QStringList offered;
    // The dialog lists the oldest wish first, so choosing row 1 books student 10 instead of
    // student 11.
    whenModal<ui::CandidatesDialog>([&](ui::CandidatesDialog &dialog) {
        savePicture(dialog, QStringLiteral("waiting_candidates"));
        for (int r = 0; r < dialog.table()->rowCount(); ++r)
            offered << dialog.table()->item(r, 0)->text();
        dialog.table()->setCurrentCell(1, 0);
        dialog.findChild<QPushButton *>(QStringLiteral("bookButton"))->click();
    });
    // Clicking the cell with no active student opens the candidates dialog, which the timer above
    // answers.
    w.clickCell(d - 1, 0, Qt::NoModifier);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("(11) رضا کریمی"), QStringLiteral("(10) علی رضایی")}));
    EXPECT_TRUE(p.ids().isEmpty());
    // The board's month now holds student 10 at position 1, the mark is gone, and student 10's
    // one-session wish is deleted.
    EXPECT_EQ(w.month().cell(d, 1).studentId, 10);
    EXPECT_FALSE(w.waitingMarks().contains(d * 10 + 1));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tWaitList WHERE StudentID = 10")).toInt(), 0);
}

TEST_P(WaitingWindowsTest, DailyBookMarksTheFreedSlotAndItsMenuOffersTheCandidates)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    ScriptedPrompter p;
    DailyBookWindow w(db, p, sessions::ActiveStudent(), tomorrow);
    // Daily book marks are keyed by educator and position through dayMarkKey.
    EXPECT_TRUE(w.waitingMarks().contains(sessions::dayMarkKey(2, 1)));
    EXPECT_FALSE(w.waitingMarks().contains(sessions::dayMarkKey(1, 1))) << "educator 1: no wish names it";
    int row = -1;
    // The book's row order is not fixed here, so educator 2's row is searched for.
    for (int r = 0; r < w.book().rows.size(); ++r)
        if (w.book().rows.at(r).educator.id == 2)
            row = r;
    ASSERT_GE(row, 0);
    EXPECT_EQ(w.grid()->item(row, 0)->background().color().rgb() & 0xFFFFFF, sessions::kWaitingMarkColour);
    // The context menu's action is found by its object name.
    QAction *offer = w.contextMenu()->findChild<QAction *>(QStringLiteral("waitingCandidatesAction"));
    ASSERT_NE(offer, nullptr);
    w.grid()->setCurrentCell(row, 0);
    // book(0) takes the first candidate, which is student 11's older wish.
    whenModal<ui::CandidatesDialog>([](ui::CandidatesDialog &dialog) { dialog.book(0); });
    offer->trigger();
    EXPECT_EQ(w.book().rows.at(row).cells[0].studentId, 11);
    // Student 11 wanted two sessions, so one remains after this booking.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Remaining FROM tWaitList WHERE StudentID = 11")).toInt(), 1);
    // A booked cell offers nothing.
    EXPECT_FALSE(w.offerCurrent());
}

TEST_P(WaitingWindowsTest, WishDialogStoresTheCheckedChoices)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    ScriptedPrompter p;
    ui::WishDialog dialog(db, p, 12);
    // Both of the school's educators are listed for the wish.
    ASSERT_EQ(dialog.educatorList()->count(), 2);
    // Saving with no educator checked is refused with one prompt.
    EXPECT_FALSE(dialog.save()) << "neither educator checked";
    EXPECT_EQ(p.ids(), QList<int>{15520});
    dialog.educatorList()->item(1)->setCheckState(Qt::Checked);
    // Box indexes map to bits: weekday box 2 gives 0b100 and position box 4 gives 0b10000.
    dialog.weekdayBoxes().at(2)->setChecked(true);
    dialog.positionBoxes().at(4)->setChecked(true);
    dialog.countField()->setValue(4);
    savePicture(dialog, QStringLiteral("waiting_wish_dialog"));
    // The prompts are cleared so that only the prompt of the successful save is checked.
    p.clear();
    ASSERT_TRUE(dialog.save());
    EXPECT_EQ(p.ids(), QList<int>{15526});
    QVector<WishRow> rows;
    WishFilter f;
    f.studentId = 12;
    ASSERT_TRUE(readWishes(db, f, rows));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().wish.educatorIds, QVector<int>{2});
    EXPECT_EQ(rows.first().wish.weekdays, 0b100);
    EXPECT_EQ(rows.first().wish.positions, 0b10000);
    EXPECT_EQ(rows.first().wish.remaining, 4);
    // The dialog's start date defaults to today.
    EXPECT_EQ(rows.first().wish.fromDate, today);

    ui::WishDialog byCar(db, p, 12);
    // Choosing by car stores no educators, only the car type as it was typed.
    byCar.byCarChoice()->setChecked(true);
    byCar.carTypeField()->setText(QStringLiteral("پيكان"));
    ASSERT_TRUE(byCar.save());
    ASSERT_TRUE(readWishes(db, f, rows));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows.at(1).wish.educatorIds.isEmpty());
    EXPECT_EQ(rows.at(1).wish.carType, QStringLiteral("پيكان"));
}

TEST_P(WaitingWindowsTest, WaitingWindowListsFiltersAndRemoves)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // The scripted answers serve the two removal questions in order, No first and then Yes.
    ScriptedPrompter p({Answer::No, Answer::Yes});
    ui::WaitingWindow w(db, p);
    ASSERT_EQ(w.table()->rowCount(), 2);
    EXPECT_EQ(w.table()->item(0, 1)->text(), QStringLiteral("(11) رضا کریمی")); // the oldest wish first
    EXPECT_EQ(w.table()->item(1, 1)->text(), QStringLiteral("(10) علی رضایی"));
    // A car-type wish shows texts entry 15531 filled in with the car type.
    EXPECT_EQ(w.table()->item(1, 2)->text(), texts::get(15531).arg(QStringLiteral("پراید")));
    savePicture(w, QStringLiteral("waiting_list_window"));

    // Filter text in the other spelling still finds student 10.
    w.textFilter()->setText(QStringLiteral("رضايي"));
    w.reload();
    ASSERT_EQ(w.table()->rowCount(), 1);
    EXPECT_EQ(w.rows().first().wish.studentId, 10);
    w.textFilter()->clear();
    // Changing the educator filter reloads the table without a call to reload.
    w.educatorFilter()->setCurrentIndex(w.educatorFilter()->findData(1));
    EXPECT_EQ(w.table()->rowCount(), 0) << "neither wish can be met by educator 1";
    w.educatorFilter()->setCurrentIndex(0);
    ASSERT_EQ(w.table()->rowCount(), 2);

    w.table()->setCurrentCell(0, 0);
    EXPECT_FALSE(w.removeSelected()); // answered No
    EXPECT_EQ(w.table()->rowCount(), 2);
    w.table()->setCurrentCell(0, 0);
    EXPECT_TRUE(w.removeSelected());
    ASSERT_EQ(w.table()->rowCount(), 1);
    EXPECT_EQ(w.rows().first().wish.studentId, 10);
    // Each removal attempt asks the same question once.
    EXPECT_EQ(p.ids(), (QList<int>{15516, 15516}));
}

// The allocation window's list button fills the free slots of the educator chosen in its grid over
// its period from the list (educator 2: the freed 7:00 slot and the next free mornings), shows
// the count and tells the board; the hook gets the window's educator, dates and confirm choice.
TEST_P(WaitingWindowsTest, AllocationWindowFillsTheChosenEducatorsSlotsFromTheList)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    ScriptedPrompter p;
    AllocationWindow w(db, p);
    QPushButton *button = w.waitingButton();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isHidden());
    EXPECT_TRUE(button->isEnabled());
    // The allocation period starts tomorrow.
    w.fromDateField()->setValue(tomorrow);
    w.selectEducator(2);
    int signalled = 0;
    // Counting the booked signal checks that the window tells the board exactly once.
    QObject::connect(&w, &AllocationWindow::booked, [&signalled] { ++signalled; });
    button->click();
    EXPECT_TRUE(p.ids().isEmpty()) << ::testing::PrintToString(p.ids());
    // Three sessions are reported through texts entry 15542, with no prompt raised.
    EXPECT_EQ(w.resultText()->toPlainText(), texts::get(15542).arg(3));
    EXPECT_EQ(signalled, 1);
    QList<QPair<int, int>> booked; // date, student of educator 2's new 7:00 sessions
    for (const TimeSheetRow &r : allSessions(db))
        if (r.TransactID == int(sessions::Temporary)) {
            EXPECT_EQ(r.EducatorID, 2);
            EXPECT_EQ(r.StartTime, 700);
            booked << qMakePair(r.Date, r.StudentID);
        }
    const int second = SolarDate::NextDay(tomorrow);
    // Days are filled in order, oldest wish first: student 11 takes tomorrow and the next day,
    // which uses up its two, then student 10 takes the day after.
    EXPECT_EQ(booked, (QList<QPair<int, int>>{{tomorrow, 11}, {second, 11}, {SolarDate::NextDay(second), 10}}));
    // Both wishes are used up, so the list is empty.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tWaitList")).toInt(), 0);
    savePicture(w, QStringLiteral("waiting_allocation"));
    // Wide and narrow, the window fits the office screen with every button inside it.
    w.show();
    // The second pass runs after every "<<" button has been clicked, so the narrower layout is
    // checked too.
    for (int width = 0; width < 2; ++width) {
        QApplication::processEvents();
        const QRect screen = w.screen()->availableGeometry();
        EXPECT_LE(w.frameGeometry().width(), screen.width());
        EXPECT_LE(w.frameGeometry().height(), screen.height());
        for (QPushButton *b : w.findChildren<QPushButton *>()) {
            if (b->isVisibleTo(&w)) {
                // Each visible button's rectangle, mapped into the window, must lie inside the
                // window.
                EXPECT_TRUE(w.rect().contains(QRect(b->mapTo(&w, QPoint(0, 0)), b->size())))
                    << b->text().toStdString() << " at width " << w.width();
            }
        }
        for (QPushButton *b : w.findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("<<"))
                b->click();
    }

    struct Call {
        int educatorId = 0, fromDate = 0, toDate = 0;
        bool confirm = false;
    } call;
    // The replacement hook only records its arguments and returns 0, so nothing is booked.
    sessions::WaitingHooks::current().fillFromList = [&call](Database &, Prompter &, int educatorId, int fromDate,
                                                             int toDate, bool confirm) {
        call = {educatorId, fromDate, toDate, confirm};
        return 0;
    };
    w.selectEducator(1);
    w.confirmBox()->setChecked(true);
    button->click();
    EXPECT_EQ(call.educatorId, 1);
    EXPECT_EQ(call.fromDate, tomorrow);
    EXPECT_EQ(call.toDate, sessions::yearAfter(tomorrow)) << "the period from the start date on";
    EXPECT_TRUE(call.confirm);
    EXPECT_EQ(w.resultText()->toPlainText(), texts::get(15542).arg(0));
    // With zero booked, the window does not emit booked a second time.
    EXPECT_EQ(signalled, 1);
}

// Without the waiting list's right the button is there but disabled; without the hook (a program
// without the waiting list) it is hidden and does nothing.
TEST_P(WaitingWindowsTest, AllocationWindowsListButtonNeedsTheRightAndTheHook)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    ScriptedPrompter p;
    {
        // kRight is the waiting list's right, which is taken away before the window is built.
        ASSERT_NO_FATAL_FAILURE(setMissingRights(db, {kRight}));
        AllocationWindow w(db, p);
        EXPECT_FALSE(w.waitingButton()->isHidden());
        EXPECT_FALSE(w.waitingButton()->isEnabled());
        ASSERT_NO_FATAL_FAILURE(setMissingRights(db, {}));
        w.listEducators();
        EXPECT_TRUE(w.waitingButton()->isEnabled()) << "the right is read again with the list";
    }
    sessions::WaitingHooks::current() = sessions::WaitingHooks();
    AllocationWindow w(db, p);
    EXPECT_TRUE(w.waitingButton()->isHidden());
    w.selectEducator(2);
    // With no hook, fillFromWaitingList returns 0, raises no prompt and leaves both wishes in
    // place.
    EXPECT_EQ(w.fillFromWaitingList(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tWaitList")).toInt(), 2);
    EXPECT_TRUE(p.ids().isEmpty());
}

// Runs the window tests on each database engine.
ZV_SESSION_BACKENDS(WaitingWindowsTest);
