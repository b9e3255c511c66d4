#pragma once
#include <QString>

// The page of the month calendar: one row per weekday (Saturday first) and five week columns.
// Days are written into the row of their weekday and the current column, starting in column 0;
// the column advances after each Friday, and a sixth week wraps into column 0, where the first
// week left cells empty.
struct MonthLayout {
    static constexpr int kRows = 7;
    static constexpr int kColumns = 5;

    int year = 0;
    int month = 0;
    int days[kRows][kColumns] = {}; // day number, 0 for an empty cell

    int dayAt(int row, int column) const { return days[row][column]; }
    // The cell of a day; false when the day is not on the page.
    bool cellOf(int day, int *row, int *column) const;

    // The page of a month of a year from 1384 on (earlier years have no weekdays: the page is
    // left empty).
    static MonthLayout of(int year, int month);
};

// The month a calendar page shows and the day it marks.
struct CalendarPosition {
    int year = 0;
    int month = 0;
    int day = 0; // 0: no day marked

    // Reads a date text by position (year from the first four characters, month from the sixth
    // and seventh, day from the last two). An empty text or a part that is 0 starts at today's
    // month with no day marked. Years before 1384 are raised to 1384.
    static CalendarPosition fromText(const QString &text);

    // The month after; stays where it is in the last month of the calendar (1450).
    CalendarPosition nextMonth() const;
    // The month before; stays where it is in month 1 of 1384.
    CalendarPosition previousMonth() const;
    static CalendarPosition currentMonth();
};
