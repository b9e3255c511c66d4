// The administrator's tool as a school's administrator runs it: a process, standard input,
// a folder on disk.
#include "base/installation_profile.h"
#include "data/database.h"
#include "tool_run.h"
#include "data/tables.h"
#include "users/accounts.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

// Runs the tool through the shared runAdmin helper, with input as its standard input (empty by
// default).
ToolRun admin(const QStringList &args, const QByteArray &input = {})
{
    return runAdmin(args, input);
}

#ifdef Q_OS_UNIX
// The same, with the tool's address space held to `bytes`, as on a small workstation.
ToolRun adminWithMemoryLimit(const QStringList &args, const QByteArray &input, rlim_t bytes)
{
    // Starts the tool directly instead of through runAdmin, so that a limit can be set in the
    // child process before the tool is loaded.
    QProcess p;
    // The modifier runs in the child only. RLIMIT_AS caps the tool's whole address space, with
    // both the soft and the hard limit at bytes, and leaves the test process itself untouched.
    p.setChildProcessModifier([bytes] {
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_AS, &limit);
    });
    p.start(QStringLiteral(ZV_ADMIN_PATH), args);
    // If the process cannot start, a default ToolRun is returned, and the caller's exit-code
    // checks then fail.
    if (!p.waitForStarted())
        return {};
    p.write(input);
    p.closeWriteChannel();
    // Input is written and the channel closed before waiting, so a tool reading standard input
    // sees end of input; the wait allows two minutes.
    p.waitForFinished(120000);
    ToolRun r;
    // A crash, such as an allocation failing under the limit, is reported as -1 instead of
    // whatever exitCode would hold.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
#endif

// Encodes v as four little-endian bytes, the layout the calendar bytes below are built from.
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

} // namespace

#ifdef Q_OS_UNIX
// A calendar piped into the tool is read whole but never beyond what the pipe carried: a title
// announcing 2 GiB is refused as a damaged file, and the holidays stay as they were.
TEST(AdminTool, ImportCalendarFromAPipeTrustsNoLength)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under the tool's 1 GiB address-space limit";
#endif
    QTemporaryDir dir;
    // The database lives in DB/velmora.db under the folder passed with --home.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("DB")));
    const QString dbFile = dir.filePath(QStringLiteral("DB/velmora.db"));
    {
        Database db;
        ASSERT_TRUE(db.openSqlite(dbFile, Database::OpenMode::Create)
                    && db.ensureSchema(Database::Role::Main, Database::OpenMode::Create))
            << db.lastError().toStdString();
        // One holiday is seeded, so a refused import can be seen to leave it and a good import to
        // replace it.
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tHolydays (ID, Date, Type, Description) "
                                           "VALUES (9, 14040215, 4, '')")));
    }
    // Reads the holiday dates back through a fresh connection, sorted by Date, so each check sees
    // what the tool committed.
    auto dates = [&] {
        Database db;
        EXPECT_TRUE(db.openSqlite(dbFile));
        CHolydaysSet set(db);
        set.m_strSort = QStringLiteral("Date");
        EXPECT_TRUE(set.Open());
        QList<int> out;
        for (const HolydayRow &row : set.Rows())
            out << row.Date;
        return out;
    };
    // header, title "T", count 1, signature, ten words, ten empty strings, one date
    auto calendar = [](const QByteArray &title) {
        // Layout: a zero header, the title bytes given by the caller, a count of 1, the signature
        // word, ten zero words, ten zero bytes, and then the one date 14040101.
        QByteArray b = le32(0) + title + le32(1) + le32(8611222);
        for (int i = 0; i < 10; ++i)
            b += le32(0);
        b += QByteArray(10, '\0');
        return b + le32(14040101);
    };
    // Reading /dev/stdin makes the tool take the calendar from the pipe, where it cannot learn the
    // size from the file system.
    const QStringList args = {QStringLiteral("import-calendar"), QStringLiteral("/dev/stdin"),
                              QStringLiteral("--home"), dir.path()};
    // A limit of 1 GiB is enough for a normal import but too little to allocate the 2 GiB the
    // damaged title announces.
    const rlim_t limit = rlim_t(1) << 30;

    // The title's bytes announce a length of 0x7FFFFFFF, yet only "T" follows. Trying to allocate
    // that much under the limit would crash the tool and give -1, so exit code 1 shows the file
    // was refused instead.
    const ToolRun huge = adminWithMemoryLimit(
        args, calendar(QByteArray::fromHex("ffffff") + le32(0x7FFFFFFF) + "T"), limit);
    EXPECT_EQ(huge.code, 1) << huge.err.toStdString();
    // The refusal's message carries the tag [14170].
    EXPECT_TRUE(huge.err.contains(QStringLiteral("[14170]"))) << huge.err.toStdString();
    // The refused import left the seeded holiday 14040215 in place.
    EXPECT_EQ(dates(), QList<int>{14040215});

    // A title announcing one byte and followed by "T" is well formed, so the same calendar now
    // imports.
    const ToolRun good = adminWithMemoryLimit(args, calendar(QByteArray(1, 1) + "T"), limit);
    EXPECT_EQ(good.code, 0) << good.err.toStdString();
    // A successful import replaces the holidays, so only the calendar's date 14040101 is left.
    EXPECT_EQ(dates(), QList<int>{14040101});
}
#endif

