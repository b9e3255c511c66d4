/*
 * Checks the phone-book functions against a temporary database, running each test once for each of
 * the SQLite and Postgres backends. The fixture's helpers build entries and read back the names
 * that loadPhoneBook returns, in the order it returns them. Searching is checked to match both
 * letter spellings and to treat the wildcard and quote characters as plain text. Adding is checked
 * to refuse over-long fields with a single message and to number rows past the highest existing
 * ID. Deleting is checked to ask first and to remove only the row that was shown.
 */
#include "data/tables.h"
#include "support/scripted_prompter.h"
#include "support/temp_database.h"
#include "tools/phone_book.h"

#include <gtest/gtest.h>

using namespace tools;

namespace {

class PhoneBookTest : public ::testing::TestWithParam<Backend>
{
protected:
    // Every entry gets a phone number, so each case changes only the field it tests.
    static PhoneEntry entry(const QString &name, const QString &tel = QStringLiteral("02188776655"))
    {
        PhoneEntry e;
        e.name = name;
        e.tel = tel;
        return e;
    }
    static QStringList names(Database &db, const QString &search)
    {
        QVector<PhoneEntry> rows;
        // A failed load fails the test here and yields an empty list, so the comparison that
        // follows also fails.
        EXPECT_TRUE(loadPhoneBook(db, search, &rows));
        QStringList out;
        for (const PhoneEntry &e : rows)
            out << e.name;
        return out;
    }
};

TEST_P(PhoneBookTest, SearchFindsEitherSpellingAndTakesTypedTextLiterally)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ScriptedPrompter prompter;
    // Rows of older data in the Arabic spelling, written past the program's normalisation.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tPhoneBook (ID, Name, Tel, NecTel, CellPhone, Address) "
                                       "VALUES (1, ?, '', '', '', '')"),
                        {QStringLiteral("علي كريمي")}));
    // These rows go through addPhoneEntry. The names carry %, _ and ' so that searches can show
    // whether those characters act as SQL wildcards or quotes. The pair x_y and xzy tells a
    // literal underscore apart from a wildcard one.
    for (const char16_t *n : {u"مریم احمدی", u"بهار ۵۰% تخفیف", u"x_y", u"xzy", u"O'Brien"})
        ASSERT_TRUE(addPhoneEntry(db, prompter, entry(QString::fromUtf16(n))));
    // An empty search lists all six rows. The injection-looking text finds no row rather than
    // every row, which shows it is matched as text.
    const struct {
        const char16_t *search;
        QStringList expected;
    } cases[] = {
        {u"", {QStringLiteral("O'Brien"), QStringLiteral("x_y"), QStringLiteral("xzy"),
               QStringLiteral("بهار ۵۰% تخفیف"), QStringLiteral("علي كريمي"), QStringLiteral("مریم احمدی")}},
        {u"علی", {QStringLiteral("علي كريمي")}},
        {u"کریمی", {QStringLiteral("علي كريمي")}},
        {u"%", {QStringLiteral("بهار ۵۰% تخفیف")}},
        {u"_", {QStringLiteral("x_y")}},
        {u"'", {QStringLiteral("O'Brien")}},
        {u"' OR 1=1 --", {}},
    };
    for (const auto &c : cases) {
        const QString search = QString::fromUtf16(c.search);
        SCOPED_TRACE(search.toStdString());
        EXPECT_EQ(names(db, search), c.expected);
    }
    // Searching never raises a message.
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_P(PhoneBookTest, AddRefusesTooLongTextsAndNumbersFromACounter)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tPhoneBook (ID, Name, Tel, NecTel, CellPhone, Address) "
                                       "VALUES (7, 'old', '', '', '', '')")));
    // 256 characters, one more than the 255-character address accepted below.
    const QString longText(256, QChar(0x0628));
    const struct {
        const char *what;
        PhoneEntry e;
    } refused[] = {
        {"name", [&] { auto e = entry(longText); return e; }()},
        {"tel", entry(QStringLiteral("a"), QStringLiteral("0211234567890"))},
        {"urgent", [&] { auto e = entry(QStringLiteral("a")); e.necTel = QStringLiteral("0211234567890"); return e; }()},
        {"cell", [&] { auto e = entry(QStringLiteral("a")); e.cellPhone = QString(16, QLatin1Char('9')); return e; }()},
        {"address", [&] { auto e = entry(QStringLiteral("a")); e.address = longText; return e; }()},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        ScriptedPrompter prompter;
        // Each refusal shows exactly one message and leaves only the seeded row, so a bad field
        // stops the whole insert.
        EXPECT_FALSE(addPhoneEntry(db, prompter, c.e));
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tPhoneBook")).toInt(), 1);
    }
    ScriptedPrompter prompter;
    PhoneEntry full = entry(QStringLiteral("رضا"), QStringLiteral("۰۲۱۱۲۳۴۵۶۷۸"));
    full.necTel = QStringLiteral("021123456789");
    full.cellPhone = QStringLiteral("09121234567");
    full.address = QString(255, QChar(0x0646));
    ASSERT_TRUE(addPhoneEntry(db, prompter, full));
    ASSERT_TRUE(addPhoneEntry(db, prompter, entry(QStringLiteral("سارا"))));
    QVector<PhoneEntry> rows;
    ASSERT_TRUE(loadPhoneBook(db, QStringLiteral("رضا"), &rows));
    ASSERT_EQ(rows.size(), 1);
    // 8 is one past the seeded ID 7.
    EXPECT_EQ(rows[0].id, 8);
    // The phone number given in non-ASCII digits is read back as ASCII digits.
    EXPECT_EQ(rows[0].tel, QStringLiteral("02112345678")) << "digits kept in one form";
    EXPECT_EQ(rows[0].necTel, full.necTel);
    EXPECT_EQ(rows[0].cellPhone, full.cellPhone);
    EXPECT_EQ(rows[0].address, full.address);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT ID FROM tPhoneBook WHERE Name = ?"), {QStringLiteral("سارا")}).toInt(), 9);
}

