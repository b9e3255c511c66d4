/*
 * Drives the Qt windows over a temporary database without showing them. SessionDialog puts fields
 * on top of SessionEditor for the student, the status list, start and end lists, delay and
 * description. ShiftDialog sets or deletes one educator's work shift for a year and month.
 * ShiftWindow lists shifts with year, educator and sort filters, and deletes the selected shift
 * unless a session falls in its month. The tests set widget values, call accept() or the window's
 * actions directly, and read the prompter's ids to see which check fired.
 */
#include "support/pictures.h"
#include "sessions_fixture.h"
#include "sessions/ui/session_dialog.h"
#include "sessions/ui/shift_dialog.h"
#include "sessions/ui/shift_window.h"
#include "support/scripted_prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

using namespace sessions;

namespace {

// With ZV_SCREENSHOT_DIR set, the windows are saved there as pictures to be looked at.
void keepPicture(QWidget &w, const QString &name)
{
    // Without the setting nothing is laid out or written.
    if (!picturesWanted())
        return;
    // The widget is never shown, so it is sized to its hint before it is saved.
    w.adjustSize();
    savePicture(w, name);
}

class SessionWindowsTest : public SessionsDbTest
{
protected:
    void prepare(Database &db)
    {
        ASSERT_NO_FATAL_FAILURE(logIn(db));
        ASSERT_NO_FATAL_FAILURE(addStudent(db, 10, true));
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 1, true, true));
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 2, false, true, QStringLiteral("مریم"),
                                            QStringLiteral("احمدی")));
    }
};

} // namespace

// The dialog loads the editor's defaults as text: Temporary, 8:30 to 10:30 from the slot, delay
// "0:00". A delay of "2:00" stops on 14121 and leaves the dialog open with nothing stored. A delay
// of -0:30 with Booked is then accepted and saved, and the dialog reports that the view needs a
// refresh.
TEST_P(SessionWindowsTest, SessionDialogAddsWithItsChecks)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    ScriptedPrompter p;
    SessionDialog dialog(db, p, 1, tomorrow, 830, 1030, active());
    ASSERT_TRUE(dialog.loaded());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("مشخصات جلسه"));
    EXPECT_EQ(dialog.studentField()->text(), QStringLiteral("10"));
    EXPECT_EQ(dialog.studentNameLabel()->text(), QStringLiteral("علی رضایی"));
    EXPECT_EQ(dialog.statusList()->count(), 10);
    EXPECT_EQ(dialog.statusList()->currentData().toInt(), int(Temporary));
    EXPECT_EQ(dialog.startList()->currentText(), QStringLiteral("8:30"));
    EXPECT_EQ(dialog.endList()->currentText(), QStringLiteral("10:30"));
    EXPECT_EQ(dialog.delayField()->text(), QStringLiteral("0:00"));
    keepPicture(dialog, QStringLiteral("session_dialog_adding"));

    dialog.delayField()->setText(QStringLiteral("2:00"));
    dialog.accept();
    EXPECT_EQ(p.ids(), QList<int>{14121});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(allSessions(db).isEmpty());

    dialog.delayField()->setText(QStringLiteral("-0:30"));
    // The combo follows the status list's index order, so statusIndexOf gives the entry for a
    // code.
    dialog.statusList()->setCurrentIndex(statusIndexOf(Booked));
    dialog.descriptionField()->setText(QStringLiteral("جلسه اول"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.outcome(), SessionEditor::Confirm::Saved);
    EXPECT_TRUE(dialog.needsRefresh());
    const auto rows = allSessions(db);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].TransactID, Booked);
    EXPECT_EQ(rows[0].Delay, -30);
    EXPECT_EQ(rows[0].StartTime, 830);
    EXPECT_EQ(rows[0].EndTime, 1030);
    EXPECT_EQ(rows[0].Description, QStringLiteral("جلسه اول"));
}

