#include "accounting/balance.h"
#include "accounting/balance_update.h"
#include "accounting/codes.h"
#include "accounting/debtors.h"
#include "accounting/journal.h"
#include "accounting_fixture.h"
#include "sessions/session_codes.h"

#include <QSqlQuery>
#include <QStringList>

using namespace accounting;

namespace {

struct Stored {
    bool active;
    qint64 debit;
    qint64 credit;
    QString name;
    bool operator==(const Stored &o) const
    {
        return active == o.active && debit == o.debit && credit == o.credit && name == o.name;
    }
};

std::ostream &operator<<(std::ostream &os, const Stored &s)
{
    return os << "{active " << s.active << ", debit " << s.debit << ", credit " << s.credit << ", "
              << s.name.toStdString() << "}";
}

Stored stored(Database &db, int id)
{
    QSqlQuery q(db.handle());
    EXPECT_TRUE(db.exec(QStringLiteral("SELECT Active, Debit, Credit, Name FROM tStudents WHERE ID = ?"), {id}, &q));
    EXPECT_TRUE(q.next());
    return {q.value(0).toLongLong() != 0, q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toString()};
}

constexpr int kPast = 14050901;
constexpr int kFuture = 14051010;

} // namespace

class BalanceUpdateTest : public AccountingDbTest
{
protected:
    // 1 owes 2,000,000 (two past sessions, price 2,000,000 each, 2,000,000 paid);
    // 2 paid exactly, nothing booked: becomes inactive;
    // 3 paid exactly but has a session booked later: stays active;
    // 4 credit 1,000,000 without sessions, stored as inactive with a hand-typed debit;
    // 5 inactive with a debt the update would find (left alone in active-only mode).
    void build(Database &db)
    {
        using namespace sessions;
        addStudent(db, 1, 1000000, true);
        addSessions(db, 1, kPast, Booked, 2);
        addMoney(db, 1, 2000000, CitySessions, Received);
        addStudent(db, 2, 500000, true);
        addSessions(db, 2, kPast, Booked, 2);
        addMoney(db, 2, 2000000, CitySessions, Received);
        addStudent(db, 3, 500000, true);
        addSessions(db, 3, kPast, Booked, 2);
        addSessions(db, 3, kFuture, Booked);
        addMoney(db, 3, 2000000, CitySessions, Received);
        addStudent(db, 4, 500000, false, 777);
        addMoney(db, 4, 1000000, SupplementarySessions, Received);
        addStudent(db, 5, 500000, false);
        addSessions(db, 5, kPast, Booked);
    }
};

TEST_P(BalanceUpdateTest, WritesActiveDebitAndCreditFromTheBalance)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    build(db);

    std::vector<int> done;
    UpdateResult r = updateBalances(db, {}, kToday, [&](int d, int total, int, int) {
        done.push_back(d);
        EXPECT_EQ(total, 5);
    });
    ASSERT_EQ(r.status, UpdateResult::Done) << db.lastError().toStdString();
    EXPECT_EQ(r.students, 5);
    EXPECT_EQ(r.active, 4);
    EXPECT_EQ(r.inactive, 1);
    EXPECT_EQ(done.back(), 5);
    EXPECT_EQ(stored(db, 1), (Stored{true, 2000000, 0, QStringLiteral("علی")}));
    EXPECT_EQ(stored(db, 2), (Stored{false, 0, 0, QStringLiteral("علی")}));
    EXPECT_EQ(stored(db, 3), (Stored{true, 0, 0, QStringLiteral("علی")}));
    EXPECT_EQ(stored(db, 4), (Stored{true, 0, 1000000, QStringLiteral("علی")})); // typed debit overwritten
    EXPECT_EQ(stored(db, 5), (Stored{true, 1000000, 0, QStringLiteral("علی")}));
    EXPECT_EQ(r.written, 4); // student 3 already held its values

    // A second run finds nothing to change and writes nothing.
    r = updateBalances(db, {}, kToday);
    ASSERT_EQ(r.status, UpdateResult::Done);
    EXPECT_EQ(r.written, 0);
    EXPECT_EQ(r.active, 4);
}

