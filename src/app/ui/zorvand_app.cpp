#include "zorvand_app.h"

#include "accounting/balance_update.h"
#include "accounting/ui/balance_update_dialog.h"
#include "accounting/ui/cash_box_dialog.h"
#include "accounting/ui/debtor_list_dialog.h"
#include "accounting/ui/educator_payment_dialog.h"
#include "accounting/ui/employee_payment_dialog.h"
#include "accounting/ui/journal_window.h"
#include "accounting/ui/employee_payment_dialog.h"
#include "accounting/ui/institute_receipt_dialog.h"
#include "accounting/ui/journal_window.h"
#include "accounting/ui/period_end_dialog.h"
#include "accounting/ui/student_receipt_dialog.h"
#include "base/clock.h"
#include "base/folders.h"
#include "base/installation_profile.h"
#include "base/registry_key.h"
#include "base/settings.h"
#include "base/texts.h"
#include "calendar/persian_date_text.h"
#include "calendar/solar_date.h"
#include "calendar/ui/holiday_dialog.h"
#include "calendar/ui/month_calendar_dialog.h"
#include "data/tables.h"
#include "backup/archive_move.h"
#include "backup/ui/backup_commands.h"
#include "first_supervisor_dialog.h"
#include "main_frame.h"
#include "sessions/ui/book_commands.h"
#include "staff/ui/educator_table_window.h"
#include "staff/ui/employee_windows.h"
#include "staff/ui/staff_commands.h"
#include "sessions/ui/change_session_dialog.h"
#include "users/ui/login_dialog.h"
#include "users/ui/users_table_dialog.h"
#include "users/ui/work_group_dialog.h"
#include "sessions/ui/board_window.h"
#include "shell_dialogs.h"
#include "option_panel.h"
#include "sessions/ui/shift_window.h"
#include "users/ui/user_dialogs.h"
#include "splash_dialog.h"
#include "students/ui/fee_page_dialog.h"
#include "students/ui/quick_search_dialog.h"
#include "students/ui/status_page_window.h"
#include "students/ui/student_edit_dialog.h"
#include "students/ui/student_table_window.h"
#include "users/permissions.h"
#include "users/user_admin.h"
#include "zorvand_view.h"
#include "settings_dialog.h"
#include "shell_navigator.h"
#include "tools/ui/alert_window.h"
#include "tools/ui/phone_book_window.h"
#include "tools/ui/planner_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include "theory/ui/classes_window.h"
#include "theory/ui/evaluation_windows.h"

#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace {
const QString kChooseRowFirst = QStringLiteral("ابتدا ردیف مورد نظر را در جدول انتخاب کنید.");
} // namespace

