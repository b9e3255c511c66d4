// The school's cars: numbers, edits guarded by the values read, and the delete that refuses a car
// that an educator or a document still names.
#include "staff_fixture.h"

#include "staff/cars.h"

#include <atomic>
#include <thread>

using namespace staff;

class CarsTest : public StaffDbTest
{
protected:
    // Builds a car row where only the number, name and plate vary and the colour is fixed, so each
    // test depends only on the values it passes in.
    static CarRow car(int id, const QString &name = QStringLiteral("پراید"), const QString &plate = QStringLiteral("12ب345"))
    {
        CarRow c;
        c.ID = id;
        c.Name = name;
        c.Color = QStringLiteral("سفید");
        c.CarNumber = plate;
        return c;
    }
};

TEST_P(CarsTest, NumbersArePositiveNamedAndUniqueAcrossWorkstations)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // A second connection to the same temporary database acts as another workstation, so the
    // duplicate check must see the car that db committed.
    std::unique_ptr<Database> other = tdb.connectAgain();
    ASSERT_TRUE(other);
    ASSERT_TRUE(addCar(db, car(5)).ok()) << db.lastError().toStdString();

    // Each case is a car the second connection tries to add, with the refusal it must get: 0 and
    // -3 give 15400, a name of only spaces gives 15401, and 5, already saved through db, gives
    // 14069.
    struct Case {
        int id;
        QString name;
        int message;
    } const cases[] = {{0, QStringLiteral("پژو"), 15400}, {-3, QStringLiteral("پژو"), 15400},
                       {6, QStringLiteral("  "), 15401},   {5, QStringLiteral("پژو"), 14069}};
    for (const Case &c : cases) {
        // The second workstation sees the first one's number.
        const Outcome o = addCar(*other, car(c.id, c.name));
        EXPECT_EQ(o.kind, Outcome::Kind::Refused) << c.id;
        EXPECT_EQ(o.message, c.message) << c.id;
    }
    // None of the four refusals wrote anything, so only car 5 remains.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM tCars")), 1);
    QVector<CarRow> cars;
    ASSERT_TRUE(readCars(db, &cars));
    ASSERT_EQ(cars.size(), 1);
    // The label is the number in brackets, then the name, then the plate; with an empty plate the
    // label ends after the name.
    EXPECT_EQ(carLabel(cars.first()), QStringLiteral("(5) پراید 12ب345"));
    EXPECT_EQ(carLabel(car(7, QStringLiteral("پژو"), QString())), QStringLiteral("(7) پژو"));
}

// Two workstations saving the same new number at the same moment: one car, the other told 14069.
TEST_P(CarsTest, TheSameNumberSavedAtOnceFromTwoWorkstationsGivesOneCar)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    // Four rounds, each on a fresh number from 40 to 43, give the race several chances to show up.
    for (int round = 0; round < 4; ++round) {
        const int id = 40 + round;
        // ready works as a barrier: each thread opens its own connection first, then spins until
        // both have done so, so the two addCar calls start as close together as possible.
        std::atomic<int> ready{0};
        Outcome results[2];
        bool opened[2] = {false, false};
        auto save = [&](int n) {
            std::unique_ptr<Database> mine = tdb.connectAgain();
            // A failed connection is recorded here and checked after both joins, in the test's own
            // thread.
            opened[n] = bool(mine);
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();
            if (mine)
                results[n] = addCar(*mine, car(id, QStringLiteral("ماشین %1").arg(n)));
        };
        std::thread a(save, 0), b(save, 1);
        a.join();
        b.join();
        ASSERT_TRUE(opened[0] && opened[1]);
        // Exactly one of the two saves must succeed. The other must get the duplicate refusal
        // 14069 rather than a database error, and the table must hold one row with the number.
        const int done = int(results[0].ok()) + int(results[1].ok());
        EXPECT_EQ(done, 1) << round;
        for (const Outcome &o : results)
            if (!o.ok()) {
                EXPECT_EQ(o.message, 14069) << round << " database error: " << o.dbError();
            }
        EXPECT_EQ(count(tdb.db(), QStringLiteral("SELECT COUNT(*) FROM tCars WHERE ID = ?"), {id}), 1);
    }
}

