// Lesson reminders: the day's list, the message, and the sending through a recording program on
// both engines (arguments exact, hostile names as data, one send per session, failures kept for
// a retry, the time limit).
#include "outreach_school.h"

#include "base/clock.h"
#include "outreach/reminders.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace outreach;
using namespace outreach_school;

namespace {

// 2026-12-12 is 1405/09/21; the lessons are on the next day.
constexpr int kDay = 14050922;

// Writes an executable shell script; its body sees the log's path as $LOG.
QString writeScript(const QTemporaryDir &dir, const QString &name, const QString &body)
{
    // The script sets LOG to this folder's log file before the body runs, so every script in a
    // test appends to the same log.
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\nLOG='%1'\n%2\n").arg(dir.filePath(QStringLiteral("log")), body).toUtf8());
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}

// The recording program: each call's arguments, one "<arg>" line each, then "--".
const char kRecorder[] = "for a in \"$@\"; do printf '<%s>\\n' \"$a\" >> \"$LOG\"; done\necho -- >> \"$LOG\"\nexit 0";

// Each call ends with a "--" line; SkipEmptyParts drops the empty piece after the last one. A
// missing log means zero calls.
QStringList recordedCalls(const QTemporaryDir &dir)
{
    QFile f(dir.filePath(QStringLiteral("log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList calls = QString::fromUtf8(f.readAll()).split(QStringLiteral("--\n"), Qt::SkipEmptyParts);
    return calls;
}

class RemindersTest : public ::testing::TestWithParam<Backend>
{
protected:
    FixedClock clock{QDate(2026, 12, 12), QTime(21, 0)};
    ClockOverride guard{clock};
    QTemporaryDir dir;
    // Holds a command substitution and quotes. If the name ever passed through a shell, touch
    // would create the marker file checked after sending.
    const QString hostile = QStringLiteral("$(touch %1); \"a b\"").arg(QDir(QDir::tempPath()).filePath(QStringLiteral("zv-reminder-pwned")));

    void writeSchool(Database &db)
    {
        // Removes any marker left by an earlier run, so its presence can only come from this test.
        QFile::remove(QDir(QDir::tempPath()).filePath(QStringLiteral("zv-reminder-pwned")));
        addEducator(db, 7, QStringLiteral("رضا"), QStringLiteral("کاظمی"));
        addStudent(db, 1001, hostile, QStringLiteral("نوری"), QStringLiteral("09121111111"));
        addStudent(db, 1002, QStringLiteral("مریم"), QStringLiteral("احمدی"), QStringLiteral("09122222222"));
        addStudent(db, 1003, QStringLiteral("بی"), QStringLiteral("شماره"), QString());
        // Three sessions to remind: session 12 with the Supplementary code is still included, and
        // session 13's student has no mobile.
        addSession(db, 11, 7, 1001, kDay, 800, 1000);
        addSession(db, 12, 7, 1002, kDay, 1000, 1200, sessions::Supplementary);
        addSession(db, 13, 7, 1003, kDay, 1400, 1600);
        // Not reminded: cancelled, temporary, another day, a slot without a student.
        addSession(db, 14, 7, 1002, kDay, 1600, 1800, sessions::CancelledByStudent, false);
        addSession(db, 15, 7, 1002, kDay, 1800, 1900, sessions::Temporary);
        addSession(db, 16, 7, 1002, kDay + 1, 800, 1000);
        addSession(db, 17, 7, 0, kDay, 1900, 2000, sessions::TimeRestriction);
    }

    ReminderSettings settingsWith(const QString &program, int limit = 20)
    {
        ReminderSettings s;
        s.program = program;
        // All four placeholders, separated by '|', so one recorded argument shows each filled
        // value.
        s.message = QStringLiteral("{name}|{date}|{time}|{educator}");
        s.timeLimit = limit;
        return s;
    }

    QVector<ReminderRow> day(Database &db)
    {
        QVector<ReminderRow> rows;
        EXPECT_TRUE(readReminders(db, kDay, rows)) << db.lastError().toStdString();
        return rows;
    }
};

} // namespace

// Placeholders are filled in one pass. The student name "{date} {educator}" is inserted as it is
// and not expanded again. Unknown names and an unclosed brace stay untouched, and in "{{time}}"
// only the inner placeholder is replaced. Start 830 gives "8:30"; date 14050922 gives
// "1405/09/22".
TEST(ReminderMessage, FillsThePlaceholdersOnce)
{
    ReminderRow row;
    row.studentName = QStringLiteral("{date} {educator}");
    row.date = 14050922;
    row.start = 830;
    row.educatorName = QStringLiteral("رضا کاظمی");
    const struct {
        const char *templ, *out;
    } cases[] = {
        {"{name}|{date}|{time}|{educator}", "{date} {educator}|1405/09/22|8:30|رضا کاظمی"},
        {"{unknown} {name", "{unknown} {name"},
        {"{{time}}", "{8:30}"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(reminderMessage(QString::fromUtf8(c.templ), row).toStdString(), c.out) << c.templ;
}

// Only sessions 11 to 13 qualify, ordered by start time. The name is the student's name, a space,
// then the family name, and nothing has been sent yet.
TEST_P(RemindersTest, TheDayListsItsBookedLessonsByTime)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    writeSchool(tdb.db());
    const QVector<ReminderRow> rows = day(tdb.db());
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].id, 11);
    EXPECT_EQ(rows[0].studentName, hostile + QStringLiteral(" نوری"));
    EXPECT_EQ(rows[0].mobile, QStringLiteral("09121111111"));
    EXPECT_EQ(rows[0].educatorName, QStringLiteral("رضا کاظمی"));
    EXPECT_EQ(rows[1].id, 12);
    EXPECT_EQ(rows[2].id, 13);
    for (const ReminderRow &r : rows)
        EXPECT_EQ(r.state, ReminderState::None);
}

TEST_P(RemindersTest, TheProgramGetsTheNumberAndTheMessageAsTwoArgumentsOnce)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    writeSchool(tdb.db());
    const ReminderSettings settings = settingsWith(writeScript(dir, QStringLiteral("send.sh"), QLatin1String(kRecorder)));
    // The last argument is the retry flag, false here.
    const QVector<SendResult> results = sendReminders(tdb.db(), day(tdb.db()), settings, false);
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[0].status, SendStatus::Sent);
    EXPECT_EQ(results[1].status, SendStatus::Sent);
    EXPECT_EQ(results[2].status, SendStatus::NoMobile);
    const QStringList calls = recordedCalls(dir);
    // Two calls only: session 13 has no mobile, so the program is not run for it.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0], QStringLiteral("<09121111111>\n<%1 نوری|1405/09/22|8:00|رضا کاظمی>\n").arg(hostile));
    EXPECT_EQ(calls[1], QStringLiteral("<09122222222>\n<مریم احمدی|1405/09/22|10:00|رضا کاظمی>\n"));
    // The marker is still absent, so the hostile name reached the program as plain argument text.
    EXPECT_FALSE(QFile::exists(QDir(QDir::tempPath()).filePath(QStringLiteral("zv-reminder-pwned"))));

