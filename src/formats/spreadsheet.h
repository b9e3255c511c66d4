#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtCore/qnamespace.h>
#include <QtGlobal>
#include <optional>

// A list as a window shows it, written as a spreadsheet: .xlsx (through libxlsxwriter) or CSV.
// Both keep the header and the rows in the order given; the sheet reads right to left.
namespace spreadsheet {

// What a column holds. A number column's cells are written as numbers (grouped thousands)
// when their text reads as a whole number (commas, Persian and Arabic-Indic digits allowed);
// any other text in it, and every text and date cell, is written as text. Solar dates stay
// text ("1403/05/12"), as no spreadsheet program knows that calendar.
enum class CellKind : int { Text = 0, Number = 1, Date = 2 };

// The header role through which a list model names a column's kind (an int of CellKind);
// a column that answers nothing is text.
inline constexpr int KindRole = Qt::UserRole + 0x5E1;

struct Table {
    QString title;               // the sheet's name (cut to what the format allows)
    QStringList header;          // one text per column
    QVector<CellKind> kinds;     // per column; missing entries are text
    QList<QStringList> rows;     // the cells' texts as shown; short rows are padded with blanks

    CellKind kindOf(int column) const
    {
        return column < kinds.size() ? kinds.at(column) : CellKind::Text;
    }
};

// The whole number a number cell's text shows, or nothing when it is not one.
std::optional<qint64> numberOf(const QString &text);

// True when a spreadsheet program would read text as a formula or a command: it begins with
// '=', '+', '-', '@', a tab or a carriage return. Such text is only ever written as text.
bool startsLikeFormula(const QString &text);

// The CSV form: UTF-8 with a byte-order mark (so that spreadsheet programs read Persian text
// as such), CRLF line ends, fields quoted as RFC 4180 says. Numbers are written as plain digits.
QByteArray csvBytes(const Table &table);

// Writes the table to path whole (a temporary file in the same folder renamed over it), so
// that a failed run leaves any earlier file as it was. error, when given, receives the reason.
bool writeCsv(const Table &table, const QString &path, QString *error = nullptr);
bool writeXlsx(const Table &table, const QString &path, QString *error = nullptr);

} // namespace spreadsheet
