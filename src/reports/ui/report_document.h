#pragma once
#include <QString>
#include <memory>

class QPrinter;
class QTextDocument;

// Report pages as Qt rich text: loading a report file for showing and printing, and printing
// one without the viewer.
namespace reports {

// Maps the report fonts the templates name ("kroya", "kRoya") to the Arabic-script fonts of the
// system. Done once; later calls do nothing.
void registerReportFonts();

// Reads a report file (its charset taken from its byte order mark or meta tag, UTF-8 when it
// names none) as the page the viewer shows. Empty when the file cannot be read.
QString readReportPage(const QString &path);

// Puts a report page into document: adjusted for the rich-text engine, right to left, relative
// pictures resolved against the file's folder, header rows of tables repeated on every printed
// page. pointSize > 0 sets the base font size (the IEFontSize setting).
void setReportPage(QTextDocument &document, const QString &page, const QString &filePath,
                   int pointSize = 0);

// The viewer's font size from the IEFontSize setting: a point size from 6 to 72; anything else
// (0 when never set) keeps the page's own sizes.
int reportFontPointSize();

// Prints document on printer. Without backgrounds (the ReportPrintBack setting off) cell and
// page backgrounds are left out and white text is printed black so that it stays readable.
void printReport(const QTextDocument &document, QPrinter *printer, bool withBackgrounds);

// Prints a report file on the default printer without any dialog (receipts that go straight to
// paper). printer: the one to use instead (tests print to PDF). False when the file cannot be
// read or the printer is not usable.
bool printReportFileDirectly(const QString &path, QPrinter *printer = nullptr);

} // namespace reports
