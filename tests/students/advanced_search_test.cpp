// The advanced search: the parser's whitelist, conditions run on both engines, search scripts.
#include "formats/archive_string.h"
#include "data/dialect.h"
#include "students/search_condition.h"
#include "formats/search_script.h"
#include "students/student_search.h"
#include "students_fixture.h"

#include <QFile>
#include <QTemporaryDir>

using namespace students;

namespace {

TEST(ConditionParser, RefusesWhatIsNotAConditionOnStudents)
{
    struct Case {
        const char *text;
        int position; // 0-based character of the first thing refused
    };
    const Case cases[] = {
        {"ID > 0; DELETE FROM tStudents", 6},
        {"ID > 0 -- comment", 7},
        {"ID > 0 /* comment */", 7},
        {"ID IN (SELECT ID FROM tUsers)", 7},
        {"ID = (SELECT MAX(ID) FROM tStudents)", 6},
        {"PW = 'x'", 0},                    // a column of another table
        {"tUsers.PW = 'x'", 0},             // another table
        {"lower(Name) = 'a'", 0},           // a function
        {"Name = 'open", 7},                // a text left open
        {"ID > 0 UNION SELECT 1", 7},
        {"zkey > 0", 0},                    // the hidden key is no column of the table
        {"ID", 2},                          // a value is not a condition
        {"ID > 0 AND Name", 15},
        {"(ID > 0", 7},
        {"ID BETWEEN 1", 12},
        {"ID IN (Name)", 7},                // IN lists hold literals only
        {"ID = \"x\"", 5},
        {"ID > 0 AND", 10},
        {"NOT", 3},
        {"ID > 0 OR 1 = 1 ; --", 16},
        {"[Name] = 'a'", 0},
        {"1abc = 1", 0},
        {"", 0},
    };
    for (const Case &c : cases) {
        const ParsedCondition p = parseCondition(Dialect::sqlite(), QString::fromUtf8(c.text));
        EXPECT_FALSE(p.ok) << c.text;
        EXPECT_EQ(p.errorPosition, c.position) << c.text;
        EXPECT_FALSE(conditionErrorText(p).isEmpty());
    }
    // No input can recurse without bound.
    const QString deep = QString(1000, QLatin1Char('(')) + QStringLiteral("ID > 0") + QString(1000, QLatin1Char(')'));
    EXPECT_FALSE(parseCondition(Dialect::sqlite(), deep).ok);
    const QString negations = QStringLiteral("NOT ").repeated(900) + QStringLiteral("ID > 0");
    EXPECT_FALSE(parseCondition(Dialect::sqlite(), negations).ok);
}

TEST(ConditionParser, LiteralsBecomeBoundValues)
{
    const ParsedCondition p =
        parseCondition(Dialect::sqlite(), QStringLiteral("family like 'O''Ne%' and (ID mod 2 = 1 or RegDate between 14040101 and 14041230)"));
    ASSERT_TRUE(p.ok) << p.errorPosition;
    EXPECT_FALSE(p.condition.sql.contains(QLatin1String("O'")));
    EXPECT_FALSE(p.condition.sql.contains(QLatin1String("1404")));
    EXPECT_TRUE(p.condition.sql.contains(QLatin1String("ID % ?")));
    EXPECT_EQ(p.condition.params, (QVariantList{QStringLiteral("O'Ne%"), 2, 1, 14040101, 14041230}));
}

// Input that reads as something other than what was typed is refused where it stands, or read
// as typed: two signs in a row would turn into the comment mark, digits of other scripts would
// bind as zero.
TEST(ConditionParser, HostileSignsAndDigitsAreRefusedWhereTheyStand)
{
    struct Case {
        const char *text;
        int position;
        const char *token;
    };
    const Case cases[] = {
        {"- -ID = 5", 2, "-"},
        {"-  -ID = 5", 3, "-"},
        {"+ -ID = 5", 2, "-"},
        {"- +ID = 5", 2, "+"},
        {"ID = - - 5", 7, "-"},
        {"ID = -\n-ID", 7, "-"},
        {"ID = \uFF11\uFF12", 5, "\uFF11"},          // fullwidth digits
        {"ID = 1\uFF12", 5, "1\uFF12"},               // one glued to an ASCII digit
        {"ID = \u0967\u0968", 5, "\u0967"},          // Devanagari digits
        {"ID IN (1, \uFF13)", 10, "\uFF13"},
        {"ID = 5\u00B2", 5, "5\u00B2"},               // a superscript two
        {"Debit > 1.\uFF15", 8, "1.\uFF15"},
    };
    for (const Case &c : cases) {
        const ParsedCondition p = parseCondition(Dialect::sqlite(), QString::fromUtf8(c.text));
        EXPECT_FALSE(p.ok) << c.text << " gave " << p.condition.sql.toStdString();
        EXPECT_EQ(p.errorPosition, c.position) << c.text;
        EXPECT_EQ(p.errorToken, QString::fromUtf8(c.token)) << c.text;
        EXPECT_TRUE(conditionErrorText(p).contains(QString::number(c.position + 1))) << c.text;
        EXPECT_FALSE(p.condition.sql.contains(QLatin1String("--"))) << c.text;
    }
}

// Persian and Arabic-Indic digits read as ASCII, as numbers and inside quoted text alike.
TEST(ConditionParser, TypedDigitsBindAsAscii)
{
    struct Case {
        const char *text;
        QVariantList params;
    };
    const Case cases[] = {
        {"ID = \u06F1\u06F2", {12}},
        {"ID = \u0661\u0662", {12}},
        {"ID IN (-\u06F7, 1\u06F0)", {-7, 10}},
        {"Debit > \u06F1.\u06F5", {1.5}},
        {"NationalID = '\u06F0\u06F0\u06F1\u06F2'", {QStringLiteral("0012")}},
        {"Tel LIKE '\u0660\u0662\u0661%'", {QStringLiteral("021%")}},
        {"Family = '\u0639\u0644\u064A \u06F2'", {QStringLiteral("\u0639\u0644\u06CC 2")}},
        {"-ID = -5", {-5}},
        {"-(-ID) = 5", {5}},
        {"ID - -5 = 1", {-5, 1}},
    };
    for (const Case &c : cases) {
        const ParsedCondition p = parseCondition(Dialect::sqlite(), QString::fromUtf8(c.text));
        ASSERT_TRUE(p.ok) << c.text << " at " << p.errorPosition;
        EXPECT_EQ(p.condition.params, c.params) << c.text;
        EXPECT_FALSE(p.condition.sql.contains(QLatin1String("--"))) << c.text;
    }
}

class AdvancedSearchTest : public StudentsDbTest
{
};

// Every allowed form runs on both engines and finds what it says.
TEST_P(AdvancedSearchTest, AllowedFormsRunAndFindTheirRows)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    struct S {
        int id;
        const char *name, *family;
        int regDate;
        qint64 debit;
        bool active, male;
    };
    const S rows[] = {
        {1001, "علی", "رضایی", 14050905, 0, true, true},
        {1002, "علي", "O'Neil", 14040815, 500, true, false},
        {1003, "مریم", "کاظمی", 14041201, 300, false, false},
        {1004, "سارا", "50%", 0, 0, true, false},
    };
    for (const S &s : rows)
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family, RegDate, Debit, Active, Sex) "
                                           "VALUES (?,?,?,?,?,?,?)"),
                            {s.id, QString::fromUtf8(s.name), QString::fromUtf8(s.family), s.regDate, s.debit,
                             s.active ? 1 : 0, s.male ? 1 : 0}));
    struct Case {
        const char *text;
        QList<int> expected;
    };
    const Case cases[] = {
        {"ID > 1001", {1002, 1003, 1004}},
        {"id <> 1002 AND id != 1003", {1001, 1004}},
        {"Name = 'علی'", {1001, 1002}},               // either spelling
        {"Name LIKE 'علي%'", {1001, 1002}},
        {"Family LIKE 'o''n%'", {1002}},               // a quote in a text, any case
        {"Family NOT LIKE '%''%' AND ID < 1004", {1001, 1003}},
        {"ID LIKE '100%' AND Debit > 0", {1002, 1003}}, // a number matched as text
        {"RegDate BETWEEN 14040101 AND 14041230", {1002, 1003}},
        {"RegDate NOT BETWEEN 1 AND 14049999", {1001, 1004}},
        {"ID IN (1001, 1004, -7)", {1001, 1004}},
        {"Family IN ('کاظمی', 'x')", {1003}},
        {"ID NOT IN (1001)", {1002, 1003, 1004}},
        {"NOT (Active = 1) OR Sex = 1", {1001, 1003}},
        {"ID MOD 2 = 0", {1002, 1004}},
        {"ID % 2 = 1 AND (Debit * 2 + 10) / 10 >= 61", {1003}},
        {"-ID < -1003", {1004}},
        {"((ID = 1001)) OR (ID = 1004)", {1001, 1004}},
        {"Debit - 100 > 100", {1002, 1003}},
        {"Family = '50%'", {1004}},
    };
    for (const Case &c : cases) {
        const ParsedCondition p = parseCondition(db.dialect(), QString::fromUtf8(c.text));
        ASSERT_TRUE(p.ok) << c.text << " at " << p.errorPosition;
        bool ok = false;
        QList<int> got;
        for (const StudentListRow &r : runCondition(db, p, QStringLiteral("ID"), &ok))
            got << r.id;
        EXPECT_TRUE(ok) << c.text << ": " << db.lastError().toStdString();
        EXPECT_EQ(got, c.expected) << c.text;
    }
    // The connection writes again afterwards.
    EXPECT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET Debit = 1 WHERE ID = 1001"))) << db.lastError().toStdString();
}

