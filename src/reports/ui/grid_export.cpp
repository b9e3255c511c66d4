/*
 * Saves a list's rows as a spreadsheet or CSV file and places that command in a window next to its
 * print button. exportGrid checks the print right, proposes a file name in the exports folder,
 * writes the model's table and offers to open the result. addExportCommands builds a menu button
 * with one action per format, and each action calls exportGrid with a fresh request and the view's
 * current model. Dialogs and opening go through a shared platform that a test swaps in by keeping
 * an ExportPlatformOverride alive; destroying the override restores the previous platform, so
 * overrides nest.
 */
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
#include <QMenu>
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
    ExportCommand = 15207,
    ExportTip = 15208,
};

// Non-null only while an ExportPlatformOverride exists, pointing at the most recently created one.
ViewerPlatform *g_override = nullptr;

ViewerPlatform &platform()
{
    // The real platform is made on first use and kept for the rest of the program's run.
    static ViewerPlatform real;
    return g_override ? *g_override : real;
}

// The box layout under root that holds widget, with its place there.
QBoxLayout *boxHolding(QLayout *root, QWidget *widget, int *at)
{
    if (!root)
        return nullptr;
    // Only box layouts can insert at a position, so the box that holds the widget directly is
    // returned; otherwise the search descends into nested layouts depth first.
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

// A compact button opening menu: a tool button (no push button's minimum width, so that a full
// row of a list's commands still fits), styled as the print button when that is a tool button.
QToolButton *menuButton(QAbstractButton *like, QMenu *menu)
{
    auto *button = new QToolButton(like->parentWidget());
    const auto *tool = qobject_cast<QToolButton *>(like);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(tool && tool->autoRaise());
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    button->setObjectName(QStringLiteral("exportButton"));
    button->setText(texts::get(ExportCommand));
    button->setToolTip(texts::get(ExportTip));
    button->setFocusPolicy(like->focusPolicy());
    // As tall as the buttons beside it.
    button->setSizePolicy(button->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    return button;
}

QAction *menuCommand(QMenu *menu, int textId, int tipId, const char *name)
{
    QAction *action = menu->addAction(texts::get(textId));
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(texts::get(tipId));
    action->setStatusTip(texts::get(tipId));
    return action;
}

} // namespace

QString exportCommandText(ExportFormat format)
{
    return texts::get(format == ExportFormat::Xlsx ? XlsxCommand : CsvCommand);
}

ViewerPlatform &exportPlatform()
{
    return platform();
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
    // A right of 0 or less needs no check; otherwise a missing check function counts as a denial.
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
    // Whatever name the dialog returns is forced to this format's suffix before anything is
    // written.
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
    // Opening is offered only after a successful write; declining to open still returns true.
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
    QWidget *window = printButton->window();
    auto *menu = new QMenu(window);
    menu->setLayoutDirection(Qt::RightToLeft);
    ExportCommands commands;
    commands.xlsx = menuCommand(menu, XlsxCommand, XlsxTip, "exportXlsxAction");
    commands.csv = menuCommand(menu, CsvCommand, CsvTip, "exportCsvAction");
    commands.button = menuButton(printButton, menu);

    int at = -1;
    // The button goes right after the print button when a box layout holds it; otherwise it is
    // appended to the parent's layout, and with no layout at all it is left unplaced.
    if (QBoxLayout *box = boxHolding(printButton->parentWidget()->layout(), printButton, &at))
        box->insertWidget(at + 1, commands.button);
    else if (QLayout *layout = printButton->parentWidget()->layout())
        layout->addWidget(commands.button);
    if (printButton->isHidden()) // a list that hides its print command hides this too
        commands.button->hide();

    // The lambda captures the prompter by reference and the view by pointer, so both must outlive
    // the window's connections; request is called anew at each trigger.
    const auto run = [window, view, &prompter, request](ExportFormat format) {
        // A view without a model exports nothing and shows no message.
        if (view->model())
            exportGrid(window, prompter, request(), *view->model(), format);
    };
    QObject::connect(commands.xlsx, &QAction::triggered, window, [run] { run(ExportFormat::Xlsx); });
    QObject::connect(commands.csv, &QAction::triggered, window, [run] { run(ExportFormat::Csv); });
    return commands;
}

} // namespace reports
