/*
 * Tests the export of a list as XLSX and as CSV, and the check for text that a spreadsheet program
 * could take as a formula. Each XLSX test writes a workbook into a fresh temporary directory. It
 * then reads the workbook back with the xlsxcells helper and checks cell types, values, styles,
 * number formats and sheet view settings. The CSV tests compare the exact bytes from csvBytes,
 * including the UTF-8 mark, CRLF line ends, quoting and the apostrophe put before formula leads.
 */
#include "formats/spreadsheet.h"
#include "support/xlsx_cells.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using spreadsheet::CellKind;

namespace {

// A text value that starts with '=', so it counts as a formula lead; it is the first data row's
// name. Because it also holds quotes and commas, the CSV writes it prefixed with an apostrophe and
// wrapped in quotes.
const QString kHostileName = QStringLiteral("=HYPERLINK(\"http://evil.example/x\",\"کلیک\")");

// A small list as a window shows it: a name, a code and an amount (numbers), a solar date.
spreadsheet::Table sampleTable()
{
    spreadsheet::Table t;
    t.title = QStringLiteral("جدول هنرجویان");
    t.header = {QStringLiteral("نام"), QStringLiteral("کد"), QStringLiteral("بدهکاری"), QStringLiteral("ثبت نام")};
    // One kind per header column, in the same order; a column's kind decides whether its cells may
    // become numbers.
    t.kinds = {CellKind::Text, CellKind::Number, CellKind::Number, CellKind::Date};
    // These rows become sheet rows 2 to 4 under the header. "1,250,000" is expected back as the
    // number 1250000, and "۱۰۰۲" as 1002. "-5" in the text column and "ندارد" in the number column
    // stay text. The empty amount writes no cell.
    t.rows = {
        {kHostileName, QStringLiteral("1001"), QStringLiteral("1,250,000"), QStringLiteral("1403/05/12")},
        {QStringLiteral("علی رضایی"), QStringLiteral("۱۰۰۲"), QStringLiteral("-3,000"), QStringLiteral("1402/01/01")},
        {QStringLiteral("-5"), QStringLiteral("ندارد"), QString(), QStringLiteral("-")},
    };
    return t;
}

// Text a spreadsheet program could read as a formula or a command, each in a text column.
const QStringList kHostile = {QStringLiteral("=1+2"),   QStringLiteral("+98 912"), QStringLiteral("-2+3"),
                              QStringLiteral("@SUM(A1)"), QStringLiteral("\tcmd"), QStringLiteral("\rcmd")};

// Each test gets its own directory, which is removed with everything in it when the test ends;
// path() names a file inside it.
class SpreadsheetFiles : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

} // namespace

TEST(SpreadsheetCells, FormulaLeadsAreRecognisedAndNothingElse)
{
    for (const QString &text : kHostile)
        EXPECT_TRUE(spreadsheet::startsLikeFormula(text)) << text.toStdString();
    // Only the first character counts: a leading space, an '=' after the first character, or an
    // apostrophe does not start a formula.
    for (const QString &text : {QString(), QStringLiteral("علی"), QStringLiteral("a=b"), QStringLiteral(" =1"),
                                QStringLiteral("1403/05/12"), QStringLiteral("'x")})
        EXPECT_FALSE(spreadsheet::startsLikeFormula(text)) << text.toStdString();
}

TEST_F(SpreadsheetFiles, XlsxSheetReadsRightToLeftWithBoldFrozenHeader)
{
    const QString file = path("list.xlsx");
    QString error;
    ASSERT_TRUE(spreadsheet::writeXlsx(sampleTable(), file, &error)) << error.toStdString();
    const xlsxcells::Sheet sheet = xlsxcells::readFirstSheet(file);
    ASSERT_FALSE(sheet.xml.isEmpty());

    EXPECT_TRUE(sheet.rightToLeft);
    EXPECT_EQ(sheet.frozenTopLeft, QStringLiteral("A2"));
    EXPECT_EQ(sheet.frozenRows, 1);
    EXPECT_EQ(xlsxcells::rowTexts(sheet, 1, 4), sampleTable().header);
    // Header cells must use a style listed as bold, and the first data row must not, so the check
    // really tells bold from plain.
    for (const char *ref : {"A1", "B1", "C1", "D1"})
        EXPECT_TRUE(sheet.boldStyles.contains(QString::number(sheet.cells.value(QLatin1String(ref)).style))) << ref;
    for (const char *ref : {"A2", "B2", "C2", "D2"})
        EXPECT_FALSE(sheet.boldStyles.contains(QString::number(sheet.cells.value(QLatin1String(ref)).style))) << ref;
    // The sheet is named after the list.
    EXPECT_TRUE(xlsxcells::member(file, QStringLiteral("xl/workbook.xml")).contains(sampleTable().title.toUtf8()));
    // Columns get widths of their own.
    EXPECT_TRUE(sheet.xml.contains("<cols>"));
}

