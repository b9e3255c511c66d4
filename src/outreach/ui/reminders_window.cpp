/*
 * A dialog that lists a day's reminder rows, sends them and prints them. reload reads the rows for
 * the chosen date and fillTable rebuilds the table and its summary from m_rows. send passes
 * m_rows, as last loaded, to sendReminders, keeps the results in m_results and then reloads, so
 * the states shown come from the database after sending. print copies the table's visible cells
 * into a grid report.
 */
#include "reminders_window.h"

#include "base/folders.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/ui/date_field.h"
#include "controls/ui/window_size.h"
#include "reports/ui/grid_printing.h"
#include "sessions/session_codes.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace outreach::ui {

namespace {

constexpr int kRight = 153;

// Failed shows the recorded exit code through its text's placeholder; the other states use fixed
// texts.
QString stateText(const ReminderRow &row)
{
    switch (row.state) {
    case ReminderState::None: return texts::get(15326);
    case ReminderState::Sending: return texts::get(15327);
    case ReminderState::Sent: return texts::get(15301);
    case ReminderState::Failed: return texts::get(15302).arg(row.exitCode);
    }
    // Reached only for a value outside the four named states, which then shows an empty cell.
    return {};
}

} // namespace

RemindersWindow::RemindersWindow(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(texts::get(15307));
    setObjectName(QStringLiteral("remindersWindow"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_date = new DateField(this);
    m_date->setObjectName(QStringLiteral("reminderDate"));
    // The day shown on opening is the one after today.
    m_date->setValue(SolarDate::NextDay(SolarDate::TodayValue()));
    auto *showButton = new QPushButton(texts::get(15324), this);
    showButton->setObjectName(QStringLiteral("refreshButton"));
    auto *sendButton = new QPushButton(texts::get(15321), this);
    sendButton->setObjectName(QStringLiteral("sendButton"));
    auto *retryButton = new QPushButton(texts::get(15322), this);
    retryButton->setObjectName(QStringLiteral("retryButton"));
    auto *printButton = new QPushButton(texts::get(15323), this);
    printButton->setObjectName(QStringLiteral("printButton"));
    auto *closeButton = new QPushButton(texts::get(15325), this);
    closeButton->setObjectName(QStringLiteral("cancelButton"));
    connect(showButton, &QPushButton::clicked, this, &RemindersWindow::reload);
    connect(sendButton, &QPushButton::clicked, this, [this] { send(false); });
    connect(retryButton, &QPushButton::clicked, this, [this] { send(true); });
    connect(printButton, &QPushButton::clicked, this, &RemindersWindow::print);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(texts::get(15314), this));
    top->addWidget(m_date);
    top->addWidget(showButton);
    top->addStretch(1);
    top->addWidget(sendButton);
    top->addWidget(retryButton);
    top->addWidget(printButton);
    top->addWidget(closeButton);

    // Eight columns, with the eighth hidden and always empty. print copies only the first seven.
    m_table = new QTableWidget(0, 8, this);
    m_table->setObjectName(QStringLiteral("reminderTable"));
    m_table->setHorizontalHeaderLabels({texts::get(15315), texts::get(15334), texts::get(15316), texts::get(15317),
                                        texts::get(15318), texts::get(15319), texts::get(15320), QString()});
    m_table->setColumnHidden(7, true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("summary"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_summary);
    // Loads the rows during construction, so the table has its content before resizeWithinScreen
    // sizes the window.
    reload();
    controls::resizeWithinScreen(this, QSize(900, 520));
}

void RemindersWindow::reload()
{
    const int date = m_date->value();
    // For an invalid date it only warns: m_rows and the table keep the previous day's content.
    if (!SolarDate::IsDay(date)) {
        m_prompter.show(14003, texts::TitleWarning, Icon::Exclamation);
        return;
    }
    // On a read failure the rows are cleared, so an empty table is shown rather than a partial
    // one.
    if (!readReminders(m_db, date, m_rows)) {
        m_prompter.databaseError();
        m_rows.clear();
    }
    fillTable();
}

void RemindersWindow::fillTable()
{
    // Every cell gets a fresh item on each fill. This keeps every cell non-null, which print
    // relies on when it reads the items back.
    m_table->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const ReminderRow &r = m_rows.at(i);
        const QStringList cells = {QString::number(i + 1),
                                   QString::number(r.id),
                                   sessions::clockText(r.start) + QLatin1Char('-') + sessions::clockText(r.end),
                                   QStringLiteral("(%1) ").arg(r.studentId) + r.studentName,
                                   r.mobile,
                                   r.educatorName,
                                   stateText(r),
                                   QString()};
        for (int c = 0; c < cells.size(); ++c)
            m_table->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
    controls::fitColumnsToContents(m_table);
    // Only Sent and Failed are counted. None and Sending rows appear only in the total.
    int failed = 0, sent = 0;
    for (const ReminderRow &r : m_rows) {
        failed += r.state == ReminderState::Failed;
        sent += r.state == ReminderState::Sent;
    }
    m_summary->setText(QStringLiteral("%1: %2   %3: %4   %5: %6")
                           .arg(texts::get(15317)).arg(m_rows.size())
                           .arg(texts::get(15301)).arg(sent)
                           .arg(texts::get(15335)).arg(failed));
}

bool RemindersWindow::send(bool retryFailed)
{
    // The settings are read again on every send, so changes to the program or template apply
    // without reopening the window.
    const ReminderSettings settings = ReminderSettings::load();
    if (settings.program.isEmpty()) {
        m_prompter.show(15312, texts::TitleWarning, Icon::Exclamation);
        return false;
    }
    // sendReminders blocks while each program runs, up to the time limit, so the wait cursor shows
    // for the whole batch and is restored before any message.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The rows sent are those last loaded, not read again. Reminders already claimed elsewhere
    // come back as AlreadySent.
    m_results = sendReminders(m_db, m_rows, settings, retryFailed);
    QApplication::restoreOverrideCursor();
    int sent = 0, failed = 0, already = 0, noMobile = 0;
    bool dbError = false;
    for (const SendResult &r : m_results) {
        sent += r.status == SendStatus::Sent;
        failed += r.failed();
        already += r.status == SendStatus::AlreadySent;
        noMobile += r.status == SendStatus::NoMobile;
        dbError = dbError || r.status == SendStatus::DatabaseError;
    }
    // The reload comes before the messages, so the table already shows the new states while the
    // user reads the summary.
    reload();
    if (dbError)
        m_prompter.databaseError();
    // The counts fill the placeholders in the order sent, failed, already sent, no mobile. For
    // example, 5 rows with 3 sent, 1 program failure and 1 without a number give 3, 1, 0, 1. A
    // database error is counted in failed as well as reported.
    m_prompter.showText(texts::get(15313).arg(sent).arg(failed).arg(already).arg(noMobile),
                        texts::TitleInformation, Icon::Information, Buttons::Ok, 15313);
    return !dbError;
}

void RemindersWindow::print()
{
    QList<QStringList> grid;
    QStringList header;
    // The header texts come from the table itself, so the printed columns match what the window
    // shows.
    for (int c = 0; c < 7; ++c)
        header << m_table->horizontalHeaderItem(c)->text();
    grid << header;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        QStringList line;
        for (int c = 0; c < 7; ++c)
            line << m_table->item(r, c)->text();
        grid << line;
    }
    reports::GridReportRequest request;
    request.right = kRight;
    request.subject = texts::get(15307);
    request.subtitle = SolarDate::ToText(m_date->value());
    // The page is written to reminders.htm in the reports folder. request.right is passed so that
    // printGrid can check the right required for this list.
    request.outputPath = QDir(Folders::current().reports).filePath(QStringLiteral("reminders.htm"));
    reports::printGrid(this, m_prompter, request, grid);
}

} // namespace outreach::ui
