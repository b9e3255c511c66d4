#pragma once
#include "base/outcome.h"
#include "data/tables.h"

#include <QString>
#include <QVector>

class Database;

// The school's cars (tCars): the list, add, edit and delete of the institute's cars page, and the
// label the lists show. A car's number (ID) is typed when it is added and never changed; it is
// decided under the educators' lock in the insert's transaction, like an educator's number.
namespace staff {

// "(ID) Name CarNumber", as the journal's car list shows it (no trailing blank for a missing part).
QString carLabel(const CarRow &car);

// Every car by number; false when the table cannot be read.
bool readCars(Database &db, QVector<CarRow> *cars);
// One car; false when there is none or the table cannot be read.
bool readCar(Database &db, int id, CarRow *car);

// Adds a car: the number positive (15400), a name (15401), then, in the insert's transaction
// under the educators' lock, the number unused (14069). A database error when it cannot be written.
Outcome addCar(Database &db, const CarRow &car);

// Writes an edited car: the number is the one read and never changes; a name (15401); only the
// changed columns are written, each guarded by the value read. Changed: another user changed the
// car meanwhile (nothing written); Gone: deleted meanwhile (14090).
enum class CarWrite { Done, Refused, Changed, Gone, Failed };
struct CarUpdate {
    CarWrite result = CarWrite::Done;
    Outcome refusal; // the refusal when Refused
};
CarUpdate updateCar(Database &db, const CarRow &before, const CarRow &after);

// What holds a car: the educators linked to it (their labels) and the accounting rows naming it.
struct CarUse {
    QStringList educators;
    int documents = 0;
    bool any() const { return !educators.isEmpty() || documents > 0; }
    // "مربی (12) رضا کریمی، 3 سند مالی"
    QString text() const;
};
bool carUse(Database &db, int id, CarUse *use);

// Deletes a car that nothing holds; one held by an educator or an accounting row is refused
// (15402 naming what holds it). The check and the delete are one transaction under the
// educators' lock; a car already gone is 14090.
Outcome deleteCar(Database &db, int id);

} // namespace staff
