/*
 * Builds, on first use, a lookup of every numbered text from the two included tables, and answers
 * reads and checks by number.
 */
#include "texts.h"

#include <QHash>

namespace {
struct Entry {
    int id;
    const char16_t *text;
};

const Entry kEntries[] = {
#include "message_table.inc"
#include "string_table.inc"
};

const QHash<int, QString> &table()
{
    static const QHash<int, QString> map = [] {
        QHash<int, QString> m;
        // QHash::insert replaces an existing key, so a number found in both tables keeps the text
        // from the later one.
        for (const Entry &e : kEntries)
            m.insert(e.id, QString::fromUtf16(e.text));
        return m;
    }();
    return map;
}
} // namespace

namespace texts {

QString get(int id)
{
    // An unknown number gives an empty string.
    return table().value(id);
}

bool has(int id)
{
    return table().contains(id);
}

} // namespace texts
