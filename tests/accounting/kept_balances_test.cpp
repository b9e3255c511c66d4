// The students' balances kept between readings (KeptBalances): each reading takes what changed
// since the last one and agrees with a fresh read of every student.
#include "accounting/sums_check.h"
#include "accounting/debtors.h"
#include "accounting/kept_balances.h"
#include "accounting_fixture.h"
#include "data/database.h"
#include "data/student_sums_schema.h"
#include "sessions/session_codes.h"

using namespace accounting;

namespace {

constexpr int kDay = 14050910;

class KeptBalancesTest : public AccountingDbTest
{
protected:
    bool server() const { return GetParam() == Backend::Postgres; }

    // The kept reading and a fresh one agree, and the kept one read the changed students only
    // (changed of them). The server's readings take from the oldest transaction running anywhere
    // on the server on, so while other tests run there they may take more students again.
    void expectKeptReading(Database &db, KeptBalances &kept, int today, int changed) const
    {
        EXPECT_EQ(activeBalances(db, today, true, &kept), activeBalances(db, today, true));
        EXPECT_FALSE(kept.lastReadWhole());
        if (server())
            EXPECT_GE(kept.lastChanged(), changed);
        else
            EXPECT_EQ(kept.lastChanged(), changed);
    }
};

} // namespace

// A reading takes the students whose sums or listed columns changed (a receipt, a booking, a
// session's day moved, a fee, a student leaving training, one removed, a code changed), and
// nothing else; every student's balance equals a fresh read's.
TEST_P(KeptBalancesTest, AReadingTakesWhatChangedSinceTheLast)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    for (int id = 1; id <= 8; ++id) {
        addStudent(db, id, 100000 * id);
        addSessions(db, id, kDay - 5, sessions::Booked, id % 3 + 1);
    }
    addStudent(db, 9, 1000, false); // not in training: never listed
    KeptBalances kept;
    ASSERT_EQ(activeBalances(db, kDay, true, &kept), activeBalances(db, kDay, true));
    EXPECT_TRUE(kept.lastReadWhole());
    expectKeptReading(db, kept, kDay, 0);

    addMoney(db, 2, 5000000, CitySessions, Received);
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tTimeSheet (ID, StudentID, EducatorID, Date, TransactID, StartTime, "
                                       "EndTime) VALUES (9001, 3, 1, ?, ?, 800, 1000)"),
                        {kDay + 3, int(sessions::Booked)}));
    expectKeptReading(db, kept, kDay, 2);

    // A session's day alone moved, from the past to the future: the sums are as they were.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tTimeSheet SET Date = ? WHERE ID = 4000"), {kDay + 1}));
    expectKeptReading(db, kept, kDay, 1);

    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET AmountFee = 7 WHERE ID = 5")));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET Active = 0 WHERE ID = 6")));
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM tStudents WHERE ID = 7")));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET ID = 80 WHERE ID = 8")));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET Active = 1 WHERE ID = 9")));
    expectKeptReading(db, kept, kDay, 6); // 5, 6, 7, 8 and 80, 9
    EXPECT_EQ(activeBalances(db, kDay, true, &kept).size(), 7u);

    // A write of a column no list shows stamps nothing.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET FatherName = 'x' WHERE ID = 1")));
    expectKeptReading(db, kept, kDay, 0);
}

// The day moves on with nothing written: the sessions dated since the last reading's day become
// given; a day earlier than the last reading's is read whole.
TEST_P(KeptBalancesTest, TheDayMovingOnMakesTheSessionsSinceGiven)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    addStudent(db, 1, 500000);
    addStudent(db, 2, 500000);
    addSessions(db, 1, kDay, sessions::Booked, 2);
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tTimeSheet (ID, StudentID, EducatorID, Date, TransactID, StartTime, "
                                       "EndTime) VALUES (7001, 1, 1, ?, ?, 800, 1000), (7002, 1, 1, ?, ?, 800, 1000)"),
                        {kDay + 2, int(sessions::Supplementary), kDay + 9, int(sessions::Booked)}));
    addMoney(db, 2, 900000, CitySessions, Received);
    KeptBalances kept;
    ASSERT_EQ(activeBalances(db, kDay, true, &kept), activeBalances(db, kDay, true));

    ASSERT_TRUE(kept.read(db, kDay + 3, true)) << db.lastError().toStdString();
    ASSERT_EQ(kept.entries().front().id, 1);
    const StudentBalance &one = kept.student(kept.entries().front());
    EXPECT_EQ(one.sessions.given, 3); // the two of kDay and the supplementary one of kDay + 2
    EXPECT_EQ(one.sessions.future, 1);
    expectKeptReading(db, kept, kDay + 3, 0);
    expectKeptReading(db, kept, kDay + 20, 0);

    EXPECT_EQ(activeBalances(db, kDay + 1, true, &kept), activeBalances(db, kDay + 1, true));
    EXPECT_TRUE(kept.lastReadWhole());
}