// Held is not one of the ten listed codes, so no entry is selected (index -1). The second row in
// the same hour raises the two-sessions warning, recorded as id 0. Accepting with nothing changed
// is Unchanged, no refresh is needed, and the stored code stays Held.
TEST_P(SessionWindowsTest, SessionDialogEditsARowWhoseCodeIsNotInTheList)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    TimeSheetRow row = session(5, 10, 1, yesterday, Held, 1000, 1200, 15);
    row.StudentName = QStringLiteral("علی رضایی");
    addSession(db, row);
    addSession(db, session(6, 11, 1, yesterday, Booked, 1000, 1200));
    ScriptedPrompter p;
    SessionDialog dialog(db, p, 1, yesterday, 1000, 1200, active());
    ASSERT_TRUE(dialog.loaded());
    EXPECT_EQ(p.ids(), QList<int>{0}); // the warning about two sessions in one hour
    EXPECT_EQ(dialog.statusList()->currentIndex(), -1);
    EXPECT_EQ(dialog.delayField()->text(), QStringLiteral("0:15"));
    keepPicture(dialog, QStringLiteral("session_dialog_editing"));

    dialog.accept(); // nothing changed
    EXPECT_EQ(dialog.outcome(), SessionEditor::Confirm::Unchanged);
    EXPECT_FALSE(dialog.needsRefresh());
    EXPECT_EQ(allSessions(db)[0].TransactID, Held);
}

// The dialog opens on educator 2, year 1405 and month 3. Accepting with no start chosen gives
// 14039 and changes nothing. With 6:30, rest entry 2 and a separate rest, it stores one shift:
// Time 630, ID 2 and the separate-rest mark as its description. Reopening and accepting the first
// start entry gives 14040; ticking delete and answering Yes removes the shift.
TEST_P(SessionWindowsTest, ShiftDialogSetsAndDeletes)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    ScriptedPrompter p({Answer::Yes});
    {
        ShiftDialog dialog(db, p, 2, 1405, 3, nullptr);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("تعیین شیفت کاری"));
        EXPECT_EQ(dialog.educatorList()->currentData().toInt(), 2);
        EXPECT_EQ(dialog.yearList()->currentText(), QStringLiteral("1405"));
        EXPECT_EQ(dialog.startList()->currentIndex(), 0); // no start chosen yet
        // One entry before the years 1384 to 1405: 1 + 22 = 23.
        EXPECT_EQ(dialog.yearList()->count(), 1 + 1405 - 1384 + 1);
        keepPicture(dialog, QStringLiteral("shift_dialog"));
        dialog.accept();
        EXPECT_EQ(p.ids(), QList<int>{14039});
        EXPECT_FALSE(dialog.changed());

        dialog.startList()->setCurrentIndex(dialog.startList()->findText(QStringLiteral("6:30")));
        dialog.restList()->setCurrentIndex(2);
        dialog.separateRestBox()->setChecked(true);
        dialog.accept();
        EXPECT_TRUE(dialog.changed());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // Each dialog lives in its own block, so it is destroyed before the table is read.
    CWorkTimeSet shifts(db);
    ASSERT_TRUE(shifts.Open());
    ASSERT_EQ(shifts.Rows().size(), 1);
    EXPECT_EQ(shifts.Rows()[0].Time, 630);
    EXPECT_EQ(shifts.Rows()[0].ID, 2);
    EXPECT_EQ(shifts.Rows()[0].Description, separateRestMark());

    p.clear();
    {
        ShiftDialog dialog(db, p, 2, 1405, 3, nullptr);
        dialog.startList()->setCurrentIndex(1);
        dialog.accept();
        EXPECT_EQ(p.ids(), QList<int>{14040});
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        dialog.deleteBox()->setChecked(true);
        p.queue(Answer::Yes);
        dialog.accept();
        EXPECT_TRUE(dialog.changed());
    }
    ASSERT_TRUE(shifts.Requery());
    EXPECT_TRUE(shifts.Rows().isEmpty());
}