// Typed Persian digits find the codes stored in ASCII, and the condition binds the same values
// after a trip through a search script (which keeps digits as ASCII).
TEST_P(AdvancedSearchTest, PersianDigitsFindAsciiCodesBeforeAndAfterAScript)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family, NationalID, Tel) VALUES "
                                       "(12, 'a', 'b', '0012345678', '02144'), (13, 'c', 'd', '0099', '03155')")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("digits.vss"));
    struct Case {
        const char *text;
        QList<int> expected;
    };
    const Case cases[] = {
        {"NationalID = '\u06F0\u06F0\u06F1\u06F2\u06F3\u06F4\u06F5\u06F6\u06F7\u06F8'", {12}},
        {"Tel LIKE '\u0660\u0663%'", {13}},
        {"ID = \u06F1\u06F3 OR NationalID LIKE '%\u06F0\u06F1\u06F2%'", {12, 13}},
    };
    for (const Case &c : cases) {
        const QString typed = QString::fromUtf8(c.text);
        ASSERT_EQ(writeSearchScript(path, SearchScript{QStringLiteral("t"), QString(), typed}), ScriptStatus::Ok) << c.text;
        SearchScript loaded;
        ASSERT_EQ(readSearchScript(path, &loaded), ScriptStatus::Ok);
        for (const QString &text : {typed, loaded.condition}) {
            const ParsedCondition p = parseCondition(db.dialect(), text);
            ASSERT_TRUE(p.ok) << c.text;
            EXPECT_EQ(p.condition.params, parseCondition(db.dialect(), loaded.condition).condition.params) << c.text;
            bool ok = false;
            QList<int> got;
            for (const StudentListRow &r : runCondition(db, p, QStringLiteral("ID"), &ok))
                got << r.id;
            EXPECT_TRUE(ok) << c.text << ": " << db.lastError().toStdString();
            EXPECT_EQ(got, c.expected) << text.toStdString();
        }
    }
    // Two signs in a row never reach the database as a comment mark.
    EXPECT_FALSE(parseCondition(db.dialect(), QStringLiteral("- -ID = 5")).ok);
}

