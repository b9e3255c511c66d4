#pragma once
#include <QString>
#include <QVector>

class CHolydaysSet;
class Prompter;
struct HolydayRow;

// The school's holidays (table tHolydays): official holidays of the country, usually replaced
// all at once from a calendar update file, and the school's own closing days added by hand.
namespace holidays {

enum Type { Official = 2, School = 4 };

// "تعطیل رسمی", "تعطیلی آموزشگاه", or "نامشخص" for any other type.
QString typeName(int type);

// The year list of the holiday window: entry 0 stands for all years, entry k for year 1383 + k.
constexpr int kFirstListYear = 1383;
inline int yearOfEntry(int entry) { return entry <= 0 ? 0 : kFirstListYear + entry; }
inline int entryOfYear(int year) { return year <= kFirstListYear ? 0 : year - kFirstListYear; }

// Selects the holidays of a year (0: all years) sorted by date and reads them.
bool select(CHolydaysSet &set, int year);

// Adds a holiday. Its ID is a pseudo-random number (1..32767) that no other holiday has.
// Shows 14001 when the table cannot be updated, 14093 when the holiday is stored; a date that is
// a holiday already is refused with a message.
bool add(CHolydaysSet &set, int date, int type, Prompter &prompter);

// Asks 14004 and, on Yes, deletes the holiday at index of the current selection. Returns true
// when a row was deleted; a database error shows 14001.
bool removeAt(CHolydaysSet &set, int index, Prompter &prompter);

struct ImportResult {
    enum Status {
        Imported,
        FileProblem,   // missing, unreadable, wrong signature, cut short or holding a date
                       // the calendar does not have: table untouched
        DatabaseError, // the table could not be rewritten: table untouched
    };
    Status status = FileProblem;
    int count = 0; // holidays written
};

// Replaces every holiday (official and school alike) with the dates of a calendar update file:
// IDs 1..N, type official, no description. The file is read and every date checked before the
// table is touched, and the table is rewritten in one transaction under the holidays lock, so a
// bad file, a failed write or another import at the same moment leaves the holidays exactly as
// one import wrote them. The selection is left unfiltered afterwards.
ImportResult importFile(CHolydaysSet &set, const QString &path);
// The same, telling the user of a failure (14170 for a file problem, 14001 for the database).
ImportResult importFile(CHolydaysSet &set, const QString &path, Prompter &prompter);

} // namespace holidays
