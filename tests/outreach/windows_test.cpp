// The reminders window over a real school, the calendar's saving, and the board's and the
// student list's calendar commands going through the navigator.
#include "support/pictures.h"
#include "outreach_school.h"

#include "base/clock.h"
#include "base/settings.h"
#include "calendar/ui/date_field.h"
#include "outreach/ui/calendar_saving.h"
#include "outreach/ui/reminders_window.h"
#include "sessions/ui/session_list_windows.h"
#include "support/recording_navigator.h"
#include "support/scripted_prompter.h"
#include "support/temp_database.h"

#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace outreach;
using namespace outreach::ui;
using namespace outreach_school;

namespace {

void writeDay(Database &db)
{
    addEducator(db, 7, QStringLiteral("رضا"), QStringLiteral("کاظمی"));
    addStudent(db, 1001, QStringLiteral("سارا"), QStringLiteral("نوری"), QStringLiteral("09121111111"));
    addStudent(db, 1002, QStringLiteral("مریم"), QStringLiteral("احمدی"), QStringLiteral("09122222222"));
    addSession(db, 11, 7, 1001, 14050922, 800, 1000);
    addSession(db, 12, 7, 1002, 14050922, 1000, 1200);
    addSession(db, 13, 7, 1002, 14050923, 1000, 1200);
}

} // namespace

TEST(OutreachWindows, RemindersShowTomorrowAndSendThroughTheSettingsProgram)
{
    ZV_OPEN_TEMP_DB(tdb, Backend::Sqlite);
    writeDay(tdb.db());
    // The clock is pinned and overridden until guard leaves scope, so the date the window picks is
    // the same on every run and matches the first seeded day.
    FixedClock clock(QDate(2026, 12, 12), QTime(20, 0)); // 1405/09/21
    ClockOverride guard(clock);
    ScriptedPrompter prompter;
    // The program setting is cleared first, so the first send always runs with no program,
    // whatever an earlier run left behind.
    settings::setText(QStringLiteral("ReminderProgram"), QString());
    RemindersWindow window(tdb.db(), prompter);
    // The date field starts on the day after the clock's day. The table lists that day's two
    // sessions in seeded order: column 4 holds the phone and column 3 holds "(code) name surname".
    EXPECT_EQ(window.dateField()->value(), 14050922);
    ASSERT_EQ(window.table()->rowCount(), 2);
    EXPECT_EQ(window.table()->item(0, 4)->text(), QStringLiteral("09121111111"));
    EXPECT_EQ(window.table()->item(1, 3)->text(), QStringLiteral("(1002) مریم احمدی"));
    savePicture(window, QStringLiteral("reminders"));

    // No program set: said, nothing claimed.
    EXPECT_FALSE(window.send(false));
    // When no program is set, send returns false and shows exactly one message. No zReminder row
    // is written, so nothing is recorded as sent.
    EXPECT_EQ(prompter.ids(), QList<int>{15312});
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT COUNT(*) FROM zReminder")).toInt(), 0);

    QTemporaryDir dir;
    // The script appends its first argument to a log file, one line per run. The log therefore
    // shows one call per row, in row order, with the phone as the argument.
    const QString program = dir.filePath(QStringLiteral("send.sh"));
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(dir.filePath(QStringLiteral("log"))).toUtf8());
    f.close();
    // Without the owner-execute bit the script could not be started as a program.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    settings::setText(QStringLiteral("ReminderProgram"), program);
    prompter.clear();
    EXPECT_TRUE(window.send(false));
    EXPECT_EQ(prompter.ids(), QList<int>{15313});
    // Column 6 of a row carries the status text once its reminder has gone out.
    EXPECT_EQ(window.table()->item(0, 6)->text(), QStringLiteral("ارسال شد"));
    QFile log(dir.filePath(QStringLiteral("log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("09121111111\n09122222222\n"));

    // Another day; printing needs right 153, which nobody logged in holds.
    window.dateField()->setValue(14050923);
    // Setting the date alone does not re-query; reload rebuilds the rows, leaving one session for
    // the second day.
    window.reload();
    EXPECT_EQ(window.table()->rowCount(), 1);
    prompter.clear();
    // The navigator only records; it shows that the refused print opens no report.
    RecordingNavigator navigator;
    window.print();
    EXPECT_EQ(prompter.ids(), QList<int>{14062});
    EXPECT_TRUE(navigator.reports().isEmpty());
    // The setting is reset because it points into a temporary directory that is removed at the end
    // of the test.
    settings::setText(QStringLiteral("ReminderProgram"), QString());
}

TEST(OutreachWindows, ACalendarIsSavedWhereChosenAndNothingWhenCancelled)
{
    ZV_OPEN_TEMP_DB(tdb, Backend::Sqlite);
    writeDay(tdb.db());
    ScriptedPrompter prompter;
    QTemporaryDir dir;
    CalendarRequest request;
    request.owner = CalendarOwner::Educator;
    request.id = 7;
    QString proposed;
    const QString path = dir.filePath(QStringLiteral("edu.ics"));
    // The chooser callback gets the proposed path and returns the chosen one. Here it keeps the
    // proposal for the check below and saves into the temporary directory.
    EXPECT_TRUE(saveCalendar(nullptr, tdb.db(), prompter, request, [&](QWidget *, const QString &p) {
        proposed = p;
        return path;
    }));
    // The proposed file name is built from the owner kind and id, educator 7 here.
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("Zorvand-educator-7.ics")));
    EXPECT_EQ(prompter.ids(), QList<int>{15310});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("BEGIN:VCALENDAR\r\n"));
    // Every one of educator 7's three seeded sessions becomes one event.
    EXPECT_EQ(text.count("BEGIN:VEVENT"), 3);

    prompter.clear();
    // An empty path from the chooser counts as cancel: the call returns false and shows no
    // message.
    EXPECT_FALSE(saveCalendar(nullptr, tdb.db(), prompter, request, [](QWidget *, const QString &) { return QString(); }));
    EXPECT_TRUE(prompter.ids().isEmpty());
    prompter.clear();
    // A path inside a folder that does not exist cannot be written, so the call returns false and
    // shows one message.
    EXPECT_FALSE(saveCalendar(nullptr, tdb.db(), prompter, request,
                              [&](QWidget *, const QString &) { return dir.filePath(QStringLiteral("no/such/folder/x.ics")); }));
    EXPECT_EQ(prompter.ids(), QList<int>{15311});
}

// Clicking the calendar button saves nothing itself. It makes one navigator call naming the
// "calendar" window, with the student's id in studentId and 0 in id.
TEST(OutreachWindows, TheStudentsSessionListAsksTheNavigatorForHisCalendar)
{
    ZV_OPEN_TEMP_DB(tdb, Backend::Sqlite);
    writeDay(tdb.db());
    ScriptedPrompter prompter;
    RecordingNavigator navigator;
    StudentSessionsWindow window(tdb.db(), prompter, 1002, QStringLiteral("مریم احمدی"));
    auto *button = window.findChild<QToolButton *>(QStringLiteral("calendarButton"));
    ASSERT_TRUE(button);
    button->click();
    ASSERT_EQ(navigator.calls.size(), 1);
    EXPECT_EQ(navigator.calls[0].window, QStringLiteral("calendar"));
    EXPECT_EQ(navigator.calls[0].id, 0);
    EXPECT_EQ(navigator.calls[0].studentId, 1002);
}
