/*
 * Handles solar calendar dates stored as yyyymmdd integers, such as 13940512. Leap years follow a
 * 33-year cycle counted from year 979, and only years from kFirstYear to kLastYear have month
 * lengths; weekdays exist from kFirstWeekdayYear on. A SolarDate keeps both its solar parts and
 * the Gregorian parts it was set from, and SetGregorian converts by counting days, while the
 * static helpers work on integer values directly. Parsing accepts typed text with Persian or
 * Arabic-Indic digits, and month and weekday names come from the numbered texts.
 */
#include "solar_date.h"

#include "base/clock.h"
#include "base/persian_text.h"
#include "base/texts.h"

namespace {

constexpr int kCycleStartYear = 979; // first year of a 33-year cycle
constexpr int kCycleYears = 33;
constexpr int kFirstMonthNameId = 170; // 170..181
constexpr int kSaturdayNameId = 163;   // index 0
constexpr int kSundayNameId = 157;     // indexes 1..6 are 157..162

// Month lengths of a common year.
constexpr int kMonthLength[12] = {31, 31, 31, 31, 31, 31, 30, 30, 30, 30, 30, 29};
// Days of a year before the first day of each month.
constexpr int kDaysBeforeMonth[12] = {0, 31, 62, 93, 124, 155, 186, 216, 246, 276, 306, 336};

// Rounds toward minus infinity, unlike /: floorDiv(-1, 33) is -1, where -1 / 33 is 0.
int floorDiv(int a, int b)
{
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

int floorMod(int a, int b)
{
    // The result takes the sign of b: floorMod(-1, 33) is 32.
    return a - floorDiv(a, b) * b;
}

// The 33-year rule without the bounds of the calendar: offsets 0, 4, ..., 28 are leap.
bool cycleLeap(int year)
{
    // Example: 1403 is 424 years after 979, offset 424 mod 33 = 28, so it is leap; offsets 29..32
    // never are.
    const int offset = floorMod(year - kCycleStartYear, kCycleYears);
    return offset % 4 == 0 && offset <= 28;
}

// The number of cycle leap years among kCycleStartYear .. year - 1 (negative before it).
int cycleLeapsBefore(int year)
{
    const int k = year - kCycleStartYear;
    const int cycles = floorDiv(k, kCycleYears);
    const int rest = k - cycles * kCycleYears; // 0..32
    // The leap offsets below rest are the multiples of 4 under it, (rest + 3) / 4 of them, capped
    // at a cycle's 8. For 1403, k = 424 gives 12 cycles and rest 28, so 96 + 7 = 103.
    const int inCycle = qMin(8, (rest + 3) / 4);
    return cycles * 8 + inCycle;
}

// Days from 1 Farvardin of kFirstYear to 1 Farvardin of year, counting each year of the
// calendar by its length (years outside the calendar's range count 365 days).
int daysBeforeYear(int year)
{
    const int first = SolarDate::kFirstYear;
    const int last = SolarDate::kLastYear;
    // Leap days are counted only within the calendar's years, up to kLastYear + 1.
    const int clamped = qBound(first, year, last + 1);
    const int leaps = cycleLeapsBefore(clamped) - cycleLeapsBefore(first);
    return (year - first) * 365 + leaps;
}

// A running day number of a date; consecutive calendar days have consecutive numbers.
int dayNumber(int value)
{
    int y = 0, m = 0, d = 0;
    SolarDate::SplitValue(value, y, m, d);
    // The month is clamped so the table index stays within 0..11; the day is used as it stands.
    const int month = qBound(1, m, 12);
    return daysBeforeYear(y) + kDaysBeforeMonth[month - 1] + d - 1;
}

// Reads an unsigned decimal number as the C library does: leading blanks are skipped and
// reading stops at the first character that is not a digit.
int readUnsigned(const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!c.isDigit())
            break;
        value = value * 10 + c.digitValue();
        // The cap stops long digit runs from growing value further; the callers' range checks then
        // reject it.
        if (value > 999999)
            return 999999; // far beyond any valid part
    }
    return int(value);
}

