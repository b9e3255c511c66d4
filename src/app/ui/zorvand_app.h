#pragma once
#include "base/installation_profile.h"
#include "base/school_lock.h"
#include "app/single_instance.h"
#include "app/startup_rules.h"
#include "controls/ui/widget_prompter.h"
#include "data/database.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <functional>
#include <memory>

namespace tools::ui {
class AlertPresenter;
}

class CMainFrame;
class ShellNavigator;
class CZorvandView;

struct StartOptions {
    QString home;          // installation folder; empty: the current directory
    bool splash = true;
    QString screenshot;    // save the main window to this file once shown, then quit
    QSize screen;          // the screen size to check (empty: the primary screen's)
    QString lockFile;      // the single-instance lock (empty: the user's runtime folder)
};

// The application object: start-up, login state, idle log-off, the temporary exit and shutdown.
class CZorvandApp : public QObject
{
    Q_OBJECT
public:
    enum class LoginOutcome { Ok, Cancel, ExitProgram };

    CZorvandApp(Prompter &prompter, QObject *parent = nullptr);
    ~CZorvandApp() override;

    // Runs start-up in order; false means the program must end now.
    bool InitInstance(const StartOptions &options);
    // Stores the last user name; the exit code of the program.
    int ExitInstance();
    // The temporary exit: covers every window of the program so that no school data shows,
    // minimizes the main window and waits for a re-login; no command runs meanwhile.
    void LogOff();
    bool temporarilyExited() const;

    CMainFrame *mainFrame() const { return m_frame; }
    CZorvandView *view() const { return m_view; }
    QString installFolder() const { return m_home; }

    // The login dialog, normal or re-login mode (replaceable by tests).
    std::function<LoginOutcome(bool relogin)> login;
    // Offered when the school has no user yet; true when a supervisor was created.
    std::function<bool()> createFirstUser;
    // Opens the start page of the Startup setting (a startup::StartPage kind) once its right was
    // granted; runs just after start-up returns (replaceable by tests).
    std::function<void(int kind)> startPage;
    // Records that the balance update of the start page ran (LateUpdateDate).
    std::function<void()> lateUpdateDone;
    // The restore command's choice: a backup file checked and confirmed, or empty (replaceable by
    // tests).
    std::function<QString()> chooseRestore;

    // A restore was chosen: the main window closed, and the school waits for runPendingRestore
    // once the event loop has ended.
    bool restorePending() const { return !m_pendingRestore.isEmpty(); }
    // Closes every window and the databases, lets go of the school's lock and of this copy's
    // single-instance lock, restores the chosen pair and tells the user how it went. True when
    // the program should start again (the school is in place, restored or as it was).
    bool runPendingRestore();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LoginOutcome defaultLogin(bool relogin);
    bool defaultCreateFirstUser();
    void bindCommands();
    void bindShellCommands();
    void openStartPage(int kind);
    void openHelp(const QString &file);
    void startCalculator();
    void startEditor();
    void onTick();
    bool confirmClose();
    void relogin();
    void showSplash();
    void nameAuditUser();
    bool openDatabases(const InstallationProfile &profile);
    bool takeSchoolLock();

    Prompter &m_prompter;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<SchoolLock> m_schoolLock; // released after the databases close
    std::unique_ptr<Database> m_main;
    std::unique_ptr<Database> m_archive;
    QPointer<CMainFrame> m_frame;
    CZorvandView *m_view = nullptr;
    startup::IdleTracker m_idle;
    std::unique_ptr<tools::ui::AlertPresenter> m_alerts;
    std::unique_ptr<ShellNavigator> m_navigator;
    QString m_home;
    bool m_reloginOpen = false;
    QString m_pendingRestore;
    QList<QPointer<QWidget>> m_covers; // over the windows while temporarily exited
};
