// The figures window on a small school: each figure drawn with its series and the solar months
// from right to left, the educator's choice, and the chart printed and saved as PNG and PDF
// (names proposed in the exports folder, the PDF read back: Farvardin right of Esfand, the first
// series' legend entry right of the second).
#include "figures/ui/figure_chart.h"
#include "figures/ui/figures_window.h"
#include "figures/ui/range_chart.h"
#include "calendar/ui/date_field.h"
#include "theory/ui/evaluation_windows.h"

#include "base/clock.h"
#include "data/database.h"
#include "reports/report_paths.h"
#include "support/export_platform.h"
#include "support/pdf_words.h"
#include "support/scripted_prompter.h"
#include "support/temp_database.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace figures;
using namespace figures::ui;

namespace {

// The export platform whose print dialog prints to a PDF file of the test.
class PrintingPlatform : public ExportPlatform
{
public:
    using ExportPlatform::ExportPlatform;
    QString printedTo;
    bool choosePrinter(QPrinter *printer, QWidget *) override
    {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(printedTo);
        return true;
    }
};

class FiguresWindowTest : public ::testing::TestWithParam<Backend>
{
protected:
    static void fill(Database &db)
    {
        for (const auto &r : {std::array<qint64, 3>{14040105, 3000000, 0}, std::array<qint64, 3>{14040106, 1000000, 1},
                              std::array<qint64, 3>{14041220, 2000000, 0}})
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, EducatorID, "
                                               "EmployeeID, UserID, InteractResult, InteractType, OrderType, ReceiptNum, "
                                               "Description, Name, CarID) VALUES (?, 100000, ?, 7, 0, 0, 1, 1, ?, 4, '', "
                                               "'', '', 0)"),
                                {r[0], r[1], r[2]}));
        for (int id : {3, 4})
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tEducators (ID, Name, Family, Active, Sex) VALUES (?, ?, ?, 1, 1)"),
                                {id, id == 3 ? QStringLiteral("علی") : QStringLiteral("رضا"),
                                 id == 3 ? QStringLiteral("یگانه") : QStringLiteral("الف")}));
        // Educator 3 alone has lessons; 4 ("الف") comes first in the list.
        int id = 0;
        for (int code : {1024, 1024, 2050, 3001})
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tTimeSheet (ID, StudentID, EducatorID, UserID, Date, Delay, "
                                               "TransactID, StartTime, EndTime, Description, StudentName, Active) "
                                               "VALUES (?, 5, 3, 1, 14040310, 0, ?, 800, 1000, '', '', 1)"),
                                {++id, code}));
    }
};

