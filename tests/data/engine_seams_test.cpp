#include "data/database.h"
#include "data/row_cursor.h"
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

// A statement with values is prepared once per connection and used again: the same text run many
// times keeps one statement (the server lists one prepared statement for it), each run with its
// own values and its own count of changed rows.
TEST_P(EngineSeams, StatementsWithValuesArePreparedOnceAndReused)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    const QString insert = QStringLiteral("INSERT INTO tPhoneBook (ID, Name) VALUES (?, ?)");
    const QString rename = QStringLiteral("UPDATE tPhoneBook SET Name = ? WHERE ID >= ?");
    for (int id = 1; id <= 4; ++id)
        ASSERT_TRUE(db.exec(insert, {id, QStringLiteral("n%1").arg(id)})) << db.lastError().toStdString();
    const int kept = db.preparedStatementCount();
    EXPECT_GE(kept, 1);
    const struct {
        int from;
        int changed;
    } cases[] = {{3, 2}, {9, 0}, {1, 4}};
    for (const auto &c : cases) {
        QSqlQuery q;
        ASSERT_TRUE(db.exec(rename, {QStringLiteral("m%1").arg(c.from), c.from}, &q)) << db.lastError().toStdString();
        EXPECT_EQ(q.numRowsAffected(), c.changed) << "from " << c.from;
    }
    EXPECT_EQ(db.preparedStatementCount(), kept + 1) << "the update is kept once, not once a run";
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tPhoneBook WHERE Name = ?"), {QStringLiteral("m1")}).toInt(), 4);
    if (GetParam() == Backend::Postgres) {
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE ?"),
                            {QStringLiteral("%UPDATE tPhoneBook SET Name = $1 WHERE ID >= $2%")})
                      .toInt(),
                  1);
    }
    // A schema check lets the statements go; the next run prepares again and works.
    ASSERT_TRUE(db.ensureSchema());
    EXPECT_EQ(db.preparedStatementCount(), 0);
    EXPECT_TRUE(db.exec(rename, {QStringLiteral("x"), 4}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Name FROM tPhoneBook WHERE ID = ?"), {4}).toString(), QStringLiteral("x"));
}

// Values reach the database as they are, whatever they hold: quotes, backslashes, question
// marks, Persian text, NULL, an unset text (stored empty), large numbers and booleans;
// a question mark inside a quoted literal of the statement is text, not a value's place.
TEST_P(EngineSeams, ValuesOfEveryKindRoundTripThroughKeptStatements)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE zvValues (ID BIGINT, Name TEXT, intValue BIGINT, strValue TEXT)")));
    const QString insert = QStringLiteral("INSERT INTO zvValues (ID, Name, intValue, strValue) VALUES (?, ?, ?, ?)");
    const QStringList texts{QStringLiteral("it's"), QStringLiteral("'); DELETE FROM zvValues; --"),
                            QStringLiteral("back\\slash \\' \\\\"), QStringLiteral("why? $1 ?"),
                            QStringLiteral("آموزشگاه «نمونه» ی ک"), QStringLiteral("tab\tnew\nline")};
    for (int i = 0; i < texts.size(); ++i)
        ASSERT_TRUE(db.exec(insert, {i + 1, texts.at(i), qint64(9000000000LL) + i, texts.at(i)}))
            << db.lastError().toStdString();
    for (int i = 0; i < texts.size(); ++i) {
        QSqlQuery q;
        ASSERT_TRUE(db.exec(QStringLiteral("SELECT Name, intValue, strValue FROM zvValues WHERE ID = ?"), {i + 1}, &q));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), texts.at(i));
        EXPECT_EQ(q.value(1).toLongLong(), 9000000000LL + i);
        EXPECT_EQ(q.value(2).toString(), texts.at(i));
    }
    // An unset text is stored empty; a null value of another kind stays NULL.
    ASSERT_TRUE(db.exec(insert, {20, QString(), QVariant(QMetaType(QMetaType::LongLong)), QStringLiteral("")}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM zvValues WHERE ID = ? AND Name = '' AND intValue IS NULL"), {20})
                  .toInt(),
              1);
    // A quoted question mark is text: one value's place here, not two.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM zvValues WHERE Name = 'why? $1 ?' OR ID = ?"), {1}).toInt(), 2);
    // Booleans compare as the database's own.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM zvValues WHERE (intValue > ?) = ?"), {qint64(9000000002LL), true})
                  .toInt(),
              3);
}

