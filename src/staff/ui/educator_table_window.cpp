/*
 * Lists educators read through CEducatorsSet in a read-only grid, keeping the rows in m_rows in
 * grid order so a grid row index is also an index into m_rows. Each refresh builds the query from
 * the filter list, the sort list and the search text, then puts the educator who was selected back
 * if the new list still holds them. Every command on the selected educator first passes
 * users::require with its right. Add, edit and delete refresh the grid after a save. Print and
 * export read the grid's model, so they show whatever the last refresh wrote.
 */
#include "educator_table_window.h"

#include "controls/ui/window_size.h"
#include "educator_dialog.h"

#include "base/navigator.h"
#include "base/number_text.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "controls/ui/twips.h"
#include "reports/report_paths.h"
#include "reports/ui/grid_export.h"
#include "reports/ui/grid_printing.h"
#include "staff/educators.h"
#include "users/permissions.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace staff;

namespace {

// Rights of the educators' commands.
enum Right { AddRight = 47, EditRight = 49, BoardRight = 50, DeleteRight = 53, SearchRight = 54, PrintRight = 59,
             JumpRight = 60, MonthWorkRight = 80 };

// Zero or negative values mean no date and give an empty cell instead of a converted text, so 0
// shows as "".
QString dateText(int value)
{
    return value > 0 ? SolarDate::ToText(value) : QString();
}

} // namespace