// A write that commits after the reading began (on the server, after a later transaction's
// commit the reading saw) is taken by the next reading.
TEST_P(KeptBalancesTest, AWriteCommittedAfterAReadingIsTakenByTheNext)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    for (int id = 1; id <= 3; ++id)
        addStudent(db, id, 300000);
    KeptBalances kept;
    ASSERT_EQ(activeBalances(db, kDay, true, &kept), activeBalances(db, kDay, true));

    std::unique_ptr<Database> early = tdb.connectAgain();
    ASSERT_TRUE(early->begin());
    addMoney(*early, 1, 400000, CitySessions, Received);
    if (server()) {
        // A transaction that starts later and commits first.
        std::unique_ptr<Database> late = tdb.connectAgain();
        addMoney(*late, 2, 600000, CitySessions, Received);
        expectKeptReading(db, kept, kDay, 1);
    }
    ASSERT_TRUE(early->commit()) << early->lastError().toStdString();
    // On the server the later transaction's student is taken again too: the last reading took
    // from the early transaction, still running then, on.
    expectKeptReading(db, kept, kDay, server() ? 2 : 1);
}

// More changed students than a probe each is worth, or another database, are read whole; another
// connection to the same database goes on from the stamps.
TEST_P(KeptBalancesTest, ManyChangesOrAnotherDatabaseAreReadWhole)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    addStudent(db, 1, 300000);
    KeptBalances kept;
    ASSERT_EQ(activeBalances(db, kDay, true, &kept), activeBalances(db, kDay, true));

    ASSERT_TRUE(db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                       "INSERT INTO tStudents (ID, Name, Family, AmountFee, Active) "
                                       "SELECT 1000 + i, 'n', 'f', 1000, 1 FROM n"),
                        {KeptBalances::kMostChanged + 1}))
        << db.lastError().toStdString();
    const std::vector<std::string> fresh = activeBalances(db, kDay, true);
    EXPECT_EQ(activeBalances(db, kDay, true, &kept), fresh);
    EXPECT_TRUE(kept.lastReadWhole());
    EXPECT_EQ(fresh.size(), std::size_t(KeptBalances::kMostChanged + 2));

    std::unique_ptr<Database> other = tdb.connectAgain();
    EXPECT_EQ(activeBalances(*other, kDay, true, &kept), fresh);
    EXPECT_FALSE(kept.lastReadWhole());

    ZV_OPEN_TEMP_DB(another, GetParam());
    addStudent(another.db(), 5, 1000);
    const std::vector<std::string> anotherSchool = activeBalances(another.db(), kDay, true, &kept);
    EXPECT_EQ(anotherSchool, activeBalances(another.db(), kDay, true));
    EXPECT_EQ(anotherSchool.size(), 1u);
    EXPECT_TRUE(kept.lastReadWhole());
}

// A stamping trigger someone dropped lets changes go unstamped; the check of the sums puts it
// back and stamps every student, so the kept readings take them all again.
TEST_P(KeptBalancesTest, TheCheckStampsEveryStudentWhenATriggerWasMissing)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    addStudent(db, 1, 300000);
    addStudent(db, 2, 300000);
    KeptBalances kept;
    ASSERT_EQ(activeBalances(db, kDay, true, &kept), activeBalances(db, kDay, true));

    ASSERT_TRUE(db.exec(server() ? QStringLiteral("DROP TRIGGER zstamp_tstudents ON tStudents")
                                 : QStringLiteral("DROP TRIGGER zstamp_tstudents_u")));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET Family = 'دیگر' WHERE ID = 2")));
    {
        Transaction tx(db);
        QVector<int> differing;
        ASSERT_TRUE(checkStudentSums(db, {StudentFilter::All, 0}, &differing)) << db.lastError().toStdString();
        ASSERT_TRUE(tx.commit());
        EXPECT_TRUE(differing.isEmpty());
    }
    EXPECT_EQ(db.scalar(student_sums_schema::installedTriggersQuery(server())).toInt(),
              student_sums_schema::triggerCount(server()));
    const std::vector<std::string> kept2 = activeBalances(db, kDay, true, &kept);
    EXPECT_EQ(kept2, activeBalances(db, kDay, true));
    EXPECT_EQ(kept.lastChanged(), 2);
}

// SQLite's stamp counter row removed behind the program's back: writes still succeed, every
// reading reads every student (there is no stamp to go on from), and the check puts the row back
// above every stamp written and stamps every student, so that a reading kept from before the
// removal takes what was written meanwhile.
TEST_P(KeptBalancesTest, WithoutTheCounterRowEveryReadingIsWhole)
{
    if (server())
        GTEST_SKIP() << "the server stamps by transaction";
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    addStudent(db, 1, 300000);
    KeptBalances kept;
    ASSERT_EQ(activeBalances(db, kDay, true, &kept), activeBalances(db, kDay, true));
    const qint64 before = db.scalar(QStringLiteral("SELECT n FROM zStampCounter")).toLongLong();
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM zStampCounter")));
    addSessions(db, 1, kDay - 1, sessions::Booked, 2);
    addMoney(db, 1, 100000, CitySessions, Received);
    KeptBalances during;
    for (int reading = 0; reading < 2; ++reading) {
        EXPECT_EQ(activeBalances(db, kDay, true, &during), activeBalances(db, kDay, true));
        EXPECT_TRUE(during.lastReadWhole());
    }
    EXPECT_LT(db.scalar(student_sums_schema::installedTriggersQuery(false)).toInt(),
              student_sums_schema::triggerCount(false));
    {
        Transaction tx(db);
        QVector<int> differing;
        ASSERT_TRUE(checkStudentSums(db, {StudentFilter::All, 0}, &differing)) << db.lastError().toStdString();
        ASSERT_TRUE(tx.commit());
    }
    // The counter made again goes on from the highest stamp written, never below it.
    EXPECT_GT(db.scalar(QStringLiteral("SELECT n FROM zStampCounter")).toLongLong(), before);
    expectKeptReading(db, kept, kDay, 1);
    addMoney(db, 1, 100000, CitySessions, Received);
    expectKeptReading(db, kept, kDay, 1);
}