// A database of another program in the school's place is refused by name and left as it was: the
// tool neither adds its tables nor reports an import.
TEST(AdminTool, ImportCalendarRefusesADatabaseThatIsNotASchools)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("DB")));
    const QString dbFile = dir.filePath(QStringLiteral("DB/velmora.db"));
    {
        // The file in the school database's place holds only an unrelated invoices table.
        Database other;
        ASSERT_TRUE(other.openSqlite(dbFile, Database::OpenMode::Create));
        ASSERT_TRUE(other.exec(QStringLiteral("CREATE TABLE invoices (n INTEGER)")));
    }
    QFile f(dbFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file's bytes are kept so the test can show afterwards that the tool wrote nothing to it,
    // not even its own schema.
    const QByteArray before = f.readAll();
    f.close();
    const QString calendar = dir.filePath(QStringLiteral("holidays.kcf"));
    // An empty calendar file is enough here: the refusal is expected to name the database, not the
    // calendar.
    QFile(calendar).open(QIODevice::WriteOnly);
    const ToolRun r = admin({QStringLiteral("import-calendar"), calendar, QStringLiteral("--home"), dir.path()});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("velmora.db"))) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("imported"))) << r.out.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST(AdminTool, InitCreatesTheSchoolAndItsSupervisorFromStandardInput)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("school"));
    // Standard input supplies the supervisor's user name and password, one per line; the institute
    // name is Persian text passed as an argument.
    const ToolRun r = admin({QStringLiteral("init"), QStringLiteral("--home"), home, QStringLiteral("--institute"),
                         QStringLiteral("آموزشگاه آزمون")},
                        "boss\nsecret-6\n");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Each of these files and folders must exist under the new home after one init run.
    for (const char *sub : {"DB/velmora.db", "DB/archive.db", "templates/report.etf", "zorvand.ini",
                            "exports", "Backup", "logo.gif", "photoframe.gif", "PostLogo.gif"})
        EXPECT_TRUE(QFileInfo::exists(QDir(home).filePath(QLatin1String(sub)))) << sub;
    // The pictures are real pictures, drawn (not one colour), of the size the forms place them at.
    const struct {
        const char *name;
        QSize size;
    } pictures[] = {{"photoframe.gif", QSize(120, 160)}, {"PostLogo.gif", QSize(96, 96)}};
    for (const auto &picture : pictures) {
        const QImage image(QDir(home).filePath(QLatin1String(picture.name)));
        // A picture that failed to load would be a null image, so this size check also catches a
        // missing or broken file.
        EXPECT_EQ(image.size(), picture.size) << picture.name;
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        // Requiring at least three distinct colours rules out a blank or single-colour picture.
        EXPECT_GE(colours.size(), 3) << picture.name;
        // When ZV_SHOTS names a folder, each picture is also saved there as a PNG for inspection;
        // otherwise nothing extra is written.
        if (const QByteArray shots = qgetenv("ZV_SHOTS"); !shots.isEmpty())
            image.save(QString::fromLocal8Bit(shots) + QLatin1Char('/') + QLatin1String(picture.name) + QStringLiteral(".png"));
    }
    const InstallationProfile profile = InstallationProfile::load(home);
    EXPECT_EQ(profile.instituteName, QStringLiteral("آموزشگاه آزمون"));
    // init stores a non-empty database password in the profile.
    EXPECT_FALSE(profile.databasePassword.isEmpty());

    Database db;
    ASSERT_TRUE(db.openSqlite(QDir(home).filePath(QStringLiteral("DB/velmora.db"))));
    UserRow user;
    // The supervisor logs in with the typed password and gets permission 3.
    EXPECT_TRUE(users::authenticate(db, QStringLiteral("boss"), QStringLiteral("secret-6"), &user));
    EXPECT_EQ(user.Permission, 3);
    EXPECT_FALSE(user.PW.contains(QStringLiteral("secret-6"))); // stored as a hash
    CWorkGroupSet groups(db);
    ASSERT_TRUE(groups.Open());
    // init also seeds at least three work groups.
    EXPECT_GE(groups.CountRows(), 3);

    // A second run keeps the school as it is and creates no second supervisor.
    const ToolRun again = admin({QStringLiteral("init"), QStringLiteral("--home"), home}, "other\nsecret-7\n");
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    // The connection opened before the second run still reads the file, and the new name does not
    // authenticate, so no second supervisor was added.
    EXPECT_FALSE(users::authenticate(db, QStringLiteral("other"), QStringLiteral("secret-7"), nullptr));
    // The first run's institute name is kept, even though this run gave none.
    EXPECT_EQ(InstallationProfile::load(home).instituteName, QStringLiteral("آموزشگاه آزمون"));
}

