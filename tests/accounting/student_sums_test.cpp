// The students' stored sums (zStudentSums) that the database's triggers keep, against a full
// recomputation from the rows.
#include "accounting/balance.h"
#include "accounting/balance_update.h"
#include "accounting/codes.h"
#include "accounting/kept_balances.h"
#include "accounting/sums_check.h"
#include "accounting_fixture.h"
#include "data/student_sums_schema.h"
#include "sessions/session_codes.h"

#include <QSqlQuery>
#include <atomic>
#include <chrono>
#include <limits>
#include <random>
#include <thread>

using namespace accounting;

namespace {

// Every field of the counts and the money, as the recomputation and the stored sums give them.
std::vector<qint64> fields(const SessionCounts &c, const StudentMoney &m)
{
    std::vector<qint64> out = {c.given, c.absent, c.effective, c.future, m.received};
    out.insert(out.end(), m.items.begin(), m.items.end());
    out.insert(out.end(), {m.theoryReceived, m.theoryPaid, m.withdrawalsReceived, m.withdrawalsPaid,
                           m.practicalPaidBack, qint64(m.fits)});
    return out;
}

constexpr int kToday = 14050921;

// For every student ID 1..last: the stored sums equal the sums of the rows.
void expectSumsMatchRows(Database &db, int last)
{
    for (int id = 1; id <= last; ++id) {
        SessionCounts rowCounts, storedCounts;
        StudentMoney rowMoney, storedMoney;
        ASSERT_TRUE(readSessionCounts(db, id, kToday, &rowCounts)) << db.lastError().toStdString();
        ASSERT_TRUE(readStudentMoney(db, id, &rowMoney)) << db.lastError().toStdString();
        ASSERT_TRUE(readStudentSums(db, id, kToday, &storedCounts, &storedMoney)) << db.lastError().toStdString();
        EXPECT_EQ(fields(storedCounts, storedMoney), fields(rowCounts, rowMoney)) << "student " << id;
        // The status page's sum of the rows it lists agrees with the statement's.
        CAccountingSet rows(db);
        rows.SetFilter(QStringLiteral("StudentID = ?"), {id});
        ASSERT_TRUE(rows.Open()) << rows.lastError().toStdString();
        EXPECT_EQ(fields(rowCounts, moneyOfRows(rows.Rows())), fields(rowCounts, rowMoney)) << "student " << id;
    }
}

} // namespace

// The data layer names the codes by number; they are the sessions' and the ledger's codes.
TEST(StudentSumsCodes, AreTheSessionAndReasonCodes)
{
    namespace z = student_sums_schema;
    EXPECT_EQ(z::kBooked, int(sessions::Booked));
    EXPECT_EQ(z::kHeld, int(sessions::Held));
    EXPECT_EQ(z::kStudentAbsent, int(sessions::StudentAbsent));
    EXPECT_EQ(z::kSupplementary, int(sessions::Supplementary));
    EXPECT_EQ(z::kTheory, int(TheorySessions));
    EXPECT_EQ(z::kWithdrawal, int(Withdrawal));
    EXPECT_EQ(z::itemReasons(), std::vector<int>(kItemReasons.begin(), kItemReasons.end()));
    EXPECT_EQ(z::moneyColumns().size(), 1 + kItemReasons.size() + 5);
}

class StudentSumsTest : public AccountingDbTest
{
};

