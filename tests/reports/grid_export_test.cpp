/*
 * Tests turning a list model into a spreadsheet table and exporting it to xlsx or CSV through
 * ExportPlatform. The platform records the proposed paths, the filters, the chosen file and any
 * opened files. The fixture builds an unsorted four-column model with column kinds, including a
 * formula-like name (kHostile), a prompter whose scripted answer is No, and a platform rooted in
 * the exports folder. The tests cover table conversion, the proposed name and folder, the rights
 * check, a cancelled or unwritable file, and an export menu button placed after a print button.
 */
#include "report_fixture.h"

#include "calendar/solar_date.h"
#include "reports/grid_export.h"
#include "reports/report_paths.h"
#include "reports/ui/grid_export.h"
#include "support/export_platform.h"
#include "support/scripted_prompter.h"
#include "support/xlsx_cells.h"

#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using spreadsheet::CellKind;

namespace {

// The text starts with '=', so the export must keep it as text. The xlsx holds no formula element,
// and in the CSV the text is prefixed with an apostrophe.
const QString kHostile = QStringLiteral("=HYPERLINK(\"http://evil.example\",\"x\")");

// A list as a window holds it: code, name, amount and date, in an order that is not sorted.
QStandardItemModel *listModel(QObject *parent)
{
    // The model is created with no parent when the fixture passes nullptr; the fixture's
    // destructor deletes it.
    auto *model = new QStandardItemModel(0, 4, parent);
    // The first two labels start with a space, which tableFromModel trims, as the header check
    // below shows.
    model->setHorizontalHeaderLabels({QStringLiteral(" کد"), QStringLiteral(" نام"), QStringLiteral("مبلغ"),
                                      QStringLiteral("تاریخ")});
    const QList<QStringList> rows = {
        {QStringLiteral("1003"), QStringLiteral("زهرا"), QStringLiteral("2,000"), QStringLiteral("1403/01/02")},
        {QStringLiteral("1001"), kHostile, QStringLiteral("-5,000"), QStringLiteral("1402/12/29")},
        {QStringLiteral("1002"), QStringLiteral("علی"), QStringLiteral("0"), QStringLiteral("1403/07/01")},
    };
    for (const QStringList &row : rows) {
        QList<QStandardItem *> items;
        for (const QString &text : row)
            items << new QStandardItem(text);
        model->appendRow(items);
    }
    // Columns 0 and 2 are numbers and 3 is a date. Column 1 is left unset and comes out as Text.
    reports::setColumnKinds(*model, {{0, CellKind::Number}, {2, CellKind::Number}, {3, CellKind::Date}});
    return model;
}

reports::GridReportRequest request(int right = 0)
{
    // Right defaults to 0, and exports made with it succeed without any rights callback.
    reports::GridReportRequest r;
    r.right = right;
    r.subject = QStringLiteral("فهرست آزمایشی");
    return r;
}

struct GridExportTest : ::testing::Test {
    ReportFolders school;
    // The single No answers the question whether to open the written file.
    ScriptedPrompter prompter{{Answer::No}};
    ExportPlatform platform{school.folders().exports};
    QStandardItemModel *model = listModel(nullptr);
    ~GridExportTest() override { delete model; }
};

} // namespace

TEST_F(GridExportTest, TableTakesTheModelsRowsInOrderWithTheirKinds)
{
    // Without the third argument the table has no row-label column. Rows keep the model's order
    // and are not sorted.
    const spreadsheet::Table t = reports::tableFromModel(*model, QStringLiteral("x"));
    EXPECT_EQ(t.header, (QStringList{QStringLiteral("کد"), QStringLiteral("نام"), QStringLiteral("مبلغ"), QStringLiteral("تاریخ")}));
    EXPECT_EQ(t.kinds, (QVector<CellKind>{CellKind::Number, CellKind::Text, CellKind::Number, CellKind::Date}));
    ASSERT_EQ(t.rows.size(), 3);
    EXPECT_EQ(t.rows.at(0).at(0), QStringLiteral("1003"));
    EXPECT_EQ(t.rows.at(1).at(1), kHostile);
    EXPECT_EQ(t.rows.at(2).at(0), QStringLiteral("1002"));

    model->setVerticalHeaderLabels({QStringLiteral("الف"), QStringLiteral("ب"), QStringLiteral("ج")});
    // With true, the vertical header labels become a first column. The header grows to 5 and every
    // kind shifts one place, so kinds[1] is column 0's Number.
    const spreadsheet::Table named = reports::tableFromModel(*model, QStringLiteral("x"), true);
    EXPECT_EQ(named.header.size(), 5);
    EXPECT_EQ(named.kinds.value(1), CellKind::Number);
    EXPECT_EQ(named.rows.at(1).mid(0, 2), (QStringList{QStringLiteral("ب"), QStringLiteral("1001")}));
}

