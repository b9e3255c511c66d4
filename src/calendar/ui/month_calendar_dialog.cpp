/*
 * Shows one month of the calendar as a grid with a row per weekday and a column per week, and
 * returns the day the user picks as "yyyy/mm/dd". The constructor reads the date passed in as the
 * marked position and shows its month; showMonth rebuilds every cell from MonthLayout, colouring
 * days, today and the marked date, and choosing which cell is framed. Buttons, Page Up/Down, F11,
 * the mouse wheel, Enter and clicks all lead to showMonth or pickCell; a pick stores the text and
 * accepts, and pick() runs the whole dialog modally.
 */
#include "month_calendar_dialog.h"

#include "calendar/solar_date.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// A Windows colour value holds blue, green and red from the high byte to the low one.
QColor fromWindowsColour(int value)
{
    // For example 0x0000FF gives pure red: red is taken from the low byte and blue from the high
    // one.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Row r is weekday r, Saturday first, matching SolarDate's weekday index.
const char16_t *const kRowLabels[MonthLayout::kRows] = {
    u"شنبه", u"یکشنبه", u"دوشنبه", u"سهشنبه", u"چهارشنبه", u"پنجشنبه", u"جمعه",
};

QToolButton *makeButton(const QString &text, const QString &hint, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(28);
    return b;
}

// Frames the current cell instead of filling it, so that its colour (today, the date passed in)
// stays visible.
class FramedCurrentCell : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem plain = option;
        const bool selected = option.state & QStyle::State_Selected;
        // Dropping the selected and focus states lets the base paint the cell's own background
        // instead of the selection fill.
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        QStyledItemDelegate::paint(painter, plain, index);
        if (selected) {
            painter->save();
            painter->setPen(QPen(QColor(0x1f, 0x4f, 0xa0), 2));
            // The frame is inset by a pixel so its 2-pixel pen stays inside the cell.
            painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
            painter->restore();
        }
    }
};

} // namespace

QColor MonthCalendarDialog::dayColour()
{
    return fromWindowsColour(15724527);
}

QColor MonthCalendarDialog::todayColour()
{
    return fromWindowsColour(12448575);
}

QColor MonthCalendarDialog::markedColour()
{
    return fromWindowsColour(8240379);
}

