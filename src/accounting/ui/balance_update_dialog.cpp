/*
 * Builds the balance update dialog and runs one update at a time on a QThread that opens its own
 * database connection through the Connect function, so the worker never shares the GUI thread's
 * connection. start() disables both buttons, sets a wait cursor and starts the worker, which
 * stores its outcome in m_result and m_connectFailed and posts progress back through queued calls
 * to showProgress. When the thread finishes, onFinished runs on the dialog's thread, joins and
 * deletes the thread, restores the buttons and reports the result. While m_thread is set, reject()
 * refuses to close and the destructor waits for the run to end.
 */
#include "balance_update_dialog.h"

#include "accounting/balance.h"
#include "base/folders.h"
#include "base/installation_profile.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "data/database.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

using namespace accounting;

BalanceUpdateDialog::BalanceUpdateDialog(Connect connector, Prompter &prompter, int studentId, QWidget *parent)
    : QDialog(parent), m_connect(std::move(connector)), m_prompter(prompter), m_studentId(studentId)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("بهنگام سازی"));
    setObjectName(QStringLiteral("balanceUpdateDialog"));
    // The default switch-off starts systemctl poweroff as a detached process; startDetached
    // returns false when the process could not be started. setPowerOff replaces this function.
    m_powerOff = [] { return QProcess::startDetached(QStringLiteral("systemctl"), {QStringLiteral("poweroff")}); };

    m_activeOnly = new QCheckBox(QStringLiteral("جستجو فقط در میان هنرجویان فعال"), this);
    m_activeOnly->setObjectName(QStringLiteral("activeOnlyCheckBox"));
    m_educators = new QCheckBox(QStringLiteral("تعیین مربیان فعال بر اساس تعیین شیفت"), this);
    m_educators->setObjectName(QStringLiteral("educatorsCheckBox"));
    m_powerOffBox = new QCheckBox(QStringLiteral("خاموش کردن کامپیوتر پس از بهنگام سازی"), this);
    m_powerOffBox->setObjectName(QStringLiteral("powerOffCheckBox"));
    // For a single student the two selection boxes do not apply; start() also ignores their state
    // when m_studentId is not 0.
    if (m_studentId != 0) {
        m_activeOnly->setEnabled(false);
        m_educators->setEnabled(false);
    }

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    // A range of 0..1 at value 0 shows an empty bar until the first progress report; a 0..0 range
    // would make QProgressBar show its busy indicator instead.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progressText = new QLabel(QStringLiteral("0 / 0"), this);
    m_progressText->setObjectName(QStringLiteral("progressLabel"));
    m_percent = new QLabel(QStringLiteral("% 0"), this);
    m_percent->setObjectName(QStringLiteral("percentLabel"));
    m_activeCount = new QLabel(QStringLiteral("0"), this);
    m_activeCount->setObjectName(QStringLiteral("activeLabel"));
    m_inactiveCount = new QLabel(QStringLiteral("0"), this);
    m_inactiveCount->setObjectName(QStringLiteral("inactiveLabel"));

    auto *counters = new QHBoxLayout;
    counters->addWidget(new QLabel(QStringLiteral("فعال:"), this));
    counters->addWidget(m_activeCount);
    counters->addSpacing(24);
    counters->addWidget(new QLabel(QStringLiteral("غیر فعال:"), this));
    counters->addWidget(m_inactiveCount);
    counters->addStretch();
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(m_progressText);
    progressRow->addStretch();
    progressRow->addWidget(m_percent);

    m_start = new QPushButton(QStringLiteral("بهنگام سازی"), this);
    m_start->setObjectName(QStringLiteral("startButton"));
    m_start->setDefault(true);
    m_close = new QPushButton(QStringLiteral("خروج"), this);
    m_close->setObjectName(QStringLiteral("cancelButton"));
    connect(m_start, &QPushButton::clicked, this, &BalanceUpdateDialog::start);
    connect(m_close, &QPushButton::clicked, this, &BalanceUpdateDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_start);
    buttons->addWidget(m_close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_activeOnly);
    layout->addWidget(m_educators);
    layout->addWidget(m_powerOffBox);
    layout->addWidget(m_progress);
    layout->addLayout(progressRow);
    layout->addLayout(counters);
    layout->addLayout(buttons);
    setMinimumWidth(380);
}

