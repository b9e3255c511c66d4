/*
 * Reads whole inputs up to a size limit and parses them with Reader, a little-endian cursor over a
 * byte array whose failure sticks: after any read runs past the end, m_ok stays false and later
 * reads give 0 or an empty string. Strings carry a growing length prefix: a byte below 0xFF, or
 * else 0xFF and a 16-bit value, where 0xFFFF steps up to 32 and then 64 bits and 0xFFFE marks
 * UTF-16 text. Narrow text goes through cp1256. The append functions write the same form.
 */
#include "archive_string.h"

#include "cp1256.h"

#include <QFile>
#include <QtEndian>

namespace archive {

namespace {
constexpr qint64 kChunk = 64 * 1024;
constexpr int kStreamWaitMs = 30000; // a stream that stays silent this long has ended
} // namespace

// A file's remaining size is checked before reading; a sequential device is read in chunks and
// checked as it grows. data stays empty unless the whole read succeeds.
InputStatus readAll(QIODevice &device, QByteArray *data, qint64 limit)
{
    data->clear();
    if (!device.isSequential() && device.size() - device.pos() > limit)
        return InputStatus::TooLarge;
    QByteArray out;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = device.read(chunk.data(), kChunk);
        if (n < 0)
            return InputStatus::CannotOpen;
        if (n == 0) {
            // A file at its end reads nothing; a socket or process may still be sending.
            if (device.isSequential() && !device.atEnd() && device.waitForReadyRead(kStreamWaitMs))
                continue;
            break;
        }
        // Exactly limit bytes are allowed; one more gives TooLarge.
        if (out.size() + n > limit)
            return InputStatus::TooLarge;
        out.append(chunk.constData(), n);
    }
    *data = out;
    return InputStatus::Ok;
}

InputStatus readFile(const QString &path, QByteArray *data, qint64 limit)
{
    data->clear();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return InputStatus::CannotOpen;
    return readAll(file, data, limit);
}

// Divides rather than multiplies, so a huge 64-bit count cannot overflow: with 10 bytes left and
// 2-byte items, counts up to 5 fit.
bool Reader::canHold(quint64 count, quint64 itemSize) const
{
    if (itemSize == 0)
        return true;
    return count <= quint64(remaining()) / itemSize;
}

bool Reader::fail()
{
    m_ok = false;
    return false;
}

bool Reader::take(qsizetype size, const char **at)
{
    if (!m_ok)
        return false;
    if (size > remaining())
        return fail();
    *at = m_data.data() + m_pos;
    m_pos += size;
    return true;
}

quint8 Reader::u8()
{
    const char *at = nullptr;
    return take(1, &at) ? quint8(*at) : 0;
}

quint16 Reader::u16()
{
    const char *at = nullptr;
    return take(2, &at) ? qFromLittleEndian<quint16>(at) : 0;
}

quint32 Reader::u32()
{
    const char *at = nullptr;
    return take(4, &at) ? qFromLittleEndian<quint32>(at) : 0;
}

quint64 Reader::u64()
{
    const char *at = nullptr;
    return take(8, &at) ? qFromLittleEndian<quint64>(at) : 0;
}

// Traced: 05 gives 5 narrow bytes, FF 2C 01 gives 300, and FF FE FF then 03 gives 3 UTF-16 units,
// which is 6 bytes.
QString Reader::string(Wide wide)
{
    bool isWide = false;
    quint64 length = 0;
    for (;;) {
        const quint8 b = u8();
        if (!m_ok)
            return QString();
        if (b < 0xFF) {
            length = b;
            break;
        }
        const quint16 w = u16();
        if (!m_ok)
            return QString();
        if (w == 0xFFFE) {
            // The marker comes once, and only in formats that hold UTF-16 strings.
            if (isWide || wide == Wide::Refused) {
                m_malformed = true;
                fail();
                return QString();
            }
            isWide = true;
            continue;
        }
        if (w < 0xFFFF) {
            length = w;
            break;
        }
        const quint32 d = u32();
        length = d < 0xFFFFFFFFu ? d : u64();
        break;
    }
    const quint64 unit = isWide ? 2 : 1;
    // The declared length is checked against the bytes left before anything is allocated, so an
    // oversized length fails instead; the take below then cannot fail.
    if (!m_ok || !canHold(length, unit)) {
        fail();
        return QString();
    }
    const char *at = nullptr;
    take(qsizetype(length * unit), &at);
    if (!isWide)
        return cp1256::decode(QByteArray(at, qsizetype(length)));
    QString text(qsizetype(length), Qt::Uninitialized);
    for (qsizetype k = 0; k < qsizetype(length); ++k)
        text[k] = QChar(qFromLittleEndian<quint16>(at + 2 * k));
    return text;
}

void appendU16(QByteArray &out, quint16 value)
{
    char b[2];
    qToLittleEndian(value, b);
    out.append(b, 2);
}

void appendU32(QByteArray &out, quint32 value)
{
    char b[4];
    qToLittleEndian(value, b);
    out.append(b, 4);
}

void appendU64(QByteArray &out, quint64 value)
{
    char b[8];
    qToLittleEndian(value, b);
    out.append(b, 8);
}

namespace {
// Mirrors Reader::string. The value 0xFFFE is the UTF-16 marker, so it is never written as a
// 16-bit length and goes to the 32-bit form: 300 is FF 2C 01, and 0xFFFE is FF, FF FF, FE FF 00
// 00.
void appendLength(QByteArray &out, quint64 n)
{
    if (n < 0xFF) {
        out.append(char(n));
        return;
    }
    out.append(char(0xFF));
    if (n < 0xFFFE) {
        appendU16(out, quint16(n));
        return;
    }
    appendU16(out, 0xFFFF);
    if (n < 0xFFFFFFFFu) {
        appendU32(out, quint32(n));
        return;
    }
    appendU32(out, 0xFFFFFFFFu);
    appendU64(out, n);
}
} // namespace

void appendString(QByteArray &out, QByteArrayView bytes)
{
    appendLength(out, quint64(bytes.size()));
    out.append(bytes);
}

// badIndex gets the index that encode reports, -1 when all the text encodes; on failure nothing is
// appended.
bool appendText(QByteArray &out, const QString &text, int *badIndex)
{
    int bad = -1;
    const QByteArray bytes = cp1256::encode(text, &bad);
    if (badIndex)
        *badIndex = bad;
    if (bad >= 0)
        return false;
    appendString(out, bytes);
    return true;
}

// Writes the marker FF FE FF, then the length in UTF-16 units, then each unit little-endian;
// Reader reads it back unless given Wide::Refused.
void appendWideText(QByteArray &out, const QString &text)
{
    out.append(char(0xFF));
    appendU16(out, 0xFFFE);
    appendLength(out, quint64(text.size()));
    for (const QChar c : text)
        appendU16(out, c.unicode());
}

} // namespace archive