// Both seeded rows share ID 0, so a delete keyed on ID alone would remove both. The test checks
// that only rows[0] goes.
TEST_P(PhoneBookTest, DeleteAsksAndRemovesTheEntryShownOnly)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // Two rows of older data with the same ID.
    for (const char *n : {"a", "b"})
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tPhoneBook (ID, Name, Tel, NecTel, CellPhone, Address) "
                                           "VALUES (0, ?, '', '', '', '')"),
                            {QString::fromLatin1(n)}));
    QVector<PhoneEntry> rows;
    ASSERT_TRUE(loadPhoneBook(db, QString(), &rows));
    ASSERT_EQ(rows.size(), 2);

    ScriptedPrompter no({Answer::No});
    EXPECT_FALSE(deletePhoneEntry(db, no, rows[0]));
    // Answering No to the confirmation (message 14100) keeps both rows.
    EXPECT_EQ(no.ids(), QList<int>{14100});
    EXPECT_EQ(names(db, QString()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    ScriptedPrompter yes({Answer::Yes});
    EXPECT_TRUE(deletePhoneEntry(db, yes, rows[0]));
    EXPECT_EQ(names(db, QString()), QStringList{QStringLiteral("b")});

    // Gone meanwhile (another workstation): told, nothing else touched.
    ScriptedPrompter again({Answer::Yes});
    EXPECT_FALSE(deletePhoneEntry(db, again, rows[0]));
    // The confirmation is asked again, then message 14090 reports that the row is gone, and the
    // other row stays.
    EXPECT_EQ(again.ids(), (QList<int>{14100, 14090}));
    EXPECT_EQ(names(db, QString()), QStringList{QStringLiteral("b")});
}

// Runs every test once per backend, naming each run with backendName.
INSTANTIATE_TEST_SUITE_P(Backends, PhoneBookTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return backendName(info.param).toStdString(); });

} // namespace
