/*
 * Lists one educator's periodic items and adds or deletes them. Changing the educator runs fill,
 * which reloads m_items through periodicItems and rebuilds the grid. m_items stays in row order
 * with the grid, so a grid row picks the item to delete. addItem and deleteItem hand the work to
 * addPeriodicItem and deletePeriodicItem, then refill.
 */
#include "periodic_items_window.h"

#include "salary_terms_dialog.h"

#include "base/number_text.h"
#include "base/prompter.h"
#include "calendar/solar_date.h"
#include "calendar/ui/date_field.h"
#include "controls/ui/twips.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace staff;

PeriodicItemsWindow::PeriodicItemsWindow(Database &db, Prompter &prompter, int educatorId, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(QStringLiteral("periodicItemsWindow"));
    setWindowTitle(QStringLiteral("حساب دوره ای"));
    resize(760, 480);

    m_educators = new QComboBox(this);
    m_educators->setObjectName(QStringLiteral("educatorComboBox"));
    // The active educators, with the one asked for listed even when inactive.
    fillEducatorList(db, m_educators, educatorId, true);
    // When the requested educator is not active, the list is rebuilt with all educators so that
    // educator can still be chosen. fillEducatorList clears the list first.
    if (educatorId > 0 && m_educators->findData(educatorId) < 0) {
        fillEducatorList(db, m_educators, educatorId, false);
    }
    m_date = new DateField(this);
    m_date->setObjectName(QStringLiteral("dateField"));
    m_date->setValue(SolarDate::TodayValue());
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(QStringLiteral("amountLineEdit"));
    // The amount accepts only digits and comma separators, up to 24 characters, so no sign can be
    // typed.
    m_amount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]{0,24}")), m_amount));
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("titleLineEdit"));
    m_title->setMaxLength(120);
    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("noteLineEdit"));
    m_note->setMaxLength(120);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("headingLabel"));

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("itemsGrid"));
    m_grid->setColumnCount(4);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("تاریخ"), QStringLiteral("مبلغ"), QStringLiteral("شرح"),
                                       QStringLiteral("کاربر")});
    const int widths[] = {1400, 1800, 4200, 800};
    for (int i = 0; i < 4; ++i)
        m_grid->setColumnWidth(i, controls::twips(widths[i]));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();

    auto *add = new QPushButton(QStringLiteral("افزودن"), this);
    add->setObjectName(QStringLiteral("addButton"));
    add->setToolTip(QStringLiteral("افزودن به حساب مربی\nEnter"));
    add->setDefault(true);
    auto *remove = new QPushButton(QStringLiteral("حذف"), this);
    remove->setObjectName(QStringLiteral("deleteButton"));
    remove->setToolTip(QStringLiteral("حذف سطر اضافه شده"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("مربی:"), m_educators);
    form->addRow(QStringLiteral("تاریخ:"), m_date);
    form->addRow(QStringLiteral("مبلغ:"), m_amount);
    form->addRow(QStringLiteral("عنوان:"), m_title);
    form->addRow(QStringLiteral("توضیح:"), m_note);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(m_heading);
    layout->addWidget(m_grid, 1);

    connect(m_educators, qOverload<int>(&QComboBox::currentIndexChanged), this, &PeriodicItemsWindow::fill);
    connect(add, &QPushButton::clicked, this, &PeriodicItemsWindow::addItem);
    connect(remove, &QPushButton::clicked, this, &PeriodicItemsWindow::deleteItem);
    fill();
}

// The heading is set even with no educator. The grid is emptied before the id check, so no
// educator leaves it blank.
void PeriodicItemsWindow::fill()
{
    const int id = m_educators->currentData().toInt();
    m_heading->setText(QStringLiteral("کسورات دوره ای مربی - ") + m_educators->currentText());
    m_grid->setRowCount(0);
    if (id <= 0)
        return;
    if (!periodicItems(m_db, id, &m_items)) {
        m_prompter.databaseError();
        return;
    }
    m_grid->setRowCount(m_items.size());
    for (int r = 0; r < m_items.size(); ++r) {
        const AccountingRow &a = m_items.at(r).row;
        // One row per item: date text, formatted amount, description and user number.
        const QStringList cells = {SolarDate::ToText(a.Date), numbertext::format(a.Amount), a.Description,
                                   QString::number(a.UserID)};
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
}

// Raw field texts go to addPeriodicItem. On success only the amount is cleared, so the date, title
// and note carry over to the next entry.
void PeriodicItemsWindow::addItem()
{
    if (addPeriodicItem(m_db, m_prompter, {m_educators->currentData().toInt(), m_date->text(), m_amount->text(),
                                           m_title->text(), m_note->text()})) {
        m_amount->clear();
        fill();
    }
}

void PeriodicItemsWindow::deleteItem()
{
    // currentRow is -1 with nothing selected. The size check also stops a row that m_items does
    // not have.
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_items.size())
        return;
    // The grid is reloaded after the delete call whatever its outcome.
    deletePeriodicItem(m_db, m_prompter, m_items.at(row));
    fill();
}
