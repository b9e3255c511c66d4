#include "data/tables.h"
#include "support/temp_database.h"

#include <QFile>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

// A database written by an older layout: no hidden key, columns missing, rows present.
TEST(Schema, OlderSqliteLayoutIsUpgradedWithoutLosingRows)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("velmora.db"));
    {
        Database old;
        ASSERT_TRUE(old.openSqlite(file));
        ASSERT_TRUE(old.exec(QStringLiteral("CREATE TABLE tStudents (ID INTEGER, Name TEXT, Family TEXT, Debit INTEGER)")));
        ASSERT_TRUE(old.exec(QStringLiteral("INSERT INTO tStudents VALUES (1, 'علی', 'رضایی', 3000000000)")));
        ASSERT_TRUE(old.exec(QStringLiteral("INSERT INTO tStudents VALUES (2, 'Sara', 'K', 0)")));
        ASSERT_TRUE(old.exec(QStringLiteral("CREATE TABLE tCars (zkey INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Name TEXT)")));
        ASSERT_TRUE(old.exec(QStringLiteral("INSERT INTO tCars (ID, Name) VALUES (4, 'Pride')")));
    }
    Database db;
    ASSERT_TRUE(db.openSqlite(file));
    ASSERT_TRUE(db.ensureSchema()) << db.lastError().toStdString();
    CStudentsSet s(db);
    ASSERT_TRUE(s.Open()) << s.lastError().toStdString();
    ASSERT_EQ(s.CountRows(), 2);
    s.MoveFirst();
    EXPECT_EQ(s.Name, QStringLiteral("علی"));
    EXPECT_EQ(s.Debit, qint64(3000000000));
    EXPECT_TRUE(s.NationalID.isEmpty());
    ASSERT_TRUE(s.Edit());
    s.NationalID = QStringLiteral("123");
    ASSERT_TRUE(s.Update()) << s.lastError().toStdString();

    CCarsSet cars(db);
    ASSERT_TRUE(cars.Open());
    ASSERT_EQ(cars.CountRows(), 1);
    cars.MoveFirst();
    EXPECT_EQ(cars.Name, QStringLiteral("Pride"));
    EXPECT_TRUE(cars.CarNumber.isEmpty());
    // A second run finds the current version and changes nothing.
    ASSERT_TRUE(db.ensureSchema());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM zschema")).toInt(), 1);
}

TEST(Schema, OlderServerLayoutGetsWideMoneyColumns)
{
    if (!postgresConfigured()) {
        if (postgresRequired())
            FAIL() << "ZV_TEST_PG is not set";
        GTEST_SKIP() << "no PostgreSQL server for this run";
    }
    TempDatabase tdb(Backend::Postgres);
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    Database &db = tdb.db();
    // Make the fresh database look old: 32-bit money, no version.
    ASSERT_TRUE(db.exec(QStringLiteral("DROP TABLE tAccounting")));
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE tAccounting (Date INTEGER, Amount INTEGER, StudentID INTEGER)")));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tAccounting VALUES (14050101, 2000000000, 3)")));
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM zschema")));
    ASSERT_TRUE(db.ensureSchema()) << db.lastError().toStdString();
    CAccountingSet acc(db);
    ASSERT_TRUE(acc.Open()) << acc.lastError().toStdString();
    ASSERT_EQ(acc.CountRows(), 1);
    acc.MoveFirst();
    EXPECT_EQ(acc.Amount, 2000000000);
    ASSERT_TRUE(acc.Edit());
    acc.Amount = qint64(9000000000);
    ASSERT_TRUE(acc.Update()) << acc.lastError().toStdString();
    ASSERT_TRUE(acc.Requery());
    EXPECT_EQ(acc.Amount, qint64(9000000000));
}

