#include "zorvand_app.h"

#include "accounting/balance_update.h"
#include "accounting/ui/accounting_commands.h"
#include "audit/ui/audit_commands.h"
#include "outreach/ui/outreach_commands.h"
#include "waiting/ui/waiting_commands.h"
#include "app/startup_rules.h"
#include "backup/archive_move.h"
#include "backup/ui/backup_commands.h"
#include "figures/ui/figures_commands.h"
#include "base/clock.h"
#include "base/folders.h"
#include "base/installation_profile.h"
#include "base/registry_key.h"
#include "base/settings.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/ui/calendar_commands.h"
#include "calendar/ui/holiday_dialog.h"
#include "controls/ui/command_binder.h"
#include "first_supervisor_dialog.h"
#include "help_window.h"
#include "lock_cover.h"
#include "main_frame.h"
#include "option_panel.h"
#include "sessions/ui/book_commands.h"
#include "settings_dialog.h"
#include "shell_dialogs.h"
#include "shell_navigator.h"
#include "splash_dialog.h"
#include "staff/ui/document_alerts_window.h"
#include "staff/ui/staff_commands.h"
#include "students/ui/students_commands.h"
#include "theory/ui/theory_commands.h"
#include "tools/ui/alert_window.h"
#include "tools/ui/tools_commands.h"
#include "users/permissions.h"
#include "users/ui/login_dialog.h"
#include "users/ui/users_commands.h"
#include "users/user_admin.h"
#include "zorvand_view.h"

#include <QApplication>
#include <QDialog>

#include <QDir>
#include <QFileInfo>
#include <QEventLoop>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QThread>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>

CZorvandApp::CZorvandApp(Prompter &prompter, QObject *parent) : QObject(parent), m_prompter(prompter)
{
    login = [this](bool relogin) { return defaultLogin(relogin); };
    createFirstUser = [this] { return defaultCreateFirstUser(); };
    startPage = [this](int kind) { openStartPage(kind); };
    // The day of the late balance update: the balance update on the start page records it.
    lateUpdateDone = [] { accounting::recordLateUpdate(SolarDate::TodayValue()); };
    chooseRestore = [this] { return backup::ui::chooseRestore(*m_main, *m_archive, m_prompter, m_frame); };
}

CZorvandApp::~CZorvandApp()
{
    qApp->removeEventFilter(this);
    if (m_navigator)
        Navigator::setCurrent(nullptr);
    delete m_frame.data();
}

bool CZorvandApp::temporarilyExited() const
{
    return LoginState::current().temporarilyExited;
}

// Single-user files belong to one running program at a time (another user's copy, restore or the
// admin tool).
bool CZorvandApp::takeSchoolLock()
{
    m_schoolLock = std::make_unique<SchoolLock>(Folders::current().database);
    switch (m_schoolLock->acquire()) {
    case SchoolLock::Status::Held:
        return true;
    case SchoolLock::Status::InUse:
        m_prompter.show(14033, texts::TitleError, Icon::Stop);
        return false;
    case SchoolLock::Status::Failed:
        break;
    }
    m_prompter.show(14060, texts::TitleError, Icon::Stop);
    return false;
}

// Opens the school's databases. Where there is no school yet (a missing or empty database) a new
// one is made only when the user says so: a mistyped folder or an unmounted share must not
// silently become a new, empty school. A database of another program is never touched.
bool CZorvandApp::openDatabases(const InstallationProfile &profile)
{
    const QString folder = Folders::current().database;
    QString error, location;
    Database::Problem problem = Database::Problem::None;
    if (openSchoolDatabases(profile, folder, *m_main, *m_archive, &error, Database::OpenMode::Existing,
                            &problem, &location))
        return true;
    switch (problem) {
    case Database::Problem::Missing:
        if (m_prompter.showText(QStringLiteral("پایگاه داده آموزشگاه در «%1» یافت نشد یا خالی است.\n"
                                               "آیا مایلید آموزشگاه جدیدی در آن ساخته شود؟")
                                    .arg(location),
                                texts::TitleQuestion, Icon::Question, Buttons::YesNo)
            != Answer::Yes)
            return false;
        // A folder without a school got no lock yet: the new school is held from its first file.
        if (profile.databaseMode == DatabaseMode::SingleUser && !m_schoolLock
            && (!QDir().mkpath(folder) || !takeSchoolLock()))
            return false;
        if (openSchoolDatabases(profile, folder, *m_main, *m_archive, &error, Database::OpenMode::Create,
                                &problem, &location))
            return true;
        break;
    case Database::Problem::NotASchool:
        m_prompter.showText(QStringLiteral("«%1» پایگاه داده یک آموزشگاه نیست؛ برنامه آن را باز نمی کند و "
                                           "هیچ تغییری در آن نمی دهد.")
                                .arg(location),
                            texts::TitleError, Icon::Stop);
        return false;
    case Database::Problem::Duplicates:
        m_prompter.showText(QStringLiteral("پایگاه داده «%1» کدهای تکراری دارد و به نسخه جدید برنامه "
                                           "ارتقا داده نشد؛ هیچ تغییری در آن داده نشد:\n%2")
                                .arg(location, error.section(QStringLiteral("nothing was changed: "), 1)),
                            texts::TitleError, Icon::Stop);
        return false;
    default:
        break;
    }
    m_prompter.show(14060, texts::TitleError, Icon::Stop);
    return false;
}

