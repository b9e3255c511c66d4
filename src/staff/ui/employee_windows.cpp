/*
 * Edits employees in three windows: EmployeeDialog for one EmployeeRow, EmployeeTermsDialog for
 * that employee's pay amounts, and EmployeeTableWindow, which lists employees and opens both. The
 * record dialog keys its fields by schema column names and reads and writes the row through
 * values() at the positions EmployeeRow::schemaTable().indexOf gives. A dialog closes as accepted
 * only when the staff save function it calls returns true; otherwise it stays open with the user's
 * input. The table keeps m_rows in grid order, and selected() returns a pointer into m_rows. That
 * pointer is invalid once refresh replaces the rows.
 */
#include "employee_windows.h"

#include "base/number_text.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/ui/date_field.h"
#include "controls/ui/twips.h"
#include "controls/ui/window_size.h"
#include "reports/report_paths.h"
#include "reports/ui/grid_export.h"
#include "reports/ui/grid_printing.h"
#include "staff/educators.h"
#include "staff/employees.h"
#include "users/permissions.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace staff;

namespace {

enum Right { AddRight = 102, EditRight = 103, DeleteRight = 104, TermsRight = 105, PrintRight = 107 };

// QDialog::accept is virtual, so connecting the Ok button to it runs the subclasses' own accept,
// which saves before closing.
QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("تائید"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("انصراف"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QLineEdit *moneyEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    // Allows only digits and commas, up to 24 characters, and empty input, so "1,250,000" can be
    // typed but a minus sign or decimal point cannot.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]{0,24}")), e));
    return e;
}

// An unset date as the employees' table shows it.
QString tableDate(int value)
{
    // Drops the first two characters of the converted date. A zero or negative value shows the
    // fixed placeholder rather than an empty cell.
    return value > 0 ? SolarDate::ToText(value).mid(2) : QStringLiteral("00/00/00");
}

// Pairs of schema column and label. The column names must match EmployeeRow's schema, since
// indexOf finds each field's value position by them. The first eight pairs fill the right-hand
// form and the rest the left-hand one.
const std::pair<const char *, const char *> kTextFields[] = {
    {"Name", "نام:"},         {"Family", "نام خانوادگی:"}, {"FatherName", "نام پدر:"},
    {"IDNumber", "شناسنامه:"}, {"NationalID", "کد ملی:"},  {"BirthCity", "محل تولد:"},
    {"EduDegree", "تحصیلات:"}, {"Label", "سمت:"},          {"Tel", "تلفن:"},
    {"CellPhone", "همراه:"},   {"NeccTel", "تلفن ضروری:"}, {"ZipCode", "کد پستی:"},
    {"Address", "آدرس:"},      {"eMail", "پست الکترونیک:"}, {"Web", "وب:"},
    {"Description", "توضیحات:"}};
// Every date field goes into the right-hand form, after the first eight text fields.
const std::pair<const char *, const char *> kDateFields[] = {{"BirthDate", "تاریخ تولد:"},
                                                            {"EmployeeDate", "تاریخ استخدام:"},
                                                            {"SocInsuranceDate", "تاریخ بیمه:"},
                                                            {"EndWorkDate", "تاریخ پایان کار:"}};

} // namespace

EmployeeDialog::EmployeeDialog(Database &db, Prompter &prompter, const EmployeeRow *before, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_new(before == nullptr)
{
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(QStringLiteral("employeeDialog"));
    setWindowTitle(m_new ? QStringLiteral("افزودن کارمند") : QStringLiteral("تغییر مشخصات کارمند"));
    if (before)
        m_before = *before;
    auto *left = new QFormLayout;
    auto *right = new QFormLayout;
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("numberLineEdit"));
    // New numbers must be 1 to the largest int. When editing, the number is read-only, so accept
    // keeps m_before.ID as the key.
    m_number->setValidator(new QIntValidator(1, 2147483647, m_number));
    m_number->setReadOnly(!m_new);
    if (!m_new)
        m_number->setText(QString::number(m_before.ID));
    right->addRow(QStringLiteral("کد کارمند:"), m_number);
    // Read once; every field takes its starting value from this list at its schema position.
    const QVariantList values = m_before.values();
    const schema::Table &table = EmployeeRow::schemaTable();
    int n = 0;
    for (const auto &[column, label] : kTextFields) {
        auto *e = new QLineEdit(values.at(table.indexOf(QLatin1String(column))).toString(), this);
        e->setObjectName(QLatin1String(column));
        e->setMaxLength(255);
        (n++ < 8 ? right : left)->addRow(QString::fromUtf8(label), e);
        m_texts.insert(QLatin1String(column), e);
    }
    for (const auto &[column, label] : kDateFields) {
        auto *d = new DateField(this);
        d->setObjectName(QLatin1String(column));
        d->setValue(values.at(table.indexOf(QLatin1String(column))).toInt());
        right->addRow(QString::fromUtf8(label), d);
        m_dates.insert(QLatin1String(column), d);
    }
    auto *columns = new QHBoxLayout;
    // Under right-to-left layout, the first column added appears on the right, so "right" really
    // shows on the right.
    columns->addLayout(right);
    columns->addLayout(left);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(okCancel(this));
}

void EmployeeDialog::accept()
{
    // Starting from m_before keeps every column that has no field, for example the pay terms, as
    // it was.
    EmployeeRow row = m_before;
    QVariantList values = row.values();
    const schema::Table &table = EmployeeRow::schemaTable();
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
        values[table.indexOf(it.key())] = it.value()->text().trimmed();
    for (auto it = m_dates.cbegin(); it != m_dates.cend(); ++it) {
        int v = 0;
        // A date that acceptDate rejects is stored as -1, so the staff save checks can tell it
        // apart from an unset 0.
        values[table.indexOf(it.key())] = acceptDate(it.value()->text(), &v) ? v : -1;
    }
    row.assign(values);
    // For a new employee, an empty number field gives 0 from toInt; addEmployee is left to reject
    // it.
    row.ID = m_new ? m_number->text().toInt() : m_before.ID;
    // Only a successful add or update closes the dialog; on failure the fields keep what was
    // typed.
    const bool saved = m_new ? staff::addEmployee(m_db, m_prompter, row)
                             : staff::updateEmployee(m_db, m_prompter, m_before, row);
    if (saved)
        QDialog::accept();
}

EmployeeTermsDialog::EmployeeTermsDialog(Database &db, Prompter &prompter, const EmployeeRow &before, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_before(before)
{
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(QStringLiteral("employeeTermsDialog"));
    setWindowTitle(QStringLiteral("تعیین حقوق و مزایای کارمند"));
    // values, labels and m_fields are parallel arrays in the order base, reward, overtime, extend,
    // insurance, tax, fractional.
    const EmployeeTerms t = termsOf(before);
    const qint64 values[7] = {t.base, t.reward, t.overtime, t.extend, t.insurance, t.tax, t.fractional};
    const QString labels[7] = {QStringLiteral("حقوق پایه:"), QStringLiteral("پاداش:"),     QStringLiteral("اضافه کار:"),
                               QStringLiteral("دیگر اضافات:"), QStringLiteral("حق بیمه:"), QStringLiteral("مالیات حقوق:"),
                               QStringLiteral("دیگر کسورات:")};
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("کارمند:"), new QLabel(personLabel(before.ID, before.Name, before.Family), this));
    for (int i = 0; i < 7; ++i) {
        m_fields[i] = moneyEdit(this);
        // Amounts are shown through numbertext::format, the same form that fieldValue reads back
        // in accept.
        m_fields[i]->setText(numbertext::format(values[i]));
        form->addRow(labels[i], m_fields[i]);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okCancel(this));
}

void EmployeeTermsDialog::accept()
{
    qint64 v[7];
    for (int i = 0; i < 7; ++i)
        v[i] = numbertext::fieldValue(m_fields[i]->text());
    // The braced list must keep the constructor's order, since index i of m_fields holds the i-th
    // amount of the terms.
    if (saveEmployeeTerms(m_db, m_prompter, m_before, {v[0], v[1], v[2], v[3], v[4], v[5], v[6]}))
        QDialog::accept();
}

EmployeeTableWindow::EmployeeTableWindow(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(QStringLiteral("employeeTableWindow"));
    setWindowTitle(QStringLiteral("جدول کارمندان"));
    controls::resizeWithinScreen(this, QSize(1100, 520));
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("employeeGrid"));
    QStringList headers;
    // The ids 1230 to 1242 inclusive give 13 headers, matching the 13 widths here and the 13 cells
    // that refresh writes.
    for (int id = 1230; id <= 1242; ++id)
        headers << texts::get(id);
    const int widths[] = {250, 600, 1100, 2200, 1100, 1200, 1200, 1000, 1100, 1000, 1000, 1100, 2000};
    m_grid->setColumnCount(headers.size());
    m_grid->setHorizontalHeaderLabels(headers);
    for (int i = 0; i < headers.size(); ++i)
        m_grid->setColumnWidth(i, controls::twips(widths[i]));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();

