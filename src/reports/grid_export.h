#pragma once
#include "formats/spreadsheet.h"

#include <QString>

class QAbstractItemModel;

// The part of "save this list as a spreadsheet" that needs no window: the list as its model
// shows it, and the file written. reports/ui/grid_export.h adds the commands and the dialog.
namespace reports {

enum class ExportFormat { Xlsx, Csv };

// The file name suffix of a format ("xlsx", "csv").
QString exportSuffix(ExportFormat format);

// The model's header texts and rows in its order (what the view shows), with each column's
// kind from the header's spreadsheet::KindRole; title names the sheet. With rowHeaders, the
// vertical header's texts (a grid whose rows are named, as the daily book's educators) come
// first in each row, under an empty header.
spreadsheet::Table tableFromModel(const QAbstractItemModel &model, const QString &title,
                                  bool rowHeaders = false);

// Writes table to path in format; error receives the reason of a failure.
bool writeExport(const spreadsheet::Table &table, ExportFormat format, const QString &path,
                 QString *error = nullptr);

} // namespace reports