// refresh runs last, because it reads the filter, sort and search widgets and writes the grid, all
// of which must exist first.
EducatorTableWindow::EducatorTableWindow(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(QStringLiteral("educatorTableWindow"));
    setWindowTitle(QStringLiteral("جدول مربیان"));
    controls::resizeWithinScreen(this, QSize(1000, 560));

    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("filterComboBox"));
    m_filter->addItems({QStringLiteral("همه مربیان"), QStringLiteral("مربیان فعال"), QStringLiteral("مربیان زن"),
                        QStringLiteral("مربیان مرد"), QStringLiteral("مربیان متاهل"), QStringLiteral("حذف فیلتر")});
    m_sort = new QComboBox(this);
    m_sort->setObjectName(QStringLiteral("sortComboBox"));
    m_sort->addItems({QStringLiteral("کد"), QStringLiteral("تاریخ استخدام"), QStringLiteral("نام"),
                      QStringLiteral("نام خانوادگی"), QStringLiteral("تلفن"), QStringLiteral("جنسیت"),
                      QStringLiteral("نوع خودرو")});
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("searchLineEdit"));
    m_search->setPlaceholderText(QStringLiteral("کد، نام، نام خانوادگی، تلفن، همراه، شناسنامه، نام پدر یا کد ملی"));
    auto *searchButton = new QPushButton(QStringLiteral("جستجو"), this);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("educatorGrid"));
    const QStringList headers = {QStringLiteral("کد"), QStringLiteral("نام"), QStringLiteral("نام خانوادگی"),
                                 QStringLiteral("تلفن"), QStringLiteral("همراه"), QStringLiteral("جنسیت"),
                                 QStringLiteral("فعال"), QStringLiteral("تاریخ استخدام"), QStringLiteral("نوع خودرو"),
                                 QStringLiteral("دریافتی ساعتی"), QStringLiteral("ابطال بیمه"),
                                 QStringLiteral("ابطال معاینه"), QStringLiteral("ابطال کارت")};
    // Widths are in twips, one for each header and in header order. The loop indexes this array by
    // header position, so both lists must keep the same length.
    const int widths[] = {600, 1200, 1500, 1200, 1300, 600, 500, 1200, 1100, 1200, 1100, 1100, 1100};
    m_grid->setColumnCount(headers.size());
    m_grid->setHorizontalHeaderLabels(headers);
    for (int i = 0; i < headers.size(); ++i)
        m_grid->setColumnWidth(i, controls::twips(widths[i]));
    // Single whole-row selection matters because selectedId and deleteEducator read only
    // currentRow.
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();

    auto button = [this](const QString &text, const QString &tip, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setToolTip(tip);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    QPushButton *add = button(QStringLiteral("استخدام"), QStringLiteral("افزودن مربی"), "addButton");
    QPushButton *edit = button(QStringLiteral("تغییر"), QStringLiteral("تغییر مشخصات مربی"), "editButton");
    QPushButton *remove = button(QStringLiteral("حذف"), QStringLiteral("حذف مربی"), "deleteButton");
    QPushButton *board = button(QStringLiteral("برنامه کار"), QStringLiteral("برنامه کار مربی"), "boardButton");
    QPushButton *work = button(QStringLiteral("کارکرد ماهانه"), QStringLiteral("کارکرد ماهانه مربی"), "monthWorkButton");
    QPushButton *report = button(QStringLiteral("گزارش"), QStringLiteral("نمایش گزارش\nCtrl+F2"), "printButton");
    QPushButton *refreshButton = button(QStringLiteral("نوسازی"), QStringLiteral("نوسازی جدول \nCtrl+Q"), "refreshButton");

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("فیلتر:"), this));
    top->addWidget(m_filter);
    top->addWidget(new QLabel(QStringLiteral("ترتیب:"), this));
    top->addWidget(m_sort);
    top->addWidget(m_search, 1);
    top->addWidget(searchButton);
    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {add, edit, remove, board, work, report, refreshButton})
        commands->addWidget(b);
    commands->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(commands);
    using spreadsheet::CellKind;
    // Column indices follow the header order: 0 is the number, 7 the hiring date, 9 the hourly
    // fee, and 10–12 the three expiry dates. They must move if the columns are reordered.
    reports::setColumnKinds(*m_grid->model(), {{0, CellKind::Number}, {7, CellKind::Date}, {9, CellKind::Number},
                                               {10, CellKind::Date}, {11, CellKind::Date}, {12, CellKind::Date}});
    // The request comes through a lambda, so each export builds it at that moment.
    reports::addExportCommands(report, m_grid, m_prompter, [this] { return reportRequest(); });

    connect(m_filter, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        // Index 5 is the last item, which is not a filter. Choosing it resets the list to 0,
        // refreshes and reopens the list so another filter can be picked.
        if (index == 5) { // clears the filter and opens the list again
            m_filter->setCurrentIndex(0);
            refresh();
            m_filter->showPopup();
            return;
        }
        refresh();
    });
    connect(m_sort, qOverload<int>(&QComboBox::activated), this, &EducatorTableWindow::refresh);
    auto search = [this] {
        // The search right is asked only for a non-empty text, so clearing the search and listing
        // again needs no right.
        if (!m_search->text().trimmed().isEmpty() && !users::require(SearchRight, m_prompter))
            return;
        refresh();
    };
    connect(searchButton, &QPushButton::clicked, this, search);
    connect(m_search, &QLineEdit::returnPressed, this, search);
    connect(add, &QPushButton::clicked, this, &EducatorTableWindow::addEducator);
    connect(edit, &QPushButton::clicked, this, &EducatorTableWindow::editEducator);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &EducatorTableWindow::editEducator);
    connect(remove, &QPushButton::clicked, this, &EducatorTableWindow::deleteEducator);
    connect(report, &QPushButton::clicked, this, &EducatorTableWindow::print);
    connect(refreshButton, &QPushButton::clicked, this, &EducatorTableWindow::refresh);
    connect(board, &QPushButton::clicked, this, [this] {
        const int id = selectedId();
        // The id check comes first, so no right is asked for when no row is selected.
        if (id > 0 && users::require(BoardRight, m_prompter)) {
            const SolarDate today = SolarDate::Today();
            // The board opens on today's solar year and month.
            Navigator::current().openBoard(this, id, today.Year(), today.Month(), true, 0);
        }
    });
    connect(work, &QPushButton::clicked, this, [this] {
        const int id = selectedId();
        // Without an opener set through setMonthWorkOpener, the button does nothing and asks for
        // no right.
        if (id > 0 && m_openMonthWork && users::require(MonthWorkRight, m_prompter))
            m_openMonthWork(this, id);
    });
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+F2")), this, this, &EducatorTableWindow::print);
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), this, this, &EducatorTableWindow::refresh);
    // F9 runs jump, which has no button.
    new QShortcut(QKeySequence(Qt::Key_F9), this, this, &EducatorTableWindow::jump);
    refresh();
}

// Returns 0 when there is no current row or it lies past m_rows, for example on an empty grid.
// Callers take 0 as "nothing selected".
int EducatorTableWindow::selectedId() const
{
    const int row = m_grid->currentRow();
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).ID : 0;
}

