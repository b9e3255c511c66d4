#pragma once

#include "data/setting_rows.h" // the counter rows callers pass

class Database;

namespace tools {

// The next ID of table from its counter row; a missing counter starts after the table's largest
// ID, so rows of older data keep their numbers. 0 on a database error. Runs in its own
// transaction (or the caller's).
int nextRowId(Database &db, int counterRow, const char *table);

} // namespace tools