TEST_P(FiguresWindowTest, DrawsEachFigureWithSolarMonthsFromTheRight)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(fill(db));
    FixedClock clock(QDate(2026, 1, 10)); // 1404/10/20
    ClockOverride useClock(clock);
    ScriptedPrompter prompter;
    FiguresWindow w(db, prompter);
    EXPECT_EQ(w.yearBox()->value(), 1404);

    QChart *chart = w.chart()->chart();
    auto *months = qobject_cast<QBarCategoryAxis *>(chart->axes(Qt::Horizontal).value(0));
    ASSERT_TRUE(months);
    // Left to right from Esfand to Farvardin: the months read from the right.
    EXPECT_EQ(months->categories().first(), QStringLiteral("اسفند"));
    EXPECT_EQ(months->categories().last(), QStringLiteral("فروردین"));
    const auto place = [](int month) { return 12 - month; }; // a month's place on the axis
    EXPECT_EQ(chart->axes(Qt::Vertical).value(0)->alignment(), Qt::AlignRight);

    // Income and expense in millions: 3 and 1 in Farvardin, 2 in Esfand.
    auto *bars = qobject_cast<QAbstractBarSeries *>(chart->series().value(0));
    ASSERT_TRUE(bars);
    ASSERT_EQ(bars->count(), 2);
    EXPECT_EQ(bars->barSets()[0]->label(), QStringLiteral("درآمد"));
    EXPECT_EQ(bars->barSets()[0]->at(place(1)), 3.0);
    EXPECT_EQ(bars->barSets()[0]->at(place(12)), 2.0);
    EXPECT_EQ(bars->barSets()[1]->at(place(1)), 1.0);
    EXPECT_EQ(bars->barSets()[1]->at(place(12)), 0.0);

    // The legend read from the right: income first, each box at the right of its name.
    w.resize(1000, 600);
    w.show();
    QApplication::processEvents();
    const auto &legend = w.chart()->legendEntries();
    ASSERT_EQ(legend.size(), 2);
    EXPECT_EQ(legend[0].name, QStringLiteral("درآمد"));
    EXPECT_EQ(legend[0].colour, bars->barSets()[0]->color());
    for (const auto &e : legend)
        EXPECT_GE(e.box.left(), e.text.right()) << e.name.toStdString();
    EXPECT_GT(legend[1].box.right(), 0);
    EXPECT_GT(legend[0].text.left(), legend[1].box.right());
    // Under the months' axis, inside the chart.
    EXPECT_GT(legend[0].box.top(), w.chart()->chart()->plotArea().bottom());
    EXPECT_LE(legend[0].box.bottom(), w.chart()->chart()->size().height());

    // The lessons: the educator with lessons is chosen, not the first of the list.
    w.kindBox()->setCurrentIndex(FiguresWindow::Lessons);
    EXPECT_TRUE(w.educatorBox()->isVisibleTo(&w));
    EXPECT_EQ(w.educatorBox()->currentData().toInt(), 3);
    EXPECT_EQ(w.educatorBox()->count(), 2);
    chart = w.chart()->chart();
    bars = qobject_cast<QAbstractBarSeries *>(chart->series().value(0));
    ASSERT_TRUE(bars);
    ASSERT_EQ(bars->count(), 3);
    EXPECT_EQ(bars->barSets()[0]->at(place(3)), 2.0); // held in Khordad
    EXPECT_EQ(bars->barSets()[1]->at(place(3)), 1.0); // cancelled
    EXPECT_EQ(bars->barSets()[2]->at(place(3)), 1.0); // absent
    EXPECT_TRUE(chart->title().contains(QStringLiteral("یگانه")));
    // The other educator: nothing.
    w.educatorBox()->setCurrentIndex(w.educatorBox()->findData(4));
    bars = qobject_cast<QAbstractBarSeries *>(w.chart()->chart()->series().value(0));
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->barSets()[0]->sum(), 0.0);

    // The pass rates as four lines, the registrations without any student: no series.
    w.kindBox()->setCurrentIndex(FiguresWindow::Passes);
    EXPECT_FALSE(w.educatorBox()->isVisibleTo(&w));
    EXPECT_EQ(w.chart()->chart()->series().size(), 4);
    auto *line = qobject_cast<QLineSeries *>(w.chart()->chart()->series().value(0));
    ASSERT_TRUE(line);
    ASSERT_EQ(line->count(), 12);
    EXPECT_EQ(line->at(0).x(), place(1)); // Farvardin's point at Farvardin's place
    w.kindBox()->setCurrentIndex(FiguresWindow::Registrations);
    EXPECT_TRUE(w.chart()->figure().series.isEmpty());
    // Another year: the income of 1404 is gone.
    w.kindBox()->setCurrentIndex(FiguresWindow::Money);
    w.yearBox()->setValue(1403);
    bars = qobject_cast<QAbstractBarSeries *>(w.chart()->chart()->series().value(0));
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->barSets()[0]->sum(), 0.0);
    EXPECT_TRUE(prompter.ids().isEmpty());
}

TEST_P(FiguresWindowTest, PrintsAndSavesTheChartAsPngAndPdf)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(fill(db));
    FixedClock clock(QDate(2026, 1, 10));
    ClockOverride useClock(clock);
    QTemporaryDir out;
    PrintingPlatform platform(out.path());
    platform.printedTo = out.filePath(QStringLiteral("printed.pdf"));
    ScriptedPrompter prompter;
    FiguresWindow w(db, prompter);
    w.show();

    w.findChild<QPushButton *>(QStringLiteral("pngButton"))->click();
    w.findChild<QPushButton *>(QStringLiteral("pdfButton"))->click();
    ASSERT_EQ(platform.proposed.size(), 2);
    // Named after the chart's title and today, in the exports folder.
    const QString title = w.chart()->figure().title;
    EXPECT_EQ(platform.proposed[0], reports::inExportsFolder(reports::exportFileName(title, 14041020, QStringLiteral("png"))));
    EXPECT_TRUE(platform.proposed[1].endsWith(QStringLiteral("-1404-10-20.pdf"))) << platform.proposed[1].toStdString();
    EXPECT_TRUE(platform.filters[0].contains(QStringLiteral("*.png")));

    QImage png(platform.lastChosen.left(platform.lastChosen.size() - 3) + QStringLiteral("png"));
    ASSERT_FALSE(png.isNull());
    EXPECT_GT(png.width(), png.height());
    // Not a blank picture: the bars and text leave dark pixels.
    int dark = 0;
    for (int y = 0; y < png.height(); y += 4)
        for (int x = 0; x < png.width(); x += 4)
            dark += qGray(png.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 100);

    w.findChild<QPushButton *>(QStringLiteral("printChartButton"))->click();
    for (const QString &pdf : {platform.lastChosen, platform.printedTo}) {
        const QList<PdfWord> words = pdfWords(pdf);
        const auto first = findWord(words, QStringLiteral("فروردین"));
        const auto last = findWord(words, QStringLiteral("اسفند"));
        ASSERT_TRUE(first && last) << pdf.toStdString();
        EXPECT_GT(first->left, last->right) << pdf.toStdString();
        const auto income = findWord(words, QStringLiteral("درآمد"));
        const auto expense = findWord(words, QStringLiteral("هزینه"));
        ASSERT_TRUE(income && expense) << pdf.toStdString();
        EXPECT_GT(income->left, expense->right) << pdf.toStdString();
    }
    EXPECT_TRUE(prompter.ids().isEmpty());

    // A file that cannot be written: 15626.
    platform.answer = out.filePath(QStringLiteral("missing/folder/chart.png"));
    w.findChild<QPushButton *>(QStringLiteral("pngButton"))->click();
    EXPECT_EQ(prompter.ids(), QList<int>{15626});
}