QString twoDigits(int n)
{
    // Only pads to two digits: year 1394 stays four.
    return n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
}

} // namespace

int SolarDate::Parsed::value() const
{
    return MakeValue(year, month, day);
}

SolarDate SolarDate::FromGregorian(int year, int month, int day)
{
    SolarDate d;
    d.SetGregorian(year, month, day);
    return d;
}

SolarDate SolarDate::Today()
{
    SolarDate d;
    d.SetToday();
    return d;
}

void SolarDate::SetToday()
{
    const QDate today = Clock::current().date();
    SetGregorian(today.year(), today.month(), today.day());
    // Set after SetGregorian, which clears the flag.
    m_fromClock = true;
}

void SolarDate::SetGregorian(int year, int month, int day)
{
    m_gYear = year;
    m_gMonth = month;
    m_gDay = day;
    m_fromClock = false;
    // Out-of-range input changes only the Gregorian parts; the solar parts keep their previous
    // values.
    if (year < 1900 || year > 2100 || month < 1 || month > 12 || day < 1 || day > 31)
        return;

    static constexpr int kGregorianMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int gy = year - 1600;
    // Counts days from 1 January 1600, with the leap years 1600..year-1 counted by the 4, 100 and
    // 400 rules: for 1601, (1+3)/4 - (1+99)/100 + (1+399)/400 = 1.
    int g = 365 * gy + (gy + 3) / 4 - (gy + 99) / 100 + (gy + 399) / 400;
    for (int i = 0; i < month - 1; ++i)
        g += kGregorianMonth[i];
    const bool gLeap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month > 2 && gLeap)
        ++g;
    g += day - 1;

    int j = g - 79;
    const int n = j / 12053;
    j %= 12053;
    int sy = kCycleStartYear + kCycleYears * n + 4 * (j / 1461);
    j %= 1461;
    // Past the first 366 days of a four-year group, the rest is counted in 365-day years.
    if (j >= 366) {
        sy += (j - 1) / 365;
        j = (j - 1) % 365;
    }
    int sm = 0;
    // sm stops at 11, so a leap year's 366th day lands in month 12 as day 30.
    while (sm < 11 && j >= kMonthLength[sm]) {
        j -= kMonthLength[sm];
        ++sm;
    }
    m_year = sy;
    m_month = sm + 1;
    m_day = j + 1;
}

void SolarDate::SetSolar(int year, int month, int day)
{
    m_year = year;
    m_month = month;
    m_day = day;
    m_fromClock = false;
}

void SolarDate::SetFromValue(int value)
{
    int y = 0, m = 0, d = 0;
    SplitValue(value, y, m, d);
    SetSolar(y, m, d);
}

bool SolarDate::IsValid() const
{
    // Range checks only; whether the day exists in its month is IsDay's test.
    return m_year >= kFirstYear && m_year <= kLastYear && m_month >= 1 && m_month <= 12
           && m_day >= 1 && m_day <= 31;
}

bool SolarDate::IsDay(int year, int month, int day)
{
    // DaysInMonth is 0 outside the year range or for a bad month, so every day fails there.
    return day >= 1 && day <= DaysInMonth(year, month); // no length outside the year range
}

bool SolarDate::IsDay(int value)
{
    // 0 and negatives, the form of an empty date, are never days.
    if (value <= 0)
        return false;
    int y = 0, m = 0, d = 0;
    SplitValue(value, y, m, d);
    return IsDay(y, m, d);
}

int SolarDate::Weekday() const
{
    return Weekday(Value());
}

