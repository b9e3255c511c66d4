/*
 * Tests the pure helpers behind session codes and clock values. It covers the name shown for a
 * status code given its date and a treat-as-past flag, and whether a date counts as past. It
 * covers the ten-entry status list and its reverse lookup, and the arithmetic on hhmm integers,
 * where 1330 means 13:30 and a delay of -45 means minus forty-five minutes. It also checks the
 * delay limit, the half-hour grid, and the texts written for and read from times and delays. The
 * fixture pins the clock, so the cases that depend on the date see a fixed today.
 */
#include "base/clock.h"
#include "calendar/solar_date.h"
#include "data/tables.h"
#include "sessions/session_codes.h"

#include <gtest/gtest.h>

using namespace sessions;

namespace {

// The guard refers to the clock, so the clock is declared first; members are destroyed in reverse
// order, which means the guard goes before the clock it points at.
class CodeNames : public ::testing::Test
{
protected:
    FixedClock clock{QDate(2026, 5, 10), QTime(9, 0)};
    ClockOverride guard{clock};
};

const QString kActive = QStringLiteral("فعال");
const QString kHeld = QStringLiteral("تشکیل شده");

} // namespace

// Booked and Supplementary depend on the date and the flag: before today, or with treatAsPast set,
// they read as held, otherwise by their own name. The other codes ignore both inputs, and an
// unknown code (5 or 0) gives an empty string.
TEST_F(CodeNames, NamesFollowTheDateAndTheTreatAsPastFlag)
{
    // Neighbouring days come from SolarDate rather than from adding one to the packed value, and
    // they follow the pinned clock, so each case is stable from run to run.
    const int today = SolarDate::TodayValue();
    const int yesterday = SolarDate::PrevDay(today);
    const int tomorrow = SolarDate::NextDay(today);
    struct Case {
        int code;
        int date;
        bool treatAsPast;
        QString expected;
    };
    const Case cases[] = {
        {Booked, yesterday, false, kHeld},
        {Booked, today, false, kActive},
        {Booked, tomorrow, false, kActive},
        {Booked, tomorrow, true, kHeld},
        {Supplementary, yesterday, false, kHeld},
        {Supplementary, today, false, QStringLiteral("تکمیلی")},
        {Supplementary, today, true, kHeld},
        {Held, tomorrow, false, kHeld},
        {Temporary, yesterday, true, QStringLiteral("موقت")},
        {Free, yesterday, false, QStringLiteral("رایگان")},
        {HalfPrice, today, false, QStringLiteral("نیم بها")},
        {TimeRestriction, today, false, QStringLiteral("محدودیت زمانی")},
        {CancelledBySchool, today, false, QStringLiteral("لغو آموزشگاه")},
        {CancelledByStudent, today, false, QStringLiteral("لغو هنرجو")},
        {CancelledByEducator, today, false, QStringLiteral("لغو مربی")},
        {StudentAbsent, yesterday, false, QStringLiteral("غیبت هنرجو")},
        {EducatorAbsent, yesterday, false, QStringLiteral("غیبت مربی")},
        {Repairs, today, false, QStringLiteral("تعمیرات")},
        {OfficialHoliday, today, false, QStringLiteral("تعطیلات رسمی")},
        {SchoolHoliday, today, false, QStringLiteral("تعطیلات آموزشگاه")},
        {5, today, false, QString()},
        {0, yesterday, true, QString()},
    };
    // The streamed text names the failing case, since the loop alone would not say which row
    // broke.
    for (const Case &c : cases)
        EXPECT_EQ(codeName(c.code, c.date, c.treatAsPast), c.expected)
            << "code " << c.code << " date " << c.date << " past " << c.treatAsPast;
}

// isPast reads today when it is called rather than keeping it: once the pinned clock moves one day
// on, the value that was today is past.
TEST_F(CodeNames, PastMeansBeforeTodayOnly)
{
    const int today = SolarDate::TodayValue();
    EXPECT_TRUE(isPast(SolarDate::PrevDay(today)));
    EXPECT_FALSE(isPast(today));
    EXPECT_FALSE(isPast(SolarDate::NextDay(today)));
    // Moving the fixed clock's date is enough; the guard installed by the fixture keeps serving
    // the same clock object.
    clock.setDate(clock.date().addDays(1)); // midnight passes
    EXPECT_TRUE(isPast(today));
}

// Index i and code map both ways for the ten entries in this order. Codes outside the list,
// including Held and the holiday codes, have index -1, and an index outside 0..9 gives code 0.
TEST(StatusList, TenEntriesMapToTheirCodesAndBack)
{
    const int expected[10] = {CancelledBySchool, CancelledByStudent, CancelledByEducator,
                              StudentAbsent,     EducatorAbsent,     Repairs,
                              Booked,            Free,               Temporary,
                              Supplementary};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(statusCodeAt(i), expected[i]) << i;
        EXPECT_EQ(statusIndexOf(expected[i]), i) << i;
    }
    for (int code : {int(Held), int(HalfPrice), int(TimeRestriction), int(OfficialHoliday), 5})
        EXPECT_EQ(statusIndexOf(code), -1) << code;
    EXPECT_EQ(statusCodeAt(-1), 0);
    EXPECT_EQ(statusCodeAt(10), 0);
}

