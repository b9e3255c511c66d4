/*
 * Reads and writes the calendar update file laid out in kcf_file.h. A Reader pulls little-endian
 * integers and length-prefixed Windows-1256 strings from a QIODevice and latches the first short
 * read, so read can issue a run of fields and check ok() once per group. Writing goes the other
 * way: the append helpers and encodeString assemble the whole file in a QByteArray, which is
 * handed to the device only when every text could be encoded.
 */
#include "kcf_file.h"

#include "app/cp1256.h"

#include <QFile>
#include <QtEndian>

namespace {

// Reads the little-endian values and strings of a calendar file; the first short read makes
// every later read fail as well.
class Reader
{
public:
    // The device is held by reference and must outlive the Reader.
    explicit Reader(QIODevice &device) : m_device(device) {}

    bool ok() const { return m_ok; }
    bool malformed() const { return m_malformed; }

    // The four bytes are read unsigned and reinterpreted, so FF FF FF FF gives -1.
    qint32 int32() { return qint32(uint32()); }

    quint32 uint32()
    {
        uchar buf[4];
        // After any failure the value is 0 and the device is not read again.
        if (!take(buf, 4))
            return 0;
        return qFromLittleEndian<quint32>(buf);
    }

    quint16 uint16()
    {
        uchar buf[2];
        if (!take(buf, 2))
            return 0;
        return qFromLittleEndian<quint16>(buf);
    }

    QString string()
    {
        uchar first = 0;
        if (!take(&first, 1))
            return QString();
        quint32 length = first;
        // 0xFF announces a wider length: a 16-bit one, or, when that is 0xFFFF, a 32-bit one.
        if (first == 0xFF) {
            const quint16 word = uint16();
            if (word == 0xFFFF)
                length = uint32();
            else if (word == 0xFFFE) {
                // The archive's marker of a UTF-16 string; calendar files never hold one.
                m_malformed = true;
                m_ok = false;
                return QString();
            } else
                length = word;
        }
        // Catches a short read inside uint16 or uint32, whose 0 would otherwise pass as an empty
        // string.
        if (!m_ok)
            return QString();
        // On a file the announced length is checked against what remains before allocating, so a
        // prefix claiming millions of bytes in a short file fails at once; a sequential device
        // relies on take's short read instead.
        if (!m_device.isSequential() && qint64(length) > m_device.bytesAvailable()) {
            m_ok = false;
            return QString();
        }
        // Filled by take below; a zero length leaves an empty array and skips the read.
        QByteArray bytes(int(length), Qt::Uninitialized);
        if (length > 0 && !take(reinterpret_cast<uchar *>(bytes.data()), int(length)))
            return QString();
        return cp1256::decode(bytes);
    }

private:
    bool take(uchar *into, int size)
    {
        if (!m_ok)
            return false;
        if (m_device.read(reinterpret_cast<char *>(into), size) != size)
            m_ok = false;
        return m_ok;
    }

    QIODevice &m_device;
    bool m_ok = true;
    bool m_malformed = false;
};

void appendInt32(QByteArray &out, qint32 value)
{
    uchar buf[4];
    qToLittleEndian<qint32>(value, buf);
    out.append(reinterpret_cast<const char *>(buf), 4);
}

void appendUInt16(QByteArray &out, quint16 value)
{
    uchar buf[2];
    qToLittleEndian<quint16>(value, buf);
    out.append(reinterpret_cast<const char *>(buf), 2);
}

bool appendText(QByteArray &out, const QString &text)
{
    // cp1256::encode reports through bad the position of a character it cannot encode, or leaves
    // it at -1.
    int bad = -1;
    const QByteArray bytes = cp1256::encode(text, &bad);
    if (bad >= 0)
        return false;
    out.append(kcf::encodeString(bytes));
    return true;
}

} // namespace

namespace kcf {

KcfReadResult read(QIODevice &device)
{
    KcfReadResult result;
    Reader in(device);
    // The four leading fields are read back to back and checked together, since a short read makes
    // every later one fail.
    result.file.header = in.int32();
    result.file.title = in.string();
    result.count = in.uint32();
    result.file.signature = in.int32();
    // Checked before the signature, so a short file reports Truncated rather than a signature of
    // 0.
    if (!in.ok()) {
        result.status = KcfStatus::Truncated;
        return result;
    }
    if (result.file.signature != KcfFile::kSignature) {
        result.status = KcfStatus::WrongSignature;
        return result;
    }
    // Ten words, then ten strings, in file order.
    for (int i = 0; i < KcfFile::kReservedCount; ++i)
        result.file.reservedWords.append(in.int32());
    for (int i = 0; i < KcfFile::kReservedCount; ++i)
        result.file.reservedStrings.append(in.string());
    if (!in.ok()) {
        result.status = KcfStatus::Truncated;
        return result;
    }

    // The count comes from the file: read date by date rather than trusting it for a reservation.
    QList<qint32> dates;
    // result.count stays set even when a date is missing, so a caller can see what the file
    // announced.
    for (quint32 i = 0; i < result.count; ++i) {
        const qint32 date = in.int32();
        if (!in.ok()) {
            result.status = KcfStatus::Truncated;
            return result;
        }
        dates.append(date);
    }
    // Dates are assigned only after all N were read; any earlier return leaves file.dates empty.
    result.file.dates = dates;
    result.status = KcfStatus::Ok;
    return result;
}

KcfReadResult readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        KcfReadResult result;
        result.status = KcfStatus::CannotOpen;
        return result;
    }
    return read(file);
}

QByteArray encodeString(const QByteArray &bytes)
{
    QByteArray out;
    const qint64 length = bytes.size();
    // Example: 10 bytes get the single length byte 0A; 300 bytes get FF, then 2C 01, then the
    // bytes.
    if (length < 255) {
        out.append(char(length));
    } else if (length < 65534) {
        out.append(char(0xFF));
        appendUInt16(out, quint16(length));
    } else {
        out.append(char(0xFF));
        appendUInt16(out, 0xFFFF);
        appendInt32(out, qint32(length));
    }
    out.append(bytes);
    return out;
}

bool write(QIODevice &device, const KcfFile &file)
{
    QByteArray out;
    appendInt32(out, file.header);
    if (!appendText(out, file.title))
        return false;
    // The count written is dates.size(), so N always matches the dates that follow.
    appendInt32(out, qint32(file.dates.size()));
    appendInt32(out, file.signature);
    for (int i = 0; i < KcfFile::kReservedCount; ++i)
        appendInt32(out, i < file.reservedWords.size() ? file.reservedWords.at(i) : 0);
    for (int i = 0; i < KcfFile::kReservedCount; ++i) {
        const QString text = i < file.reservedStrings.size() ? file.reservedStrings.at(i) : QString();
        if (!appendText(out, text))
            return false;
    }
    for (qint32 date : file.dates)
        appendInt32(out, date);
    // One write of the whole buffer; a partial write returns false.
    return device.write(out) == out.size();
}

bool writeFile(const QString &path, const KcfFile &file)
{
    QFile f(path);
    // Truncate drops any old content first.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // flush is tried only when write succeeded.
    return write(f, file) && f.flush();
}

} // namespace kcf
