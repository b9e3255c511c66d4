#include "command_rights.h"
#include "app/command_table.h"
#include "backup/backup.h"
#include "base/school_lock.h"
#include "base/registry_key.h"
#include "base/settings.h"
#include "app/startup_rules.h"
#include "app/ui/help_window.h"
#include "app/ui/lock_cover.h"
#include "app/ui/main_frame.h"
#include "app/ui/option_panel.h"
#include "app/ui/shell_dialogs.h"
#include "app/ui/zorvand_app.h"
#include "app/ui/zorvand_view.h"
#include "accounting/ui/educator_payment_dialog.h"
#include "accounting/ui/student_receipt_dialog.h"
#include "base/navigator.h"
#include "calendar/solar_date.h"
#include "reports/ui/report_viewer.h"
#include "sessions/ui/board_window.h"
#include "sessions/ui/session_list_windows.h"
#include "accounting/ui/journal_window.h"
#include "accounting/ui/kept_lists.h"
#include "staff/ui/educator_table_window.h"
#include "students/ui/student_table_window.h"
#include <QComboBox>
#include <QInputDialog>
#include <QTableWidget>
#include "staff/ui/document_alerts_window.h"
#include "staff/ui/educator_dialog.h"
#include "students/ui/quick_search_dialog.h"
#include "students/ui/status_page_window.h"
#include "students/ui/student_edit_dialog.h"
#include "theory/ui/student_theory_window.h"
#include "waiting/ui/wish_dialog.h"
#include "data/tables.h"
#include "support/scripted_prompter.h"
#include "users/permissions.h"
#include "users/rights_catalogue.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QScreen>
#include <QTabBar>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QTextBrowser>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kAll = QString(170, QLatin1Char('1'));

QString without(QString rights, std::initializer_list<int> refused)
{
    for (int n : refused)
        rights[n] = QLatin1Char('0');
    return rights;
}

namespace {

QString rectText(const QRect &r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// What keeps a window from being used on the office screen: a frame or a minimum size beyond
// the screen, or a button (or other control) cut off by the window or by a part of it.
QStringList fitFaults(QWidget *w, const QString &what)
{
    QStringList faults;
    const QRect screen = w->screen()->availableGeometry();
    if (!screen.contains(w->frameGeometry()))
        faults << QStringLiteral("%1: frame %2 outside the screen").arg(what, rectText(w->frameGeometry()));
    const QSize min = w->minimumSize();
    if (min.width() > screen.width() || min.height() > screen.height())
        faults << QStringLiteral("%1: minimum size %2x%3").arg(what).arg(min.width()).arg(min.height());
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(w) || b->size().isEmpty() || qobject_cast<QTabBar *>(b->parentWidget()))
            continue;
        // The button must lie inside each widget that holds it, up to the window.
        for (QWidget *holder = b->parentWidget(); holder; holder = holder->parentWidget()) {
            const QRect at(b->mapTo(holder, QPoint(0, 0)), b->size());
            if (!holder->rect().contains(at)) {
                faults << QStringLiteral("%1: \"%2\" (%3) cut off by %4").arg(what, b->text(),
                                                                              QString::fromLatin1(b->metaObject()->className()),
                                                                              QString::fromLatin1(holder->metaObject()->className()));
                break;
            }
            if (holder == w)
                break;
        }
    }
    return faults;
}

// Targets that open no window of their own: they end the program, log off, toggle a part of
// the main window or hand a file to the desktop.
bool opensNoWindow(const QString &target)
{
    static const QSet<QString> none = {
        QStringLiteral("file.exit"),    QStringLiteral("file.logOff"),    QStringLiteral("view.sideBar"),
        QStringLiteral("view.toolBar"), QStringLiteral("view.statusBar"), QStringLiteral("view.refresh")};
    return none.contains(target);
}

} // namespace

// A started program on a school of the test's own, logged in as a user of one group whose
// rights the test chooses. Any modal window a command opens is closed at once and recorded, so
// a command that opens a window where it should refuse shows up as a failure, not a hang.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = RegistryKey::overrideFile();
        RegistryKey::useFile(m_settings.filePath(QStringLiteral("r.ini")));
        options.home = m_home.path();
        options.splash = false;
        options.screen = QSize(1366, 768);
        options.lockFile = m_settings.filePath(QStringLiteral("lock"));
        LoginState::current() = LoginState();
        Database main, archive;
        ASSERT_TRUE(openSchoolDatabases(InstallationProfile(), m_home.filePath(QStringLiteral("DB")), main, archive,
                                        nullptr, Database::OpenMode::Create));
        settings::setNumber(QStringLiteral("Startup"), 3);
        m_watch.setInterval(20);
        QObject::connect(&m_watch, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened << modal->objectName();
                modal->close();
            }
        });
        m_watch.start();
    }
    void TearDown() override
    {
        m_watch.stop();
        app.reset();
        LoginState::current() = LoginState();
        RegistryKey::useFile(m_previous);
    }

    void start(const QString &rights)
    {
        app = std::make_unique<CZorvandApp>(prompter);
        app->createFirstUser = [rights] {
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
        app->login = [](bool) {
            LoginState &s = LoginState::current();
            s.userId = 1;
            s.groupId = 1;
            s.userName = QStringLiteral("ali");
            s.groupName = QStringLiteral("گروه");
            return CZorvandApp::LoginOutcome::Ok;
        };
        ASSERT_TRUE(app->InitInstance(options));
        frame()->resize(1366, 768);
        QApplication::processEvents();
        prompter.clear();
    }
    CMainFrame *frame() const { return app->mainFrame(); }
    CZorvandView *view() const { return app->view(); }
    bool saidNotAvailable() const
    {
        return prompter.shown().size() == 1 && prompter.shown().first().messageId == 0
            && prompter.shown().first().text.contains(QStringLiteral("در این نسخه"));
    }

    QTemporaryDir m_home, m_settings;
    QString m_previous;
    StartOptions options;
    ScriptedPrompter prompter;
    std::unique_ptr<CZorvandApp> app;
    QTimer m_watch;
    QStringList opened;
};

} // namespace

