/*
 * Draws a Figure as a right-to-left Qt chart and sends it to a printer, a PNG or a PDF. setFigure
 * builds a new QChart on each call. It reverses the categories so the first sits at the right,
 * picks lines, grouped bars or stacked bars, sizes the value axis and records each series' name
 * and colour in m_legend. layoutLegend draws those entries under the plot and runs again on each
 * resize of the chart. paintChart renders the view at kOutputSize into a rectangle; writeChart,
 * printChart and saveChart go through it, and addChartButtons wires three buttons to them.
 */
#include "figure_chart.h"

#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "reports/report_paths.h"
#include "reports/ui/grid_export.h"
#include "reports/ui/report_viewer.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBoxLayout>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace figures::ui {

namespace {

enum Text {
    MonthAxis = 15632,
    PrintCommand = 15621,
    PngCommand = 15622,
    PdfCommand = 15623,
    PngFilter = 15624,
    PdfFilter = 15625,
    NotWritten = 15626,
    PrintTip = 15634,
    PngTip = 15635,
    PdfTip = 15636,
};

const QLocale &persian()
{
    static const QLocale locale(QLocale::Persian, QLocale::Iran);
    return locale;
}

// The size the chart is drawn at for a file or a page: the office screen's proportions.
constexpr QSize kOutputSize(1200, 750);

} // namespace

FigureChart::FigureChart(QWidget *parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    setLayoutDirection(Qt::RightToLeft);
    setMinimumSize(300, 240);
}

void FigureChart::setFigure(const Figure &f)
{
    m_figure = f;
    auto *chart = new QChart;
    chart->setLocale(persian());
    chart->setLocalizeNumbers(true);
    chart->setTitle(f.title);
    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    chart->setTitleFont(titleFont);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide(); // drawn by layoutLegend

    // The first category (Farvardin) at the right: the axis lists them last first (a category
    // axis cannot be reversed), and each value goes to the place of its category.
    const bool byMonth = f.categories.isEmpty();
    QStringList names = byMonth ? monthNames() : f.categories;
    const int count = int(names.size());
    std::reverse(names.begin(), names.end());
    // Maps a place on the reversed axis back to the series index. With 12 months, place 0 holds
    // the last month and reads values[11], and place 11 holds Farvardin and reads values[0].
    // QVector::value gives 0 for an index out of range, so a short series draws zeros.
    auto valueAt = [count](const Series &s, int place) { return s.values.value(count - 1 - place); };
    auto *months = new QBarCategoryAxis;
    months->append(names);
    if (byMonth)
        months->setTitleText(texts::get(MonthAxis));
    months->setLabelsFont(font());
    auto *values = new QValueAxis;
    values->setTitleText(f.valueAxis);
    values->setLabelsFont(font());
    values->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(months, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignRight);

    m_legend.clear();
    // The largest single value over every series and place, which is the axis top for lines and
    // grouped bars.
    double top = 0;
    for (const Series &s : f.series)
        for (int place = 0; place < count; ++place)
            top = std::max(top, valueAt(s, place));
    if (f.style == Figure::Lines) {
        for (const Series &s : f.series) {
            auto *line = new QLineSeries;
            line->setName(s.name);
            // A line point's x is a category index, so value i goes to place count - 1 - i. With
            // 12 months, Farvardin (i 0) lands at x 11, under its label.
            for (int i = 0; i < count; ++i) // in reading order, each at its place
                line->append(count - 1 - i, s.values.value(i));
            line->setPointsVisible(true);
            chart->addSeries(line);
            line->attachAxis(months);
            line->attachAxis(values);
            m_legend.append({s.name, line->color(), {}, {}});
        }
    } else {
        QAbstractBarSeries *bars = nullptr;
        if (f.style == Figure::StackedBars) {
            bars = new QStackedBarSeries;
            // Stacked bars rise to the sum of a place's values, so the top is the largest sum:
            // values 3 and 5 in one month make the top at least 8.
            top = 0;
            for (int place = 0; place < count; ++place) {
                double sum = 0;
                for (const Series &s : f.series)
                    sum += valueAt(s, place);
                top = std::max(top, sum);
            }
        } else {
            bars = new QBarSeries;
        }
        for (const Series &s : f.series) {
            auto *set = new QBarSet(s.name);
            for (int place = 0; place < count; ++place)
                set->append(valueAt(s, place));
            bars->append(set);
        }
        chart->addSeries(bars);
        bars->attachAxis(months);
        bars->attachAxis(values);
        for (QBarSet *set : bars->barSets())
            m_legend.append({set->label(), set->color(), {}, {}});
    }
    // Percentages always span 0..100. Counts span 0 to the top, but at least 1 so an all-zero
    // figure still has a range, and applyNiceNumbers then rounds the ends to tidy ticks.
    values->setRange(0, f.percent ? 100 : std::max(1.0, top));
    if (!f.percent)
        values->applyNiceNumbers();
    // QChartView::setChart releases the old chart without deleting it, so it is deleted after the
    // swap. The legend items were its children and go with it, so the list is only cleared.
    // m_legendRows back at 0 makes layoutLegend set the new chart's margin.
    QChart *old = this->chart();
    m_legendItems.clear();
    m_legendRows = 0;
    setChart(chart);
    delete old;
    // The legend is laid out again on each resize; the connection ends when a later setFigure
    // deletes this chart.
    connect(chart, &QGraphicsWidget::geometryChanged, this, &FigureChart::layoutLegend);
    layoutLegend();
}