// Two connections (two workstations) interleave a seeded random workload: bookings, code changes
// (cancellations and the like), sessions moved to another student, receipts and payments of every
// kind with amounts changed, rows deleted, students deleted and moved out and back (an archive
// move takes only the student's row), students' fee, state, name and code changed. After every
// round the stored sums equal the rows', and the balances each connection keeps between its
// readings (the day moving on, and once back) equal a fresh read's.
TEST_P(StudentSumsTest, AgreeWithTheRowsAfterARandomWorkloadFromTwoConnections)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    std::unique_ptr<Database> other = tdb.connectAgain();
    ASSERT_TRUE(other->isOpen()) << other->lastError().toStdString();
    Database *conn[2] = {&tdb.db(), other.get()};
    constexpr int kStudents = 8;
    for (int id = 1; id <= kStudents; ++id)
        addStudent(tdb.db(), id, 100000 * id);

    using namespace sessions;
    const int codes[] = {Booked, Held, StudentAbsent, Supplementary, Free, CancelledByEducator, Temporary, HalfPrice};
    const int reasons[] = {Misc, CitySessions, TheorySessions, Withdrawal, Book, PostalReceipt, SupplementarySessions, Tax};
    std::mt19937 rng(20261212);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    int sessionId = 1;
    KeptBalances kept[2];
    const bool itemsApart[2] = {true, false};
    int keptReadings = 0;
    for (int round = 0; round < 12; ++round) {
        for (int step = 0; step < 40; ++step) {
            Database &db = *conn[pick(2)];
            const bool inTransaction = pick(3) == 0;
            if (inTransaction) {
                ASSERT_TRUE(db.begin()) << db.lastError().toStdString();
            }
            const int student = 1 + pick(kStudents);
            bool ok = true;
            switch (pick(11)) {
            case 0:
            case 1: // a booking, past or future
                ok = db.exec(QStringLiteral("INSERT INTO tTimeSheet (ID, StudentID, EducatorID, Date, TransactID, "
                                            "StartTime, EndTime) VALUES (?, ?, 1, ?, ?, 800, 1000)"),
                             {sessionId++, pick(6) == 0 ? 0 : student, pick(2) ? 14050901 + pick(20) : 14050921 + pick(30),
                              codes[pick(8)]});
                break;
            case 2: // a code changed: cancelled, held, absent...
                ok = db.exec(QStringLiteral("UPDATE tTimeSheet SET TransactID = ? WHERE ID = ?"),
                             {codes[pick(8)], 1 + pick(sessionId)});
                break;
            case 3: // a session given to another student, or its date moved
                ok = pick(2) ? db.exec(QStringLiteral("UPDATE tTimeSheet SET StudentID = ? WHERE ID = ?"),
                                       {student, 1 + pick(sessionId)})
                             : db.exec(QStringLiteral("UPDATE tTimeSheet SET Date = ? WHERE ID = ?"),
                                       {14050901 + pick(60), 1 + pick(sessionId)});
                break;
            case 4:
                ok = db.exec(QStringLiteral("DELETE FROM tTimeSheet WHERE ID = ?"), {1 + pick(sessionId)});
                break;
            case 5:
            case 6: { // money in either direction, a few amounts beyond 32 bits
                const qint64 amount = pick(5) == 0 ? qint64(5000000000LL) + pick(1000) : qint64(1000 * (1 + pick(900)));
                ok = db.exec(QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, EducatorID, "
                                            "EmployeeID, UserID, InteractResult, InteractType, OrderType, ReceiptNum, "
                                            "Description, Name, CarID) VALUES (14050910, 100000, ?, ?, 0, 0, 1, ?, ?, 4, "
                                            "'', '', '', 0)"),
                             {pick(4) == 0 ? -amount : amount, pick(8) == 0 ? 0 : student, reasons[pick(8)], pick(2)});
                break;
            }
            case 7: { // a row's amount, reason, direction or student changed
                const char *column[] = {"Amount", "InteractResult", "InteractType", "StudentID"};
                const int c = pick(4);
                const QVariant value = c == 0 ? QVariant(qint64(1000 * pick(5000))) : c == 1 ? QVariant(reasons[pick(8)])
                                       : c == 2 ? QVariant(pick(2)) : QVariant(student);
                ok = db.exec(QStringLiteral("UPDATE tAccounting SET %1 = ? WHERE zkey = (SELECT MIN(zkey) FROM tAccounting "
                                            "WHERE zkey >= ?)").arg(QLatin1String(column[c])),
                             {value, 1 + pick(200)});
                break;
            }
            case 8:
                ok = db.exec(QStringLiteral("DELETE FROM tAccounting WHERE zkey = (SELECT MIN(zkey) FROM tAccounting "
                                            "WHERE zkey >= ?)"),
                             {1 + pick(200)});
                break;
            case 9: // the student deleted (or moved out) and, half the time, back
                ok = db.exec(QStringLiteral("DELETE FROM tStudents WHERE ID = ?"), {student});
                if (ok && pick(2))
                    ok = db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family, AmountFee, Active) "
                                                "VALUES (?, 'n', 'f', ?, 1)"),
                                 {student, 100000 * student});
                else if (ok)
                    ok = db.exec(QStringLiteral("DELETE FROM tTimeSheet WHERE StudentID = ?"), {student})
                         && db.exec(QStringLiteral("DELETE FROM tAccounting WHERE StudentID = ?"), {student});
                break;
            case 10: { // the student's fee, state or name changed, or his code and back
                const char *column[] = {"AmountFee", "Active", "Family"};
                const int c = pick(4);
                ok = c < 3 ? db.exec(QStringLiteral("UPDATE tStudents SET %1 = ? WHERE ID = ?").arg(QLatin1String(column[c])),
                                     {c == 0 ? QVariant(1000 * pick(900)) : c == 1 ? QVariant(pick(2))
                                                                                   : QVariant(QStringLiteral("ن%1").arg(pick(9))),
                                      student})
                           : db.exec(QStringLiteral("UPDATE tStudents SET ID = ? WHERE ID = ? AND NOT EXISTS "
                                                    "(SELECT 1 FROM tStudents WHERE ID = ?)"),
                                     pick(2) ? QVariantList{100 + student, student, 100 + student}
                                             : QVariantList{student, 100 + student, student});
                break;
            }
            }
            ASSERT_TRUE(ok) << db.lastError().toStdString();
            if (inTransaction && pick(4) == 0) {
                db.rollback();
            } else if (inTransaction) {
                ASSERT_TRUE(db.commit()) << db.lastError().toStdString();
            }
        }
        expectSumsMatchRows(tdb.db(), kStudents);
        expectSumsMatchRows(*other, kStudents);
        // The day moves on through the sessions' dates, and once goes back.
        const int today = round == 8 ? 14050905 : 14050901 + 4 * round;
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE("round " + std::to_string(round) + ", connection " + std::to_string(c));
            EXPECT_EQ(activeBalances(*conn[c], today, itemsApart[c], &kept[c]),
                      activeBalances(*conn[c], today, itemsApart[c]));
            keptReadings += kept[c].lastReadWhole() ? 0 : 1;
        }
    }
    // Of the 24 readings only each connection's first and its reading on an earlier day read every
    // student; the others took what had changed.
    EXPECT_EQ(keptReadings, 20);
    // Every student back, so the check covers all of them: it finds nothing to repair.
    for (int id = 1; id <= kStudents; ++id)
        tdb.db().exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family, AmountFee, Active) "
                                     "SELECT ?, 'n', 'f', 1, 1 WHERE NOT EXISTS (SELECT 1 FROM tStudents WHERE ID = ?)"),
                      {id, id});
    const UpdateResult r = updateBalances(tdb.db(), {}, kToday);
    ASSERT_EQ(r.status, UpdateResult::Done) << tdb.db().lastError().toStdString();
    EXPECT_EQ(r.sumsDifferences, 0);
    EXPECT_TRUE(r.sumsDiffering.isEmpty());
}