// A held session still has to be paid for: a student who paid exactly for the sessions given,
// with nothing booked ahead and no debt yet, stays active while a held one is unpaid (the same
// student without the held session is made inactive: student 2 of build()).
TEST_P(BalanceUpdateTest, AnUnpaidHeldSessionKeepsTheStudentActive)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    using namespace sessions;
    addStudent(db, 6, 500000, false);
    addSessions(db, 6, kPast, Booked, 2);
    addSessions(db, 6, kPast, Held);
    addMoney(db, 6, 2000000, CitySessions, Received);

    const UpdateResult r = updateBalances(db, {}, kToday);
    ASSERT_EQ(r.status, UpdateResult::Done) << db.lastError().toStdString();
    EXPECT_EQ(stored(db, 6), (Stored{true, 0, 0, QStringLiteral("علی")}));
}

TEST_P(BalanceUpdateTest, ActiveOnlyAndOneStudentLeaveTheOthersAlone)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    build(db);

    UpdateOptions activeOnly;
    activeOnly.activeOnly = true;
    UpdateResult r = updateBalances(db, activeOnly, kToday);
    ASSERT_EQ(r.status, UpdateResult::Done);
    EXPECT_EQ(r.students, 3);
    EXPECT_EQ(stored(db, 4), (Stored{false, 777, 0, QStringLiteral("علی")}));
    EXPECT_EQ(stored(db, 5), (Stored{false, 0, 0, QStringLiteral("علی")}));
    EXPECT_EQ(stored(db, 2).active, false);

    UpdateOptions one;
    one.studentId = 5;
    r = updateBalances(db, one, kToday);
    ASSERT_EQ(r.status, UpdateResult::Done);
    EXPECT_EQ(r.students, 1);
    EXPECT_EQ(stored(db, 5), (Stored{true, 1000000, 0, QStringLiteral("علی")}));
    EXPECT_EQ(stored(db, 4), (Stored{false, 777, 0, QStringLiteral("علی")}));

    one.studentId = 99;
    EXPECT_EQ(updateBalances(db, one, kToday).status, UpdateResult::NoStudents);
}