// Which targets this version opens; every other target of the table says so when run.
TEST_F(MainWindowTest, UnboundTargetsSayTheirWindowIsMissing)
{
    start(kAll);
    QStringList bound = frame()->boundTargets();
    QStringList expected = {
        "accounting.creditors", "accounting.debtors", "accounting.educatorPayment",
        "accounting.instituteReceipt", "accounting.periodEnd", "audit.trail", "educators.board", "educators.delete",
        "educators.edit", "educators.hire", "educators.info", "educators.performance", "educators.salary",
        "educators.search", "employees.delete", "employees.edit", "employees.hire", "employees.payment",
        "employees.salary", "figures.charts", "file.archive", "file.backup", "file.balanceUpdate", "file.cashBox",
        "file.editor", "file.exit", "file.logOff", "file.restore", "file.settings", "help.about",
        "help.contents", "help.shortcuts", "institute.statistics", "sessions.board", "sessions.dailyBook",
        "sessions.dailyProgramme", "sessions.educatorSessions", "sessions.shifts", "sessions.studentSessions",
        "sessions.workReport", "staff.documents", "staff.monthWork", "staff.periodicItems", "students.board",
        "students.edit", "students.fees", "students.info", "students.receipt", "students.register",
        "students.search", "students.status", "students.theory", "theory.acceptance", "theory.classes",
        "theory.educatorEvaluation", "theory.exams", "theory.instituteEvaluation", "tools.monthCalendar",
        "users.create", "users.delete", "users.edit", "users.workGroups", "view.calculator", "view.clock",
        "view.holidays", "view.notes", "view.phoneBook", "view.planner", "view.refresh", "view.sideBar",
        "view.statusBar", "view.toolBar", "journal.general", "journal.received", "journal.paid",
        "page.students", "page.educators", "page.institute", "page.employees", "page.users",
        "institute.cars", "institute.recall", "institute.show", "students.delete",
        "outreach.reminders", "waiting.list"};
    bound.sort();
    expected.sort();
    EXPECT_EQ(bound, expected);
    int unbound = 0;
    for (const QString &target : commands::targets()) {
        if (frame()->isBound(target))
            continue;
        ++unbound;
        prompter.clear();
        frame()->run(target);
        EXPECT_TRUE(saidNotAvailable()) << target.toStdString();
    }
    EXPECT_GT(unbound, 0);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(QLatin1Char(',')).toStdString();
}

// An educator's lapsed document opens its list over the main window at login (a window of its
// own, not a message), with a row for the active educator only.
TEST_F(MainWindowTest, LapsedDocumentsOpenTheirListOverTheMainWindowAtLogin)
{
    {
        Database main, archive;
        ASSERT_TRUE(openSchoolDatabases(InstallationProfile(), m_home.filePath(QStringLiteral("DB")), main, archive));
        for (const auto &[id, active] : {std::pair<int, int>{7, 1}, {8, 0}})
            ASSERT_TRUE(main.exec(QStringLiteral("INSERT INTO tEducators (ID, Name, Family, Sex, Active, EndEduCardDate) "
                                                 "VALUES (?, 'رضا', 'کریمی', 1, ?, 13950101)"),
                                  {id, active}));
    }
    start(kAll);
    QApplication::processEvents();
    QList<staff::ui::DocumentAlertsWindow *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *list = qobject_cast<staff::ui::DocumentAlertsWindow *>(w); list && list->isVisible())
            shown << list;
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first()->parentWidget(), frame());
    ASSERT_EQ(shown.first()->alerts().size(), 1);
    EXPECT_EQ(shown.first()->alerts().first().educatorId, 7);
    EXPECT_TRUE(fitFaults(shown.first(), QStringLiteral("documents")).isEmpty());
    shown.first()->close();
}

// Logged off for a while, the program shows no school data: every window it has open (the main
// window and a list over it) is covered wholly, and no command runs from a menu, a key or the
// panel; a login takes the covers away.
TEST_F(MainWindowTest, WhileLoggedOffNoWindowShowsTheSchoolAndNoCommandRuns)
{
    start(kAll);
    frame()->showNormal();
    auto *list = new QDialog(frame());
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->show();
    QApplication::processEvents();
    app->LogOff();
    QApplication::processEvents();
    ASSERT_TRUE(app->temporarilyExited());
    for (QWidget *window : {static_cast<QWidget *>(frame()), static_cast<QWidget *>(list)}) {
        auto *cover = window->findChild<LockCover *>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(cover, nullptr) << window->metaObject()->className();
        EXPECT_TRUE(cover->isVisibleTo(window));
        EXPECT_EQ(cover->geometry(), window->rect());
        // Nothing of the window lies above the cover.
        EXPECT_EQ(window->children().last(), cover);
    }
    // Restored by hand without a login, the cover still fills the window.
    frame()->resize(1200, 700);
    QApplication::processEvents();
    EXPECT_EQ(frame()->findChild<LockCover *>()->geometry(), frame()->rect());
    if (!qEnvironmentVariableIsEmpty("ZV_SCREENSHOT_DIR"))
        frame()->grab().save(qEnvironmentVariable("ZV_SCREENSHOT_DIR") + QStringLiteral("/logged-off.png"));

    opened.clear();
    prompter.clear();
    frame()->run(QStringLiteral("file.cashBox"));
    if (QAction *a = frame()->action(QStringLiteral("students.register")))
        a->trigger();
    QTest::keyClick(frame(), Qt::Key_W, Qt::ControlModifier);
    QApplication::processEvents();
    QTest::qWait(60);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(prompter.shown().isEmpty());

    // The login (the fixture's login answers Ok) takes the covers away.
    frame()->findChild<LockCover *>()->findChild<QPushButton *>(QStringLiteral("unlockButton"))->click();
    QApplication::processEvents();
    EXPECT_FALSE(app->temporarilyExited());
    EXPECT_EQ(frame()->findChild<LockCover *>(), nullptr);
    EXPECT_EQ(list->findChild<LockCover *>(), nullptr);
    list->close();
}

// Help opens inside the program, whatever the desktop has: F1's page with its links, back and a
// search of the page; the shortcuts' page in the same window.
TEST_F(MainWindowTest, HelpOpensInsideTheProgramWithItsLinksAndASearch)
{
    start(kAll);
    frame()->run(QStringLiteral("help.contents"));
    QApplication::processEvents();
    auto *help = frame()->findChild<HelpWindow *>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->browser()->source().toLocalFile().endsWith(QStringLiteral("help.htm")));
    EXPECT_FALSE(help->browser()->toPlainText().trimmed().isEmpty());
    EXPECT_TRUE(fitFaults(help, QStringLiteral("help")).isEmpty());

    help->searchField()->setText(QStringLiteral("هنرجو"));
    EXPECT_TRUE(help->findNext());
    EXPECT_EQ(help->browser()->textCursor().selectedText(), QStringLiteral("هنرجو"));
    help->searchField()->setText(QStringLiteral("واژه‌ای-که-نیست"));
    EXPECT_FALSE(help->findNext());

    frame()->run(QStringLiteral("help.shortcuts"));
    QApplication::processEvents();
    EXPECT_EQ(frame()->findChildren<HelpWindow *>().size(), 1);
    EXPECT_TRUE(help->browser()->source().toLocalFile().endsWith(QStringLiteral("KeyboardShortcut.htm")));
    ASSERT_TRUE(help->browser()->isBackwardAvailable());
    help->browser()->backward();
    EXPECT_TRUE(help->browser()->source().toLocalFile().endsWith(QStringLiteral("help.htm")));
    help->close();
}

