// The chart beside the statistics windows' grids: installed as their side panel, at the left of
// the grid, drawn from the range's evaluation and again after each recompute; the acceptance
// report has none.
#include "figures/ui/figure_chart.h"
#include "figures/ui/range_chart.h"

#include "base/clock.h"
#include "calendar/ui/date_field.h"
#include "data/database.h"
#include "support/scripted_prompter.h"
#include "support/temp_database.h"
#include "theory/ui/evaluation_windows.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace figures::ui;
using theory::ui::RangeWindow;

namespace {

class RangeChartTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override { RangeWindow::setSidePanelMaker(&makeRangeChart); }
    void TearDown() override { RangeWindow::setSidePanelMaker(nullptr); }

    // The rate of each series at the category drawn at place (0 leftmost).
    static QList<double> valuesAt(FigureChart *chart, int place)
    {
        QList<double> out;
        auto *bars = qobject_cast<QAbstractBarSeries *>(chart->chart()->series().value(0));
        if (bars)
            for (QBarSet *set : bars->barSets())
                out << set->at(place);
        return out;
    }
};

TEST_P(RangeChartTest, InstituteEvaluationShowsThePassRatesOfItsRange)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // Theory, first attempts: women 1 of 2, men 1 of 1; practical: men 0 of 1. A retry and a row
    // outside the range count nowhere.
    struct Row {
        const char *table;
        int date, retry, result, male;
    } rows[] = {{"tTheoList", 14040105, 0, 1, 0}, {"tTheoList", 14040106, 0, 0, 0}, {"tTheoList", 14040107, 0, 1, 1},
                {"tTheoList", 14040108, 1, 0, 1},  {"tExcList", 14040109, 0, 0, 1},  {"tExcList", 14040301, 0, 1, 1}};
    int id = 0;
    for (const Row &r : rows)
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO %1 (ID, Date, ListName, StudentID, StdName, Retry, Result, StdSex) "
                                           "VALUES (?, ?, 'L', ?, '', ?, ?, ?)")
                                .arg(QLatin1String(r.table)),
                            {++id, r.date, id, r.retry, r.result, r.male}));
    FixedClock clock(QDate(2025, 4, 10)); // 1404/01/21: the window opens on Farvardin
    ClockOverride useClock(clock);
    ScriptedPrompter prompter;
    theory::ui::InstituteEvaluationWindow w(db, prompter);
    w.show();
    QApplication::processEvents();
    auto *panel = w.findChild<QWidget *>(QStringLiteral("rangeChartPanel"));
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    // At the left of the grid in the right-to-left window.
    EXPECT_LT(panel->mapTo(&w, QPoint(panel->width(), 0)).x(), w.table()->mapTo(&w, QPoint(0, 0)).x() + 1);
    EXPECT_TRUE(panel->findChild<QPushButton *>(QStringLiteral("pdfButton")));
    auto *chart = panel->findChild<FigureChart *>(QStringLiteral("rangeChart"));
    ASSERT_TRUE(chart);
    // Theory is the first category: drawn at the right (place 1), practical at the left.
    EXPECT_EQ(valuesAt(chart, 1), (QList<double>{50.0, 100.0}));
    EXPECT_EQ(valuesAt(chart, 0), (QList<double>{0.0, 0.0}));

    // Khordad alone: the practical pass.
    w.fromField()->setValue(14040301);
    w.toField()->setValue(14040331);
    w.recompute();
    EXPECT_EQ(valuesAt(chart, 0), (QList<double>{0.0, 100.0}));
    EXPECT_EQ(valuesAt(chart, 1), (QList<double>{0.0, 0.0}));
    EXPECT_TRUE(prompter.ids().isEmpty());
}

TEST_P(RangeChartTest, EducatorEvaluationHasOneAndTheAcceptanceReportNone)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tEducators (ID, Name, Family, Active, Sex) VALUES (3, 'a', 'b', 1, 0)")));
    int id = 0;
    for (int result : {1, 1, 1, 0})
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tExcList (ID, Date, ListName, StudentID, StdName, StdFamily, Retry, "
                                           "Result, EduSpec, EducatorID, StdSex) VALUES (?, 14040110, 'L', ?, '', '', 0, ?, "
                                           "'', 3, 1)"),
                            {++id, id, result}));
    FixedClock clock(QDate(2025, 4, 10));
    ClockOverride useClock(clock);
    ScriptedPrompter prompter;
    theory::ui::EducatorEvaluationWindow e(db, prompter);
    e.show();
    QApplication::processEvents();
    auto *chart = e.findChild<FigureChart *>(QStringLiteral("rangeChart"));
    ASSERT_TRUE(chart);
    EXPECT_TRUE(chart->isVisible());
    // A woman educator: 3 of 4 first attempts (the first category, drawn at the right).
    EXPECT_EQ(valuesAt(chart, 1), (QList<double>{75.0, 0.0}));

    theory::ui::AcceptanceWindow a(db, prompter);
    a.show();
    QApplication::processEvents();
    auto *panel = a.findChild<QWidget *>(QStringLiteral("rangeChartPanel"));
    EXPECT_TRUE(!panel || !panel->isVisible());
    EXPECT_TRUE(prompter.ids().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, RangeChartTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return backendName(info.param).toStdString(); });

} // namespace
