/*
 * Tests the solar calendar in SolarDate, the text helpers acceptDate and persianLongDate, and the
 * clock behind Today. Dates are compared as yyyymmdd integers, such as 13940512 for 1394/05/12,
 * built and split by MakeValue and SplitValue. Gregorian conversion is checked against fixed
 * pairs. It is also checked day by day from 1900 to 2100 against NextDay and PrevDay stepping from
 * 1384/01/01 and against QDate's weekday. Further tests cover leap years, month lengths, the range
 * 1250..1450 and the first weekday year, 1384, as well as parsing of placeholders, two-digit
 * years, and Persian and Arabic-Indic digits.
 */
#include "base/clock.h"
#include "calendar/persian_date_text.h"
#include "calendar/solar_date.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Qt's day of week (1 Monday .. 7 Sunday) as the program's index (0 Saturday .. 6 Friday).
int weekdayIndexOf(const QDate &d)
{
    // Qt numbers days 1 Monday .. 7 Sunday. Saturday (6) maps to 0 and the rest to (dayOfWeek + 1)
    // % 7, so Sunday 7 gives 1, Monday 1 gives 2 and Friday 5 gives 6.
    return d.dayOfWeek() % 7 == 6 ? 0 : (d.dayOfWeek() + 1) % 7;
}

int solarOf(const QDate &d)
{
    return SolarDate::FromGregorian(d.year(), d.month(), d.day()).Value();
}

} // namespace

TEST(SolarConversion, KnownDates)
{
    struct Case {
        int gy, gm, gd;
        int solar;
    };
    // The pairs straddle several year changes. For example, 2025-03-20 is day 30 of month 12 of
    // leap year 1403, and the next day is 1404/01/01.
    const Case cases[] = {
        {2005, 3, 21, 13840101}, {2015, 8, 3, 13940512},  {2025, 3, 20, 14031230},
        {2025, 3, 21, 14040101}, {2029, 3, 20, 14080101}, {2029, 3, 19, 14071229},
        {1991, 3, 21, 13700101}, {1992, 3, 20, 13701230}, {1992, 3, 21, 13710101},
        {1979, 2, 11, 13571122}, {2000, 1, 1, 13781011},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1-%2-%3").arg(c.gy).arg(c.gm).arg(c.gd).toStdString());
        const SolarDate d = SolarDate::FromGregorian(c.gy, c.gm, c.gd);
        EXPECT_EQ(d.Value(), c.solar);
        EXPECT_EQ(d.GregorianYear(), c.gy);
        // A date built from Gregorian parts is not marked as coming from the clock, unlike
        // Today().
        EXPECT_FALSE(d.FromClock());
    }
    // Both dates are Mondays, weekday index 2.
    EXPECT_EQ(SolarDate::FromGregorian(2005, 3, 21).Weekday(), 2);
    EXPECT_EQ(SolarDate::FromGregorian(2015, 8, 3).Weekday(), 2);
}

TEST(SolarConversion, OutOfRangeGregorianLeavesTheSolarPartsUnchanged)
{
    // Years outside 1900..2100, a month or day of 0, and a month or day past its end are all
    // refused. SetGregorian then keeps the value the date already had.
    const int bad[][3] = {{1899, 12, 31}, {2101, 1, 1}, {2000, 0, 1}, {2000, 13, 1}, {2000, 1, 0},
                          {2000, 1, 32}};
    for (const auto &g : bad) {
        SolarDate d(1394, 5, 12);
        d.SetGregorian(g[0], g[1], g[2]);
        EXPECT_EQ(d.Value(), 13940512) << g[0] << "-" << g[1] << "-" << g[2];
    }
}

