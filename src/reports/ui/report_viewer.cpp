/*
 * Implements the report viewer dialog and the default platform hooks it calls for dialogs and for
 * opening files. The constructor builds the command buttons and the text browser and loads the
 * report through setReportPage. It then puts one event filter on the dialog and every child, so
 * shortcuts act whichever widget has focus, and mouse and context-menu events are steered. Each
 * command returns at once when no report file was given. All printing uses the one printer object
 * the viewer keeps, so a page setup carries over to printing, preview and the PDF page layout.
 */
#include "report_viewer.h"

#include "base/folders.h"

#include "base/prompter.h"
#include "base/settings.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "reports/report_paths.h"
#include "report_document.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextBrowser>
#include <QTextCursor>
#include <QDir>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace reports {

bool ViewerPlatform::choosePrinter(QPrinter *printer, QWidget *parent)
{
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void ViewerPlatform::preview(QPrinter *printer, QWidget *parent,
                             const std::function<void(QPrinter *)> &paint)
{
    QPrintPreviewDialog dialog(printer, parent);
    // paint is captured by reference; this holds because exec() returns before preview does. The
    // dialog asks for a repaint each time it needs the pages drawn again.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter *p) { paint(p); });
    dialog.exec();
}

void ViewerPlatform::pageSetup(QPrinter *printer, QWidget *parent)
{
    QPageSetupDialog dialog(printer, parent);
    dialog.exec();
}

QString ViewerPlatform::saveFileName(QWidget *parent, const QString &proposed,
                                     const QString &filter, const QString &suffix)
{
    QFileDialog dialog(parent, QStringLiteral("ذخیره خروجی"));
    dialog.setLayoutDirection(Qt::RightToLeft);
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("نام پرونده:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("نوع پرونده:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("ذخیره"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("انصراف"));
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("پوشه:"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(proposed);
    // A cancel, or no file chosen, gives an empty string, which the callers take as a cancel;
    // otherwise the first selected file is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

bool ViewerPlatform::openDocument(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

namespace {

bool replaceWithCopy(const QString &from, const QString &to)
{
    // Copying a file onto its own absolute path would first remove the source, so that case is
    // reported as done without touching the file. An existing target is removed because
    // QFile::copy does not overwrite; if the removal fails, the copy fails and false is returned.
    if (QFileInfo(from).absoluteFilePath() == QFileInfo(to).absoluteFilePath())
        return true;
    if (QFileInfo::exists(to))
        QFile::remove(to);
    return QFile::copy(from, to);
}

} // namespace

ReportViewer::ReportViewer(const QString &reportFile, Prompter &prompter, QWidget *parent,
                           ViewerPlatform *platform)
    : QDialog(parent),
      m_reportFile(reportFile),
      m_prompter(prompter),
      m_platform(platform),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // Without a given platform, the viewer makes and owns a real one; a given platform stays the
    // caller's and must outlive the viewer.
    if (!m_platform) {
        m_ownPlatform = std::make_unique<ViewerPlatform>();
        m_platform = m_ownPlatform.get();
    }
    setObjectName(QStringLiteral("reportViewer"));
    setWindowTitle(texts::get(CaptionText));
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(900, 650);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 3, 2);
    layout->setSpacing(2);
    auto *commands = new QHBoxLayout;
    commands->setSpacing(2);
    layout->addLayout(commands);

    m_printButton = addCommand(PrintTip, "printButton", &ReportViewer::print);
    commands->addWidget(m_printButton);
    commands->addWidget(addCommand(PreviewTip, "previewButton", &ReportViewer::preview));
    commands->addWidget(addCommand(PageSetupTip, "pageSetupButton", &ReportViewer::pageSetup));
    commands->addWidget(
        addCommand(SpreadsheetTip, "spreadsheetButton", &ReportViewer::sendToSpreadsheet));
    commands->addWidget(
        addCommand(WordProcessorTip, "wordProcessorButton", &ReportViewer::sendToWordProcessor));
    commands->addWidget(addCommand(SaveHtmlTip, "saveHtmlButton", &ReportViewer::saveAsHtml));
    commands->addWidget(addCommand(SavePdfTip, "savePdfButton", &ReportViewer::saveAsPdf));
    commands->addStretch(1);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("reportBrowser"));
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_browser->setContextMenuPolicy(Qt::NoContextMenu);
    m_browser->setLayoutDirection(Qt::RightToLeft);
    layout->addWidget(m_browser, 1);

    if (!m_reportFile.isEmpty()) {
        // The search path lets the browser find relative resources next to the report. The wait
        // cursor covers reading and layout, and moving to Start opens the view at the top.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_browser->setSearchPaths({QFileInfo(m_reportFile).absolutePath()});
        setReportPage(*m_browser->document(), readReportPage(m_reportFile), m_reportFile,
                      reportFontPointSize());
        m_browser->moveCursor(QTextCursor::Start);
        QApplication::restoreOverrideCursor();
    }

    // Installed after every child exists: only widgets present at this point get the filter, so a
    // widget added later would not see the shortcuts.
    installFilterOn(this);
    m_printButton->setFocus();
}

ReportViewer::~ReportViewer() = default;

QToolButton *ReportViewer::addCommand(int tipId, const char *objectName,
                                      void (ReportViewer::*slot)())
{
    const QString tip = texts::get(tipId);
    auto *button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(objectName));
    // The button shows the tip's first line, and the whole tip becomes its tooltip.
    button->setText(tip.section(u'\n', 0, 0));
    button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(false);
    connect(button, &QToolButton::clicked, this, slot);
    return button;
}

void ReportViewer::installFilterOn(QWidget *widget)
{
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

void ReportViewer::showReport(const QString &reportFile, Prompter &prompter, QWidget *parent)
{
    // A local dialog run modally: exec() returns when the user closes it, and the viewer is
    // destroyed when this returns.
    ReportViewer viewer(reportFile, prompter, parent);
    viewer.exec();
}

void ReportViewer::paintOn(QPrinter *printer) const
{
    // ReportPrintBack is read on each paint, so a change to the setting applies to the next print
    // or preview.
    printReport(*m_browser->document(), printer,
                settings::flag(QStringLiteral("ReportPrintBack")));
}

void ReportViewer::print()
{
    if (m_reportFile.isEmpty())
        return;
    if (m_platform->choosePrinter(m_printer.get(), this))
        paintOn(m_printer.get());
}

void ReportViewer::preview()
{
    if (m_reportFile.isEmpty())
        return;
    m_platform->preview(m_printer.get(), this, [this](QPrinter *p) { paintOn(p); });
}

void ReportViewer::pageSetup()
{
    if (m_reportFile.isEmpty())
        return;
    m_platform->pageSetup(m_printer.get(), this);
}

void ReportViewer::handOver(const QString &target)
{
    // Nothing happens without a report or a target path. The report is copied to the fixed export
    // path, and that file is then opened with the system's program even when the copy returned
    // false.
    if (m_reportFile.isEmpty() || target.isEmpty())
        return;
    // A copy that fails (the program still holds the previous hand-over file) is not
    // reported: the program then shows what the file already holds.
    replaceWithCopy(m_reportFile, target);
    m_platform->openDocument(target);
}

void ReportViewer::sendToSpreadsheet()
{
    handOver(ReportPaths::current().exports.spreadsheet);
}

void ReportViewer::sendToWordProcessor()
{
    handOver(ReportPaths::current().exports.wordProcessor);
}

void ReportViewer::saveAsHtml()
{
    if (m_reportFile.isEmpty())
        return;
    QString path = m_platform->saveFileName(this, inExportsFolder(QStringLiteral("HTMLExport.htm")),
                                            QStringLiteral("HTML File (*.htm)"),
                                            QStringLiteral("htm"));
    if (path.isEmpty())
        return;
    // htm and html are the accepted suffixes here. A failed copy shows message 14054 and stops;
    // after a good copy, message 14099 is asked as Yes/No, and Yes opens the saved file.
    path = withAllowedSuffix(path, {QStringLiteral("htm"), QStringLiteral("html")});
    if (!replaceWithCopy(m_reportFile, path)) {
        m_prompter.show(14054, texts::TitleError, Icon::Stop);
        return;
    }
    if (m_prompter.show(14099, texts::TitleMessage, Icon::Question, Buttons::YesNo)
        == Answer::Yes)
        m_platform->openDocument(path);
}

void ReportViewer::saveAsPdf()
{
    if (m_reportFile.isEmpty())
        return;
    // Named after the document and the day, in the school's exports folder.
    const QString title = m_browser->document()->metaInformation(QTextDocument::DocumentTitle);
    QString path = m_platform->saveFileName(this, inExportsFolder(exportFileName(title, SolarDate::TodayValue(), QStringLiteral("pdf"))),
                                            QStringLiteral("PDF File (*.pdf)"),
                                            QStringLiteral("pdf"));
    if (path.isEmpty())
        return;
    path = withAllowedSuffix(path, {QStringLiteral("pdf")});
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    // The PDF takes the page layout from the viewer's printer, so an earlier page setup applies.
    // It always keeps backgrounds, whatever ReportPrintBack says.
    pdf.setPageLayout(m_printer->pageLayout());
    pdf.setOutputFileName(path);
    printReport(*m_browser->document(), &pdf, true);
    // printReport reports nothing back, so success is judged by the file existing afterwards.
    if (!QFileInfo::exists(path)) {
        m_prompter.show(14054, texts::TitleError, Icon::Stop);
        return;
    }
    if (m_prompter.show(14099, texts::TitleMessage, Icon::Question, Buttons::YesNo)
        == Answer::Yes)
        m_platform->openDocument(path);
}

bool ReportViewer::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    // With Alt, Shift or Meta held, the key is not handled and goes on to the widget. Without Ctrl
    // only P acts, and it prints. With Ctrl, P previews and S, E, W, H and D run their commands;
    // returning true keeps the key from the watched widget.
    if (modifiers & (Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier))
        return false;
    if (!(modifiers & Qt::ControlModifier)) {
        if (key != Qt::Key_P)
            return false;
        print();
        return true;
    }
    switch (key) {
    case Qt::Key_P: preview(); return true;
    case Qt::Key_S: pageSetup(); return true;
    case Qt::Key_E: sendToSpreadsheet(); return true;
    case Qt::Key_W: sendToWordProcessor(); return true;
    case Qt::Key_H: saveAsHtml(); return true;
    case Qt::Key_D: saveAsPdf(); return true;
    default: return false;
    }
}

bool ReportViewer::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // The Menu key only moves the focus to the print button and is passed on.
        if (key->key() == Qt::Key_Menu) {
            m_printButton->setFocus();
            return false;
        }
        return handleKey(key->key(), key->modifiers());
    }
    // Context-menu events are swallowed everywhere in the dialog. Presses and releases involving
    // the right button are also swallowed, with the focus moved to the print button; other buttons
    // pass through.
    case QEvent::ContextMenu:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::RightButton && !(mouse->buttons() & Qt::RightButton))
            return false;
        m_printButton->setFocus();
        return true;
    }
    // A double click with any button is swallowed the same way. Wheel events move the focus to the
    // browser but still scroll it.
    case QEvent::MouseButtonDblClick:
        m_printButton->setFocus();
        return true;
    case QEvent::Wheel:
        m_browser->setFocus();
        return false;
    case QEvent::MouseMove:
        // Mouse moves are swallowed only over the browser's viewport, so the page never sees hover
        // movement; elsewhere they pass through.
        return watched == m_browser->viewport();
    default:
        return QDialog::eventFilter(watched, event);
    }
}

} // namespace reports
