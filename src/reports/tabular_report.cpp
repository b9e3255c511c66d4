/*
 * Builds tabular report pages: cells are added in reading order, rendered into an HTML table whose
 * first row is the header, and that table is substituted with the title texts into a page
 * template. gridFromModel and tabularFromGrid feed this from a Qt model: the model becomes a grid
 * of strings, and the grid becomes a report whose column count comes from its first row.
 */
#include "tabular_report.h"

#include "base/folders.h"
#include "base/installation_profile.h"
#include "report_paths.h"
#include "template_engine.h"

#include <QAbstractItemModel>
#include <QUrl>

void TabularReport::AddCell(const QString &text)
{
    ReportCell cell;
    // The position follows from how many cells already exist: with 3 columns the eighth cell (n =
    // 7) lands at row 2, column 1; with no column count set, every cell stays in row 0 at column
    // n.
    const auto n = quint32(m_cells.size());
    cell.row = m_columns ? n / m_columns : 0;
    cell.column = m_columns ? n % m_columns : n;
    cell.text = text;
    m_cells.push_back(cell);
}

QString TabularReport::BuildTable() const
{
    using namespace reports::html;
    QString out = QLatin1String(kTableTag) + QLatin1Char('\n');
    size_t next = 0;
    for (quint32 r = 0; r < m_rows; ++r) {
        out += QLatin1String(kRowOpen) + QLatin1Char('\n');
        for (quint32 c = 0; c < m_columns; ++c) {
            // A grid with fewer cells than rows times columns yields no table at all rather than a
            // partial one.
            if (next >= m_cells.size())
                return QString();
            const QString text = reports::htmlText(m_cells[next++].text);
            if (r == 0)
                out += QLatin1String(kHeaderCellOpen) + text + QLatin1String(kHeaderCellClose);
            else
                out += QLatin1String(kBodyCellOpen) + text + QLatin1String(kBodyCellClose);
            out += QLatin1Char('\n');
        }
        out += QLatin1String(kRowClose) + QLatin1Char('\n');
    }
    out += QLatin1String(kTableClose);
    return out;
}

QString TabularReport::Build() const
{
    // Without an installation folder the template and logo paths are not known, so no page is
    // built.
    if (Folders::current().installed.isEmpty())
        return QString();
    const ReportPaths &paths = ReportPaths::current();
    const QString page = reports::LoadTemplate(m_templatePath.isEmpty() ? paths.templates.report
                                                                   : m_templatePath);
    using reports::htmlText;
    reports::Placeholders p;
    p.set(QStringLiteral("[instituename]"), htmlText(InstallationProfile::current().instituteName))
        .set(QStringLiteral("[subject]"), htmlText(m_subject))
        .set(QStringLiteral("[subtitle]"), htmlText(m_subtitle))
        .set(QStringLiteral("[maintable]"), BuildTable())
        .set(QStringLiteral("[timedate]"),
             htmlText(m_timeDate.isEmpty() ? reports::currentTimeDateText() : m_timeDate))
        .set(QStringLiteral("[logopath]"), QUrl::fromLocalFile(paths.logo).toString(QUrl::FullyEncoded));
    return p.applyTo(page);
}

namespace reports {

QList<QStringList> gridFromModel(const QAbstractItemModel &model)
{
    QList<QStringList> grid;
    const int columns = model.columnCount();
    QStringList header;
    for (int c = 0; c < columns; ++c)
        header << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    grid << header;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << model.data(model.index(r, c), Qt::DisplayRole).toString();
        grid << row;
    }
    return grid;
}

TabularReport tabularFromGrid(const QList<QStringList> &grid, const QString &subject,
                              const QString &subtitle)
{
    TabularReport report;
    // The first row fixes the column count; longer rows are cut to it and shorter ones padded with
    // the empty-cell mark.
    const quint32 columns = grid.isEmpty() ? 0 : quint32(grid.first().size());
    report.setColumnCount(columns);
    report.setRowCount(quint32(grid.size()));
    report.setSubject(subject);
    report.setSubtitle(subtitle);
    for (const QStringList &row : grid) {
        for (quint32 c = 0; c < columns; ++c) {
            const QString text = c < quint32(row.size()) ? row.at(int(c)) : QString();
            report.AddCell(text.isEmpty() ? QString::fromLatin1(html::kEmptyCell) : text);
        }
    }
    return report;
}

} // namespace reports