// Three of the four shifts fall in the current year. The start column drops zero minutes ("6") but
// keeps others ("7:30"), and the educator column shows "(id) name". Year entry 0 lists every year,
// and educator 2 has one shift. Sorting by time, then year, then month puts the 1390 shift at 7:00
// before this year's, which is why row 2 is this year's month 3.
TEST_P(SessionWindowsTest, ShiftWindowListsFiltersAndDeletes)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    ScriptedPrompter quiet;
    const int year = SolarDate::Today().Year();
    // The first fields of each shift are educator, year, month and start time.
    ASSERT_EQ(setShift(db, {1, year, 2, 600, 0, false}, quiet), ShiftResult::Done);
    ASSERT_EQ(setShift(db, {2, year, 2, 730, 1, true}, quiet), ShiftResult::Done);
    ASSERT_EQ(setShift(db, {1, year, 3, 700, 2, false}, quiet), ShiftResult::Done);
    ASSERT_EQ(setShift(db, {1, 1390, 3, 700, 2, false}, quiet), ShiftResult::Done);
    // A session on the first of month 3 this year, for educator 1, ties that month's shift to it.
    addSession(db, session(1, 10, 1, year * 10000 + 301, Booked, 700, 900));

    ScriptedPrompter p;
    ShiftWindow window(db, p);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("شیفت کاری"));
    EXPECT_EQ(window.grid()->rowCount(), 3); // this year
    EXPECT_EQ(window.grid()->item(0, 4)->text(), QStringLiteral("6"));
    EXPECT_EQ(window.grid()->item(1, 4)->text(), QStringLiteral("7:30"));
    EXPECT_EQ(window.grid()->item(1, 1)->text(), QStringLiteral("(2) مریم احمدی"));
    keepPicture(window, QStringLiteral("shift_window"));

    window.yearList()->setCurrentIndex(0); // every year
    EXPECT_EQ(window.grid()->rowCount(), 4);
    window.educatorList()->setCurrentIndex(window.educatorList()->findData(2));
    EXPECT_EQ(window.grid()->rowCount(), 1);
    window.educatorList()->setCurrentIndex(0);
    window.sortList()->setCurrentIndex(int(ShiftSort::TimeYearMonth));
    QStringList starts;
    for (int r = 0; r < window.grid()->rowCount(); ++r)
        starts << window.grid()->item(r, 4)->text();
    EXPECT_EQ(starts, QStringList({"6", "7", "7", "7:30"}));

    // The month of the third row holds a session: its shift stays.
    window.grid()->setCurrentCell(2, 0);
    ASSERT_EQ(window.rows().at(2).year, year);
    ASSERT_EQ(window.rows().at(2).month, 3);
    // The shift for month 3 holds the session, so deletion is refused with 14073 and all four rows
    // stay.
    window.deleteSelected();
    EXPECT_EQ(p.ids(), QList<int>{14073});
    EXPECT_EQ(window.rows().size(), 4);

    // The 7:30 shift goes after the question.
    p.clear();
    p.queue(Answer::Yes);
    window.grid()->setCurrentCell(3, 0);
    ASSERT_EQ(window.rows().at(3).startTime, 730);
    // Once the question is answered Yes, the 7:30 shift is removed and the grid reloads with three
    // rows.
    window.deleteSelected();
    EXPECT_EQ(p.ids(), QList<int>{0});
    EXPECT_EQ(window.grid()->rowCount(), 3);
    for (const ShiftListRow &r : window.rows())
        EXPECT_NE(r.startTime, 730);

    int opened = 0;
    // The hook replaces the real dialog, so no modal window opens. With both filters on their
    // first entry, addShift passes educator, year and month as 0.
    window.setShiftDialogOpener([&](QWidget *, int educator, int y, int m) {
        ++opened;
        EXPECT_EQ(educator, 0);
        EXPECT_EQ(y, 0);
        EXPECT_EQ(m, 0);
        return false;
    });
    window.addShift();
    EXPECT_EQ(opened, 1);
}

ZV_SESSION_BACKENDS(SessionWindowsTest);
