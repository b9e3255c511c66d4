#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// Reads a written .xlsx back for tests: its parts unzipped by the system's unzip program (or
// python3's zipfile where unzip is missing), and the first sheet's cells parsed from its XML.
namespace xlsxcells {

// One part of the zip file ("xl/worksheets/sheet1.xml"); empty when it cannot be read.
QByteArray member(const QString &xlsxPath, const QString &name);

struct Cell {
    QString type;       // the t attribute: "" (a number), "n", "s", "str", "inlineStr", ...
    int style = 0;      // the s attribute
    QString value;      // <v> (for t="s" the shared string it points at)
    bool formula = false; // a <f> element
};

struct Sheet {
    QByteArray xml;                   // the sheet's XML as written
    QMap<QString, Cell> cells;        // by reference: "A1", "B2", ...
    QStringList order;                // the references in the order they were written
    bool rightToLeft = false;         // <sheetView rightToLeft="1">
    QString frozenTopLeft;            // <pane state="frozen" topLeftCell=...>, empty when none
    int frozenRows = 0;               // its ySplit
    QStringList boldStyles;           // indexes (as text) of cellXfs whose font is bold
    QMap<int, int> numFmtOfStyle;     // cellXfs index -> numFmtId
    QMap<int, QString> numFmtCodes;   // custom numFmtId -> formatCode
};

// The first worksheet of the file; the cells' text values with shared strings resolved.
Sheet readFirstSheet(const QString &xlsxPath);

// The text of row (1-based) as written, column by column from A, "" for a missing cell.
QStringList rowTexts(const Sheet &sheet, int row, int columns);

} // namespace xlsxcells
