#include "spreadsheet.h"

#include "base/number_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>

namespace spreadsheet {

namespace {

// Whole numbers beyond 2^53 lose digits as a spreadsheet's double; such a figure stays text.
constexpr qint64 kExactInDouble = qint64(1) << 53;
// The most characters a cell of the .xlsx format holds.
constexpr int kCellTextMax = 32767;
// Column widths, in characters of the default font.
constexpr int kNarrowest = 6;
constexpr int kWidest = 60;

// The number a cell is written as, or nothing when it is written as text.
std::optional<qint64> numericCell(const Table &table, int column, const QString &text)
{
    if (table.kindOf(column) != CellKind::Number)
        return std::nullopt;
    const std::optional<qint64> value = numberOf(text);
    if (!value || *value > kExactInDouble || *value < -kExactInDouble)
        return std::nullopt;
    return value;
}

QByteArray csvField(const QString &text)
{
    QString field = text;
    // Spreadsheet programs take a field that begins with a leading single quote as text and do
    // not show the quote, so a name such as "=HYPERLINK(...)" can never run as a formula.
    if (startsLikeFormula(field))
        field.prepend(QLatin1Char('\''));
    if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"'))
        || field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('\n'))) {
        field.replace(QLatin1String("\""), QLatin1String("\"\""));
        field = QLatin1Char('"') + field + QLatin1Char('"');
    }
    return field.toUtf8();
}

void appendRecord(QByteArray &out, const Table &table, const QStringList &cells, bool header)
{
    const int columns = int(table.header.size());
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            out += ',';
        const QString text = cells.value(c);
        const std::optional<qint64> number = header ? std::nullopt : numericCell(table, c, text);
        out += number ? QByteArray::number(*number) : csvField(text);
    }
    out += "\r\n";
}

// The sheet's name as the format allows it: none of []:*?/\, no quote at either end, at most
// 31 characters; a generic name when nothing is left.
QString sheetName(const QString &title)
{
    QString name;
    for (const QChar c : title)
        name += QStringLiteral("[]:*?/\\").contains(c) || c.category() == QChar::Other_Control ? QChar(u' ') : c;
    name = name.simplified();
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    name = name.left(31);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    return name.trimmed().isEmpty() ? QStringLiteral("Sheet1") : name.trimmed();
}

// The width of a column: its longest text (a number as shown with its grouping), bounded.
QVector<int> columnWidths(const Table &table)
{
    const int columns = int(table.header.size());
    QVector<int> widths(columns, kNarrowest);
    for (int c = 0; c < columns; ++c)
        widths[c] = std::max(widths[c], int(table.header.at(c).size()) + 2); // bold header
    for (const QStringList &row : table.rows)
        for (int c = 0; c < columns && c < row.size(); ++c) {
            const QString &text = row.at(c);
            const std::optional<qint64> number = numericCell(table, c, text);
            const int length = number ? int(numbertext::format(*number).size()) : int(text.size());
            widths[c] = std::max(widths[c], length);
        }
    for (int &w : widths)
        w = std::min(w + 2, kWidest);
    return widths;
}

void setError(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
}

} // namespace

std::optional<qint64> numberOf(const QString &text)
{
    return numbertext::parse(text);
}

bool startsLikeFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return true;
    default:
        return false;
    }
}

QByteArray csvBytes(const Table &table)
{
    QByteArray out("\xEF\xBB\xBF");
    appendRecord(out, table, table.header, true);
    for (const QStringList &row : table.rows)
        appendRecord(out, table, row, false);
    return out;
}

bool writeCsv(const Table &table, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, file.errorString());
        return false;
    }
    file.write(csvBytes(table));
    if (!file.commit()) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

bool writeXlsx(const Table &table, const QString &path, QString *error)
{
    // The workbook is written beside its place under a temporary name and renamed over it.
    const QFileInfo target(path);
    QTemporaryFile part(target.absoluteDir().filePath(QStringLiteral(".export-XXXXXX.xlsx")));
    if (!part.open()) {
        setError(error, part.errorString());
        return false;
    }
    const QString partName = part.fileName();
    part.close();

    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE; // rows go to disk as they are written
    const QByteArray fileName = QFile::encodeName(partName);
    lxw_workbook *workbook = workbook_new_opt(fileName.constData(), &options);
    if (!workbook) {
        setError(error, QStringLiteral("the workbook could not be created"));
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, sheetName(table.title).toUtf8().constData());
    if (!sheet)
        sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    format_set_align(bold, LXW_ALIGN_CENTER);
    format_set_bottom(bold, LXW_BORDER_THIN);
    lxw_format *grouped = workbook_add_format(workbook);
    format_set_num_format(grouped, "#,##0");
    lxw_format *date = workbook_add_format(workbook);
    format_set_align(date, LXW_ALIGN_CENTER);

    lxw_error failed = LXW_NO_ERROR;
    const auto note = [&failed](lxw_error e) {
        if (e != LXW_NO_ERROR && failed == LXW_NO_ERROR)
            failed = e;
    };
    worksheet_right_to_left(sheet);
    const QVector<int> widths = columnWidths(table);
    const int columns = int(table.header.size());
    for (int c = 0; c < columns; ++c)
        note(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths.at(c), nullptr));
    worksheet_freeze_panes(sheet, 1, 0);

    const auto writeText = [&](lxw_row_t r, lxw_col_t c, const QString &text, lxw_format *format) {
        if (text.isEmpty())
            return;
        // Always the string writer: no text becomes a formula, whatever it begins with.
        note(worksheet_write_string(sheet, r, c, text.left(kCellTextMax).toUtf8().constData(), format));
    };
    for (int c = 0; c < columns; ++c)
        writeText(0, lxw_col_t(c), table.header.at(c), bold);
    lxw_row_t r = 1;
    for (const QStringList &row : table.rows) {
        for (int c = 0; c < columns && c < row.size() && failed == LXW_NO_ERROR; ++c) {
            const QString &text = row.at(c);
            if (const std::optional<qint64> number = numericCell(table, c, text))
                note(worksheet_write_number(sheet, r, lxw_col_t(c), double(*number), grouped));
            else
                writeText(r, lxw_col_t(c), text, table.kindOf(c) == CellKind::Date ? date : nullptr);
        }
        if (failed != LXW_NO_ERROR)
            break;
        ++r;
    }
    note(workbook_close(workbook));
    if (failed != LXW_NO_ERROR) {
        setError(error, QString::fromUtf8(lxw_strerror(failed)));
        return false;
    }
    // rename(2) puts the new file in place of an earlier one in one step.
    if (std::rename(fileName.constData(), QFile::encodeName(path).constData()) != 0
        && !(QFile::remove(path) && QFile::rename(partName, path))) {
        setError(error, QStringLiteral("the written file could not be renamed"));
        return false;
    }
    return true;
}

} // namespace spreadsheet
