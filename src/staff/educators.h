#pragma once
#include "calendar/solar_date.h" // acceptDate, used by the record windows
#include "data/tables.h"

#include <QString>
#include <QVariantList>
#include <array>

class Database;
class Prompter;

// Educator records: the list's filters, orders and search, the checks of saving a new or an
// edited educator, and the delete that takes every row keyed by the educator with it.
namespace staff {

// The filter list of the educators' table, in its order.
enum class EducatorFilter { All, Active, Women, Men, Married };
// The sort list of the educators' table, in its order.
const std::array<const char *, 7> &educatorSorts();

// What the table shows: a filter, a sort index and the typed search text ("" for none). The
// search keeps the wildcards the user typed; the text is bound, never put into the SQL.
struct EducatorQuery {
    EducatorFilter filter = EducatorFilter::All;
    int sort = 0;
    QString search;
};
// Sets the set's filter, bound values and order for the query (requery afterwards).
void applyQuery(CEducatorsSet &set, const EducatorQuery &query);

// The dates of the record that are set must be days of the calendar (the window passes -1 for a
// typed text that is no date).
bool datesValid(const EducatorRow &row);
// Every amount (Money column) within numbertext::kMoneyDigits digits; add and update refuse others (15100).
bool amountsValid(const EducatorRow &row);

// The text refusing a number that is not positive (not numbered).
QString badNumberText();

// Adds a new educator: the number positive (else badNumberText), the dates (14003), then, in the
// insert's transaction under the educators lock, the number unused (14069). 14000 when the row
// cannot be written. Nothing is shown on success.
bool addEducator(Database &db, Prompter &prompter, const EducatorRow &row);

// Writes an edited educator: the number is the one read and is never changed; the dates are
// checked (14003), then only the changed columns are written, each guarded by the value read
// (another user's change meanwhile is reported and nothing is written). 14001 on a failure.
bool updateEducator(Database &db, Prompter &prompter, const EducatorRow &before, const EducatorRow &after);

// Reads one educator; false when there is none or the table cannot be read.
bool readEducator(Database &db, int id, EducatorRow *row);

// Deletes the educator and, in the same transaction, every session, shift, accounting row and
// salary term keyed by the number. Never runs for a number <= 0. False (nothing deleted) on any
// failure.
bool deleteEducatorRows(Database &db, int id);
// The delete as the table asks it: the name and 14004, then 14202 (both Yes/No); two Yes answers
// delete (14001 on a failure). True when the educator was deleted.
bool deleteEducator(Database &db, Prompter &prompter, int id, const QString &label);

} // namespace staff
