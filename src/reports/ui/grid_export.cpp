#include "grid_export.h"

#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "reports/report_paths.h"
#include "report_viewer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QPushButton>
#include <QToolButton>

namespace reports {

namespace {

enum TextId {
    XlsxCommand = 15200,
    CsvCommand = 15201,
    XlsxFilter = 15202,
    CsvFilter = 15203,
    NotWritten = 15204,
    XlsxTip = 15205,
    CsvTip = 15206,
};

ViewerPlatform *g_override = nullptr;

ViewerPlatform &platform()
{
    static ViewerPlatform real;
    return g_override ? *g_override : real;
}

// The box layout under root that holds widget, with its place there.
QBoxLayout *boxHolding(QLayout *root, QWidget *widget, int *at)
{
    if (!root)
        return nullptr;
    if (auto *box = qobject_cast<QBoxLayout *>(root)) {
        const int i = box->indexOf(widget);
        if (i >= 0) {
            *at = i;
            return box;
        }
    }
    for (int i = 0; i < root->count(); ++i)
        if (QLayout *inner = root->itemAt(i)->layout())
            if (QBoxLayout *found = boxHolding(inner, widget, at))
                return found;
    return nullptr;
}

QAbstractButton *makeButton(QAbstractButton *like, int textId, int tipId, const char *name)
{
    QWidget *parent = like->parentWidget();
    QAbstractButton *button = nullptr;
    if (auto *tool = qobject_cast<QToolButton *>(like)) {
        auto *b = new QToolButton(parent);
        b->setToolButtonStyle(tool->toolButtonStyle() == Qt::ToolButtonIconOnly ? Qt::ToolButtonTextOnly
                                                                                 : tool->toolButtonStyle());
        b->setAutoRaise(tool->autoRaise());
        button = b;
    } else {
        auto *b = new QPushButton(parent);
        b->setAutoDefault(false);
        button = b;
    }
    button->setObjectName(QString::fromLatin1(name));
    button->setText(texts::get(textId));
    button->setToolTip(texts::get(tipId));
    button->setFocusPolicy(like->focusPolicy());
    return button;
}

} // namespace

QString exportCommandText(ExportFormat format)
{
    return texts::get(format == ExportFormat::Xlsx ? XlsxCommand : CsvCommand);
}

ExportPlatformOverride::ExportPlatformOverride(ViewerPlatform &p) : m_previous(g_override)
{
    g_override = &p;
}

ExportPlatformOverride::~ExportPlatformOverride()
{
    g_override = m_previous;
}

bool exportGrid(QWidget *parent, Prompter &prompter, const GridReportRequest &request,
                const QAbstractItemModel &model, ExportFormat format, bool rowHeaders,
                const PermissionCheck &allowed)
{
    if (request.right > 0 && !(allowed && allowed(request.right))) {
        prompter.accessDenied();
        return false;
    }
    const QString suffix = exportSuffix(format);
    const QString proposed =
        inExportsFolder(exportFileName(request.subject, SolarDate::TodayValue(), suffix));
    const QString filter = texts::get(format == ExportFormat::Xlsx ? XlsxFilter : CsvFilter);
    QString path = platform().saveFileName(parent, proposed, filter, suffix);
    if (path.isEmpty())
        return false;
    path = withAllowedSuffix(path, {suffix});

    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString reason;
    const bool written = writeExport(tableFromModel(model, request.subject, rowHeaders), format, path, &reason);
    QApplication::restoreOverrideCursor();
    if (!written) {
        prompter.showText(texts::get(NotWritten) + QLatin1Char('\n') + path + QLatin1Char('\n') + reason,
                          texts::TitleError, Icon::Stop, Buttons::Ok, NotWritten);
        return false;
    }
    if (prompter.show(14099, texts::TitleMessage, Icon::Question, Buttons::YesNo) == Answer::Yes)
        platform().openDocument(path);
    return true;
}

void setColumnKinds(QAbstractItemModel &model, std::initializer_list<std::pair<int, spreadsheet::CellKind>> kinds)
{
    for (const auto &[column, kind] : kinds)
        model.setHeaderData(column, Qt::Horizontal, int(kind), spreadsheet::KindRole);
}

ExportCommands addExportCommands(QAbstractButton *printButton, const QAbstractItemView *view,
                                 Prompter &prompter, std::function<GridReportRequest()> request)
{
    ExportCommands commands;
    commands.xlsx = makeButton(printButton, XlsxCommand, XlsxTip, "exportXlsxButton");
    commands.csv = makeButton(printButton, CsvCommand, CsvTip, "exportCsvButton");

    QWidget *window = printButton->window();
    int at = -1;
    if (QBoxLayout *box = boxHolding(printButton->parentWidget()->layout(), printButton, &at)) {
        box->insertWidget(at + 1, commands.xlsx);
        box->insertWidget(at + 2, commands.csv);
    } else if (QLayout *layout = printButton->parentWidget()->layout()) {
        layout->addWidget(commands.xlsx);
        layout->addWidget(commands.csv);
    }
    if (printButton->isHidden()) { // a list that hides its print command hides these too
        commands.xlsx->hide();
        commands.csv->hide();
    }

    const auto run = [window, view, &prompter, request](ExportFormat format) {
        if (!view->model())
            return;
        exportGrid(window, prompter, request(), *view->model(), format);
    };
    QObject::connect(commands.xlsx, &QAbstractButton::clicked, window, [run] { run(ExportFormat::Xlsx); });
    QObject::connect(commands.csv, &QAbstractButton::clicked, window, [run] { run(ExportFormat::Csv); });
    return commands;
}

} // namespace reports
