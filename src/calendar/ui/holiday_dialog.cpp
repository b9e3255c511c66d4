/*
 * Lists the holidays of one year, or of all years, from a holiday record set, and adds, deletes
 * and imports holidays through the holidays functions. Each change is followed by refresh, which
 * reselects the set for the year in the combo box and rebuilds the grid, so grid row r always
 * matches record r of the set. The add dialog and the file chooser are held as replaceable
 * functions, so the dialog can run without modal windows.
 */
#include "holiday_dialog.h"

#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/holidays.h"
#include "calendar/solar_date.h"
#include "data/tables.h"
#include "holiday_add_dialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Column widths are given in twips; at 15 to a pixel, 500, 1900 and 2200 give 33, 126 and 146
// pixels.
constexpr int kTwipsPerPixel = 15;

QToolButton *makeButton(const QString &hint, const QString &name, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(hint);
    b->setToolTip(hint);
    // The hint serves as both the button's text and its tooltip.
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

HolidayDialog::HolidayDialog(CHolydaysSet &holidays, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_set(holidays), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("تعطیلات"));
    setObjectName(QStringLiteral("holidayDialog"));

    // Entry 0 is every year, entry k the year 1383 + k, up to ten years after the current one.
    m_years = new QComboBox(this);
    m_years->setObjectName(QStringLiteral("yearComboBox"));
    m_years->addItem(QStringLiteral("همه سالها"));
    const int thisYear = SolarDate::Today().Year();
    // Ten years past the current one, but never before the first weekday year or after the last
    // year of the calendar: a current year of 1403 lists up to 1413.
    const int lastYear = qMin(qMax(thisYear + 10, SolarDate::kFirstWeekdayYear), int(SolarDate::kLastYear));
    for (int year = holidays::yearOfEntry(1); year <= lastYear; ++year)
        m_years->addItem(QString::number(year));

    QToolButton *add = makeButton(QStringLiteral("افزودن تعطیلی"), QStringLiteral("addButton"), this);
    QToolButton *remove = makeButton(QStringLiteral("حذف تعطیلی"), QStringLiteral("deleteButton"), this);
    QToolButton *read = makeButton(QStringLiteral("خواندن فایل بروز رسانی تقویم"),
                                   QStringLiteral("readFileButton"), this);
    connect(add, &QToolButton::clicked, this, &HolidayDialog::addHoliday);
    connect(remove, &QToolButton::clicked, this, &HolidayDialog::deleteHoliday);
    connect(read, &QToolButton::clicked, this, &HolidayDialog::readUpdateFile);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("سال:"), this));
    bar->addWidget(m_years);
    bar->addStretch(1);
    bar->addWidget(add);
    bar->addWidget(remove);
    bar->addWidget(read);

    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("holidayGrid"));
    m_grid->setHorizontalHeaderLabels({texts::get(1390), texts::get(1391), texts::get(1392)});
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    const int widths[] = {500, 1900, 2200};
    int total = 0;
    for (int c = 0; c < 3; ++c) {
        m_grid->setColumnWidth(c, widths[c] / kTwipsPerPixel);
        total += widths[c] / kTwipsPerPixel;
    }
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // With the widths above, total is 305, so the grid is at least 329 pixels wide.
    m_grid->setMinimumSize(total + 24, 300);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);

    auto *reload = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), this);
    connect(reload, &QShortcut::activated, this, &HolidayDialog::refresh);

    // The date and type are read even when the dialog is cancelled; callers go by confirmed.
    m_askAdd = [this](QWidget *parent) {
        HolidayAddDialog dialog(m_prompter, parent);
        NewHoliday h;
        h.confirmed = dialog.exec() == QDialog::Accepted;
        h.date = dialog.date();
        h.type = dialog.type();
        return h;
    };
    m_chooseFile = [](QWidget *parent) {
        return QFileDialog::getOpenFileName(
            parent, QString(), QString(),
            QStringLiteral("Korvesta Calendar Format (*.kcf);;All Files (*.*)"));
    };

    // A year outside the list selects its nearest end; the signal is connected only afterwards, so
    // this does not start a refresh of its own before the explicit one below.
    m_years->setCurrentIndex(qBound(0, holidays::entryOfYear(thisYear), m_years->count() - 1));
    connect(m_years, &QComboBox::currentIndexChanged, this, &HolidayDialog::refresh);
    refresh();
}

int HolidayDialog::shownYear() const
{
    return holidays::yearOfEntry(m_years->currentIndex());
}

void HolidayDialog::refresh()
{
    // A failed select is reported, but the grid is still rebuilt from whatever the set holds.
    if (!holidays::select(m_set, shownYear()))
        m_prompter.databaseError();
    const QVector<HolydayRow> &rows = m_set.Rows();
    // A set that is not open shows as having no holidays.
    const int count = m_set.IsOpen() ? int(rows.size()) : 0;
    m_grid->clearContents();
    // With no holidays the grid keeps one empty row.
    m_grid->setRowCount(qMax(1, count));
    for (int r = 0; r < count; ++r) {
        const HolydayRow &h = rows.at(r);
        // The first column is the 1-based position in the list, not a stored number.
        const QString cells[] = {QString::number(r + 1), SolarDate::ToText(h.Date),
                                 holidays::typeName(h.Type)};
        for (int c = 0; c < 3; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignCenter);
            m_grid->setItem(r, c, item);
        }
    }
}

void HolidayDialog::addHoliday()
{
    const NewHoliday h = m_askAdd ? m_askAdd(this) : NewHoliday();
    if (!h.confirmed)
        return;
    // With all years shown the new holiday is already in the list, so only a specific year needs
    // switching.
    if (holidays::add(m_set, h.date, h.type, m_prompter) && shownYear() != 0) {
        // Show the year of the new holiday (refresh follows the change of year).
        const int entry = holidays::entryOfYear(h.date / 10000);
        if (entry > 0 && entry < m_years->count() && entry != m_years->currentIndex()) {
            m_years->setCurrentIndex(entry);
            // Changing the index emits currentIndexChanged, which refreshes, so refreshing here
            // would do it twice.
            return;
        }
    }
    refresh();
}

void HolidayDialog::deleteHoliday()
{
    const int row = m_grid->currentRow();
    // The placeholder empty row shown when there are no holidays is row 0 with a record count of
    // 0, so it is never deleted.
    if (row < 0 || row >= m_set.GetRecordCount())
        return;
    // Removal is by position, which works because refresh fills grid rows in the set's row order.
    holidays::removeAt(m_set, row, m_prompter);
    refresh();
}

void HolidayDialog::readUpdateFile()
{
    const QString path = m_chooseFile ? m_chooseFile(this) : QString();
    // An empty path means the chooser was cancelled, and nothing is read.
    if (path.isEmpty())
        return;
    holidays::importFile(m_set, path, m_prompter);
    refresh();
}