// Selects the first row with this id and makes it current. Returns false, leaving the selection as
// it was, when the id is not listed (for example when the filter hides it).
bool EducatorTableWindow::selectId(int id)
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).ID == id) {
            m_grid->selectRow(i);
            m_grid->setCurrentCell(i, 0);
            return true;
        }
    return false;
}

void EducatorTableWindow::refresh()
{
    // Read before m_rows is replaced, since selectedId looks the id up in the old rows.
    const int keep = selectedId();
    CEducatorsSet set(m_db);
    // qBound keeps the filter index within 0..4, so a -1 or the reset item (5) never becomes an
    // EducatorFilter. The sort index and search text go through unchanged.
    applyQuery(set, {EducatorFilter(qBound(0, m_filter->currentIndex(), 4)), m_sort->currentIndex(), m_search->text()});
    // When the set cannot be opened, the grid and m_rows keep their earlier contents.
    if (!set.Open()) {
        m_prompter.databaseError();
        return;
    }
    m_rows = set.Rows();
    m_grid->setRowCount(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        const EducatorRow &r = m_rows.at(i);
        // The order must match the headers. Sex true shows "مرد" and false "زن", and an inactive
        // educator gets an empty cell.
        const QStringList cells = {QString::number(r.ID), r.Name, r.Family, r.Tel, r.CellPhone,
                                   r.Sex ? QStringLiteral("مرد") : QStringLiteral("زن"),
                                   r.Active ? QStringLiteral("§") : QString(), dateText(r.EmployeeDate), r.CarType,
                                   numbertext::format(r.AmountFee), dateText(r.InsuranceDate),
                                   dateText(r.InspectionDate), dateText(r.EndEduCardDate)};
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
    controls::fitColumnsToContents(m_grid);
    // Falls back to the first row when the kept educator is gone. An empty list leaves no
    // selection.
    if (!selectId(keep) && !m_rows.isEmpty())
        m_grid->selectRow(0);
}

void EducatorTableWindow::addEducator()
{
    if (!users::require(AddRight, m_prompter))
        return;
    EducatorDialog dialog(m_db, m_prompter, 0, this);
    if (dialog.exec() == QDialog::Accepted) {
        // After refresh, the row selected before the dialog would stay selected, so the saved
        // educator is selected by its new id.
        refresh();
        selectId(dialog.savedRow().ID);
    }
}

void EducatorTableWindow::editEducator()
{
    const int id = selectedId();
    // An id of 0 returns before asking for the right.
    if (id == 0 || !users::require(EditRight, m_prompter))
        return;
    if (EducatorDialog::run(m_db, m_prompter, id, this))
        refresh();
}

void EducatorTableWindow::deleteEducator()
{
    // Uses the row itself instead of selectedId, because the confirmation label also needs the
    // name and family.
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rows.size() || !users::require(DeleteRight, m_prompter))
        return;
    const EducatorRow &r = m_rows.at(row);
    if (staff::deleteEducator(m_db, m_prompter, r.ID, personLabel(r.ID, r.Name, r.Family)))
        refresh();
}

reports::GridReportRequest EducatorTableWindow::reportRequest() const
{
    reports::GridReportRequest request;
    request.right = PrintRight;
    request.subject = QStringLiteral("جدول مربیان");
    // Read from ReportPaths::current() on each call, so the path in effect at print time is used.
    request.outputPath = ReportPaths::current().reports.educators;
    return request;
}

void EducatorTableWindow::print()
{
    reports::printGrid(this, m_prompter, reportRequest(), *m_grid->model());
}

void EducatorTableWindow::jump()
{
    // The right is asked before the number dialog opens.
    if (!users::require(JumpRight, m_prompter))
        return;
    bool ok = false;
    // The input starts at 1 and allows 1 to the largest int. Cancel leaves ok false and does
    // nothing.
    const int id = QInputDialog::getInt(this, QStringLiteral("پرش به کد"), QStringLiteral("کد مربی:"), 1, 1,
                                        2147483647, 1, &ok);
    // An id that is missing from the current rows, including one hidden by the filter or search,
    // only shows a message.
    if (ok && !selectId(id))
        m_prompter.showText(QStringLiteral("مربی با این کد در جدول نیست."), texts::TitleMessage, Icon::Information);
}
