/*
 * Turns an item model into a spreadsheet::Table, in the model's row and column order, and writes
 * it as xlsx or csv. Any format other than Xlsx takes the csv suffix and writer.
 */
#include "grid_export.h"

#include <QAbstractItemModel>

namespace reports {

QString exportSuffix(ExportFormat format)
{
    return format == ExportFormat::Xlsx ? QStringLiteral("xlsx") : QStringLiteral("csv");
}

spreadsheet::Table tableFromModel(const QAbstractItemModel &model, const QString &title, bool rowHeaders)
{
    spreadsheet::Table table;
    table.title = title;
    // The empty header and Text kind keep header, kinds and each row the same width when the
    // vertical header is added as a first column.
    if (rowHeaders) {
        table.header << QString();
        table.kinds << spreadsheet::CellKind::Text;
    }
    const int columns = model.columnCount();
    for (int c = 0; c < columns; ++c) {
        // Header texts are trimmed, but cell texts are copied as the model gives them.
        table.header << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
        const QVariant kind = model.headerData(c, Qt::Horizontal, spreadsheet::KindRole);
        // A column with no KindRole data is written as text.
        table.kinds << (kind.isValid() ? spreadsheet::CellKind(kind.toInt()) : spreadsheet::CellKind::Text);
    }
    const int rows = model.rowCount();
    table.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        row.reserve(columns + 1);
        if (rowHeaders)
            row << model.headerData(r, Qt::Vertical, Qt::DisplayRole).toString();
        for (int c = 0; c < columns; ++c)
            row << model.data(model.index(r, c), Qt::DisplayRole).toString();
        table.rows << row;
    }
    return table;
}

bool writeExport(const spreadsheet::Table &table, ExportFormat format, const QString &path, QString *error)
{
    return format == ExportFormat::Xlsx ? spreadsheet::writeXlsx(table, path, error)
                                        : spreadsheet::writeCsv(table, path, error);
}

} // namespace reports
