/*
 * Builds the grid a month calendar page shows and moves the page between months. MonthLayout::of
 * places each day by its SolarDate weekday, and cellOf finds a day again. CalendarPosition reads a
 * typed date text, clamps it to the years that have weekdays, and steps month by month within the
 * calendar's range, clearing the marked day on each step.
 */
#include "month_layout.h"

#include "solar_date.h"

namespace {

// Reads only leading digits: "05" gives 5, while "/0" and "" give 0.
int readDigits(const QString &text)
{
    int value = 0;
    for (const QChar c : text) {
        if (!c.isDigit())
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

} // namespace

bool MonthLayout::cellOf(int day, int *row, int *column) const
{
    // Empty cells hold 0, so 0 and negatives are refused before the search.
    if (day <= 0)
        return false;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            if (days[r][c] == day) {
                if (row)
                    *row = r;
                if (column)
                    *column = c;
                return true;
            }
        }
    }
    return false;
}

MonthLayout MonthLayout::of(int year, int month)
{
    MonthLayout page;
    page.year = year;
    page.month = month;
    int weekday = SolarDate::Weekday(SolarDate::MakeValue(year, month, 1));
    // Weekday gives -1 for years before the first weekday year, leaving every cell 0.
    if (weekday < 0)
        return page;
    const int length = SolarDate::DaysInMonth(year, month);
    int column = 0;
    for (int day = 1; day <= length; ++day) {
        // Example: a 31-day month starting on Friday (row 6) puts day 1 in column 0, days 2..8 in
        // column 1, up to 23..29 in column 4, and wraps 30 and 31 into rows 0 and 1 of column 0.
        page.days[weekday][column] = day;
        if (weekday == 6) {
            column = (column + 1) % kColumns;
            weekday = 0;
        } else {
            ++weekday;
        }
    }
    return page;
}

CalendarPosition CalendarPosition::fromText(const QString &text)
{
    CalendarPosition pos;
    pos.year = readDigits(text.left(4));
    pos.month = readDigits(text.mid(5, 2));
    pos.day = readDigits(text.right(2));
    // "1394/05/12" gives 1394, 5 and 12; any part reading 0 replaces all three with today's month
    // and no day.
    if (text.trimmed().isEmpty() || pos.year == 0 || pos.month == 0 || pos.day == 0)
        pos = currentMonth();
    if (pos.month > 12)
        pos.month = 12;
    if (pos.year < SolarDate::kFirstWeekdayYear)
        pos.year = SolarDate::kFirstWeekdayYear;
    return pos;
}

CalendarPosition CalendarPosition::nextMonth() const
{
    // Every return has day 0, so moving always clears the marked day.
    if (year > SolarDate::kLastYear || (year == SolarDate::kLastYear && month >= 12))
        return {year, month, 0};
    CalendarPosition pos{year, month + 1, 0};
    if (pos.month > 12) {
        pos.month = 1;
        ++pos.year;
    }
    return pos;
}

CalendarPosition CalendarPosition::previousMonth() const
{
    if (year < SolarDate::kFirstWeekdayYear
        || (year == SolarDate::kFirstWeekdayYear && month <= 1))
        return {year, month, 0};
    CalendarPosition pos{year, month - 1, 0};
    if (pos.month < 1) {
        pos.month = 12;
        --pos.year;
    }
    return pos;
}

CalendarPosition CalendarPosition::currentMonth()
{
    const SolarDate today = SolarDate::Today();
    // A clock set before the first weekday year still opens a page that has weekdays.
    return {qMax(today.Year(), SolarDate::kFirstWeekdayYear), today.Month(), 0};
}
