#pragma once
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

#include "clock_window.h"
#include "controls/ui/command_binder.h"

class OptionPanel;
class QDockWidget;
class QLabel;
class QMenu;
class QToolBar;
class CZorvandView;
class Prompter;

// The main window: menu bar, tool bar, status bar (time, long solar date, user and group), the
// side bar with the option panel and the hub view in the middle. The menus, the tool bar, the
// keys and the panel come from the command table (app/command_table.h); the program binds each
// target to the window it opens.
class CMainFrame : public QMainWindow, public CommandBinder
{
    Q_OBJECT
public:
    CMainFrame(CZorvandView *view, Prompter &prompter, QWidget *parent = nullptr);
    ~CMainFrame() override;

    // The opener of a target of the command table.
    void bind(const QString &target, std::function<void()> opener) override;
    bool isBound(const QString &target) const;
    QStringList boundTargets() const;
    // Runs a target as its commands do: the right it needs first (14062 when refused), then its
    // opener; a target without one says that its window is not in this version.
    void run(const QString &target) override;
    // What a command says when its window is not in this version.
    static void showNotAvailable(Prompter &prompter);
    // The menu action of a target; nullptr when it is on no menu.
    QAction *action(const QString &target) const;

    // Adds a command outside the table: hint text "description\nshortcut", rights check first
    // (0 or more: the right it needs; -1 none), then the action.
    QAction *addCommand(QMenu *menu, const QString &text, const QKeySequence &shortcut, int right,
                        std::function<void()> action, bool onToolBar = false);
    QMenu *menu(const QString &title);

    // The binder's main window and table pages: the hub view's.
    QWidget *mainWindow() override { return this; }
    void setPageHooks(int code, PageHooks hooks) override;
    void setPage(int code) override;
    QWidget *pageWidget(int code) const override;
    bool pageShown() const override;
    int currentPage() const override;

    OptionPanel *optionPanel() const { return m_panel; }
    QDockWidget *sideBar() const { return m_sideBar; }
    // The floating clock at the bottom left of the screen, shown or hidden.
    void toggleClock();
    ClockWindow *clockWindow() const { return m_clock; }

    // The side bar and tool bar as the last run left them (kept when the window closes).
    void restoreLayout();

    void refreshStatus();
    void setUserPane(const QString &user, const QString &group);

    // Asked before the window closes; returning false keeps it open.
    std::function<bool()> onClose;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildFromTable();

    CZorvandView *m_view;
    Prompter &m_prompter;
    QToolBar *m_toolBar;
    QDockWidget *m_sideBar;
    OptionPanel *m_panel;
    QPointer<ClockWindow> m_clock;
    QLabel *m_time;
    QLabel *m_date;
    QLabel *m_user;
    QHash<QString, std::function<void()>> m_openers;
    QHash<QString, QAction *> m_actions;
};