INSTANTIATE_TEST_SUITE_P(Backends, FiguresWindowTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return backendName(info.param).toStdString(); });

} // namespace

// With ZV_FIGURE_SCHOOL (a copy of a school's database file) and ZV_FIGURE_SHOTS (a folder) set:
// the window's four charts of that school's year ZV_FIGURE_YEAR (default 1403) as pictures to
// look at, charts-<n>.png, each with every month of data drawn. Skipped otherwise.
TEST(FiguresShots, ChartsOfAGeneratedSchool)
{
    const QString file = qEnvironmentVariable("ZV_FIGURE_SCHOOL");
    const QString shots = qEnvironmentVariable("ZV_FIGURE_SHOTS");
    if (file.isEmpty() || shots.isEmpty())
        GTEST_SKIP() << "ZV_FIGURE_SCHOOL and ZV_FIGURE_SHOTS not set";
    Database db;
    ASSERT_TRUE(db.openSqlite(file)) << file.toStdString();
    FixedClock clock(QDate(2025, 6, 1));
    ClockOverride useClock(clock);
    ScriptedPrompter prompter;
    FiguresWindow w(db, prompter);
    w.yearBox()->setValue(qEnvironmentVariableIntValue("ZV_FIGURE_YEAR") ? qEnvironmentVariableIntValue("ZV_FIGURE_YEAR")
                                                                          : 1403);
    w.show();
    const char *names[] = {"money", "lessons", "passes", "registrations"};
    for (int k = FiguresWindow::Money; k <= FiguresWindow::Registrations; ++k) {
        w.kindBox()->setCurrentIndex(k);
        QApplication::processEvents();
        ASSERT_FALSE(w.chart()->figure().series.isEmpty()) << names[k];
        EXPECT_TRUE(w.grab().save(QStringLiteral("%1/charts-%2.png").arg(shots, QLatin1String(names[k]))));
        EXPECT_TRUE(writeChart(*w.chart(), ChartFormat::Pdf, QStringLiteral("%1/charts-%2.pdf").arg(shots, QLatin1String(names[k]))));
    }
    // The two evaluation windows with their chart, over the year's Mehr.
    theory::ui::RangeWindow::setSidePanelMaker(&makeRangeChart);
    const int year = w.yearBox()->value();
    theory::ui::InstituteEvaluationWindow institute(db, prompter);
    theory::ui::EducatorEvaluationWindow educators(db, prompter);
    for (theory::ui::RangeWindow *r : {static_cast<theory::ui::RangeWindow *>(&institute),
                                       static_cast<theory::ui::RangeWindow *>(&educators)}) {
        r->fromField()->setValue(year * 10000 + 701);
        r->toField()->setValue(year * 10000 + 730);
        r->recompute();
        r->show();
        QApplication::processEvents();
        auto *chart = r->findChild<FigureChart *>(QStringLiteral("rangeChart"));
        ASSERT_TRUE(chart && chart->isVisible());
        EXPECT_TRUE(r->grab().save(QStringLiteral("%1/charts-%2.png")
                                       .arg(shots, r == &institute ? QStringLiteral("institute-evaluation")
                                                                   : QStringLiteral("educator-evaluation"))));
    }
    theory::ui::RangeWindow::setSidePanelMaker(nullptr);
    EXPECT_TRUE(prompter.ids().isEmpty());
}
