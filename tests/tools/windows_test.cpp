/*
 * Drives the planner window, the phone-book window and the alert presenter against a temporary
 * SQLite database. Assertions go through the widgets the windows expose and through their actions.
 * Setting ZV_SCREENSHOTS also saves a picture of each window.
 */
#include "base/clock.h"
#include "data/tables.h"
#include "support/scripted_prompter.h"
#include "support/temp_database.h"
#include "tools/ui/alert_window.h"
#include "tools/ui/phone_book_window.h"
#include "tools/ui/planner_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace tools;
using namespace tools::ui;

namespace {

constexpr int kToday = 14050921; // 2026-12-12

// Saves a window's picture when ZV_SCREENSHOTS names a folder (for looking at it, not a check).
void picture(QWidget &w, const char *name)
{
    // When the variable is unset or empty, the window is neither shown nor grabbed.
    const QByteArray dir = qgetenv("ZV_SCREENSHOTS");
    if (!dir.isEmpty()) {
        w.show();
        w.grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }
}

// ID is left unset, and the stamp date and time are fixed.
void addEntry(Database &db, int alertDate, int alertTime, bool active, const QString &subject,
              const QString &description = QString())
{
    CMeetTimeSet set(db);
    ASSERT_TRUE(set.OpenEmpty());
    set.AddNew();
    set.AlertDate = alertDate;
    set.AlertTime = alertTime;
    set.Active = active;
    set.Subject = subject;
    set.Description = description;
    set.Date = 14050901;
    set.Time = 90000;
    ASSERT_TRUE(set.Update());
}

TEST(ToolWindows, PlannerShowsThePeriodAndDeletesTheSelectedRow)
{
    ZV_OPEN_TEMP_DB(tdb, Backend::Sqlite);
    FixedClock clock(QDate(2026, 12, 12), QTime(10, 0));
    ClockOverride guard(clock);
    ScriptedPrompter prompter({Answer::Yes});
    {
        PlannerWindow empty(tdb.db(), prompter);
        // Deleting with no entry selected asks nothing.
        EXPECT_EQ(empty.grid()->rowCount(), 1) << "an empty list keeps one empty row";
        EXPECT_EQ(empty.entryAt(0), nullptr);
        empty.deleteSelected();
        EXPECT_TRUE(prompter.shown().isEmpty());
    }
    addEntry(tdb.db(), kToday, 110000, true, QStringLiteral("جلسه با بازرس"), QString(120, QChar(0x0634)));
    addEntry(tdb.db(), kToday, 80000, false, QStringLiteral("تمدید بیمه"));
    addEntry(tdb.db(), 14050925, 80000, true, QStringLiteral("آزمون"));
    PlannerWindow window(tdb.db(), prompter);
    // The window opens on the Today period, which hides the 14050925 entry.
    EXPECT_EQ(window.periodBox()->currentIndex(), int(Period::Today));
    ASSERT_EQ(window.grid()->rowCount(), 2);
    // Row 0 is the 08:00 inactive entry and row 1 the 11:00 active one, bracketed by
    // rowNumberText.
    EXPECT_EQ(window.grid()->item(0, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(window.grid()->item(1, 0)->text(), QStringLiteral("[2]"));
    EXPECT_EQ(window.grid()->item(1, 2)->text(), QStringLiteral("1405/09/21\n11:00:00"));
    // The 120-character description gives a factor of 4 against the base 2, so row 1 is twice as
    // tall as row 0.
    EXPECT_EQ(window.grid()->rowHeight(1), 4 * window.grid()->rowHeight(0) / 2);
    window.periodBox()->setCurrentIndex(int(Period::ThisMonth));
    ASSERT_EQ(window.grid()->rowCount(), 3);
    window.resize(900, 420);
    picture(window, "planner");

    // Row 1 of the month list is the 11:00 entry. After Yes to 14057 it is gone, and the other two
    // keep their date order.
    window.grid()->setCurrentCell(1, 3);
    window.deleteSelected();
    EXPECT_EQ(prompter.ids(), QList<int>{14057});
    ASSERT_EQ(window.grid()->rowCount(), 2);
    EXPECT_EQ(window.grid()->item(0, 3)->text(), QStringLiteral("تمدید بیمه"));
    EXPECT_EQ(window.grid()->item(1, 3)->text(), QStringLiteral("آزمون"));
}

TEST(ToolWindows, PhoneBookListsSearchesAndShowsTheSelectedEntry)
{
    ZV_OPEN_TEMP_DB(tdb, Backend::Sqlite);
    ScriptedPrompter prompter;
    PhoneBookWindow window(tdb.db(), prompter);
    // An empty book shows one placeholder item that cannot be selected, so there is no selected
    // entry and delete asks nothing.
    ASSERT_EQ(window.list()->count(), 1);
    EXPECT_EQ(window.list()->item(0)->text(), QStringLiteral("خالی است"));
    EXPECT_FALSE(window.list()->item(0)->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(window.selectedEntry(), nullptr);
    window.deleteSelected();
    EXPECT_TRUE(prompter.shown().isEmpty());

    PhoneEntry a;
    a.name = QStringLiteral("نمایندگی بیمه");
    a.tel = QStringLiteral("02155667788");
    a.address = QStringLiteral("خیابان آزادی");
    PhoneEntry b;
    b.name = QStringLiteral("تعمیرگاه کریمی");
    b.cellPhone = QStringLiteral("09121234567");
    ASSERT_TRUE(addPhoneEntry(tdb.db(), prompter, a));
    ASSERT_TRUE(addPhoneEntry(tdb.db(), prompter, b));
    // reload re-reads the table after the direct adds.
    window.reload();
    ASSERT_EQ(window.list()->count(), 2);
    window.list()->setCurrentRow(1);
    // The detail lists the phone, urgent, cell and address fields separated by |, leaving empty
    // fields blank.
    EXPECT_EQ(window.detailText(), QStringLiteral("02155667788|||خیابان آزادی"));
    window.searchEdit()->setText(QStringLiteral("كريمي")); // typed in the Arabic spelling
    ASSERT_EQ(window.list()->count(), 1);
    // After filtering, the details follow the one remaining entry.
    EXPECT_EQ(window.detailText(), QStringLiteral("||09121234567|"));
    window.searchEdit()->clear();
    picture(window, "phonebook");
}

TEST(ToolWindows, OneAlertWindowAtATimeWithTheSubjectAsPlainText)
{
    ZV_OPEN_TEMP_DB(tdb, Backend::Sqlite);
    // The markup in the subject must come back literally, not rendered.
    addEntry(tdb.db(), 14050920, 100000, true, QStringLiteral("<b>تماس</b> با دفتر"));
    addEntry(tdb.db(), 14050920, 110000, true, QStringLiteral("دوم"));
    ScriptedPrompter prompter;
    AlertPresenter alerts;
    alerts.check(tdb.db(), prompter, kToday, 120000, nullptr);
    ASSERT_NE(alerts.openWindow(), nullptr);
    EXPECT_EQ(alerts.openWindow()->subjectText(), QStringLiteral("<b>تماس</b> با دفتر"));
    picture(*alerts.openWindow(), "alert");
    AlertWindow *first = alerts.openWindow();
    // Further ticks while it is open wait; the second entry stays due meanwhile.
    alerts.check(tdb.db(), prompter, kToday, 120001, nullptr);
    EXPECT_EQ(alerts.openWindow(), first);
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT COUNT(*) FROM tMeetTime WHERE Active <> 0")).toInt(), 1);
    delete first;
    // Deleting the window frees the presenter for the next due entry. Once both are given, a check
    // opens nothing and no message is ever shown.
    alerts.check(tdb.db(), prompter, kToday, 120002, nullptr);
    ASSERT_NE(alerts.openWindow(), nullptr);
    EXPECT_EQ(alerts.openWindow()->subjectText(), QStringLiteral("دوم"));
    delete alerts.openWindow();
    alerts.check(tdb.db(), prompter, kToday, 120003, nullptr);
    EXPECT_EQ(alerts.openWindow(), nullptr);
    EXPECT_TRUE(prompter.shown().isEmpty());
}

} // namespace