CZorvandApp::CZorvandApp(Prompter &prompter, QObject *parent) : QObject(parent), m_prompter(prompter)
{
    login = [this](bool relogin) { return defaultLogin(relogin); };
    createFirstUser = [this] { return defaultCreateFirstUser(); };
    startPage = [this](int kind) { openStartPage(kind); };
    // The day of the late balance update: the balance update on the start page records it.
    lateUpdateDone = [] { accounting::recordLateUpdate(SolarDate::TodayValue()); };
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
    bool profileRead = false;
    InstallationProfile::setCurrent(InstallationProfile::load(m_home, &profileRead));
    Folders::setCurrent(Folders::fromInstallation(m_home));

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
    buildCommands();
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
            m_view->setPage(1024);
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
    // Educators' documents that run out within 30 days or have run out.
    if (users::hasPermission(46))
        staff::commands::showDocumentAlerts(*m_main, m_prompter);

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

// The openers of the command table's targets. A target left unbound says that its window is not
// in this version; every opener runs after the right of its command was granted.
void CZorvandApp::buildCommands()
{
    CMainFrame *f = m_frame;
    Database &db = *m_main;
    Prompter &pr = m_prompter;
    auto dialog = [this](auto make) {
        return [this, make] {
            auto window = make();
            window->exec();
        };
    };

    // The file menu.
    f->bind(QStringLiteral("file.balanceUpdate"), [this] { openBalanceUpdate(); });
    f->bind(QStringLiteral("file.cashBox"), dialog([this] { return std::make_unique<CashBoxDialog>(m_prompter, m_frame); }));
    f->bind(QStringLiteral("file.editor"), [this] { startEditor(); });
    f->bind(QStringLiteral("file.logOff"), [this] { LogOff(); });
    f->bind(QStringLiteral("file.exit"), [this] { m_frame->close(); });

    // The view menu's windows.
    f->bind(QStringLiteral("view.notes"), dialog([this] { return std::make_unique<NotesDialog>(m_frame); }));
    f->bind(QStringLiteral("view.holidays"),
            dialog([this] { return std::make_unique<HolidayDialog>(m_view->holydays(), m_prompter, m_frame); }));
    f->bind(QStringLiteral("view.calculator"), [this] { startCalculator(); });
    f->bind(QStringLiteral("tools.monthCalendar"), [this] {
        // A viewer: a chosen day is named in full, with Persian digits.
        const QString chosen = MonthCalendarDialog::pick(m_frame, QString());
        const SolarDate::Parsed day = SolarDate::ParseText(chosen);
        if (!chosen.isEmpty() && day.ok() && !day.isEmpty())
            m_prompter.showText(persianLongDate(SolarDate::MakeValue(day.year, day.month, day.day)),
                                texts::TitleInformation, Icon::Information);
    });
    // Settings, the planner and the phone book; the planner's alerts come on the view's timer.
    f->bind(QStringLiteral("file.settings"), [this] {
        SettingsDialog dialog(m_prompter, m_frame);
        if (dialog.exec() == QDialog::Accepted)
            m_view->reloadSettings();
    });
    f->bind(QStringLiteral("view.planner"), [this] {
        tools::ui::PlannerWindow window(*m_main, m_prompter, m_frame);
        window.exec();
    });
    f->bind(QStringLiteral("view.phoneBook"), [this] {
        tools::ui::PhoneBookWindow window(*m_main, m_prompter, m_frame);
        window.exec();
    });
    m_alerts = std::make_unique<tools::ui::AlertPresenter>();

    // Help.
    f->bind(QStringLiteral("help.contents"), [this] { openHelp(QStringLiteral("help.htm")); });
    f->bind(QStringLiteral("help.shortcuts"), [this] { openHelp(QStringLiteral("KeyboardShortcut.htm")); });
    f->bind(QStringLiteral("help.about"), dialog([this] { return std::make_unique<AboutDialog>(m_frame); }));

    // Students: the table page and the commands on its student.
    m_view->setPageHooks(1024, {[this](QWidget *parent) -> QWidget * {
                                    return new students::ui::StudentTableWindow(*m_main, m_archive.get(),
                                                                                m_prompter, parent);
                                },
                                [](QWidget *page) { static_cast<students::ui::StudentTableWindow *>(page)->requery(); }});
    f->bind(QStringLiteral("students.register"), [this] {
        if (auto *page = studentsPage())
            page->registerStudent();
        else
            students::ui::StudentEditDialog::run(*m_main, m_archive.get(), m_prompter, 0, m_frame);
    });
    f->bind(QStringLiteral("students.edit"), [this] {
        if (auto *page = studentsPage(true))
            page->editStudent();
    });
    f->bind(QStringLiteral("students.info"), [this] {
        if (auto *page = studentsPage(true))
            page->showInfo();
    });
    f->bind(QStringLiteral("students.search"), [this] {
        if (auto *page = studentsPage()) {
            page->quickSearch();
            return;
        }
        students::ui::QuickSearchDialog search(*m_main, m_frame);
        if (search.exec() == QDialog::Accepted && users::require(5, m_prompter))
            students::ui::StudentEditDialog::run(*m_main, m_archive.get(), m_prompter, search.chosenId(), m_frame);
    });
    f->bind(QStringLiteral("students.receipt"), [this] {
        int id = 0;
        if (auto *page = studentsPage(); page && page->currentRow())
            id = page->currentRow()->id;
        else if ((id = searchStudent(m_frame)) == 0)
            return;
        StudentReceiptDialog receipt(*m_main, m_prompter, id, m_frame);
        receipt.exec();
    });
    f->bind(QStringLiteral("students.board"), [this] {
        auto *page = studentsPage(true);
        if (!page || !page->currentRow())
            return;
        const students::StudentListRow &row = *page->currentRow();
        sessions::ActiveStudent student;
        student.id = row.id;
        student.name = row.name;
        student.family = row.family;
        student.male = row.male;
        openBoard(student, false);
    });

    // Practical sessions.
    f->bind(QStringLiteral("sessions.dailyBook"), [&db, &pr, f] { sessions::commands::openDailyBook(db, pr, f); });
    f->bind(QStringLiteral("sessions.board"), [this] { openBoard(sessions::ActiveStudent(), false); });
    f->bind(QStringLiteral("educators.board"),
            [this] { openBoard(sessions::ActiveStudent(), true); });
    f->bind(QStringLiteral("sessions.educatorSessions"),
            [&db, &pr, f] { sessions::commands::openEducatorSessions(db, pr, f); });
    f->bind(QStringLiteral("sessions.studentSessions"),
            [&db, &pr, f] { sessions::commands::openStudentSessions(db, pr, f); });
    f->bind(QStringLiteral("sessions.shifts"), dialog([this] { return std::make_unique<ShiftWindow>(*m_main, m_prompter, m_frame); }));
    f->bind(QStringLiteral("sessions.dailyProgramme"),
            [&db, &pr, f] { sessions::commands::pickDayForProgramme(db, pr, f); });
    f->bind(QStringLiteral("sessions.workReport"), [&db, &pr, f] { sessions::commands::pickDayForWorkReport(db, pr, f); });

    // Accounting.
    f->bind(QStringLiteral("accounting.instituteReceipt"),
            dialog([this] { return std::make_unique<InstituteReceiptDialog>(*m_main, m_prompter, m_frame); }));
    f->bind(QStringLiteral("accounting.educatorPayment"), [this] {
        bool ok = false;
        const int id = QInputDialog::getInt(m_frame, QStringLiteral("پرداختی به مربیان"), QStringLiteral("کد مربی:"), 1,
                                            1, 2147483647, 1, &ok);
        if (!ok)
            return;
        CEducatorsSet educators(*m_main);
        educators.SetFilter(QStringLiteral("ID = ?"), {id});
        if (!educators.Open() || educators.IsEOF()) {
            m_prompter.showText(QStringLiteral("مربی با این کد وجود ندارد."), texts::TitleMessage, Icon::Information);
            return;
        }
        EducatorPaymentDialog payment(*m_main, m_prompter, id, m_frame);
        payment.exec();
    });
    const auto debtors = dialog([this] { return std::make_unique<DebtorListDialog>(*m_main, m_prompter, m_frame); });
    f->bind(QStringLiteral("accounting.debtors"), debtors);
    f->bind(QStringLiteral("accounting.creditors"), debtors);
    f->bind(QStringLiteral("accounting.periodEnd"),
            dialog([this] { return std::make_unique<PeriodEndDialog>(*m_main, m_prompter, m_frame); }));

    // Users: the table page and the commands on its user.
    m_view->setPageHooks(1048, {[this](QWidget *parent) -> QWidget * {
                                    return new UsersTableDialog(*m_main, m_prompter, parent);
                                },
                                [](QWidget *page) { static_cast<UsersTableDialog *>(page)->reload(); }});
    auto usersPage = [this]() { return static_cast<UsersTableDialog *>(m_view->pageWidget(1048)); };
    f->bind(QStringLiteral("users.create"), [this, usersPage] {
        if (UsersTableDialog *page = usersPage())
            page->createUser();
        else
            CreateUserDialog(*m_main, m_prompter, m_frame).exec();
    });
    f->bind(QStringLiteral("users.edit"), [this, usersPage] {
        if (UsersTableDialog *page = usersPage(); page && m_view->pageShown())
            page->editUser();
        else
            m_prompter.showText(kChooseRowFirst, texts::TitleMessage, Icon::Information);
    });
    f->bind(QStringLiteral("users.delete"), [this, usersPage] {
        if (UsersTableDialog *page = usersPage(); page && m_view->pageShown())
            page->deleteUser();
        else
            m_prompter.showText(kChooseRowFirst, texts::TitleMessage, Icon::Information);
    });
    f->bind(QStringLiteral("users.workGroups"),
            dialog([this] { return std::make_unique<WorkGroupDialog>(*m_main, m_prompter, m_frame); }));

    // Educators and employees: their table pages, the commands on the row shown, the monthly
    // work, salary terms, periodic account and the documents running out; every board opens
    // the educator's record with F12.
    m_view->setPageHooks(1028, {[this](QWidget *parent) -> QWidget * {
                                    return staff::commands::makeEducatorTable(*m_main, m_prompter, parent);
                                },
                                [](QWidget *page) { static_cast<EducatorTableWindow *>(page)->refresh(); }});
    m_view->setPageHooks(1032, {[this](QWidget *parent) -> QWidget * {
                                    return new EmployeeTableWindow(*m_main, m_prompter, parent);
                                },
                                [](QWidget *page) { static_cast<EmployeeTableWindow *>(page)->refresh(); }});
    auto educators = [this](bool needRow) -> EducatorTableWindow * {
        auto *page = static_cast<EducatorTableWindow *>(m_view->pageWidget(1028));
        if (!page || !m_view->pageShown() || m_view->currentPage() != 1028)
            page = nullptr;
        if (needRow && (!page || page->selectedId() <= 0)) {
            m_prompter.showText(kChooseRowFirst, texts::TitleMessage, Icon::Information);
            return nullptr;
        }
        return page;
    };
    auto employees = [this]() -> EmployeeTableWindow * {
        auto *page = static_cast<EmployeeTableWindow *>(m_view->pageWidget(1032));
        if (!page || !m_view->pageShown() || m_view->currentPage() != 1032) {
            m_prompter.showText(kChooseRowFirst, texts::TitleMessage, Icon::Information);
            return nullptr;
        }
        return page;
    };
    f->bind(QStringLiteral("educators.hire"), [this, educators] {
        if (auto *page = educators(false))
            page->addEducator();
        else
            staff::commands::hireEducator(*m_main, m_prompter, m_frame);
    });
    f->bind(QStringLiteral("educators.edit"), [educators] {
        if (auto *page = educators(true))
            page->editEducator();
    });
    f->bind(QStringLiteral("educators.info"), [this, educators] {
        if (auto *page = educators(true))
            staff::commands::openEducatorRecord(*m_main, m_prompter, m_frame, page->selectedId());
    });
    f->bind(QStringLiteral("educators.delete"), [educators] {
        if (auto *page = educators(true))
            page->deleteEducator();
    });
    f->bind(QStringLiteral("educators.search"), [educators] {
        if (auto *page = educators(true))
            page->jump();
    });
    f->bind(QStringLiteral("educators.performance"), [this, educators] {
        if (auto *page = educators(true))
            staff::commands::openMonthWork(*m_main, m_prompter, m_frame, page->selectedId());
    });
    f->bind(QStringLiteral("educators.salary"), [this] { staff::commands::openSalaryTerms(*m_main, m_prompter, m_frame); });
    f->bind(QStringLiteral("staff.monthWork"), [this] { staff::commands::openMonthWork(*m_main, m_prompter, m_frame); });
    f->bind(QStringLiteral("staff.periodicItems"),
            [this] { staff::commands::openPeriodicItems(*m_main, m_prompter, m_frame); });
    f->bind(QStringLiteral("staff.documents"), [this] { staff::commands::showDocumentAlerts(*m_main, m_prompter); });
    f->bind(QStringLiteral("employees.hire"), [this] {
        auto *page = static_cast<EmployeeTableWindow *>(m_view->pageWidget(1032));
        if (page && m_view->pageShown() && m_view->currentPage() == 1032)
            page->addEmployee();
        else
            staff::commands::openEmployees(*m_main, m_prompter, m_frame);
    });
    f->bind(QStringLiteral("employees.edit"), [employees] {
        if (auto *page = employees())
            page->editEmployee();
    });
    f->bind(QStringLiteral("employees.delete"), [employees] {
        if (auto *page = employees())
            page->deleteEmployee();
    });
    f->bind(QStringLiteral("employees.salary"), [employees] {
        if (auto *page = employees())
            page->editTerms();
    });

    // The institute's journal of receipts and payments as its table page; the ledgers open it
    // on their own list; the payment to an employee of the employees' page or by code.
    m_view->setPageHooks(1064, {[this](QWidget *parent) -> QWidget * {
                                    return new JournalWindow(*m_main, m_prompter, parent);
                                },
                                [](QWidget *page) { static_cast<JournalWindow *>(page)->reload(); }});
    const char *const ledgers[] = {"journal.general", "journal.received", "journal.paid"};
    for (int ledger = 0; ledger < 3; ++ledger) {
        f->bind(QLatin1String(ledgers[ledger]), [this, ledger] {
            m_view->setPage(1064);
            auto *page = static_cast<JournalWindow *>(m_view->pageWidget(1064));
            if (!page || !m_view->pageShown() || m_view->currentPage() != 1064)
                return;
            page->ledgerList()->setCurrentIndex(ledger);
            page->reload();
        });
    }
    f->bind(QStringLiteral("employees.payment"), [this] {
        int id = 0;
        auto *page = static_cast<EmployeeTableWindow *>(m_view->pageWidget(1032));
        if (page && m_view->pageShown() && m_view->currentPage() == 1032 && page->selectedId() > 0) {
            id = page->selectedId();
        } else {
            bool ok = false;
            id = QInputDialog::getInt(m_frame, QStringLiteral("پرداختی به کارمند"), QStringLiteral("کد کارمند:"), 1, 1,
                                      2147483647, 1, &ok);
            if (!ok)
                return;
            CEmployeesSet employees(*m_main);
            employees.SetFilter(QStringLiteral("ID = ?"), {id});
            if (!employees.Open() || employees.IsEOF()) {
                m_prompter.showText(QStringLiteral("کارمندی با این کد وجود ندارد."), texts::TitleMessage,
                                    Icon::Information);
                return;
            }
        }
        EmployeePaymentDialog payment(*m_main, m_prompter, id, m_frame);
        payment.exec();
    });

    // The student's status page (right 3) of the students' page row or from a search, the
    // per-class fees (right 141), and the status page and record as the board and the daily
    // book open them.
    f->bind(QStringLiteral("students.status"), [this] {
        int id = 0;
        if (auto *page = studentsPage(); page && page->currentRow()) {
            id = page->currentRow()->id;
        } else if ((id = searchStudent(m_frame)) == 0) {
            return;
        }
        students::ui::StatusPageWindow::open(*m_main, m_archive.get(), m_prompter, id, m_frame);
    });
    f->bind(QStringLiteral("students.fees"), [this] {
        students::ui::FeePageDialog dialog(m_prompter, m_frame);
        dialog.exec();
    });

    // Backup, the restore note and the archive.
    f->bind(QStringLiteral("file.backup"), [this] { backup::ui::runBackup(*m_main, *m_archive, m_prompter); });
    f->bind(QStringLiteral("file.restore"), [this] { backup::ui::showRestoreNote(m_prompter); });
    f->bind(QStringLiteral("file.archive"), [this] {
        backup::ui::ArchiveWindow window(*m_main, *m_archive, m_prompter, m_frame);
        window.exec();
    });

    // Theory classes, exam lists and exam statistics; the post list moves its students through
    // the archive move, all of them checked before any moves.
    f->bind(QStringLiteral("theory.classes"), [this] {
        theory::ui::ClassesWindow window(*m_main, m_prompter, m_frame);
        window.exec();
    });
    f->bind(QStringLiteral("theory.exams"), [this] {
        theory::ui::ExamMenuDialog menu(*m_main, m_prompter, m_frame);
        menu.exec();
    });
    const auto instituteEvaluation = dialog(
        [this] { return std::make_unique<theory::ui::InstituteEvaluationWindow>(*m_main, m_prompter, m_frame); });
    f->bind(QStringLiteral("institute.statistics"), instituteEvaluation);
    f->bind(QStringLiteral("theory.instituteEvaluation"), instituteEvaluation);
    f->bind(QStringLiteral("theory.educatorEvaluation"),
            dialog([this] { return std::make_unique<theory::ui::EducatorEvaluationWindow>(*m_main, m_prompter, m_frame); }));
    f->bind(QStringLiteral("theory.acceptance"),
            dialog([this] { return std::make_unique<theory::ui::AcceptanceWindow>(*m_main, m_prompter, m_frame); }));

    m_frame->optionPanel()->setPanelPage(0, false);
}

// The students page when it is shown; with needRow, also a chosen student, or a message.
students::ui::StudentTableWindow *CZorvandApp::studentsPage(bool needRow)
{
    auto *page = static_cast<students::ui::StudentTableWindow *>(m_view->pageWidget(1024));
    if (!page || !m_view->pageShown() || m_view->currentPage() != 1024)
        page = nullptr;
    if (needRow && (!page || !page->currentRow())) {
        m_prompter.showText(kChooseRowFirst, texts::TitleMessage, Icon::Information);
        return nullptr;
    }
    return page;
}

// The student search: the chosen student's code, 0 when none was chosen.
int CZorvandApp::searchStudent(QWidget *parent)
{
    students::ui::QuickSearchDialog search(*m_main, parent ? parent : m_frame);
    return search.exec() == QDialog::Accepted ? search.chosenId() : 0;
}

// The educator board for the first active educator and the current month; the educator and
// month are chosen on the board.
void CZorvandApp::openBoard(const sessions::ActiveStudent &student, bool viewOnly)
{
    const SolarDate today = SolarDate::Today();
    BoardWindow board(*m_main, m_prompter, student, 0, today.Year(), today.Month(), viewOnly ? BoardWindow::Mode::ViewOnly : BoardWindow::Mode::Normal, m_frame);
    sessions::commands::prepareBoard(board, *m_main, m_prompter);
    board.exec();
}

void CZorvandApp::openBalanceUpdate()
{
    BalanceUpdateDialog update(BalanceUpdateDialog::programConnection(), m_prompter, 0, m_frame);
    update.exec();
}

// The help pages: the school's Help folder first, then the program's own.
void CZorvandApp::openHelp(const QString &file)
{
    const QString path = startup::helpFile(Folders::current().help, QCoreApplication::applicationDirPath(), file);
    if (path.isEmpty()) {
        m_prompter.showText(QStringLiteral("فایل راهنما یافت نشد: ") + file, texts::TitleError, Icon::Exclamation);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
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
        openBalanceUpdate();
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
