// Employees and an educator's periodic items, on both engines.
#include "staff_fixture.h"

#include "staff/employees.h"
#include "staff/periodic_items.h"

using namespace staff;

class EmployeesTest : public StaffDbTest {};

TEST_P(EmployeesTest, NumberRulesTermsAndDelete)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    EmployeeRow e;
    e.ID = 4;
    e.Name = QStringLiteral("نرگس");
    e.Family = QStringLiteral("امینی");
    ScriptedPrompter p;
    // Even a successful add shows one message, 14017.
    ASSERT_TRUE(addEmployee(db, p, e));
    EXPECT_EQ(p.ids(), QList<int>{14017});

    // 0, -3 and the existing number 4 are all refused with the same 14055.
    for (int bad : {0, -3, 4}) {
        ScriptedPrompter q;
        EmployeeRow r = e;
        r.ID = bad;
        EXPECT_FALSE(addEmployee(db, q, r)) << bad;
        EXPECT_EQ(q.ids(), QList<int>{14055}) << bad;
    }

    EmployeeRow before;
    ASSERT_TRUE(readEmployee(db, 4, &before));
    EmployeeTerms t;
    t.base = 120000000000LL; // beyond 32 bits
    t.tax = 5;
    ScriptedPrompter s;
    // The terms are saved against the row read as before; a base of 120,000,000,000 must come back
    // whole, and the name is left untouched.
    ASSERT_TRUE(saveEmployeeTerms(db, s, before, t));
    EmployeeRow now;
    ASSERT_TRUE(readEmployee(db, 4, &now));
    EXPECT_EQ(now.salBase, 120000000000LL);
    EXPECT_EQ(now.salTax, 5);
    EXPECT_EQ(now.Name, QStringLiteral("نرگس"));
    // A negative reward is refused with 14047; a reward of 16 digits is refused with 15100.
    t.reward = -1;
    ScriptedPrompter neg;
    EXPECT_FALSE(saveEmployeeTerms(db, neg, now, t));
    EXPECT_EQ(neg.ids(), QList<int>{14047});
    // Beyond 15 digits: refused as too long; 15 digits are kept.
    t.reward = 1000000000000000LL;
    ScriptedPrompter tooLong;
    EXPECT_FALSE(saveEmployeeTerms(db, tooLong, now, t));
    EXPECT_EQ(tooLong.ids(), QList<int>{15100});
    t.reward = 999999999999999LL;
    ScriptedPrompter fifteen;
    ASSERT_TRUE(saveEmployeeTerms(db, fifteen, now, t));
    ASSERT_TRUE(readEmployee(db, 4, &now));
    EXPECT_EQ(now.salReward, 999999999999999LL);

    // Three documents are added: one for employee 4, one for EmployeeID 0 and one for employee 5.
    // deleteEmployeeRows refuses 0 and answering No deletes nothing; Yes removes the employee and
    // only its own document, leaving two.
    addMoney(db, 0, 14040101, 4, 1000, 4);
    addMoney(db, 0, 14040101, 4, 2000, 0); // the school's row with EmployeeID 0
    addMoney(db, 0, 14040101, 4, 3000, 5);
    EXPECT_FALSE(deleteEmployeeRows(db, 0));
    ScriptedPrompter no({Answer::No});
    EXPECT_FALSE(deleteEmployee(db, no, 4, QStringLiteral("(4) نرگس امینی")));
    ScriptedPrompter yes({Answer::Yes});
    ASSERT_TRUE(deleteEmployee(db, yes, 4, QStringLiteral("(4) نرگس امینی")));
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM tEmployees")), 0);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM tAccounting WHERE EmployeeID = 4")), 0);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM tAccounting")), 2);
}

