#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

// The calendar update file ("Korvesta Calendar Format", .kcf): a published list of official
// holidays. All integers are 32-bit little-endian; strings are length-prefixed Windows-1256 bytes
// (one length byte below 255; else 255 and a 16-bit length below 65534; else 255, the 16-bit value
// 65535 and a 32-bit length), without a terminator. In order:
//   header word; title; count N (unsigned); signature 8611222; ten reserved integers;
//   ten reserved strings; N dates (solar yyyymmdd). Bytes after the dates are not read.
struct KcfFile {
    static constexpr qint32 kSignature = 8611222; // 0x00836596
    static constexpr int kReservedCount = 10;

    qint32 header = 0;
    QString title;
    qint32 signature = kSignature;
    QList<qint32> reservedWords;   // written as ten words, padded with zeros
    QStringList reservedStrings;   // written as ten strings, padded with empty ones
    QList<qint32> dates;           // its size is the count N when written
};

enum class KcfStatus {
    Ok,
    CannotOpen,     // the file could not be opened for reading
    WrongSignature, // the signature is not 8611222
    Truncated,      // the file ends before the dates are complete, or a string is malformed
};

struct KcfReadResult {
    KcfStatus status = KcfStatus::CannotOpen;
    KcfFile file;        // what was read (the dates only when status is Ok)
    quint32 count = 0;   // the count N the file announces
};

namespace kcf {

// Reads a whole calendar file. The dates are given only when every one of them could be read.
KcfReadResult read(QIODevice &device);
KcfReadResult readFile(const QString &path);

// Writes a calendar file; false when a text cannot be written in Windows-1256 or the device
// refuses the bytes.
bool write(QIODevice &device, const KcfFile &file);
bool writeFile(const QString &path, const KcfFile &file);

// The string form of the archive, exposed for tests and for other file formats that share it.
QByteArray encodeString(const QByteArray &bytes);

} // namespace kcf
