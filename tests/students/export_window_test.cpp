// The student table's export commands over a real school: the file holds the rows shown, in the
// order shown, under the table's report right.
#include "accounting/accounting_fixture.h"
#include "base/number_text.h"
#include "students/ui/student_table_window.h"
#include "support/export_platform.h"
#include "support/scripted_prompter.h"
#include "support/xlsx_cells.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using students::ui::StudentTableWindow;

namespace {

// Derives from AccountingDbTest only to use its addStudent and logIn helpers.
class StudentExportTest : public AccountingDbTest
{
};

// A first name that a spreadsheet would run as a formula; both exports must keep it as plain text.
const QString kHostile = QStringLiteral("=HYPERLINK(\"http://evil.example\",\"بدهی\")");

} // namespace

TEST_P(StudentExportTest, TableExportsTheRowsShownInTheirOrder)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // Family names that sort otherwise than the codes do; one name a spreadsheet could run.
    addStudent(db, 1001, 0, true, 1250000, 0, QStringLiteral("علی"), QStringLiteral("یزدانی"));
    // Student 1002 has the formula-like first name and the family name that sorts first, so after
    // sorting his row is sheet row 2 and his name lands in D2.
    addStudent(db, 1002, 0, true, 0, 30000, kHostile, QStringLiteral("احمدی"));
    addStudent(db, 1003, 0, false, 700, 0, QStringLiteral("مریم"), QStringLiteral("کاظمی"));
    // This name starts with a minus sign, so the CSV must neutralise it as well.
    addStudent(db, 1004, 0, true, 0, 0, QStringLiteral("-2+3"), QStringLiteral("بهرامی"));
    logIn(db);

    QTemporaryDir out;
    // ExportPlatform writes into the temporary folder and records the proposed names and the last
    // chosen path, so no file dialog opens.
    ExportPlatform platform(out.path());
    ScriptedPrompter prompter({Answer::No});
    StudentTableWindow table(db, nullptr, prompter);
    auto *sort = table.findChild<QComboBox *>(QStringLiteral("sortCombo"));
    ASSERT_NE(sort, nullptr);
    // Setting the index alone does not re-sort the view; the window reacts to activated, so the
    // signal is emitted by hand, as a pick by the user would emit it.
    sort->setCurrentIndex(3); // by family name
    emit sort->activated(3);
    auto *view = table.findChild<QTableView *>();
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel &model = *view->model();
    ASSERT_EQ(model.rowCount(), 4);
    // Column 1 holds the code; sorting by family name puts 1002 first even though its code is not
    // the lowest.
    ASSERT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("1002")); // احمدی first

    auto *xlsx = table.findChild<QAction *>(QStringLiteral("exportXlsxAction"));
    ASSERT_NE(xlsx, nullptr);
    xlsx->trigger();
    ASSERT_EQ(platform.proposed.size(), 1);
    EXPECT_TRUE(platform.proposed.first().startsWith(QStringLiteral("جدول-هنرجویان-1405-09-21")));
    const xlsxcells::Sheet sheet = xlsxcells::readFirstSheet(platform.lastChosen);
    ASSERT_FALSE(sheet.xml.isEmpty());
    EXPECT_TRUE(sheet.rightToLeft);
    // No cell holds a formula element, so the formula-like name was stored only as a value.
    EXPECT_FALSE(sheet.xml.contains("<f>"));

    // Sheet row 1 must match the model's headers, and data row r is sheet row r + 2.
    const int columns = model.columnCount();
    QStringList header;
    for (int c = 0; c < columns; ++c)
        header << model.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(xlsxcells::rowTexts(sheet, 1, columns), header);
    for (int r = 0; r < model.rowCount(); ++r) {
        SCOPED_TRACE(r);
        const QStringList written = xlsxcells::rowTexts(sheet, r + 2, columns);
        for (int c = 0; c < columns; ++c) {
            const QString shown = model.data(model.index(r, c)).toString();
            // Builds the cell reference from the column letter and the sheet row, e.g. c = 3, r =
            // 0 gives "D2"; this works only while the model has at most 26 columns.
            const QString ref = QString(QChar(u'A' + c)) + QString::number(r + 2);
            const xlsxcells::Cell cell = sheet.cells.value(ref);
            // A cell with no type or type "n" is numeric, and its value must equal the shown text
            // parsed as a number, e.g. "1,250,000" gives 1250000; every other cell is compared as
            // text.
            const bool number = sheet.cells.contains(ref) && (cell.type.isEmpty() || cell.type == u"n");
            if (number) // the figure shown
                EXPECT_EQ(numbertext::parse(shown), std::optional<qint64>(cell.value.toLongLong())) << ref.toStdString();
            else
                EXPECT_EQ(written.at(c), shown) << ref.toStdString();
        }
    }
    // The code and a plain debt are numbers; a debt shown with its credit stays as shown.
    EXPECT_TRUE(sheet.cells.value(QStringLiteral("B2")).type.isEmpty());
    // D2 keeps the raw formula text as an inline string rather than a formula.
    EXPECT_EQ(sheet.cells.value(QStringLiteral("D2")).value, kHostile);
    EXPECT_EQ(sheet.cells.value(QStringLiteral("D2")).type, QStringLiteral("inlineStr"));

    // The CSV of the same rows neutralises both formula-like names.
    auto *csv = table.findChild<QAction *>(QStringLiteral("exportCsvAction"));
    ASSERT_NE(csv, nullptr);
    csv->trigger();
    QFile f(platform.lastChosen);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The CSV starts with a UTF-8 byte-order mark, which is skipped before decoding.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    // The formula-like name is quoted because it holds commas and quotes, and it gains a leading
    // apostrophe; "-2+3" needs no quotes but gets the apostrophe too.
    EXPECT_TRUE(text.contains(QStringLiteral(",\"'=HYPERLINK(")));
    EXPECT_TRUE(text.contains(QStringLiteral(",'-2+3,")));
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // A header line and four data lines, split on CRLF with empty pieces dropped.
    ASSERT_EQ(lines.size(), 5);
    // Each data line starts with the first two shown columns in the model's order, which shows
    // that the CSV follows the chosen sort.
    for (int r = 0; r < model.rowCount(); ++r)
        EXPECT_TRUE(lines.at(r + 1).startsWith(model.data(model.index(r, 0)).toString() + QLatin1Char(',')
                                               + model.data(model.index(r, 1)).toString() + QLatin1Char(',')))
            << r;
}

TEST_P(StudentExportTest, WithoutTheReportRightTheTableExportsNothing)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    addStudent(db, 1001, 0);
    // The login gets only the list {11}, which lacks the table's report right.
    logIn(db, {11});
    QTemporaryDir out;
    ExportPlatform platform(out.path());
    ScriptedPrompter prompter;
    StudentTableWindow table(db, nullptr, prompter);
    table.findChild<QAction *>(QStringLiteral("exportXlsxAction"))->trigger();
    // The refusal is message 14062, asked once; no file name is proposed and nothing is written to
    // the folder.
    EXPECT_EQ(prompter.ids(), QList<int>{14062});
    EXPECT_TRUE(platform.proposed.isEmpty());
    EXPECT_TRUE(QDir(out.path()).isEmpty());
}

ZV_ACCOUNTING_BACKENDS(StudentExportTest);