    // Another workstation, and this one again, find them sent.
    std::unique_ptr<Database> other = tdb.connectAgain();
    ASSERT_TRUE(other);
    // The sent state is stored in the database, so another connection and this one both see it.
    // Even with retry set, nothing is sent again.
    for (Database *db : {other.get(), &tdb.db()}) {
        const QVector<ReminderRow> rows = day(*db);
        EXPECT_EQ(rows[0].state, ReminderState::Sent);
        for (const SendResult &r : sendReminders(*db, rows, settings, true))
            EXPECT_TRUE(r.status == SendStatus::AlreadySent || r.status == SendStatus::NoMobile);
    }
    EXPECT_EQ(recordedCalls(dir).size(), 2);
}

TEST_P(RemindersTest, AClaimIsWonByOneWorkstation)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    writeSchool(tdb.db());
    std::unique_ptr<Database> other = tdb.connectAgain();
    ASSERT_TRUE(other);
    const ReminderRow row = day(tdb.db()).first();
    // The last two arguments are the clock's day and 21:00:00. Only the first claim wins; later
    // claims from either connection get Taken, and the row reads as Sending.
    EXPECT_EQ(claimReminder(tdb.db(), row, true, 14050921, 210000), ReminderClaim::Claimed);
    EXPECT_EQ(claimReminder(*other, row, true, 14050921, 210000), ReminderClaim::Taken);
    EXPECT_EQ(claimReminder(tdb.db(), row, true, 14050921, 210000), ReminderClaim::Taken);
    EXPECT_EQ(day(*other).first().state, ReminderState::Sending);
    // The unique index refuses a second row even when written around the claim.
    EXPECT_FALSE(other->exec(QStringLiteral("INSERT INTO zReminder (SessionKey, SessionID, Date, StudentID, Mobile, "
                                            "State, ExitCode, SentDate, SentTime, Workstation) "
                                            "VALUES (?, 11, ?, 1001, '', 1, 0, 0, 0, '')"),
                             {row.key, kDay}));
}

