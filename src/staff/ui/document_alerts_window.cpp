/*
 * A dialog listing educators' documents that have run out or soon will, read by
 * expiringDocumentsOfSchool for the date fixed at construction. fill rebuilds the grid and the
 * heading from m_alerts. print hands the grid's model to the report printer in its current sort
 * order. done records the day as seen when the checkbox is ticked, however the dialog closes.
 * openAtLogin builds the window only when documentAlertsDueToday allows it, and discards it when
 * the list is empty.
 */
#include "document_alerts_window.h"

#include "base/prompter.h"
#include "calendar/solar_date.h"
#include "controls/ui/window_size.h"
#include "reports/report_paths.h"
#include "reports/ui/grid_printing.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace staff::ui {

namespace {

// Sent as the right of the print request.
constexpr int kRight = 46; // the educators' table

// A cell that sorts by a number of its own (dates and days left) rather than by its text.
class NumberItem : public QTableWidgetItem
{
public:
    // The sort key is stored under Qt::UserRole, because texts such as a formatted date or a
    // days-left phrase would not sort in time order.
    NumberItem(const QString &text, qint64 key) : QTableWidgetItem(text) { setData(Qt::UserRole, key); }
    // Called by QTableWidget's sorting. It compares only the UserRole keys, which every cell of
    // columns 0, 3 and 4 carries.
    bool operator<(const QTableWidgetItem &other) const override
    {
        return data(Qt::UserRole).toLongLong() < other.data(Qt::UserRole).toLongLong();
    }
};

// For an expired document, -daysLeft is printed, so a daysLeft of -4 reads as 4 days ago. A
// daysLeft of 0 gets its own text.
QString daysLeftText(const ExpiringDocument &d)
{
    if (d.expired())
        return QStringLiteral("ابطال شده (%1 روز پیش)").arg(-d.daysLeft);
    if (d.daysLeft == 0)
        return QStringLiteral("امروز");
    return QStringLiteral("%1 روز").arg(d.daysLeft);
}

} // namespace

DocumentAlertsWindow::DocumentAlertsWindow(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_today(SolarDate::TodayValue())
{
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(QStringLiteral("documentAlertsWindow"));
    setWindowTitle(documentWarningTitle());

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("headingLabel"));
    m_heading->setWordWrap(true);

    m_grid = new QTableWidget(0, 5, this);
    m_grid->setObjectName(QStringLiteral("alertGrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("کد مربی"), QStringLiteral("نام مربی"), QStringLiteral("مدرک"),
                                       QStringLiteral("تاریخ ابطال"), QStringLiteral("مانده")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);

    m_notAgain = new QCheckBox(QStringLiteral("امروز دوباره نشان داده نشود"), this);
    m_notAgain->setObjectName(QStringLiteral("notAgainTodayCheckBox"));
    auto *print = new QPushButton(QStringLiteral("چاپ"), this);
    print->setObjectName(QStringLiteral("printButton"));
    auto *close = new QPushButton(QStringLiteral("خروج"), this);
    close->setObjectName(QStringLiteral("cancelButton"));
    // Close is the default button, so Enter dismisses the window.
    close->setDefault(true);
    connect(print, &QPushButton::clicked, this, &DocumentAlertsWindow::print);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_notAgain);
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    controls::resizeWithinScreen(this, QSize(720, 460));
    fill();
}

bool DocumentAlertsWindow::fill()
{
    // Sorting is off while rows are inserted. With it on, each setItem could move the row being
    // filled and scatter its cells.
    m_grid->setSortingEnabled(false);
    m_grid->setRowCount(0);
    if (!expiringDocumentsOfSchool(m_db, m_today, &m_alerts)) {
        // On a read error the list is cleared so alerts() is empty, and openAtLogin then discards
        // the window.
        m_alerts.clear();
        m_prompter.databaseError();
        return false;
    }
    // Counts the expired documents for the heading.
    int ended = 0;
    m_grid->setRowCount(m_alerts.size());
    for (int r = 0; r < m_alerts.size(); ++r) {
        const DocumentAlert &a = m_alerts.at(r);
        ended += a.document.expired() ? 1 : 0;
        m_grid->setItem(r, 0, new NumberItem(QString::number(a.educatorId), a.educatorId));
        m_grid->setItem(r, 1, new QTableWidgetItem(a.name));
        m_grid->setItem(r, 2, new QTableWidgetItem(documentName(a.document.kind)));
        m_grid->setItem(r, 3, new NumberItem(SolarDate::ToText(a.document.date), a.document.date));
        auto *left = new NumberItem(daysLeftText(a.document), a.document.daysLeft);
        if (a.document.expired())
            left->setForeground(Qt::red);
        m_grid->setItem(r, 4, left);
    }
    m_grid->setSortingEnabled(true);
    // Rows start ordered by end date, earliest first, which puts expired documents at the top.
    m_grid->sortItems(3, Qt::AscendingOrder);
    controls::fitColumnsToContents(m_grid);
    m_heading->setText(m_alerts.isEmpty()
                           ? QStringLiteral("هیچ مدرکی از مربیان فعال تا %1 روز آینده باطل نمی‌شود.").arg(kExpiryWindowDays)
                           : QStringLiteral("مدارک مربیان فعال که تا %1 روز آینده باطل می‌شوند یا باطل شده‌اند: %2 مدرک، %3 باطل شده.")
                                 .arg(kExpiryWindowDays)
                                 .arg(m_alerts.size())
                                 .arg(ended));
    return true;
}

void DocumentAlertsWindow::print()
{
    // The subtitle is the fixed day, and the output goes to the educators' reports folder.
    reports::GridReportRequest request;
    request.right = kRight;
    request.subject = QStringLiteral("مدارک رو به ابطال مربیان");
    request.subtitle = SolarDate::ToText(m_today);
    request.outputPath = ReportPaths::current().reports.educators;
    // The list as shown, in the order shown.
    reports::printGrid(this, m_prompter, request, *m_grid->model());
}

void DocumentAlertsWindow::done(int result)
{
    // done runs for Close, Esc and the title-bar close alike, so the tick is kept however the
    // dialog ends.
    if (m_notAgain->isChecked())
        setDocumentAlertsSeen(m_today);
    QDialog::done(result);
}

DocumentAlertsWindow *DocumentAlertsWindow::openAtLogin(Database &db, Prompter &prompter, QWidget *parent)
{
    // Checked before anything is read from the database, so a day already put away costs no query.
    if (!documentAlertsDueToday(SolarDate::TodayValue()))
        return nullptr;
    auto *window = new DocumentAlertsWindow(db, prompter, parent);
    // Nothing to show, including a failed read: the window is deleted at once and nullptr is
    // returned.
    if (window->alerts().isEmpty()) {
        delete window;
        return nullptr;
    }
    // The window is shown modeless and deletes itself on close. The caller gets the pointer but
    // does not own it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->raise();
    return window;
}

} // namespace staff::ui