// Two workstations add money to the same students at the same time, each in its own thread and
// transactions: no addition is lost.
TEST_P(StudentSumsTest, ConcurrentWritesToOneStudentLoseNothing)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    addStudent(tdb.db(), 1, 1000);
    addStudent(tdb.db(), 2, 1000);
    constexpr int kWrites = 60;
    std::atomic<int> failures{0};
    auto work = [&](int seed) {
        Database db;
        const bool opened = tdb.backend() == Backend::Sqlite ? db.openSqlite(tdb.sqliteFile())
                                                             : db.openPostgres(tdb.serverConnect());
        if (!opened) {
            ++failures;
            return;
        }
        for (int i = 0; i < kWrites; ++i) {
            // Student 1 alone, then a new student row made by both at once (student 100 + i).
            const bool ok = db.begin()
                            && db.exec(QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, InteractResult, "
                                                      "InteractType, OrderType) VALUES (14050910, 1, ?, ?, 16, 0, 4)"),
                                       {1000 + seed, 1})
                            && db.exec(QStringLiteral("INSERT INTO tTimeSheet (ID, StudentID, Date, TransactID) "
                                                      "VALUES (?, ?, 14050901, 1002)"),
                                       {seed * 1000 + i, 100 + i})
                            && db.commit();
            if (!ok) {
                db.rollback();
                ++failures;
            }
        }
    };
    std::thread a(work, 1), b(work, 2);
    a.join();
    b.join();
    ASSERT_EQ(failures.load(), 0);
    SessionCounts counts;
    StudentMoney money;
    ASSERT_TRUE(readStudentSums(tdb.db(), 1, kToday, &counts, &money));
    EXPECT_EQ(money.received, kWrites * (1001 + 1002));
    for (int i : {0, kWrites / 2, kWrites - 1}) {
        ASSERT_TRUE(readStudentSums(tdb.db(), 100 + i, kToday, &counts, &money));
        EXPECT_EQ(counts.given, 2) << "student " << 100 + i;
    }
}

