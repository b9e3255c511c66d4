#pragma once
#include <QString>
#include <functional>

class Prompter;

// The producer every printed document goes through: its template loaded, filled and written to
// its report file. The window then opens the viewer (or the printer) on the file.
namespace reports {

// Turns a template's text into the finished page; an empty page means there is nothing to write.
using PageFill = std::function<QString(const QString &templateText)>;

// Loads the template at templatePath, fills it and writes the page to outputPath. When the
// template is missing or unreadable, the fill gives no page, no output path is given or the file
// cannot be written, message 14054 is shown and false returned (the fill is not called without
// a template).
bool writeReport(Prompter &prompter, const QString &templatePath, const PageFill &fill, const QString &outputPath);

} // namespace reports