// Each command checks the very right the catalogue names for it: with every right granted but
// that one (found by its catalogue text), the command is refused; a command that checked a
// neighbouring right would open its window here.
TEST_F(MainWindowTest, EachCommandIsRefusedWithoutTheCatalogueRightNamedForIt)
{
    start(kAll);
    const QHash<QString, QString> rightText = expectedRightTexts();
    QSet<QString> tried;
    for (const commands::Command &c : commands::all()) {
        if (!rightText.contains(c.target) || tried.contains(c.target))
            continue;
        tried.insert(c.target);
        QList<int> named;
        for (int n = 0; n < users::kRightCount; ++n)
            if (users::rightDescription(n) == rightText.value(c.target))
                named << n;
        ASSERT_EQ(named.size(), 1) << c.target.toStdString() << ": the catalogue names one right for it";
        ASSERT_TRUE(Database::main()->exec(QStringLiteral("UPDATE tWorkGroup SET Permission = ? WHERE ID = 1"),
                                           {without(kAll, {named.first()})}));
        prompter.clear();
        opened.clear();
        frame()->run(c.target);
        QApplication::processEvents();
        EXPECT_EQ(prompter.ids(), QList<int>{14062}) << c.target.toStdString();
        EXPECT_TRUE(opened.isEmpty()) << c.target.toStdString() << " opened " << opened.join(QLatin1Char(',')).toStdString();
        // Close whatever a wrongly opened non-modal window left behind.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != frame() && w->isVisible() && w->isWindow())
                w->close();
    }
    EXPECT_EQ(tried.size(), rightText.size());
}

// With no right at all, every command that needs one shows the refusal and opens nothing: from
// its menu item, from the option panel and when run by its target.
TEST_F(MainWindowTest, AUserWithoutTheRightSeesTheRefusalNotTheWindow)
{
    start(QString(170, QLatin1Char('0')));
    for (const commands::Command &c : commands::all()) {
        if (c.right < 0)
            continue;
        prompter.clear();
        if (QAction *a = frame()->action(c.target); a && !c.menu.isEmpty())
            a->trigger();
        else
            frame()->run(c.target);
        QApplication::processEvents();
        EXPECT_EQ(prompter.ids(), QList<int>{14062}) << c.target.toStdString();
    }
    OptionPanel *panel = frame()->optionPanel();
    for (int n = 0; n < 5; ++n) {
        panel->setPanelPage(n);
        EXPECT_FALSE(view()->pageShown()) << n;
        const QVector<commands::Command> items = commands::panelItems(n);
        ASSERT_EQ(panel->items()->count(), items.size());
        for (int i = 0; i <= items.size(); ++i) { // one past the last item does nothing
            prompter.clear();
            panel->activate(i);
            if (i == items.size()) {
                EXPECT_TRUE(prompter.ids().isEmpty());
            } else if (items[i].right >= 0) {
                EXPECT_EQ(prompter.ids(), QList<int>{14062}) << items[i].target.toStdString();
            }
        }
    }
    EXPECT_TRUE(opened.isEmpty()) << opened.join(QLatin1Char(',')).toStdString();
    // The pages stayed unread: none was ever made.
    for (const commands::TablePage &p : commands::tablePages())
        EXPECT_EQ(view()->pageWidget(p.code), nullptr) << p.code;
}

TEST_F(MainWindowTest, PagesCheckTheirRightBeforeTheyAreMade)
{
    start(without(kAll, {0}));
    // The students page is the first one; refused, it is never made and the background says why.
    EXPECT_EQ(view()->currentPage(), 1024);
    EXPECT_FALSE(view()->pageShown());
    EXPECT_EQ(view()->pageWidget(1024), nullptr);
    auto *refusal = view()->findChild<QLabel *>(QStringLiteral("refusalLabel"));
    ASSERT_NE(refusal, nullptr);
    EXPECT_TRUE(refusal->text().contains(QStringLiteral("جدول هنرجویان")));
    frame()->run(QStringLiteral("view.refresh")); // nothing to read on the background
    EXPECT_EQ(view()->pageWidget(1024), nullptr);
    EXPECT_TRUE(prompter.ids().isEmpty());

    // The users page is granted: made once, then read again when shown again.
    frame()->run(QStringLiteral("page.users"));
    EXPECT_EQ(view()->currentPage(), 1048);
    EXPECT_TRUE(view()->pageShown());
    QWidget *users = view()->pageWidget(1048);
    ASSERT_NE(users, nullptr);
    EXPECT_TRUE(users->isVisible());
    EXPECT_EQ(frame()->optionPanel()->panelPage(), 4);
    EXPECT_EQ(frame()->optionPanel()->items()->item(0)->text(), QStringLiteral("ایجاد"));
    frame()->run(QStringLiteral("page.students"));
    EXPECT_FALSE(view()->pageShown());
    frame()->run(QStringLiteral("page.users"));
    EXPECT_EQ(view()->pageWidget(1048), users);
    EXPECT_TRUE(prompter.ids().isEmpty());
}

