/*
 * Runs the admin tool's "template" subcommand. runTemplateCommand picks pack or unpack from the
 * verb and the exact word count; anything else prints usage and returns 2. pack checks that the
 * input is UTF-8, hands the text and the input's bare file name to etf::pack, and writes the
 * image. unpack reads a template file through etf::readFile and prints its text. Both report to
 * err and return 1 on failure.
 */
#include "template_command.h"

#include "formats/etf_format.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

void usage(QTextStream &err)
{
    err << "usage: zorvand-admin template pack IN.html OUT.etf\n"
           "       zorvand-admin template unpack IN.etf\n";
}

int pack(const QString &inPath, const QString &outPath, QTextStream &err)
{
    QFile in(inPath);
    if (!in.open(QIODevice::ReadOnly)) {
        err << inPath << ": cannot read: " << in.errorString() << "\n";
        return 1;
    }
    const QByteArray bytes = in.readAll();
    // Stateless keeps no state between calls, so a sequence cut off at the end of the file counts
    // as invalid and sets hasError instead of being dropped.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        err << inPath << ": not valid UTF-8 text\n";
        return 1;
    }
    const etf::PackResult packed = etf::pack(text, QFileInfo(inPath).fileName());
    if (!packed.ok()) {
        err << inPath << ": " << packed.error << "\n";
        return 1;
    }
    // QSaveFile replaces outPath only on commit, so a refused open, a short write or a failed
    // commit leaves an existing file as it was.
    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(packed.image) != packed.image.size()
        || !out.commit()) {
        err << outPath << ": cannot write: " << out.errorString() << "\n";
        return 1;
    }
    return 0;
}

int unpack(const QString &inPath, QTextStream &out, QTextStream &err)
{
    etf::File file;
    switch (etf::readFile(inPath, &file)) {
    case etf::ReadStatus::CannotOpen:
        err << inPath << ": cannot read\n";
        return 1;
    case etf::ReadStatus::TooLarge:
        err << inPath << ": not a template file (too large)\n";
        return 1;
    case etf::ReadStatus::Truncated:
        err << inPath << ": not a template file (too short)\n";
        return 1;
    case etf::ReadStatus::WrongApplication:
        // readFile fills file.applicationId even when it returns WrongApplication, so the message
        // can show the identifier that was found.
        err << inPath << ": not a template file (application identifier " << file.applicationId
            << ", expected " << etf::kApplicationId << ")\n";
        return 1;
    case etf::ReadStatus::Ok:
        break;
    }
    // The output is UTF-8 whatever encoding the stream had before.
    out.setEncoding(QStringConverter::Utf8);
    out << file.text;
    out.flush();
    return 0;
}

} // namespace

int runTemplateCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QString verb = args.value(0);
    if (verb == QLatin1String("pack") && args.size() == 3)
        return pack(args.at(1), args.at(2), err);
    if (verb == QLatin1String("unpack") && args.size() == 2)
        return unpack(args.at(1), out, err);
    usage(err);
    return 2;
}
