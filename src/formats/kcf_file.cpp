/*
 * Reads and writes calendar update files. Each reader gets its bytes from archive::readAll or
 * archive::readFile, and fromInput either hands a complete image to kcf::read or maps the input
 * failure to a status. read walks the fields in file order and reserves room for the announced
 * dates only after checking them. write builds the whole image in memory before making a single
 * write to the device.
 */
#include "kcf_file.h"

#include "formats/archive_string.h"

#include <QFile>

namespace {

KcfReadResult failed(KcfStatus status)
{
    KcfReadResult result;
    result.status = status;
    return result;
}

KcfReadResult fromInput(archive::InputStatus input, const QByteArray &image)
{
    switch (input) {
    case archive::InputStatus::Ok:
        return kcf::read(image);
    case archive::InputStatus::TooLarge:
        return failed(KcfStatus::TooLarge);
    case archive::InputStatus::CannotOpen:
        break;
    }
    return failed(KcfStatus::CannotOpen);
}

} // namespace

namespace kcf {

KcfReadResult read(const QByteArray &image)
{
    using Wide = archive::Reader::Wide;
    KcfReadResult result;
    archive::Reader in(image);
    result.file.header = in.i32();
    result.file.title = in.string(Wide::Refused);
    result.count = in.u32();
    result.file.signature = in.i32();
    // Checked before the signature, because a short read leaves signature at zero and would
    // otherwise be reported as WrongSignature.
    if (!in.ok()) {
        result.status = KcfStatus::Truncated;
        return result;
    }
    if (result.file.signature != KcfFile::kSignature) {
        result.status = KcfStatus::WrongSignature;
        return result;
    }
    for (int i = 0; i < KcfFile::kReservedCount; ++i)
        result.file.reservedWords.append(in.i32());
    for (int i = 0; i < KcfFile::kReservedCount; ++i)
        result.file.reservedStrings.append(in.string(Wide::Refused));
    // The count comes from the file: the dates must be there before room is made for them.
    if (!in.ok() || !in.canHold(result.count, 4)) {
        result.status = KcfStatus::Truncated;
        return result;
    }
    QList<qint32> dates;
    dates.reserve(qsizetype(result.count));
    for (quint32 i = 0; i < result.count; ++i)
        dates.append(in.i32());
    result.file.dates = dates;
    result.status = KcfStatus::Ok;
    return result;
}

KcfReadResult read(QIODevice &device)
{
    QByteArray image;
    const archive::InputStatus input = archive::readAll(device, &image);
    return fromInput(input, image);
}

KcfReadResult readFile(const QString &path)
{
    QByteArray image;
    const archive::InputStatus input = archive::readFile(path, &image);
    return fromInput(input, image);
}

bool write(QIODevice &device, const KcfFile &file)
{
    QByteArray out;
    archive::appendI32(out, file.header);
    // A title or reserved string outside the code page returns false before anything reaches the
    // device, because out is only written at the end.
    if (!archive::appendText(out, file.title))
        return false;
    // The count written is the list's size, so the count and the dates always agree in what this
    // function writes.
    archive::appendI32(out, qint32(file.dates.size()));
    archive::appendI32(out, file.signature);
    for (int i = 0; i < KcfFile::kReservedCount; ++i)
        archive::appendI32(out, i < file.reservedWords.size() ? file.reservedWords.at(i) : 0);
    for (int i = 0; i < KcfFile::kReservedCount; ++i) {
        const QString text = i < file.reservedStrings.size() ? file.reservedStrings.at(i) : QString();
        if (!archive::appendText(out, text))
            return false;
    }
    for (qint32 date : file.dates)
        archive::appendI32(out, date);
    return device.write(out) == out.size();
}

bool writeFile(const QString &path, const KcfFile &file)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return write(f, file) && f.flush();
}

} // namespace kcf
