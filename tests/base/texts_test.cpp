#include "formats/cp1256.h"
#include "base/texts.h"

#include <gtest/gtest.h>

TEST(Texts, NumberedMessagesKeepTheirText)
{
    EXPECT_EQ(texts::get(14001), QStringLiteral("امکان بهنگام سازی پایگاه داده وجود ندارد."));
    EXPECT_TRUE(texts::get(14010).startsWith(QStringLiteral("[14010] ")));
    EXPECT_EQ(texts::get(texts::TitleAlert), QStringLiteral("هشدار"));
    EXPECT_TRUE(texts::get(99999).isEmpty());
}

TEST(Cp1256, RoundTripAndFolding)
{
    const QString text = QStringLiteral("کلاس پایه ۲ گچ ژ");
    int bad = 0;
    const QByteArray bytes = cp1256::encode(text, &bad);
    ASSERT_EQ(bad, -1);
    // Persian digit two is written as ASCII "2".
    EXPECT_EQ(cp1256::decode(bytes), QStringLiteral("کلاس پایه 2 گچ ژ"));
    EXPECT_TRUE(cp1256::encode(QStringLiteral("a\u4E2Db"), &bad).isEmpty());
    EXPECT_EQ(bad, 1);
    // Persian yeh becomes Arabic yeh.
    EXPECT_EQ(cp1256::encode(QStringLiteral("\u06CC")), QByteArray("\xED"));
    // The Persian keheh is written as the Arabic kaf the old files hold, not as 0x98.
    EXPECT_EQ(cp1256::encode(QStringLiteral("\u06A9")), QByteArray("\xDF"));
    // Reading a file gives the program's one spelling: Persian yeh and keheh.
    EXPECT_EQ(cp1256::decode(QByteArray("\xED\xDF\x98")), QStringLiteral("\u06CC\u06A9\u06A9"));
}

// Messages shown on several lines hold real line breaks, never the two characters "\n".
TEST(Texts, MultiLineMessagesBreakTheirLines)
{
    const struct {
        int id;
        int breaks;
    } cases[] = {{14000, 1}, {14146, 2}, {14147, 2}};
    for (const auto &c : cases) {
        const QString text = texts::get(c.id);
        ASSERT_FALSE(text.isEmpty()) << c.id;
        EXPECT_EQ(text.count(QLatin1Char('\n')), c.breaks) << c.id;
    }
    for (int id = 0; id < 100000; ++id)
        EXPECT_FALSE(texts::get(id).contains(QLatin1String("\\n"))) << id;
}
