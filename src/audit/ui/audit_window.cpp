/*
 * The audit trail window reads its date, user, kind, student and educator fields into a Filter,
 * passes it to readTrail and shows the entries in a list, with the current entry's changes in the
 * pane below. m_history decides which query reload runs: with an empty table the fields apply, and
 * after showHistory it holds one table and row key, so the fields are ignored until showAll clears
 * it. Print and the export commands both build their request from reportRequest, which takes the
 * scope label as the subtitle.
 */
#include "audit_window.h"

#include "base/persian_text.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/ui/date_field.h"
#include "controls/ui/window_size.h"
#include "data/database.h"
#include "reports/report_paths.h"
#include "reports/ui/grid_export.h"
#include "reports/ui/grid_printing.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTableView>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

namespace audit::ui {

namespace {

// Passed as the report request's right, matching the window's right 152.
constexpr int kRightAudit = 152;
// The list opens on the last 30 days up to today.
constexpr int kDefaultDays = 30;

// A missing student or educator (0) shows as an empty cell rather than "0".
QString idText(qint64 id)
{
    return id > 0 ? QString::number(id) : QString();
}

} // namespace

AuditWindow::AuditWindow(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setObjectName(QStringLiteral("auditWindow"));
    setWindowTitle(QStringLiteral("سابقه تغییرات"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_from = new DateField(this);
    m_from->setObjectName(QStringLiteral("fromDate"));
    m_to = new DateField(this);
    m_to->setObjectName(QStringLiteral("toDate"));
    const int today = SolarDate::TodayValue();
    m_from->setValue(SolarDate::AddDays(today, -kDefaultDays));
    m_to->setValue(today);
    m_user = new QComboBox(this);
    m_user->setObjectName(QStringLiteral("userBox"));
    // The first item's empty data means "any user" in the Filter.
    m_user->addItem(QStringLiteral("همه"), QString());
    QStringList users;
    if (trailUsers(db, &users))
        for (const QString &u : users)
            m_user->addItem(u.isEmpty() ? QStringLiteral("(نامشخص)") : u, u);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("kindBox"));
    m_kind->addItem(QStringLiteral("همه"), QString());
    for (const Kind &k : kinds())
        m_kind->addItem(k.name, QString::fromLatin1(k.table));
    // Up to nine ASCII or Persian digits; readFilter normalizes them before converting, and an
    // empty field converts to 0, the Filter's default.
    const auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9۰-۹]{0,9}")), this);
    m_student = new QLineEdit(this);
    m_student->setObjectName(QStringLiteral("studentField"));
    m_student->setValidator(digits);
    m_student->setMaximumWidth(90);
    m_educator = new QLineEdit(this);
    m_educator->setObjectName(QStringLiteral("educatorField"));
    m_educator->setValidator(digits);
    m_educator->setMaximumWidth(90);
    auto *show = new QPushButton(QStringLiteral("نمایش"), this);
    show->setObjectName(QStringLiteral("showButton"));

    using C = RowTableModel<Entry>::Column;
    const Qt::Alignment lead = Qt::AlignLeading | Qt::AlignVCenter;
    // Each column maps an Entry to its cell text; the changes column uses "←" and Persian column
    // names for right-to-left reading.
    m_model = new RowTableModel<Entry>(
        {
            C(QStringLiteral("تاریخ"), 1100, lead, [](const Entry &e) { return SolarDate::ToText(e.date); }),
            C(QStringLiteral("ساعت"), 850, lead, [](const Entry &e) { return e.time; }),
            C(QStringLiteral("کاربر"), 1100, lead, [](const Entry &e) { return e.user; }),
            C(QStringLiteral("ایستگاه کاری"), 1200, lead, [](const Entry &e) { return e.workstation; }),
            C(QStringLiteral("نوع"), 1500, lead, [](const Entry &e) { return kindName(e.table); }),
            C(QStringLiteral("عمل"), 600, lead, [](const Entry &e) { return actionName(e.action); }),
            C(QStringLiteral("ردیف"), 700, lead, [](const Entry &e) { return QString::number(e.rowKey); }),
            C(QStringLiteral("هنرجو"), 700, lead, [](const Entry &e) { return idText(e.studentId); }),
            C(QStringLiteral("مربی"), 600, lead, [](const Entry &e) { return idText(e.educatorId); }),
            C(QStringLiteral("تغییرات"), 4000, lead, [](const Entry &e) { return changesText(e, QStringLiteral("←"), true); }),
        },
        this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("auditList"));
    showAsList(m_view, m_model);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_detail = new QPlainTextEdit(this);
    m_detail->setObjectName(QStringLiteral("detail"));
    m_detail->setReadOnly(true);
    m_detail->setMaximumHeight(110);
    // Right-to-left direction and alignment so the Persian detail lines read from the right edge.
    QTextOption rightToLeft = m_detail->document()->defaultTextOption();
    rightToLeft.setTextDirection(Qt::RightToLeft);
    rightToLeft.setAlignment(Qt::AlignRight);
    m_detail->document()->setDefaultTextOption(rightToLeft);
    m_scope = new QLabel(this);
    m_scope->setObjectName(QStringLiteral("scope"));

    auto *history = new QPushButton(QStringLiteral("سابقه این ردیف"), this);
    history->setObjectName(QStringLiteral("historyButton"));
    history->setToolTip(QStringLiteral("همه تغییرات ردیف انتخاب شده\nEnter"));
    auto *all = new QPushButton(QStringLiteral("بازگشت به فهرست"), this);
    all->setObjectName(QStringLiteral("allButton"));
    auto *print = new QPushButton(QStringLiteral("چاپ"), this);
    print->setObjectName(QStringLiteral("printButton"));
    print->setToolTip(QStringLiteral("نمایش گزارش\nCtrl+F2"));
    auto *close = new QPushButton(QStringLiteral("بستن"), this);

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("از:"), this));
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(QStringLiteral("تا:"), this));
    filters->addWidget(m_to);
    filters->addWidget(new QLabel(QStringLiteral("کاربر:"), this));
    filters->addWidget(m_user);
    filters->addWidget(new QLabel(QStringLiteral("نوع:"), this));
    filters->addWidget(m_kind);
    filters->addWidget(new QLabel(QStringLiteral("کد هنرجو:"), this));
    filters->addWidget(m_student);
    filters->addWidget(new QLabel(QStringLiteral("کد مربی:"), this));
    filters->addWidget(m_educator);
    filters->addWidget(show);
    filters->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_scope, 1);
    buttons->addWidget(history);
    buttons->addWidget(all);
    buttons->addWidget(print);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_detail);
    layout->addLayout(buttons);
    // The export commands call reportRequest when used, so they pick up the scope text current at
    // that moment.
    reports::addExportCommands(print, m_view, m_prompter, [this] { return reportRequest(); });

    // The show button also clears a row's history, so pressing it always returns to the filtered
    // list.
    connect(show, &QPushButton::clicked, this, &AuditWindow::showAll);
    connect(history, &QPushButton::clicked, this, &AuditWindow::showHistory);
    connect(all, &QPushButton::clicked, this, &AuditWindow::showAll);
    connect(print, &QPushButton::clicked, this, &AuditWindow::print);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_view, &QTableView::doubleClicked, this, &AuditWindow::showHistory);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &AuditWindow::showDetail);
    // Widget context: Return opens the history only while the list has focus, not while typing in
    // a filter field.
    auto *enter = new QShortcut(QKeySequence(Qt::Key_Return), m_view);
    enter->setContext(Qt::WidgetShortcut);
    connect(enter, &QShortcut::activated, this, &AuditWindow::showHistory);
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+F2")), this, this, &AuditWindow::print);

    controls::resizeWithinScreen(this, QSize(1250, 620));
    // m_history is still empty here, so the first load uses the default filters.
    reload();
}