TEST_P(CarsTest, EditWritesOnlyChangedColumnsAndNeverTheNumber)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_TRUE(addCar(db, car(8)).ok());
    CarRow before;
    // before is the row as this editor read it; updateCar compares it with what the database now
    // holds to find the columns changed meanwhile.
    ASSERT_TRUE(readCar(db, 8, &before));
    // Another workstation changes the plate meanwhile.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tCars SET CarNumber = '99ج111' WHERE ID = 8")));
    CarRow after = before;
    after.ID = 80; // ignored: the number never changes
    after.Color = QStringLiteral("مشکی");
    // Only Color differs from before, so only Color is written: the plate set by the other
    // workstation survives, and no car 80 appears.
    EXPECT_EQ(updateCar(db, before, after).result, CarWrite::Done);
    CarRow now;
    ASSERT_TRUE(readCar(db, 8, &now));
    EXPECT_EQ(now.Color, QStringLiteral("مشکی"));
    EXPECT_EQ(now.CarNumber, QStringLiteral("99ج111"));
    EXPECT_FALSE(readCar(db, 80, &now));

    // A column someone else changed since it was read: nothing is written.
    CarRow stale = before;
    stale.CarNumber = QStringLiteral("11الف222");
    stale.Name = QStringLiteral("پژو");
    EXPECT_EQ(updateCar(db, before, stale).result, CarWrite::Changed);
    ASSERT_TRUE(readCar(db, 8, &now));
    EXPECT_EQ(now.Name, QStringLiteral("پراید"));
    // A name emptied is refused; a car deleted meanwhile is gone.
    CarRow unnamed = now;
    unnamed.Name.clear();
    // Emptying the name gives Refused with 15401, the same number the add uses for a blank name.
    const CarUpdate refused = updateCar(db, now, unnamed);
    EXPECT_EQ(refused.result, CarWrite::Refused);
    EXPECT_EQ(refused.refusal.message, 15401);
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM tCars WHERE ID = 8")));
    CarRow renamed = now;
    renamed.Name = QStringLiteral("پژو");
    // Once the row has been deleted underneath it, updateCar reports Gone with 14090.
    const CarUpdate gone = updateCar(db, now, renamed);
    EXPECT_EQ(gone.result, CarWrite::Gone);
    EXPECT_EQ(gone.refusal.message, 14090);
}

TEST_P(CarsTest, DeleteRefusesACarThatAnEducatorOrADocumentNames)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    for (int id : {1, 2, 3, 4})
        ASSERT_TRUE(addCar(db, car(id)).ok());
    // Car 1 is named by educator 12, car 2 by one accounting document, car 3 by educator 13 and by
    // a document, and car 4 by nothing.
    EducatorRow e = educator(12);
    e.CarID = 1;
    insertEducator(db, e);
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, EducatorID, EmployeeID, "
                                       "UserID, InteractResult, InteractType, OrderType, ReceiptNum, Description, Name, "
                                       "CarID) VALUES (?, 100000, 500000, 0, 0, 0, 1, 128, 1, 4, '', '', '', ?)"),
                        {kToday, 2}));
    e = educator(13, QStringLiteral("علی"), QStringLiteral("نوری"));
    e.CarID = 3;
    insertEducator(db, e);
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, EducatorID, EmployeeID, "
                                       "UserID, InteractResult, InteractType, OrderType, ReceiptNum, Description, Name, "
                                       "CarID) VALUES (?, 100000, 500000, 0, 0, 0, 1, 128, 1, 4, '', '', '', ?)"),
                        {kToday, 3}));

    // In each case, 0 means the car was deleted. A 15402 refusal must end with what still holds
    // the car: educators by their label, documents as a count, joined when both apply. The second
    // delete of car 4 finds nothing and gets 14090.
    struct Case {
        int id;
        int message; // 0: deleted
        QString names;
    } const cases[] = {
        {1, 15402, QStringLiteral("مربی (12) رضا کریمی")},
        {2, 15402, QStringLiteral("1 سند مالی")},
        {3, 15402, QStringLiteral("مربی (13) علی نوری، 1 سند مالی")},
        {4, 0, QString()},
        {4, 14090, QString()},
    };
    for (const Case &c : cases) {
        const Outcome o = deleteCar(db, c.id);
        EXPECT_EQ(o.ok(), c.message == 0) << c.id;
        EXPECT_EQ(o.message, c.message) << c.id;
        if (c.message == 15402) {
            EXPECT_TRUE(o.text().endsWith(c.names)) << o.text().toStdString();
        }
    }
    // Only car 4 was removed, and the cars read back end with car 3.
    QVector<CarRow> left;
    ASSERT_TRUE(readCars(db, &left));
    ASSERT_EQ(left.size(), 3);
    EXPECT_EQ(left.last().ID, 3);
}

// Instantiates the parameterized tests above; each one gets its backend through GetParam().
ZV_STAFF_BACKENDS(CarsTest);