// Two receipts whose sum is beyond 2^63 (stored by another tool: the windows refuse such amounts)
// make one student's balance impossible to compute: that student is named and left as stored,
// every other one is updated; the single reads, the debtor list and the journal go on too.
TEST_P(BalanceUpdateTest, AStudentWhoseRowsCannotBeSummedIsNamedAndTheOthersUpdated)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    build(db);
    addStudent(db, 6, 500000, true, 123);
    addMoney(db, 6, 5000000000000000000LL, CitySessions, Received);
    addMoney(db, 6, 5000000000000000000LL, CitySessions, Received);

    StudentBalance six;
    ASSERT_TRUE(balanceOfStudent(db, 6, kToday, &six)) << db.lastError().toStdString();
    EXPECT_FALSE(six.summary.fits);
    EXPECT_TRUE(six.summary.debtor()); // unknown counts as owing: checks against debt stay safe
    EXPECT_EQ(six.summary[BalanceSummary::Credit], 0);

    DebtorList debtors;
    ASSERT_TRUE(debtorList(db, DebtorMode::Debtors, kToday, &debtors)) << db.lastError().toStdString();
    ASSERT_EQ(debtors.rows.size(), 1);
    EXPECT_EQ(debtors.rows.first().id, 1);
    EXPECT_EQ(debtors.total, 2000000);
    EXPECT_EQ(debtors.unsummed, QVector<int>{6});
    EXPECT_TRUE(unsummedText(debtors.unsummed).contains(QStringLiteral("6")));

    Journal journal;
    ASSERT_TRUE(readJournal(db, {}, 0, &journal)) << db.lastError().toStdString();
    EXPECT_EQ(journal.entries.size(), 6);
    EXPECT_FALSE(journal.totals.fits);

    std::vector<int> done;
    const UpdateResult r = updateBalances(db, {}, kToday, [&](int d, int total, int, int) {
        done.push_back(d);
        EXPECT_EQ(total, 6);
    });
    ASSERT_EQ(r.status, UpdateResult::Done) << db.lastError().toStdString();
    EXPECT_EQ(r.unsummed, QVector<int>{6});
    EXPECT_EQ(r.students, 5);
    EXPECT_EQ(r.active, 4);
    EXPECT_EQ(r.inactive, 1);
    ASSERT_FALSE(done.empty());
    EXPECT_EQ(done.back(), 6);
    EXPECT_EQ(stored(db, 1), (Stored{true, 2000000, 0, QStringLiteral("علی")}));
    EXPECT_EQ(stored(db, 2), (Stored{false, 0, 0, QStringLiteral("علی")}));
    EXPECT_EQ(stored(db, 4), (Stored{true, 0, 1000000, QStringLiteral("علی")}));
    EXPECT_EQ(stored(db, 5), (Stored{true, 1000000, 0, QStringLiteral("علی")}));
    EXPECT_EQ(stored(db, 6), (Stored{true, 123, 0, QStringLiteral("علی")}));

    // The student alone: nothing written, the student named.
    UpdateOptions one;
    one.studentId = 6;
    const UpdateResult alone = updateBalances(db, one, kToday);
    EXPECT_EQ(alone.status, UpdateResult::Done);
    EXPECT_EQ(alone.unsummed, QVector<int>{6});
    EXPECT_EQ(alone.students, 0);
}