int SolarDate::Weekday(int value)
{
    int y = 0, m = 0, d = 0;
    SplitValue(value, y, m, d);
    // -1 for years without weekdays, which WeekdayName and DayKindOf turn into empty text and -1.
    if (y < kFirstWeekdayYear)
        return -1;
    // Month 12 never enters, so the fixed lengths are enough.
    const int monthDays = (m >= 1 && m <= 12) ? kDaysBeforeMonth[m - 1] : 0;
    // Example: 1384/01/01 gives 1384 × 365 + 1 + 0 + 0 − 505159 = 2; index 0 is Saturday, as
    // WeekdayName shows.
    const int leaps = cycleLeapsBefore(y) - cycleLeapsBefore(kFirstWeekdayYear);
    // 1384/01/01 was a Monday (index 2).
    return floorMod(y * 365 + d + monthDays + leaps - 505159, 7);
}

QString SolarDate::WeekdayName() const
{
    return WeekdayName(Weekday());
}

QString SolarDate::WeekdayName(int index)
{
    // Saturday's text id stands apart from Sunday..Friday's 157..162.
    if (index == 0)
        return texts::get(kSaturdayNameId);
    if (index >= 1 && index <= 6)
        return texts::get(kSundayNameId + index - 1);
    return QString();
}

QString SolarDate::MonthName() const
{
    return IsValid() ? MonthName(m_month) : QString();
}

QString SolarDate::MonthName(int month)
{
    if (month < 1 || month > 12)
        return QString();
    return texts::get(kFirstMonthNameId + month - 1);
}

int SolarDate::DayKind() const
{
    return DayKindOf(Weekday());
}

int SolarDate::DayKindOf(int weekday)
{
    // Out of range, including -1 from Weekday, gives -1; weekday 6 gives 0, odd ones 1 and the
    // other even ones 2.
    if (weekday < 0 || weekday > 6)
        return -1;
    if (weekday == 6)
        return 0;
    return weekday % 2 == 1 ? 1 : 2;
}

QString SolarDate::ToLongText(bool monthAsName, bool withWeekday, QChar separator) const
{
    if (!IsValid())
        return QString();
    // With a weekday, its name is followed by a comma; the space separator passes the parts
    // through arg, any other joins them by hand.
    const QString weekday = withWeekday ? WeekdayName() + QLatin1Char(',') : QString();
    const QString month = monthAsName ? MonthName(m_month) : QString::number(m_month);
    if (separator == QLatin1Char(' '))
        return QStringLiteral("%1 %2 %3 %4").arg(weekday).arg(m_day).arg(month).arg(m_year);
    return weekday + QLatin1Char(' ') + QString::number(m_day) + separator + month + separator
           + QString::number(m_year);
}

bool SolarDate::IsLeapYear(int year)
{
    // Outside the range no year is leap, whatever the cycle says.
    return year >= kFirstYear && year <= kLastYear && cycleLeap(year);
}

int SolarDate::DaysInMonth(int year, int month)
{
    if (month < 1 || month > 12 || year < kFirstYear || year > kLastYear)
        return 0;
    // Only month 12 changes length: 30 days in a leap year, 29 otherwise.
    if (month == 12 && IsLeapYear(year))
        return 30;
    return kMonthLength[month - 1];
}

void SolarDate::SplitValue(int value, int &year, int &month, int &day)
{
    // 13940512 gives 1394, 5 and 12.
    year = value / 10000;
    month = value % 10000 / 100;
    day = value % 100;
}

QString SolarDate::ToText(int value)
{
    int y = 0, m = 0, d = 0;
    SplitValue(value, y, m, d);
    return ToText(y, m, d);
}

QString SolarDate::ToText(int year, int month, int day, QChar separator)
{
    return twoDigits(year) + separator + twoDigits(month) + separator + twoDigits(day);
}

