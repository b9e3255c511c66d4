/*
 * Builds a hidden side panel that holds a FigureChart and its print, PNG and PDF buttons. On each
 * recomputed signal it draws the institute's or the educators' pass-rate figure, whichever the
 * window's type matches, and shows the panel; any other window leaves it hidden.
 */
#include "range_chart.h"

#include "figure_chart.h"

#include "theory/ui/evaluation_windows.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace figures::ui {

namespace {

constexpr int kPanelWidth = 360;

} // namespace

QWidget *makeRangeChart(theory::ui::RangeWindow &window, Prompter &prompter)
{
    // The window is still being built (its kind is not known yet): the panel stays hidden until
    // an evaluation's recompute fills it.
    auto *panel = new QWidget(&window);
    panel->hide();
    panel->setObjectName(QStringLiteral("rangeChartPanel"));
    panel->setFixedWidth(kPanelWidth);
    auto *chart = new FigureChart(panel);
    chart->setObjectName(QStringLiteral("rangeChart"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chart, 1);
    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    addChartButtons(buttons, *chart, prompter);
    buttons->addStretch();
    // With the chart as context the connection ends with the chart; the window is captured by
    // reference, and the panel, as its child, is deleted with it.
    QObject::connect(&window, &theory::ui::RangeWindow::recomputed, chart, [&window, chart, panel] {
        if (auto *i = qobject_cast<theory::ui::InstituteEvaluationWindow *>(&window))
            chart->setFigure(instituteRangeFigure(i->evaluation()));
        else if (auto *e = qobject_cast<theory::ui::EducatorEvaluationWindow *>(&window))
            chart->setFigure(educatorRangeFigure(e->evaluation()));
        else
            return;
        panel->show();
    });
    return panel;
}

} // namespace figures::ui