ZV_STUDENTS_BACKENDS(AdvancedSearchTest);

// A condition is bounded once: the writer refuses what the reader would call damaged, and every
// length the writer takes comes back.
TEST(SearchScripts, OneBoundForWriterAndReader)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.vss"));
    const SearchScript atBound{QString(kMaxScriptField, QLatin1Char('t')), QString(kMaxScriptField, QChar(0x0628)),
                               QStringLiteral("ID > 0") + QString(kMaxConditionLength - 6, QLatin1Char(' '))};
    ASSERT_EQ(writeSearchScript(path, atBound), ScriptStatus::Ok);
    SearchScript back;
    ASSERT_EQ(readSearchScript(path, &back), ScriptStatus::Ok);
    EXPECT_EQ(back.title, atBound.title);
    EXPECT_EQ(back.description, atBound.description);
    EXPECT_EQ(back.condition, atBound.condition);

    struct Case {
        SearchScript script;
        int field;
    };
    const Case cases[] = {
        {{atBound.title + QLatin1Char('x'), {}, {}}, 0},
        {{{}, atBound.description + QLatin1Char('x'), {}}, 1},
        {{{}, {}, atBound.condition + QLatin1Char('x')}, 2},
        {{{}, {}, QString(70000, QLatin1Char(' '))}, 2},
    };
    for (const Case &c : cases) {
        int field = -1, index = -1;
        EXPECT_EQ(writeSearchScript(path, c.script, &field, &index), ScriptStatus::TooLong) << c.field;
        EXPECT_EQ(field, c.field);
        EXPECT_EQ(index, maxScriptFieldLength(c.field));
        SearchScript kept;
        ASSERT_EQ(readSearchScript(path, &kept), ScriptStatus::Ok); // the old file stays
        EXPECT_EQ(kept.condition, atBound.condition);

        // The same script written past the writer is damaged for the reader.
        QByteArray image;
        archive::appendI32(image, 1);
        archive::appendI32(image, kSearchScriptSignature);
        for (const QString &f : {c.script.title, c.script.description, c.script.condition})
            ASSERT_TRUE(archive::appendText(image, f));
        const QString forged = dir.filePath(QStringLiteral("forged.vss"));
        QFile out(forged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(image);
        out.close();
        EXPECT_EQ(readSearchScript(forged, &kept), ScriptStatus::Damaged) << c.field;
    }
    // The parser takes what the box and the script hold, and no more.
    EXPECT_TRUE(parseCondition(Dialect::sqlite(), atBound.condition).ok);
    EXPECT_FALSE(parseCondition(Dialect::sqlite(), atBound.condition + QLatin1Char(' ')).ok);
}

