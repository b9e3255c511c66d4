#pragma once

class Database;

namespace tools {

// tSetting rows that number the planner's and the phone book's new rows (112 to 116 number the
// exam lists).
constexpr int kPlannerCounter = 118;
constexpr int kPhoneBookCounter = 120;

// The next ID of table from its counter row; a missing counter starts after the table's largest
// ID, so rows of older data keep their numbers. 0 on a database error. Runs in its own
// transaction (or the caller's).
int nextRowId(Database &db, int counterRow, const char *table);

} // namespace tools
