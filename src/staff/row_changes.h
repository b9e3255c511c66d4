#pragma once
#include <QStringList>
#include <QVariantMap>

// The columns an edit changed: their new values and, as the guard of the write, the values the
// screen read. Columns named in fixed are never written.
namespace staff {

template <class Row>
void changedColumns(const Row &before, const Row &after, QVariantMap *values, QVariantMap *guard,
                    const QStringList &fixed = {})
{
    const auto &columns = Row::schemaTable().columns;
    const QVariantList b = before.values(), a = after.values();
    for (int i = 0; i < int(columns.size()); ++i) {
        const QString name = QString::fromLatin1(columns.at(i).name);
        if (fixed.contains(name) || b.at(i) == a.at(i))
            continue;
        values->insert(name, a.at(i));
        guard->insert(name, b.at(i));
    }
}

} // namespace staff
