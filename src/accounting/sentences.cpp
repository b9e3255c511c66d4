/*
 * Reads and writes the predefined description sentences held in consecutive tSetting rows from
 * kFirstSentenceRow on. Reading fills a fixed-length list by each row's offset from the first row;
 * writing goes through CSettingSet and keeps the row's stored number.
 */
#include "sentences.h"

#include "base/persian_text.h"
#include "data/database.h"
#include "data/tables.h"

#include <QSqlQuery>
#include <QVariant>

namespace accounting {

bool readSentences(Database &db, QStringList *out)
{
    // Pre-filled with empty texts, so a missing row leaves its slot empty; the BETWEEN bounds keep
    // each ID's offset within 0..kSentenceCount-1.
    QStringList list;
    for (int i = 0; i < kSentenceCount; ++i)
        list << QString();
    QSqlQuery q(db.handle());
    if (!db.exec(QStringLiteral("SELECT ID, strValue FROM tSetting WHERE ID BETWEEN ? AND ?"),
                 {kFirstSentenceRow, kFirstSentenceRow + kSentenceCount - 1}, &q))
        return false;
    while (q.next())
        list[q.value(0).toInt() - kFirstSentenceRow] = q.value(1).toString();
    *out = list;
    return true;
}

bool writeSentence(Database &db, int index, const QString &text)
{
    if (index < 0 || index >= kSentenceCount)
        return false;
    CSettingSet settings(db);
    int number = 0;
    QString old;
    if (!settings.OpenEmpty())
        return false;
    // Reads the row's current number so that WriteSetting stores it back with the trimmed,
    // normalized text.
    settings.ReadSetting(kFirstSentenceRow + index, number, old);
    return settings.WriteSetting(kFirstSentenceRow + index, number, normalizeText(text.trimmed()));
}

} // namespace accounting
