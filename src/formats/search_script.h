#pragma once
#include <QString>

// Search scripts (.vss): a title, a description and a condition of the advanced search, in the
// little-endian archive form: version (32-bit, written 1), signature 15300, then the three
// strings in Windows-1256.
namespace students {

struct SearchScript {
    QString title;
    QString description;
    QString condition;
};

constexpr int kSearchScriptSignature = 15300;
// The longest title and description, in characters; a file announcing more is damaged.
constexpr int kMaxScriptField = 64 * 1024;
// The longest condition, in characters: the most the advanced search's box holds, the parser
// takes, the writer writes and the reader reads back.
constexpr int kMaxConditionLength = 4000;

enum class ScriptStatus {
    Ok,
    CannotOpen,  // the file cannot be read or written
    NotAScript,  // another signature: the fields keep their text
    Damaged,     // cut short or a length beyond its bound: the fields keep their text
    Unwritable,  // a character the code page lacks (badField / badIndex name it); nothing written
    TooLong,     // a field longer than its bound (badField names it, badIndex is the bound); nothing written
};

// The most characters field (0 title, 1 description, 2 condition) may hold.
constexpr int maxScriptFieldLength(int field) { return field == 2 ? kMaxConditionLength : kMaxScriptField; }

// Reads path into script; on anything but Ok script is left as it was.
ScriptStatus readSearchScript(const QString &path, SearchScript *script);
// The file image of a script; Unwritable names the field (0 title, 1 description, 2 condition)
// and the character index of the first character Windows-1256 cannot hold; TooLong names a field
// the reader would refuse for its length.
ScriptStatus encodeSearchScript(const SearchScript &script, QByteArray *out, int *badField = nullptr,
                                int *badIndex = nullptr);
// Writes the file whole or not at all (a new file replaces the old one only when complete).
ScriptStatus writeSearchScript(const QString &path, const SearchScript &script, int *badField = nullptr,
                               int *badIndex = nullptr);

} // namespace students
