#pragma once
#include "daily_book.h"

#include <QString>

// The two printed pages of a day of the daily book: the educators' daily programme (one block
// per educator, eight blocks to a page) and the educators' daily work report (one table row per
// educator). Both are built from the book's day model and the template texts, so they can be
// made without files; every name is escaped, so that no value can break the page or be taken
// for a placeholder.
namespace sessions {

constexpr int kProgrammeBlocksPerPage = 8;
// Rows of the work report on its first page and on each later page when the setting is missing
// or not above 0.
constexpr int kDefaultWorkRowsFirstPage = 16;
constexpr int kDefaultWorkRowsPerPage = 20;

// Plain text for a page that is filled further: HTML-escaped, with "[" written as "&#91;".
QString pageText(const QString &plain);

struct ProgrammeHeader {
    QString instituteName;
    QString printedAt;       // date and time of printing
    bool underlineDebtors = false;
};

// An educator's block: "(ID) name" in bold, then one line per position that takes sessions:
// its label and, when the slot has a student, the student's ID and name (a debtor's name
// underlined and starred when underlineDebtors is set).
QString programmeBlock(const DayBookRow &row, bool underlineDebtors);

// The layout of one page lies in the template between the markers below; the rest of the
// template is the main page, whose "[PAGES]" takes the pages. Without the markers the page is
// the eight blocks one under the other.
QString programmePageBegin();
QString programmePageEnd();
// The whole programme page. "[HOURS1]".."[HOURS8]" of every page are filled (empty for the blocks
// a last page lacks), the pages joined by a centred star, and the header placeholders filled.
QString buildDailyProgramme(const DayBook &book, const QString &templateText,
                            const ProgrammeHeader &header);

// Rows per page of the work report (values not above 0 take the defaults).
struct WorkReportLayout {
    int firstPageRows = 0;
    int pageRows = 0;
};
// One educator's row from the row template: "[eduid]", "[eduname]" and for n = 1..8 "[shiftn]"
// (the slot label), "[sesposn]" (the code name of the slot's session), "[stdidn]" (the student's
// ID, or a blank) and "[stdnamen]".
QString workReportRow(const DayBookRow &row, int date, const QString &rowTemplate);
// The rows in tables of at most the layout's rows per page, a page break between the pages.
QString workReportTables(const DayBook &book, const QString &rowTemplate, WorkReportLayout layout);
// The whole work report on the report page template ("[maintable]", "[timedate]",
// "[instituename]", "[subject]", "[subtitle]", "[logopath]").
QString buildWorkReport(const DayBook &book, const QString &reportTemplate,
                        const QString &rowTemplate, const ProgrammeHeader &header,
                        WorkReportLayout layout, const QString &logoUrl);
QString workReportSubject();

} // namespace sessions
