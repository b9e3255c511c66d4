/*
 * Shows the shifts in a read-only grid, filtered by year, month and educator and ordered by the
 * chosen sort, with commands to add and delete. refresh() rereads the rows through readShiftList
 * into m_rows and rebuilds the grid from them, so grid row r always matches m_rows[r];
 * deleteSelected relies on that. addShift goes through the replaceable m_openDialog and refreshes
 * only when it reports a change. deleteSelected calls deleteShift, which asks for confirmation
 * itself, and then refreshes.
 */
#include "shift_window.h"

#include "educator_list.h"
#include "shift_dialog.h"

#include "base/prompter.h"
#include "calendar/solar_date.h"
#include "data/tables.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace sessions;

namespace {

QToolButton *makeButton(const QString &hint, const QString &name, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    // The button shows only the hint's first line; the whole hint, with the shortcut on its second
    // line, becomes the tooltip.
    b->setText(hint.section(QLatin1Char('\n'), 0, 0));
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

ShiftWindow::ShiftWindow(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("شیفت کاری"));
    setObjectName(QStringLiteral("shiftWindow"));

    const SolarDate today = SolarDate::Today();
    m_years = new QComboBox(this);
    m_years->setObjectName(QStringLiteral("yearComboBox"));
    m_years->addItem(QStringLiteral("همه"), 0);
    for (int y = kFirstShiftYear; y <= kLastShiftYear; ++y)
        m_years->addItem(QString::number(y), y);
    // Preselects the current year; a year outside the list leaves "همه" (data 0, no year filter).
    m_years->setCurrentIndex(qMax(0, m_years->findData(today.Year())));

    m_months = new QComboBox(this);
    m_months->setObjectName(QStringLiteral("monthComboBox"));
    m_months->addItem(QStringLiteral("همه"), 0);
    for (int m = 1; m <= 12; ++m)
        m_months->addItem(SolarDate::MonthName(m), m);

    m_educators = new QComboBox(this);
    m_educators->setObjectName(QStringLiteral("educatorComboBox"));
    m_educators->addItem(QStringLiteral("همه"), 0);
    addEducatorChoices(m_educators, db, sessions::EducatorScope::All);

    m_sorts = new QComboBox(this);
    m_sorts->setObjectName(QStringLiteral("sortComboBox"));
    // refresh() casts the index to ShiftSort, so these texts must stay in the enum's order.
    m_sorts->addItems(shiftSortTexts());

    QToolButton *add = makeButton(QStringLiteral("افزودن شیفت کاری مربی\nInsert"),
                                  QStringLiteral("addButton"), this);
    QToolButton *remove = makeButton(QStringLiteral("حذف شیفت کاری"), QStringLiteral("deleteButton"), this);
    connect(add, &QToolButton::clicked, this, &ShiftWindow::addShift);
    connect(remove, &QToolButton::clicked, this, &ShiftWindow::deleteSelected);

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("سال:"), this));
    filters->addWidget(m_years);
    filters->addWidget(new QLabel(QStringLiteral("ماه:"), this));
    filters->addWidget(m_months);
    filters->addWidget(new QLabel(QStringLiteral("مربی:"), this));
    filters->addWidget(m_educators, 1);
    filters->addWidget(new QLabel(QStringLiteral("ترتیب:"), this));
    filters->addWidget(m_sorts);

    auto *commands = new QHBoxLayout;
    commands->addWidget(add);
    commands->addWidget(remove);
    commands->addStretch(1);

    m_grid = new QTableWidget(0, 6, this);
    m_grid->setObjectName(QStringLiteral("shiftGrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("ردیف"), QStringLiteral("مربی"),
                                       QStringLiteral("سال"), QStringLiteral("ماه"),
                                       QStringLiteral("شروع"), QStringLiteral("استراحت")});
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Pixel widths of the six columns in header order; the last column then stretches to fill the
    // window.
    const int widths[] = {50, 190, 60, 90, 60, 110};
    for (int c = 0; c < 6; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setMinimumSize(600, 320);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(commands);
    layout->addWidget(m_grid, 1);

    auto *insert = new QShortcut(QKeySequence(Qt::Key_Insert), this);
    connect(insert, &QShortcut::activated, this, &ShiftWindow::addShift);
    auto *reload = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), this);
    connect(reload, &QShortcut::activated, this, &ShiftWindow::refresh);

    // The default opener shows a modal ShiftDialog and returns whether it set or deleted a shift.
    m_openDialog = [this](QWidget *parent, int educatorId, int year, int month) {
        ShiftDialog dialog(m_db, m_prompter, educatorId, year, month, parent);
        dialog.exec();
        return dialog.changed();
    };

    // Connected only after every list is filled and preselected, so those setup changes cannot
    // call refresh() before m_grid exists; the explicit call below does the first load.
    for (QComboBox *list : {m_years, m_months, m_educators, m_sorts})
        connect(list, &QComboBox::currentIndexChanged, this, &ShiftWindow::refresh);
    refresh();
}

void ShiftWindow::refresh()
{
    if (!readShiftList(m_db, m_years->currentData().toInt(), m_months->currentData().toInt(),
                       m_educators->currentData().toInt(),
                       static_cast<ShiftSort>(qMax(0, m_sorts->currentIndex())), m_rows)) {
        // On a failed read the error is shown and the grid is emptied instead of keeping stale
        // rows.
        m_prompter.databaseError();
        m_rows.clear();
    }
    m_grid->clearContents();
    m_grid->setRowCount(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        const ShiftListRow &s = m_rows.at(r);
        // The result is used as the start index; a negative one means the stored time is not one
        // of the four starts, and the raw number is shown instead.
        const int index = CWorkTimeSet::KindOfTime(s.startTime);
        const QString cells[] = {
            QString::number(r + 1),
            s.educatorName,
            QString::number(s.year),
            SolarDate::MonthName(s.month),
            index >= 0 ? shiftStartText(index) : QString::number(s.startTime),
            restKindText(s.restKind) + (s.separateRest ? QStringLiteral(" - جداگانه") : QString()),
        };
        for (int c = 0; c < 6; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignCenter);
            m_grid->setItem(r, c, item);
        }
    }
}

void ShiftWindow::addShift()
{
    // The dialog opens on the current filters, so a filter left at "همه" (0) leaves that field
    // unchosen.
    if (m_openDialog && m_openDialog(this, m_educators->currentData().toInt(),
                                     m_years->currentData().toInt(), m_months->currentData().toInt()))
        refresh();
}

void ShiftWindow::deleteSelected()
{
    const int row = m_grid->currentRow();
    // With no selected row currentRow() gives -1, which returns here.
    if (row < 0 || row >= m_rows.size())
        return;
    const ShiftListRow s = m_rows.at(row);
    // The result is not inspected: deleteShift shows its own messages and asks before deleting,
    // and the grid is reread either way.
    deleteShift(m_db, s.educatorId, s.year, s.month, m_prompter);
    refresh();
}