// Every Gregorian day of 1900..2100 converts to the day that NextDay / PrevDay reach from a known
// anchor, and gets the weekday the Gregorian calendar gives it.
TEST(SolarConversion, EveryDayAgreesWithDayArithmeticAndWeekday)
{
    const QDate anchor(2005, 3, 21);
    const int anchorSolar = 13840101;

    int solar = anchorSolar;
    int steps = 0;
    // steps counts the days from the anchor so that DaysBetween can be checked against it. The
    // loop stops at the first Gregorian day whose conversion passes kLastYear.
    for (QDate d = anchor; d.year() <= 2100; d = d.addDays(1), ++steps) {
        const int converted = solarOf(d);
        if (converted / 10000 > SolarDate::kLastYear)
            break;
        // Each converted day must equal the stepped value, carry the Gregorian weekday, and lie
        // steps days from the anchor.
        ASSERT_EQ(converted, solar) << d.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(SolarDate::Weekday(converted), weekdayIndexOf(d))
            << d.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(SolarDate::DaysBetween(anchorSolar, converted), steps);
        solar = SolarDate::NextDay(solar);
    }
    // The last NextDay ran from the final day of 1450, so solar ends on 1451/01/01, the same value
    // the conversion reached when the loop broke.
    EXPECT_EQ(solar, 14510101);

    solar = anchorSolar;
    // Going back to 1900 passes below the first weekday year, where Weekday must report -1.
    for (QDate d = anchor; d.year() >= 1900; d = d.addDays(-1)) {
        const int converted = solarOf(d);
        ASSERT_EQ(converted, solar) << d.toString(Qt::ISODate).toStdString();
        if (converted / 10000 < SolarDate::kFirstWeekdayYear) {
            ASSERT_EQ(SolarDate::Weekday(converted), -1);
        }
        solar = SolarDate::PrevDay(solar);
    }
}

// Past the calendar's last year the conversion still moves one day at a time, and weekdays
// still follow the Gregorian ones.
TEST(SolarConversion, DaysAfterTheLastCalendarYearStillFollowOneAnother)
{
    int y0 = 0, m0 = 0, d0 = 0;
    // 2072-01-01 lies in 1450, so this walk crosses past kLastYear. Each day must be the previous
    // day plus one, or the first of the next month or year.
    SolarDate::SplitValue(solarOf(QDate(2072, 1, 1)), y0, m0, d0);
    for (QDate d(2072, 1, 2); d.year() <= 2100; d = d.addDays(1)) {
        int y = 0, m = 0, day = 0;
        const int v = solarOf(d);
        SolarDate::SplitValue(v, y, m, day);
        const bool sameMonth = y == y0 && m == m0 && day == d0 + 1;
        const bool nextMonth = day == 1 && ((y == y0 && m == m0 + 1) || (y == y0 + 1 && m == 1 && m0 == 12));
        ASSERT_TRUE(sameMonth || nextMonth) << v;
        // Weekday still follows the Gregorian weekday after kLastYear.
        ASSERT_EQ(SolarDate::Weekday(v), weekdayIndexOf(d)) << v;
        y0 = y;
        m0 = m;
        d0 = day;
    }
}

TEST(SolarCalendar, LeapYearsFollowTheThirtyThreeYearCycle)
{
    // The leap years lie inside the range and near its edges. The range ends 1250 and 1450 are
    // common, and so are 0 and -1.
    const int leap[] = {1251, 1436, 1449, 1370, 1375, 1379, 1383, 1387, 1391, 1395, 1399, 1403, 1408, 1412, 1441};
    const int common[] = {1249, 1371, 1382, 1384, 1394, 1404, 1405, 1406, 1407, 1437, 1250, 1450,
                          1243, 1474, 0, -1};
    for (int y : leap)
        EXPECT_TRUE(SolarDate::IsLeapYear(y)) << y;
    for (int y : common)
        EXPECT_FALSE(SolarDate::IsLeapYear(y)) << y;
}