TEST_F(SpreadsheetFiles, XlsxNumbersAreNumbersWithGroupingAndTheRestText)
{
    const QString file = path("list.xlsx");
    ASSERT_TRUE(spreadsheet::writeXlsx(sampleTable(), file));
    const xlsxcells::Sheet sheet = xlsxcells::readFirstSheet(file);

    struct Expected {
        const char *ref;
        bool number;
        QString value;
    };
    // B3 holds Persian digits and C2 holds grouping commas, yet both are read back as plain
    // numbers. A4 and B4 show that a column's kind alone does not make a value numeric.
    const Expected cases[] = {
        {"B2", true, QStringLiteral("1001")},   {"C2", true, QStringLiteral("1250000")},
        {"B3", true, QStringLiteral("1002")},   {"C3", true, QStringLiteral("-3000")},
        {"D2", false, QStringLiteral("1403/05/12")}, {"A3", false, QStringLiteral("علی رضایی")},
        {"B4", false, QStringLiteral("ندارد")}, {"A4", false, QStringLiteral("-5")},
        {"D4", false, QStringLiteral("-")},
    };
    for (const Expected &e : cases) {
        SCOPED_TRACE(e.ref);
        ASSERT_TRUE(sheet.cells.contains(QLatin1String(e.ref)));
        const xlsxcells::Cell c = sheet.cells.value(QLatin1String(e.ref));
        EXPECT_EQ(c.value, e.value);
        EXPECT_FALSE(c.formula);
        if (e.number) {
            // An empty type attribute and "n" both mean a numeric cell in the sheet XML.
            EXPECT_TRUE(c.type.isEmpty() || c.type == u"n") << c.type.toStdString();
            // A style maps to a number format id; id 3 is the built-in "#,##0", and any other id
            // must be a custom format with that code.
            const int fmt = sheet.numFmtOfStyle.value(c.style);
            // #,##0 is the format's built-in number 3; a custom one must spell it.
            EXPECT_TRUE(fmt == 3 || sheet.numFmtCodes.value(fmt) == QStringLiteral("#,##0")) << fmt;
        } else {
            EXPECT_TRUE(c.type == u"s" || c.type == u"inlineStr") << c.type.toStdString();
        }
    }
    // The empty amount is no cell at all.
    EXPECT_FALSE(sheet.cells.contains(QStringLiteral("C4")));
    // The rows are written in the order given.
    EXPECT_EQ(sheet.order.indexOf(QStringLiteral("A2")) < sheet.order.indexOf(QStringLiteral("A3")), true);
    EXPECT_LT(sheet.order.indexOf(QStringLiteral("A3")), sheet.order.indexOf(QStringLiteral("A4")));
}

TEST_F(SpreadsheetFiles, XlsxHostileTextIsNeverAFormula)
{
    spreadsheet::Table t = sampleTable();
    // The header is row 1 and the three sample rows are rows 2 to 4, so the first hostile row
    // lands on row 5.
    for (const QString &text : kHostile)
        t.rows << QStringList{text, text, text, text};
    const QString file = path("hostile.xlsx");
    ASSERT_TRUE(spreadsheet::writeXlsx(t, file));
    const xlsxcells::Sheet sheet = xlsxcells::readFirstSheet(file);

    // Neither an <f> tag nor one with attributes appears, so no cell in the sheet carries a
    // formula.
    EXPECT_FALSE(sheet.xml.contains("<f>"));
    EXPECT_FALSE(sheet.xml.contains("<f "));
    const xlsxcells::Cell link = sheet.cells.value(QStringLiteral("A2"));
    EXPECT_TRUE(link.type == u"s" || link.type == u"inlineStr");
    EXPECT_EQ(link.value, kHostileName);
    for (int i = 0; i < kHostile.size(); ++i) {
        const int row = 5 + i;
        for (const QChar col : {u'A', u'B', u'D'}) { // text, number and date columns alike
            const xlsxcells::Cell c = sheet.cells.value(QString(col) + QString::number(row));
            SCOPED_TRACE((QString(col) + QString::number(row)).toStdString());
            EXPECT_TRUE(c.type == u"s" || c.type == u"inlineStr") << c.type.toStdString();
            EXPECT_EQ(c.value, kHostile.at(i));
        }
    }
}