SolarDate::Parsed SolarDate::ParseText(const QString &typed, QChar separator)
{
    // Persian and Arabic-Indic digits read as the ASCII ones.
    const QString text = normalizeDigits(typed);
    Parsed r;
    // With a single separator first equals last, so the month is read from an empty text and is 0.
    const int first = text.indexOf(separator);
    const int last = text.lastIndexOf(separator);
    if (first < 0 || last < 0) {
        r.status = ParseNotADate;
        return r;
    }

    int year = 0;
    // A leading 13 or 14 means a four-digit year; other text is taken as a two-digit year in the
    // 1300s, "94/05/12" giving 1394; a leading 00 leaves year 0.
    if (text.startsWith(QLatin1String("13")) || text.startsWith(QLatin1String("14")))
        year = readUnsigned(text.left(4));
    else if (!text.startsWith(QLatin1String("00")))
        year = readUnsigned(QStringLiteral("13") + text.left(2));
    const int month = readUnsigned(text.mid(first + 1, qMax(0, last - first - 1)));
    const int day = readUnsigned(text.mid(last + 1));

    // Day 31 exists only in months 1..6, so month 7 or later with day 31 is invalid.
    if (year < 1451 && month < 13 && day < 32) {
        r.status = ParseOk;
        if (month >= 7 && day >= 31) {
            r.status = ParseInvalid;
            return r;
        }
        // A mask such as "13__/__/__" reads year 13, month 0 and day 0, and comes back ParseOk
        // with all parts 0: an empty date.
        const bool empty = month == 0 && day == 0 && (year == 0 || year == 13);
        if (empty)
            return r;
        r.year = year;
        r.month = month;
        r.day = day;
        return r;
    }
    r.status = ParseInvalid;
    return r;
}

int SolarDate::TodayValue()
{
    return Today().Value();
}

int SolarDate::NextDay(int value)
{
    int y = 0, m = 0, d = 0;
    SplitValue(value, y, m, d);
    ++d;
    // DaysInMonth is 0 outside the range, so any day there rolls over. Example: 1394 is not leap,
    // so 13941229 steps to 13950101.
    if (d > DaysInMonth(y, m)) {
        d = 1;
        ++m;
        if (m > 12) {
            m = 1;
            ++y;
        }
    }
    return MakeValue(y, m, d);
}

int SolarDate::PrevDay(int value)
{
    int y = 0, m = 0, d = 0;
    SplitValue(value, y, m, d);
    --d;
    if (d < 1) {
        --m;
        if (m < 1) {
            m = 12;
            --y;
        }
        // Stepping back into a leap year's month 12 lands on day 30.
        d = DaysInMonth(y, m);
    }
    return MakeValue(y, m, d);
}

int SolarDate::DaysBetween(int from, int to)
{
    if (from >= to)
        return 0;
    // Counted through dayNumber: 13941229 to 13950101 gives 1.
    return qMax(0, dayNumber(to) - dayNumber(from));
}

int SolarDate::AddDays(int value, int days)
{
    // One NextDay or PrevDay per day, so the cost grows with the count.
    for (; days > 0; --days)
        value = NextDay(value);
    for (; days < 0; ++days)
        value = PrevDay(value);
    return value;
}

bool SolarDate::IsBeforeToday(int year, int month, int day)
{
    // yyyymmdd integers order like the dates they hold, so a plain comparison is enough.
    return MakeValue(year, month, day) < TodayValue();
}

bool SolarDate::IsBeforeToday(int value)
{
    return value < TodayValue();
}

bool acceptDate(const QString &text, int *value)
{
    *value = 0;
    const QString t = normalizeDigits(text).trimmed();
    // Blank text and the untouched input mask are accepted with value 0.
    if (t.isEmpty() || t == QLatin1String("____/__/__"))
        return true;
    const SolarDate::Parsed p = SolarDate::ParseText(t);
    if (!p.ok())
        return false;
    // A parsed mask is an empty date, also accepted with 0.
    if (p.isEmpty())
        return true;
    // Parts that pass the range checks but name no real day, such as 1394/12/30, are refused.
    if (!p.isDay())
        return false;
    *value = p.value();
    return true;
}