bool CZorvandApp::InitInstance(const StartOptions &options)
{
    // Qt shapes and lays out right-to-left Persian text on every platform it runs on, so the
    // check of the system's support for it has nothing to refuse.

    // One copy per user.
    m_instance = std::make_unique<SingleInstance>(options.lockFile);
    if (!m_instance->acquire()) {
        m_prompter.show(14033, texts::TitleError, Icon::Stop);
        return false;
    }

    // The installation folder.
    m_home = options.home.isEmpty() ? QDir::currentPath() : options.home;
    if (startup::isNetworkPath(m_home)) {
        m_prompter.show(14123, texts::TitleError, Icon::Stop);
        return false;
    }
    if (!QDir(m_home).exists()) {
        m_prompter.showText(QStringLiteral("پوشه نصب برنامه یافت نشد: ") + m_home, texts::TitleError,
                            Icon::Stop);
        return false;
    }
    m_home = QDir(m_home).absolutePath();
    InstallationProfile::setCurrent(InstallationProfile::load(m_home));
    Folders::setCurrent(Folders::fromInstallation(m_home));
    // A value of the profile that cannot be read is named; no database is opened on a guess.
    if (!InstallationProfile::current().problem.isEmpty()) {
        m_prompter.showText(QStringLiteral("پرونده تنظیمات نصب خوانده نشد:\n%1").arg(InstallationProfile::current().problem),
                            texts::TitleError, Icon::Stop);
        return false;
    }

    // The data sources: both databases exist and carry the current schema. Single-user files
    // belong to one running program at a time (another user's copy, restore or the admin tool).
    const InstallationProfile &profile = InstallationProfile::current();
    if (profile.databaseMode == DatabaseMode::SingleUser && QDir(Folders::current().database).exists()
        && !takeSchoolLock())
        return false;
    m_main = std::make_unique<Database>();
    m_archive = std::make_unique<Database>();
    if (!openDatabases(profile))
        return false;
    // Moves between the databases that a crash interrupted are finished or undone.
    backup::recoverMoves(*m_main, *m_archive);
    Database::setMain(m_main.get());
    Database::setArchive(m_archive.get());

    if (options.splash)
        showSplash();

    // A new school has no user: its supervisor is created first.
    bool usersReadable = false;
    const bool anyUser = users::hasAnyUser(*m_main, &usersReadable);
    if (!usersReadable) {
        m_prompter.show(14060, texts::TitleError, Icon::Stop);
        return false;
    }
    if (!anyUser && !createFirstUser())
        return false;

    if (login(false) != LoginOutcome::Ok)
        return false;
    nameAuditUser();

    // Screen size.
    QSize screen = options.screen;
    if (!screen.isValid() && QGuiApplication::primaryScreen())
        screen = QGuiApplication::primaryScreen()->size();
    if (screen.isValid()) {
        if (const int msg = startup::screenWarning(screen.width(), screen.height()))
            m_prompter.show(msg, texts::TitleWarning, Icon::Exclamation);
    }

    // The main window and its hub.
    m_view = new CZorvandView(*m_main, *m_archive);
    m_frame = new CMainFrame(m_view, m_prompter);
    m_navigator = std::make_unique<ShellNavigator>(*m_main, m_archive.get(), m_prompter, m_frame);
    Navigator::setCurrent(m_navigator.get());
    m_view->initialise(Folders::current());
    bindCommands();
    m_frame->restoreLayout();
    m_frame->setUserPane(LoginState::current().userName, LoginState::current().groupName);
    m_frame->onClose = [this] { return confirmClose(); };
    connect(m_view, &CZorvandView::tick, this, &CZorvandApp::onTick);
    m_frame->setWindowTitle(texts::get(127));
    // The whole screen even where no window manager maximizes windows.
    if (QScreen *primary = QGuiApplication::primaryScreen())
        m_frame->setGeometry(primary->availableGeometry());
    m_frame->showMaximized();
    qApp->installEventFilter(this);
    // The students page is read once the window is on the screen.
    QTimer::singleShot(0, this, [this] {
        if (m_view && m_view->currentPage() == 0)
            m_view->setPage(pages::Students);
    });

    // The computer's clock.
    if (const int msg = startup::dateWarning(SolarDate::TodayValue()))
        m_prompter.show(msg, texts::TitleWarning, Icon::Exclamation);

    // Start page: the windows it names check their right first.
    const startup::StartPage page = startup::startPageFor(settings::number(QStringLiteral("Startup")));
    if (page.kind != startup::StartPage::None) {
        if (!users::hasPermission(page.right)) {
            m_prompter.show(14062, texts::TitleAlert, Icon::Exclamation);
        } else {
            // Opened once start-up has returned, so that a modal window does not hold it.
            const int kind = page.kind;
            QTimer::singleShot(0, this, [this, kind] {
                if (m_frame)
                    startPage(kind);
            });
        }
    }
    // Educators' documents that run out within 30 days or have run out: a list over the main
    // window, once a day unless the user asks for it again.
    if (users::hasPermission(46))
        staff::ui::DocumentAlertsWindow::openAtLogin(*m_main, m_prompter, m_frame);

    if (!options.screenshot.isEmpty()) {
        const QString file = options.screenshot;
        QTimer::singleShot(800, this, [this, file] {
            m_frame->grab().save(file);
            m_frame->onClose = nullptr;
            m_frame->close();
            qApp->quit();
        });
    }
    return true;
}

