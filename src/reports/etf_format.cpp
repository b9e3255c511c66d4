/*
 * Reads and writes a binary container: four little-endian 32-bit header words, then three
 * length-prefixed strings, the last of which holds the text. A string is Windows-1256 bytes, or
 * UTF-16 when its prefix carries the wide marker. read parses and checks the application id. pack
 * turns template source into an image with the program's id, or into an error naming the first
 * character the code page cannot hold.
 */
#include "etf_format.h"

#include "app/cp1256.h"

#include <QtEndian>

namespace etf {

namespace {

// Each reader checks the remaining bytes before reading and advances pos only on success, so a
// truncated input fails without reading past the end.
bool readU16(const QByteArray &data, qsizetype &pos, quint16 *v)
{
    if (data.size() - pos < 2)
        return false;
    *v = qFromLittleEndian<quint16>(data.constData() + pos);
    pos += 2;
    return true;
}

bool readU32(const QByteArray &data, qsizetype &pos, quint32 *v)
{
    if (data.size() - pos < 4)
        return false;
    *v = qFromLittleEndian<quint32>(data.constData() + pos);
    pos += 4;
    return true;
}

bool readU64(const QByteArray &data, qsizetype &pos, quint64 *v)
{
    if (data.size() - pos < 8)
        return false;
    *v = qFromLittleEndian<quint64>(data.constData() + pos);
    pos += 8;
    return true;
}

void appendU16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void appendU32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// Reads a length prefix. wide is set when the UTF-16 marker preceded the length.
bool readLength(const QByteArray &data, qsizetype &pos, quint64 *length, bool *wide)
{
    *wide = false;
    // The prefix grows in steps. A byte below 0xFF is the length itself; 0xFF leads to a 16-bit
    // value, then 0xFFFF to a 32-bit one, then 0xFFFFFFFF to a 64-bit one. For example, FF 2C 01
    // gives 300. A 16-bit 0xFFFE marks UTF-16 and restarts the loop once; a second 0xFFFE is read
    // as the length 0xFFFE.
    for (;;) {
        if (pos >= data.size())
            return false;
        const auto b = static_cast<quint8>(data.at(pos++));
        if (b < 0xFF) {
            *length = b;
            return true;
        }
        quint16 w = 0;
        if (!readU16(data, pos, &w))
            return false;
        if (w == 0xFFFE && !*wide) {
            *wide = true; // the real length follows
            continue;
        }
        if (w < 0xFFFF) {
            *length = w;
            return true;
        }
        quint32 d = 0;
        if (!readU32(data, pos, &d))
            return false;
        if (d < 0xFFFFFFFFu) {
            *length = d;
            return true;
        }
        return readU64(data, pos, length);
    }
}

// The 1-based line and column of index i of text.
void lineAndColumn(const QString &text, qsizetype i, int *line, int *column)
{
    *line = 1;
    qsizetype lineStart = 0;
    for (qsizetype k = 0; k < i; ++k) {
        if (text.at(k) == QLatin1Char('\n')) {
            ++*line;
            lineStart = k + 1;
        }
    }
    *column = int(i - lineStart) + 1;
}

} // namespace

bool readString(const QByteArray &data, qsizetype &pos, QString *text)
{
    quint64 length = 0;
    bool wide = false;
    if (!readLength(data, pos, &length, &wide))
        return false;
    const quint64 bytes = wide ? length * 2 : length;
    // Checking length against the data size first keeps length * 2 from overflowing for wide
    // strings before the byte count is compared with what remains.
    if (length > quint64(data.size()) || bytes > quint64(data.size() - pos))
        return false;
    const QByteArray raw = data.mid(pos, qsizetype(bytes));
    pos += qsizetype(bytes);
    if (wide) {
        // Each little-endian 16-bit unit becomes one QChar, so surrogate pairs pass through as two
        // units.
        QString s(qsizetype(length), Qt::Uninitialized);
        for (qsizetype k = 0; k < qsizetype(length); ++k)
            s[k] = QChar(qFromLittleEndian<quint16>(raw.constData() + 2 * k));
        *text = s;
    } else {
        *text = cp1256::decode(raw);
    }
    return true;
}

void appendString(QByteArray &out, const QByteArray &bytes)
{
    const auto n = quint64(bytes.size());
    // The writer never emits the wide marker. It also skips the 16-bit form for 0xFFFE, because
    // the reader would take that as the marker, so 65534 bytes are written as FF, FFFF and a
    // 32-bit length.
    if (n < 0xFF) {
        out.append(static_cast<char>(n));
    } else if (n < 0xFFFE) {
        out.append(static_cast<char>(0xFF));
        appendU16(out, quint16(n));
    } else {
        out.append(static_cast<char>(0xFF));
        appendU16(out, 0xFFFF);
        appendU32(out, quint32(n));
    }
    out.append(bytes);
}

ReadStatus read(const QByteArray &data, File *file)
{
    qsizetype pos = 0;
    File f;
    // A short header and a short string both give Truncated. *file is set only after all three
    // strings are read.
    if (!readU32(data, pos, &f.reserved1) || !readU32(data, pos, &f.reserved2)
        || !readU32(data, pos, &f.applicationId) || !readU32(data, pos, &f.reserved3))
        return ReadStatus::Truncated;
    if (!readString(data, pos, &f.string1) || !readString(data, pos, &f.string2)
        || !readString(data, pos, &f.text))
        return ReadStatus::Truncated;
    if (file)
        *file = f;
    // The parsed contents are handed back even when the application id differs, so the caller can
    // still inspect them.
    return f.applicationId == kApplicationId ? ReadStatus::Ok : ReadStatus::WrongApplication;
}

PackResult pack(const QString &source, const QString &label)
{
    PackResult result;
    QString text = source;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    // bad stays -1 when every character could be encoded; otherwise it is the index of the first
    // one that could not.
    int bad = -1;
    const QByteArray body = cp1256::encode(text, &bad);
    if (bad >= 0) {
        int line = 0, column = 0;
        lineAndColumn(text, bad, &line, &column);
        // For a surrogate pair the full code point is reported. The hex is padded to four digits,
        // so U+E9 shows as 00E9 and U+1F600 as 1F600.
        const char32_t cp = text.at(bad).isHighSurrogate() && bad + 1 < text.size()
                                ? QChar::surrogateToUcs4(text.at(bad), text.at(bad + 1))
                                : text.at(bad).unicode();
        result.error = QStringLiteral("line %1, column %2: character U+%3 cannot be written in "
                                      "Windows-1256; the template was not packed")
                           .arg(line)
                           .arg(column)
                           .arg(QString::number(uint(cp), 16).toUpper().rightJustified(4, u'0'));
        return result;
    }

    // The label is informative only; one the code page cannot hold is left out.
    const QByteArray labelBytes = cp1256::encode(label);

    // The three reserved words are written as zero, with the program's id in the third position,
    // where read looks for it.
    QByteArray out;
    appendU32(out, 0);
    appendU32(out, 0);
    appendU32(out, kApplicationId);
    appendU32(out, 0);
    appendString(out, QByteArrayLiteral("Zorvand template"));
    appendString(out, labelBytes);
    appendString(out, body);
    result.image = out;
    return result;
}

} // namespace etf
