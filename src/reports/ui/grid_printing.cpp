#include "grid_printing.h"

#include "base/prompter.h"
#include "base/texts.h"
#include "report_viewer.h"
#include "reports/tabular_report.h"

namespace reports {

bool printGrid(QWidget *parent, Prompter &prompter, const GridReportRequest &request,
               const QList<QStringList> &grid, const PermissionCheck &allowed,
               const ViewerOpener &openViewer)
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
    if (openViewer)
        openViewer(request.outputPath, prompter, parent);
    else
        ReportViewer::showReport(request.outputPath, prompter, parent);
    return true;
}

bool printGrid(QWidget *parent, Prompter &prompter, const GridReportRequest &request,
               const QAbstractItemModel &model, const PermissionCheck &allowed,
               const ViewerOpener &openViewer)
{
    // The right comes before reading the grid, as the list does nothing else without it.
    if (request.right > 0 && !(allowed && allowed(request.right))) {
        prompter.accessDenied();
        return false;
    }
    return printGrid(parent, prompter, request, gridFromModel(model),
                     [](int) { return true; }, openViewer);
}

} // namespace reports
