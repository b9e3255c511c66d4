/*
 * The main window. It builds its menus and tool bar from the command table, keeps one action per
 * target, and sends every command through run, which checks the login state and the right before
 * calling the opener bound to that target. The side panel's callbacks switch pages of the central
 * view. The window also shows time, date and user in the status bar, toggles the floating clock,
 * and saves and restores its dock layout through the registry key.
 */
#include "main_frame.h"
#include "calendar/persian_date_text.h"

#include "base/clock.h"
#include "app/command_table.h"
#include "base/prompter.h"
#include "base/registry_key.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "clock_window.h"
#include "option_panel.h"
#include "users/permissions.h"
#include "zorvand_view.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {
// Said by a command whose window this version of the program does not have.
const QString kNotAvailable = QStringLiteral("این بخش در این نسخه از برنامه در دسترس نیست.");
} // namespace

CMainFrame::CMainFrame(CZorvandView *view, Prompter &prompter, QWidget *parent)
    : QMainWindow(parent), m_view(view), m_prompter(prompter)
{
    setObjectName(QStringLiteral("mainFrame"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(texts::get(127));
    setCentralWidget(view);

    // Tool bar, status bar, side bar, in that order.
    m_toolBar = addToolBar(QStringLiteral("نوار ابزار"));
    m_toolBar->setObjectName(QStringLiteral("mainToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(24, 24));

    m_time = new QLabel(this);
    m_date = new QLabel(this);
    m_user = new QLabel(this);
    m_time->setObjectName(QStringLiteral("timePane"));
    m_date->setObjectName(QStringLiteral("datePane"));
    m_user->setObjectName(QStringLiteral("userPane"));
    for (QLabel *pane : {m_time, m_date, m_user}) {
        pane->setFrameShape(QFrame::StyledPanel);
        pane->setContentsMargins(6, 0, 6, 0);
    }
    statusBar()->addPermanentWidget(m_user);
    statusBar()->addPermanentWidget(m_date);
    statusBar()->addPermanentWidget(m_time);

    m_sideBar = new QDockWidget(QStringLiteral("کادر گزینه‌ها"), this);
    m_sideBar->setObjectName(QStringLiteral("sideBar"));
    m_sideBar->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_sideBar->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetClosable);
    m_panel = new OptionPanel(m_sideBar);
    m_panel->setMinimumWidth(230);
    m_sideBar->setWidget(m_panel);
    addDockWidget(Qt::RightDockWidgetArea, m_sideBar);
    // This sets the side bar's width at first start. A state applied later by restoreLayout
    // overrides it.
    resizeDocks({m_sideBar}, {280}, Qt::Horizontal);

    // runItem changes page only when the item's page is not already current, then runs the target
    // with the same checks as a menu command.
    m_panel->showPage = [this](int code) {
        if (m_view)
            m_view->setPage(code);
    };
    m_panel->runItem = [this](int code, const QString &target) {
        if (m_view && m_view->currentPage() != code)
            m_view->setPage(code);
        run(target);
    };

    // buildFromTable must come after the tool bar, side bar and panel above exist, because the
    // view bindings it makes capture and use them.
    buildFromTable();
    refreshStatus();
}

CMainFrame::~CMainFrame()
{
    // The side bar and the clock report their hiding while the window is taken down.
    disconnect(m_sideBar, nullptr, this, nullptr);
    // The clock has no parent, so it is deleted here by hand. Its signals to this window are cut
    // first, so its destroyed handler cannot reach m_actions while this object is being torn down.
    if (m_clock) {
        m_clock->disconnect(this);
        delete m_clock.data();
    }
}

void CMainFrame::buildFromTable()
{
    for (const QString &title : commands::menuTitles()) {
        // Menus are found or created by title, so all items of one title gather in one menu, in
        // table order.
        QMenu *m = menu(title);
        for (const commands::Command &c : commands::menuItems(title)) {
            // The separator is skipped when the menu is still empty, so no menu starts with one.
            if (c.separatorBefore && !m->isEmpty())
                m->addSeparator();
            auto *a = new QAction(c.caption, this);
            a->setObjectName(c.target);
            QList<QKeySequence> keys;
            if (!c.key.isEmpty()) {
                keys << QKeySequence(c.key);
                // The same key with a Persian keyboard layout in force.
                const QString persian = commands::persianKey(c.key);
                if (!persian.isEmpty())
                    keys << QKeySequence(persian);
            }
            // Ctrl+Q belongs to the table page shown (each reloads itself with it); the menu item
            // only names it, so that the two never make the key ambiguous.
            if (c.target == QLatin1String("view.refresh")) {
                a->setText(c.caption + QLatin1Char('\t') + c.key);
                keys.clear();
            }
            a->setShortcuts(keys);
            // Window context: the keys work anywhere in the main window but not in other top-level
            // windows.
            a->setShortcutContext(Qt::WindowShortcut);
            // The status tip is the first line of the command's tip text and the tool tip is its
            // last line. A one-line text gives both the same words.
            a->setStatusTip(commands::statusTip(c).section(QLatin1Char('\n'), 0, 0).trimmed());
            a->setToolTip(commands::statusTip(c).section(QLatin1Char('\n'), -1).trimmed());
            a->setCheckable(c.checkable);
            const QString target = c.target;
            connect(a, &QAction::triggered, this, [this, target] { run(target); });
            m->addAction(a);
            m_actions.insert(c.target, a);
        }
    }
    // colour counts the separators passed, so the buttons between two separators share an icon
    // colour. A button whose target has no menu action is left out.
    int colour = 0;
    for (const commands::ToolButton &b : commands::toolBar()) {
        if (b.target.isEmpty()) {
            m_toolBar->addSeparator();
            ++colour;
            continue;
        }
        QAction *menuAction = m_actions.value(b.target);
        if (!menuAction)
            continue;
        // A button with no text gets a question-mark icon.
        auto *a = new QAction(commandIcon(b.text.isEmpty() ? QStringLiteral("?") : b.text, colour, 24), b.text, this);
        a->setObjectName(QStringLiteral("tool.") + b.target);
        a->setToolTip(menuAction->toolTip());
        a->setStatusTip(menuAction->statusTip());
        const QString target = b.target;
        connect(a, &QAction::triggered, this, [this, target] { run(target); });
        m_toolBar->addAction(a);
        if (QWidget *button = m_toolBar->widgetForAction(a))
            button->setMinimumSize(65, 46);
    }

    // The parts of the window that the view menu shows or hides follow their state.
    m_actions.value(QStringLiteral("view.toolBar"))->setChecked(true);
    m_actions.value(QStringLiteral("view.statusBar"))->setChecked(true);
    m_actions.value(QStringLiteral("view.sideBar"))->setChecked(true);
    bind(QStringLiteral("view.toolBar"), [this] { m_toolBar->setVisible(!m_toolBar->isVisible()); });
    bind(QStringLiteral("view.statusBar"), [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    bind(QStringLiteral("view.sideBar"), [this] { m_sideBar->setVisible(!m_sideBar->isVisible()); });
    bind(QStringLiteral("view.clock"), [this] { toggleClock(); });
    // The tool bar's check follows its visibility directly. The side bar's check ignores changes
    // while the window is minimized, so minimizing does not clear it.
    connect(m_toolBar, &QToolBar::visibilityChanged, m_actions.value(QStringLiteral("view.toolBar")),
            &QAction::setChecked);
    connect(m_sideBar, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (!isMinimized())
            m_actions.value(QStringLiteral("view.sideBar"))->setChecked(visible);
    });
    connect(m_sideBar, &QDockWidget::dockLocationChanged, m_panel, [this] { m_panel->updateGeometry(); });
    static const char *const pages[] = {"page.students", "page.educators", "page.institute", "page.employees",
                                        "page.users"};
    // The five page targets map, in order, to panel pages 0 to 4.
    for (int n = 0; n < 5; ++n)
        bind(QLatin1String(pages[n]), [this, n] { m_panel->setPanelPage(n); });
    bind(QStringLiteral("view.refresh"), [this] {
        if (m_view)
            m_view->refreshPage();
    });
}

void CMainFrame::bind(const QString &target, std::function<void()> opener)
{
    m_openers.insert(target, std::move(opener));
}

bool CMainFrame::isBound(const QString &target) const
{
    return m_openers.contains(target);
}

// The result follows the command table's order, not the map's, and keeps only targets that have an
// opener.
QStringList CMainFrame::boundTargets() const
{
    QStringList out;
    for (const QString &t : commands::targets())
        if (m_openers.contains(t))
            out << t;
    return out;
}

void CMainFrame::run(const QString &target)
{
    // Temporarily exited: nothing runs until the user has logged in again.
    if (LoginState::current().temporarilyExited)
        return;
    const commands::Command *c = commands::find(target);
    // Only a command found in the table with a right of 0 or more is checked. A negative right or
    // an unknown target passes on to the opener lookup.
    if (c && c->right >= 0 && !users::hasPermission(c->right)) {
        // Qt has already toggled a checkable action when triggered fires, so flipping it back
        // leaves, for example, the view.sideBar check as it was before the refused click.
        m_prompter.accessDenied();
        // A part of the window that was refused keeps its state.
        if (QAction *a = m_actions.value(target); a && a->isCheckable())
            a->setChecked(!a->isChecked());
        return;
    }
    const auto opener = m_openers.constFind(target);
    // An unknown target and a target bound to an empty function both get the not-available
    // message.
    if (opener == m_openers.constEnd() || !*opener) {
        showNotAvailable(m_prompter);
        return;
    }
    (*opener)();
}

void CMainFrame::setPageHooks(int code, PageHooks hooks)
{
    m_view->setPageHooks(code, std::move(hooks));
}

void CMainFrame::setPage(int code)
{
    m_view->setPage(code);
}

QWidget *CMainFrame::pageWidget(int code) const
{
    return m_view->pageWidget(code);
}

bool CMainFrame::pageShown() const
{
    return m_view->pageShown();
}

int CMainFrame::currentPage() const
{
    return m_view->currentPage();
}

void CMainFrame::showNotAvailable(Prompter &prompter)
{
    prompter.showText(kNotAvailable, texts::TitleInformation, Icon::Information);
}

QAction *CMainFrame::action(const QString &target) const
{
    return m_actions.value(target);
}

void CMainFrame::toggleClock()
{
    // Closing deletes the clock (delete-on-close), so the next toggle builds a new one. place runs
    // on every show, so a changed ClockSize takes effect.
    if (m_clock && m_clock->isVisible()) {
        m_clock->close();
    } else {
        if (!m_clock) {
            m_clock = new ClockWindow;
            m_clock->setAttribute(Qt::WA_DeleteOnClose);
            connect(m_clock, &QObject::destroyed, this, [this] {
                if (QAction *a = m_actions.value(QStringLiteral("view.clock")))
                    a->setChecked(false);
            });
        }
        m_clock->place();
        m_clock->show();
    }
    // The check mirrors the clock's visibility whichever branch ran, which also overrides Qt's own
    // toggle of the checkable action.
    if (QAction *a = m_actions.value(QStringLiteral("view.clock")))
        a->setChecked(m_clock && m_clock->isVisible());
}

QMenu *CMainFrame::menu(const QString &title)
{
    // Menus are matched by their visible text, so two requests with the same title share one menu.
    for (QAction *a : menuBar()->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return menuBar()->addMenu(title);
}

QAction *CMainFrame::addCommand(QMenu *menu, const QString &text, const QKeySequence &shortcut,
                                int right, std::function<void()> action, bool onToolBar)
{
    auto *a = new QAction(text, this);
    a->setShortcut(shortcut);
    const QString keys = shortcut.toString(QKeySequence::NativeText);
    // The shortcut's native text follows the caption on a second line of the tip.
    a->setStatusTip(keys.isEmpty() ? text : text + QStringLiteral(" \n") + keys);
    a->setToolTip(a->statusTip());
    connect(a, &QAction::triggered, this, [this, right, action] {
        // The right is checked each time the command fires, not when it is added, so a change of
        // user takes effect at once.
        if (right >= 0 && !users::hasPermission(right)) {
            m_prompter.accessDenied();
            return;
        }
        action();
    });
    menu->addAction(a);
    if (onToolBar)
        m_toolBar->addAction(a);
    return a;
}

void CMainFrame::refreshStatus()
{
    const QTime now = Clock::current().time();
    m_time->setText(now.toString(QStringLiteral("HH:mm:ss")));
    // The time label is rewritten on every call, but the date label only when the day's text
    // changes.
    const QString date = persianLongDate(SolarDate::TodayValue());
    if (m_date->text() != date)
        m_date->setText(date);
}

void CMainFrame::setUserPane(const QString &user, const QString &group)
{
    m_user->setText(user + QStringLiteral(" / ") + group);
}

void CMainFrame::closeEvent(QCloseEvent *event)
{
    // onClose may refuse the close; when it is unset, the window always closes.
    if (onClose && !onClose()) {
        event->ignore();
        return;
    }
    if (m_clock)
        m_clock->close();
    // Where the side bar was docked, its size and which bars were shown, for the next run.
    RegistryKey().writeText(QStringLiteral("MainWindowState"), QString::fromLatin1(saveState().toBase64()));
    event->accept();
}

void CMainFrame::restoreLayout()
{
    QString state;
    // A missing or empty saved state keeps the built layout. The checks are then read from the
    // bars' real visibility, because restoreState may have hidden them.
    if (RegistryKey().readText(QStringLiteral("MainWindowState"), state) && !state.isEmpty())
        restoreState(QByteArray::fromBase64(state.toLatin1()));
    m_actions.value(QStringLiteral("view.toolBar"))->setChecked(!m_toolBar->isHidden());
    m_actions.value(QStringLiteral("view.sideBar"))->setChecked(!m_sideBar->isHidden());
}