TEST_F(MainWindowTest, KeysOfTheMainViewWithEitherKeyboard)
{
    start(without(kAll, {148}));
    frame()->show();
    QApplication::setActiveWindow(frame());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame()));
    QApplication::processEvents();
    EXPECT_EQ(view()->currentPage(), 1024);
    ASSERT_NE(view()->pageWidget(1024), nullptr); // read once the window was shown

    QTest::keyClick(frame(), Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view()->currentPage(), 1024) << "Ctrl+Shift+2 is not a page key";
    QTest::keyClick(frame(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(view()->currentPage(), 1028);
    QTest::sendKeyEvent(QTest::Click, frame(), Qt::Key(0x06F5), QStringLiteral("۵"), Qt::ControlModifier);
    EXPECT_EQ(view()->currentPage(), 1048);
    // Notes are refused to this user, by the Latin key and by the Persian letter on it.
    prompter.clear();
    QTest::keyClick(frame(), Qt::Key_D, Qt::ControlModifier);
    QTest::sendKeyEvent(QTest::Click, frame(), Qt::Key(0x06CC), QStringLiteral("ی"), Qt::ControlModifier);
    EXPECT_EQ(prompter.ids(), (QList<int>{14062, 14062}));
    QTest::keyClick(frame(), Qt::Key_F12, Qt::ControlModifier);
    EXPECT_FALSE(frame()->sideBar()->isVisible());
    QTest::keyClick(frame(), Qt::Key_F12, Qt::ControlModifier);
    EXPECT_TRUE(frame()->sideBar()->isVisible());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(MainWindowTest, StartPageOpensAfterStartUpOnlyWithItsRight)
{
    QList<int> kinds;
    auto run = [&](const QString &rights, int startup) {
        settings::setNumber(QStringLiteral("Startup"), startup);
        app = std::make_unique<CZorvandApp>(prompter);
        app->startPage = [&kinds](int kind) { kinds << kind; };
        app->createFirstUser = [rights] {
            Database *db = Database::main();
            CWorkGroupSet g(*db);
            g.Open();
            g.AddNew();
            g.ID = 1;
            g.Permission = rights;
            CUsersSet u(*db);
            u.Open();
            u.AddNew();
            u.ID = 1;
            u.UserName = QStringLiteral("ali");
            return g.Update() && u.Update();
        };
        app->login = [](bool) {
            LoginState::current().groupId = 1;
            LoginState::current().userName = QStringLiteral("ali");
            return CZorvandApp::LoginOutcome::Ok;
        };
        prompter.clear();
        EXPECT_TRUE(app->InitInstance(options));
        EXPECT_TRUE(kinds.isEmpty()) << "nothing opens before start-up returns";
        QApplication::processEvents();
        app.reset();
    };
    run(without(kAll, {148}), 1);
    EXPECT_EQ(prompter.ids(), QList<int>{14062});
    EXPECT_TRUE(kinds.isEmpty());
}

TEST_F(MainWindowTest, StartPageKindsReachTheirWindows)
{
    settings::setNumber(QStringLiteral("Startup"), 1);
    QList<int> kinds;
    app = std::make_unique<CZorvandApp>(prompter);
    app->startPage = [&kinds](int kind) { kinds << kind; };
    app->createFirstUser = [] {
        Database *db = Database::main();
        CWorkGroupSet g(*db);
        g.Open();
        g.AddNew();
        g.ID = 1;
        g.Permission = kAll;
        CUsersSet u(*db);
        u.Open();
        u.AddNew();
        u.ID = 1;
        u.UserName = QStringLiteral("ali");
        return g.Update() && u.Update();
    };
    app->login = [](bool) {
        LoginState::current().groupId = 1;
        return CZorvandApp::LoginOutcome::Ok;
    };
    ASSERT_TRUE(app->InitInstance(options));
    QApplication::processEvents();
    EXPECT_EQ(kinds, QList<int>{startup::StartPage::ImportantNotes});
    EXPECT_TRUE(prompter.ids().isEmpty());
}

// The hub reads its small tables at login and leaves the ones that grow with the school's
// history empty until a screen asks for its own rows.
TEST_F(MainWindowTest, LoginReadsOnlyTheSmallTables)
{
    {
        Database main;
        ASSERT_TRUE(main.openSqlite(m_home.filePath(QStringLiteral("DB/velmora.db"))));
        CExcListSet exams(main);
        CTheoListSet theory(main);
        CMeetTimeSet meetings(main);
        CWorkTimeSet shifts(main);
        CEducatorsSet educators(main);
        for (RecordSet *set : std::initializer_list<RecordSet *>{&exams, &theory, &meetings, &shifts, &educators})
            ASSERT_TRUE(set->Open());
        exams.AddNew();
        exams.ID = 1;
        theory.AddNew();
        theory.ID = 1;
        meetings.AddNew();
        meetings.ID = 1;
        shifts.AddNew();
        shifts.ID = 1;
        educators.AddNew();
        educators.ID = 7;
        ASSERT_TRUE(exams.Update() && theory.Update() && meetings.Update() && shifts.Update() && educators.Update());
    }
    start(kAll);
    EXPECT_EQ(view()->educators().GetRecordCount(), 1);
    EXPECT_EQ(view()->excList().GetRecordCount(), 0);
    EXPECT_EQ(view()->theoList().GetRecordCount(), 0);
    EXPECT_EQ(view()->meetTime().GetRecordCount(), 0);
    EXPECT_EQ(view()->workTime().GetRecordCount(), 0);
    EXPECT_TRUE(view()->closedTables().isEmpty());
    // Opened empty, they still read what their users ask for.
    view()->excList().SetFilter(QStringLiteral("ID = ?"), {1});
    ASSERT_TRUE(view()->excList().Requery());
    EXPECT_EQ(view()->excList().GetRecordCount(), 1);
}

// The debtor lists' students are read ahead once the main window is up, on a connection of their
// own, for a user who may see a list; for another user nothing is read.
TEST_F(MainWindowTest, TheDebtorListsAreReadAheadForAUserWhoMaySeeThem)
{
    for (const bool mayList : {true, false}) {
        SCOPED_TRACE(mayList ? "with rights 74 and 75" : "without them");
        const QString rights = mayList ? kAll : without(kAll, {74, 75});
        if (!mayList) { // the school's group was made by the first start
            Database main;
            ASSERT_TRUE(main.openSqlite(m_home.filePath(QStringLiteral("DB/velmora.db"))));
            ASSERT_TRUE(main.exec(QStringLiteral("UPDATE tWorkGroup SET Permission = ?"), {rights}));
        }
        start(rights);
        auto *lists = frame()->findChild<accounting::ui::KeptLists *>();
        ASSERT_NE(lists, nullptr);
        accounting::KeptBalances *kept = lists->balances();
        EXPECT_EQ(kept->nextStamp() >= 0, mayList);
        EXPECT_EQ(kept->lastReadWhole(), mayList);
        app.reset();
        LoginState::current() = LoginState();
    }
}

TEST_F(MainWindowTest, ClockNotesAndAbout)
{
    settings::setNumber(QStringLiteral("ClockSize"), 2);
    start(kAll);
    frame()->run(QStringLiteral("view.clock"));
    ClockWindow *clock = frame()->clockWindow();
    ASSERT_NE(clock, nullptr);
    EXPECT_TRUE(clock->isVisible());
    EXPECT_EQ(clock->size(), QSize(75, 75));
    EXPECT_TRUE(frame()->action(QStringLiteral("view.clock"))->isChecked());
    QTest::mouseClick(clock, Qt::RightButton);
    QApplication::processEvents();
    EXPECT_TRUE(!frame()->clockWindow() || !frame()->clockWindow()->isVisible());
    EXPECT_FALSE(frame()->action(QStringLiteral("view.clock"))->isChecked());

    settings::setText(QStringLiteral("ImportantNote"), QStringLiteral("جلسه اولیا"));
    {
        NotesDialog notes;
        EXPECT_EQ(notes.editor()->toPlainText(), QStringLiteral("جلسه اولیا"));
        notes.editor()->setPlainText(QStringLiteral("خط اول\nخط دوم"));
        notes.reject();
        EXPECT_EQ(settings::text(QStringLiteral("ImportantNote")), QStringLiteral("جلسه اولیا"));
        notes.editor()->setPlainText(QStringLiteral("خط اول\nخط دوم"));
        notes.accept();
    }
    EXPECT_EQ(settings::text(QStringLiteral("ImportantNote")), QStringLiteral("خط اول\nخط دوم"));

    AboutDialog about;
    auto *version = about.findChild<QLabel *>(QStringLiteral("versionLabel"));
    auto *release = about.findChild<QLabel *>(QStringLiteral("releaseLabel"));
    ASSERT_TRUE(version && release);
    EXPECT_TRUE(version->text().endsWith(QStringLiteral("3.90.006")));
    EXPECT_TRUE(release->text().endsWith(QStringLiteral("1405/06/05")));

    if (!qEnvironmentVariableIsEmpty("ZV_SCREENSHOT_DIR")) {
        const QString dir = qEnvironmentVariable("ZV_SCREENSHOT_DIR");
        frame()->showNormal();
        frame()->resize(1366, 768);
        QApplication::processEvents();
        frame()->grab().save(dir + QStringLiteral("/main-window.png"));
        frame()->optionPanel()->setPanelPage(2);
        frame()->grab().save(dir + QStringLiteral("/main-window-institute.png"));
        about.grab().save(dir + QStringLiteral("/about.png"));
        for (int page : {1028, 1032}) {
            view()->setPage(page);
            QApplication::processEvents();
            frame()->grab().save(dir + QStringLiteral("/main-window-page-%1.png").arg(page));
        }
    }
}

// The side bar is where the last run left it.
TEST_F(MainWindowTest, SideBarStateIsKeptBetweenRuns)
{
    start(kAll);
    EXPECT_FALSE(frame()->sideBar()->isHidden());
    frame()->run(QStringLiteral("view.sideBar"));
    EXPECT_TRUE(frame()->sideBar()->isHidden());
    EXPECT_FALSE(frame()->action(QStringLiteral("view.sideBar"))->isChecked());
    frame()->close();
    app.reset();
    LoginState::current() = LoginState();
    start(kAll);
    EXPECT_TRUE(frame()->sideBar()->isHidden());
    EXPECT_FALSE(frame()->action(QStringLiteral("view.sideBar"))->isChecked());
    frame()->run(QStringLiteral("view.sideBar"));
    EXPECT_FALSE(frame()->sideBar()->isHidden());
}

namespace {

// One call of the navigator, the window it must reach (nullptr: none, but the message that the
// window is not in this version) and the right it needs (-1: none).
struct NavigatorCase {
    const char *name;
    std::function<void(Navigator &, QWidget *, Prompter &)> call;
    const QMetaObject *window;
    int right;
};

constexpr int kStudent = 1001, kMovedStudent = 1002, kEducator = 7;

QList<NavigatorCase> navigatorCases(const QString &reportFile)
{
    return {
        {"statusPage", [](Navigator &n, QWidget *p, Prompter &) { n.openStatusPage(p, kStudent); },
         &students::ui::StatusPageWindow::staticMetaObject, 3},
        {"studentRecord", [](Navigator &n, QWidget *p, Prompter &) { n.openStudentRecord(p, kStudent); },
         &students::ui::StudentEditDialog::staticMetaObject, 5},
        {"studentReceipt", [](Navigator &n, QWidget *p, Prompter &) { n.openStudentReceipt(p, kStudent); },
         &StudentReceiptDialog::staticMetaObject, 8},
        {"studentTheory", [](Navigator &n, QWidget *p, Prompter &) { n.openStudentTheory(p, kStudent); },
         &theory::ui::StudentTheoryWindow::staticMetaObject, 2},
        {"pickStudent", [](Navigator &n, QWidget *p, Prompter &) { n.pickStudent(p); },
         &students::ui::QuickSearchDialog::staticMetaObject, -1},
        {"educatorRecord", [](Navigator &n, QWidget *p, Prompter &) { n.openEducatorRecord(p, kEducator); },
         &EducatorDialog::staticMetaObject, 49},
        {"educatorPayment", [](Navigator &n, QWidget *p, Prompter &) { n.openEducatorPayment(p, kEducator); },
         &EducatorPaymentDialog::staticMetaObject, 56},
        {"board", [](Navigator &n, QWidget *p, Prompter &) { n.openBoard(p, kEducator, 1405, 9, false, kStudent); },
         &BoardWindow::staticMetaObject, 26},
        {"boardViewOnly", [](Navigator &n, QWidget *p, Prompter &) { n.openBoard(p, kEducator, 1405, 9, true, 0); },
         &BoardWindow::staticMetaObject, 50},
        {"boardNote", [](Navigator &n, QWidget *p, Prompter &) { n.openBoardNote(p, kEducator, 1405, 9); }, nullptr, -1},
        {"report", [reportFile](Navigator &n, QWidget *p, Prompter &pr) { n.openReport(p, reportFile, pr); },
         &reports::ReportViewer::staticMetaObject, -1},
        // The calendars' save dialog, under the view-only board's right (an educator) or the
        // student's session list's (a student).
        {"educatorCalendar", [](Navigator &n, QWidget *p, Prompter &) { n.saveCalendar(p, kEducator, 0); },
         &QFileDialog::staticMetaObject, 50},
        {"studentCalendar", [](Navigator &n, QWidget *p, Prompter &) { n.saveCalendar(p, 0, kStudent); },
         &QFileDialog::staticMetaObject, 4},
        {"wishDialog", [](Navigator &n, QWidget *p, Prompter &) { n.openWishDialog(p, kStudent); },
         &waiting::ui::WishDialog::staticMetaObject, 154},
    };
}

class NavigatorTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_report = m_home.filePath(QStringLiteral("page.htm"));
        QFile page(m_report);
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body><p>page</p></body></html>");
    }

    // A student of each code and an educator, written once the program has started; the
    // fixture's own watch stops, as it would close the windows before this test names them.
    void fillSchool()
    {
        m_watch.stop();
        Database &db = *Database::main();
        CStudentsSet students(db);
        ASSERT_TRUE(students.Open());
        for (int id : {kStudent, kMovedStudent}) {
            students.AddNew();
            students.ID = id;
            students.Name = QStringLiteral("علی");
            students.Family = QStringLiteral("احمدی");
            students.Sex = true;
            ASSERT_TRUE(students.Update());
        }
        CEducatorsSet educators(db);
        ASSERT_TRUE(educators.Open());
        educators.AddNew();
        educators.ID = kEducator;
        educators.Name = QStringLiteral("رضا");
        educators.Family = QStringLiteral("کریمی");
        educators.Sex = true;
        educators.Active = true;
        ASSERT_TRUE(educators.Update());
    }

    // Runs a call of the program's navigator; the class of each modal window it opened, each
    // closed at once.
    QStringList windowsOf(const NavigatorCase &c)
    {
        QStringList classes;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&classes] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                classes << QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        watch.start();
        c.call(Navigator::current(), frame(), prompter);
        watch.stop();
        return classes;
    }

    QString m_report;
};

} // namespace

