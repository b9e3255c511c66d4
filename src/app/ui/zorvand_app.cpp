#include "zorvand_app.h"

#include "accounting/ui/balance_update_dialog.h"
#include "accounting/ui/cash_box_dialog.h"
#include "accounting/ui/debtor_list_dialog.h"
#include "accounting/ui/educator_payment_dialog.h"
#include "accounting/ui/institute_receipt_dialog.h"
#include "accounting/ui/period_end_dialog.h"
#include "accounting/ui/student_receipt_dialog.h"
#include "app/clock.h"
#include "app/folders.h"
#include "app/installation_profile.h"
#include "app/registry_key.h"
#include "app/settings.h"
#include "app/texts.h"
#include "calendar/persian_date_text.h"
#include "calendar/solar_date.h"
#include "calendar/ui/holiday_dialog.h"
#include "calendar/ui/month_calendar_dialog.h"
#include "data/tables.h"
#include "first_supervisor_dialog.h"
#include "main_frame.h"
#include "sessions/ui/book_commands.h"
#include "sessions/ui/change_session_dialog.h"
#include "users/ui/login_dialog.h"
#include "users/ui/users_table_dialog.h"
#include "users/ui/work_group_dialog.h"
#include "sessions/ui/board_window.h"
#include "splash_dialog.h"
#include "students/ui/quick_search_dialog.h"
#include "students/ui/student_edit_dialog.h"
#include "students/ui/student_table_window.h"
#include "users/permissions.h"
#include "users/user_admin.h"
#include "zorvand_view.h"
#include "settings_dialog.h"
#include "tools/ui/alert_window.h"
#include "tools/ui/phone_book_window.h"
#include "tools/ui/planner_window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

CZorvandApp::CZorvandApp(Prompter &prompter, QObject *parent) : QObject(parent), m_prompter(prompter)
{
    login = [this](bool relogin) { return defaultLogin(relogin); };
    createFirstUser = [this] { return defaultCreateFirstUser(); };
}

CZorvandApp::~CZorvandApp()
{
    qApp->removeEventFilter(this);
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
    m_view->initialise(Folders::current());
    buildCommands();
    m_frame->setUserPane(LoginState::current().userName, LoginState::current().groupName);
    m_frame->onClose = [this] { return confirmClose(); };
    connect(m_view, &CZorvandView::tick, this, &CZorvandApp::onTick);
    m_frame->setWindowTitle(texts::get(127));
    // The whole screen even where no window manager maximizes windows.
    if (QScreen *primary = QGuiApplication::primaryScreen())
        m_frame->setGeometry(primary->availableGeometry());
    m_frame->showMaximized();
    qApp->installEventFilter(this);

    // The computer's clock.
    if (const int msg = startup::dateWarning(SolarDate::TodayValue()))
        m_prompter.show(msg, texts::TitleWarning, Icon::Exclamation);

    // Start page: the windows it names check their right first.
    const startup::StartPage page = startup::startPageFor(settings::number(QStringLiteral("Startup")));
    if (page.kind != startup::StartPage::None && !users::hasPermission(page.right))
        m_prompter.show(14062, texts::TitleAlert, Icon::Exclamation);
    // The planner, the notes window and the balance update open here once they exist.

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
    int backupOnExit = 0;
    if (RegistryKey().readDword(QStringLiteral("BackupOnExit"), backupOnExit) && backupOnExit != 0) {
        if (m_prompter.show(14133, texts::TitleQuestion, Icon::Question, Buttons::YesNo) == Answer::Yes) {
            // The backup runs here once the backup window exists.
        }
    }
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
        if (key == Qt::Key_F1) {
            QDesktopServices::openUrl(
                QUrl::fromLocalFile(QDir(Folders::current().help).filePath(QStringLiteral("help.htm"))));
            return true;
        }
        if (key == Qt::Key_ScrollLock) {
            for (const char *calc : {"gnome-calculator", "kcalc", "galculator", "qalculate-gtk", "xcalc", "calc.exe"}) {
                const QString path = QStandardPaths::findExecutable(QLatin1String(calc));
                if (!path.isEmpty()) {
                    QProcess::startDetached(path, {});
                    break;
                }
            }
            return true;
        }
        break;
    }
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

