/*
 * Runs the full start-up of CZorvandApp against a temporary school and checks what InitInstance
 * refuses, asks, warns about and builds. It also checks how the running app handles idle log-off,
 * commands guarded by rights, and exit. The StartupTest fixture sends settings to a file of its
 * own, points StartOptions at temporary folders and creates the school databases in advance.
 * scriptLogin then swaps the app's first-user and login callbacks for scripted ones, so no login
 * dialog appears. ScriptedPrompter records every message by id and answers from a queue, so tests
 * assert which prompts appeared and in what order, alongside files on disk and menu actions. The
 * last tests exercise the first-supervisor and splash dialogs on their own and the session menu
 * commands.
 */
#include "base/clock.h"
#include "base/registry_key.h"
#include "base/school_lock.h"
#include "base/settings.h"
#include "app/single_instance.h"
#include "app/ui/first_supervisor_dialog.h"
#include "app/ui/main_frame.h"
#include "app/ui/splash_dialog.h"
#include "users/user_admin.h"
#include "app/ui/zorvand_app.h"
#include "app/ui/zorvand_view.h"
#include "data/tables.h"
#include "support/scripted_prompter.h"
#include "support/temp_database.h"
#include "users/permissions.h"

#include <QApplication>
#include <QTest>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QMenuBar>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A school folder, a settings file and a lock file of the test's own; the login is scripted.
class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Settings go to a file in the test's own folder; the previous override is restored in
        // TearDown.
        m_previous = RegistryKey::overrideFile();
        RegistryKey::useFile(m_settings.filePath(QStringLiteral("r.ini")));
        options.home = m_home.path();
        // No splash, and a screen size for which screenWarning returns 0, so only the warnings a
        // test sets up can appear.
        options.splash = false;
        options.screen = QSize(1280, 1024);
        // The single-instance lock file sits in the settings folder so a test can hold it first.
        options.lockFile = m_settings.filePath(QStringLiteral("lock"));
        // LoginState::current() is shared by the whole process, so it is reset here and in
        // TearDown to keep one test's user out of the next.
        LoginState::current() = LoginState();
        // The school exists, as "zorvand-admin init" leaves it.
        Database main, archive;
        // Create mode builds the main and archive databases under DB in advance, so each test
        // starts on an existing school unless it points home elsewhere.
        ASSERT_TRUE(openSchoolDatabases(InstallationProfile(), m_home.filePath(QStringLiteral("DB")),
                                        main, archive, nullptr, Database::OpenMode::Create));
    }
    void TearDown() override
    {
        LoginState::current() = LoginState();
        RegistryKey::useFile(m_previous);
    }

    // Logs in as a user of group groupId whose rights string is rights.
    void scriptLogin(CZorvandApp &app, const QString &rights)
    {
        // Adds group 1 carrying the given rights and user 1 whose Permission is set to that
        // group's ID; it succeeds only if both rows save.
        app.createFirstUser = [this, rights] {
            Database *db = Database::main();
            CWorkGroupSet g(*db);
            g.Open();
            g.AddNew();
            g.ID = 1;
            g.Name = QStringLiteral("گروه");
            g.Permission = rights;
            CUsersSet u(*db);
            u.Open();
            u.AddNew();
            u.ID = 1;
            u.UserName = QStringLiteral("ali");
            u.Permission = 1;
            return g.Update() && u.Update();
        };
        // Counts its calls, records whether this was a re-login, fills LoginState as user 1 of
        // group 1 and returns whatever outcome the test put in nextLogin.
        app.login = [this](bool relogin) {
            ++logins;
            lastRelogin = relogin;
            LoginState &s = LoginState::current();
            s.userId = 1;
            s.groupId = 1;
            s.userName = QStringLiteral("ali");
            s.groupName = QStringLiteral("گروه");
            return nextLogin;
        };
    }

    // m_home is the school's home folder; m_settings holds the settings file and the lock file.
    QTemporaryDir m_home, m_settings;
    QString m_previous;
    StartOptions options;
    ScriptedPrompter prompter;
    int logins = 0;
    bool lastRelogin = false;
    // Tests switch this to Cancel to act as a user who backs out of the login.
    CZorvandApp::LoginOutcome nextLogin = CZorvandApp::LoginOutcome::Ok;
};