// The panel items of the students' and educators' pages act on the page's chosen row; with no
// row chosen they open the picker, never a person of their own choosing. The search of the
// educators needs no row. The institute page's "فراخوانی" reads it again, "نمایش" shows its
// chosen document; the students' "حذف" deletes a student nothing holds and offers the archive
// for one that something holds.
TEST_F(NavigatorTest, PanelItemsActOnTheChosenRowOrOpenThePicker)
{
    start(kAll);
    ASSERT_NO_FATAL_FAILURE(fillSchool());
    Database &db = *Database::main();
    // A second educator, not the first active one, and a second student of another name.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tEducators (ID, Name, Family, Sex, Active, AllowFemale) "
                                       "VALUES (9, 'حمید', 'صادقی', 1, 1, 1)")));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET Name = 'حسن' WHERE ID = ?"), {kMovedStudent}));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tTimeSheet (ID, StudentID, EducatorID, Date, TransactID, StartTime, "
                                       "EndTime) VALUES (1, ?, ?, ?, 1002, 800, 1000)"),
                        {kStudent, kEducator, SolarDate::TodayValue()}));
    // Runs a target; each modal window it opened, as its class and what it shows, closed at once.
    const auto windowsOfTarget = [this](const QString &target) {
        QStringList out;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&out] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            QString what = QString::fromLatin1(modal->metaObject()->className());
            if (auto *board = qobject_cast<BoardWindow *>(modal))
                what += QLatin1Char(' ') + QString::number(board->educatorId());
            else if (auto *list = qobject_cast<EducatorSessionsWindow *>(modal))
                what += QLatin1Char(' ') + list->educatorList()->currentData().toString();
            else if (qobject_cast<StudentSessionsWindow *>(modal))
                what += QLatin1Char(' ') + modal->windowTitle();
            else if (qobject_cast<QInputDialog *>(modal))
                what += QLatin1Char(' ') + modal->objectName();
            // ZV_SCREENSHOT_DIR set: a picture of the picker, to look at.
            if (const QString shots = qEnvironmentVariable("ZV_SCREENSHOT_DIR");
                !shots.isEmpty() && modal->objectName() == QLatin1String("educatorPicker"))
                modal->grab().save(shots + QStringLiteral("/educator-picker.png"));
            out << what;
            modal->close();
        });
        watch.start();
        prompter.clear();
        frame()->run(target);
        watch.stop();
        return out;
    };
    OptionPanel *panel = frame()->optionPanel();

    panel->setPanelPage(1);
    auto *educators = static_cast<EducatorTableWindow *>(view()->pageWidget(commands::pageByPanel(1)->code));
    ASSERT_TRUE(educators);
    educators->refresh();
    ASSERT_TRUE(educators->selectId(9));
    EXPECT_EQ(windowsOfTarget(QStringLiteral("educators.board")), QStringList{QStringLiteral("BoardWindow 9")});
    EXPECT_EQ(windowsOfTarget(QStringLiteral("sessions.educatorSessions")),
              QStringList{QStringLiteral("EducatorSessionsWindow 9")});
    educators->grid()->setCurrentCell(-1, -1);
    ASSERT_EQ(educators->selectedId(), 0);
    for (const char *target : {"educators.board", "sessions.educatorSessions"}) {
        EXPECT_EQ(windowsOfTarget(QLatin1String(target)), QStringList{QStringLiteral("QInputDialog educatorPicker")})
            << target;
        EXPECT_TRUE(prompter.shown().isEmpty()) << target;
    }
    // The search asks for the number with no row chosen.
    const QStringList search = windowsOfTarget(QStringLiteral("educators.search"));
    EXPECT_EQ(search.size(), 1);
    EXPECT_TRUE(search.value(0).startsWith(QLatin1String("QInputDialog"))) << search.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(prompter.shown().isEmpty());

    panel->setPanelPage(0);
    auto *students = static_cast<students::ui::StudentTableWindow *>(view()->pageWidget(commands::pageByPanel(0)->code));
    ASSERT_TRUE(students);
    students->requery();
    ASSERT_TRUE(students->selectCode(kMovedStudent));
    const QStringList sessions = windowsOfTarget(QStringLiteral("sessions.studentSessions"));
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_TRUE(sessions.first().startsWith(QLatin1String("StudentSessionsWindow")) && sessions.first().contains(QStringLiteral("حسن")))
        << sessions.first().toStdString();
    for (QAbstractItemView *table : students->findChildren<QAbstractItemView *>())
        table->setCurrentIndex(QModelIndex());
    ASSERT_EQ(students->chosenRowId(), 0);
    EXPECT_EQ(windowsOfTarget(QStringLiteral("sessions.studentSessions")),
              QStringList{QStringLiteral("students::ui::QuickSearchDialog")});

    // "حذف": the student with a session is named and offered the archive (No keeps him); the free
    // one goes after the question.
    ASSERT_TRUE(students->selectCode(kStudent));
    prompter.queue(Answer::No);
    EXPECT_TRUE(windowsOfTarget(QStringLiteral("students.delete")).isEmpty());
    EXPECT_EQ(prompter.ids(), QList<int>{15418});
    ASSERT_TRUE(students->selectCode(kMovedStudent));
    prompter.queue(Answer::Yes);
    EXPECT_TRUE(windowsOfTarget(QStringLiteral("students.delete")).isEmpty());
    EXPECT_EQ(prompter.ids(), QList<int>{14004});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tStudents WHERE ID = ?"), {kMovedStudent}).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tStudents WHERE ID = ?"), {kStudent}).toInt(), 1);
    EXPECT_FALSE(students->selectCode(kMovedStudent));

    // The institute page: read again by "فراخوانی" (a document written meanwhile appears), its
    // chosen document shown by "نمایش".
    panel->setPanelPage(2);
    auto *journal = static_cast<JournalWindow *>(view()->pageWidget(commands::pageByPanel(2)->code));
    ASSERT_TRUE(journal);
    const int before = int(journal->journal().entries.size());
    EXPECT_TRUE(windowsOfTarget(QStringLiteral("institute.show")).isEmpty());
    EXPECT_EQ(prompter.shown().size(), 1); // choose a row first
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, EducatorID, EmployeeID, "
                                       "UserID, InteractResult, InteractType, OrderType, ReceiptNum, Description, Name, "
                                       "CarID) VALUES (?, 100000, 700000, ?, 0, 0, 1, 1, 0, 4, '', '', '', 0)"),
                        {SolarDate::TodayValue(), kStudent}));
    EXPECT_TRUE(windowsOfTarget(QStringLiteral("institute.recall")).isEmpty());
    ASSERT_EQ(int(journal->journal().entries.size()), before + 1);
    journal->table()->setCurrentIndex(journal->table()->model()->index(0, 0));
    EXPECT_EQ(windowsOfTarget(QStringLiteral("institute.show")), QStringList{QStringLiteral("DocumentDialog")});
}

