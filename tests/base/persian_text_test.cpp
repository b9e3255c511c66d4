#include "base/persian_text.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

TEST(PersianText, OneSpellingOfTheLetters)
{
    const struct {
        QString in, out;
    } cases[] = {
        {QStringLiteral("\u0639\u0644\u064A"), QStringLiteral("\u0639\u0644\u06CC")},   // Arabic yeh
        {QStringLiteral("\u0645\u0648\u0633\u0649"), QStringLiteral("\u0645\u0648\u0633\u06CC")}, // alef maksura
        {QStringLiteral("\u0643\u0631\u064A\u0645\u064A"), QStringLiteral("\u06A9\u0631\u06CC\u0645\u06CC")},
        {QStringLiteral("\u06A9\u06CC"), QStringLiteral("\u06A9\u06CC")}, // already Persian
        // Yeh with hamza, teh marbuta, Arabic digits and Latin text are kept.
        {QStringLiteral("\u0626\u0629 \u0661 A-z"), QStringLiteral("\u0626\u0629 \u0661 A-z")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(normalizeText(c.in), c.out) << c.in.toStdString();
}

TEST(PersianText, DigitsOfEveryKeyboardReadAsAscii)
{
    EXPECT_EQ(normalizeDigits(QStringLiteral("۱۴۰۳/۰۱/۰۹")), QStringLiteral("1403/01/09"));
    EXPECT_EQ(normalizeDigits(QStringLiteral("٠١٢٣٤٥٦٧٨٩")), QStringLiteral("0123456789"));
    EXPECT_EQ(normalizeDigits(QStringLiteral("۰۱۲۳۴۵۶۷۸۹")), QStringLiteral("0123456789"));
    // Letters, separators and other scripts' digits are left alone.
    EXPECT_EQ(normalizeDigits(QStringLiteral("\u064A:\u0966_9")), QStringLiteral("\u064A:\u0966_9"));
}

class SearchableTest : public ::testing::TestWithParam<Backend>
{
};

// Old rows hold the Arabic letters, new ones the Persian; a normalised search finds both.
TEST_P(SearchableTest, TypedTextFindsRowsOfEitherSpelling)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    const QString stored[] = {
        QStringLiteral("\u0639\u0644\u064A"),                         // 1 علي, Arabic yeh
        QStringLiteral("\u0639\u0644\u06CC"),                         // 2 علی
        QStringLiteral("\u0639\u0644\u0649"),                         // 3 على, alef maksura
        QStringLiteral("\u0639\u0644\u06CC\u0631\u0636\u0627 \u0643\u0631\u064A\u0645\u064A"), // 4
        QStringLiteral("\u062D\u0633\u0646"),                         // 5 حسن
    };
    int id = 0;
    for (const QString &text : stored) {
        // Written with a plain statement, as the old program left them.
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tHolydays (ID, Date, Type, Description) "
                                           "VALUES (?, 14040101, 2, ?)"),
                            {++id, text}))
            << db.lastError().toStdString();
    }
    auto ids = [&](const QString &condition, const QString &pattern) {
        QSqlQuery q(db.handle());
        EXPECT_TRUE(db.exec(QStringLiteral("SELECT ID FROM tHolydays WHERE ") + condition
                                + QStringLiteral(" ORDER BY ID"),
                            {pattern}, &q))
            << db.lastError().toStdString();
        QList<int> out;
        while (q.next())
            out << q.value(0).toInt();
        return out;
    };
    const Dialect &d = db.dialect();
    const QString condition = d.searchable(QStringLiteral("Description")) + QLatin1Char(' ') + d.like()
                              + QStringLiteral(" ?");
    const QString typedAli = normalizeText(QStringLiteral("\u0639\u0644\u064A"));
    EXPECT_EQ(ids(condition, typedAli), (QList<int>{1, 2, 3}));
    EXPECT_EQ(ids(condition, typedAli + QLatin1Char('%')), (QList<int>{1, 2, 3, 4}));
    // The family name typed with Arabic letters and stored with them too.
    EXPECT_EQ(ids(condition, QLatin1Char('%') + normalizeText(QStringLiteral("\u0643\u0631\u064A\u0645\u064A"))),
              QList<int>{4});
    EXPECT_EQ(ids(condition, QStringLiteral("\u062D\u0633\u0646")), QList<int>{5});
    // Without the wrapper only the Persian spelling matches.
    EXPECT_EQ(ids(QStringLiteral("Description ") + d.like() + QStringLiteral(" ?"), typedAli),
              QList<int>{2});
}

INSTANTIATE_TEST_SUITE_P(Backends, SearchableTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return backendName(info.param).toStdString(); });
