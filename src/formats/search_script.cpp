/*
 * Reads, encodes and writes search scripts. readSearchScript checks a bounded image's signature
 * and each field's length. writeSearchScript encodes through encodeSearchScript and hands the
 * bytes to a QSaveFile.
 */
#include "search_script.h"

#include "formats/archive_string.h"

#include <QSaveFile>

namespace students {

ScriptStatus readSearchScript(const QString &path, SearchScript *script)
{
    QByteArray data;
    // Three bounded fields and two integers: anything larger is not a search script.
    const archive::InputStatus in = archive::readFile(path, &data, 3 * (kMaxScriptField * 2 + 16) + 8);
    // The bound is 3 × (65536 × 2 + 16) + 8 = 393272 bytes. It allows two bytes per character and
    // sixteen for each field's length prefix, plus eight for the two integers. A larger file is
    // reported as Damaged, not TooLarge.
    if (in == archive::InputStatus::CannotOpen)
        return ScriptStatus::CannotOpen;
    if (in == archive::InputStatus::TooLarge)
        return ScriptStatus::Damaged;
    archive::Reader r(data);
    r.i32(); // version, not checked
    const qint32 signature = r.i32();
    if (!r.ok())
        return ScriptStatus::Damaged;
    if (signature != kSearchScriptSignature)
        return ScriptStatus::NotAScript;
    // The fields go into a local copy, so script changes only after every check below has passed.
    SearchScript read;
    read.title = r.string(archive::Reader::Wide::Refused);
    read.description = r.string(archive::Reader::Wide::Refused);
    read.condition = r.string(archive::Reader::Wide::Refused);
    if (!r.ok() || r.malformed() || read.title.size() > maxScriptFieldLength(0) ||
        read.description.size() > maxScriptFieldLength(1) || read.condition.size() > maxScriptFieldLength(2))
        return ScriptStatus::Damaged;
    *script = read;
    return ScriptStatus::Ok;
}

ScriptStatus encodeSearchScript(const SearchScript &script, QByteArray *out, int *badField, int *badIndex)
{
    QByteArray data;
    archive::appendI32(data, 1);
    archive::appendI32(data, kSearchScriptSignature);
    const QString fields[] = {script.title, script.description, script.condition};
    for (int i = 0; i < 3; ++i) {
        // The length is checked before the encoding, so an overlong field reports TooLong even if
        // it also holds an unwritable character. The bounds match the ones readSearchScript
        // enforces.
        if (fields[i].size() > maxScriptFieldLength(i)) {
            if (badField)
                *badField = i;
            if (badIndex)
                *badIndex = maxScriptFieldLength(i);
            return ScriptStatus::TooLong;
        }
        int bad = -1;
        if (!archive::appendText(data, fields[i], &bad)) {
            if (badField)
                *badField = i;
            if (badIndex)
                *badIndex = bad;
            return ScriptStatus::Unwritable;
        }
    }
    *out = data;
    return ScriptStatus::Ok;
}

ScriptStatus writeSearchScript(const QString &path, const SearchScript &script, int *badField, int *badIndex)
{
    QByteArray data;
    const ScriptStatus encoded = encodeSearchScript(script, &data, badField, badIndex);
    if (encoded != ScriptStatus::Ok)
        return encoded;
    QSaveFile file(path);
    // Without commit the QSaveFile discards its temporary file, so a failed open, a short write or
    // a failed commit leaves any earlier file untouched. All three report CannotOpen.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return ScriptStatus::CannotOpen;
    return ScriptStatus::Ok;
}

} // namespace students