// On the server a session that runs with the replication role's triggers off (a replica's apply,
// a tool) still keeps the sums: only the audit trail's triggers stand aside there.
TEST_P(StudentSumsTest, SumsFollowWritesOfASessionInReplicaRole)
{
    if (GetParam() != Backend::Postgres)
        GTEST_SKIP() << "the replication role is the server's";
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    addStudent(tdb.db(), 1, 1000);
    Database &db = tdb.db();
    if (!db.exec(QStringLiteral("SET session_replication_role = replica")))
        GTEST_SKIP() << "this login may not set the replication role: " << db.lastError().toStdString();
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, InteractResult, InteractType, "
                                       "OrderType) VALUES (14050910, 1, ?, ?, 16, 0, 4)"),
                        {7000, 1}));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tTimeSheet (ID, StudentID, Date, TransactID) VALUES (?, ?, 14050901, 1002)"),
                        {1, 1}));
    ASSERT_TRUE(db.exec(QStringLiteral("SET session_replication_role = origin")));
    SessionCounts counts;
    StudentMoney money;
    ASSERT_TRUE(readStudentSums(db, 1, kToday, &counts, &money));
    EXPECT_EQ(money.received, 7000);
    EXPECT_EQ(counts.given, 1);
    expectSumsMatchRows(db, 1);
}

// A consistent school has nothing to repair; a sums row altered directly, a row written with the
// triggers away and a sums row deleted are each found, named, repaired, and the balances written
// from the repaired sums.
TEST_P(StudentSumsTest, TheUpdateNamesAndRepairsStudentsWhoseSumsDiffer)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    const bool server = GetParam() == Backend::Postgres;
    for (int id = 1; id <= 5; ++id) {
        addStudent(db, id, 500000);
        addSessions(db, id, 14050901, sessions::Booked, 2);
        addMoney(db, id, 2000000, CitySessions, Received);
    }
    UpdateResult r = updateBalances(db, {}, kToday);
    ASSERT_EQ(r.status, UpdateResult::Done) << db.lastError().toStdString();
    EXPECT_EQ(r.sumsDifferences, 0);

    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE zStudentSums SET ReceivedLo = ReceivedLo + 5 WHERE StudentID = 2")));
    for (const QString &sql : student_sums_schema::dropTriggerStatements(server))
        ASSERT_TRUE(db.exec(sql)) << db.lastError().toStdString();
    addMoney(db, 4, 3000000, CitySessions, Received);
    addSessions(db, 4, 14050901, sessions::Held, 1);
    for (const QString &sql : student_sums_schema::installStatements(server))
        ASSERT_TRUE(db.exec(sql)) << db.lastError().toStdString();
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM zStudentSums WHERE StudentID = 5")));

    UpdateOptions one;
    one.studentId = 3;
    r = updateBalances(db, one, kToday);
    ASSERT_EQ(r.status, UpdateResult::Done);
    EXPECT_EQ(r.sumsDifferences, 0); // the others are not looked at

    r = updateBalances(db, {}, kToday);
    ASSERT_EQ(r.status, UpdateResult::Done) << db.lastError().toStdString();
    EXPECT_EQ(r.sumsDifferences, 3);
    EXPECT_EQ(r.sumsDiffering, (QVector<int>{2, 4, 5}));
    expectSumsMatchRows(db, 5);
    // Student 4 paid 3,000,000 more than the 2,000,000 its two sessions cost.
    StudentBalance four;
    ASSERT_TRUE(balanceOfStudent(db, 4, kToday, &four));
    EXPECT_EQ(four.storedCredit, 3000000);
    EXPECT_EQ(four.sessions.effective, 3);

    r = updateBalances(db, {}, kToday);
    EXPECT_EQ(r.sumsDifferences, 0);
}