bool CZorvandApp::runPendingRestore()
{
    if (m_pendingRestore.isEmpty())
        return false;
    const QString from = m_pendingRestore;
    m_pendingRestore.clear();
    // Every window goes before its database: none may read or write a file being replaced.
    m_alerts.reset();
    for (const QPointer<QWidget> &cover : std::as_const(m_covers))
        delete cover.data();
    m_covers.clear();
    if (m_navigator)
        Navigator::setCurrent(nullptr);
    m_navigator.reset();
    delete m_frame.data();
    m_view = nullptr;
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!w->parentWidget())
            windows << w;
    for (const QPointer<QWidget> &w : std::as_const(windows))
        delete w.data();
    users::setWorkGroupTable(nullptr);
    Database::setMain(nullptr);
    Database::setArchive(nullptr);
    m_main.reset();
    m_archive.reset();
    m_schoolLock.reset();
    m_instance.reset();

    backup::Report report;
    {
        // The copy runs beside a window that says so; the files are the worker's alone meanwhile.
        QProgressDialog wait(QStringLiteral("بازیابی اطلاعات از نسخه پشتیبان ..."), QString(), 0, 0);
        wait.setWindowTitle(texts::get(127));
        wait.setLayoutDirection(Qt::RightToLeft);
        wait.setMinimumDuration(0);
        wait.show();
        QEventLoop loop;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            report = backup::restoreSchool(InstallationProfile::current(), Folders::current().database, from);
        }));
        connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
        worker->start();
        loop.exec();
        worker->wait();
    }
    const backup::RestoreMessage m = backup::restoreMessage(report, from);
    m_prompter.showText(m.text, report.status == backup::Status::Done ? texts::TitleMessage : texts::TitleError,
                        report.status == backup::Status::Done ? Icon::Information : Icon::Stop, Buttons::Ok, m.id);
    return true;
}

// The audit trail names the program user and this computer for every change made from here on.
void CZorvandApp::nameAuditUser()
{
    if (m_main && !m_main->setAuditUser(LoginState::current().userName, QSysInfo::machineHostName()))
        qWarning("the audit trail's user could not be set: %s", qPrintable(m_main->lastError()));
}

void CZorvandApp::showSplash()
{
    SplashDialog splash(3000);
    splash.exec();
}

bool CZorvandApp::confirmClose()
{
    if (m_main && m_archive && m_main->isOpen())
        backup::ui::backupOnExit(*m_main, *m_archive, m_prompter);
    if (m_view)
        m_view->closeTables();
    return true;
}

int CZorvandApp::ExitInstance()
{
    const QString user = LoginState::current().userName;
    if (!user.isEmpty())
        settings::setText(QStringLiteral("LastUserName"), user);
    return 0;
}