// Each empty date leaves its bound at 0 (no bound); a date text that is not a full day stops with
// message 14003 and focus on that field, leaving out unchanged.
bool AuditWindow::readFilter(Filter *out)
{
    Filter f;
    for (auto [field, day] : {std::pair{m_from, &f.fromDate}, std::pair{m_to, &f.toDate}}) {
        const SolarDate::Parsed p = field->parsed();
        if (p.isEmpty())
            continue;
        if (!p.isDay()) {
            m_prompter.show(14003, texts::TitleError, Icon::Stop);
            field->setFocus();
            return false;
        }
        *day = p.value();
    }
    f.user = m_user->currentData().toString();
    f.table = m_kind->currentData().toString();
    f.studentId = normalizeDigits(m_student->text()).toLongLong();
    f.educatorId = normalizeDigits(m_educator->text()).toLongLong();
    *out = f;
    return true;
}

// With m_history's table set, the filter fields are skipped and only that row's entries are read;
// on a database error the list keeps its previous rows.
void AuditWindow::reload()
{
    Filter f = m_history;
    if (f.table.isEmpty() && !readFilter(&f))
        return;
    QVector<Entry> entries;
    if (!readTrail(m_db, f, &entries)) {
        m_prompter.databaseError();
        return;
    }
    m_model->setRows(entries);
    // The scope label says either how many entries the filters gave or which row's history is
    // shown; it also becomes the printout's subtitle.
    m_scope->setText(m_history.table.isEmpty()
                         ? QStringLiteral("%1 تغییر").arg(entries.size())
                         : QStringLiteral("سابقه ردیف %1 از %2: %3 تغییر")
                               .arg(m_history.rowKey)
                               .arg(kindName(m_history.table))
                               .arg(entries.size()));
    // Entries come oldest first, so the filtered list selects its newest entry (the last row) and
    // a row's history selects its first change.
    selectListRow(m_view, m_history.table.isEmpty() ? entries.size() - 1 : 0);
    // Refreshes the pane for the row just selected.
    showDetail();
}

