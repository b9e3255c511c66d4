/*
 * Turns report HTML into a Qt text document and prints it. setReportPage is the entry point: it
 * registers font substitutes, sets a right-to-left default font and text option, and loads the
 * page through adaptForRichText. It then mirrors right-to-left tables and marks header rows. The
 * order matters, since mirroring reads the page direction set just before, and the header check
 * looks at the first row after mirroring. readReportPage supplies the text from a file,
 * printReport prints a clone of the document, and printReportFileDirectly chains them without a
 * viewer.
 */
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
#include <QTextDocumentFragment>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

namespace reports {

namespace {

// Both the font substitutions and the default font use this list, so they fall back through the
// same order; it is built once, on the first call.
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

// Walks the frame tree depth first and visits each table before any table nested inside it; every
// child frame is entered, table or not, so tables inside cells are reached too.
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
    // Cells that already name a vertical alignment keep it. Covered positions are skipped so that
    // a spanning cell is changed only once.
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
        // The header row is marked only when the table has at least two rows and every first-row
        // cell has a background brush; one cell without a brush returns from the lambda for this
        // table alone, and the walk goes on with the next table.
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

// The rich-text engine lays every table out left to right whatever its direction. A right-to-left
// table (the direction set on it or on an element around it; a table without one follows the
// page, which is right to left) is therefore mirrored once the page is built: each cell moves
// to the mirrored column with its spans, format and content, and the column widths turn round,
// so that the first cell of a row is the right-most on the screen, in print and in a PDF.
void mirrorTable(QTextTable *table, Qt::LayoutDirection pageDirection)
{
    // A table whose direction is Auto takes the page's direction; left-to-right tables and
    // single-column tables are left as they are.
    QTextTableFormat tf = table->format();
    const Qt::LayoutDirection direction =
        tf.layoutDirection() == Qt::LayoutDirectionAuto ? pageDirection : tf.layoutDirection();
    const int rows = table->rows();
    const int columns = table->columns();
    if (direction != Qt::RightToLeft || columns < 2)
        return;

    struct Cell {
        int row, column, rowSpan, columnSpan;
        QTextCharFormat format;
        QTextBlockFormat firstBlock;
        QTextCharFormat firstChar;
        QTextDocumentFragment content;
    };
    QVector<Cell> cells;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue; // covered by a spanning cell
            QTextCursor content = cell.firstCursorPosition();
            content.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            cells.append({r, c, cell.rowSpan(), cell.columnSpan(), cell.format(),
                          cell.firstCursorPosition().blockFormat(), cell.firstCursorPosition().blockCharFormat(),
                          content.selection()});
        }
    }
    // Every change goes into one edit block. Every span is split first, so each grid position
    // becomes a plain cell, and the next loop empties every position; the saved cells can then be
    // placed on the blank grid in any order.
    QTextCursor edit(table->document());
    edit.beginEditBlock();
    for (const Cell &cell : cells)
        if (cell.rowSpan > 1 || cell.columnSpan > 1)
            table->splitCell(cell.row, cell.column, 1, 1);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            QTextCursor content = cell.firstCursorPosition();
            content.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            content.removeSelectedText();
        }
    }
    for (const Cell &cell : cells) {
        // The new anchor is where the cell's right edge maps to. With 5 columns, a cell at column
        // 0 spanning 2 lands at 5 - 0 - 2 = 3 and covers columns 3 and 4. The original spans never
        // overlap, so the mirrored ones don't either, and each merge finds plain cells.
        const int column = columns - cell.column - cell.columnSpan;
        if (cell.rowSpan > 1 || cell.columnSpan > 1)
            table->mergeCells(cell.row, column, cell.rowSpan, cell.columnSpan);
        QTextTableCell target = table->cellAt(cell.row, column);
        target.setFormat(cell.format);
        QTextCursor at = target.firstCursorPosition();
        // The first block's formats are set before the fragment is inserted and again after it, so
        // the cell starts with the captured block format whatever the fragment brought in.
        at.setBlockFormat(cell.firstBlock);
        at.setBlockCharFormat(cell.firstChar);
        at.insertFragment(cell.content);
        QTextCursor first = target.firstCursorPosition();
        first.setBlockFormat(cell.firstBlock);
    }
    QVector<QTextLength> widths = tf.columnWidthConstraints();
    std::reverse(widths.begin(), widths.end());
    tf.setColumnWidthConstraints(widths);
    tf.setLayoutDirection(Qt::LeftToRight); // mirrored once; a second pass leaves it alone
    table->setFormat(tf);
    edit.endEditBlock();
}

void mirrorRightToLeftTables(QTextDocument &document)
{
    // Inner tables first: an outer cell then carries its inner table already mirrored.
    QVector<QTextTable *> tables;
    // Prepending reverses the parent-before-child walk, so every nested table comes before the
    // table that holds it.
    forEachTable(document.rootFrame(), [&tables](QTextTable *table) { tables.prepend(table); });
    const Qt::LayoutDirection page = document.defaultTextOption().textDirection();
    for (QTextTable *table : tables)
        mirrorTable(table, page);
}

// Only an explicit brush counts, so a fragment with no foreground set (NoBrush) is not white.
// Lightness runs from 0 to 255, and only values above 230 count as white.
bool isWhite(const QBrush &b)
{
    return b.style() != Qt::NoBrush && b.color().lightness() > 230;
}

// Runs only on the clone that printReport makes. It clears backgrounds on the root frame, every
// table and cell, every block and every text fragment; block and fragment formats are changed
// through a cursor.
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
            // A fragment is rewritten when it has a background or white text. Its background is
            // dropped and white text turns black, so text drawn white on a coloured cell still
            // shows on white paper.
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
    // A static flag makes every later call return at once. Both spellings get the same
    // substitutes.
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
    // An empty path or a file that cannot be opened gives an empty string, which
    // printReportFileDirectly treats as failure.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    // The decoder is picked from a byte order mark or a charset meta tag in the bytes; when no
    // valid decoder results, the bytes are read as UTF-8.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid())
        return QString::fromUtf8(bytes);
    return decoder.decode(bytes);
}

void setReportPage(QTextDocument &document, const QString &page, const QString &filePath,
                   int pointSize)
{
    // Defaults are set before setHtml so that the parsed page inherits them: the font list and
    // size, the right-to-left direction that mirrorRightToLeftTables reads, and the base URL. A
    // pointSize of zero or less gives 10 points.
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
    mirrorRightToLeftTables(document);
    adjustTables(document);
}

int reportFontPointSize()
{
    const int size = settings::number(QStringLiteral("IEFontSize"));
    // Values outside 6 to 72, including 0 from an unset setting, give 0, which setReportPage turns
    // into 10 points.
    return size >= 6 && size <= 72 ? size : 0;
}

void printReport(const QTextDocument &document, QPrinter *printer, bool withBackgrounds)
{
    // A null printer prints nothing. The document is cloned so that stripping backgrounds never
    // touches the one being shown.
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
    // Without a given printer, a high-resolution default printer is used. The file is printed only
    // when that printer reports itself valid, and backgrounds follow ReportPrintBack.
    QPrinter defaultPrinter(QPrinter::HighResolution);
    QPrinter *target = printer ? printer : &defaultPrinter;
    if (!target->isValid())
        return false;
    printReport(document, target, settings::flag(QStringLiteral("ReportPrintBack")));
    return true;
}

} // namespace reports
