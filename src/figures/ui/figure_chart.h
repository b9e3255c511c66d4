#pragma once
#include "figures/figures.h"

#include <QChartView>
#include <QColor>
#include <QVector>

class Prompter;
class QBoxLayout;
class QPainter;
class QPushButton;

// A figure drawn as a chart: solar months along the bottom from right to left, the values' axis
// on the right, Persian title and labels, and a legend read right to left under the plot (the
// first series rightmost, each colour box at the right of its name; Qt's own legend puts the
// box at the left, so it is drawn here).
namespace figures::ui {

class FigureChart : public QChartView
{
    Q_OBJECT
public:
    explicit FigureChart(QWidget *parent = nullptr);
    void setFigure(const Figure &figure);
    const Figure &figure() const { return m_figure; }

    // The legend's entries as drawn: name and the colour of its series.
    struct LegendEntry {
        QString name;
        QColor colour;
        QRectF box, text; // in the chart's coordinates
    };
    const QVector<LegendEntry> &legendEntries() const { return m_legend; }

private:
    void layoutLegend();

    Figure m_figure;
    QVector<LegendEntry> m_legend;
    QVector<QGraphicsItem *> m_legendItems; // owned by the chart
    int m_legendRows = 0;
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