// Deletes the last legend items and draws m_legend again for the chart's current size, also
// setting the box and text rectangles that legendEntries exposes.
void FigureChart::layoutLegend()
{
    QChart *c = chart();
    qDeleteAll(m_legendItems);
    m_legendItems.clear();
    const QFontMetricsF metrics(font());
    const qreal boxSide = metrics.height() * 0.7, gap = 5, spacing = 18, lineHeight = metrics.height() + 4;
    const qreal width = c->size().width() - 40;
    // Rows of entries, filled from the right.
    QVector<QVector<int>> rows(1);
    QVector<qreal> rowWidth(1, 0);
    // Greedy rows: an entry is its box, a gap and its name, and it starts a new row when spacing
    // plus its width would pass the width. A row's first entry always stays, even when it is wider
    // than the chart.
    for (int i = 0; i < m_legend.size(); ++i) {
        const qreal w = boxSide + gap + metrics.horizontalAdvance(m_legend[i].name);
        if (!rows.last().isEmpty() && rowWidth.last() + spacing + w > width) {
            rows.append(QVector<int>());
            rowWidth.append(0);
        }
        rowWidth.last() += (rows.last().isEmpty() ? 0 : spacing) + w;
        rows.last().append(i);
    }
    const int rowCount = m_legend.isEmpty() ? 0 : rows.size();
    // The guard sets the margin only when the row count changes, so a relayout that keeps the
    // count leaves it alone. With a line height of 20, two rows make a bottom margin of 14 + 40 =
    // 54.
    if (rowCount != m_legendRows) {
        // Room under the months' axis; the chart lays itself out again and calls back.
        m_legendRows = rowCount;
        QMargins margins = c->margins();
        margins.setBottom(int(14 + rowCount * lineHeight));
        c->setMargins(margins);
    }
    qreal y = c->size().height() - 10 - rowCount * lineHeight;
    for (int r = 0; r < rowCount; ++r, y += lineHeight) {
        // Each row is centred: it starts half its width right of the centre, and entries step
        // leftwards, each box right of its name and the next entry a spacing left of that name.
        qreal x = c->size().width() / 2 + rowWidth[r] / 2; // the row's right end
        for (int i : rows[r]) {
            LegendEntry &e = m_legend[i];
            e.box = QRectF(x - boxSide, y + (lineHeight - boxSide) / 2, boxSide, boxSide);
            const qreal textWidth = metrics.horizontalAdvance(e.name);
            e.text = QRectF(e.box.left() - gap - textWidth, y, textWidth, lineHeight);
            auto *box = new QGraphicsRectItem(e.box, c);
            box->setBrush(e.colour);
            box->setPen(Qt::NoPen);
            auto *text = new QGraphicsSimpleTextItem(e.name, c);
            text->setFont(font());
            text->setPos(e.text.left(), y + (lineHeight - metrics.height()) / 2);
            m_legendItems << box << text;
            x = e.text.left() - spacing;
        }
    }
}

