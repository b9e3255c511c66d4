#include "data/database.h"
#include "support/temp_database.h"

#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

// The engine seams of Database behave alike on both engines: session locks (a second connection,
// another workstation on the server or another window of the program in SingleUser mode, sees
// the locks of the first), the catalogue answers and read-only runs.
class EngineSeams : public ::testing::TestWithParam<Backend>
{
};

namespace {
using Kind = Database::SessionLock;
using Access = Database::Access;
using Wait = Database::Wait;
} // namespace

TEST_P(EngineSeams, ExclusiveAndSharedHoldersSeeEachOther)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &one = tdb.db();
    auto two = tdb.connectAgain();
    ASSERT_TRUE(two);

    // exclusive against exclusive, per ID
    ASSERT_TRUE(one.lockSession(Kind::ArchiveMove, 5, Access::Exclusive, Wait::Try));
    EXPECT_FALSE(two->lockSession(Kind::ArchiveMove, 5, Access::Exclusive, Wait::Try));
    EXPECT_TRUE(two->lockSession(Kind::ArchiveMove, 6, Access::Exclusive, Wait::Try));
    two->unlockSession(Kind::ArchiveMove, 6, Access::Exclusive);
    // the same ID of another kind is another lock
    EXPECT_TRUE(two->lockSession(Kind::Backup, 5, Access::Exclusive, Wait::Try));
    two->unlockSession(Kind::Backup, 5, Access::Exclusive);
    one.unlockSession(Kind::ArchiveMove, 5, Access::Exclusive);
    EXPECT_TRUE(two->lockSession(Kind::ArchiveMove, 5, Access::Exclusive, Wait::Try));
    two->unlockSession(Kind::ArchiveMove, 5, Access::Exclusive);

    // shared holders together keep an exclusive one out until the last lets go
    ASSERT_TRUE(one.lockSession(Kind::Backup, 0, Access::Shared, Wait::Try));
    ASSERT_TRUE(two->lockSession(Kind::Backup, 0, Access::Shared, Wait::Try));
    auto three = tdb.connectAgain();
    EXPECT_FALSE(three->lockSession(Kind::Backup, 0, Access::Exclusive, Wait::Try));
    one.unlockSession(Kind::Backup, 0, Access::Shared);
    EXPECT_FALSE(three->lockSession(Kind::Backup, 0, Access::Exclusive, Wait::Try));
    two->unlockSession(Kind::Backup, 0, Access::Shared);
    ASSERT_TRUE(three->lockSession(Kind::Backup, 0, Access::Exclusive, Wait::Try));
    EXPECT_FALSE(one.lockSession(Kind::Backup, 0, Access::Shared, Wait::Try));
    three->unlockSession(Kind::Backup, 0, Access::Exclusive);
    EXPECT_TRUE(one.lockSession(Kind::Backup, 0, Access::Shared, Wait::Try));
    one.unlockSession(Kind::Backup, 0, Access::Shared);
}

// A waiting lock returns once the holder lets go, not before.
TEST_P(EngineSeams, WaitingLockReturnsWhenReleased)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &one = tdb.db();
    ASSERT_TRUE(one.lockSession(Kind::ArchiveMove, 9, Access::Exclusive, Wait::Block));
    std::atomic<int> state{0};
    QThread *waiter = QThread::create([&] {
        auto two = tdb.connectAgain();
        state = 1;
        const bool got = two && two->lockSession(Kind::ArchiveMove, 9, Access::Exclusive, Wait::Block);
        state = got ? 2 : 3;
        if (got)
            two->unlockSession(Kind::ArchiveMove, 9, Access::Exclusive);
    });
    waiter->start();
    while (state == 0)
        QThread::msleep(5);
    QThread::msleep(200);
    EXPECT_EQ(state.load(), 1); // still waiting
    one.unlockSession(Kind::ArchiveMove, 9, Access::Exclusive);
    ASSERT_TRUE(waiter->wait(10000));
    EXPECT_EQ(state.load(), 2);
    delete waiter;
}

TEST_P(EngineSeams, CatalogueKnowsIndexesAndMoneyColumns)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    EXPECT_TRUE(db.indexExists(QStringLiteral("ix_students_family")));
    EXPECT_FALSE(db.indexExists(QStringLiteral("ix_no_such_index")));
    const QString debit = db.columnType(QStringLiteral("tStudents"), QStringLiteral("Debit"));
    if (db.mode() == DatabaseMode::Network)
        EXPECT_EQ(debit, QStringLiteral("bigint"));
    else
        EXPECT_TRUE(debit.isEmpty()); // SQLite columns have no fixed type
}

// One result query given to several statements in turn holds each statement's rows whole.
TEST_P(EngineSeams, ResultQueryReusedHoldsEveryRow)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    for (int id = 1; id <= 5; ++id)
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family, Sex) VALUES (?, 'a', 'b', ?)"),
                            {id, id % 2}))
            << db.lastError().toStdString();
    QSqlQuery q;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(db.exec(QStringLiteral("SELECT Sex, COUNT(*) FROM tStudents WHERE ID >= ? GROUP BY Sex ORDER BY Sex"),
                            {1}, &q))
            << db.lastError().toStdString();
        QList<QPair<int, int>> rows;
        while (q.next())
            rows.append({q.value(0).toInt(), q.value(1).toInt()});
        EXPECT_EQ(rows, (QList<QPair<int, int>>{{0, 2}, {1, 3}})) << round;
    }
}

// A read-only run refuses writes, stops a statement whose time is up and leaves the connection
// as it was.
TEST_P(EngineSeams, ReadOnlyRunRefusesWritesAndStopsWhenTimeIsUp)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    const QString insert = QStringLiteral("INSERT INTO tPhoneBook (ID, Name) VALUES (?, 'x')");
    const QString endless = QStringLiteral(
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT COUNT(*) FROM c");
    {
        ReadOnlyRun run(db, 60000);
        ASSERT_TRUE(run.ok());
        EXPECT_TRUE(db.exec(QStringLiteral("SELECT COUNT(*) FROM tPhoneBook")));
        EXPECT_FALSE(run.timedOut(true));
        EXPECT_FALSE(db.exec(insert, {1}));
        EXPECT_FALSE(run.timedOut(false)); // refused, not stopped
    }
    {
        ReadOnlyRun run(db, 100);
        ASSERT_TRUE(run.ok());
        EXPECT_FALSE(db.exec(endless));
        EXPECT_TRUE(run.timedOut(false));
    }
    // Afterwards the connection writes again.
    EXPECT_TRUE(db.exec(insert, {2}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tPhoneBook")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, EngineSeams, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return backendName(info.param).toStdString(); });
