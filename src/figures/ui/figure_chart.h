#pragma once
#include "figures/figures.h"

#include <QChartView>

class Prompter;
class QBoxLayout;
class QPainter;
class QPushButton;

// A figure drawn as a chart: solar months along the bottom from right to left, the values' axis
// on the right, Persian title and labels, the legend right to left above the plot.
namespace figures::ui {

class FigureChart : public QChartView
{
    Q_OBJECT
public:
    explicit FigureChart(QWidget *parent = nullptr);
    void setFigure(const Figure &figure);
    const Figure &figure() const { return m_figure; }

private:
    Figure m_figure;
};

enum class ChartFormat { Png, Pdf };

// Draws the chart on painter inside page, keeping its proportions (the printed page and the PDF).
void paintChart(FigureChart &chart, QPainter &painter, const QRect &page);
// Writes the chart to path; false when the file could not be written.
bool writeChart(FigureChart &chart, ChartFormat format, const QString &path);
// The save dialog (proposing the chart's title and today in the school's exports folder), then
// the file; a file that cannot be written gives 15626. True when a file was written.
bool saveChart(QWidget *parent, Prompter &prompter, FigureChart &chart, ChartFormat format);
// The print dialog, then the chart on one landscape page. True when it was printed.
bool printChart(QWidget *parent, FigureChart &chart);

// The chart's three commands (print, PNG, PDF: object names printChartButton, pngButton,
// pdfButton) added to row.
struct ChartButtons {
    QPushButton *print = nullptr, *png = nullptr, *pdf = nullptr;
};
ChartButtons addChartButtons(QBoxLayout *row, FigureChart &chart, Prompter &prompter);

} // namespace figures::ui