// Every call of the program's navigator reaches its window (or, for a window this version does
// not have, says so as the menu does); the archive move moves the student.
TEST_F(NavigatorTest, EveryCallReachesItsWindow)
{
    start(kAll);
    ASSERT_NO_FATAL_FAILURE(fillSchool());
    for (const NavigatorCase &c : navigatorCases(m_report)) {
        prompter.clear();
        const QStringList windows = windowsOf(c);
        if (c.window) {
            EXPECT_EQ(windows, QStringList{QString::fromLatin1(c.window->className())}) << c.name;
        } else {
            EXPECT_TRUE(windows.isEmpty()) << c.name;
            EXPECT_TRUE(saidNotAvailable()) << c.name;
        }
    }
    prompter.clear();
    prompter.queue(Answer::Yes);
    EXPECT_TRUE(Navigator::current().moveToArchive(frame(), {kMovedStudent}, prompter, Navigator::Debtors::Refuse));
    EXPECT_EQ(Database::archive()->scalar(QStringLiteral("SELECT COUNT(*) FROM tStudents WHERE ID = ?"), {kMovedStudent})
                  .toInt(),
              1);
    EXPECT_EQ(Database::main()->scalar(QStringLiteral("SELECT COUNT(*) FROM tStudents WHERE ID = ?"), {kMovedStudent})
                  .toInt(),
              0);
}