void CZorvandApp::buildCommands()
{
    QMenu *system = m_frame->menu(QStringLiteral("سیستم"));
    m_frame->addCommand(system, QStringLiteral("خروج موقت"), QKeySequence(QStringLiteral("Ctrl+L")), 147,
                        [this] { LogOff(); }, true);
    system->addSeparator();
    m_frame->addCommand(system, QStringLiteral("خروج"), QKeySequence(QStringLiteral("Alt+F4")), -1,
                        [this] { m_frame->close(); });

    QMenu *usersMenu = m_frame->menu(QStringLiteral("کاربران"));
    m_frame->addCommand(usersMenu, QStringLiteral("جدول کاربران"), QKeySequence(), 121, [this] {
        UsersTableDialog dialog(*m_main, m_prompter, m_frame);
        dialog.exec();
    });
    m_frame->addCommand(usersMenu, QStringLiteral("گروه کاری"), QKeySequence(), 125, [this] {
        WorkGroupDialog dialog(*m_main, m_prompter, m_frame);
        dialog.exec();
    });

    // Practical sessions: the daily book and the session lists.
    QMenu *sessionsMenu = m_frame->menu(QStringLiteral("جلسات شهر"));
    m_frame->addCommand(sessionsMenu, QStringLiteral("دفتر روزانه جلسات شهر"), QKeySequence(), 26,
                        [this] { sessions::commands::openDailyBook(*m_main, m_prompter, m_frame); }, true);
    m_frame->addCommand(sessionsMenu, QStringLiteral("نمایش جلسات"), QKeySequence(), 52,
                        [this] { sessions::commands::openEducatorSessions(*m_main, m_prompter, m_frame); });
    m_frame->addCommand(sessionsMenu, QStringLiteral("جلسات هنرجو"), QKeySequence(), 4,
                        [this] { sessions::commands::openStudentSessions(*m_main, m_prompter, m_frame); });
    m_frame->addCommand(sessionsMenu, QStringLiteral("برنامه روزانه مربیان"), QKeySequence(), 26,
                        [this] { sessions::commands::pickDayForProgramme(*m_main, m_prompter, m_frame); });
    m_frame->addCommand(sessionsMenu, QStringLiteral("کارکرد روزانه مربیان"), QKeySequence(), 26,
                        [this] { sessions::commands::pickDayForWorkReport(*m_main, m_prompter, m_frame); });

    // Accounting: the balance update and a student's receipt (the student's code is asked until
    // the student screens open it for their student).
    QMenu *money = m_frame->menu(QStringLiteral("حسابداری"));
    m_frame->addCommand(money, QStringLiteral("بهنگام سازی..."), QKeySequence(), 142, [this] {
        BalanceUpdateDialog dialog(BalanceUpdateDialog::programConnection(), m_prompter, 0, m_frame);
        dialog.exec();
    }, true);
    m_frame->addCommand(money, QStringLiteral("دریافتی و انصرافی هنرجو..."), QKeySequence(), 8, [this] {
        bool ok = false;
        const int id = QInputDialog::getInt(m_frame, QStringLiteral("دریافتی و انصرافی هنرجو"),
                                            QStringLiteral("کد هنرجو:"), 1, 1, 2147483647, 1, &ok);
        if (!ok)
            return;
        CStudentsSet students(*m_main);
        students.SetFilter(QStringLiteral("ID = ?"), {id});
        if (!students.Open() || students.IsEOF()) {
            m_prompter.showText(QStringLiteral("هنرجویی با این کد وجود ندارد."), texts::TitleMessage, Icon::Information);
            return;
        }
        StudentReceiptDialog dialog(*m_main, m_prompter, id, m_frame);
        dialog.exec();
    });
    m_frame->addCommand(money, QStringLiteral("پرداختی به مربیان..."), QKeySequence(), 56, [this] {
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
        EducatorPaymentDialog dialog(*m_main, m_prompter, id, m_frame);
        dialog.exec();
    });
    m_frame->addCommand(money, QStringLiteral("دریافتی/پرداختی آموزشگاه..."), QKeySequence(), 72, [this] {
        InstituteReceiptDialog dialog(*m_main, m_prompter, m_frame);
        dialog.exec();
    });
    m_frame->addCommand(money, QStringLiteral("دفتر حسابداری آموزشگاه (بدهکاران و بستانکاران)"), QKeySequence(), 74, [this] {
        DebtorListDialog dialog(*m_main, m_prompter, m_frame);
        dialog.exec();
    });
    m_frame->addCommand(money, QStringLiteral("پایان دوره مالی..."), QKeySequence(), 86, [this] {
        PeriodEndDialog dialog(*m_main, m_prompter, m_frame);
        dialog.exec();
    });
    m_frame->addCommand(money, QStringLiteral("رسید تحویل صندوق ..."), QKeySequence(QStringLiteral("Ctrl+W")), -1, [this] {
        CashBoxDialog dialog(m_prompter, m_frame);
        dialog.exec();
    }, true);

    // Students: the table (right 0), registration (1), the quick search (7; a chosen student
    // opens for editing with right 5).
    QMenu *studentsMenu = m_frame->menu(QStringLiteral("هنرجویان"));
    m_frame->addCommand(studentsMenu, QStringLiteral("جدول هنرجویان"), QKeySequence(), 0, [this] {
        students::ui::StudentTableWindow window(*m_main, m_archive.get(), m_prompter, m_frame);
        window.exec();
    }, true);
    m_frame->addCommand(studentsMenu, QStringLiteral("ثبت نام هنرجو"), QKeySequence(), 1, [this] {
        students::ui::StudentEditDialog::run(*m_main, m_archive.get(), m_prompter, 0, m_frame);
    }, true);
    m_frame->addCommand(studentsMenu, QStringLiteral("جستجوی هنرجو"), QKeySequence(), 7, [this] {
        students::ui::QuickSearchDialog search(*m_main, m_frame);
        if (search.exec() == QDialog::Accepted && users::require(5, m_prompter))
            students::ui::StudentEditDialog::run(*m_main, m_archive.get(), m_prompter, search.chosenId(), m_frame);
    });

    QMenu *tools = m_frame->menu(QStringLiteral("ابزار"));
    m_frame->addCommand(tools, QStringLiteral("تقویم"), QKeySequence(), 150, [this] {
        // A viewer: a chosen day is named in full, with Persian digits.
        const QString chosen = MonthCalendarDialog::pick(m_frame, QString());
        const SolarDate::Parsed day = SolarDate::ParseText(chosen);
        if (!chosen.isEmpty() && day.ok() && !day.isEmpty())
            m_prompter.showText(persianLongDate(SolarDate::MakeValue(day.year, day.month, day.day)),
                                texts::TitleInformation, Icon::Information);
    }, true);
    m_frame->addCommand(tools, QStringLiteral("تعطیلات"), QKeySequence(), 150, [this] {
        HolidayDialog dialog(m_view->holydays(), m_prompter, m_frame);
        dialog.exec();
    });

    // Settings (System), the planner and the phone book (Tools).
    m_frame->addCommand(m_frame->menu(QStringLiteral("سیستم")), QStringLiteral("تنظیمات..."),
                        QKeySequence(QStringLiteral("Ctrl+O")), 141, [this] {
        SettingsDialog dialog(m_prompter, m_frame);
        if (dialog.exec() == QDialog::Accepted)
            m_view->reloadSettings();
    });
    m_frame->addCommand(tools, QStringLiteral("برنامه‌ریزی"), QKeySequence(), 149, [this] {
        tools::ui::PlannerWindow window(*m_main, m_prompter, m_frame);
        window.exec();
    });
    m_frame->addCommand(tools, QStringLiteral("دفترچه تلفن"), QKeySequence(QStringLiteral("Ctrl+J")), 151, [this] {
        tools::ui::PhoneBookWindow window(*m_main, m_prompter, m_frame);
        window.exec();
    });
    m_alerts = std::make_unique<tools::ui::AlertPresenter>();

    // The educator board for the first active educator and the current month; the educator,
    // month and active student are chosen on the board.
    m_frame->addCommand(m_frame->menu(QStringLiteral("جلسات شهر")), QStringLiteral("برنامه کار مربی (انتخاب ساعت)"),
                        QKeySequence(), 26, [this] {
        const SolarDate today = SolarDate::Today();
        BoardWindow board(*m_main, m_prompter, sessions::ActiveStudent(), 0, today.Year(), today.Month(),
                          BoardWindow::Mode::Normal, m_frame);
        sessions::commands::prepareBoard(board, *m_main, m_prompter);
        board.exec();
    });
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
