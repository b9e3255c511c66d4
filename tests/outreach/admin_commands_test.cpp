// "zorvand-admin ical" and "zorvand-admin reminders" run as processes on a school folder.
#include "cli/tool_run.h"
#include "outreach_school.h"

#include "base/registry_key.h"
#include "base/settings.h"
#include "data/database.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libical/ical.h>

using namespace outreach_school;

namespace {

// The tool's output as bytes: calendars are compared byte for byte.
struct ByteRun {
    // Stays -1 when admin returns its default ByteRun, which no test expects, so a run that never
    // started or never ended fails the exit-code checks.
    int code = -1;
    QByteArray out;
    QString err;
};

// Blocks until the tool exits, for at most 120 seconds. When configHome is given it replaces
// XDG_CONFIG_HOME for the child only, so the tool reads the test's settings rather than the
// user's.
ByteRun admin(const QStringList &args, const QString &configHome = QString())
{
    QProcess p;
    if (!configHome.isEmpty()) {
        // The tool reads the user's settings from $XDG_CONFIG_HOME/zorvand/registry.ini.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        p.setProcessEnvironment(env);
    }
    p.start(QStringLiteral(ZV_ADMIN_PATH), args);
    // A failed start or a run past the timeout yields code -1 with empty output.
    if (!p.waitForStarted() || !p.waitForFinished(120000))
        return {};
    // Standard output stays as raw bytes for byte comparison; standard error is decoded only for
    // failure messages.
    return {p.exitCode(), p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
}

// Each test gets a new temporary school folder with one educator, two students and three sessions.
// The second student has a semicolon in the name and no mobile. Session 13 falls on the following
// day.
class OutreachCommands : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    void SetUp() override
    {
        Database db;
        ASSERT_TRUE(createSchoolDatabase(dir.path(), db)) << db.lastError().toStdString();
        addEducator(db, 7, QStringLiteral("رضا"), QStringLiteral("کاظمی"));
        addStudent(db, 1001, QStringLiteral("سارا"), QStringLiteral("نوری"), QStringLiteral("09121111111"));
        addStudent(db, 1002, QStringLiteral("مریم;"), QStringLiteral("احمدی"), QString());
        addSession(db, 11, 7, 1001, 13990103, 800, 1000);
        addSession(db, 12, 7, 1002, 13990103, 1030, 1200, sessions::Free);
        addSession(db, 13, 7, 1002, 13990104, 1000, 1200);
    }
};

} // namespace

// Hours print without a leading zero (800 gives "8:00", 1030 gives "10:30"). The missing mobile of
// student 1002 leaves an empty field between two tabs, and session 12 is listed although it was
// written with the Free code. Session 13 is on another day and does not appear.
TEST_F(OutreachCommands, RemindersListsTheDayTabSeparated)
{
    const ByteRun r = admin({QStringLiteral("reminders"), QStringLiteral("--home"), dir.path(),
                             QStringLiteral("--date"), QStringLiteral("1399/01/03")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out),
              QStringLiteral("11\t1399/01/03\t8:00\t1001\tسارا نوری\t09121111111\tرضا کاظمی\n"
                             "12\t1399/01/03\t10:30\t1002\tمریم; احمدی\t\tرضا کاظمی\n"));
}

