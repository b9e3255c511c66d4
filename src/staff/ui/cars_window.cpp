/*
 * Two dialogs for the cars table: CarDialog edits one car record, and CarsWindow lists every car
 * in a four-column grid with add, edit and delete buttons. CarsWindow opens CarDialog only through
 * its openCarDialog function member. That member returns true when the list should be read again,
 * and reload then keeps the selection on the same car number if it is still listed.
 * CarDialog::accept sends new rows to staff::addCar and changed rows to updateCar, and their
 * results show their own messages through the Prompter. CarDialog::addNew lets other windows add a
 * car after the cars right is checked.
 */
#include "cars_window.h"

#include "base/prompter.h"
#include "base/texts.h"
#include "controls/ui/command_binder.h"
#include "controls/ui/dialog_buttons.h"
#include "controls/ui/window_size.h"
#include "staff/cars.h"
#include "users/permissions.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace staff;

namespace {

// Right that addNew passes to users::require before it opens the dialog.
constexpr int kCarsRight = 85;

} // namespace

// An id of 0 means a new car, and only then is the number field editable. For any other id the row
// is read into m_before, and m_loaded records whether that read worked so that callers can test
// isLoaded before exec.
CarDialog::CarDialog(Database &db, Prompter &prompter, int id, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_new(id == 0)
{
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(QStringLiteral("carDialog"));
    setWindowTitle(m_new ? QStringLiteral("افزودن خودرو") : QStringLiteral("تغییر مشخصات خودرو"));
    // Drops the context-help button from the title bar.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto line = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(255);
        return e;
    };
    m_number = line("numberLineEdit");
    // Accepts whole numbers from 1 up, so a typed number can never be 0, the value addNew's caller
    // reads as nothing added.
    m_number->setValidator(new QIntValidator(1, 2147483647, m_number));
    // The number identifies the car, so an existing car cannot be renumbered here, and accept
    // ignores this field when editing.
    m_number->setReadOnly(!m_new);
    m_name = line("nameLineEdit");
    m_color = line("colorLineEdit");
    m_plate = line("plateLineEdit");
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("شماره خودرو:"), m_number);
    form->addRow(QStringLiteral("نام و مدل:"), m_name);
    form->addRow(QStringLiteral("رنگ:"), m_color);
    form->addRow(QStringLiteral("شماره پلاک:"), m_plate);
    auto *buttons = okCancelRow(this, QStringLiteral("انصراف"));
    // The OK button is found by its object name and relabelled. If okCancelRow made no child of
    // that name, it keeps its default text.
    if (auto *ok = findChild<QPushButton *>(QStringLiteral("okButton")))
        ok->setText(QStringLiteral("تائید"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    if (!m_new) {
        // The fields are filled even when the read fails. openCarDialog checks isLoaded and drops
        // the dialog in that case.
        m_loaded = readCar(m_db, id, &m_before);
        m_number->setText(QString::number(m_before.ID));
        m_name->setText(m_before.Name);
        m_color->setText(m_before.Color);
        m_plate->setText(m_before.CarNumber);
    }
}

void CarDialog::accept()
{
    // Starting from m_before keeps any CarRow column that the dialog does not show.
    CarRow row = m_before;
    row.ID = m_new ? m_number->text().toInt() : m_before.ID;
    row.Name = m_name->text().trimmed();
    row.Color = m_color->text().trimmed();
    row.CarNumber = m_plate->text().trimmed();
    if (m_new) {
        const Outcome o = staff::addCar(m_db, row);
        if (!o.show(m_prompter)) {
            (o.message == 15401 ? m_name : m_number)->setFocus();
            return;
        }
    } else {
        const CarUpdate u = updateCar(m_db, m_before, row);
        // On CarWrite::Changed the dialog does not close. It reports the result, re-reads the car
        // into m_before and refreshes the text fields, so the next OK is compared against the
        // fresh row.
        if (u.result == CarWrite::Changed) {
            reportWriteResult(m_prompter, RecordSet::WriteResult::Changed);
            readCar(m_db, m_before.ID, &m_before);
            m_name->setText(m_before.Name);
            m_color->setText(m_before.Color);
            m_plate->setText(m_before.CarNumber);
            return;
        }
        // Any other refusal keeps the dialog open, except CarWrite::Gone, which closes it as
        // rejected so the caller does not count it as saved.
        if (!u.refusal.show(m_prompter)) {
            if (u.result == CarWrite::Gone)
                QDialog::reject();
            return;
        }
    }
    // m_saved is set only after a successful save. addNew returns it, so a rejected dialog yields
    // an empty row.
    m_saved = row;
    QDialog::accept();
}

CarRow CarDialog::addNew(Database &db, Prompter &prompter, QWidget *parent)
{
    // Without the right, an empty row comes back. EducatorDialog::addCar treats an ID of 0 or less
    // as nothing added.
    if (!users::require(kCarsRight, prompter))
        return {};
    CarDialog dialog(db, prompter, 0, parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.savedRow();
}

CarsWindow::CarsWindow(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(QStringLiteral("carsWindow"));
    setWindowTitle(QStringLiteral("خودروها"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(QStringLiteral("carsGrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("شماره"), QStringLiteral("نام و مدل"), QStringLiteral("رنگ"),
                                       QStringLiteral("شماره پلاک")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Double-click and the Return shortcut both go through editCar, so its check for a selected
    // row applies to both.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { editCar(); });
    // WidgetShortcut makes Return act only while the grid has focus.
    auto *enter = new QShortcut(QKeySequence(Qt::Key_Return), m_grid, nullptr, nullptr, Qt::WidgetShortcut);
    connect(enter, &QShortcut::activated, this, &CarsWindow::editCar);

    auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // With autoDefault off, none of these buttons becomes the default when focused, so Return
        // is not also taken as a click.
        b->setAutoDefault(false);
        return b;
    };
    auto *add = button(QStringLiteral("افزودن"), "addButton");
    auto *edit = button(QStringLiteral("تغییر"), "editButton");
    auto *remove = button(QStringLiteral("حذف"), "deleteButton");
    auto *close = button(QStringLiteral("خروج"), "cancelButton");
    connect(add, &QPushButton::clicked, this, &CarsWindow::addCar);
    connect(edit, &QPushButton::clicked, this, &CarsWindow::editCar);
    connect(remove, &QPushButton::clicked, this, &CarsWindow::deleteCar);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addWidget(add);
    row->addWidget(edit);
    row->addWidget(remove);
    row->addStretch(1);
    row->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(row);

    // The standard openCarDialog. When an existing car cannot be read, it shows message 14090 and
    // returns true, so the caller re-reads the list and the missing car drops out. Otherwise it
    // runs the dialog modally and returns whether it was accepted.
    openCarDialog = [this](int id) {
        CarDialog dialog(m_db, m_prompter, id, this);
        if (!dialog.isLoaded()) {
            m_prompter.show(14090, texts::TitleMessage, Icon::Information);
            return true; // gone: read the list again
        }
        return dialog.exec() == QDialog::Accepted;
    };
    controls::resizeWithinScreen(this, QSize(620, 420));
    reload();
}

// Remembers the current car number first, because refilling the grid loses the selection.
// Afterwards it selects that car again, or the first row if the car is gone or nothing was
// selected. For example, with car 7 on row 3 and a car above it deleted, car 7 is found on row 2
// and selected there. On a read error the old rows and grid stay as they were.
void CarsWindow::reload()
{
    const int keep = selectedId();
    QVector<CarRow> cars;
    if (!readCars(m_db, &cars)) {
        m_prompter.databaseError();
        return;
    }
    // Grid row i always shows m_rows[i], which selectedId and selectId depend on. This holds
    // because sorting is not turned on for this grid.
    m_rows = cars;
    m_grid->setRowCount(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        const CarRow &c = m_rows.at(i);
        const QStringList cells{QString::number(c.ID), c.Name, c.Color, c.CarNumber};
        for (int col = 0; col < cells.size(); ++col)
            m_grid->setItem(i, col, new QTableWidgetItem(cells.at(col)));
    }
    m_grid->resizeColumnsToContents();
    // Room for a model's name and a colour before the plate takes the rest.
    m_grid->setColumnWidth(1, qMax(m_grid->columnWidth(1), 200));
    m_grid->setColumnWidth(2, qMax(m_grid->columnWidth(2), 100));
    if (!selectId(keep) && !m_rows.isEmpty()) {
        m_grid->setCurrentCell(0, 0);
    }
}

int CarsWindow::selectedId() const
{
    const int row = m_grid->currentRow();
    // Returns 0 when no row is current, and callers take that as nothing selected.
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).ID : 0;
}

bool CarsWindow::selectId(int id)
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (id > 0 && m_rows.at(i).ID == id) {
            m_grid->setCurrentCell(i, 0);
            return true;
        }
    return false;
}

void CarsWindow::addCar()
{
    // Tests can empty this function member, and an empty one does nothing.
    if (openCarDialog && openCarDialog(0))
        reload();
}

void CarsWindow::editCar()
{
    const int id = selectedId();
    if (id <= 0) {
        showChooseRowFirst(m_prompter);
        return;
    }
    if (openCarDialog && openCarDialog(id))
        reload();
}

void CarsWindow::deleteCar()
{
    const int id = selectedId();
    if (id <= 0) {
        showChooseRowFirst(m_prompter);
        return;
    }
    // The label comes from the listed row when there is one, otherwise from the bare number.
    const CarRow *shown = nullptr;
    for (const CarRow &c : m_rows)
        if (c.ID == id)
            shown = &c;
    const QString label = shown ? carLabel(*shown) : QString::number(id);
    // Deletion happens only on an explicit Yes. The car's label goes on the line above text 14004.
    if (m_prompter.showText(label + QLatin1Char('\n') + texts::get(14004), texts::TitleAlert, Icon::Exclamation,
                            Buttons::YesNo, 14004)
        != Answer::Yes)
        return;
    // The result shows its own success or refusal message, and the list is re-read either way.
    staff::deleteCar(m_db, id).show(m_prompter);
    reload();
}
