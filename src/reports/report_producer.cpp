/*
 * Loads, fills and writes one report page, reporting every kind of failure the same way, with
 * message 14054.
 */
#include "report_producer.h"

#include "template_engine.h"

#include "base/prompter.h"
#include "base/texts.h"

namespace reports {

bool writeReport(Prompter &prompter, const QString &templatePath, const PageFill &fill, const QString &outputPath)
{
    const QString text = LoadTemplate(templatePath);
    // An empty template skips the fill, so the fill only ever sees real template text.
    const QString page = text.isEmpty() ? QString() : fill(text);
    if (page.isEmpty() || outputPath.isEmpty() || !WriteReportFile(page, outputPath)) {
        prompter.show(14054, texts::TitleError, Icon::Stop);
        return false;
    }
    return true;
}

} // namespace reports
