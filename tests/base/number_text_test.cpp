/*
 * Tests the numbertext helpers that move money between qint64 and text. format groups digits from
 * the right with a chosen separator, and parse reads typed text back, accepting Persian and
 * Arabic-Indic digits. parseMoney adds a fifteen-digit bound, which fieldValue and isMoney carry
 * into saving, and words spells an amount in Persian for receipts. The round-trip test ties format
 * and parse together over the full 64-bit range.
 */
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
// 2^62 fills every group of a 19-digit value without being either extreme.
constexpr qint64 kTwoTo62 = qint64(1) << 62;
} // namespace

// Groups are counted from the right, so 123456789 with group 4 becomes "1 2345 6789". The sign
// stays outside the groups (-999 has no separator), and a group size of 0 or less writes no
// separators. kMin must format even though its magnitude does not fit in qint64.
TEST(NumberText, FormatsEveryValueWithItsGroups)
{
    const struct {
        qint64 value;
        int group;
        QChar separator;
        const char *expected;
    } cases[] = {
        {0, 3, u',', "0"},
        {7, 3, u',', "7"},
        {999, 3, u',', "999"},
        {1000, 3, u',', "1,000"},
        {-1000, 3, u',', "-1,000"},
        {-999, 3, u',', "-999"},
        {100000, 3, u',', "100,000"},
        {-123456789, 3, u',', "-123,456,789"},
        {kTwoTo62, 3, u',', "4,611,686,018,427,387,904"},
        {kMax, 3, u',', "9,223,372,036,854,775,807"},
        {kMin, 3, u',', "-9,223,372,036,854,775,808"},
        {kMin, 0, u',', "-9223372036854775808"},
        {kTwoTo62, 0, u',', "4611686018427387904"},
        {-5, 0, u',', "-5"},
        {12345678, 4, u'/', "1234/5678"},
        {123456789, 4, u' ', "1 2345 6789"},
        {123, 1, u'.', "1.2.3"},
        {1234, -2, u',', "1234"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(numbertext::format(c.value, c.group, c.separator), QString::fromLatin1(c.expected))
            << c.value << " group " << c.group;
    // The default is a comma every three digits.
    EXPECT_EQ(numbertext::format(1234567), QStringLiteral("1,234,567"));
}

// Parsing trims surrounding spaces and drops separators wherever they stand, except before the
// first digit. A plus sign, a trailing or doubled minus, an inner space, any decimal point (the
// Arabic one included) and any value beyond 64 bits are refused. The separator is a parameter:
// "12/345" reads only when '/' is passed.
TEST(NumberText, ReadsTypedMoney)
{
    const struct {
        QString typed;
        qint64 value;
    } good[] = {
        {QStringLiteral("0"), 0},
        {QStringLiteral("-0"), 0},
        {QStringLiteral("1,000"), 1000},
        {QStringLiteral("  25000 "), 25000},
        {QStringLiteral("۱۲٬۳۴۵"), 12345},          // Persian digits, Arabic thousands separator
        {QStringLiteral("٣٤٥,٠٠٠"), 345000},         // Arabic-Indic digits
        {QStringLiteral("-1,250"), -1250},
        {QStringLiteral("1,2,3"), 123},              // separators are dropped wherever they stand
        {QStringLiteral("4,611,686,018,427,387,904"), kTwoTo62},
        {QStringLiteral("9223372036854775807"), kMax},
        {QStringLiteral("-9,223,372,036,854,775,808"), kMin},
    };
    for (const auto &c : good) {
        const std::optional<qint64> v = numbertext::parse(c.typed);
        ASSERT_TRUE(v.has_value()) << c.typed.toStdString();
        EXPECT_EQ(*v, c.value) << c.typed.toStdString();
    }
    EXPECT_EQ(numbertext::parse(QStringLiteral("12/345"), u'/'), 12345);

    const QString bad[] = {
        QString(), QStringLiteral("   "), QStringLiteral("-"), QStringLiteral(","),
        QStringLiteral(",100"), QStringLiteral("-,5"), QStringLiteral("12a"), QStringLiteral("1 000"),
        QStringLiteral("1.5"), QStringLiteral("۱۲٫۵"), QStringLiteral("+5"), QStringLiteral("--5"),
        QStringLiteral("5-"), QStringLiteral("12/345"), QStringLiteral("9223372036854775808"),
        QStringLiteral("-9223372036854775809"), QStringLiteral("99999999999999999999"),
    };
    for (const QString &typed : bad)
        EXPECT_FALSE(numbertext::parse(typed).has_value()) << typed.toStdString();
}

// The output of each group size is read back with a comma separator, including group 0 and both
// extremes.
TEST(NumberText, WhatIsWrittenReadsBack)
{
    for (qint64 v : {kMin, kMin + 1, qint64(-1000001), qint64(-1), qint64(0), qint64(999),
                     qint64(1000), kTwoTo62, kMax - 1, kMax}) {
        for (int group : {0, 3, 4})
            EXPECT_EQ(numbertext::parse(numbertext::format(v, group), u','), v) << v << " " << group;
    }
}

// Money a person types is bounded to kMoneyDigits digits whatever the separators, digits or sign;
// more is "too long" (also beyond 64 bits), anything else that is no number stays "not a number".
TEST(NumberText, TypedMoneyIsBoundedToFifteenDigits)
{
    using numbertext::Money;
    struct Case {
        QString typed;
        Money status;
        qint64 value;
    } const cases[] = {
        {QStringLiteral("999,999,999,999,999"), Money::Ok, 999999999999999LL},
        {QStringLiteral("-999999999999999"), Money::Ok, -999999999999999LL},
        {QStringLiteral("۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹"), Money::Ok, 999999999999999LL},
        {QStringLiteral("000000000000000001"), Money::Ok, 1}, // leading zeros are no amount
        {QStringLiteral("0"), Money::Ok, 0},
        {QStringLiteral("1,000,000,000,000,000"), Money::TooLong, 0},
        {QStringLiteral("-1000000000000000"), Money::TooLong, 0},
        {QStringLiteral("۱۰۰۰۰۰۰۰۰۰۰۰۰۰۰۰"), Money::TooLong, 0},
        {QStringLiteral("9223372036854775807"), Money::TooLong, 0},
        {QStringLiteral("99999999999999999999"), Money::TooLong, 0},
        {QStringLiteral("99,999,999,999,999,999,999"), Money::TooLong, 0},
        {QString(), Money::NotANumber, 0},
        {QStringLiteral("12a"), Money::NotANumber, 0},
        {QStringLiteral("1234567890123456a"), Money::NotANumber, 0},
        {QStringLiteral("--5"), Money::NotANumber, 0},
    };
    for (const Case &c : cases) {
        const numbertext::TypedMoney m = numbertext::parseMoney(c.typed);
        EXPECT_EQ(int(m.status), int(c.status)) << c.typed.toStdString();
        EXPECT_EQ(m.value, c.value) << c.typed.toStdString();
    }
    // The bound is inclusive on both signs: ±kMoneyLimit passes, and one more in magnitude fails.
    EXPECT_TRUE(numbertext::isMoney(numbertext::kMoneyLimit));
    EXPECT_TRUE(numbertext::isMoney(-numbertext::kMoneyLimit));
    EXPECT_FALSE(numbertext::isMoney(numbertext::kMoneyLimit + 1));
    EXPECT_FALSE(numbertext::isMoney(-numbertext::kMoneyLimit - 1));
    // A field's value: too long is one past the bound, so that a save checking isMoney refuses it.
    EXPECT_EQ(numbertext::fieldValue(QStringLiteral("99999999999999999999")), numbertext::kMoneyLimit + 1);
    EXPECT_EQ(numbertext::fieldValue(QStringLiteral("1,500")), 1500);
    EXPECT_EQ(numbertext::fieldValue(QStringLiteral("abc")), 0);
    // The message names the bound.
    EXPECT_TRUE(numbertext::tooLongText().startsWith(QStringLiteral("[15100]")));
    EXPECT_TRUE(numbertext::tooLongText().contains(QStringLiteral("15")));
    EXPECT_FALSE(numbertext::tooLongText().contains(QStringLiteral("{0}")));
}

// Amounts in words as a receipt writes them: groups of three joined by "و", no empty group
// named, the sign in front.
TEST(NumberText, AmountsInPersianWords)
{
    // 2000017 shows that an empty thousands group is skipped rather than spoken: "two million and
    // seventeen".
    const std::pair<qint64, const char16_t *> cases[] = {
        {0, u"صفر"},
        {7, u"هفت"},
        {15, u"پانزده"},
        {20, u"بیست"},
        {101, u"صد و یک"},
        {999, u"نهصد و نود و نه"},
        {1000, u"یک هزار"},
        {1250000, u"یک میلیون و دویست و پنجاه هزار"},
        {2000017, u"دو میلیون و هفده"},
        {-30500, u"منفی سی هزار و پانصد"},
        {999'999'999'999'999, u"نهصد و نود و نه تریلیون و نهصد و نود و نه میلیارد و نهصد و نود و نه میلیون و "
                              u"نهصد و نود و نه هزار و نهصد و نود و نه"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(numbertext::words(value), QString::fromUtf16(text)) << value;
    // The extremes of 64 bits have words too.
    EXPECT_TRUE(numbertext::words(std::numeric_limits<qint64>::min()).startsWith(QStringLiteral("منفی نه کوینتیلیون")));
    EXPECT_TRUE(numbertext::words(std::numeric_limits<qint64>::max()).startsWith(QStringLiteral("نه کوینتیلیون")));
}
