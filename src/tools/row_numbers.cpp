#include "row_numbers.h"

#include "data/database.h"
#include "data/tables.h"

namespace tools {

int nextRowId(Database &db, int counterRow, const char *table)
{
    Transaction tx(db);
    if (!tx.ok() || !db.lock(Database::Lock::Tools))
        return 0;
    // The counter row is made once, under the lock, from the rows already there.
    const QString seed = QStringLiteral(
        "INSERT INTO tSetting (ID, Name, intValue, strValue) "
        "SELECT CAST(? AS INTEGER), '', COALESCE((SELECT MAX(ID) FROM %1), 0), '' "
        "WHERE NOT EXISTS (SELECT 1 FROM tSetting WHERE ID = ?)").arg(QLatin1String(table));
    if (!db.exec(seed, {counterRow, counterRow}))
        return 0;
    CSettingSet counters(db);
    const int id = counters.NextCounter(counterRow);
    if (id <= 0)
        return 0;
    return tx.commit() ? id : 0;
}

} // namespace tools
