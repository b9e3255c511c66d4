#pragma once
#include "reports/grid_export.h"
#include "reports/grid_report.h"
#include "users/permissions.h"

#include <functional>
#include <initializer_list>
#include <utility>

class Prompter;
class QAbstractButton;
class QAction;
class QToolButton;
class QAbstractItemModel;
class QAbstractItemView;
class QWidget;

// How every list saves what it shows as a spreadsheet, beside its print command:
//
//   reports::addExportCommands(reportButton, m_grid, m_prompter, [this] { return reportRequest(); });
//
// adds "خروجی اکسل" and "خروجی CSV" (on a "خروجی" button) after the list's print button. Each checks the list's print
// right (request.right; 14062 without it), proposes a file named after the list and the day in
// the school's exports folder, writes the view's rows in the order shown and offers to open the
// file (14099); a file that cannot be written gives 15204 with the reason.
namespace reports {

class ViewerPlatform;

// The save dialog and the program that opens a file, for the export commands: the real ones, or
// the one a test puts in place for its lifetime.
class ExportPlatformOverride
{
public:
    explicit ExportPlatformOverride(ViewerPlatform &platform);
    ~ExportPlatformOverride();
    ExportPlatformOverride(const ExportPlatformOverride &) = delete;
    ExportPlatformOverride &operator=(const ExportPlatformOverride &) = delete;

private:
    ViewerPlatform *m_previous;
};

// The platform in use: the test's while an override lives, else the real dialogs (every other
// saved document of a window asks through it too).
ViewerPlatform &exportPlatform();

// Exports model as the list of request (its right, its subject naming the file and the sheet);
// rowHeaders as tableFromModel. Returns true when a file was written.
bool exportGrid(QWidget *parent, Prompter &prompter, const GridReportRequest &request,
                const QAbstractItemModel &model, ExportFormat format, bool rowHeaders = false,
                const PermissionCheck &allowed = &users::hasPermission);

// The two commands' captions (15200, 15201).
QString exportCommandText(ExportFormat format);

// Names the kind of the given columns of a model whose header keeps any role (QTableWidget,
// QStandardItemModel); the other columns stay text.
void setColumnKinds(QAbstractItemModel &model, std::initializer_list<std::pair<int, spreadsheet::CellKind>> kinds);

struct ExportCommands {
    QToolButton *button = nullptr;     // "خروجی", object name "exportButton": its menu holds both
    QAction *xlsx = nullptr;           // "خروجی اکسل", object name "exportXlsxAction"
    QAction *csv = nullptr;            // "خروجی CSV", object name "exportCsvAction"
};

// The two commands on one compact button placed right after printButton in the layout that holds
// it (one tool button, so that a full row of commands still fits the office screen); request is
// asked at each use, the rows are those of view's model then.
ExportCommands addExportCommands(QAbstractButton *printButton, const QAbstractItemView *view,
                                 Prompter &prompter, std::function<GridReportRequest()> request);

} // namespace reports