// On the server the repair of a differing student keeps a session another workstation writes for
// him while the update runs: the other workstation's transaction has booked the session (its
// trigger added to the student's sums row) and is still open when the update finds the
// difference; the update waits for it and repairs from the rows as they are after its commit.
TEST_P(StudentSumsTest, TheRepairKeepsAWriteAnotherWorkstationMakesMeanwhile)
{
    if (GetParam() != Backend::Postgres)
        GTEST_SKIP() << "SQLite's update holds the file's write lock from its start";
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    addStudent(db, 1, 500000);
    addSessions(db, 1, 14050901, sessions::Booked, 2);
    addMoney(db, 1, 2000000, CitySessions, Received);
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE zStudentSums SET Booked = Booked + 7 WHERE StudentID = 1")));

    auto other = tdb.connectAgain();
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->begin());
    ASSERT_TRUE(other->exec(QStringLiteral("INSERT INTO tTimeSheet (ID, StudentID, Date, TransactID) VALUES (900, 1, 14050902, ?)"),
                            {int(sessions::Booked)}))
        << other->lastError().toStdString();

    std::atomic<qint64> pid{0};
    UpdateResult result;
    std::thread update([&] {
        Database own;
        if (!own.openPostgres(tdb.serverConnect()))
            return;
        QSqlQuery q(own.handle());
        if (own.exec(QStringLiteral("SELECT pg_backend_pid()"), {}, &q) && q.next())
            pid = q.value(0).toLongLong();
        result = updateBalances(own, {}, kToday);
    });
    // Until the update waits on the other workstation's lock (or has finished without waiting).
    bool waiting = false;
    for (int i = 0; i < 3000 && !waiting; ++i) {
        QSqlQuery q(db.handle());
        if (pid != 0 && db.exec(QStringLiteral("SELECT wait_event_type FROM pg_stat_activity WHERE pid = ?"), {pid.load()}, &q)
            && q.next())
            waiting = q.value(0).toString() == QStringLiteral("Lock");
        if (!waiting)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(other->commit()) << other->lastError().toStdString();
    update.join();
    EXPECT_TRUE(waiting);
    ASSERT_EQ(result.status, UpdateResult::Done);
    EXPECT_EQ(result.sumsDiffering, QVector<int>{1});
    expectSumsMatchRows(db, 1);
    SessionCounts counts;
    StudentMoney money;
    ASSERT_TRUE(readStudentSums(db, 1, kToday, &counts, &money));
    EXPECT_EQ(counts.effective, 3);
}

// A sums trigger someone dropped (or, on the server, disabled) is back after the next balance
// update, which repairs the student written meanwhile; the next write is summed again.
TEST_P(StudentSumsTest, TheCheckPutsBackADroppedSumsTrigger)
{
    const bool server = GetParam() == Backend::Postgres;
    QStringList removals = {student_sums_schema::dropTriggerStatements(server).first()};
    if (server)
        removals << QStringLiteral("ALTER TABLE tTimeSheet DISABLE TRIGGER zsums_ttimesheet");
    for (const QString &removal : removals) {
        SCOPED_TRACE(removal.toStdString());
        ZV_OPEN_TEMP_DB(tdb, GetParam());
        Database &db = tdb.db();
        addStudent(db, 1, 500000);
        addStudent(db, 2, 500000);
        addSessions(db, 1, 14050901, sessions::Booked, 2);
        const int all = student_sums_schema::triggerCount(server);
        ASSERT_EQ(db.scalar(student_sums_schema::installedTriggersQuery(server)).toInt(), all);

        ASSERT_TRUE(db.exec(removal)) << db.lastError().toStdString();
        ASSERT_LT(db.scalar(student_sums_schema::installedTriggersQuery(server)).toInt(), all);
        addSessions(db, 2, 14050901, sessions::Booked, 1); // not summed: its trigger is gone

        UpdateResult r = updateBalances(db, {}, kToday);
        ASSERT_EQ(r.status, UpdateResult::Done) << db.lastError().toStdString();
        EXPECT_EQ(r.sumsDiffering, QVector<int>{2});
        EXPECT_EQ(db.scalar(student_sums_schema::installedTriggersQuery(server)).toInt(), all);

        addSessions(db, 1, 14050902, sessions::Booked, 1);
        addSessions(db, 2, 14050902, sessions::Booked, 1);
        expectSumsMatchRows(db, 2);
        r = updateBalances(db, {}, kToday);
        EXPECT_EQ(r.sumsDifferences, 0);
    }
}