// A student row the database refuses to update rolls every student back.
// The lists read the eleven items as one total summed by the database; items stored beyond what
// the program accepts are too large for that sum and are read one by one, so each student's
// figure is still the rule's. Each case: student 6 (fee 500,000, one past session: 1,000,000 owed,
// 3,000,000 paid for practical training) with these item receipts on top.
TEST_P(BalanceUpdateTest, TheListsFigureStudentsWithItemsBeyondTheSummedReadOneByOne)
{
    struct Case {
        const char *what;
        std::vector<std::pair<int, qint64>> items; // reason, amount received
        qint64 credit;                             // -1: cannot be summed (named, left out)
    };
    const qint64 big = qint64(1) << 59; // its high part is 2^27: beyond the summed read
    const std::vector<Case> cases = {
        {"small items", {{Misc, 100}, {Book, 200}}, 2000000},
        {"one large item", {{Misc, big}}, 2000000},
        {"large items that cancel", {{Misc, big}, {Book, -big}, {PostalReceipt, 5}}, 2000000},
        {"items whose total leaves 64 bits",
         {{Misc, 4 * big}, {Book, 4 * big}, {PostalReceipt, 4 * big}, {CityExam, 4 * big}},
         -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZV_OPEN_TEMP_DB(tdb, GetParam());
        Database &db = tdb.db();
        build(db);
        addStudent(db, 6, 500000, true);
        addSessions(db, 6, kPast, sessions::Booked);
        addMoney(db, 6, 3000000, CitySessions, Received);
        for (const auto &[reason, amount] : c.items)
            addMoney(db, 6, amount, reason, Received);

        DebtorList creditors;
        ASSERT_TRUE(debtorList(db, DebtorMode::Creditors, kToday, &creditors)) << db.lastError().toStdString();
        qint64 found = -1;
        for (const DebtorRow &r : creditors.rows)
            if (r.id == 6)
                found = r.amount;
        EXPECT_EQ(found, c.credit);
        EXPECT_EQ(creditors.unsummed.contains(6), c.credit < 0);
        // The same figure from the grouped read with the items as their total, on either engine.
        StudentFilter summed{StudentFilter::ActiveOnly, 0};
        summed.itemsApart = false;
        qint64 grouped = -2;
        ASSERT_TRUE(forEachStudentBalance(db, summed, kToday, [&](const StudentBalance &b) {
            if (b.id == 6)
                grouped = b.summary.fits ? b.summary[BalanceSummary::Credit] : -1;
            return true;
        }));
        EXPECT_EQ(grouped, c.credit);
        // The same figure as the single student's read, which reads every item apart.
        StudentBalance one;
        ASSERT_TRUE(balanceOfStudent(db, 6, kToday, &one));
        EXPECT_EQ(one.summary.fits ? one.summary[BalanceSummary::Credit] : -1, c.credit);
    }
}

// The server reads a list by one process; the connection's own setting is back afterwards, for
// every later read of the workstation.
TEST_P(BalanceUpdateTest, TheListLeavesTheServersParallelReadsAsTheyWere)
{
    if (GetParam() != Backend::Postgres)
        GTEST_SKIP() << "a setting of the server";
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    build(db);
    const QString before = db.scalar(QStringLiteral("SHOW max_parallel_workers_per_gather")).toString();
    ASSERT_NE(before, QStringLiteral("0"));
    DebtorList debtors;
    ASSERT_TRUE(debtorList(db, DebtorMode::Debtors, kToday, &debtors)) << db.lastError().toStdString();
    EXPECT_FALSE(debtors.rows.isEmpty());
    EXPECT_EQ(db.scalar(QStringLiteral("SHOW max_parallel_workers_per_gather")).toString(), before);
}

TEST_P(BalanceUpdateTest, AFailingRowRollsEverythingBack)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    build(db);
    if (GetParam() == Backend::Sqlite) {
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER refuse_four BEFORE UPDATE ON tStudents "
                                           "WHEN NEW.ID = 4 BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    } else {
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE FUNCTION refuse_four() RETURNS trigger AS $$ BEGIN "
                                           "IF NEW.ID = 4 THEN RAISE EXCEPTION 'refused'; END IF; "
                                           "RETURN NEW; END $$ LANGUAGE plpgsql")))
            << db.lastError().toStdString();
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER refuse_four BEFORE UPDATE ON tStudents "
                                           "FOR EACH ROW EXECUTE FUNCTION refuse_four()")))
            << db.lastError().toStdString();
    }
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tEducators (ID, Name, Family, Active) VALUES (1, 'a', 'b', 1)")));
    UpdateOptions options;
    options.educators = true;
    const UpdateResult r = updateBalances(db, options, kToday);
    EXPECT_EQ(r.status, UpdateResult::Failed);
    // The reason, on one line, without the statement (that goes to the log only).
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("refused"))) << db.lastError().toStdString();
    EXPECT_FALSE(db.lastError().contains(QLatin1Char('\n'))) << db.lastError().toStdString();
    EXPECT_FALSE(db.lastError().contains(QStringLiteral("UPDATE"), Qt::CaseInsensitive)) << db.lastError().toStdString();
    for (int id : {1, 2, 3})
        EXPECT_EQ(stored(db, id), (Stored{true, 0, 0, QStringLiteral("علی")})) << id;
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Active FROM tEducators WHERE ID = 1")).toInt(), 1);
    EXPECT_FALSE(db.inTransaction());
}