BalanceUpdateDialog::~BalanceUpdateDialog()
{
    // The worker's lambda captures this and writes m_result, so a running thread is joined before
    // the dialog's members go away.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

BalanceUpdateDialog::Connect BalanceUpdateDialog::programConnection()
{
    // The profile and folder are read here, on the calling thread, and captured by value, so the
    // returned function can run on the worker thread without reading them there.
    const InstallationProfile profile = InstallationProfile::current();
    const QString folder = Folders::current().database;
    return [profile, folder] {
        auto db = std::make_unique<Database>();
        // A failed open yields a null pointer, which the worker reports as a connection failure
        // (message 14009) rather than a database error.
        if (!db->open(profile, Database::Role::Main, folder))
            return std::unique_ptr<Database>();
        return db;
    };
}

void BalanceUpdateDialog::start()
{
    // A second start while a run is in progress is ignored.
    if (m_thread)
        return;
    UpdateOptions options;
    options.studentId = m_studentId;
    options.activeOnly = m_studentId == 0 && m_activeOnly->isChecked();
    options.educators = m_studentId == 0 && m_educators->isChecked();
    // The date is taken once on the GUI thread, so the whole run uses the day it was started on.
    const int today = SolarDate::TodayValue();
    m_start->setEnabled(false);
    m_close->setEnabled(false);
    // Cleared so that a connection failure in an earlier run cannot change this run's message.
    m_connectFailed = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);

    // This lambda runs on the new thread. m_result is written there and read only in onFinished,
    // after wait() has joined the thread.
    m_thread = QThread::create([this, options, today] {
        std::unique_ptr<Database> db = m_connect ? m_connect() : nullptr;
        if (!db) {
            m_connectFailed = true;
            m_result = UpdateResult();
            return;
        }
        // The progress callback is called on the worker thread. invokeMethod with QueuedConnection
        // posts showProgress to the dialog's thread, because widgets may only be touched there;
        // the four counts are captured by copy.
        m_result = updateBalances(*db, options, today, [this](int done, int total, int active, int inactive) {
            QMetaObject::invokeMethod(this, [=] { showProgress(done, total, active, inactive); },
                                      Qt::QueuedConnection);
        });
    });
    // finished is emitted from the worker thread; the queued connection delivers onFinished on the
    // dialog's own thread.
    connect(m_thread, &QThread::finished, this, &BalanceUpdateDialog::onFinished, Qt::QueuedConnection);
    m_thread->start();
}

void BalanceUpdateDialog::showProgress(int done, int total, int active, int inactive)
{
    // qMax keeps the range non-empty when total is 0. Example for the percentage: done 3 of total
    // 8 gives 300 / 8 = 37 in integer division; the qint64 cast keeps done * 100 from overflowing
    // int.
    m_progress->setRange(0, qMax(1, total));
    m_progress->setValue(done);
    m_progressText->setText(QStringLiteral("%1 / %2").arg(done).arg(total));
    m_percent->setText(QStringLiteral("% %1").arg(total > 0 ? qint64(done) * 100 / total : 0));
    m_activeCount->setText(QString::number(active));
    m_inactiveCount->setText(QString::number(inactive));
}

void BalanceUpdateDialog::onFinished()
{
    // finished can arrive just before the thread has fully returned, so it is joined before the
    // QThread is deleted.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    QApplication::restoreOverrideCursor();
    m_start->setEnabled(true);
    m_close->setEnabled(true);

    switch (m_result.status) {
    case UpdateResult::NoStudents:
        m_prompter.show(14135, texts::TitleMessage, Icon::Information);
        break;
    case UpdateResult::Failed:
        // Only the worker's own connection failure gets the connection message; any other failure
        // is reported as a database error.
        if (m_connectFailed)
            m_prompter.show(14009, texts::TitleMessage, Icon::Information);
        else
            m_prompter.databaseError();
        break;
    case UpdateResult::Done:
        // Fills the bar to the final count, whatever the last queued progress report showed.
        showProgress(m_result.students, m_result.students, m_result.active, m_result.inactive);
        if (m_powerOffBox->isChecked()) {
            // If there is no switch-off function or it returns false, the command text is shown as
            // an error. The success message 14098 appears only for a run over all students without
            // switch-off.
            if (!m_powerOff || !m_powerOff())
                m_prompter.showText(QStringLiteral("systemctl poweroff"), texts::TitleError, Icon::Stop);
        } else if (m_studentId == 0) {
            m_prompter.show(14098, texts::TitleMessage, Icon::Information);
        }
        if (!m_result.unsummed.isEmpty())
            m_prompter.showText(unsummedText(m_result.unsummed), texts::TitleWarning, Icon::Exclamation, Buttons::Ok,
                                15101);
        // Sums another program or a hand edit left wrong were repaired from the rows: the staff
        // learn which students, as the admin tool reports them.
        if (m_result.sumsDifferences > 0)
            m_prompter.showText(sumsRepairedText(m_result.sumsDiffering), texts::TitleWarning, Icon::Exclamation,
                                Buttons::Ok, 15103);
        break;
    }
    // The status is sent as an int, taken from the same result the messages above were chosen by.
    emit finished(int(m_result.status));
}

void BalanceUpdateDialog::reject()
{
    if (m_thread)
        return; // the run ends by itself; its transaction must not be cut short
    QDialog::reject();
}