TEST_P(EmployeesTest, PeriodicItemsAddListAndDelete)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // Logs in with the default rights, which the periodic items below require.
    logIn(db);
    insertEducator(db, educator(9));

    // Each refused case shows exactly one message. Zero, negative or unreadable amounts give
    // 14047; more than 15 digits gives 15100, even with commas; an impossible or empty date gives
    // 14050; educator 0 gives 14199.
    struct Case {
        int educator;
        QString date, amount;
        int message;
    } const refused[] = {
        {9, QStringLiteral("1405/09/01"), QStringLiteral("0"), 14047},
        {9, QStringLiteral("1405/09/01"), QStringLiteral("-5"), 14047},
        {9, QStringLiteral("1405/09/01"), QStringLiteral("abc"), 14047},
        {9, QStringLiteral("1405/09/01"), QStringLiteral("1,000,000,000,000,000"), 15100},
        {9, QStringLiteral("1405/09/01"), QStringLiteral("99999999999999999999"), 15100},
        {9, QStringLiteral("1404/12/30"), QStringLiteral("10"), 14050}, // 1404 is no leap year
        {9, QString(), QStringLiteral("10"), 14050},
        {0, QStringLiteral("1405/09/01"), QStringLiteral("10"), 14199},
    };
    for (const Case &c : refused) {
        ScriptedPrompter p;
        EXPECT_FALSE(addPeriodicItem(db, p, {c.educator, c.date, c.amount, QStringLiteral("t"), QString()}));
        EXPECT_EQ(p.ids(), QList<int>{c.message}) << c.date.toStdString() << c.amount.toStdString();
    }
    ScriptedPrompter p;
    // Amounts may carry thousands separators, so "1,500" is stored as 1500.
    ASSERT_TRUE(addPeriodicItem(db, p, {9, QStringLiteral("1405/09/01"), QStringLiteral("1,500"), QStringLiteral("بیمه"),
                                        QStringLiteral("آذر")}));
    ASSERT_TRUE(addPeriodicItem(db, p, {9, QStringLiteral("1405/09/05"), QStringLiteral("700"), QStringLiteral("وام"),
                                        QString()}));
    QVector<PeriodicItem> items;
    ASSERT_TRUE(periodicItems(db, 9, &items));
    ASSERT_EQ(items.size(), 2);
    // Items come back newest first, so the 1405/09/01 item is second. Its row shows the fixed
    // fields addPeriodicItem writes, and the description joins title and note with " - ".
    EXPECT_EQ(items.at(0).row.Date, 14050905); // newest first
    const AccountingRow &r = items.at(1).row;
    EXPECT_EQ(r.Amount, 1500);
    EXPECT_EQ(r.Time, 80000);
    EXPECT_EQ(r.InteractResult, 142);
    EXPECT_TRUE(r.InteractType);
    EXPECT_EQ(r.OrderType, 4);
    EXPECT_EQ(r.UserID, 7);
    EXPECT_EQ(r.StudentID, 0);
    EXPECT_EQ(r.Description, QStringLiteral("بیمه - آذر"));

    ScriptedPrompter yes({Answer::Yes});
    // The same item is deleted twice: the second attempt finds no row and shows 14090, and one
    // item remains.
    ASSERT_TRUE(deletePeriodicItem(db, yes, items.at(1)));
    ScriptedPrompter again({Answer::Yes});
    EXPECT_FALSE(deletePeriodicItem(db, again, items.at(1)));
    EXPECT_EQ(again.ids().last(), 14090);
    ASSERT_TRUE(periodicItems(db, 9, &items));
    EXPECT_EQ(items.size(), 1);
}

TEST_P(EmployeesTest, PeriodicItemsNeedTheirRights)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // When logged in with {62, 63}, adding and deleting a periodic item are both refused with
    // 14062, and the item inserted directly stays.
    logIn(db, {62, 63});
    ScriptedPrompter p;
    EXPECT_FALSE(addPeriodicItem(db, p, {9, QStringLiteral("1405/09/01"), QStringLiteral("10"), QString(), QString()}));
    EXPECT_EQ(p.ids(), QList<int>{14062});
    addMoney(db, 9, 14050901, 142, 10);
    QVector<PeriodicItem> items;
    ASSERT_TRUE(periodicItems(db, 9, &items));
    ASSERT_EQ(items.size(), 1);
    ScriptedPrompter d({Answer::Yes});
    EXPECT_FALSE(deletePeriodicItem(db, d, items.first()));
    EXPECT_EQ(d.ids(), QList<int>{14062});
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM tAccounting")), 1);
}

// A periodic item is a document like any other: none added or deleted inside the closed
// financial period; the day after the period's end is open.
TEST_P(EmployeesTest, PeriodicItemsInsideTheClosedPeriodAreRefused)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    logIn(db);
    insertEducator(db, educator(9));
    addMoney(db, 9, 14050820, 142, 10);
    CSettingSet settings(db);
    ASSERT_TRUE(settings.Open());
    // The period end is set to 1405/08/30 through the settings set.
    ASSERT_TRUE(settings.WriteSetting(CSettingSet::PeriodEnd, 14050830, QString()));

    ScriptedPrompter inside;
    // A date on the end day itself falls inside the closed period and is refused with 14160;
    // deleting the item dated 1405/08/20 is refused the same way.
    EXPECT_FALSE(addPeriodicItem(db, inside, {9, QStringLiteral("1405/08/30"), QStringLiteral("10"), QString(), QString()}));
    EXPECT_EQ(inside.ids(), QList<int>{14160});
    QVector<PeriodicItem> items;
    ASSERT_TRUE(periodicItems(db, 9, &items));
    ASSERT_EQ(items.size(), 1);
    ScriptedPrompter remove({Answer::Yes});
    EXPECT_FALSE(deletePeriodicItem(db, remove, items.first()));
    EXPECT_EQ(remove.ids(), QList<int>{14160});

    ScriptedPrompter after;
    // 1405/09/01, the day after the end since month 8 has 30 days, is saved without any message.
    EXPECT_TRUE(addPeriodicItem(db, after, {9, QStringLiteral("1405/09/01"), QStringLiteral("10"), QString(), QString()}));
    EXPECT_TRUE(after.ids().isEmpty());
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM tAccounting")), 2);
}

// Instantiates the parameterized employee tests; each one gets its backend through GetParam().
ZV_STAFF_BACKENDS(EmployeesTest);
