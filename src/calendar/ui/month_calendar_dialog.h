#pragma once
#include "calendar/month_layout.h"

#include <QDialog>

class QLabel;
class QTableWidget;
class QToolButton;

// The month calendar: one row per weekday (Saturday first) and five week columns of day
// numbers. Page Down / Page Up (or the wheel) move a month, F11 returns to the current month,
// Enter or a click on a day picks it, Escape closes without a choice.
class MonthCalendarDialog : public QDialog
{
    Q_OBJECT
public:
    // text: the date to start from and mark, "yyyy/mm/dd" (empty or incomplete: today's month).
    explicit MonthCalendarDialog(const QString &text = QString(), QWidget *parent = nullptr);

    // Shows the calendar modally; the picked day as "yyyy/mm/dd", or an empty text.
    static QString pick(QWidget *parent, const QString &text);

    // The picked day as "yyyy/mm/dd" (empty until a day is picked).
    QString pickedText() const { return m_picked; }
    int shownYear() const { return m_page.year; }
    int shownMonth() const { return m_page.month; }
    QTableWidget *grid() const { return m_grid; }
    QString heading() const;

    void showNextMonth();
    void showPreviousMonth();
    void showCurrentMonth();
    // Picks the day of the current cell; false when the cell is empty.
    bool pickCurrent();

    // Colours of the cells (Windows colour values 15724527, 12448575 and 8240379).
    static QColor dayColour();
    static QColor todayColour();
    static QColor markedColour();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showMonth(int year, int month);
    bool handleKey(int key);
    void pickCell(int row, int column);

    CalendarPosition m_marked; // the date passed in (day 0: none)
    MonthLayout m_page;
    QLabel *m_title = nullptr;
    QTableWidget *m_grid = nullptr;
    QString m_picked;
};