void paintChart(FigureChart &view, QPainter &painter, const QRect &page)
{
    // Laid out at the output size, drawn scaled into the page.
    const QSize shown = view.size();
    // Resizing both view and chart makes the chart and its legend lay out at the output size
    // before rendering; restoring them afterwards lays them out again for the screen.
    view.resize(kOutputSize);
    view.chart()->resize(QSizeF(kOutputSize));
    // A 2400 x 1000 page scales 1200 x 750 by 4/3 to 1600 x 1000, which is placed 400 in from the
    // left and at the page's top.
    QSizeF fitted = QSizeF(kOutputSize).scaled(QSizeF(page.size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF(page.x() + (page.width() - fitted.width()) / 2, page.y()), fitted);
    view.scene()->render(&painter, target, QRectF(QPointF(0, 0), QSizeF(kOutputSize)));
    view.resize(shown);
    view.chart()->resize(QSizeF(shown));
}

bool writeChart(FigureChart &chart, ChartFormat format, const QString &path)
{
    if (format == ChartFormat::Png) {
        QImage image(kOutputSize, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            paintChart(chart, painter, image.rect());
        }
        return image.save(path, "PNG");
    }
    // An A4 landscape page with 10 mm margins, filled by paintChart at pdf.width() by
    // pdf.height(). begin fails when the file cannot be opened, and end's result is returned.
    QPdfWriter pdf(path);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                  QPageLayout::Millimeter));
    pdf.setTitle(chart.figure().title);
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    paintChart(chart, painter, QRect(QPoint(0, 0), QSize(pdf.width(), pdf.height())));
    return painter.end();
}

// The proposed name joins the figure's title, today's date and the suffix in the exports folder.
// An empty path from the dialog means cancel and returns false with no message.
bool saveChart(QWidget *parent, Prompter &prompter, FigureChart &chart, ChartFormat format)
{
    const QString suffix = format == ChartFormat::Png ? QStringLiteral("png") : QStringLiteral("pdf");
    const QString proposed =
        reports::inExportsFolder(reports::exportFileName(chart.figure().title, SolarDate::TodayValue(), suffix));
    QString path = reports::exportPlatform().saveFileName(
        parent, proposed, texts::get(format == ChartFormat::Png ? PngFilter : PdfFilter), suffix);
    if (path.isEmpty())
        return false;
    path = reports::withAllowedSuffix(path, {suffix});
    if (!writeChart(chart, format, path)) {
        prompter.showText(texts::get(NotWritten) + QLatin1Char('\n') + path, texts::TitleError, Icon::Stop,
                          Buttons::Ok, NotWritten);
        return false;
    }
    return true;
}

// Returns false when the printer dialog is left or the painter cannot begin; the chart fills
// painter.viewport(), keeping its proportions.
bool printChart(QWidget *parent, FigureChart &chart)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(chart.figure().title);
    if (!reports::exportPlatform().choosePrinter(&printer, parent))
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    paintChart(chart, painter, painter.viewport());
    return painter.end();
}

// Buttons go under the row's widget once the layout is installed, otherwise under the chart's
// parent. Clicks use the chart as context, so the connections end with it. The prompter is held by
// pointer and must outlive the chart.
ChartButtons addChartButtons(QBoxLayout *row, FigureChart &chart, Prompter &prompter)
{
    QWidget *parent = row->parentWidget() ? row->parentWidget() : chart.parentWidget();
    auto make = [&](int text, int tip, const char *name) {
        auto *b = new QPushButton(texts::get(text), parent);
        b->setToolTip(texts::get(tip));
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    ChartButtons b;
    b.print = make(PrintCommand, PrintTip, "printChartButton");
    b.png = make(PngCommand, PngTip, "pngButton");
    b.pdf = make(PdfCommand, PdfTip, "pdfButton");
    FigureChart *c = &chart;
    Prompter *p = &prompter;
    QObject::connect(b.print, &QPushButton::clicked, c, [c] { printChart(c->window(), *c); });
    QObject::connect(b.png, &QPushButton::clicked, c, [c, p] { saveChart(c->window(), *p, *c, ChartFormat::Png); });
    QObject::connect(b.pdf, &QPushButton::clicked, c, [c, p] { saveChart(c->window(), *p, *c, ChartFormat::Pdf); });
    return b;
}

} // namespace figures::ui
