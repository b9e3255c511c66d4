/*
 * Reads an .xlsx back for tests by pulling parts out of the zip and walking their XML with stream
 * readers. readFirstSheet loads the first worksheet's XML, then reads the shared string table and
 * the style table, then walks the cells, filling a Cell for each <c> and storing it under its
 * reference when the element closes. Style reading maps each cellXfs entry to whether its font is
 * bold and to its number format. A part that cannot be extracted reads as empty, so the lists and
 * maps built from it stay empty instead of failing.
 */
#include "xlsx_cells.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace xlsxcells {

QByteArray member(const QString &xlsxPath, const QString &name)
{
    QProcess p;
    // unzip -p writes the member to standard output; without unzip, python3 does the same with its
    // zipfile module, given the path and the name as arguments.
    if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsxPath, name});
    } else {
        p.start(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"),
                 xlsxPath, name});
    }
    // A missing member, a failing tool or a run longer than a minute gives an empty array.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

namespace {

// Text of the format: a character XML cannot carry is written "_xHHHH_" (its UTF-16 code).
QString unescaped(const QString &text)
{
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype from = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(from, m.capturedStart() - from);
        // Example: "a_x000D_b" copies "a", then the code 000D as one UTF-16 unit, then "b", the
        // text after the last match.
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        from = m.capturedEnd();
    }
    return out + text.mid(from);
}

QStringList sharedStrings(const QString &path)
{
    QStringList out;
    QXmlStreamReader xml(member(path, QStringLiteral("xl/sharedStrings.xml")));
    QString current;
    // Only <t> elements inside <si> count; a rich-text <si> holds several runs, each with its own
    // <t>, joined here into one string.
    bool inSi = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si") {
            inSi = true;
            current.clear();
        } else if (xml.isStartElement() && xml.name() == u"t" && inSi) {
            current += unescaped(xml.readElementText());
        } else if (xml.isEndElement() && xml.name() == u"si") {
            inSi = false;
            // The string's position in out is the index that a t="s" cell's <v> refers to.
            out << current;
        }
    }
    return out;
}

void readStyles(const QString &path, Sheet &sheet)
{
    QXmlStreamReader xml(member(path, QStringLiteral("xl/styles.xml")));
    // One flag per <font> in <fonts>, in order, so a fontId indexes it directly.
    QList<bool> fontBold;
    bool inFonts = false, inCellXfs = false;
    int xfIndex = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // A <b> inside a <font> marks the most recent font bold; numFmt entries are taken
            // wherever they appear.
            if (xml.name() == u"fonts")
                inFonts = true;
            else if (xml.name() == u"cellXfs")
                inCellXfs = true;
            else if (inFonts && xml.name() == u"font")
                fontBold << false;
            else if (inFonts && xml.name() == u"b" && !fontBold.isEmpty())
                fontBold.last() = true;
            else if (xml.name() == u"numFmt")
                sheet.numFmtCodes[xml.attributes().value(QLatin1String("numFmtId")).toInt()] =
                    xml.attributes().value(QLatin1String("formatCode")).toString();
            else if (inCellXfs && xml.name() == u"xf") {
                // xfIndex counts <xf> only inside cellXfs, so it matches the number a cell's s
                // attribute uses; a fontId past the fonts read counts as not bold.
                const int font = xml.attributes().value(QLatin1String("fontId")).toInt();
                if (font < fontBold.size() && fontBold.at(font))
                    sheet.boldStyles << QString::number(xfIndex);
                // A missing numFmtId reads as 0.
                sheet.numFmtOfStyle[xfIndex] = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                ++xfIndex;
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == u"fonts")
                inFonts = false;
            else if (xml.name() == u"cellXfs")
                inCellXfs = false;
        }
    }
}

} // namespace

Sheet readFirstSheet(const QString &xlsxPath)
{
    Sheet sheet;
    sheet.xml = member(xlsxPath, QStringLiteral("xl/worksheets/sheet1.xml"));
    // Shared strings are read before the cell walk so each t="s" value can be resolved as soon as
    // its <v> is met.
    const QStringList shared = sharedStrings(xlsxPath);
    readStyles(xlsxPath, sheet);
    QXmlStreamReader xml(sheet.xml);
    QString ref;
    Cell cell;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto a = xml.attributes();
            if (xml.name() == u"sheetView") {
                sheet.rightToLeft = a.value(QLatin1String("rightToLeft")) == u"1";
            } else if (xml.name() == u"pane" && a.value(QLatin1String("state")) == u"frozen") {
                sheet.frozenTopLeft = a.value(QLatin1String("topLeftCell")).toString();
                sheet.frozenRows = a.value(QLatin1String("ySplit")).toInt();
            } else if (xml.name() == u"c") {
                ref = a.value(QLatin1String("r")).toString();
                // Reset for each <c>, so a cell without <v> or <f> inherits no value or formula
                // flag from the cell before.
                cell = Cell();
                cell.type = a.value(QLatin1String("t")).toString();
                cell.style = a.value(QLatin1String("s")).toInt();
            } else if (xml.name() == u"v") {
                cell.value = xml.readElementText();
                // A shared index outside the table gives an empty string.
                if (cell.type == u"s")
                    cell.value = shared.value(cell.value.toInt());
            } else if (xml.name() == u"t" && cell.type == u"inlineStr") {
                // Several <t> runs of one inline string are appended in order.
                cell.value += unescaped(xml.readElementText());
            } else if (xml.name() == u"f") {
                cell.formula = true;
            }
        } else if (xml.isEndElement() && xml.name() == u"c") {
            // Stored at the closing tag, once <v>, <is> and <f> have been read; a repeated
            // reference replaces the earlier cell in cells but appears twice in order.
            sheet.cells.insert(ref, cell);
            sheet.order << ref;
        }
    }
    return sheet;
}

QStringList rowTexts(const Sheet &sheet, int row, int columns)
{
    QStringList out;
    for (int c = 0; c < columns; ++c) {
        // One letter per column counted from A: row 3 with columns 2 reads A3 and B3; a cell
        // missing from the map gives an empty text.
        const QString ref = QString(QChar(u'A' + c)) + QString::number(row);
        out << sheet.cells.value(ref).value;
    }
    return out;
}

} // namespace xlsxcells