TEST(SolarCalendar, MonthLengths)
{
    // Months 1..6 have 31 days and months 7..11 have 30. Month 12 has 30 in a leap year and 29
    // otherwise. Month 0 or 13, and years outside the range such as 1249 and 1451, give 0.
    const int cases[][3] = {{1395, 12, 30}, {1394, 12, 29}, {1394, 13, 0}, {1394, 0, 0},
                            {1394, 1, 31},  {1394, 6, 31},  {1394, 7, 30}, {1394, 11, 30},
                            {1407, 12, 29}, {1408, 12, 30}, {1249, 1, 0},  {1451, 1, 0},
                            {1251, 12, 30}, {1250, 12, 29}, {1450, 12, 29}};
    for (const auto &c : cases)
        EXPECT_EQ(SolarDate::DaysInMonth(c[0], c[1]), c[2]) << c[0] << "/" << c[1];
}

// From every first day of a year, stepping day by day reaches the next year's first day after
// exactly the year's length, and stepping back returns along the same days.
TEST(SolarCalendar, EveryYearIsWalkedExactly)
{
    // The loop stops before kLastYear because the next year's first day would lie outside the
    // range.
    for (int y = SolarDate::kFirstYear; y < SolarDate::kLastYear; ++y) {
        const int length = SolarDate::IsLeapYear(y) ? 366 : 365;
        int sum = 0;
        for (int m = 1; m <= 12; ++m)
            sum += SolarDate::DaysInMonth(y, m);
        ASSERT_EQ(sum, length) << y;

        const int first = SolarDate::MakeValue(y, 1, 1);
        const int next = SolarDate::MakeValue(y + 1, 1, 1);
        int v = first;
        int steps = 0;
        // The bound of 366 ends the walk if NextDay stops advancing, so the test reports a wrong
        // step count instead of hanging.
        while (v < next && steps <= 366) {
            const int after = SolarDate::NextDay(v);
            ASSERT_EQ(SolarDate::PrevDay(after), v);
            ASSERT_GT(after, v);
            v = after;
            ++steps;
        }
        ASSERT_EQ(v, next) << y;
        ASSERT_EQ(steps, length) << y;
        ASSERT_EQ(SolarDate::DaysBetween(first, next), length) << y;
    }
}

// DaysBetween gives 0, not a negative number, when the first value is later. From 1394/05/12 to
// 1394/06/01 is 31 - 12 + 1 = 20 days. AddDays steps back across a year end: 1395/01/01 minus 2 is
// 1394/12/28, because month 12 of 1394 has 29 days.
TEST(SolarCalendar, DayArithmeticExamples)
{
    EXPECT_EQ(SolarDate::NextDay(13941229), 13950101);
    EXPECT_EQ(SolarDate::PrevDay(13950101), 13941229);
    EXPECT_EQ(SolarDate::PrevDay(13940501), 13940431);
    EXPECT_EQ(SolarDate::NextDay(13940631), 13940701);
    EXPECT_EQ(SolarDate::NextDay(14031229), 14031230);
    EXPECT_EQ(SolarDate::NextDay(14071229), 14080101);
    EXPECT_EQ(SolarDate::PrevDay(14080101), 14071229);
    EXPECT_EQ(SolarDate::DaysBetween(13940512, 13940512), 0);
    EXPECT_EQ(SolarDate::DaysBetween(13940513, 13940512), 0);
    EXPECT_EQ(SolarDate::DaysBetween(13940512, 13940601), 20);
    EXPECT_EQ(SolarDate::AddDays(13941229, 1), 13950101);
    EXPECT_EQ(SolarDate::AddDays(13950101, -2), 13941228);
    EXPECT_EQ(SolarDate::AddDays(13940512, 0), 13940512);
}

