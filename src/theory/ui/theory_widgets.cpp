/*
 * Helpers shared by the theory windows: building a model of text columns, reading a list's
 * selected row, writing a report page to a file and opening the viewer on it, and the
 * date-and-time stamp for printed forms.
 */
#include "theory_widgets.h"

#include "base/navigator.h"
#include "base/clock.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/time_value.h"
#include "reports/template_engine.h"

#include <QItemSelectionModel>
#include <QTableView>

namespace theory::ui {

TextModel *textModel(const QStringList &headers, const QVector<int> &widthsTwips, QObject *parent)
{
    QVector<TextModel::Column> columns;
    // A missing width defaults to 1200 twips; column i shows entry i of a row, empty when the row
    // is shorter, and each header gets a leading space.
    for (int i = 0; i < headers.size(); ++i)
        columns.append(TextModel::Column(QLatin1Char(' ') + headers[i], widthsTwips.value(i, 1200),
                                         Qt::AlignLeading | Qt::AlignVCenter,
                                         [i](const QStringList &row) { return row.value(i); }));
    return new TextModel(columns, parent);
}

int selectedRow(const QTableView *view)
{
    // A view without a selection model counts as having no selection; with several rows selected,
    // the first one listed is returned.
    if (!view->selectionModel())
        return -1;
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

bool showPage(QWidget *parent, Prompter &prompter, const QString &page, const QString &outputPath)
{
    // An empty output path fails like a failed write: the same message is shown and false is
    // returned without opening the viewer.
    if (outputPath.isEmpty() || !reports::WriteReportFile(page, outputPath)) {
        prompter.show(14054, texts::TitleError, Icon::Stop);
        return false;
    }
    Navigator::current().openReport(parent, outputPath, prompter);
    return true;
}

QString dateTimeText()
{
    return SolarDate::Today().ToLongText(true, true) + QStringLiteral(" - ")
           + Clock::current().time().toString(QStringLiteral("hh:mm"));
}

} // namespace theory::ui
