#pragma once
#include <QString>
#include <QStringList>
#include <QList>
#include <QtGlobal>
#include <vector>

class QAbstractItemModel;

// The literal HTML pieces of the tabular report, and the page break that joins the pages of a
// multi-page document.
namespace reports::html {
inline constexpr char kTableTag[] =
    "<TABLE dir=\"rtl\" border = \"1\" width = \"100%\" cellpadding = \"0\" bordercolorlight = "
    "\"#C0C0C0\" cellspacing = \"0\" alight = \"center\" style=\"border-collapse: collapse\">";
inline constexpr char kRowOpen[] = "<TR>";
inline constexpr char kRowClose[] = "</TR>";
inline constexpr char kHeaderCellOpen[] =
    "<TD align=\"center\" dir =\"ltr\" bgcolor=\"000000\"><b><FONT face=\"kroya\" size=\"2\" "
    "color=\"#FFFFFF\">";
inline constexpr char kHeaderCellClose[] = "</FONT></b></TD>";
inline constexpr char kBodyCellOpen[] =
    "<TD align=\"center\" dir =\"ltr\"><FONT face=\"kroya\" size=\"2\">";
inline constexpr char kBodyCellClose[] = "</FONT></TD>";
inline constexpr char kTableClose[] = "</TABLE>";
inline constexpr char kPageBreak[] =
    "<br clear=all style='mso-special-character:line-break;page-break-before:always'>";
inline constexpr char kEmptyCell[] = "-";
} // namespace reports::html

// One cell of a tabular report: its place in the grid and its text (plain text, escaped when
// the table is built).
struct ReportCell {
    quint32 row = 0;
    quint32 column = 0;
    QString text;
};

// Turns a rectangular grid of texts into a complete report page on the "report.etf" template.
// Row 0 is the header row. Cells are taken in the order they were added (reading order); their
// row and column numbers are informative.
class TabularReport
{
public:
    void setColumnCount(quint32 n) { m_columns = n; }
    void setRowCount(quint32 n) { m_rows = n; }
    quint32 columnCount() const { return m_columns; }
    quint32 rowCount() const { return m_rows; }
    void setSubject(const QString &s) { m_subject = s; }
    void setSubtitle(const QString &s) { m_subtitle = s; }
    // Replaces "[timedate]"; empty (the default) means the clock's time and today's date.
    void setTimeDate(const QString &s) { m_timeDate = s; }
    // The page template; by default the "report.etf" of the template folder, read anew by
    // every Build().
    void setTemplatePath(const QString &path) { m_templatePath = path; }

    void AddCell(const ReportCell &cell) { m_cells.push_back(cell); }
    // Adds the next cell in reading order, numbering it from the cells already added.
    void AddCell(const QString &text);

    // The table alone: the table tag, one row per grid row (header cells for row 0), the
    // closing tag. Empty when a cell is missing.
    QString BuildTable() const;
    // The finished page: the template with "[instituename]", "[subject]", "[subtitle]",
    // "[maintable]", "[timedate]" and "[logopath]" filled, in that order. Empty when the
    // installation's folders are not known.
    QString Build() const;

private:
    quint32 m_columns = 0;
    quint32 m_rows = 0;
    QString m_subject;
    QString m_subtitle;
    QString m_timeDate;
    QString m_templatePath;
    std::vector<ReportCell> m_cells;
};

namespace reports {

// A grid's texts with its header first: the horizontal header texts, then every row.
QList<QStringList> gridFromModel(const QAbstractItemModel &model);

// A tabular report of a grid (first row = header row): one cell per grid cell in reading
// order, an empty text (or a short row's missing text) written as "-".
TabularReport tabularFromGrid(const QList<QStringList> &grid, const QString &subject,
                              const QString &subtitle = QString());

} // namespace reports
