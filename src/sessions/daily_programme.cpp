/*
 * Turns a day's book into two HTML pages by filling bracketed placeholder tokens in template text.
 * For the programme, buildDailyProgramme cuts a one-page layout out of the template from between
 * the page markers. It fills that layout's eight block tokens with programmeBlock output, repeats
 * the layout for as many pages as the rows need, and places the joined pages and the header values
 * into the rest of the template. The work report renders each row with workReportRow, splits the
 * rows into tables with page breaks in workReportTables, and buildWorkReport puts the tables into
 * the report template. Names pass through pageText, so a "[" they contain stays literal when later
 * tokens are filled.
 */
#include "daily_programme.h"

#include "session_codes.h"

#include "calendar/solar_date.h"
#include "reports/tabular_report.h"
#include "reports/template_engine.h"

namespace sessions {

// Escaping comes before the replacement. Done the other way round, the '&' of "&#91;" would itself
// be escaped to "&amp;#91;".
QString pageText(const QString &plain)
{
    QString out = reports::htmlText(plain);
    out.replace(QLatin1Char('['), QStringLiteral("&#91;"));
    return out;
}

namespace {

// A slot label ("6-8", "13:30-15:30") kept left to right inside right-to-left text.
QString labelText(const QString &label)
{
    // An empty label is returned without marks, so an unlabelled slot leaves its token empty.
    if (label.isEmpty())
        return label;
    // U+200E (left-to-right mark) on both sides keeps "13:30-15:30" in reading order inside
    // right-to-left text.
    const QChar lrm(0x200E);
    return lrm + pageText(label) + lrm;
}

} // namespace

QString programmeBlock(const DayBookRow &row, bool underlineDebtors)
{
    // The ID is a number and needs no escaping; only the name goes through pageText.
    QString out = QStringLiteral("<b>(") + QString::number(row.educator.id) + QStringLiteral(")&nbsp;")
                  + pageText(row.fullName()) + QStringLiteral("</b><br/>");
    for (const DayBookCell &c : row.cells) {
        // Rest cells and cells without a label produce no line at all.
        if (c.rest || c.label.isEmpty())
            continue;
        out += QStringLiteral("<b>") + labelText(c.label) + QStringLiteral(":</b>&nbsp;&nbsp;");
        // The student part is added only when the cell holds a session with a nonzero student ID;
        // otherwise the line is the label alone.
        if (c.hasSession() && c.studentId != 0) {
            const QString student = QStringLiteral("(") + QString::number(c.studentId)
                                    + QStringLiteral(") ") + pageText(c.studentName);
            // The debtor branch writes its own "<br/>" and skips the shared one at the end of the
            // loop, so each line still ends exactly once.
            if (underlineDebtors && c.debtor) {
                out += QStringLiteral("<u>") + student
                       + QStringLiteral("</u>&nbsp;<font face=\"Times New Roman\">*</font><br/>");
                continue;
            }
            out += student;
        }
        out += QStringLiteral("<br/>");
    }
    return out;
}

QString programmePageBegin()
{
    // The markers are HTML comments, so a template opened without processing does not show them.
    return QStringLiteral("<!-- page begins -->");
}

QString programmePageEnd()
{
    return QStringLiteral("<!-- page ends -->");
}

namespace {

QString hoursToken(int k)
{
    // For example, k = 3 gives "[HOURS3]", the token that block 3 of a page replaces.
    return QStringLiteral("[HOURS") + QString::number(k) + QLatin1Char(']');
}

} // namespace

QString buildDailyProgramme(const DayBook &book, const QString &templateText,
                            const ProgrammeHeader &header)
{
    QString main = templateText;
    QString page;
    const int begin = main.indexOf(programmePageBegin());
    // The end marker is searched only after the begin marker, so an end marker standing before it
    // is not matched.
    const int end = begin < 0 ? -1 : main.indexOf(programmePageEnd(), begin);
    // With begin at 10 and end at 50, the page is the 20 characters from 30 to 50, since the begin
    // marker is 20 long. The removal takes 58 characters from 10, because the end marker is 18
    // long. This drops both markers and the layout from the main text.
    if (begin >= 0 && end > begin) {
        const int from = begin + programmePageBegin().size();
        page = main.mid(from, end - from);
        main.remove(begin, end + programmePageEnd().size() - begin);
    } else {
        // Without usable markers the page is "[HOURS1]<br/>" through "[HOURS8]<br/>", and the main
        // text stays whole.
        for (int k = 1; k <= kProgrammeBlocksPerPage; ++k)
            page += hoursToken(k) + QStringLiteral("<br/>");
    }

    // These two tokens are filled once in the layout, before it is copied, so every page carries
    // them.
    reports::fill(page, QStringLiteral("[InstName]"), pageText(header.instituteName));
    reports::fill(page, QStringLiteral("[Title]"), QStringLiteral("برنامه روزانه مربی<br/>"));
    const int n = int(book.rows.size());
    // This is a ceiling division: 17 rows give (17 + 7) / 8 = 3 pages. 0 rows give no page, and
    // "[PAGES]" then receives an empty string.
    const int pages = (n + kProgrammeBlocksPerPage - 1) / kProgrammeBlocksPerPage;
    QString joined;
    for (int p = 0; p < pages; ++p) {
        // The star separator goes between pages only, never before the first one.
        if (p > 0)
            joined += QStringLiteral("<p align='center'><b><font face='Times New Roman' size='6'>*</font></b></p>");
        QString one = page;
        for (int k = 1; k <= kProgrammeBlocksPerPage; ++k) {
            // Page p = 1 and block k = 1 give row index 8. Indexes at or beyond n fill their token
            // with an empty string, so a short last page shows no leftover tokens.
            const int i = p * kProgrammeBlocksPerPage + k - 1;
            reports::fill(one, hoursToken(k),
                          i < n ? programmeBlock(book.rows.at(i), header.underlineDebtors) : QString());
        }
        joined += one;
    }

    // The header first: its values are escaped and cannot hold a token; the pages last.
    const QString date = SolarDate::ToText(book.date);
    reports::Placeholders values;
    // The title joins the fixed heading with the escaped solar date of the book.
    values.set(QStringLiteral("[HeaderInstName]"), pageText(header.instituteName))
        .set(QStringLiteral("[HeaderTitle]"),
             QStringLiteral("برنامه روزانه مربیان&nbsp;&nbsp;-&nbsp;&nbsp;") + pageText(date))
        .set(QStringLiteral("[DateTime]"), pageText(header.printedAt))
        .set(QStringLiteral("[Footnote]"),
             header.underlineDebtors
                 ? QStringLiteral("<font face=\"Times New Roman\">*&nbsp;</font>هنرجویان بدهکار با خط زیر مشخص شده‌اند.")
                 : QString())
        .set(QStringLiteral("[PAGES]"), joined);
    return values.applyTo(main);
}

QString workReportRow(const DayBookRow &row, int date, const QString &rowTemplate)
{
    QString out = rowTemplate;
    reports::fill(out, QStringLiteral("[eduid]"), QString::number(row.educator.id));
    reports::fill(out, QStringLiteral("[eduname]"), pageText(row.fullName()));
    // cells is indexed without a bound check for positions 1..kPositions, so each row must hold at
    // least kPositions cells.
    for (int n = 1; n <= kPositions; ++n) {
        const DayBookCell &c = row.cells[n - 1];
        // The same rule as programmeBlock: a session with a nonzero student ID. Otherwise
        // "[stdidn]" gets a single space and the name is left empty.
        const bool student = c.hasSession() && c.studentId != 0;
        // For n = 3 the suffix is "3]", so the tokens become "[shift3]", "[sespos3]" and so on.
        const QString suffix = QString::number(n) + QLatin1Char(']');
        reports::fill(out, QStringLiteral("[shift") + suffix, labelText(c.label));
        reports::fill(out, QStringLiteral("[sespos") + suffix,
                      c.hasSession() ? pageText(codeName(c.code, date)) : QString());
        reports::fill(out, QStringLiteral("[stdid") + suffix,
                      student ? QString::number(c.studentId) : QStringLiteral(" "));
        reports::fill(out, QStringLiteral("[stdname") + suffix, student ? pageText(c.studentName) : QString());
    }
    return out;
}

namespace {

QString workTableHead()
{
    // The header row holds two titles, then one numbered column per position, matching the row
    // template's n = 1..kPositions.
    QString out = QLatin1String(reports::html::kTableTag) + QLatin1String(reports::html::kRowOpen);
    QStringList titles{QStringLiteral("کد"), QStringLiteral("مربی")};
    for (int p = 1; p <= kPositions; ++p)
        titles << QString::number(p);
    for (const QString &t : titles)
        out += QLatin1String(reports::html::kHeaderCellOpen) + t
               + QLatin1String(reports::html::kHeaderCellClose);
    return out + QLatin1String(reports::html::kRowClose);
}

} // namespace

QString workReportTables(const DayBook &book, const QString &rowTemplate, WorkReportLayout layout)
{
    // A layout value of 0 or below takes the default: 16 rows on the first page and 20 on later
    // pages.
    const int first = layout.firstPageRows > 0 ? layout.firstPageRows : kDefaultWorkRowsFirstPage;
    const int later = layout.pageRows > 0 ? layout.pageRows : kDefaultWorkRowsPerPage;
    QString out = workTableHead();
    int onPage = 0;
    int pageSize = first;
    for (int i = 0; i < book.rows.size(); ++i) {
        // The break is tested before a row is added, so no empty table follows the last row. For
        // example, 40 rows with the defaults give 16, 20 and 4 rows. 0 rows give one header-only
        // table.
        if (onPage == pageSize) {
            out += QLatin1String(reports::html::kTableClose) + QLatin1String(reports::html::kPageBreak)
                   + workTableHead();
            onPage = 0;
            pageSize = later;
        }
        out += workReportRow(book.rows.at(i), book.date, rowTemplate) + QLatin1Char('\n');
        ++onPage;
    }
    return out + QLatin1String(reports::html::kTableClose);
}

QString workReportSubject()
{
    return QStringLiteral("کارکرد روزانه مربیان");
}

QString buildWorkReport(const DayBook &book, const QString &reportTemplate,
                        const QString &rowTemplate, const ProgrammeHeader &header,
                        WorkReportLayout layout, const QString &logoUrl)
{
    reports::Placeholders values;
    // The logo URL is HTML-escaped only, so a "[" in it is left as typed. "[maintable]" takes
    // already-built HTML, whose names were escaped row by row.
    values.set(QStringLiteral("[timedate]"), pageText(header.printedAt))
        .set(QStringLiteral("[instituename]"), pageText(header.instituteName))
        .set(QStringLiteral("[subject]"), pageText(workReportSubject()))
        .set(QStringLiteral("[subtitle]"), pageText(SolarDate::ToText(book.date)))
        .set(QStringLiteral("[logopath]"), logoUrl.toHtmlEscaped())
        .set(QStringLiteral("[maintable]"), workReportTables(book, rowTemplate, layout));
    return values.applyTo(reportTemplate);
}

} // namespace sessions
