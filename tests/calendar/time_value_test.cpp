/*
 * Checks the time helpers that keep clock times as packed decimal integers: HHMM in the short
 * form, HHMMSS in the long one. Delays are signed hours and minutes written the same way. The
 * cases cover packing and writing, parsing typed text in ASCII and in Persian or Arabic-Indic
 * digits, shifting a start by a delay, and the allowed delay range.
 */
#include "calendar/time_value.h"

#include <gtest/gtest.h>

using namespace timevalue;

TEST(TimeValue, MakeAndWrite)
{
    // In the short form the seconds are dropped: 23, 30, 15 packs to 2330, while the long form
    // keeps them as 233015.
    EXPECT_EQ(MakeTime(6, 30, 0, true), 630);
    EXPECT_EQ(MakeTime(23, 30, 15, true), 2330);
    EXPECT_EQ(MakeTime(23, 30, 15, false), 233015);
    EXPECT_EQ(TimeToText(630, true), QStringLiteral("06:30"));
    EXPECT_EQ(TimeToText(2305, true), QStringLiteral("23:05"));
    EXPECT_EQ(TimeToText(0, true), QStringLiteral("00:00"));
    EXPECT_EQ(TimeToText(63007, false), QStringLiteral("06:30:07"));
    EXPECT_EQ(TimeToText(233015, false), QStringLiteral("23:30:15"));
}

TEST(TimeValue, ReadTypedTimes)
{
    struct Case {
        const char *text;
        bool shortForm;
        bool ok;
        int value;
    };
    // A blank mask "__:__" reads as 0 and succeeds. A missing colon, the other form's length, hour
    // 24, minute 60 or a letter among the digits all fail.
    const Case cases[] = {
        {"06:30", true, true, 630},       {"6:30", true, true, 630},
        {"23:59", true, true, 2359},      {"__:__", true, true, 0},
        {"24:00", true, false, 0},        {"12:60", true, false, 0},
        {"1230", true, false, 0},         {"12:30:00", true, false, 0},
        {"12:30:45", false, true, 123045}, {"12:30", false, false, 0},
        {"12:30:61", false, false, 0},    {"1a:30", true, false, 0},
    };
    for (const Case &c : cases) {
        int value = -1;
        EXPECT_EQ(ParseTimeText(QString::fromLatin1(c.text), c.shortForm, &value), c.ok) << c.text;
        // The output value is compared only when parsing succeeds, since a failed parse makes no
        // promise about what it left there.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// Times typed on a Persian keyboard, or with the Arabic-Indic digits, read as the ASCII ones.
TEST(TimeValue, ReadTypedTimesInPersianDigits)
{
    const struct {
        QString text;
        bool shortForm;
        bool ok;
        int value;
    } cases[] = {
        {QStringLiteral("۰۶:۳۰"), true, true, 630},
        {QStringLiteral("٢٣:٥٩"), true, true, 2359},
        {QStringLiteral("۱۲:۳۰:۴۵"), false, true, 123045},
        {QStringLiteral("۲۴:۰۰"), true, false, 0},
        {QStringLiteral("۱۲:۶۰"), true, false, 0},
        {QStringLiteral("۱۲۳:۰۰"), true, false, 0},
    };
    for (const auto &c : cases) {
        int value = -1;
        EXPECT_EQ(ParseTimeText(c.text, c.shortForm, &value), c.ok) << c.text.toStdString();
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text.toStdString();
        }
    }
}

TEST(TimeValue, DelayShiftsTheSlot)
{
    // Delays are signed hours and minutes: 130 is 1h30, so 1330 shifted by 130 gives 1500, and
    // -159 takes 800 back by 1h59 to 601.
    const int cases[][3] = {
        // start, delay, effective start
        {1330, -45, 1245}, {1330, 130, 1500}, {1330, 0, 1330}, {630, 30, 700},
        {700, -15, 645},   {1000, 100, 1100}, {1050, 15, 1105}, {800, -159, 601},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ApplyDelay(c[0], c[1]), c[2]) << c[0] << " " << c[1];
    EXPECT_EQ(DelayToMinutes(-45), -45);
    // 130 is one hour thirty, 90 minutes; ToMinutes(1330) likewise gives 13×60+30 = 810.
    EXPECT_EQ(DelayToMinutes(130), 90);
    EXPECT_EQ(DelayToMinutes(-130), -90);
    EXPECT_EQ(ToMinutes(1330), 810);
    EXPECT_EQ(FromMinutes(765), 1245);
}

TEST(TimeValue, DelayLimit)
{
    // The accepted range is -159 to 159, one hour fifty-nine either way, so 160 is already outside
    // it.
    const int allowed[] = {0, 159, -159, 30, -15, 100};
    const int refused[] = {160, -160, 200, -1000};
    for (int d : allowed)
        EXPECT_TRUE(IsDelayAllowed(d)) << d;
    for (int d : refused)
        EXPECT_FALSE(IsDelayAllowed(d)) << d;
}