// A caller reading the rows of a statement while the same text runs again (a nested read, a
// write between two rows) keeps his rows; a kept statement prepared in a transaction that was
// rolled back still runs afterwards.
TEST_P(EngineSeams, NestedRunsOfOneTextAndRolledBackTransactionsKeepTheirRows)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    const QString insert = QStringLiteral("INSERT INTO tPhoneBook (ID, Name) VALUES (?, ?)");
    for (int id = 1; id <= 5; ++id)
        ASSERT_TRUE(db.exec(insert, {id, QStringLiteral("p")}));
    const QString read = QStringLiteral("SELECT ID FROM tPhoneBook WHERE ID >= ? ORDER BY ID");
    QSqlQuery outer;
    ASSERT_TRUE(db.exec(read, {1}, &outer));
    QList<int> seen;
    while (outer.next()) {
        seen << outer.value(0).toInt();
        EXPECT_EQ(db.scalar(read, {outer.value(0).toInt()}).toInt(), outer.value(0).toInt());
        EXPECT_TRUE(db.exec(QStringLiteral("UPDATE tPhoneBook SET Name = ? WHERE ID = ?"), {QStringLiteral("q"), seen.last()}));
    }
    EXPECT_EQ(seen, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tPhoneBook WHERE Name = ?"), {QStringLiteral("q")}).toInt(), 5);

    const QString remove = QStringLiteral("DELETE FROM tPhoneBook WHERE ID = ?");
    {
        Transaction tx(db);
        ASSERT_TRUE(tx.ok());
        ASSERT_TRUE(db.exec(remove, {1}));
    } // rolled back
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tPhoneBook WHERE ID > ?"), {0}).toInt(), 5);
    EXPECT_TRUE(db.exec(remove, {2})) << db.lastError().toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tPhoneBook WHERE ID > ?"), {0}).toInt(), 4);
    // A failed run leaves nothing behind that breaks the next one.
    EXPECT_FALSE(db.exec(QStringLiteral("INSERT INTO tPhoneBook (ID, Name) VALUES (?, ?, ?)"), {1, 2, 3}));
    EXPECT_TRUE(db.exec(insert, {9, QStringLiteral("r")})) << db.lastError().toStdString();
}

// Rows read through a cursor straight from the client library hold what the database holds: texts
// of every kind, numbers beyond 32 bits, NULLs (0 and empty, and said to be NULL), the database's
// own booleans; a read of the same text inside another's rows, a read after the kept statements
// were let go of and a read after a rolled-back transaction each give their whole rows; a failed
// read says why and leaves the next one working.
TEST_P(EngineSeams, CursorReadsEveryValueAsStored)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE zvValues (ID BIGINT, Name TEXT, intValue BIGINT, strValue TEXT)")));
    const QString insert = QStringLiteral("INSERT INTO zvValues (ID, Name, intValue, strValue) VALUES (?, ?, ?, ?)");
    const QStringList texts{QStringLiteral("it's"), QStringLiteral("آموزشگاه «نمونه» ی ک"), QStringLiteral("tab\tnew\nline"),
                            QStringLiteral("")};
    for (int i = 0; i < texts.size(); ++i)
        ASSERT_TRUE(db.exec(insert, {i + 1, texts.at(i), qint64(-9000000000LL) - i, texts.at(i)})) << db.lastError().toStdString();
    ASSERT_TRUE(db.exec(insert, {9, QStringLiteral("n"), QVariant(QMetaType(QMetaType::LongLong)), QStringLiteral("x")}));

    const QString all = QStringLiteral("SELECT ID, Name, intValue, strValue, (intValue < ?) FROM zvValues WHERE ID >= ? ORDER BY ID");
    auto readAll = [&](int from) {
        RowCursor c;
        QStringList out;
        EXPECT_TRUE(db.read(all, {qint64(-9000000001LL), from}, &c)) << db.lastError().toStdString();
        while (c.next())
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(c.integer(0))
                       .arg(c.text(1))
                       .arg(c.isNull(2) ? QStringLiteral("null:%1").arg(c.integer(2)) : QString::number(c.integer(2)))
                       .arg(c.text(3))
                       .arg(c.flag(4) ? 1 : 0)
                       .arg(c.isNull(4) ? 1 : 0);
        EXPECT_TRUE(c.ok());
        return out;
    };
    const QStringList expected{QStringLiteral("1|it's|-9000000000|it's|0|0"),
                               QStringLiteral("2|آموزشگاه «نمونه» ی ک|-9000000001|آموزشگاه «نمونه» ی ک|0|0"),
                               QStringLiteral("3|tab\tnew\nline|-9000000002|tab\tnew\nline|1|0"),
                               QStringLiteral("4||-9000000003||1|0"), QStringLiteral("9|n|null:0|x|0|1")};
    EXPECT_EQ(readAll(1), expected);

    // The same text read again inside the first read's rows.
    {
        RowCursor outer;
        ASSERT_TRUE(db.read(all, {qint64(0), 1}, &outer));
        int rows = 0;
        while (outer.next()) {
            ++rows;
            EXPECT_EQ(readAll(int(outer.integer(0))), expected.mid(rows - 1)) << "inside row " << rows;
        }
        EXPECT_EQ(rows, 5);
    }
    // Kept statements let go of, a transaction rolled back with the read's own uncommitted row.
    db.forgetStatements();
    EXPECT_EQ(readAll(9), expected.mid(4));
    {
        Transaction tx(db);
        ASSERT_TRUE(tx.ok());
        ASSERT_TRUE(db.exec(insert, {10, QStringLiteral("t"), qint64(5), QStringLiteral("u")}));
        EXPECT_EQ(readAll(9), expected.mid(4) << QStringLiteral("10|t|5|u|0|0"));
    }
    EXPECT_EQ(readAll(1), expected);

    RowCursor bad;
    EXPECT_FALSE(db.read(QStringLiteral("SELECT NoSuchColumn FROM zvValues WHERE ID = ?"), {1}, &bad));
    EXPECT_FALSE(db.lastError().isEmpty());
    EXPECT_FALSE(bad.next());
    EXPECT_EQ(readAll(4), expected.mid(3));
}

INSTANTIATE_TEST_SUITE_P(Backends, EngineSeams, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return backendName(info.param).toStdString(); });