TEST(AdminTool, InitRefusesAShortPasswordAndCreatesNoUser)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("school"));
    // The five-character password "12345" is refused, with a non-zero exit and a message on
    // standard error.
    const ToolRun r = admin({QStringLiteral("init"), QStringLiteral("--home"), home}, "boss\n12345\n");
    EXPECT_NE(r.code, 0);
    EXPECT_FALSE(r.err.isEmpty());
    Database db;
    // The database file still exists and opens, but it holds no user.
    ASSERT_TRUE(db.openSqlite(QDir(home).filePath(QStringLiteral("DB/velmora.db"))));
    CUsersSet users(db);
    ASSERT_TRUE(users.Open());
    EXPECT_EQ(users.CountRows(), 0);
}

TEST(AdminTool, DemoSchoolHasItsSupervisorAndSampleData)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("demo"));
    // demo reads nothing from standard input; its supervisor is admin with a fixed password.
    const ToolRun r = admin({QStringLiteral("demo"), QStringLiteral("--home"), home});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    Database db;
    ASSERT_TRUE(db.openSqlite(QDir(home).filePath(QStringLiteral("DB/velmora.db"))));
    EXPECT_TRUE(users::authenticate(db, QStringLiteral("admin"), QStringLiteral("zorvand-demo"), nullptr));
    CStudentsSet students(db);
    CEducatorsSet educators(db);
    CTimeSheetSet sessions(db);
    ASSERT_TRUE(students.Open() && educators.Open() && sessions.Open());
    EXPECT_GT(students.CountRows(), 0);
    EXPECT_GT(educators.CountRows(), 0);
    EXPECT_GT(sessions.CountRows(), 0);
    // Running it again adds nothing.
    const int before = students.CountRows();
    ASSERT_EQ(admin({QStringLiteral("demo"), QStringLiteral("--home"), home}).code, 0);
    ASSERT_TRUE(students.Requery());
    EXPECT_EQ(students.CountRows(), before);
}