MonthCalendarDialog::MonthCalendarDialog(const QString &text, QWidget *parent) : QDialog(parent)
{
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(QStringLiteral("monthCalendarDialog"));

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont big = m_title->font();
    big.setBold(true);
    // The title is bold and 1.2 times the label's normal size.
    big.setPointSizeF(big.pointSizeF() * 1.2);
    m_title->setFont(big);

    // In a right-to-left window the earlier month lies to the right: its arrow points right, the
    // next month's left. Triangles are not mirrored by the text direction as guillemets are.
    QToolButton *previous = makeButton(QStringLiteral("\u25B6"), QStringLiteral("نمایش ماه قبلی\nPage Up"), this);
    previous->setObjectName(QStringLiteral("previousButton"));
    QToolButton *next = makeButton(QStringLiteral("\u25C0"), QStringLiteral("نمایش ماه بعدی\nPage Down"), this);
    next->setObjectName(QStringLiteral("nextButton"));
    QToolButton *current = makeButton(QStringLiteral("ماه جاری"), QStringLiteral("پرش به ماه جاری\nF11"), this);
    current->setObjectName(QStringLiteral("currentButton"));
    QToolButton *exit = makeButton(QStringLiteral("خروج"), QStringLiteral("خروج\nEsc"), this);
    exit->setObjectName(QStringLiteral("exitButton"));
    connect(previous, &QToolButton::clicked, this, &MonthCalendarDialog::showPreviousMonth);
    connect(next, &QToolButton::clicked, this, &MonthCalendarDialog::showNextMonth);
    connect(current, &QToolButton::clicked, this, &MonthCalendarDialog::showCurrentMonth);
    connect(exit, &QToolButton::clicked, this, &QDialog::reject);

    auto *head = new QHBoxLayout;
    head->addWidget(previous);
    head->addWidget(m_title, 1);
    head->addWidget(next);

    m_grid = new QTableWidget(MonthLayout::kRows, MonthLayout::kColumns, this);
    m_grid->setObjectName(QStringLiteral("dayGrid"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setDefaultSectionSize(40);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(28);
    m_grid->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setItemDelegate(new FramedCurrentCell(m_grid));
    QStringList labels;
    for (const char16_t *label : kRowLabels)
        labels << QString::fromUtf16(label);
    m_grid->setVerticalHeaderLabels(labels);
    // Key presses go to the grid and wheel events to its viewport, so each gets its own filter.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid, &QTableWidget::cellClicked, this, &MonthCalendarDialog::pickCell);

    auto *foot = new QHBoxLayout;
    foot->addWidget(current);
    foot->addStretch(1);
    foot->addWidget(exit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_grid);
    layout->addLayout(foot);

    // The grid's exact size: its header plus five columns and seven rows.
    m_grid->verticalHeader()->setMinimumWidth(70);
    // The 70 pixels are the weekday header's minimum width; 40 and 28 are the fixed column and row
    // sizes set above.
    const int width = 70 + MonthLayout::kColumns * 40 + 2 * m_grid->frameWidth();
    const int height = MonthLayout::kRows * 28 + 2 * m_grid->frameWidth();
    m_grid->setFixedSize(width, height);
    // With a fixed size constraint the dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_marked = CalendarPosition::fromText(text);
    showMonth(m_marked.year, m_marked.month);
    m_grid->setFocus();
}

QString MonthCalendarDialog::pick(QWidget *parent, const QString &text)
{
    MonthCalendarDialog dialog(text, parent);
    // Exit, Esc or closing the window rejects the dialog and gives an empty text.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.pickedText();
}

QString MonthCalendarDialog::heading() const
{
    return m_title->text();
}

void MonthCalendarDialog::showMonth(int year, int month)
{
    m_page = MonthLayout::of(year, month);
    const QString title = SolarDate::MonthName(month) + QLatin1Char(' ') + QString::number(year);
    m_title->setText(title);
    setWindowTitle(title);

    const SolarDate today = SolarDate::Today();
    int currentRow = -1;
    int currentColumn = -1;
    int todayRow = -1;
    int todayColumn = -1;
    for (int r = 0; r < MonthLayout::kRows; ++r) {
        for (int c = 0; c < MonthLayout::kColumns; ++c) {
            const int day = m_page.dayAt(r, c);
            // Every call makes new items, replacing the previous month's cells.
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            if (day > 0) {
                item->setText(QString::number(day));
                QColor colour = dayColour();
                if (year == today.Year() && month == today.Month() && day == today.Day()) {
                    // The marked date is checked after today, so when both are the same day the
                    // marked colour wins.
                    colour = todayColour();
                    todayRow = r;
                    todayColumn = c;
                }
                if (year == m_marked.year && month == m_marked.month && day == m_marked.day) {
                    colour = markedColour();
                    currentRow = r;
                    currentColumn = c;
                }
                item->setBackground(colour);
            } else {
                // Only enabled, not selectable, so the blank cells around the month can never
                // become the current cell.
                item->setFlags(Qt::ItemIsEnabled);
            }
            m_grid->setItem(r, c, item);
        }
    }
    // The framed cell is the marked date, else today; a month holding neither frames nothing, so
    // no cell of it looks chosen.
    if (currentRow < 0) {
        currentRow = todayRow;
        currentColumn = todayColumn;
    }
    if (currentRow >= 0) {
        m_grid->setCurrentCell(currentRow, currentColumn);
    } else {
        // Clearing both the current item and the selection leaves no frame on the page.
        m_grid->setCurrentItem(nullptr);
        m_grid->clearSelection();
    }
}

void MonthCalendarDialog::showNextMonth()
{
    // The day is irrelevant to moving by a month, so 0 is passed.
    const CalendarPosition next = CalendarPosition{m_page.year, m_page.month, 0}.nextMonth();
    showMonth(next.year, next.month);
}

void MonthCalendarDialog::showPreviousMonth()
{
    const CalendarPosition previous = CalendarPosition{m_page.year, m_page.month, 0}.previousMonth();
    // When previousMonth gives back the same month, nothing earlier can be shown and the page
    // stays as it is.
    if (previous.year == m_page.year && previous.month == m_page.month)
        return;
    showMonth(previous.year, previous.month);
}

void MonthCalendarDialog::showCurrentMonth()
{
    const CalendarPosition current = CalendarPosition::currentMonth();
    showMonth(current.year, current.month);
}

bool MonthCalendarDialog::pickCurrent()
{
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    // No current cell, or a blank one, picks nothing.
    if (row < 0 || column < 0 || m_page.dayAt(row, column) == 0)
        return false;
    pickCell(row, column);
    return true;
}

void MonthCalendarDialog::pickCell(int row, int column)
{
    const int day = m_page.dayAt(row, column);
    if (day == 0)
        return;
    // The default '/' separator gives the same "yyyy/mm/dd" form the date field's mask uses.
    m_picked = SolarDate::ToText(m_page.year, m_page.month, day);
    accept();
}

bool MonthCalendarDialog::handleKey(int key)
{
    switch (key) {
    case Qt::Key_PageDown:
        showNextMonth();
        return true;
    case Qt::Key_PageUp:
        showPreviousMonth();
        return true;
    case Qt::Key_F11:
        showCurrentMonth();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is taken even when nothing is picked, so it never reaches QDialog and closes the
        // dialog through a default button.
        pickCurrent();
        return true;
    default:
        // Unhandled keys, Esc among them, go on to the grid or to QDialog, which rejects on Esc.
        return false;
    }
}

bool MonthCalendarDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Caught before the grid sees them, since the table itself uses Page Up and Page Down to move
    // the current cell.
    if (event->type() == QEvent::KeyPress && watched == m_grid) {
        if (handleKey(static_cast<QKeyEvent *>(event)->key()))
            return true;
    } else if (event->type() == QEvent::Wheel && watched == m_grid->viewport()) {
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        // Forward (away from the user) is the next month.
        if (delta > 0)
            showNextMonth();
        else if (delta < 0)
            showPreviousMonth();
        // Wheel events are always consumed, even with no vertical movement, so the fixed grid
        // never scrolls.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void MonthCalendarDialog::keyPressEvent(QKeyEvent *event)
{
    // Covers keys pressed while focus is outside the grid, which the filter does not see.
    if (!handleKey(event->key()))
        QDialog::keyPressEvent(event);
}
