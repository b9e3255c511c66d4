#pragma once
#include "data/setting_rows.h"

#include <QStringList>

class Database;

// The twenty predefined description sentences of the receipt windows (tSetting rows 150 to 169).
namespace accounting {

constexpr int kFirstSentenceRow = SettingRows::FirstSentence;
constexpr int kSentenceCount = SettingRows::SentenceCount;

// Always twenty texts (empty where a row is missing); false on a database error.
bool readSentences(Database &db, QStringList *out);
// Writes sentence index (0..19) as typed; false on a database error or an index outside.
bool writeSentence(Database &db, int index, const QString &text);

} // namespace accounting