// A school of the previous version: its sums rows get a stamp column (0, older than any reading),
// the stamps' table and triggers are made, and kept readings take changes from then on.
TEST_P(KeptBalancesTest, TheUpgradeStampsTheSumsOfAPreviousVersionSchool)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    addStudent(db, 1, 300000);
    addSessions(db, 1, kDay - 1, sessions::Booked, 2);
    addMoney(db, 1, 250000, CitySessions, Received);
    // Back to version 9: no stamps anywhere.
    const QStringList drops = server()
        ? QStringList{QStringLiteral("DROP TRIGGER zstamp_zstudentsums ON zStudentSums"),
                      QStringLiteral("DROP TRIGGER zstamp_tstudents ON tStudents"),
                      QStringLiteral("DROP TABLE zStudentStamps"),
                      QStringLiteral("ALTER TABLE zStudentSums DROP COLUMN zStamp")}
        : QStringList{QStringLiteral("DROP TRIGGER zstamp_zstudentsums_i"), QStringLiteral("DROP TRIGGER zstamp_zstudentsums_u"),
                      QStringLiteral("DROP TRIGGER zstamp_zstudentsums_d"), QStringLiteral("DROP TRIGGER zstamp_tstudents_i"),
                      QStringLiteral("DROP TRIGGER zstamp_tstudents_u"),    QStringLiteral("DROP TRIGGER zstamp_tstudents_d"),
                      QStringLiteral("DROP TABLE zStudentStamps"),          QStringLiteral("DROP TABLE zStampCounter"),
                      QStringLiteral("DROP INDEX ix_zstudentsums_stamp"),
                      QStringLiteral("ALTER TABLE zStudentSums DROP COLUMN zStamp")};
    for (const QString &sql : drops)
        ASSERT_TRUE(db.exec(sql)) << sql.toStdString() << ": " << db.lastError().toStdString();
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE zschema SET version = 9")));

    std::unique_ptr<Database> upgraded = tdb.connectAgain();
    ASSERT_TRUE(upgraded->ensureSchema()) << upgraded->lastError().toStdString();
    EXPECT_EQ(upgraded->scalar(QStringLiteral("SELECT version FROM zschema")).toInt(), schema::kVersion);
    EXPECT_EQ(upgraded->scalar(student_sums_schema::installedTriggersQuery(server())).toInt(),
              student_sums_schema::triggerCount(server()));
    EXPECT_EQ(upgraded->scalar(QStringLiteral("SELECT zStamp FROM zStudentSums WHERE StudentID = 1")).toLongLong(), 0);

    KeptBalances kept;
    ASSERT_EQ(activeBalances(*upgraded, kDay, true, &kept), activeBalances(*upgraded, kDay, true));
    addMoney(*upgraded, 1, 50000, CitySessions, Received);
    expectKeptReading(*upgraded, kept, kDay, 1);
}

// The debtor list read through kept balances is the list read afresh, in either mode.
TEST_P(KeptBalancesTest, TheDebtorListsThroughKeptBalancesAreTheFreshLists)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    for (int id = 1; id <= 6; ++id) {
        addStudent(db, id, 100000);
        addSessions(db, id, kDay - 2, sessions::Booked, id);
        addMoney(db, id, 300000 * (id % 4), CitySessions, Received);
    }
    KeptBalances kept;
    for (int round = 0; round < 2; ++round) {
        for (DebtorMode mode : {DebtorMode::Debtors, DebtorMode::Creditors}) {
            DebtorList fresh, throughKept;
            ASSERT_TRUE(debtorList(db, mode, kDay, &fresh));
            ASSERT_TRUE(debtorList(db, mode, kDay, &throughKept, &kept));
            EXPECT_FALSE(fresh.rows.isEmpty());
            ASSERT_EQ(throughKept.rows.size(), fresh.rows.size());
            for (int i = 0; i < fresh.rows.size(); ++i) {
                EXPECT_EQ(throughKept.rows[i].id, fresh.rows[i].id);
                EXPECT_EQ(throughKept.rows[i].amount, fresh.rows[i].amount);
            }
            EXPECT_EQ(throughKept.total, fresh.total);
        }
        addMoney(db, 1, 2000000, CitySessions, Received); // the debtor becomes a creditor
    }
}

ZV_ACCOUNTING_BACKENDS(KeptBalancesTest);