// Without its right, a call shows the refusal and opens nothing; the archive move moves no one.
TEST_F(NavigatorTest, ACallWithoutItsRightIsRefused)
{
    QList<int> rights = {13};
    for (const NavigatorCase &c : navigatorCases(m_report))
        if (c.right >= 0)
            rights << c.right;
    QString granted = kAll;
    for (int n : rights)
        granted[n] = QLatin1Char('0');
    start(granted);
    ASSERT_NO_FATAL_FAILURE(fillSchool());
    for (const NavigatorCase &c : navigatorCases(m_report)) {
        if (c.right < 0)
            continue;
        prompter.clear();
        EXPECT_TRUE(windowsOf(c).isEmpty()) << c.name;
        EXPECT_EQ(prompter.ids(), QList<int>{14062}) << c.name;
    }
    for (const Navigator::Debtors debtors : {Navigator::Debtors::Ask, Navigator::Debtors::Refuse}) {
        prompter.clear();
        EXPECT_FALSE(Navigator::current().moveToArchive(frame(), {kMovedStudent}, prompter, debtors));
        EXPECT_EQ(prompter.ids(), QList<int>{14062});
    }
    EXPECT_EQ(Database::main()->scalar(QStringLiteral("SELECT COUNT(*) FROM tStudents WHERE ID = ?"), {kMovedStudent})
                  .toInt(),
              1);
}

