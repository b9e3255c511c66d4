/*
 * Tests the ledger sums over tAccounting rows written through addMoney: totals by direction under
 * a filter of bound conditions, totals by reason, a month's sums day by day, and an employee's
 * salary items in a date range. The second test stores amounts at the edges of 64 bits and checks
 * that totals report whether they fit instead of failing.
 */
#include "accounting/codes.h"
#include "accounting/ledger_sums.h"
#include "accounting_fixture.h"

#include <limits>

using namespace accounting;

class LedgerSumsTest : public AccountingDbTest
{
protected:
    // Nine rows: student 1 receives 3,000,000,000 and 2,000,000,000 on 1405/09/01 and pays a
    // 500,000 withdrawal, student 2 receives a 700,000 withdrawal, and the rest have student 0;
    // where a last argument is given it is 3 or 4, the id that salaryItems filters on.
    void build(Database &db)
    {
        addMoney(db, 1, 3000000000LL, CitySessions, Received, 14050901);
        addMoney(db, 1, 2000000000LL, CitySessions, Received, 14050901);
        addMoney(db, 1, 500000, Withdrawal, Paid, 14050915);
        addMoney(db, 2, 700000, Withdrawal, Received, 14050931);
        addMoney(db, 0, 100000, Tax, Paid, 14051001);
        addMoney(db, 0, 4000000, MonthlySalary, Paid, 14050905, 3);
        addMoney(db, 0, 1000000, Advance, Paid, 14050910, 3);
        addMoney(db, 0, 250000, PeriodicAccount, Paid, 14051002, 3);
        addMoney(db, 0, 9000000, MonthlySalary, Paid, 14050905, 4);
    }
};

TEST_P(LedgerSumsTest, SumsOverBoundConditions)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    build(db);

    DirectionTotals all;
    // Received is 3,000,000,000 + 2,000,000,000 + 700,000; paid is 500,000 + 100,000 + 4,000,000 +
    // 1,000,000 + 250,000 + 9,000,000.
    ASSERT_TRUE(directionTotals(db, {}, &all)) << db.lastError().toStdString();
    EXPECT_EQ(all.received, 5000700000LL);
    EXPECT_EQ(all.paid, 14850000);

    LedgerFilter student;
    student.add(QStringLiteral("StudentID = ?"), {1});
    DirectionTotals one;
    ASSERT_TRUE(directionTotals(db, student, &one));
    EXPECT_EQ(one.received, 5000000000LL);
    EXPECT_EQ(one.paid, 500000);
    EXPECT_EQ(one.balance(), 4999500000LL);

    // A typed text as a bound value matches nothing and breaks nothing.
    LedgerFilter hostile;
    // The quoted text goes in as a bound value, so Name is compared with it as a whole and the
    // call still succeeds.
    hostile.add(QStringLiteral("Name = ?"), {QStringLiteral("x' OR '1'='1")});
    DirectionTotals none;
    ASSERT_TRUE(directionTotals(db, hostile, &none));
    EXPECT_EQ(none.received + none.paid, 0);

    qint64 withdrawals = -1, tax = -1;
    ASSERT_TRUE(reasonTotal(db, Withdrawal, {}, &withdrawals));
    ASSERT_TRUE(reasonTotal(db, Tax, {}, &tax));
    // The withdrawal total takes both directions: 500,000 paid plus 700,000 received.
    EXPECT_EQ(withdrawals, 1200000);
    EXPECT_EQ(tax, 100000);

    // Index d holds day d + 1 of month 9 of 1405; day 5 adds both salaries, 4,000,000 and
    // 9,000,000.
    std::array<DirectionTotals, 31> days;
    ASSERT_TRUE(daySums(db, 1405, 9, &days));
    EXPECT_EQ(days[0].received, 5000000000LL);
    EXPECT_EQ(days[14].paid, 500000);
    EXPECT_EQ(days[30].received, 700000);
    EXPECT_EQ(days[4].paid, 13000000);
    EXPECT_EQ(days[1].received + days[1].paid, 0); // 1405/10/02 is another month

    SalaryItems items;
    // Employee 3 from 1405/09/01 to 1405/10/30 takes all three of his items; employee 4's
    // 9,000,000 salary is not counted.
    ASSERT_TRUE(salaryItems(db, 3, 14050901, 14051030, &items));
    EXPECT_EQ(items.salary, 4000000);
    EXPECT_EQ(items.advances, 1000000);
    EXPECT_EQ(items.periodic, 250000);
    // From 1405/09/06 to 1405/10/01 the salary of 09/05 and the periodic row of 10/02 fall
    // outside, leaving only the advance of 09/10.
    ASSERT_TRUE(salaryItems(db, 3, 14050906, 14051001, &items));
    EXPECT_EQ(items.salary, 0);
    EXPECT_EQ(items.advances, 1000000);
    EXPECT_EQ(items.periodic, 0);
}

// Rows stored beyond what the program accepts (by an older version or another tool): totals that
// fit are exact even where adding in row order would overflow, totals beyond 64 bits say so and
// fail nothing.
TEST_P(LedgerSumsTest, TotalsBeyondSixtyFourBitsAreFlaggedNotFailed)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    constexpr qint64 kFive = 5000000000000000000LL; // two of them are beyond 2^63
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    addMoney(db, 1, kFive, CitySessions, Received, 14050901);
    addMoney(db, 1, kFive, CitySessions, Received, 14050902);
    addMoney(db, 1, -kFive, CitySessions, Received, 14050903);
    addMoney(db, 2, kMax, CitySessions, Received, 14050901);
    addMoney(db, 2, kMin, CitySessions, Received, 14050902);
    addMoney(db, 2, -3, CitySessions, Received, 14050903);
    addMoney(db, 3, kFive, CitySessions, Paid, 14050901);
    addMoney(db, 3, kFive, CitySessions, Paid, 14050902);
    addMoney(db, 4, kMin, CitySessions, Received, 14050901);
    addMoney(db, 4, 7, CitySessions, Paid, 14050901);

    const struct {
        int student;
        bool fits;
        qint64 received, paid;
    } cases[] = {
        {1, true, kFive, 0},      // 5e18 + 5e18 - 5e18: the running sum leaves 64 bits, the total does not
        {2, true, -4, 0},         // the extremes of 64 bits
        {3, false, 0, 0},         // paid 1e19
        {4, false, 0, 0},         // each fits, the balance (received - paid) does not
    };
    for (const auto &c : cases) {
        LedgerFilter f;
        f.add(QStringLiteral("StudentID = ?"), {c.student});
        // Each field starts at the opposite of what is expected, -1 and the wrong fits flag, so a
        // call that left it untouched would fail; where the total does not fit, received and paid
        // are expected as 0.
        DirectionTotals t{-1, -1, !c.fits};
        ASSERT_TRUE(directionTotals(db, f, &t)) << c.student << " " << db.lastError().toStdString();
        EXPECT_EQ(t.fits, c.fits) << c.student;
        EXPECT_EQ(t.received, c.received) << c.student;
        EXPECT_EQ(t.paid, c.paid) << c.student;
    }
    DirectionTotals all;
    ASSERT_TRUE(directionTotals(db, {}, &all)) << db.lastError().toStdString();
    // Student 3's paid alone is 1e19, so the total over every row cannot fit either.
    EXPECT_FALSE(all.fits);
}

ZV_ACCOUNTING_BACKENDS(LedgerSumsTest);
