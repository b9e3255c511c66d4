#pragma once
#include "controls/ui/row_table_model.h"
#include "reports/ui/grid_printing.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class Prompter;
class QTableView;
class QWidget;

// Small pieces the theory and exam windows share.
namespace theory::ui {

// A list of text rows (each row one text per column) shown through RowTableModel.
using TextModel = RowTableModel<QStringList>;
TextModel *textModel(const QStringList &headers, const QVector<int> &widthsTwips, QObject *parent);
// The position of the selected row of a list, -1 when none.
int selectedRow(const QTableView *view);

// Writes a filled page to its output file and opens the viewer on it through the navigator (14054
// when the file cannot be written).
bool showPage(QWidget *parent, Prompter &prompter, const QString &page, const QString &outputPath);

// Today's long date, " - " and the time, as the forms print it.
QString dateTimeText();

} // namespace theory::ui