// 170 ones grant every right, and tests set single indexes to '0' to withdraw one right.
const QString kAllRights = QString(170, QLatin1Char('1'));

} // namespace

TEST_F(StartupTest, SecondCopyIsRefusedWithoutTouchingTheDatabase)
{
    // Holding the lock file first, as an already running copy would.
    SingleInstance running(options.lockFile);
    ASSERT_TRUE(running.acquire());
    CZorvandApp app(prompter);
    scriptLogin(app, kAllRights);
    // The database bytes are read before and after to show the refused start never wrote to it.
    QFile file(m_home.filePath(QStringLiteral("DB/velmora.db")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // The only prompt is 14033, and the scripted login is never reached.
    EXPECT_FALSE(app.InitInstance(options));
    EXPECT_EQ(prompter.ids(), QList<int>{14033});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(logins, 0);
}

// A folder without a school (a typo, an unmounted share) becomes a school only when the user says
// so; a database of another program is refused and left exactly as it was.
TEST_F(StartupTest, NoSchoolIsMadeWithoutAskingAndAForeignDatabaseIsLeftAlone)
{
    QTemporaryDir empty;
    options.home = empty.path();
    {
        CZorvandApp app(prompter);
        scriptLogin(app, kAllRights);
        // Answering No to the single Yes/No question must leave the folder without even a DB
        // subfolder.
        prompter.queue(Answer::No);
        EXPECT_FALSE(app.InitInstance(options));
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown().first().buttons, Buttons::YesNo);
        EXPECT_FALSE(QFileInfo::exists(empty.filePath(QStringLiteral("DB"))));
        EXPECT_EQ(logins, 0);
    }
    // An empty file where the database should be is no school either.
    ASSERT_TRUE(QDir(empty.path()).mkpath(QStringLiteral("DB")));
    {
        // The QFile closes at the brace, leaving a zero-length file in place of the database.
        QFile zero(empty.filePath(QStringLiteral("DB/velmora.db")));
        ASSERT_TRUE(zero.open(QIODevice::WriteOnly));
    }
    prompter.clear();
    {
        CZorvandApp app(prompter);
        scriptLogin(app, kAllRights);
        prompter.queue(Answer::No);
        EXPECT_FALSE(app.InitInstance(options));
        ASSERT_EQ(prompter.shown().size(), 1);
        // The empty file still counts as no school, and the refusal leaves it at zero bytes.
        EXPECT_EQ(QFileInfo(empty.filePath(QStringLiteral("DB/velmora.db"))).size(), 0);
    }
    // Another program's database.
    {
        // A valid SQLite file holding a table this program doesn't use, written before the app
        // runs.
        Database other;
        ASSERT_TRUE(other.openSqlite(empty.filePath(QStringLiteral("DB/velmora.db"))));
        ASSERT_TRUE(other.exec(QStringLiteral("CREATE TABLE invoices (n INTEGER, customer TEXT)")));
        ASSERT_TRUE(other.exec(QStringLiteral("INSERT INTO invoices VALUES (1, 'x')")));
    }
    QFile file(empty.filePath(QStringLiteral("DB/velmora.db")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    prompter.clear();
    {
        CZorvandApp app(prompter);
        scriptLogin(app, kAllRights);
        // No answer is queued: the foreign database must get one Stop message naming the file, not
        // a question.
        EXPECT_FALSE(app.InitInstance(options));
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown().first().icon, Icon::Stop);
        EXPECT_TRUE(prompter.shown().first().text.contains(QStringLiteral("velmora.db")));
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // Checking for the -wal file as well as the bytes matters because SQLite can record writes in
    // that companion file while the main file stays unchanged.
    EXPECT_FALSE(QFileInfo::exists(empty.filePath(QStringLiteral("DB/velmora.db-wal"))));
    file.close();

    // Saying yes in an empty folder makes the school, readable by its owner only.
    QTemporaryDir fresh;
    options.home = fresh.path();
    prompter.clear();
    CZorvandApp app(prompter);
    scriptLogin(app, kAllRights);
    prompter.queue(Answer::Yes);
    ASSERT_TRUE(app.InitInstance(options));
    // The group and other read/write bits must all be clear on both created files.
    for (const char *name : {"DB/velmora.db", "DB/archive.db"}) {
        const QFileInfo made(fresh.filePath(QLatin1String(name)));
        ASSERT_TRUE(made.exists()) << name;
        EXPECT_EQ(made.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                  QFile::Permissions()) << name;
    }
    app.mainFrame()->close();
}

// The school's files belong to one running program: another user's copy, or a restore in
// progress, keeps this one out before any database is opened.
TEST_F(StartupTest, SchoolInUseIsRefusedBeforeItsDatabasesOpen)
{
    // The school lock is taken on the DB folder, the same folder InitInstance opens.
    const QString databases = m_home.filePath(QStringLiteral("DB"));
    SchoolLock other(databases);
    ASSERT_EQ(other.acquire(), SchoolLock::Status::Held);
    {
        CZorvandApp app(prompter);
        scriptLogin(app, kAllRights);
        EXPECT_FALSE(app.InitInstance(options));
        // A school in use gives the same message id as a second running copy, shown before any
        // database opens.
        EXPECT_EQ(prompter.ids(), QList<int>{14033});
        EXPECT_FALSE(QFileInfo::exists(m_home.filePath(QStringLiteral("DB/velmora.db-wal"))));
        EXPECT_EQ(logins, 0);
    }
    // The refused app must leave the other holder's lock in place.
    EXPECT_TRUE(other.isHeld());

    // Once it is free the program starts and holds the school until it ends.
    other.release();
    prompter.clear();
    {
        CZorvandApp app(prompter);
        scriptLogin(app, kAllRights);
        // With the lock free, InitInstance takes it itself: isSchoolInUse sees it and another
        // acquire reports InUse.
        ASSERT_TRUE(app.InitInstance(options));
        EXPECT_TRUE(isSchoolInUse(databases));
        EXPECT_EQ(other.acquire(), SchoolLock::Status::InUse);
        app.mainFrame()->close();
    }
    // Once the app's scope has ended, the school is free again.
    EXPECT_FALSE(isSchoolInUse(databases));
}

TEST_F(StartupTest, NetworkFolderIsRefused)
{
    // A double-slash home is a network path to isNetworkPath, and InitInstance refuses it with
    // message 14123 alone.
    options.home = QStringLiteral("//server/school");
    CZorvandApp app(prompter);
    scriptLogin(app, kAllRights);
    EXPECT_FALSE(app.InitInstance(options));
    EXPECT_EQ(prompter.ids(), QList<int>{14123});
}

TEST_F(StartupTest, CancelledLoginEndsAndKeepsTheLastUserName)
{
    // A last user name left by an earlier run.
    settings::setText(QStringLiteral("LastUserName"), QStringLiteral("sara"));
    CZorvandApp app(prompter);
    scriptLogin(app, kAllRights);
    nextLogin = CZorvandApp::LoginOutcome::Cancel;
    EXPECT_FALSE(app.InitInstance(options));
    EXPECT_TRUE(prompter.ids().isEmpty()); // a cancelled login shows nothing
    // With the current user name cleared, ExitInstance must leave the stored LastUserName as it
    // was.
    LoginState::current().userName.clear();
    app.ExitInstance();
    EXPECT_EQ(settings::text(QStringLiteral("LastUserName")), QStringLiteral("sara"));
}

TEST_F(StartupTest, WarningsDoNotStopStartUp)
{
    // 1024x600 triggers screen warning 14120, and the fixed clock's date makes dateWarning return
    // 14169.
    options.screen = QSize(1024, 600);
    FixedClock clock(QDate(2026, 3, 1)); // 1404: before the release date
    ClockOverride guard(clock);
    // Startup 3 chooses no start page, so no start-page right check can add a prompt.
    settings::setNumber(QStringLiteral("Startup"), 3);
    CZorvandApp app(prompter);
    scriptLogin(app, kAllRights);
    ASSERT_TRUE(app.InitInstance(options));
    // Both warnings are shown, the screen one first, and start-up still completes.
    EXPECT_EQ(prompter.ids(), (QList<int>{14120, 14169}));
    ASSERT_NE(app.mainFrame(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(m_home.filePath(QStringLiteral("DB/velmora.db"))));
    EXPECT_TRUE(QFileInfo::exists(m_home.filePath(QStringLiteral("DB/archive.db"))));
    // No table of the view may be left closed after start-up.
    EXPECT_TRUE(app.view()->closedTables().isEmpty());
    QString folder;
    // InitInstance publishes the folders derived from the home path.
    EXPECT_TRUE(RegistryKey(QStringLiteral("\\Folders")).readText(QStringLiteral("TemplateFolder"), folder));
    EXPECT_EQ(folder, QDir(m_home.path()).filePath(QStringLiteral("templates")));
    app.ExitInstance();
    // ExitInstance stores the logged-in user's name as LastUserName.
    EXPECT_EQ(settings::text(QStringLiteral("LastUserName")), QStringLiteral("ali"));
}

TEST_F(StartupTest, StartPageChecksItsRight)
{
    QString rights = kAllRights;
    rights[149] = QLatin1Char('0'); // no planner
    CZorvandApp app(prompter);
    scriptLogin(app, rights);
    ASSERT_TRUE(app.InitInstance(options)); // Startup 0: the planner
    // The missing right shows 14062, yet start-up still succeeds.
    EXPECT_EQ(prompter.ids(), QList<int>{14062});
}

TEST_F(StartupTest, IdleLogOffAndRelogin)
{
    FixedClock clock(QDate(2026, 12, 12));
    ClockOverride guard(clock);
    // AutoLogOffTime is in minutes, so 5 gives a limit of 300000 ms.
    settings::setNumber(QStringLiteral("AutoLogOffTime"), 5);
    settings::setNumber(QStringLiteral("Startup"), 3);
    CZorvandApp app(prompter);
    scriptLogin(app, kAllRights);
    ASSERT_TRUE(app.InitInstance(options));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    // A key press sent to the main frame stamps activity at the fixed clock's time.
    QApplication::sendEvent(app.mainFrame(), &key); // activity
    // 299000 ms idle is under the limit; two more seconds make 301000, which passes it at the next
    // tick.
    clock.advanceMs(299000);
    emit app.view()->tick();
    EXPECT_FALSE(app.temporarilyExited());
    clock.advanceMs(2000);
    emit app.view()->tick();
    EXPECT_TRUE(app.temporarilyExited());
    // While temporarily exited, the title is wrapped in square brackets.
    EXPECT_EQ(app.mainFrame()->windowTitle(), QStringLiteral("[ولمورا]"));

    // Restoring the window asks for the login again; a cancel keeps the program minimized.
    nextLogin = CZorvandApp::LoginOutcome::Cancel;
    // Restoring the window triggers the re-login, which is checked only after the event loop has
    // been pumped.
    app.mainFrame()->showNormal();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(lastRelogin);
    EXPECT_TRUE(app.temporarilyExited());
    nextLogin = CZorvandApp::LoginOutcome::Ok;
    // With an Ok outcome the same restore ends the temporary exit and the plain title returns.
    app.mainFrame()->showNormal();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(app.temporarilyExited());
    EXPECT_EQ(app.mainFrame()->windowTitle(), QStringLiteral("ولمورا"));
}

TEST_F(StartupTest, ExitAsksForABackupOnlyWhenSet)
{
    {
        // Without BackupOnExit, closing the frame asks nothing.
        CZorvandApp app(prompter);
        scriptLogin(app, kAllRights);
        settings::setNumber(QStringLiteral("Startup"), 3);
        ASSERT_TRUE(app.InitInstance(options));
        app.mainFrame()->close();
        EXPECT_TRUE(prompter.ids().isEmpty());
    }
    // With BackupOnExit set, closing asks 14133, and answering No still closes the tables.
    settings::setNumber(QStringLiteral("BackupOnExit"), 1);
    CZorvandApp app(prompter);
    scriptLogin(app, kAllRights);
    ASSERT_TRUE(app.InitInstance(options));
    prompter.queue(Answer::No);
    app.mainFrame()->close();
    EXPECT_EQ(prompter.ids(), QList<int>{14133});
    EXPECT_FALSE(app.view()->students().IsOpen()); // tables closed
}

TEST_F(StartupTest, MainWindowShowsUserDateAndCommands)
{
    // A fixed date and time make the status panes' text predictable.
    FixedClock clock(QDate(2026, 12, 12), QTime(9, 30, 5));
    ClockOverride guard(clock);
    settings::setNumber(QStringLiteral("Startup"), 3);
    CZorvandApp app(prompter);
    scriptLogin(app, kAllRights);
    ASSERT_TRUE(app.InitInstance(options));
    CMainFrame *frame = app.mainFrame();
    frame->resize(1100, 700);
    // The panes are found by object name.
    auto *user = frame->findChild<QLabel *>(QStringLiteral("userPane"));
    auto *date = frame->findChild<QLabel *>(QStringLiteral("datePane"));
    auto *time = frame->findChild<QLabel *>(QStringLiteral("timePane"));
    ASSERT_TRUE(user && date && time);
    EXPECT_EQ(user->text(), QStringLiteral("ali / گروه"));
    EXPECT_EQ(time->text(), QStringLiteral("09:30:05"));
    // The date pane must show a Persian month name and Persian digits, with no Latin comma.
    EXPECT_TRUE(date->text().contains(QStringLiteral("آذر"))) << date->text().toStdString();
    EXPECT_TRUE(date->text().contains(QStringLiteral("۱۴۰۵"))) << "Persian digits";
    EXPECT_FALSE(date->text().contains(QLatin1Char(','))) << "no Latin comma";
    QStringList menus;
    // Menu titles come from the menu bar's top-level actions only.
    for (QAction *a : frame->menuBar()->actions())
        menus << a->text();
    for (const char *title : {"پرونده", "نمایش", "راهنما"})
        EXPECT_TRUE(menus.contains(QString::fromUtf8(title))) << title;
    // The grab must render; it is saved only when ZV_SCREENSHOT_DIR is set.
    const QImage shot = frame->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    if (!qEnvironmentVariableIsEmpty("ZV_SCREENSHOT_DIR"))
        shot.save(qEnvironmentVariable("ZV_SCREENSHOT_DIR") + QStringLiteral("/main-window.png"));
}

TEST_F(StartupTest, CommandsCheckTheirRightFirst)
{
    QString rights = kAllRights;
    rights[147] = QLatin1Char('0'); // no temporary exit
    settings::setNumber(QStringLiteral("Startup"), 3);
    CZorvandApp app(prompter);
    scriptLogin(app, rights);
    ASSERT_TRUE(app.InitInstance(options));
    // Actions are looked up by id; file.logOff must carry its Persian caption and Ctrl+L.
    QAction *logOff = app.mainFrame()->action(QStringLiteral("file.logOff"));
    ASSERT_NE(logOff, nullptr);
    EXPECT_EQ(logOff->text(), QStringLiteral("خروج موقت"));
    EXPECT_EQ(logOff->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    // Triggering it without the right shows 14062 and does not log off.
    logOff->trigger();
    EXPECT_EQ(prompter.ids(), QList<int>{14062});
    EXPECT_FALSE(app.temporarilyExited());
}

// The theory and exam commands are on the menu and each checks its own right before opening.
TEST_F(StartupTest, TheoryCommandsCheckTheirRights)
{
    QString rights = kAllRights;
    // Only three rights are cleared, yet all five captions must be refused, so these rights
    // between them guard every listed command.
    for (int n : {73, 81, 87})
        rights[n] = QLatin1Char('0');
    settings::setNumber(QStringLiteral("Startup"), 3);
    CZorvandApp app(prompter);
    scriptLogin(app, rights);
    ASSERT_TRUE(app.InitInstance(options));
    const QStringList captions{QStringLiteral("تعریف دوره"), QStringLiteral("آزمونها"),
                               QStringLiteral("ارزیابی مربیان"), QStringLiteral("ارزیابی آموزشگاه"),
                               QStringLiteral("قبولی آزمونها")};
    for (const QString &caption : captions) {
        QAction *action = nullptr;
        // If several actions share a caption, the last one found is triggered.
        for (QAction *a : app.mainFrame()->findChildren<QAction *>())
            if (a->text() == caption)
                action = a;
        ASSERT_NE(action, nullptr) << caption.toStdString();
        prompter.clear();
        action->trigger();
        EXPECT_EQ(prompter.ids(), QList<int>{14062}) << caption.toStdString();
    }
}

// A profile value that cannot be read stops the start-up before any database is opened, with a
// message that names its key; the same school starts once the value is written right.
TEST_F(StartupTest, AProfileValueThatCannotBeReadStopsTheStartByItsKey)
{
    // The profile is written straight into the home folder, where InitInstance loads it.
    const QString path = m_home.filePath(QStringLiteral("zorvand.ini"));
    auto writeProfile = [&](const QByteArray &text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    // A DatabaseMode value that names no mode; the comma in InstituteName must survive reading as
    // one string.
    writeProfile("[Installation]\nDatabaseMode=Netwrok\nInstituteName=Driving School, Tehran\n");
    {
        CZorvandApp app(prompter);
        scriptLogin(app, kAllRights);
        EXPECT_FALSE(app.InitInstance(options));
        EXPECT_EQ(logins, 0);
        // Exactly one message, naming the bad key, and the login is never reached.
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_TRUE(prompter.shown().first().text.contains(QLatin1String("DatabaseMode")))
            << prompter.shown().first().text.toStdString();
    }
    prompter.clear();
    // The same file with a valid mode starts normally, and the institute name reads back whole.
    writeProfile("[Installation]\nDatabaseMode=SingleUser\nInstituteName=Driving School, Tehran\n");
    CZorvandApp app(prompter);
    scriptLogin(app, kAllRights);
    ASSERT_TRUE(app.InitInstance(options)) << prompter.ids().size();
    EXPECT_EQ(InstallationProfile::current().instituteName, QStringLiteral("Driving School, Tehran"));
}

// The same start-up against the server: the profile names it, the databases are created there.
TEST_F(StartupTest, NetworkModeStartsOnTheServer)
{
    // Runs only against a server named by ZV_TEST_PG; it fails instead of skipping when
    // postgresRequired says a server is expected.
    if (!postgresConfigured()) {
        if (postgresRequired())
            FAIL() << "ZV_TEST_PG is not set";
        GTEST_SKIP() << "no PostgreSQL server for this run";
    }
    // The process id keeps the database names of separate runs apart on a shared server.
    const QString dbname = QStringLiteral("zvapp_%1").arg(QCoreApplication::applicationPid());
    InstallationProfile profile;
    profile.databaseMode = DatabaseMode::Network;
    // The test server's connect string, with its password moved into the profile's value.
    QString connect = qEnvironmentVariable("ZV_TEST_PG");
    const QRegularExpression pwd(QStringLiteral("pwd=([^;]*)"));
    // The pwd value is captured before the same pattern swaps it for the [pw] token.
    profile.databasePassword = pwd.match(connect).captured(1);
    connect.replace(pwd, QStringLiteral("pwd=[pw]"));
    profile.connectString = QStringLiteral("ODBC;") + connect + QStringLiteral(";dbname=") + dbname;
    ASSERT_TRUE(profile.save(m_home.path()));
    // Removing DB lets the test show that network mode creates no local database or lock files.
    ASSERT_TRUE(QDir(m_home.filePath(QStringLiteral("DB"))).removeRecursively());
    settings::setNumber(QStringLiteral("Startup"), 3);
    {
        // The server has no school yet: the program asks before it makes one.
        CZorvandApp app(prompter);
        scriptLogin(app, kAllRights);
        prompter.queue(Answer::Yes);
        // The first prompt must be a Yes/No question naming the server database.
        ASSERT_TRUE(app.InitInstance(options)) << prompter.ids().size();
        ASSERT_FALSE(prompter.shown().isEmpty());
        EXPECT_EQ(prompter.shown().first().buttons, Buttons::YesNo);
        EXPECT_TRUE(prompter.shown().first().text.contains(dbname));
        EXPECT_EQ(app.view()->mainDb().mode(), DatabaseMode::Network);
        EXPECT_TRUE(app.view()->closedTables().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(m_home.filePath(QStringLiteral("DB/velmora.db"))));
        EXPECT_FALSE(QFileInfo::exists(SchoolLock::pathFor(m_home.filePath(QStringLiteral("DB")))));
        CArchStudentSet &arch = app.view()->archStudents();
        // Writing a row to the archive must not move the main database's next student ID.
        arch.AddNew();
        arch.ID = 1;
        ASSERT_TRUE(arch.Update()) << arch.lastError().toStdString();
        EXPECT_EQ(app.view()->students().NextID(), 1); // the archive is a database of its own
        app.mainFrame()->close();
    }
    Database admin;
    // Clean-up connects to the postgres maintenance database and drops both test databases, the
    // archive one named with the _archive suffix.
    ASSERT_TRUE(admin.openPostgres(qEnvironmentVariable("ZV_TEST_PG") + QStringLiteral(";dbname=postgres")));
    for (const QString &db : {dbname, dbname + QStringLiteral("_archive")})
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(db));
}

TEST(FirstSupervisor, DialogCreatesTheSupervisorOrSaysWhyNot)
{
    // A SQLite database made just for this test.
    TempDatabase tdb(Backend::Sqlite);
    ASSERT_TRUE(tdb.ok());
    ScriptedPrompter prompter;
    FirstSupervisorDialog dialog(tdb.db(), prompter);
    auto edit = [&](const char *name) { return dialog.findChild<QLineEdit *>(QLatin1String(name)); };
    ASSERT_TRUE(edit("userNameEdit") && edit("passwordEdit") && edit("confirmEdit"));
    edit("userNameEdit")->setText(QStringLiteral("boss"));
    edit("passwordEdit")->setText(QStringLiteral("secret-1"));
    // The password and its confirmation differ, so accept must show 14012.
    edit("confirmEdit")->setText(QStringLiteral("secret-2"));
    dialog.accept();
    EXPECT_EQ(prompter.ids(), QList<int>{14012});
    edit("confirmEdit")->setText(QStringLiteral("secret-1"));
    if (!qEnvironmentVariableIsEmpty("ZV_SCREENSHOT_DIR"))
        dialog.grab().save(qEnvironmentVariable("ZV_SCREENSHOT_DIR") + QStringLiteral("/first-supervisor.png"));
    // With matching passwords the dialog accepts, shows 14014, and a user now exists.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(prompter.ids(), (QList<int>{14012, 14014}));
    EXPECT_TRUE(users::hasAnyUser(tdb.db()));

    // The splash must render without being shown.
    SplashDialog splash(3000);
    if (!qEnvironmentVariableIsEmpty("ZV_SCREENSHOT_DIR"))
        splash.grab().save(qEnvironmentVariable("ZV_SCREENSHOT_DIR") + QStringLiteral("/splash.png"));
    EXPECT_FALSE(splash.grab().isNull());
    // A click or a key closes it before its time.
    for (const bool byKey : {false, true}) {
        // A long timeout so that only the click or the key can close it during the test.
        SplashDialog early(60000);
        early.show();
        ASSERT_TRUE(early.isVisible());
        if (byKey)
            QTest::keyClick(&early, Qt::Key_Space);
        else
            QTest::mouseClick(&early, Qt::LeftButton);
        EXPECT_FALSE(early.isVisible()) << byKey;
        EXPECT_EQ(early.result(), QDialog::Accepted) << byKey;
    }
}

TEST_F(StartupTest, SessionCommandsAreOnTheMenuBehindTheirRights)
{
    QString rights = kAllRights;
    // Rights 4, 26 and 52 are cleared, and each of the three session captions must be refused with
    // 14062.
    for (int n : {4, 26, 52})
        rights[n] = QLatin1Char('0');
    settings::setNumber(QStringLiteral("Startup"), 3);
    CZorvandApp app(prompter);
    scriptLogin(app, rights);
    ASSERT_TRUE(app.InitInstance(options));
    QStringList titles;
    for (QAction *a : app.mainFrame()->findChildren<QAction *>())
        if (a->text() == QStringLiteral("دفتر روزانه جلسات شهر") || a->text() == QStringLiteral("نمایش جلسات")
            || a->text() == QStringLiteral("جلسات هنرجو")) {
            titles << a->text();
            prompter.clear();
            a->trigger();
            EXPECT_EQ(prompter.ids(), QList<int>{14062}) << a->text().toStdString();
        }
    // A caption may sit on more than one action, and each one is triggered; duplicates are dropped
    // so the count is of distinct captions found.
    titles.removeDuplicates();
    EXPECT_EQ(titles.size(), 3);
    app.mainFrame()->close();
}