TEST(Schema, NewerVersionIsRefused)
{
    TempDatabase tdb(Backend::Sqlite);
    ASSERT_TRUE(tdb.ok());
    ASSERT_TRUE(tdb.db().exec(QStringLiteral("UPDATE zschema SET version = 99")));
    EXPECT_FALSE(tdb.db().ensureSchema());
    EXPECT_TRUE(tdb.db().lastError().contains(QStringLiteral("newer")));
}

TEST(Schema, BadFilesAndFoldersFailCleanly)
{
    QTemporaryDir dir;
    // A file that is not a database.
    const QString junk = dir.filePath(QStringLiteral("velmora.db"));
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'z'));
    }
    Database db;
    EXPECT_FALSE(db.openSqlite(junk));
    EXPECT_FALSE(db.isOpen());
    CStudentsSet s(db);
    EXPECT_FALSE(s.Open());
    EXPECT_FALSE(s.IsOpen());
    s.AddNew();
    EXPECT_FALSE(s.Update());
    // A folder that does not exist.
    EXPECT_FALSE(db.openSqlite(dir.filePath(QStringLiteral("missing/velmora.db"))));
    // An unreachable server.
    EXPECT_FALSE(db.openPostgres(QStringLiteral("host=127.0.0.1;port=1;uid=x;pwd=secret-pw")));
    EXPECT_FALSE(db.lastError().contains(QStringLiteral("secret-pw")));
}

TEST(Schema, EveryTableIsCreatedInBindingOrder)
{
    TempDatabase tdb(Backend::Sqlite);
    ASSERT_TRUE(tdb.ok());
    for (const schema::Table *t : schema::mainTables()) {
        QStringList expected{QStringLiteral("zkey")};
        for (const schema::Column &c : t->columns)
            expected << QString::fromLatin1(c.name);
        EXPECT_EQ(tdb.db().columnsOf(QString::fromLatin1(t->name)), expected) << t->name;
    }
    EXPECT_EQ(schema::mainTables().size(), size_t(18));
    const schema::Table *edu = schema::findMain(QStringLiteral("tEducators"));
    ASSERT_NE(edu, nullptr);
    for (const char *misspelt : {"salyExtend", "SendToLicCenetr"})
        EXPECT_GE(edu->indexOf(QLatin1String(misspelt)), 0) << misspelt;
    EXPECT_GE(schema::findMain(QStringLiteral("tPhoneBook"))->indexOf(QStringLiteral("NecTel")), 0);
    EXPECT_FALSE(schema::findMain(QStringLiteral("tAccounting"))->hasId());
    EXPECT_FALSE(schema::findMain(QStringLiteral("tEduSalary"))->hasId());
}

// Two workstations opening a new server database at the same moment both end up with the schema.
TEST(Schema, TwoWorkstationsCreateTheServerSchemaTogether)
{
    if (!postgresConfigured()) {
        if (postgresRequired())
            FAIL() << "ZV_TEST_PG is not set";
        GTEST_SKIP() << "no PostgreSQL server for this run";
    }
    const QString name = QStringLiteral("zvschema_%1").arg(QCoreApplication::applicationPid());
    const QString connect = qEnvironmentVariable("ZV_TEST_PG") + QStringLiteral(";dbname=") + name;
    {
        Database first;
        ASSERT_TRUE(first.openPostgres(connect)) << first.lastError().toStdString(); // creates it
    }
    struct Opener : QThread {
        QString connect;
        bool ok = false;
        QString error;
        void run() override
        {
            Database db;
            ok = db.openPostgres(connect) && db.ensureSchema();
            error = db.lastError();
        }
    } a, b;
    a.connect = b.connect = connect;
    a.start();
    b.start();
    a.wait();
    b.wait();
    EXPECT_TRUE(a.ok) << a.error.toStdString();
    EXPECT_TRUE(b.ok) << b.error.toStdString();
    Database admin;
    ASSERT_TRUE(admin.openPostgres(qEnvironmentVariable("ZV_TEST_PG") + QStringLiteral(";dbname=postgres")));
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
}