TEST(SolarDateValue, PartsValidityAndText)
{
    int y = 0, m = 0, d = 0;
    SolarDate::SplitValue(13940512, y, m, d);
    EXPECT_EQ(y, 1394);
    EXPECT_EQ(m, 5);
    EXPECT_EQ(d, 12);
    EXPECT_EQ(SolarDate::MakeValue(1394, 5, 12), 13940512);
    EXPECT_EQ(SolarDate::ToText(13940512), QStringLiteral("1394/05/12"));
    EXPECT_EQ(SolarDate::ToText(14031230), QStringLiteral("1403/12/30"));
    EXPECT_EQ(SolarDate::ToText(1394, 5, 2, QLatin1Char('-')), QStringLiteral("1394-05-02"));
    // A zero value prints with two-digit zero parts.
    EXPECT_EQ(SolarDate::ToText(0), QStringLiteral("00/00/00"));

    // IsValid checks only each part's range, so 1450/12/31 is valid even though month 12 of 1450
    // has 29 days.
    const int valid[] = {12500101, 14501231, 13940512};
    const int invalid[] = {0, 12491229, 14510101, 13940012, 13941312, 13940500, 13940532};
    for (int v : valid)
        EXPECT_TRUE(SolarDate(v).IsValid()) << v;
    for (int v : invalid)
        EXPECT_FALSE(SolarDate(v).IsValid()) << v;
}

TEST(SolarDateValue, IsDayKnowsWhichDaysExist)
{
    struct Case {
        int value;
        bool day;
    };
    const Case cases[] = {
        // month ends: 31 days in months 1..6, 30 in 7..11, 29 in 12 (30 in a leap year)
        {14030131, true}, {14030631, true}, {14030632, false}, {14030731, false}, {14030730, true},
        {14031130, true}, {14031131, false}, {14031229, true}, {14031231, false},
        // 1403 is a leap year, 1404 is not
        {14031230, true}, {14041230, false}, {14041229, true},
        // the calendar's year range, 1250..1450 (neither end is a leap year)
        {12500101, true}, {12491229, false}, {14501229, true}, {14501230, false}, {14510101, false},
        // zero and missing parts
        {0, false}, {14030001, false}, {14030100, false}, {101, false}, {-14030101, false},
        {14031301, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SolarDate::IsDay(c.value), c.day) << c.value;
        int y = 0, m = 0, d = 0;
        SolarDate::SplitValue(c.value, y, m, d);
        // The split parts are rechecked only for positive values. On a whole value, IsDay rejects
        // negatives and values such as 101, whose year part is 0.
        if (c.value > 0) {
            EXPECT_EQ(SolarDate::IsDay(y, m, d), c.day) << c.value;
            EXPECT_EQ(SolarDate(c.value).IsDay(), c.day) << c.value;
        }
    }
    // IsValid names parts in range; only IsDay knows month lengths.
    EXPECT_TRUE(SolarDate(14030731).IsValid());
    EXPECT_FALSE(SolarDate(14030731).IsDay());
}