TEST_F(GridExportTest, ExportProposesTheListsNameInTheExportsFolderAndWritesIt)
{
    ASSERT_TRUE(reports::exportGrid(nullptr, prompter, request(), *model, reports::ExportFormat::Xlsx));
    ASSERT_EQ(platform.proposed.size(), 1);
    EXPECT_EQ(platform.proposed.first(),
              QDir(school.folders().exports)
                  .filePath(reports::exportFileName(request().subject, SolarDate::TodayValue(), QStringLiteral("xlsx"))));
    EXPECT_TRUE(platform.filters.first().contains(QStringLiteral("*.xlsx")));
    EXPECT_EQ(prompter.ids(), QList<int>{14099}); // asked whether to open it; answered No
    EXPECT_TRUE(platform.opened.isEmpty());

    const xlsxcells::Sheet sheet = xlsxcells::readFirstSheet(platform.lastChosen);
    EXPECT_TRUE(sheet.rightToLeft);
    // Row 1 of the sheet is the header. Number cells lose their grouping: "2,000" becomes 2000 and
    // "-5,000" becomes -5000.
    EXPECT_EQ(xlsxcells::rowTexts(sheet, 2, 4), (QStringList{QStringLiteral("1003"), QStringLiteral("زهرا"), QStringLiteral("2000"), QStringLiteral("1403/01/02")}));
    EXPECT_EQ(xlsxcells::rowTexts(sheet, 3, 4), (QStringList{QStringLiteral("1001"), kHostile, QStringLiteral("-5000"), QStringLiteral("1402/12/29")}));
    // The formula-like name is stored as a string cell, either inline or shared.
    EXPECT_EQ(sheet.cells.value(QStringLiteral("B3")).type == u"inlineStr" || sheet.cells.value(QStringLiteral("B3")).type == u"s", true);
    EXPECT_FALSE(sheet.xml.contains("<f>"));
}

TEST_F(GridExportTest, CsvKeepsItsSuffixAndOpensWhenAsked)
{
    // The chosen path has no suffix, so the export appends ".csv" and opens that file after the
    // Yes answer.
    platform.answer = QDir(school.folders().exports).filePath(QStringLiteral("بدون پسوند"));
    ScriptedPrompter yes({Answer::Yes});
    ASSERT_TRUE(reports::exportGrid(nullptr, yes, request(), *model, reports::ExportFormat::Csv));
    const QString written = platform.answer + QStringLiteral(".csv");
    EXPECT_EQ(platform.opened, QStringList{written});
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file starts with a UTF-8 byte order mark, then the trimmed header and CRLF line ends.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF" "کد,نام,مبلغ,تاریخ\r\n"));
    // The formula-like cell is quoted, starts with an apostrophe, and has its inner quotes
    // doubled.
    EXPECT_TRUE(bytes.contains(("1001,\"'" + QString(kHostile).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + "\",-5000,1402/12/29\r\n").toUtf8()));
}

TEST_F(GridExportTest, WithoutTheListsRightNothingIsAskedOrWritten)
{
    // The rights callback refuses right 11 before any file dialog, so only the rights message
    // appears and the exports folder stays empty.
    EXPECT_FALSE(reports::exportGrid(nullptr, prompter, request(11), *model, reports::ExportFormat::Xlsx, false,
                                     [](int) { return false; }));
    EXPECT_EQ(prompter.ids(), QList<int>{14062});
    EXPECT_TRUE(platform.proposed.isEmpty());
    EXPECT_TRUE(QDir(school.folders().exports).isEmpty());
}

TEST_F(GridExportTest, CancelledOrUnwritableFileWritesNothing)
{
    // With this answer the export returns false and shows nothing, while a path in a missing
    // folder below fails with one message.
    platform.answer = QStringLiteral("-");
    EXPECT_FALSE(reports::exportGrid(nullptr, prompter, request(), *model, reports::ExportFormat::Xlsx));
    EXPECT_TRUE(prompter.ids().isEmpty());

    platform.answer = school.path(QStringLiteral("missing/list.xlsx"));
    EXPECT_FALSE(reports::exportGrid(nullptr, prompter, request(), *model, reports::ExportFormat::Xlsx));
    EXPECT_EQ(prompter.ids(), QList<int>{15204});
}

TEST_F(GridExportTest, CommandsSitAfterThePrintButtonAndExportTheViewShown)
{
    // The same checks run with a QToolButton and with a QPushButton as the print button.
    for (const bool tool : {false, true}) {
        SCOPED_TRACE(tool ? "tool button" : "push button");
        QDialog window;
        auto *view = new QTableView(&window);
        view->setModel(model);
        QAbstractButton *print = tool ? static_cast<QAbstractButton *>(new QToolButton(&window))
                                      : static_cast<QAbstractButton *>(new QPushButton(&window));
        auto *other = new QPushButton(&window);
        auto *row = new QHBoxLayout;
        row->addWidget(print);
        row->addWidget(other);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addLayout(row);

        // addExportCommands puts its button right after the print button in the print button's
        // layout, ahead of the other button. The request lambda is called only when an export
        // runs.
        const reports::ExportCommands commands =
            reports::addExportCommands(print, view, prompter, [] { return request(); });
        EXPECT_EQ(row->indexOf(commands.button), 1);
        EXPECT_EQ(row->indexOf(other), 2);
        EXPECT_EQ(commands.button->text(), QStringLiteral("خروجی"));
        QMenu *menu = commands.button->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->actions(), (QList<QAction *>{commands.xlsx, commands.csv}));
        EXPECT_EQ(commands.xlsx->text(), QStringLiteral("خروجی اکسل"));
        EXPECT_EQ(commands.csv->text(), QStringLiteral("خروجی CSV"));

        platform.proposed.clear();
        // Triggering the CSV action exports the view's model and writes the chosen file.
        commands.csv->trigger();
        ASSERT_EQ(platform.proposed.size(), 1);
        EXPECT_TRUE(platform.proposed.first().endsWith(QStringLiteral(".csv")));
        EXPECT_TRUE(QFileInfo::exists(platform.lastChosen));
    }
}