TEST(SearchScripts, RoundTripAndDamagedFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.vss"));
    const SearchScript script{QStringLiteral("بدهکاران ی ک ?"), QString(300, QChar(0x0628)), // two-byte length
                              QStringLiteral("Debit > 0 AND Name LIKE 'ع%'")};
    ASSERT_EQ(writeSearchScript(path, script), ScriptStatus::Ok);
    SearchScript back;
    ASSERT_EQ(readSearchScript(path, &back), ScriptStatus::Ok);
    EXPECT_EQ(back.title, script.title); // the typed "?" stays a question mark
    EXPECT_EQ(back.description, script.description);
    EXPECT_EQ(back.condition, script.condition);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray image = f.readAll();
    f.close();
    EXPECT_EQ(image.mid(0, 8), QByteArray::fromHex("01000000c43b0000"));

    const SearchScript kept{QStringLiteral("t"), QStringLiteral("d"), QStringLiteral("c")};
    auto readImage = [&](const QByteArray &bytes, ScriptStatus expected, const char *what) {
        const QString p = dir.filePath(QStringLiteral("x.vss"));
        QFile out(p);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        SearchScript s = kept;
        EXPECT_EQ(readSearchScript(p, &s), expected) << what;
        EXPECT_EQ(s.title, kept.title) << what;
        EXPECT_EQ(s.condition, kept.condition) << what;
    };
    QByteArray otherSignature = image;
    otherSignature[4] = 0x01;
    readImage(otherSignature, ScriptStatus::NotAScript, "signature");
    readImage(image.left(image.size() - 3), ScriptStatus::Damaged, "cut short");
    readImage(image.left(6), ScriptStatus::Damaged, "cut in the header");
    QByteArray huge = image.left(8);
    huge += QByteArray::fromHex("ffffffffffff7f"); // a 2 GB title in a tiny file
    readImage(huge, ScriptStatus::Damaged, "length beyond the file");
    QByteArray wide = image.left(8);
    wide += QByteArray::fromHex("fffeff02") + QByteArray("a\0b\0", 4);
    readImage(wide, ScriptStatus::Damaged, "UTF-16 marker");

    // A character the code page lacks is named, and the old file stays as it was.
    int field = -1, index = -1;
    const SearchScript bad{QStringLiteral("t"), QStringLiteral("d"), QStringLiteral("Name = 'a中b'")};
    EXPECT_EQ(writeSearchScript(path, bad, &field, &index), ScriptStatus::Unwritable);
    EXPECT_EQ(field, 2);
    EXPECT_EQ(index, 9);
    SearchScript again;
    ASSERT_EQ(readSearchScript(path, &again), ScriptStatus::Ok);
    EXPECT_EQ(again.condition, script.condition);
    SearchScript missing = kept;
    EXPECT_EQ(readSearchScript(dir.filePath(QStringLiteral("none.vss")), &missing), ScriptStatus::CannotOpen);
}

TEST(AdvancedSearchLimit, SqliteStatementPastItsTimeIsInterrupted)
{
    ZV_OPEN_TEMP_DB(tdb, Backend::Sqlite);
    Database &db = tdb.db();
    // Enough rows that the scan takes many thousand steps of the statement engine.
    ASSERT_TRUE(db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                       "INSERT INTO tStudents (ID, Name, Family) SELECT i, 'n' || i, 'f' || i FROM n")));
    const ParsedCondition slow = parseCondition(
        db.dialect(), QStringLiteral("(ID * ID * 7 + ID) mod 13 >= 0 and (Name like '%n%' or Family like '%f%')"));
    ASSERT_TRUE(slow.ok) << conditionErrorText(slow).toStdString();

    bool ok = true;
    RunStatus status = RunStatus::Ok;
    // A limit already spent: the statement is stopped at the first check.
    EXPECT_TRUE(runCondition(db, slow, QStringLiteral("ID"), &ok, &status, 0).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(status, RunStatus::TimedOut);

    // The connection is left as it was: the next search runs in full and writes work again.
    EXPECT_EQ(runCondition(db, slow, QStringLiteral("ID"), &ok, &status).size(), 3000);
    EXPECT_TRUE(ok);
    EXPECT_EQ(status, RunStatus::Ok);
    EXPECT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET Active = 1 WHERE ID = 1")));
    // A failure that is not the time limit is not reported as one.
    ParsedCondition broken = slow;
    broken.condition.sql = QStringLiteral("NoSuchColumn = 1");
    EXPECT_TRUE(runCondition(db, broken, QStringLiteral("ID"), &ok, &status).isEmpty());
    EXPECT_EQ(status, RunStatus::Failed);
}

} // namespace
