#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The template file format (".etf"): a little-endian archive (app/archive_string.h) of four
// 32-bit header words followed by three length-prefixed strings. The third header word identifies
// the application (861); only the third string, the template text in Windows-1256, is used.
//
//   offset 0   reserved word 1
//   offset 4   reserved word 2
//   offset 8   application identifier (861)
//   offset 12  reserved word 3
//   offset 16  string 1, string 2, string 3 (the template text)
//
// Strings are single-byte (Windows-1256) or, after the archive's marker, UTF-16.
namespace etf {

constexpr quint32 kApplicationId = 861;
constexpr int kHeaderSize = 16;

struct File {
    quint32 reserved1 = 0;
    quint32 reserved2 = 0;
    quint32 applicationId = kApplicationId;
    quint32 reserved3 = 0;
    QString string1;
    QString string2;
    QString text; // the template text
};

enum class ReadStatus { Ok, Truncated, WrongApplication, CannotOpen, TooLarge };

// Reads a whole file image. Truncated: the data ends inside the header or a string (or a
// string announces more than the data holds). WrongApplication: the data is complete but the
// identifier is not 861 (file still filled in).
ReadStatus read(const QByteArray &data, File *file);
// Reads a template file, at most archive::kMaxInputSize bytes of it. CannotOpen: missing or
// unreadable; TooLarge: more bytes than any template holds.
ReadStatus readFile(const QString &path, File *file);

// The result of packing a Unicode template into a file image.
struct PackResult {
    QByteArray image;  // the file's bytes; empty when error is set
    QString error;     // what went wrong, naming line and column; empty on success
    bool ok() const { return error.isEmpty(); }
};

// Packs template text (usually read from an HTML file as UTF-8) into a file image. The letters
// a Persian keyboard types that the code page lacks (Persian yeh, Persian and Arabic-Indic
// digits) are written as their Windows-1256 equivalents; any other character outside the code
// page fails the whole pack with a message naming its line and column. A leading byte order
// mark is dropped. label (the source file name) is kept in string 2 for reference.
PackResult pack(const QString &text, const QString &label = QString());

} // namespace etf