// Without a current row nothing changes; otherwise, for example, an entry of tAccounting row 42
// gives a Filter of just that table and row key 42, dropping dates, user, kind and ids.
void AuditWindow::showHistory()
{
    const Entry *e = m_model->rowAt(m_view->currentIndex());
    if (!e)
        return;
    m_history = Filter();
    m_history.table = e->table;
    m_history.rowKey = e->rowKey;
    reload();
}

// Clearing m_history makes reload read the filter fields again.
void AuditWindow::showAll()
{
    m_history = Filter();
    reload();
}

// The request carries the right, the subject and the scope text as subtitle, and writes to the
// current reports folder.
reports::GridReportRequest AuditWindow::reportRequest() const
{
    reports::GridReportRequest request;
    request.right = kRightAudit;
    request.subject = QStringLiteral("سابقه تغییرات");
    request.subtitle = m_scope->text();
    request.outputPath = ReportPaths::current().reports.reports;
    return request;
}

// Prints the model's rows as the list shows them, under the same request the export commands use.
void AuditWindow::print()
{
    reports::printGrid(this, m_prompter, reportRequest(), *m_model);
}

// Looks an entry up by list row number, through the model's first column.
const Entry *AuditWindow::entryAt(int row) const
{
    return m_model->rowAt(m_model->index(row, 0));
}

void AuditWindow::choose(int row)
{
    selectListRow(m_view, row);
}

// One line per changed column, Persian name then old value, "←" and new value; a row added has an
// empty old value and a row deleted an empty new one.
void AuditWindow::showDetail()
{
    const Entry *e = m_model->rowAt(m_view->currentIndex());
    if (!e) {
        m_detail->clear();
        return;
    }
    QStringList lines;
    for (const Change &c : e->changes)
        lines << QStringLiteral("%1:   %2   ←   %3").arg(columnName(c.column), c.before, c.after);
    m_detail->setPlainText(lines.join(QLatin1Char('\n')));
}

} // namespace audit::ui
