#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class Prompter;
class QPrinter;
class QTextBrowser;
class QToolButton;

namespace reports {

// What the viewer asks of the world outside it: the printing dialogs, the save dialog and the
// system's program for a file. The desktop program uses the real ones; tests replace them.
class ViewerPlatform
{
public:
    virtual ~ViewerPlatform() = default;
    // The print dialog; true when the user chose to print.
    virtual bool choosePrinter(QPrinter *printer, QWidget *parent);
    // The print preview; paint draws the document on the printer it is given.
    virtual void preview(QPrinter *printer, QWidget *parent,
                         const std::function<void(QPrinter *)> &paint);
    virtual void pageSetup(QPrinter *printer, QWidget *parent);
    // A save-file dialog (overwrite asked about); empty when cancelled.
    virtual QString saveFileName(QWidget *parent, const QString &proposed, const QString &filter,
                                 const QString &suffix);
    // Opens a file with the program the system has for its type; does not wait for it.
    virtual bool openDocument(const QString &path);
};

// The report viewer "گزارش": shows a report file right to left and offers printing, preview,
// page set-up, hand-over to the spreadsheet and word-processing programs, and saving as HTML or
// PDF. It never changes the report file.
//
// Keys: P prints, Ctrl+P previews, Ctrl+S page set-up, Ctrl+E spreadsheet, Ctrl+W word
// processor, Ctrl+H save as HTML, Ctrl+D save as PDF; with Alt or Shift held none of them
// acts. The page has no context menu; a right click or double click moves the focus to the
// print button instead.
class ReportViewer : public QDialog
{
    Q_OBJECT
public:
    // Ids of the viewer's numbered texts.
    enum TextId {
        CaptionText = 32400,
        PrintTip = 32401,
        PreviewTip = 32402,
        PageSetupTip = 32403,
        SpreadsheetTip = 32404,
        WordProcessorTip = 32405,
        SaveHtmlTip = 32406,
        SavePdfTip = 32407,
    };

    // reportFile: the written report to show (may be empty: every command then does nothing).
    // platform: not owned; nullptr uses the real dialogs and programs.
    ReportViewer(const QString &reportFile, Prompter &prompter, QWidget *parent = nullptr,
                 ViewerPlatform *platform = nullptr);
    ~ReportViewer() override;

    QString reportFile() const { return m_reportFile; }
    QTextBrowser *browser() const { return m_browser; }
    QPrinter *printer() const { return m_printer.get(); }

    // Opens a viewer on a written report file and waits until the user closes it.
    static void showReport(const QString &reportFile, Prompter &prompter,
                           QWidget *parent = nullptr);

public slots:
    void print();
    void preview();
    void pageSetup();
    void sendToSpreadsheet();
    void sendToWordProcessor();
    void saveAsHtml();
    void saveAsPdf();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *addCommand(int tipId, const char *objectName, void (ReportViewer::*slot)());
    void handOver(const QString &target);
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    void paintOn(QPrinter *printer) const;
    void installFilterOn(QWidget *widget);

    QString m_reportFile;
    Prompter &m_prompter;
    ViewerPlatform *m_platform;
    std::unique_ptr<ViewerPlatform> m_ownPlatform;
    std::unique_ptr<QPrinter> m_printer;
    QTextBrowser *m_browser = nullptr;
    QToolButton *m_printButton = nullptr;
};

} // namespace reports