void CZorvandApp::LogOff()
{
    LoginState &state = LoginState::current();
    if (state.temporarilyExited || !m_frame)
        return;
    state.temporarilyExited = true;
    m_idle.clear();
    const QString text = QStringLiteral("برنامه در حالت خروج موقت است.\nبرای ادامه کار دوباره وارد شوید.");
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w == m_frame || w->parentWidget() || qobject_cast<QDialog *>(w)))
            m_covers << new LockCover(w, text, [this] { relogin(); });
    m_frame->showMinimized();
    m_frame->setWindowTitle(QStringLiteral("[") + texts::get(127) + QStringLiteral("]"));
}

void CZorvandApp::relogin()
{
    if (m_reloginOpen)
        return;
    m_reloginOpen = true;
    const LoginOutcome outcome = login(true);
    m_reloginOpen = false;
    switch (outcome) {
    case LoginOutcome::Ok:
        LoginState::current().temporarilyExited = false;
        nameAuditUser();
        for (const QPointer<QWidget> &cover : std::as_const(m_covers))
            delete cover.data();
        m_covers.clear();
        m_frame->setUserPane(LoginState::current().userName, LoginState::current().groupName);
        m_frame->showMaximized();
        m_frame->setWindowTitle(texts::get(127));
        break;
    case LoginOutcome::Cancel:
        m_frame->showMinimized();
        break;
    case LoginOutcome::ExitProgram:
        m_frame->hide();
        m_frame->close();
        qApp->quit();
        break;
    }
}

void CZorvandApp::onTick()
{
    if (m_frame)
        m_frame->refreshStatus();
    // Meeting alerts: none while the program is locked; they wait for the next login.
    if (m_view && m_alerts && !temporarilyExited()) {
        const QTime now = Clock::current().time();
        m_alerts->check(m_view->mainDb(), m_prompter, SolarDate::TodayValue(),
                        now.hour() * 10000 + now.minute() * 100 + now.second(), m_frame);
    }
    if (!temporarilyExited()
        && m_idle.logOffDue(Clock::current().tickMs(), settings::number(QStringLiteral("AutoLogOffTime"))))
        LogOff();
}

bool CZorvandApp::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (m_view && !temporarilyExited())
            m_idle.touch(Clock::current().tickMs());
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Help and the calculator, from every window of the program.
        if (key == Qt::Key_F1 && m_frame && !temporarilyExited()) {
            m_frame->run(QStringLiteral("help.contents"));
            return true;
        }
        if (key == Qt::Key_ScrollLock && m_frame && !temporarilyExited()) {
            m_frame->run(QStringLiteral("view.calculator"));
            return true;
        }
        break;
    }
    case QEvent::ShortcutOverride: // a key that runs a command counts as activity too
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
        if (m_view && !temporarilyExited())
            m_idle.touch(Clock::current().tickMs());
        break;
    case QEvent::Shortcut:
        // No key of any window runs its command while the program is temporarily exited.
        if (temporarilyExited() && !m_reloginOpen)
            return true;
        break;
    case QEvent::WindowStateChange:
        // Restoring the minimized window after a temporary exit asks for the password again.
        if (watched == m_frame && temporarilyExited() && !m_frame->isMinimized())
            QTimer::singleShot(0, this, [this] { relogin(); });
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// The openers of the command table's targets: each subsystem binds its own, the shell its few.
// A target left unbound says that its window is not in this version; every opener runs after
// the right of its command was granted.
void CZorvandApp::bindCommands()
{
    const CommandServices services{*m_main, *m_archive, m_prompter};
    bindShellCommands();
    calendar::ui::bindCommands(*m_frame, services);
    tools::ui::bindCommands(*m_frame, services);
    users::ui::bindCommands(*m_frame, services);
    sessions::ui::bindCommands(*m_frame, services);
    accounting::ui::bindCommands(*m_frame, services);
    outreach::ui::bindCommands(*m_frame, services);
    waiting::ui::bindCommands(*m_frame, services);
    students::ui::bindCommands(*m_frame, services);
    staff::ui::bindCommands(*m_frame, services);
    backup::ui::bindCommands(*m_frame, services);
    theory::ui::bindCommands(*m_frame, services);
    figures::ui::bindCommands(*m_frame, services);
    audit::ui::bindCommands(*m_frame, services);
    m_frame->optionPanel()->setPanelPage(0, false);
}