TEST_P(RemindersTest, AFailedProgramIsListedAndSentAgainOnlyOnRetry)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    writeSchool(tdb.db());
    const QString failing = writeScript(dir, QStringLiteral("fail.sh"),
                                        QString::fromLatin1(kRecorder).replace(QLatin1String("exit 0"), QLatin1String("exit 3")));
    // The failing script logs its arguments before exiting with 3, so two calls are recorded. The
    // status 3 is kept both in the result and in the stored row.
    QVector<SendResult> results = sendReminders(tdb.db(), day(tdb.db()), settingsWith(failing), false);
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[0].status, SendStatus::ProgramFailed);
    EXPECT_EQ(results[0].exitCode, 3);
    EXPECT_TRUE(results[0].failed());
    EXPECT_EQ(sendStatusCode(results[0]), QStringLiteral("failed (exit 3)"));
    QVector<ReminderRow> rows = day(tdb.db());
    EXPECT_EQ(rows[0].state, ReminderState::Failed);
    EXPECT_EQ(rows[0].exitCode, 3);
    EXPECT_EQ(recordedCalls(dir).size(), 2);

    // Without retry the failed ones stay; with it they are sent again, and then kept as sent.
    const QString working = writeScript(dir, QStringLiteral("send.sh"), QLatin1String(kRecorder));
    // rows still shows the Failed states; without retry those sessions are not sent again and the
    // log stays at two calls.
    for (const SendResult &r : sendReminders(tdb.db(), rows, settingsWith(working), false))
        EXPECT_NE(r.status, SendStatus::Sent);
    EXPECT_EQ(recordedCalls(dir).size(), 2);
    // With retry both failed sessions are sent, bringing the log to four calls, and the stored
    // state becomes Sent.
    results = sendReminders(tdb.db(), rows, settingsWith(working), true);
    EXPECT_EQ(results[0].status, SendStatus::Sent);
    EXPECT_EQ(results[1].status, SendStatus::Sent);
    EXPECT_EQ(recordedCalls(dir).size(), 4);
    EXPECT_EQ(day(tdb.db())[1].state, ReminderState::Sent);
}

TEST_P(RemindersTest, AProgramBeyondItsTimeLimitIsStoppedAndListedAsFailed)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    writeSchool(tdb.db());
    const QString marker = dir.filePath(QStringLiteral("finished"));
    const QString slow = writeScript(dir, QStringLiteral("slow.sh"), QStringLiteral("sleep 30\ntouch '%1'").arg(marker));
    QVector<ReminderRow> rows = day(tdb.db());
    // Keeping one row means the test waits for only one timeout.
    rows.resize(1);
    // A limit of 1 against a 30-second sleep; the result must be TimedOut, with the row stored as
    // Failed and exit code -1.
    const QVector<SendResult> results = sendReminders(tdb.db(), rows, settingsWith(slow, 1), false);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].status, SendStatus::TimedOut);
    EXPECT_EQ(day(tdb.db())[0].state, ReminderState::Failed);
    EXPECT_EQ(day(tdb.db())[0].exitCode, -1);
    // The script never reached its touch, so it did not run to its end.
    EXPECT_FALSE(QFile::exists(marker));
    // A program that cannot run is a failure too.
    rows = day(tdb.db()).mid(1, 1);
    // A path with no file gives NotStarted and is stored as Failed, like a program that ran and
    // failed.
    const QVector<SendResult> missing = sendReminders(tdb.db(), rows, settingsWith(dir.filePath(QStringLiteral("none"))), false);
    EXPECT_EQ(missing[0].status, SendStatus::NotStarted);
    EXPECT_EQ(day(tdb.db())[1].state, ReminderState::Failed);
}

INSTANTIATE_TEST_SUITE_P(Engines, RemindersTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return backendName(info.param).toStdString(); });
