#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

class QIODevice;

// The little-endian archive the template (.etf), calendar update (.kcf) and search-script (.vss)
// files are written in: fixed-size integers and length-prefixed strings.
//
// A string is its length followed by that many characters, no terminator. The length is one byte
// when below 255; otherwise 0xFF and a 16-bit length when below 0xFFFE; otherwise 0xFF, 0xFFFF
// and a 32-bit length below 0xFFFFFFFF; otherwise 0xFF, 0xFFFF, 0xFFFFFFFF and a 64-bit length.
// A 16-bit value of 0xFFFE in place of the length marks a UTF-16 string: its real length (in
// characters) follows in the same form and every character takes two bytes. Single-byte strings
// are Windows-1256.
//
// Files are read whole into memory, never more than a bound, and every length or count a file
// announces is checked against the bytes that are actually left before anything is reserved.
namespace archive {

// The largest input a reader accepts; none of these files comes near it.
constexpr qint64 kMaxInputSize = 64 * 1024 * 1024;

enum class InputStatus {
    Ok,
    CannotOpen, // the file could not be opened
    TooLarge,   // the input holds more than the bound
};

// Reads what is left of device, at most limit bytes; a pipe or another stream of unknown size is
// read piece by piece and refused as soon as it passes the bound.
InputStatus readAll(QIODevice &device, QByteArray *data, qint64 limit = kMaxInputSize);
// The same for a file path (a regular file larger than the bound is refused unread).
InputStatus readFile(const QString &path, QByteArray *data, qint64 limit = kMaxInputSize);

// Reads values from a byte image. The first read that runs past the end, and a string whose
// length is more than what is left, stop the reader: that read and every later one give zero or
// an empty string and ok() turns false. The reader only looks at the bytes: they must outlive it.
class Reader
{
public:
    enum class Wide { Accepted, Refused };

    explicit Reader(QByteArrayView data) : m_data(data) {}

    bool ok() const { return m_ok; }
    // Set when a string carried the UTF-16 marker where the format has none.
    bool malformed() const { return m_malformed; }
    qsizetype position() const { return m_pos; }
    qsizetype remaining() const { return m_data.size() - m_pos; }
    // True when what is left can hold count items of itemSize bytes each (for counts a file
    // announces before its items).
    bool canHold(quint64 count, quint64 itemSize) const;

    quint8 u8();
    quint16 u16();
    quint32 u32();
    qint32 i32() { return qint32(u32()); }
    quint64 u64();
    // A string in the archive form; single-byte strings are decoded from Windows-1256.
    QString string(Wide wide = Wide::Accepted);

private:
    bool take(qsizetype size, const char **at);
    bool fail();

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    bool m_ok = true;
    bool m_malformed = false;
};

// Writers append to a byte image.
void appendU16(QByteArray &out, quint16 value);
void appendU32(QByteArray &out, quint32 value);
inline void appendI32(QByteArray &out, qint32 value) { appendU32(out, quint32(value)); }
void appendU64(QByteArray &out, quint64 value);
// A single-byte string given as its bytes.
void appendString(QByteArray &out, QByteArrayView bytes);
// Text as a single-byte Windows-1256 string. False (out unchanged) when a character cannot be
// written in the code page; badIndex then names the first such character.
bool appendText(QByteArray &out, const QString &text, int *badIndex = nullptr);
// Text as a UTF-16 string (the marker, the length in characters, two bytes per character).
void appendWideText(QByteArray &out, const QString &text);

} // namespace archive