// The delay is added as hours and minutes, not as a plain integer. 1330 with 130 becomes 13:30
// plus 1:30 = 15:00, so 1500. 800 with -159 becomes 8:00 minus 1:59 = 6:01, so 601.
TEST(ClockValues, EffectiveTimesApplyTheSignedDelay)
{
    struct Case {
        int start, end, delay, effStart, effEnd;
    };
    const Case cases[] = {
        {1330, 1530, -45, 1245, 1445}, {1330, 1530, 130, 1500, 1700}, {800, 1000, 30, 830, 1030},
        {1000, 1200, -15, 945, 1145},  {630, 830, -30, 600, 800},     {800, 1000, -159, 601, 801},
        {730, 930, 0, 730, 930},       {1445, 1645, 45, 1530, 1730},
    };
    for (const Case &c : cases) {
        TimeSheetRow row;
        row.StartTime = c.start;
        row.EndTime = c.end;
        row.Delay = c.delay;
        EXPECT_EQ(effectiveStart(row), c.effStart) << c.start << " " << c.delay;
        EXPECT_EQ(effectiveEnd(row), c.effEnd) << c.end << " " << c.delay;
    }
}

// The limit is 1:59 in either direction; 160 and 200 are refused even though 200 is a well-formed
// delay of two hours.
TEST(ClockValues, ShiftLimitIsOneHourFiftyNine)
{
    struct Case {
        int delay;
        bool allowed;
    };
    const Case cases[] = {{0, true},    {159, true},  {-159, true}, {160, false},
                          {-160, false}, {200, false}, {100, true}, {-1000, false}};
    for (const Case &c : cases)
        EXPECT_EQ(isDelayAllowed(c.delay), c.allowed) << c.delay;
}

// The grid covers 6:00 to 23:30 in half-hour steps; consecutive values are compared in minutes so
// that 630 to 700 counts as 30, not 70.
TEST(ClockValues, HalfHourGridRunsFromSixToHalfPastEleven)
{
    const auto grid = halfHourGrid();
    EXPECT_EQ(grid.front(), 600);
    EXPECT_EQ(grid.back(), 2330);
    for (size_t i = 1; i < grid.size(); ++i) {
        // hhmm to minutes: 630 gives 630/100*60 + 630%100 = 360 + 30 = 390.
        const int a = grid[i - 1] / 100 * 60 + grid[i - 1] % 100;
        const int b = grid[i] / 100 * 60 + grid[i] % 100;
        EXPECT_EQ(b - a, 30) << grid[i];
    }
    // Hours are written without a leading zero, minutes always in two digits.
    EXPECT_EQ(clockText(600), QStringLiteral("6:00"));
    EXPECT_EQ(clockText(630), QStringLiteral("6:30"));
    EXPECT_EQ(clockText(2300), QStringLiteral("23:00"));
    // Every value a row may hold, minutes past 59 and negative ones included, as "%1:%2" with the
    // minutes in two digits.
    const struct {
        int hhmm;
        const char *text;
    } cases[] = {{0, "0:00"}, {5, "0:05"}, {59, "0:59"}, {99, "0:99"}, {705, "7:05"}, {1410, "14:10"},
                 {2359, "23:59"}, {2400, "24:00"}, {123456, "1234:56"}, {-5, "0:-5"}, {-730, "-7:-30"}};
    // The negative cases match C++ truncating division: -730/100 is -7 and -730%100 is -30, so
    // "-7:-30"; -5 gives 0 and -5, so "0:-5".
    for (const auto &c : cases)
        EXPECT_EQ(clockText(c.hhmm), QString::fromUtf8(c.text)) << c.hhmm;
}

// A delay text is either h:mm with an optional sign and surrounding spaces, or plain digits read
// as hhmm. Minutes above 59 are refused, whether written as "1:60" or "75", and an empty hour part
// is taken as zero. "2:00" parses even though isDelayAllowed refuses 200: reading and the limit
// are separate checks.
TEST(ClockValues, DelayTextsReadAndWrite)
{
    struct Case {
        QString text;
        bool ok;
        int delay;
    };
    const Case cases[] = {
        {"0:00", true, 0},    {"1:30", true, 130},   {"-0:45", true, -45}, {"-45", true, -45},
        {"130", true, 130},   {"+1:59", true, 159},  {"2:00", true, 200},  {" -1:05 ", true, -105},
        {":30", true, 30},    {"1:60", false, 0},    {"75", false, 0},     {"", false, 0},
        {"-", false, 0},      {"a:10", false, 0},    {"1:5x", false, 0},   {"1:305", false, 0},
    };
    for (const Case &c : cases) {
        // The sentinel shows that a successful parse wrote the output; failed parses are not
        // checked for what they leave behind.
        int delay = 12345;
        EXPECT_EQ(parseDelayText(c.text, &delay), c.ok) << c.text.toStdString();
        if (c.ok) {
            EXPECT_EQ(delay, c.delay) << c.text.toStdString();
        }
    }
    // Each delay, 200 included, must survive a write followed by a read unchanged.
    for (int delay : {0, 5, 130, -45, -159, 200}) {
        int back = 12345;
        ASSERT_TRUE(parseDelayText(delayText(delay), &back)) << delayText(delay).toStdString();
        EXPECT_EQ(back, delay);
    }
    EXPECT_EQ(delayText(-45), QStringLiteral("-0:45"));
    EXPECT_EQ(delayText(130), QStringLiteral("1:30"));
}