// The shell's own commands: the session, settings, help, notes, holidays of the hub's table and
// the programs started beside this one.
void CZorvandApp::bindShellCommands()
{
    CMainFrame *f = m_frame;
    f->bind(QStringLiteral("file.editor"), [this] { startEditor(); });
    f->bind(QStringLiteral("file.logOff"), [this] { LogOff(); });
    f->bind(QStringLiteral("file.exit"), [this] { m_frame->close(); });
    // A restore replaces the files under the program: the school is closed first (no backup
    // question: the replaced files are kept aside, or dumped on the server) and the restore runs
    // once the event loop has ended.
    f->bind(QStringLiteral("file.restore"), [this] {
        const QString file = chooseRestore();
        if (file.isEmpty())
            return;
        m_pendingRestore = file;
        m_frame->onClose = [this] {
            if (m_view)
                m_view->closeTables();
            return true;
        };
        m_frame->close();
    });
    f->bind(QStringLiteral("file.settings"), [this] {
        SettingsDialog dialog(m_prompter, m_frame);
        if (dialog.exec() == QDialog::Accepted)
            m_view->reloadSettings();
    });
    f->bind(QStringLiteral("view.notes"), [this] {
        NotesDialog dialog(m_frame);
        dialog.exec();
    });
    f->bind(QStringLiteral("view.holidays"), [this] {
        HolidayDialog dialog(m_view->holydays(), m_prompter, m_frame);
        dialog.exec();
    });
    f->bind(QStringLiteral("view.calculator"), [this] { startCalculator(); });
    f->bind(QStringLiteral("help.contents"), [this] { openHelp(QStringLiteral("help.htm")); });
    f->bind(QStringLiteral("help.shortcuts"), [this] { openHelp(QStringLiteral("KeyboardShortcut.htm")); });
    f->bind(QStringLiteral("help.about"), [this] {
        AboutDialog dialog(m_frame);
        dialog.exec();
    });
    m_alerts = std::make_unique<tools::ui::AlertPresenter>();
}

// The help pages: the school's Help folder first, then the program's own.
void CZorvandApp::openHelp(const QString &file)
{
    const QString path = startup::helpFile(Folders::current().help, QCoreApplication::applicationDirPath(), file);
    if (path.isEmpty()) {
        m_prompter.showText(QStringLiteral("فایل راهنما یافت نشد: ") + file, texts::TitleError, Icon::Exclamation);
        return;
    }
    HelpWindow::showPage(path, m_frame);
}

void CZorvandApp::startCalculator()
{
    for (const char *calc : {"gnome-calculator", "kcalc", "galculator", "qalculate-gtk", "xcalc", "calc.exe"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(calc));
        if (!path.isEmpty()) {
            QProcess::startDetached(path, {});
            return;
        }
    }
    m_prompter.showText(QStringLiteral("برنامه ماشین حساب در این رایانه یافت نشد."), texts::TitleMessage,
                        Icon::Information);
}

// The editor program of the settings, started as it is: no shell, no command line made of text.
void CZorvandApp::startEditor()
{
    const QString path = settings::text(QStringLiteral("VirayeshgarPath"));
    const QFileInfo program(path);
    if (path.isEmpty() || !program.isFile() || !program.isExecutable()) {
        m_prompter.showText(QStringLiteral("مسیر برنامه ویرایشگر در تنظیمات برنامه تعیین نشده یا آن برنامه یافت نشد."),
                            texts::TitleMessage, Icon::Information);
        return;
    }
    if (!QProcess::startDetached(program.absoluteFilePath(), {}))
        m_prompter.showText(QStringLiteral("برنامه ویرایشگر اجرا نشد."), texts::TitleError, Icon::Exclamation);
}

// The start page chosen in the settings, after its right (checked before InitInstance ends).
void CZorvandApp::openStartPage(int kind)
{
    switch (kind) {
    case startup::StartPage::Planner:
        m_frame->run(QStringLiteral("view.planner"));
        break;
    case startup::StartPage::ImportantNotes:
        m_frame->run(QStringLiteral("view.notes"));
        break;
    case startup::StartPage::BalanceUpdate:
        accounting::ui::openBalanceUpdate(m_prompter, m_frame);
        lateUpdateDone();
        break;
    default:
        break;
    }
}

CZorvandApp::LoginOutcome CZorvandApp::defaultLogin(bool relogin)
{
    const auto outcome = LoginDialog::logIn(*m_main, m_prompter,
                                            relogin ? LoginDialog::Mode::Relogin : LoginDialog::Mode::Normal,
                                            relogin ? LoginState::current().userName : QString(),
                                            relogin ? m_frame.data() : nullptr);
    switch (outcome) {
    case LoginDialog::Outcome::Ok:
        return LoginOutcome::Ok;
    case LoginDialog::Outcome::ExitProgram:
        return LoginOutcome::ExitProgram;
    case LoginDialog::Outcome::Cancel:
        break;
    }
    return LoginOutcome::Cancel;
}

bool CZorvandApp::defaultCreateFirstUser()
{
    FirstSupervisorDialog dialog(*m_main, m_prompter);
    return dialog.exec() == QDialog::Accepted;
}
