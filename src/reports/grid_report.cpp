/*
 * Checks the request's right through allowed, then builds a tabular report page from the grid and
 * writes it. A positive right with an empty allowed is denied.
 */
#include "grid_report.h"

#include "tabular_report.h"
#include "template_engine.h"

namespace reports {

GridReportStatus writeGridReport(const QList<QStringList> &grid, const GridReportRequest &request,
                                 const PermissionCheck &allowed)
{
    if (request.right > 0 && !(allowed && allowed(request.right)))
        return GridReportStatus::Denied;
    const TabularReport report = tabularFromGrid(grid, request.subject, request.subtitle);
    if (!WriteReportFile(report.Build(), request.outputPath))
        return GridReportStatus::WriteFailed;
    return GridReportStatus::Written;
}

} // namespace reports