TEST_F(SpreadsheetFiles, XlsxReplacesAnEarlierFileAndFailsCleanlyWhereItCannotWrite)
{
    const QString file = path("list.xlsx");
    {
        QFile earlier(file);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("not a workbook");
    }
    // The earlier file, which is not a workbook, is replaced rather than rejected; A3 proves the
    // new content is there.
    ASSERT_TRUE(spreadsheet::writeXlsx(sampleTable(), file));
    EXPECT_EQ(xlsxcells::readFirstSheet(file).cells.value(QStringLiteral("A3")).value, QStringLiteral("علی رضایی"));

    QString error;
    EXPECT_FALSE(spreadsheet::writeXlsx(sampleTable(), dir.filePath(QStringLiteral("missing/list.xlsx")), &error));
    EXPECT_FALSE(error.isEmpty());
    // Hidden files are listed too, so a temporary file left behind by the failed write would show
    // up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("list.xlsx")});
}

TEST(SpreadsheetCsv, Utf8WithMarkQuotedAsRfc4180)
{
    spreadsheet::Table t = sampleTable();
    t.rows << QStringList{QStringLiteral("تهران، خیابان \"آزادی\", پلاک 2"), QStringLiteral("12"),
                          QStringLiteral("2,500"), QStringLiteral("سطر اول\nسطر دوم")};
    const QByteArray bytes = spreadsheet::csvBytes(t);
    // The UTF-8 byte order mark comes first; the text after those three bytes is decoded on its
    // own.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // Splitting on CRLF leaves the bare "\n" inside the fourth record whole. The final CRLF yields
    // an empty sixth piece.
    ASSERT_EQ(lines.size(), 6); // header, four records (one holding a line break), the last CRLF
    EXPECT_EQ(lines.at(0), QStringLiteral("نام,کد,بدهکاری,ثبت نام"));
    EXPECT_EQ(lines.at(1), QStringLiteral("\"'=HYPERLINK(\"\"http://evil.example/x\"\",\"\"کلیک\"\")\",1001,1250000,1403/05/12"));
    EXPECT_EQ(lines.at(2), QStringLiteral("علی رضایی,1002,-3000,1402/01/01"));
    // "-5" in the text column and "-" in the date column both get an apostrophe. The text in the
    // number column gets none, and the empty amount stays an empty field.
    EXPECT_EQ(lines.at(3), QStringLiteral("'-5,ندارد,,'-"));
    // The field holds an ASCII comma and quotes, so it is quoted with its inner quotes doubled.
    // "2,500" in the number column becomes 2500.
    EXPECT_EQ(lines.at(4), QStringLiteral("\"تهران، خیابان \"\"آزادی\"\", پلاک 2\",12,2500,\"سطر اول\nسطر دوم\""));
    EXPECT_EQ(lines.at(5), QString());
}

TEST(SpreadsheetCsv, HostileTextIsQuotedAsTextInEveryColumn)
{
    for (const QString &hostile : kHostile) {
        spreadsheet::Table t;
        t.header = {QStringLiteral("a"), QStringLiteral("b")};
        t.kinds = {CellKind::Text, CellKind::Number};
        t.rows = {{hostile, hostile}};
        const QByteArray bytes = spreadsheet::csvBytes(t);
        const QByteArray expected = "'" + hostile.toUtf8();
        // Of the hostile values, only the one holding a carriage return also needs quotes; the
        // tab-led one is written bare after its apostrophe. The number column gets the same
        // treatment as the text column.
        const QByteArray quoted = hostile.contains(u'\r') ? "\"" + expected + "\"" : expected;
        EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF" "a,b\r\n") + quoted + "," + quoted + "\r\n")
            << hostile.toStdString();
    }
}

TEST(SpreadsheetCsv, WrittenFileHoldsTheBytes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.csv"));
    ASSERT_TRUE(spreadsheet::writeCsv(sampleTable(), file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file on disk holds exactly the bytes that csvBytes produces for the same table, with
    // nothing added.
    EXPECT_EQ(f.readAll(), spreadsheet::csvBytes(sampleTable()));
    EXPECT_FALSE(spreadsheet::writeCsv(sampleTable(), dir.filePath(QStringLiteral("missing/list.csv"))));
}