    auto button = [this](const QString &text, const QString &tip, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setToolTip(tip);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    QPushButton *add = button(QStringLiteral("استخدام"), QStringLiteral("افزودن کارمند"), "addButton");
    QPushButton *edit = button(QStringLiteral("تغییر"), QStringLiteral("تغییر مشخصات کارمند"), "editButton");
    QPushButton *remove = button(QStringLiteral("حذف"), QStringLiteral("حذف کارمند"), "deleteButton");
    QPushButton *terms = button(QStringLiteral("حقوق و دستمزد"), QStringLiteral("تعیین حقوق و مزایای کارمند"), "termsButton");
    QPushButton *report = button(QStringLiteral("گزارش"), QStringLiteral("نمایش گزارش\nCtrl+F2"), "printButton");
    QPushButton *refreshButton = button(QStringLiteral("نوسازی"), QStringLiteral("نوسازی جدول \nCtrl+Q"), "refreshButton");
    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {add, edit, remove, terms, report, refreshButton})
        commands->addWidget(b);
    commands->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(commands);
    using spreadsheet::CellKind;
    // The indices follow the cells in refresh: 1 is the id, 2 the hiring date, 7 the birth date,
    // 10 the insurance date and 11 the end-of-work date.
    reports::setColumnKinds(*m_grid->model(), {{1, CellKind::Number}, {2, CellKind::Date}, {7, CellKind::Date},
                                               {10, CellKind::Date}, {11, CellKind::Date}});
    reports::addExportCommands(report, m_grid, m_prompter, [this] { return reportRequest(); });
    connect(add, &QPushButton::clicked, this, &EmployeeTableWindow::addEmployee);
    connect(edit, &QPushButton::clicked, this, &EmployeeTableWindow::editEmployee);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &EmployeeTableWindow::editEmployee);
    connect(remove, &QPushButton::clicked, this, &EmployeeTableWindow::deleteEmployee);
    connect(terms, &QPushButton::clicked, this, &EmployeeTableWindow::editTerms);
    connect(report, &QPushButton::clicked, this, &EmployeeTableWindow::print);
    connect(refreshButton, &QPushButton::clicked, this, &EmployeeTableWindow::refresh);
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+F2")), this, this, &EmployeeTableWindow::print);
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), this, this, &EmployeeTableWindow::refresh);
    refresh();
}