TEST(AdminTool, UnknownCommandsAndMissingArgumentsAreUsageErrors)
{
    // Exit code 2 marks usage errors: an unknown command, no command at all, or import-calendar
    // without its file.
    EXPECT_EQ(admin({QStringLiteral("frobnicate")}).code, 2);
    EXPECT_EQ(admin({}).code, 2);
    EXPECT_EQ(admin({QStringLiteral("import-calendar")}).code, 2);
    const ToolRun months = admin({QStringLiteral("date"), QStringLiteral("months"), QStringLiteral("1403")});
    EXPECT_EQ(months.code, 0);
    // Six months of 31 days and six of 30; the last month having 30 rather than 29 is what the
    // leap year shows.
    EXPECT_EQ(months.out.trimmed(), QStringLiteral("31 31 31 31 31 31 30 30 30 30 30 30")); // 1403 is leap
}

// Argument mistakes are refused before anything is made: not in the current folder, not in a
// folder named after a misspelt option. Every command answers --help.
TEST(AdminTool, ArgumentErrorsCreateNothing)
{
    // An empty temporary folder is the tool's working directory, so anything a refused run creates
    // there is caught.
    QTemporaryDir cwd;
    const QString target = QDir(cwd.path()).filePath(QStringLiteral("school"));
    const struct {
        QStringList args;
        int code;
        const char *says; // in the output (status 0) or the errors
    } cases[] = {
        {{QStringLiteral("init"), QStringLiteral("--help")}, 0, "usage: zorvand-admin init"},
        {{QStringLiteral("init"), QStringLiteral("-h")}, 0, "usage: zorvand-admin init"},
        {{QStringLiteral("init"), QStringLiteral("--hoem"), target}, 2, "unknown option: --hoem"},
        {{QStringLiteral("init"), QStringLiteral("--home")}, 2, "needs a value"},
        {{QStringLiteral("init"), QStringLiteral("--home"), QStringLiteral("--institute"), QStringLiteral("x")}, 2, "needs a value"},
        {{QStringLiteral("init"), target}, 2, "unexpected argument"},
        {{QStringLiteral("demo"), QStringLiteral("--home"), target, QStringLiteral("--force")}, 2, "unknown option: --force"},
        {{QStringLiteral("demo"), QStringLiteral("--help")}, 0, "usage: zorvand-admin demo"},
        {{QStringLiteral("import-calendar"), QStringLiteral("--help")}, 0, "usage: zorvand-admin import-calendar"},
        {{QStringLiteral("import-calendar")}, 2, "missing argument"},
        {{QStringLiteral("update-balances"), QStringLiteral("--activeonly")}, 2, "unknown option: --activeonly"},
        {{QStringLiteral("update-balances"), QStringLiteral("--help")}, 0, "usage: zorvand-admin update-balances"},
        {{QStringLiteral("balance"), QStringLiteral("--help")}, 0, "usage: zorvand-admin balance"},
        {{QStringLiteral("balance"), QStringLiteral("-x"), QStringLiteral("5")}, 2, "unknown option: -x"},
        {{QStringLiteral("date"), QStringLiteral("--help")}, 0, "solar years 1250 to 1450"},
        {{QStringLiteral("template"), QStringLiteral("--help")}, 0, "usage: zorvand-admin template"},
        {{QStringLiteral("initt"), QStringLiteral("--home"), target}, 2, "unknown command: initt"},
        {{QStringLiteral("--version")}, 0, "zorvand-admin 3.90.006"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        QProcess p;
        p.setWorkingDirectory(cwd.path());
        p.start(QStringLiteral(ZV_ADMIN_PATH), c.args);
        ASSERT_TRUE(p.waitForStarted());
        p.closeWriteChannel(); // a supervisor prompt would read end of input, not hang
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), c.code);
        // On success the expected text is looked for on standard output, otherwise on standard
        // error.
        const QString said = QString::fromUtf8(c.code == 0 ? p.readAllStandardOutput() : p.readAllStandardError());
        EXPECT_TRUE(said.contains(QLatin1String(c.says))) << said.toStdString();
        // The folder is checked after every case, so the trace names the first case that created
        // something.
        EXPECT_TRUE(QDir(cwd.path()).isEmpty()) << "something was created in the current folder";
    }
}
