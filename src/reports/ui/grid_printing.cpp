/*
 * Prints a grid as a tabular report: the grid is written through writeGridReport, a denial or a
 * write failure becomes its message, and on success the navigator opens the written report file.
 */
#include "grid_printing.h"

#include "base/navigator.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "reports/tabular_report.h"

namespace reports {

bool printGrid(QWidget *parent, Prompter &prompter, const GridReportRequest &request,
               const QList<QStringList> &grid, const PermissionCheck &allowed)
{
    switch (writeGridReport(grid, request, allowed)) {
    case GridReportStatus::Denied:
        prompter.accessDenied();
        return false;
    case GridReportStatus::WriteFailed:
        prompter.show(14054, texts::TitleError, Icon::Stop);
        return false;
    case GridReportStatus::Written:
        break;
    }
    Navigator::current().openReport(parent, request.outputPath, prompter);
    return true;
}

bool printGrid(QWidget *parent, Prompter &prompter, const GridReportRequest &request,
               const QAbstractItemModel &model, const PermissionCheck &allowed)
{
    // The right comes before reading the grid, as the list does nothing else without it.
    if (request.right > 0 && !(allowed && allowed(request.right))) {
        prompter.accessDenied();
        return false;
    }
    // The right was already checked above, so the grid overload gets a check that always allows,
    // which avoids a second check and a second message.
    return printGrid(parent, prompter, request, gridFromModel(model),
                     [](int) { return true; });
}

} // namespace reports
