#pragma once
#include "tools/planner.h"

#include <QDialog>
#include <QPointer>

class Database;
class Prompter;
class QLabel;

namespace tools::ui {

// The window of an entry that fell due: its subject as plain text, a bell when it opens.
class AlertWindow : public QDialog
{
    Q_OBJECT
public:
    explicit AlertWindow(const MeetingEntry &entry, QWidget *parent = nullptr);
    QString subjectText() const;

private:
    QLabel *m_subject = nullptr;
};

// The alerts of the running program, checked on the main view's tick: one alert window at a time
// (the next due entry waits until it is closed), none while the program is locked.
class AlertPresenter
{
public:
    // Shows the next due entry, if any, above the window in front (a modal dialog included).
    void check(Database &db, Prompter &prompter, int today, int now, QWidget *parent);
    AlertWindow *openWindow() const { return m_window; }

private:
    AlertWatcher m_watcher;
    QPointer<AlertWindow> m_window;
    bool m_busy = false;
};

} // namespace tools::ui
