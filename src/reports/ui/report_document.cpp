#include "report_document.h"

#include "base/settings.h"
#include "reports/viewer_html.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPrinter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

namespace reports {

namespace {

const QStringList &arabicScriptFamilies()
{
    // Fonts that hold Latin digits and punctuation besides the Arabic letters come first: a
    // cell whose digits came from another font than its letters would sit on another baseline.
    static const QStringList families = {
        QStringLiteral("Vazirmatn"),   QStringLiteral("Noto Sans Arabic"),
        QStringLiteral("Tahoma"),      QStringLiteral("DejaVu Sans"),
        QStringLiteral("Noto Naskh Arabic"),
    };
    return families;
}

template <typename Visit>
void forEachTable(QTextFrame *frame, const Visit &visit)
{
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child))
            visit(table);
        forEachTable(child, visit);
    }
}

// Browsers centre a cell's content vertically unless told otherwise, and a table whose first
// row is coloured like a header row repeats it on every printed page.
void adjustTables(QTextDocument &document)
{
    forEachTable(document.rootFrame(), [](QTextTable *table) {
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < table->columns(); ++c) {
                QTextTableCell cell = table->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue; // covered by a spanning cell
                QTextCharFormat f = cell.format();
                if (f.hasProperty(QTextFormat::TextVerticalAlignment))
                    continue;
                f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
                cell.setFormat(f);
            }
        }
        if (table->rows() < 2)
            return;
        for (int c = 0; c < table->columns(); ++c) {
            if (table->cellAt(0, c).format().background().style() == Qt::NoBrush)
                return;
        }
        QTextTableFormat f = table->format();
        f.setHeaderRowCount(1);
        table->setFormat(f);
    });
}

bool isWhite(const QBrush &b)
{
    return b.style() != Qt::NoBrush && b.color().lightness() > 230;
}

void stripBackgrounds(QTextDocument &document)
{
    QTextFrameFormat root = document.rootFrame()->frameFormat();
    root.clearBackground();
    document.rootFrame()->setFrameFormat(root);
    forEachTable(document.rootFrame(), [](QTextTable *table) {
        QTextTableFormat tf = table->format();
        tf.clearBackground();
        table->setFormat(tf);
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < table->columns(); ++c) {
                QTextTableCell cell = table->cellAt(r, c);
                QTextCharFormat cf = cell.format();
                cf.clearBackground();
                cell.setFormat(cf);
            }
        }
    });
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat bf = block.blockFormat();
        if (bf.hasProperty(QTextFormat::BackgroundBrush)) {
            bf.clearBackground();
            cursor.setPosition(block.position());
            cursor.setBlockFormat(bf);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat cf = fragment.charFormat();
            const bool background = cf.hasProperty(QTextFormat::BackgroundBrush);
            const bool white = isWhite(cf.foreground());
            if (!background && !white)
                continue;
            cf.clearBackground();
            if (white)
                cf.setForeground(Qt::black);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(cf);
        }
    }
}

} // namespace

void registerReportFonts()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const char *family : {"kroya", "kRoya"})
        QFont::insertSubstitutions(QString::fromLatin1(family), arabicScriptFamilies());
}

QString readReportPage(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid())
        return QString::fromUtf8(bytes);
    return decoder.decode(bytes);
}

void setReportPage(QTextDocument &document, const QString &page, const QString &filePath,
                   int pointSize)
{
    registerReportFonts();
    QFont font;
    font.setFamilies(arabicScriptFamilies());
    font.setPointSize(pointSize > 0 ? pointSize : 10);
    document.setDefaultFont(font);
    QTextOption option = document.defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    document.setDefaultTextOption(option);
    if (!filePath.isEmpty())
        document.setBaseUrl(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath() + u'/'));
    document.setHtml(adaptForRichText(page));
    adjustTables(document);
}

int reportFontPointSize()
{
    const int size = settings::number(QStringLiteral("IEFontSize"));
    return size >= 6 && size <= 72 ? size : 0;
}

void printReport(const QTextDocument &document, QPrinter *printer, bool withBackgrounds)
{
    if (!printer)
        return;
    std::unique_ptr<QTextDocument> copy(document.clone());
    if (!withBackgrounds)
        stripBackgrounds(*copy);
    copy->print(printer);
}

bool printReportFileDirectly(const QString &path, QPrinter *printer)
{
    const QString page = readReportPage(path);
    if (page.isEmpty())
        return false;
    QTextDocument document;
    setReportPage(document, page, path, reportFontPointSize());
    QPrinter defaultPrinter(QPrinter::HighResolution);
    QPrinter *target = printer ? printer : &defaultPrinter;
    if (!target->isValid())
        return false;
    printReport(document, target, settings::flag(QStringLiteral("ReportPrintBack")));
    return true;
}

} // namespace reports