const EmployeeRow *EmployeeTableWindow::selected() const
{
    const int row = m_grid->currentRow();
    // Null when nothing valid is current. The pointer goes into m_rows, so it is valid only until
    // the next refresh.
    return row >= 0 && row < m_rows.size() ? &m_rows.at(row) : nullptr;
}

bool EmployeeTableWindow::selectId(int id)
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).ID == id) {
            m_grid->selectRow(i);
            // Column 1 is the id; column 0 is always empty.
            m_grid->setCurrentCell(i, 1);
            return true;
        }
    return false;
}

void EmployeeTableWindow::refresh()
{
    // Taken before m_rows is replaced, because selected() points into the old rows.
    const int keep = selected() ? selected()->ID : 0;
    CEmployeesSet set(m_db);
    // This window always lists every employee, with no filter or search, ordered by ID, then Name,
    // then Family.
    set.m_strSort = QStringLiteral("ID,Name,Family");
    if (!set.Open()) {
        m_prompter.databaseError();
        return;
    }
    m_rows = set.Rows();
    m_grid->setRowCount(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        const EmployeeRow &r = m_rows.at(i);
        // The name is joined and trimmed, so a missing part leaves no stray space: "Ali" with an
        // empty family gives "Ali".
        const QStringList cells = {QString(), QString::number(r.ID), tableDate(r.EmployeeDate),
                                   (r.Name + QLatin1Char(' ') + r.Family).trimmed(), r.Tel, r.CellPhone, r.NationalID,
                                   tableDate(r.BirthDate), r.Label, r.EduDegree, tableDate(r.SocInsuranceDate),
                                   tableDate(r.EndWorkDate), r.Description};
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
    // Falls back to the first row when the kept id is gone. An empty list leaves no selection.
    if (!selectId(keep) && !m_rows.isEmpty())
        m_grid->selectRow(0);
}

void EmployeeTableWindow::addEmployee()
{
    if (!users::require(AddRight, m_prompter))
        return;
    EmployeeDialog dialog(m_db, m_prompter, nullptr, this);
    if (dialog.exec() == QDialog::Accepted) {
        refresh();
        // The dialog still exists after exec, so the typed number is read from it to select the
        // new employee.
        selectId(dialog.numberEdit()->text().toInt());
    }
}

void EmployeeTableWindow::editEmployee()
{
    const EmployeeRow *r = selected();
    if (!r || !users::require(EditRight, m_prompter))
        return;
    // The dialog takes the row's values while building, before refresh replaces m_rows.
    EmployeeDialog dialog(m_db, m_prompter, r, this);
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}

void EmployeeTableWindow::deleteEmployee()
{
    const EmployeeRow *r = selected();
    if (!r || !users::require(DeleteRight, m_prompter))
        return;
    // The row pointer is used only before refresh, which runs only after a successful delete.
    if (staff::deleteEmployee(m_db, m_prompter, r->ID, personLabel(r->ID, r->Name, r->Family)))
        refresh();
}

void EmployeeTableWindow::editTerms()
{
    const EmployeeRow *r = selected();
    if (!r || !users::require(TermsRight, m_prompter))
        return;
    // The terms dialog gets the whole row, so saveEmployeeTerms can start from the current values.
    EmployeeTermsDialog dialog(m_db, m_prompter, *r, this);
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}

reports::GridReportRequest EmployeeTableWindow::reportRequest() const
{
    reports::GridReportRequest request;
    request.right = PrintRight;
    request.subject = QStringLiteral("جدول کارمندان");
    // Read from ReportPaths::current() each time a report is requested.
    request.outputPath = ReportPaths::current().reports.employees;
    return request;
}

void EmployeeTableWindow::print()
{
    // Prints the grid's model as the last refresh left it, with the right and title from
    // reportRequest.
    reports::printGrid(this, m_prompter, reportRequest(), *m_grid->model());
}
