#pragma once
#include "balance.h"

#include <QVector>

class Database;

// The check of the stored sums (zStudentSums) against the rows they are kept from.
namespace accounting {

// Recomputes every selected student's session counts and money sums from tTimeSheet and
// tAccounting (one grouped pass each, compared with the stored sums by the database), writes the
// recomputed sums over every stored row that differs (or is missing) and names those students in
// differing, in ID order. Run inside the caller's transaction. False on a database error.
bool checkStudentSums(Database &db, const StudentFilter &filter, QVector<int> *differing);

} // namespace accounting