// The update writes only the three columns: a name changed elsewhere after the students were
// read stays as the other workstation wrote it.
TEST_P(BalanceUpdateTest, AConcurrentlyEditedNameIsKept)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    build(db);
    // On the server another workstation edits the name while the update is computing; SQLite's
    // writer lock makes it wait, so there the edit is made between the read and the write from
    // the same connection, inside the update's transaction.
    std::unique_ptr<Database> other = GetParam() == Backend::Postgres ? tdb.connectAgain() : nullptr;
    bool edited = false;
    const UpdateResult r = updateBalances(db, {}, kToday, [&](int done, int, int, int) {
        if (edited || done < 1)
            return;
        edited = true;
        Database &writer = other ? *other : db;
        EXPECT_TRUE(writer.exec(QStringLiteral("UPDATE tStudents SET Name = ? WHERE ID = 1"),
                                {QStringLiteral("رضا")}))
            << writer.lastError().toStdString();
    });
    ASSERT_EQ(r.status, UpdateResult::Done) << db.lastError().toStdString();
    EXPECT_EQ(stored(db, 1), (Stored{true, 2000000, 0, QStringLiteral("رضا")}));
}

TEST_P(BalanceUpdateTest, EducatorsWithoutAShiftThisMonthAreDeactivatedInOneStatement)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    build(db);
    for (int id : {1, 2, 3})
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tEducators (ID, Name, Family, Active) VALUES (?, 'a', 'b', ?)"),
                            {id, id == 3 ? 0 : 1}));
    // 1 has this month's shift, 2 only last month's, 3 is inactive with a shift this month.
    const QString shift = QStringLiteral("INSERT INTO tEduWorkTime (ID, EducatorID, Month, Year, Time) VALUES (?, ?, ?, 1405, 700)");
    ASSERT_TRUE(db.exec(shift, {1, 1, 9}));
    ASSERT_TRUE(db.exec(shift, {2, 2, 8}));
    ASSERT_TRUE(db.exec(shift, {3, 3, 9}));
    UpdateOptions options;
    options.educators = true;
    const UpdateResult r = updateBalances(db, options, kToday);
    ASSERT_EQ(r.status, UpdateResult::Done) << db.lastError().toStdString();
    EXPECT_EQ(r.educatorsDeactivated, 1);
    auto active = [&](int id) {
        return db.scalar(QStringLiteral("SELECT Active FROM tEducators WHERE ID = ?"), {id}).toInt();
    };
    EXPECT_EQ(active(1), 1);
    EXPECT_EQ(active(2), 0);
    EXPECT_EQ(active(3), 0);
}

// More students than one write batch holds: every changed row is written, whatever batch it falls in.
TEST_P(BalanceUpdateTest, ManyStudentsAreWrittenInBatches)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    constexpr int kStudents = 1203;
    Transaction tx(db);
    for (int first = 1; first <= kStudents; first += 200) {
        QStringList students, money;
        QVariantList sp, mp;
        for (int id = first; id < qMin(first + 200, kStudents + 1); ++id) {
            students << QStringLiteral("(?, 'n', 'f', 0, 1000)");
            sp << id;
            money << QStringLiteral("(14050101, 100000, ?, ?, 0, 0, 1, 64, 0, 4, '', '', '', 0)");
            mp << qint64(id) * 1000 << id;
        }
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family, Active, AmountFee) VALUES ")
                                + students.join(QLatin1Char(',')), sp)) << db.lastError().toStdString();
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, EducatorID, EmployeeID, "
                                           "UserID, InteractResult, InteractType, OrderType, ReceiptNum, Description, "
                                           "Name, CarID) VALUES ") + money.join(QLatin1Char(',')), mp))
            << db.lastError().toStdString();
    }
    ASSERT_TRUE(tx.commit());
    const UpdateResult r = updateBalances(db, {}, kToday);
    ASSERT_EQ(r.status, UpdateResult::Done) << db.lastError().toStdString();
    EXPECT_EQ(r.written, kStudents);
    EXPECT_EQ(r.active, kStudents);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tStudents WHERE Active <> 0 AND Credit = ID * 1000")).toInt(),
              kStudents);
    EXPECT_EQ(stored(db, 501), (Stored{true, 0, 501000, QStringLiteral("n")}));
}

ZV_ACCOUNTING_BACKENDS(BalanceUpdateTest);