// Every window the program opens fits the office screen (1366 x 768): its frame, its minimum
// size and every button in sight. The main window keeps fitting whichever table page it has
// shown; each command's window is opened from its page with a row chosen, so that the windows
// of a row open too; the navigator's windows open on a student and an educator.
TEST_F(NavigatorTest, EveryWindowFitsTheOfficeScreen)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1366, 768));
    start(kAll);
    ASSERT_NO_FATAL_FAILURE(fillSchool());
    // Ten-digit amounts both ways this month, so that the journal's totals are as wide as a busy
    // school's.
    const SolarDate today = SolarDate::Today();
    for (const int direction : {0, 1})
        ASSERT_TRUE(Database::main()->exec(
            QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, EducatorID, EmployeeID, UserID, "
                           "InteractResult, InteractType, OrderType, ReceiptNum, Description, Name, CarID) "
                           "VALUES (?, 100000, ?, ?, 0, 0, 1, 1, ?, 4, '', '', '', 0)"),
            {today.Value(), direction ? 8765432100LL : 9876543210LL, kStudent, direction}));
    // The educator's shift this month and a booked session of a long name on each of the first
    // days, so that the board and the daily book show real labels.
    ASSERT_TRUE(Database::main()->exec(
        QStringLiteral("INSERT INTO tEduWorkTime (ID, EducatorID, Month, Year, Time) VALUES (1, ?, ?, ?, 700)"),
        {kEducator, today.Month(), today.Year()}));
    ASSERT_TRUE(Database::main()->exec(QStringLiteral("UPDATE tStudents SET Name = ?, Family = ? WHERE ID = ?"),
                                       {QStringLiteral("محمدعلی"), QStringLiteral("عبدالحسین‌زاده"), kStudent}));
    ASSERT_TRUE(Database::main()->exec(QStringLiteral("UPDATE tEducators SET Tel = '021-88776655', "
                                                      "CellPhone = '09121234567' WHERE ID = ?"),
                                       {kEducator}));
    {
        CTimeSheetSet sessions(*Database::main());
        ASSERT_TRUE(sessions.Open());
        for (int day = 1; day <= 28; ++day) {
            sessions.AddNew();
            TimeSheetRow &r = sessions.CurrentRow();
            r.ID = day;
            r.StudentID = kStudent;
            r.StudentName = QStringLiteral("محمدعلی عبدالحسین‌زاده");
            r.EducatorID = kEducator;
            r.Date = SolarDate::MakeValue(today.Year(), today.Month(), day);
            r.TransactID = 1002; // booked
            r.StartTime = 900 + 200 * (day % 4);
            r.EndTime = r.StartTime + 200;
            r.Active = true;
            ASSERT_TRUE(sessions.Update()) << sessions.lastError().toStdString();
        }
    }
    QStringList faults;
    QString running;
    QStringList seen;
    QSet<QString> exporting; // the windows and pages that offer the spreadsheet export
    auto noteExport = [&exporting](QWidget *w, const QString &name) {
        if (w->findChild<QAction *>(QStringLiteral("exportXlsxAction"))
            && w->findChild<QAction *>(QStringLiteral("exportCsvAction")))
            exporting << name;
    };
    // ZV_SCREENSHOT_DIR set: a picture of each window as measured, to look at.
    const QString shots = qEnvironmentVariable("ZV_SCREENSHOT_DIR");
    auto shoot = [&](QWidget *w) {
        if (!shots.isEmpty())
            w->grab().save(QStringLiteral("%1/fit-%2-%3.png")
                               .arg(shots, running, QString::fromLatin1(w->metaObject()->className()).section(QLatin1String("::"), -1)));
    };
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            seen << running + QLatin1Char(':') + QString::fromLatin1(modal->metaObject()->className());
            noteExport(modal, QString::fromLatin1(modal->metaObject()->className()));
            shoot(modal);
            faults << fitFaults(modal, running + QLatin1Char(' ') + QString::fromLatin1(modal->metaObject()->className()));
            modal->close();
        }
    });
    auto checkOthers = [&] {
        QApplication::processEvents();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w == frame() || !w->isVisible() || !w->isWindow() || qobject_cast<QMenu *>(w))
                continue;
            seen << running + QLatin1Char(':') + QString::fromLatin1(w->metaObject()->className());
            noteExport(w, QString::fromLatin1(w->metaObject()->className()));
            shoot(w);
            faults << fitFaults(w, running + QLatin1Char(' ') + QString::fromLatin1(w->metaObject()->className()));
            w->close();
        }
        // A page the command showed inside the main window must not widen it either.
        faults << fitFaults(frame(), running + QStringLiteral(" main window"));
        if (running.startsWith(QLatin1String("journal.")))
            shoot(frame());
    };
    watch.start();

    OptionPanel *panel = frame()->optionPanel();
    QSet<QString> done;
    for (int n = 0; n < 5; ++n) {
        panel->setPanelPage(n);
        QApplication::processEvents();
        running = QStringLiteral("page %1").arg(n);
        faults << fitFaults(frame(), running + QStringLiteral(" main window"));
        shoot(frame());
        if (QWidget *page = view()->pageWidget(commands::pageByPanel(n)->code))
            noteExport(page, running);
        // The page's first row chosen.
        if (QWidget *page = view()->pageWidget(commands::pageByPanel(n)->code))
            for (QAbstractItemView *table : page->findChildren<QAbstractItemView *>())
                if (table->model() && table->model()->rowCount() > 0 && table->isVisibleTo(page)) {
                    table->setCurrentIndex(table->model()->index(0, 0));
                    break;
                }
        for (const commands::Command &c : commands::panelItems(n)) {
            if (done.contains(c.target) || !frame()->isBound(c.target) || opensNoWindow(c.target))
                continue;
            done.insert(c.target);
            running = c.target;
            prompter.clear();
            frame()->run(c.target);
            checkOthers();
        }
    }
    // The menus' own commands, from the students page.
    panel->setPanelPage(0);
    for (const QString &target : frame()->boundTargets()) {
        if (done.contains(target) || opensNoWindow(target))
            continue;
        done.insert(target);
        running = target;
        prompter.clear();
        frame()->run(target);
        checkOthers();
    }
    for (const NavigatorCase &c : navigatorCases(m_report)) {
        running = QString::fromLatin1(c.name);
        c.call(Navigator::current(), frame(), prompter);
        checkOthers();
    }
    watch.stop();
    faults.removeAll(QString());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    // The windows that must have been measured (a fault in opening them would hide a misfit).
    for (const char *window : {"students.status:students::ui::StatusPageWindow", "educators.board:BoardWindow",
                               "accounting.instituteReceipt:InstituteReceiptDialog", "institute.cars:CarsWindow",
                               "students.theory:theory::ui::StudentTheoryWindow",
                               "studentTheory:theory::ui::StudentTheoryWindow"})
        EXPECT_TRUE(seen.contains(QLatin1String(window))) << window << "\n" << seen.join(QLatin1Char(' ')).toStdString();
    // Every list among them saves what it shows as a spreadsheet: the students', educators',
    // journal's and employees' pages and the list windows the commands open.
    for (const char *list : {"page 0", "page 1", "page 2", "page 3", "DailyBookWindow", "DebtorListDialog",
                             "EducatorSessionsWindow", "MonthWorkWindow", "theory::ui::AcceptanceWindow",
                             "theory::ui::EducatorEvaluationWindow", "theory::ui::InstituteEvaluationWindow"})
        EXPECT_TRUE(exporting.contains(QLatin1String(list))) << list;
}

// Restore from the menu: the command closes the school (main window, tables, databases, the
// school's lock) and the restore runs after the event loop; the student added after the backup
// is gone, the replaced files are kept aside, and the lock is free for the program started again.
TEST_F(MainWindowTest, RestoreFromTheMenuReplacesTheSchoolOnceItIsClosed)
{
    start(kAll);
    const QString dbFolder = m_home.filePath(QStringLiteral("DB"));
    QTemporaryDir copies;
    const backup::Report saved = backup::backupSchool(*Database::main(), *Database::archive(), copies.path(), 14030510);
    ASSERT_EQ(saved.status, backup::Status::Done) << saved.error.toStdString();
    ASSERT_TRUE(Database::main()->exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family) VALUES (9, 'رضا', 'کریمی')")));

    // Cancelled: nothing closes.
    app->chooseRestore = [] { return QString(); };
    frame()->run(QStringLiteral("file.restore"));
    EXPECT_FALSE(app->restorePending());
    EXPECT_TRUE(frame()->isVisible());
    EXPECT_TRUE(Database::main()->isOpen());

    app->chooseRestore = [&] { return saved.files[0]; };
    frame()->run(QStringLiteral("file.restore"));
    QApplication::processEvents();
    ASSERT_TRUE(app->restorePending());
    EXPECT_FALSE(frame()->isVisible());
    EXPECT_TRUE(SchoolLock(dbFolder).acquire() == SchoolLock::Status::InUse) << "the school stays held until the restore";

    prompter.clear();
    EXPECT_TRUE(app->runPendingRestore());
    EXPECT_FALSE(app->restorePending());
    ASSERT_EQ(prompter.ids(), QList<int>{15017});
    EXPECT_TRUE(prompter.shown().first().text.contains(QDir::toNativeSeparators(saved.files[0])));
    EXPECT_EQ(Database::main(), nullptr);
    const QStringList aside = QDir(dbFolder).entryList({QStringLiteral("before-restore-*")}, QDir::Dirs);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(prompter.shown().first().text.contains(aside.first()));

    SchoolLock next(dbFolder);
    EXPECT_EQ(next.acquire(), SchoolLock::Status::Held);
    Database main, archive;
    ASSERT_TRUE(openSchoolDatabases(InstallationProfile(), dbFolder, main, archive));
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT COUNT(*) FROM tStudents WHERE ID = 9")).toInt(), 0);
    Database before;
    ASSERT_TRUE(before.openSqlite(QDir(dbFolder).filePath(aside.first() + QStringLiteral("/velmora.db"))));
    EXPECT_EQ(before.scalar(QStringLiteral("SELECT COUNT(*) FROM tStudents WHERE ID = 9")).toInt(), 1);
}
