#pragma once
#include <QMainWindow>
#include <functional>

class QLabel;
class QMenu;
class QToolBar;
class CZorvandView;
class Prompter;

// The main window: menu bar, tool bar, status bar (time, long solar date, user and group) and
// the hub view in the middle.
class CMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    CMainFrame(CZorvandView *view, Prompter &prompter, QWidget *parent = nullptr);

    // Adds a command: hint text "description\nshortcut", rights check first (0 or more: the right
    // it needs; -1 none), then the action.
    QAction *addCommand(QMenu *menu, const QString &text, const QKeySequence &shortcut, int right,
                        std::function<void()> action, bool onToolBar = false);
    QMenu *menu(const QString &title);

    void refreshStatus();
    void setUserPane(const QString &user, const QString &group);

    // Asked before the window closes; returning false keeps it open.
    std::function<bool()> onClose;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    CZorvandView *m_view;
    Prompter &m_prompter;
    QToolBar *m_toolBar;
    QLabel *m_time;
    QLabel *m_date;
    QLabel *m_user;
};
