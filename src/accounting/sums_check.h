#pragma once
#include "balance.h"

#include <QHash>
#include <QVector>

class Database;

// The check of the stored sums (zStudentSums) against the rows they are kept from.
namespace accounting {

// Recomputes the selected students' session counts and money sums from tTimeSheet and
// tAccounting (one grouped pass each, compared with the stored sums by the database; a stored row
// whose student has no rows left must hold zeros), writes the recomputed sums over every stored
// row that differs (or is missing) and names those students in differing, in ID order. The
// selection: All looks at every StudentID above 0, the students moved to the archive too (their
// rows stay in the main tables); ActiveOnly the active students; One that student. Run inside
// the caller's transaction: a missing sums trigger is put back first; on the server the differing
// students' sums rows are locked and those students recomputed under the lock before the repair,
// so that another workstation's write made meanwhile is kept. False on a database error.
// With recomputed, every selected student with rows gets his recomputed sums there (what his
// stored row holds once repaired; a student not there has none): the balance update computes
// from them without reading the sums again.
bool checkStudentSums(Database &db, const StudentFilter &filter, QVector<int> *differing,
                      QHash<int, StoredSums> *recomputed = nullptr);

} // namespace accounting
