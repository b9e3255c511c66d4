#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

// The calendar update file ("Korvesta Calendar Format", .kcf): a published list of official
// holidays, in the archive form of app/archive_string.h. All integers are 32-bit little-endian;
// strings are length-prefixed Windows-1256 bytes (never the UTF-16 form). In order:
//   header word; title; count N (unsigned); signature 8611222; ten reserved integers;
//   ten reserved strings; N dates (solar yyyymmdd). Bytes after the dates are not read.
// The whole input is read into memory first (at most archive::kMaxInputSize bytes), so no length
// or count the file announces can make the reader take more than the file holds.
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
    CannotOpen,     // the file could not be opened or read
    WrongSignature, // the signature is not 8611222
    Truncated,      // the file ends before the dates are complete, or a string is malformed
    TooLarge,       // the input is larger than any calendar file (archive::kMaxInputSize)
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
// The same from a file image already in memory.
KcfReadResult read(const QByteArray &image);

// Writes a calendar file; false when a text cannot be written in Windows-1256 or the device
// refuses the bytes.
bool write(QIODevice &device, const KcfFile &file);
bool writeFile(const QString &path, const KcfFile &file);

} // namespace kcf