// A school of the previous version (no sums table, no triggers) gets its sums from its rows in
// the upgrade; a later upgrade run leaves existing sums alone.
TEST_P(StudentSumsTest, TheUpgradeBuildsTheSumsOfAnExistingSchool)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    const bool server = GetParam() == Backend::Postgres;
    for (const QString &sql : student_sums_schema::dropTriggerStatements(server))
        ASSERT_TRUE(db.exec(sql));
    ASSERT_TRUE(db.exec(QStringLiteral("DROP TABLE zStudentSums")));
    for (int id = 1; id <= 4; ++id) {
        addStudent(db, id, 500000);
        addSessions(db, id, id % 2 ? 14050901 : 14051001, id % 3 ? sessions::Booked : sessions::StudentAbsent, id);
        addMoney(db, id, 1000000 * id, id % 2 ? CitySessions : Withdrawal, id == 3 ? Paid : Received);
        addMoney(db, id, 6000000000LL, Book, Received);
    }
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM zschema")));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO zschema (version) VALUES (6)")));

    std::unique_ptr<Database> again = tdb.connectAgain();
    ASSERT_TRUE(again->ensureSchema()) << again->lastError().toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT version FROM zschema")).toInt(), schema::kVersion);
    expectSumsMatchRows(db, 4);
    SessionCounts counts;
    StudentMoney money;
    ASSERT_TRUE(readStudentSums(db, 2, kToday, &counts, &money));
    EXPECT_EQ(counts.future, 2);
    EXPECT_EQ(money.withdrawalsReceived, 2000000);
    EXPECT_EQ(money.items[1], 6000000000LL);
    // And the triggers are there.
    addMoney(db, 2, 7, Misc, Received);
    expectSumsMatchRows(db, 4);
}

// Sums beyond 64 bits: the writes succeed, the student counts as owing with fits false, and
// once the row that overflowed is gone the sums are exact again.
TEST_P(StudentSumsTest, ASumBeyondSixtyFourBitsIsKnownAndNeverWrong)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    addStudent(db, 1, 1000);
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    addMoney(db, 1, kMax - 10, CitySessions, Received);
    addMoney(db, 1, kMax - 1, CitySessions, Received);
    addMoney(db, 1, 3, Misc, Received);
    StudentBalance b;
    ASSERT_TRUE(balanceOfStudent(db, 1, kToday, &b)) << db.lastError().toStdString();
    EXPECT_FALSE(b.money.fits);
    EXPECT_FALSE(b.summary.fits);
    EXPECT_TRUE(b.summary.debtor());
    expectSumsMatchRows(db, 1);

    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM tAccounting WHERE Amount = ?"), {kMax - 1}));
    ASSERT_TRUE(balanceOfStudent(db, 1, kToday, &b));
    ASSERT_TRUE(b.money.fits);
    EXPECT_EQ(b.money.received, kMax - 7); // exact: never rounded through a real number
    EXPECT_EQ(b.money.items[0], 3);
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tAccounting SET Amount = ? WHERE Amount = 3"), {-kMax}));
    ASSERT_TRUE(balanceOfStudent(db, 1, kToday, &b));
    EXPECT_EQ(b.money.received, -10);
    EXPECT_EQ(b.money.items[0], -kMax);
    expectSumsMatchRows(db, 1);
}

ZV_ACCOUNTING_BACKENDS(StudentSumsTest);
