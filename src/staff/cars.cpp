/*
 * Reads, labels, adds, edits and deletes rows of tCars through CCarsSet and plain SQL on the
 * Database. Adds and deletes take the educators' lock inside their transaction, so the check of
 * the number, or of what holds the car, and the write that follows happen under one lock. Edits go
 * through updateChangedColumns; carUse gathers the holders that deleteCar refuses on, and
 * CarUse::text words them.
 */
#include "cars.h"

#include "data/database.h"
#include "data/people.h"

namespace staff {

QString carLabel(const CarRow &car)
{
    // Example: ID 5, Name " Van ", CarNumber "" gives "(5) Van"; blank parts are dropped before
    // the join, so no doubled or trailing space appears.
    QStringList parts{QStringLiteral("(%1)").arg(car.ID)};
    for (const QString &p : {car.Name.trimmed(), car.CarNumber.trimmed()})
        if (!p.isEmpty())
            parts << p;
    return parts.join(QLatin1Char(' '));
}

bool readCars(Database &db, QVector<CarRow> *cars)
{
    CCarsSet set(db);
    set.m_strSort = QStringLiteral("ID");
    if (!set.Open())
        return false;
    *cars = set.Rows();
    return true;
}

bool readCar(Database &db, int id, CarRow *car)
{
    CCarsSet set(db);
    set.SetFilter(QStringLiteral("ID = ?"), {id});
    // A failed open and an empty result both give false, so callers cannot tell a missing car from
    // a read error.
    if (!set.Open() || set.IsEOF())
        return false;
    *car = set.CurrentRow();
    return true;
}

namespace {

// Shared by add and edit; updateCar runs it on a row that already carries the ID read.
Outcome checkFields(const CarRow &car)
{
    if (car.ID <= 0)
        return Outcome::refused(15400);
    if (car.Name.trimmed().isEmpty())
        return Outcome::refused(15401);
    return Outcome::done();
}

} // namespace

Outcome addCar(Database &db, const CarRow &car)
{
    if (Outcome o = checkFields(car); !o.ok())
        return o;
    // The educators' lock serialises the numbers of cars too: a car belongs to the staff's
    // records, and two workstations adding the same number take turns here.
    Transaction tx(db);
    if (!tx.ok() || !db.lock(Database::Lock::Educators))
        return Outcome::databaseError();
    const QVariant n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tCars WHERE ID = ?"), {car.ID});
    // An invalid variant means the count query failed, which is reported as a database error
    // rather than read as zero.
    if (!n.isValid())
        return Outcome::databaseError();
    if (n.toLongLong() > 0)
        return Outcome::refused(14069);
    CCarsSet set(db);
    set.AddNew();
    set.CurrentRow() = car;
    if (!set.Update() || !tx.commit())
        return Outcome::databaseError();
    return Outcome::done();
}

CarUpdate updateCar(Database &db, const CarRow &before, const CarRow &after)
{
    // The ID is forced to the one read, so an edit can never renumber a car.
    CarRow row = after;
    row.ID = before.ID;
    if (Outcome o = checkFields(row); !o.ok())
        return {CarWrite::Refused, o};
    switch (updateChangedColumns<CCarsSet>(db, before, row)) {
    case RecordSet::WriteResult::Done:
        return {};
    case RecordSet::WriteResult::Changed:
        return {CarWrite::Changed, {}};
    case RecordSet::WriteResult::Gone:
        return {CarWrite::Gone, Outcome::refused(14090, texts::TitleMessage, Icon::Information)};
    case RecordSet::WriteResult::Failed:
        // Failed, and any value the switch does not list, ends in the database error below.
        break;
    }
    return {CarWrite::Failed, Outcome::databaseError()};
}

QString CarUse::text() const
{
    QStringList parts;
    // Each educator label gets text 15403 before it, the document count comes last, and the parts
    // are joined with an Arabic comma: one educator and three documents give two parts.
    for (const QString &e : educators)
        parts << texts::get(15403) + QLatin1Char(' ') + e;
    if (documents > 0)
        parts << QString::number(documents) + QLatin1Char(' ') + texts::get(15404);
    return parts.join(QStringLiteral("، "));
}

bool carUse(Database &db, int id, CarUse *use)
{
    *use = CarUse();
    QSqlQuery q;
    if (!db.exec(QStringLiteral("SELECT ID FROM tEducators WHERE CarID = ? ORDER BY ID"), {id}, &q))
        return false;
    QList<int> educators;
    while (q.next())
        educators << q.value(0).toInt();
    // Labels are looked up only after the id loop has finished with q.
    for (int e : educators)
        use->educators << personLabelOf(db, PersonKind::Educator, e);
    const QVariant n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tAccounting WHERE CarID = ?"), {id});
    if (!n.isValid())
        return false;
    use->documents = n.toInt();
    return true;
}

Outcome deleteCar(Database &db, int id)
{
    Transaction tx(db);
    if (!tx.ok() || !db.lock(Database::Lock::Educators))
        return Outcome::databaseError();
    CarUse use;
    if (!carUse(db, id, &use))
        return Outcome::databaseError();
    // The refusal carries use.text() as its argument, naming every holder found.
    if (use.any())
        return Outcome::refused(15402, texts::TitleError, Icon::Stop, {use.text()});
    QSqlQuery q;
    if (!db.exec(QStringLiteral("DELETE FROM tCars WHERE ID = ?"), {id}, &q))
        return Outcome::databaseError();
    // No row deleted means the car was already gone; this is a notice, not an error.
    if (q.numRowsAffected() <= 0)
        return Outcome::refused(14090, texts::TitleMessage, Icon::Information);
    if (!tx.commit())
        return Outcome::databaseError();
    return Outcome::done();
}

} // namespace staff