// The range covers the day of sessions 11 and 12 but not 13, hence two VEVENTs, plus one VTIMEZONE
// for the zone their times use.
TEST_F(OutreachCommands, IcalPrintsACalendarLibicalReads)
{
    const ByteRun r = admin({QStringLiteral("ical"), QStringLiteral("--home"), dir.path(), QStringLiteral("--educator"),
                             QStringLiteral("7"), QStringLiteral("--from"), QStringLiteral("1399/01/01"),
                             QStringLiteral("--to"), QStringLiteral("1399/01/03")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Safe to pass constData here because QByteArray keeps its data NUL-terminated, which the
    // parser needs.
    icalcomponent *cal = icalparser_parse_string(r.out.constData());
    ASSERT_TRUE(cal);
    EXPECT_EQ(icalcomponent_count_errors(cal), 0);
    EXPECT_EQ(icalcomponent_count_components(cal, ICAL_VEVENT_COMPONENT), 2);
    EXPECT_EQ(icalcomponent_count_components(cal, ICAL_VTIMEZONE_COMPONENT), 1);
    icalcomponent_free(cal);
}

// Each case gets --home appended, so the only fault left is in the arguments shown: no owner, both
// owners at once, a non-numeric id, month 13, an impossible day, or a stray word. Each must give
// exit status 2 and nothing on standard output.
TEST_F(OutreachCommands, WrongArgumentsAreUsageErrors)
{
    const QList<QStringList> cases = {
        {QStringLiteral("ical")},
        {QStringLiteral("ical"), QStringLiteral("--educator"), QStringLiteral("7"), QStringLiteral("--student"), QStringLiteral("1")},
        {QStringLiteral("ical"), QStringLiteral("--student"), QStringLiteral("x")},
        {QStringLiteral("ical"), QStringLiteral("--student"), QStringLiteral("1"), QStringLiteral("--from"), QStringLiteral("1399/13/01")},
        {QStringLiteral("reminders"), QStringLiteral("--date"), QStringLiteral("1399/12/31")}, // Esfand never has 31 days
        {QStringLiteral("reminders"), QStringLiteral("extra")},
    };
    for (const QStringList &args : cases) {
        const ByteRun r = admin(args + QStringList{QStringLiteral("--home"), dir.path()});
        EXPECT_EQ(r.code, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

// First run: the program fails with status 3, so the tool exits 1. Second run: the program
// succeeds. Third run: the session is reported as already sent and the program is not called. The
// log must therefore hold exactly two calls.
TEST_F(OutreachCommands, RemindersSendOncePerSessionAndSayWhatFailed)
{
    QTemporaryDir config;
    const QString log = config.filePath(QStringLiteral("log"));
    auto writeProgram = [&](const QString &name, int status) {
        const QString path = config.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // QString::arg fills only %1 and %2. The printf %s specifiers stay for the shell, so each
        // call appends "number|message" to the log before exiting with the given status.
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s|%s\\n' \"$1\" \"$2\" >> '%1'\nexit %2\n").arg(log).arg(status).toUtf8());
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return path;
    };
    // The settings the tool reads, written through the program's own catalogue.
    auto setProgram = [&](const QString &program) {
        // The current override is saved and restored so that settings written here go only to the
        // temporary registry.ini and the test process is left as it was.
        const QString saved = RegistryKey::overrideFile();
        RegistryKey::useFile(config.filePath(QStringLiteral("zorvand/registry.ini")));
        settings::setText(QStringLiteral("ReminderProgram"), program);
        settings::setText(QStringLiteral("ReminderMessage"), QStringLiteral("{name} {time}"));
        RegistryKey::useFile(saved);
    };
    const QStringList args = {QStringLiteral("reminders"), QStringLiteral("--home"), dir.path(), QStringLiteral("--date"),
                              QStringLiteral("1399/01/03"), QStringLiteral("--send")};
    setProgram(writeProgram(QStringLiteral("fail.sh"), 3));
    // config.path() becomes XDG_CONFIG_HOME, which is where setProgram wrote zorvand/registry.ini.
    ByteRun r = admin(args, config.path());
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    // Session 12 is reported as "no mobile" whatever the program does, because its student has
    // none.
    EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("11\t09121111111\tfailed (exit 3)\n12\t\tno mobile\n"));

    setProgram(writeProgram(QStringLiteral("send.sh"), 0));
    r = admin(args, config.path());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("11\t09121111111\tsent\n12\t\tno mobile\n"));
    r = admin(args, config.path());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("11\t09121111111\talready sent\n12\t\tno mobile\n"));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("09121111111|سارا نوری 8:00\n09121111111|سارا نوری 8:00\n"));
}
