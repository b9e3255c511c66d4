#pragma once
#include "accounting/balance_update.h"

#include <QDialog>
#include <functional>
#include <memory>

class Database;
class Prompter;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QThread;

// "بهنگام سازی": recomputes the students' Active, Debit and Credit on a worker thread with its
// own connection, showing progress and the active and inactive counts as it goes.
class BalanceUpdateDialog : public QDialog
{
    Q_OBJECT
public:
    // Opens a connection of the worker's own, in the worker's thread.
    using Connect = std::function<std::unique_ptr<Database>()>;
    // Switches the computer off; false when the system refused.
    using PowerOff = std::function<bool()>;

    // studentId 0 updates the students the options choose; otherwise that student alone (the two
    // options are cleared and no success message is shown).
    BalanceUpdateDialog(Connect connector, Prompter &prompter, int studentId = 0, QWidget *parent = nullptr);
    ~BalanceUpdateDialog() override;

    // The connection of the running program (its profile and database folder).
    static Connect programConnection();
    void setPowerOff(PowerOff powerOff) { m_powerOff = std::move(powerOff); }

    QCheckBox *activeOnlyBox() const { return m_activeOnly; }
    QCheckBox *educatorsBox() const { return m_educators; }
    QCheckBox *powerOffBox() const { return m_powerOffBox; }
    QPushButton *startButton() const { return m_start; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *progressLabel() const { return m_progressText; }
    QLabel *percentLabel() const { return m_percent; }
    QLabel *activeLabel() const { return m_activeCount; }
    QLabel *inactiveLabel() const { return m_inactiveCount; }
    bool running() const { return m_thread != nullptr; }
    const accounting::UpdateResult &lastResult() const { return m_result; }

signals:
    void finished(int status);

public slots:
    void start();
    void reject() override;

private:
    void showProgress(int done, int total, int active, int inactive);
    void onFinished();

    Connect m_connect;
    Prompter &m_prompter;
    int m_studentId = 0;
    PowerOff m_powerOff;
    QCheckBox *m_activeOnly = nullptr;
    QCheckBox *m_educators = nullptr;
    QCheckBox *m_powerOffBox = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_close = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_progressText = nullptr;
    QLabel *m_percent = nullptr;
    QLabel *m_activeCount = nullptr;
    QLabel *m_inactiveCount = nullptr;
    QThread *m_thread = nullptr;
    accounting::UpdateResult m_result;
    bool m_connectFailed = false;
};