TEST(SolarDateParse, ParsedIsDayNeedsAReadDayThatExists)
{
    struct Case {
        const char *text;
        bool day;
    };
    // isDay needs the parsed day to exist. 1404 and 1450 are common years, so day 30 of month 12
    // fails there, and a dash does not match the default separator.
    const Case cases[] = {
        {"1403/12/30", true}, {"1404/12/30", false}, {"1403/07/30", true}, {"1403/08/31", false},
        {"1403/01/00", false}, {"1450/12/30", false}, {"1403/06/31", true}, {"", false}, {"1403-01-01", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SolarDate::ParseText(QString::fromUtf8(c.text)).isDay(), c.day) << c.text;
}

TEST(AcceptDate, AcceptsEmptyOrCompleteDatesOnly)
{
    struct Case {
        const char *text;
        bool ok;
        int value;
    };
    // acceptDate writes the value when it accepts and 0 when it refuses, so the -1 set before each
    // call is always replaced. An empty or all-placeholder text is accepted as 0.
    const Case cases[] = {
        {"", true, 0},
        {"____/__/__", true, 0},
        {"1405/09/21", true, 14050921},
        {"۱۴۰۵/۰۹/۲۱", true, 14050921},
        {"1405/07/31", false, 0}, // month 7 has 30 days
        {"1405/13/01", false, 0},
        {"1394/00/12", false, 0}, // a missing month
        {"1405/09/00", false, 0},
        {"14050921", false, 0},
        {"1403/12/30", true, 14031230}, // a leap year's last day
        {"1404/12/30", false, 0},
        {"1451/01/01", false, 0},       // after the calendar's last year
    };
    for (const Case &c : cases) {
        int v = -1;
        EXPECT_EQ(acceptDate(QString::fromUtf8(c.text), &v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(SolarDateValue, NamesAndDayKinds)
{
    EXPECT_EQ(SolarDate::MonthName(1), QStringLiteral("فروردین"));
    EXPECT_EQ(SolarDate::MonthName(12), QStringLiteral("اسفند"));
    EXPECT_TRUE(SolarDate::MonthName(0).isEmpty());
    EXPECT_TRUE(SolarDate::MonthName(13).isEmpty());
    EXPECT_EQ(SolarDate(13940512).MonthName(), QStringLiteral("مرداد"));
    EXPECT_TRUE(SolarDate(12000512).MonthName().isEmpty());

    // One week from Saturday 1394/05/10 to Friday 1394/05/16.
    const char16_t *names[] = {u"شنبه", u"یکشنبه", u"دوشنبه", u"\u200c\u200cسهشنبه",
                               u"چهارشنبه", u"پنج شنبه", u"جمعه"};
    // These are the expected DayKind values by weekday index, from Saturday to Friday.
    const int kinds[] = {2, 1, 2, 1, 2, 1, 0};
    for (int i = 0; i < 7; ++i) {
        // 1394/05/10 is a Saturday, so day 10 + i has weekday index i.
        const SolarDate d(1394, 5, 10 + i);
        EXPECT_EQ(d.Weekday(), i);
        EXPECT_EQ(d.WeekdayName(), QString::fromUtf16(names[i])) << i;
        EXPECT_EQ(d.DayKind(), kinds[i]) << i;
    }
    // Before 1384 there is no weekday, so the name is empty and the kind is -1.
    const SolarDate early(1383, 12, 29);
    EXPECT_EQ(early.Weekday(), -1);
    EXPECT_TRUE(early.WeekdayName().isEmpty());
    EXPECT_EQ(early.DayKind(), -1);
}

TEST(SolarDateValue, LongText)
{
    const SolarDate d(1394, 5, 12); // a Monday
    // The second flag prefixes the weekday name and a comma; without it a leading space remains.
    // The first flag uses the month name joined by spaces; without it, the parts are joined by the
    // separator and the month is not padded.
    EXPECT_EQ(d.ToLongText(true, true, QLatin1Char(' ')), QStringLiteral("دوشنبه, 12 مرداد 1394"));
    EXPECT_EQ(d.ToLongText(true, false, QLatin1Char(' ')), QStringLiteral(" 12 مرداد 1394"));
    EXPECT_EQ(d.ToLongText(false, false, QLatin1Char('/')), QStringLiteral(" 12/5/1394"));
    EXPECT_EQ(d.ToLongText(false, true, QLatin1Char('-')), QStringLiteral("دوشنبه, 12-5-1394"));
    // Month 13 is out of range and gives an empty text.
    EXPECT_TRUE(SolarDate(1394, 13, 1).ToLongText(true, true).isEmpty());
}

TEST(SolarDateParse, Statuses)
{
    struct Case {
        const char *text;
        int status, year, month, day;
    };
    // Status 1 means the text was read. -1 means a part is out of range or a day is past its
    // month's end. -3 means the text has no separator at all. Placeholders read as 0, a year such
    // as 13__ counts as 0 in full, and a two-digit year such as 94 becomes 1394.
    const Case cases[] = {
        {"1394/05/12", 1, 1394, 5, 12},
        {"94/05/12", 1, 1394, 5, 12},
        {"1403/12/30", 1, 1403, 12, 30},
        {"1394/06/31", 1, 1394, 6, 31},
        {"1394/07/31", -1, 0, 0, 0},
        {"1394/12/31", -1, 0, 0, 0},
        {"1394/07/30", 1, 1394, 7, 30},
        {"____/__/__", 1, 0, 0, 0},
        {"13__/__/__", 1, 0, 0, 0},
        {"0000/00/00", 1, 0, 0, 0},
        {"1394/__/__", 1, 1394, 0, 0},
        {"1394/05/__", 1, 1394, 5, 0},
        {"1451/01/01", -1, 0, 0, 0},
        {"1450/01/01", 1, 1450, 1, 1},
        {"1394/13/01", -1, 0, 0, 0},
        {"1394/01/32", -1, 0, 0, 0},
        {"13940512", -3, 0, 0, 0},
        {"", -3, 0, 0, 0},
        {"1394-05-12", -3, 0, 0, 0},
        {"1394/0512", -1, 0, 0, 0}, // one separator: no month, and the day is too large
    };
    for (const Case &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const SolarDate::Parsed p = SolarDate::ParseText(text);
        EXPECT_EQ(p.status, c.status) << c.text;
        EXPECT_EQ(p.year, c.year) << c.text;
        EXPECT_EQ(p.month, c.month) << c.text;
        EXPECT_EQ(p.day, c.day) << c.text;
    }
    // isEmpty holds when every part is a placeholder.
    EXPECT_TRUE(SolarDate::ParseText(QStringLiteral("____/__/__")).isEmpty());
    EXPECT_FALSE(SolarDate::ParseText(QStringLiteral("1394/05/12")).isEmpty());
    // Passing a separator lets a dashed text parse.
    EXPECT_EQ(SolarDate::ParseText(QStringLiteral("1394-05-12"), QLatin1Char('-')).value(),
              13940512);
    // Persian digits, as some keyboards type them.
    EXPECT_EQ(SolarDate::ParseText(QStringLiteral("۱۳۹۴/۰۵/۱۲")).value(), 13940512);
    EXPECT_EQ(SolarDate::ParseText(QStringLiteral("١٤٠٣/١٢/٣٠")).value(), 14031230);
    // Two-digit years take 1300 here as well, so 04 is read as 1304.
    EXPECT_EQ(SolarDate::ParseText(QStringLiteral("۰۴/۰۱/۰۹")).value(), 13040109);
    EXPECT_EQ(SolarDate::ParseText(QStringLiteral("۱۴۰۳/۱۳/۰۱")).status, SolarDate::ParseInvalid);
}

TEST(SolarDateToday, ComesFromTheClock)
{
    // 2025-03-20 is 1403/12/30, the last day of leap year 1403. IsBeforeToday is strict, so today
    // itself is not before today.
    FixedClock clock(QDate(2025, 3, 20));
    ClockOverride guard(clock);
    const SolarDate today = SolarDate::Today();
    EXPECT_EQ(today.Value(), 14031230);
    EXPECT_TRUE(today.FromClock());
    EXPECT_EQ(SolarDate::TodayValue(), 14031230);
    EXPECT_TRUE(SolarDate::IsBeforeToday(1403, 12, 29));
    EXPECT_FALSE(SolarDate::IsBeforeToday(1403, 12, 30));
    EXPECT_FALSE(SolarDate::IsBeforeToday(14040101));

    // setDate on the installed clock changes what later calls see, without a new override.
    clock.setDate(QDate(2025, 3, 21));
    EXPECT_EQ(SolarDate::TodayValue(), 14040101);
    EXPECT_TRUE(SolarDate::IsBeforeToday(14031230));
}

TEST(PersianLongDate, PersianDigitsAndComma)
{
    // persianLongDate writes Persian digits and the Persian comma and drops the weekday before
    // 1384. It returns empty for 0 and for a day that does not exist, such as 1405/12/30 in common
    // year 1405.
    EXPECT_EQ(persianLongDate(13940512), QStringLiteral("دوشنبه، ۱۲ مرداد ۱۳۹۴"));
    EXPECT_EQ(persianLongDate(14050921), QStringLiteral("شنبه، ۲۱ آذر ۱۴۰۵"));
    EXPECT_EQ(persianLongDate(13700101), QStringLiteral("۱ فروردین ۱۳۷۰")) << "no weekday before 1384";
    EXPECT_TRUE(persianLongDate(14051230).isEmpty());
    EXPECT_TRUE(persianLongDate(0).isEmpty());
}
