#pragma once
#include "reports/grid_report.h"
#include "users/permissions.h"

#include <QList>
#include <QStringList>

class Prompter;
class QAbstractItemModel;
class QWidget;

// How every grid-based list prints itself, in one call:
//
//   reports::GridReportRequest request;
//   request.right = 37;                                  // the list's right
//   request.subject = QStringLiteral("فهرست هنرجویان");
//   request.outputPath = ReportPaths::current().reports.students;
//   reports::printGrid(this, prompter, request, *tableView->model());
//
// The right is checked first (message 14062 without it); the grid, its header row first,
// becomes a tabular report page written to outputPath (message 14054 when that fails) and the
// viewer opens on it through the navigator. Returns true when the viewer was shown.
namespace reports {

bool printGrid(QWidget *parent, Prompter &prompter, const GridReportRequest &request,
               const QList<QStringList> &grid,
               const PermissionCheck &allowed = &users::hasPermission);

// The model's horizontal header texts form the header row; its rows follow.
bool printGrid(QWidget *parent, Prompter &prompter, const GridReportRequest &request,
               const QAbstractItemModel &model,
               const PermissionCheck &allowed = &users::hasPermission);

} // namespace reports
