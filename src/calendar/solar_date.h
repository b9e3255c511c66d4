#pragma once
#include <QString>

// Solar (Jalali) dates. A date value is the integer (year * 100 + month) * 100 + day, for example
// 13940512; 0 means no date.
//
// One calendar is used throughout: the one the Gregorian conversion yields. Its leap years repeat
// every 33 years: counting cycles of 33 years from the year 979, the years at offsets 0, 4, 8, ...
// 28 of each cycle have 366 days (1403 and 1408 are leap years, 1404 to 1407 are not). Leap years,
// month lengths, the day arithmetic and the weekday all follow that rule, for the years 1250 to
// 1450; years outside that range are never leap years and have no month lengths.
class SolarDate
{
public:
    enum ParseStatus {
        ParseNotADate = -3, // a separator is missing
        ParseInvalid = -1,  // a part is out of range, or day 31 in months 7..12
        ParseOk = 1,        // the parts were read (all 0 for an empty field)
    };

    struct Parsed {
        int year = 0;
        int month = 0;
        int day = 0;
        int status = ParseNotADate;

        bool ok() const { return status == ParseOk; }
        // A field left empty (or holding only the century digits of its mask).
        bool isEmpty() const { return ok() && year == 0 && month == 0 && day == 0; }
        // Read, and a day that exists (see IsDay).
        bool isDay() const { return ok() && SolarDate::IsDay(year, month, day); }
        int value() const;
    };

    static constexpr int kFirstYear = 1250;
    static constexpr int kLastYear = 1450;
    // The first year that has weekdays (and the floor of the month calendar).
    static constexpr int kFirstWeekdayYear = 1384;

    SolarDate() = default;
    explicit SolarDate(int value) { SetFromValue(value); }
    SolarDate(int year, int month, int day) { SetSolar(year, month, day); }

    static SolarDate FromGregorian(int year, int month, int day);
    static SolarDate Today();

    // Converts the clock's Gregorian date and marks the date as taken from the clock.
    void SetToday();
    // Stores the Gregorian date and converts it. A year outside 1900..2100, a month outside 1..12
    // or a day outside 1..31 leaves the solar parts unchanged.
    void SetGregorian(int year, int month, int day);
    // Stores the solar parts without checks.
    void SetSolar(int year, int month, int day);
    void SetFromValue(int value);

    int Year() const { return m_year; }
    int Month() const { return m_month; }
    int Day() const { return m_day; }
    int GregorianYear() const { return m_gYear; }
    int GregorianMonth() const { return m_gMonth; }
    int GregorianDay() const { return m_gDay; }
    bool FromClock() const { return m_fromClock; }
    int Value() const { return MakeValue(m_year, m_month, m_day); }

    // Year in 1250..1450, month in 1..12, day in 1..31: parts that can be named (MonthName,
    // ToLongText). Whether the day exists is IsDay().
    bool IsValid() const;
    // A day that exists in the calendar: a year of its range, month 1..12, a day from 1 to the
    // month's length (day 30 of month 12 only in a leap year).
    bool IsDay() const { return IsDay(m_year, m_month, m_day); }
    static bool IsDay(int year, int month, int day);
    // The same for a date value; 0 (no date) and negative values are no day.
    static bool IsDay(int value);
    // 0 Saturday .. 6 Friday; -1 for a year before 1384.
    int Weekday() const;
    // The weekday's name; empty for a year before 1384.
    QString WeekdayName() const;
    // The month's name; empty when the date is not valid.
    QString MonthName() const;
    // 0 Friday, 1 an odd day (Sunday, Tuesday, Thursday), 2 an even day (Saturday, Monday,
    // Wednesday); -1 when the date has no weekday.
    int DayKind() const;
    // "weekday, day month year" (separator ' ') or "weekday, day<c>month<c>year"; the weekday part
    // and its comma are left out when not wanted, the month is a name or a number. Empty when the
    // date is not valid.
    QString ToLongText(bool monthAsName, bool withWeekday, QChar separator = QLatin1Char(' ')) const;

    static bool IsLeapYear(int year);
    // 31, 30 or 29/30 for month 12; 0 for a month outside 1..12 or a year outside 1250..1450.
    static int DaysInMonth(int year, int month);
    // The name of month 1..12, else empty.
    static QString MonthName(int month);
    // The name of weekday index 0..6, else empty.
    static QString WeekdayName(int index);
    // Weekday index of a date value (see Weekday()).
    static int Weekday(int value);
    static int DayKindOf(int weekday);

    static int MakeValue(int year, int month, int day) { return (year * 100 + month) * 100 + day; }
    static void SplitValue(int value, int &year, int &month, int &day);
    // "yyyy/mm/dd" with zero-padded parts.
    static QString ToText(int value);
    static QString ToText(int year, int month, int day, QChar separator = QLatin1Char('/'));
    // Reads a typed date (see ParseStatus). Month 12 is not checked against leap years, nor is
    // day 0; callers that need a complete date ask Parsed::isDay().
    static Parsed ParseText(const QString &text, QChar separator = QLatin1Char('/'));

    static int TodayValue();
    static int NextDay(int value);
    static int PrevDay(int value);
    // The number of NextDay steps from `from` to reach `to`; 0 when from >= to.
    static int DaysBetween(int from, int to);
    // The date value that lies `days` days after (or, when negative, before) value.
    static int AddDays(int value, int days);
    static bool IsBeforeToday(int year, int month, int day);
    static bool IsBeforeToday(int value);

private:
    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
    int m_gYear = 0;
    int m_gMonth = 0;
    int m_gDay = 0;
    bool m_fromClock = false;
};

// A date field as the record windows accept it: empty (or the bare mask "____/__/__") gives 0, a
// typed day that exists gives its value (Persian digits read as ASCII); anything else is refused
// and value is 0.
bool acceptDate(const QString &text, int *value);
