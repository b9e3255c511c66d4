#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The part of "print this list" that needs no window: check the right, turn the grid into a
// tabular report page and write it. reports/ui/grid_printing.h adds the messages and the viewer.
namespace reports {

using PermissionCheck = std::function<bool(int)>;

struct GridReportRequest {
    int right = 0;         // rights position the list requires; 0 or less: no check
    QString subject;       // the list's title
    QString subtitle;
    QString outputPath;    // e.g. ReportPaths::current().reports.students
};

enum class GridReportStatus {
    Written,     // the page is in outputPath
    Denied,      // the user lacks the right (message 14062)
    WriteFailed, // the file could not be written (message 14054)
};

// grid: the header texts first, then the rows.
GridReportStatus writeGridReport(const QList<QStringList> &grid, const GridReportRequest &request,
                                 const PermissionCheck &allowed);

} // namespace reports
