#include "data/tables.h"
#include "support/query_plan.h"
#include "support/temp_database.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

// A database written by an older layout: no hidden key, columns missing, columns this program
// does not know, NULLs, rows present. Every row and every value survives the upgrade.
TEST(Schema, OlderSqliteLayoutIsUpgradedWithoutLosingAnything)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("velmora.db"));
    {
        Database old;
        ASSERT_TRUE(old.openSqlite(file, Database::OpenMode::Create));
        ASSERT_TRUE(old.exec(QStringLiteral("CREATE TABLE tStudents (ID INTEGER, Name TEXT, Family TEXT, Debit INTEGER, Notes TEXT, \"Old Code\" INTEGER)")));
        ASSERT_TRUE(old.exec(QStringLiteral("CREATE INDEX ix_old_names ON tStudents (Name)")));
        ASSERT_TRUE(old.exec(QStringLiteral("INSERT INTO tStudents VALUES (1, 'علی', 'رضایی', 3000000000, 'پرونده کامل', 17)")));
        ASSERT_TRUE(old.exec(QStringLiteral("INSERT INTO tStudents VALUES (2, 'Sara', NULL, NULL, NULL, NULL)")));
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
    // The unknown columns and their values are still there, after an edit too.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Notes FROM tStudents WHERE ID = 1")).toString(),
              QStringLiteral("پرونده کامل"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT \"Old Code\" FROM tStudents WHERE ID = 1")).toInt(), 17);
    // NULLs of the older program became the defaults.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Family || '|' || Debit FROM tStudents WHERE ID = 2")).toString(),
              QStringLiteral("|0"));
    // The indexes of the current schema are there (the old table's went with it).
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'ux_students_id'")).toInt(), 1);

    CCarsSet cars(db);
    ASSERT_TRUE(cars.Open());
    ASSERT_EQ(cars.CountRows(), 1);
    cars.MoveFirst();
    EXPECT_EQ(cars.Name, QStringLiteral("Pride"));
    EXPECT_TRUE(cars.CarNumber.isEmpty());
    // A second run finds the current version and changes nothing.
    ASSERT_TRUE(db.ensureSchema());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM zschema")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT version FROM zschema")).toInt(), schema::kVersion);
}

namespace {
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Only creating a school makes one. A missing file stays missing, an empty file stays empty, and a
// database of another program is refused in either mode, byte for byte as it was.
TEST(Schema, ForeignOrEmptyDatabasesAreNeverAdopted)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.db"));
    Database db;
    EXPECT_FALSE(db.openSqlite(missing));
    EXPECT_EQ(db.problem(), Database::Problem::Missing);
    EXPECT_FALSE(QFileInfo::exists(missing));

    const QString empty = dir.filePath(QStringLiteral("empty.db"));
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(db.openSqlite(empty));
    EXPECT_FALSE(db.ensureSchema());
    EXPECT_EQ(db.problem(), Database::Problem::Missing);
    db.close();
    EXPECT_EQ(QFileInfo(empty).size(), 0);

    const QString foreign = dir.filePath(QStringLiteral("foreign.db"));
    {
        Database other;
        ASSERT_TRUE(other.openSqlite(foreign, Database::OpenMode::Create));
        ASSERT_TRUE(other.exec(QStringLiteral("CREATE TABLE invoices (n INTEGER, customer TEXT)")));
        ASSERT_TRUE(other.exec(QStringLiteral("INSERT INTO invoices VALUES (1, 'x')")));
    }
    const QByteArray before = fileBytes(foreign);
    ASSERT_FALSE(before.isEmpty());
    for (auto mode : {Database::OpenMode::Existing, Database::OpenMode::Create}) {
        ASSERT_TRUE(db.openSqlite(foreign, mode));
        EXPECT_FALSE(db.ensureSchema(Database::Role::Main, mode));
        EXPECT_EQ(db.problem(), Database::Problem::NotASchool);
        EXPECT_TRUE(db.lastError().contains(QStringLiteral("foreign.db"))) << db.lastError().toStdString();
        db.close();
        EXPECT_EQ(fileBytes(foreign), before);
        EXPECT_FALSE(QFileInfo::exists(foreign + QStringLiteral("-wal")));
    }

    // Creating makes a school the owner alone can read.
    const QString fresh = dir.filePath(QStringLiteral("velmora.db"));
    ASSERT_TRUE(db.openSqlite(fresh, Database::OpenMode::Create));
    ASSERT_TRUE(db.ensureSchema(Database::Role::Main, Database::OpenMode::Create)) << db.lastError().toStdString();
    EXPECT_EQ(QFileInfo(fresh).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA secure_delete")).toInt(), 1);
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

// The tables are checked against a list kept apart from the code (tests/fixtures), so that a
// column misspelt in the schema cannot pass by agreeing with itself.
TEST(Schema, EveryTableIsCreatedInBindingOrder)
{
    TempDatabase tdb(Backend::Sqlite);
    ASSERT_TRUE(tdb.ok());
    QFile list(QStringLiteral(ZV_TEST_DATA_DIR "/table_columns.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList listed;
    while (!list.atEnd()) {
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString table = parts.takeFirst();
        listed << table;
        const schema::Table *t = schema::findMain(table);
        ASSERT_NE(t, nullptr) << table.toStdString();
        QStringList expected{QStringLiteral("zkey")};
        for (int i = 0; i < parts.size(); ++i) {
            const QString name = parts[i].section(QLatin1Char(':'), 0, 0);
            const QString type = parts[i].section(QLatin1Char(':'), 1);
            expected << name;
            ASSERT_LT(size_t(i), t->columns.size()) << table.toStdString();
            const schema::Type have = t->columns[i].type;
            // Amounts of money are wider than the other long columns; the rest match exactly.
            const bool typeOk = (type == QLatin1String("long") && (have == schema::Type::Long || have == schema::Type::Money))
                                || (type == QLatin1String("int") && have == schema::Type::Int)
                                || (type == QLatin1String("byte") && have == schema::Type::Byte)
                                || (type == QLatin1String("bool") && have == schema::Type::Bool)
                                || (type == QLatin1String("text") && have == schema::Type::Text);
            EXPECT_TRUE(typeOk) << table.toStdString() << "." << name.toStdString() << " " << type.toStdString();
        }
        EXPECT_EQ(tdb.db().columnsOf(table), expected) << table.toStdString();
    }
    EXPECT_EQ(listed.size(), int(schema::mainTables().size()));
    const schema::Table *edu = schema::findMain(QStringLiteral("tEducators"));
    ASSERT_NE(edu, nullptr);
    for (const char *misspelt : {"salyExtend", "SendToLicCenetr"})
        EXPECT_GE(edu->indexOf(QLatin1String(misspelt)), 0) << misspelt;
    EXPECT_GE(schema::findMain(QStringLiteral("tPhoneBook"))->indexOf(QStringLiteral("NecTel")), 0);
    EXPECT_FALSE(schema::findMain(QStringLiteral("tAccounting"))->hasId());
    EXPECT_FALSE(schema::findMain(QStringLiteral("tEduSalary"))->hasId());
}

// Four workstations making the same new school on the server at the same moment: the database and
// its schema are made once, and every workstation opens them.
TEST(Schema, FourWorkstationsCreateTheServerSchoolTogether)
{
    if (!postgresConfigured()) {
        if (postgresRequired())
            FAIL() << "ZV_TEST_PG is not set";
        GTEST_SKIP() << "no PostgreSQL server for this run";
    }
    const QString name = QStringLiteral("zvschema_%1").arg(QCoreApplication::applicationPid());
    const QString connect = qEnvironmentVariable("ZV_TEST_PG") + QStringLiteral(";dbname=") + name;
    struct Opener : QThread {
        QString connect;
        bool ok = false;
        QString error;
        void run() override
        {
            Database db;
            ok = db.openPostgres(connect, Database::Role::Main, Database::OpenMode::Create)
                 && db.ensureSchema(Database::Role::Main, Database::OpenMode::Create);
            error = db.lastError();
        }
    } openers[4];
    for (Opener &o : openers) {
        o.connect = connect;
        o.start();
    }
    for (Opener &o : openers)
        o.wait();
    for (const Opener &o : openers)
        EXPECT_TRUE(o.ok) << o.error.toStdString();
    {
        Database check;
        ASSERT_TRUE(check.openPostgres(connect));
        ASSERT_TRUE(check.ensureSchema());
        EXPECT_EQ(check.scalar(QStringLiteral("SELECT COUNT(*) FROM zschema")).toInt(), 1);
        EXPECT_EQ(check.scalar(QStringLiteral("SELECT COUNT(*) FROM tSetting WHERE ID = 106")).toInt(), 1);
    }
    Database admin;
    ASSERT_TRUE(admin.openPostgres(qEnvironmentVariable("ZV_TEST_PG") + QStringLiteral(";dbname=postgres")));
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
}

// A school of the first version whose IDs repeat: the upgrade names every repeated ID and changes
// nothing, so the staff can decide which row is right.
class SchemaUpgrade : public ::testing::TestWithParam<Backend>
{
};

TEST_P(SchemaUpgrade, RepeatedIdsAreReportedAndNothingChanges)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // Make it look like version 1: no unique indexes, repeated IDs.
    for (const char *ix : {"ux_students_id", "ux_users_name"})
        ASSERT_TRUE(db.exec(QStringLiteral("DROP INDEX %1").arg(QLatin1String(ix))));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE zschema SET version = 1")));
    for (int id : {5, 5, 5, 6, 9, 9})
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name) VALUES (?, 'x')"), {id}));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tUsers (ID, UserName) VALUES (1, 'ali'), (2, 'ali')")));

    auto again = tdb.connectAgain();
    ASSERT_TRUE(again->isOpen());
    EXPECT_FALSE(again->ensureSchema());
    EXPECT_EQ(again->problem(), Database::Problem::Duplicates);
    const QString error = again->lastError();
    EXPECT_TRUE(error.contains(QStringLiteral("tStudents ID = 5 (3 rows)"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("tStudents ID = 9 (2 rows)"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("tUsers UserName = ali (2 rows)"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("ID = 6"))) << error.toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT version FROM zschema")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tStudents")).toInt(), 6);

    // Once the staff mend the rows, the upgrade goes through and the index guards the IDs.
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM tStudents WHERE ID IN (5, 9)")));
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM tUsers WHERE ID = 2")));
    ASSERT_TRUE(again->ensureSchema()) << again->lastError().toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT version FROM zschema")).toInt(), schema::kVersion);
    EXPECT_FALSE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name) VALUES (6, 'y')")));
}

// A school of version 2: exam rows numbered by the old tick count, no post list, no row counters.
// The step adds the post list and starts each row counter at its table's largest ID, so the next
// row never takes an old row's number.
TEST_P(SchemaUpgrade, ExamRowCountersStartAboveTheRowsOfVersionTwo)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_TRUE(db.exec(QStringLiteral("DROP TABLE tPostList")));
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM tSetting WHERE ID IN (112, 114, 116)")));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE zschema SET version = 2")));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tExcList (ID, ListName) VALUES (2000000000, 'a'), (35, 'b')")));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tTheoList (ID, ListName) VALUES (77, 'a')")));

    auto again = tdb.connectAgain();
    ASSERT_TRUE(again->ensureSchema()) << again->lastError().toStdString();
    EXPECT_TRUE(db.tableExists(QStringLiteral("tPostList")));
    CSettingSet counters(db);
    EXPECT_EQ(counters.NextCounter(CSettingSet::CounterExcList), 2000000001);
    EXPECT_EQ(counters.NextCounter(CSettingSet::CounterTheoList), 78);
    EXPECT_EQ(counters.NextCounter(CSettingSet::CounterPostList), 1);
    // The counters are made once: a later start leaves them where they are.
    ASSERT_TRUE(again->ensureSchema());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tSetting WHERE ID = 112")).toInt(), 1);
}

// A school of version 3 has no table of sent reminders: the step adds it with its unique index on
// the session's key, and keeps the school's rows.
TEST_P(SchemaUpgrade, VersionThreeGainsTheSentRemindersWithOneRowASession)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_TRUE(db.exec(QStringLiteral("DROP TABLE zReminder")));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE zschema SET version = 3")));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tTimeSheet (ID, StudentID, Date) VALUES (5, 1001, 14050922)")));

    auto again = tdb.connectAgain();
    ASSERT_TRUE(again->ensureSchema()) << again->lastError().toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT version FROM zschema")).toInt(), schema::kVersion);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tTimeSheet")).toInt(), 1);
    const QString insert = QStringLiteral("INSERT INTO zReminder (SessionKey, SessionID, Date, StudentID, Mobile, State, "
                                          "ExitCode, SentDate, SentTime, Workstation) "
                                          "VALUES (?, 5, 14050922, 1001, '0912', 2, 0, 14050921, 210000, 'a')");
    const qint64 bigKey = qint64(5) << 33; // row keys are 64-bit
    EXPECT_TRUE(db.exec(insert, {bigKey})) << db.lastError().toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT SessionKey FROM zReminder")).toLongLong(), bigKey);
    EXPECT_FALSE(again->exec(insert, {bigKey}));
}

// A school of version 4 has no waiting list: the step adds the table with its two indexes and
// keeps the school's rows; the wishes' columns take a whole wish.
TEST_P(SchemaUpgrade, VersionFourGainsTheWaitingList)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_TRUE(db.exec(QStringLiteral("DROP TABLE tWaitList")));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE zschema SET version = 4")));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tTimeSheet (ID, StudentID, Date) VALUES (5, 1001, 14050922)")));
    ASSERT_FALSE(db.tableExists(QStringLiteral("tWaitList")));

    auto again = tdb.connectAgain();
    ASSERT_TRUE(again->ensureSchema()) << again->lastError().toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT version FROM zschema")).toInt(), schema::kVersion);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tTimeSheet")).toInt(), 1);
    EXPECT_TRUE(db.indexExists(QStringLiteral("ix_waitlist_open")));
    EXPECT_TRUE(db.indexExists(QStringLiteral("ix_waitlist_student")));
    EXPECT_TRUE(db.exec(QStringLiteral("INSERT INTO tWaitList (ID, StudentID, EducatorIDs, CarType, Weekdays, Positions, "
                                       "FromDate, ToDate, Wanted, Remaining, Description, WishDate, WishTime, UserID) "
                                       "VALUES (1, 1001, ',3,7,', '', 127, 255, 14050901, 14051030, 5, 5, 'x', "
                                       "14050920, 235959, 2)")))
        << db.lastError().toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT EducatorIDs FROM tWaitList WHERE Remaining = 5")).toString(),
              QStringLiteral(",3,7,"));
}

// A school of version 5 gains the indexes of the names' searchable forms, and a prefix search
// in either spelling is answered from them (the plan names the index; the server is told to avoid
// a scan where it can, as on a table this small it would otherwise scan).
TEST_P(SchemaUpgrade, VersionFiveGainsTheNamePrefixIndexes)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    for (const char *ix : {"ix_students_name_key", "ix_students_family_key", "ix_students_father_key"})
        ASSERT_TRUE(db.exec(QStringLiteral("DROP INDEX %1").arg(QLatin1String(ix))));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE zschema SET version = 5")));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family) VALUES (1, ?, ?), (2, ?, ?)"),
                        {QString::fromUtf8("علي"), QString::fromUtf8("كاظمي"), QString::fromUtf8("مریم"),
                         QString::fromUtf8("کاظمیان")}));

    auto again = tdb.connectAgain();
    ASSERT_TRUE(again->ensureSchema()) << again->lastError().toStdString();
    for (const char *ix : {"ix_students_name_key", "ix_students_family_key", "ix_students_father_key"})
        EXPECT_TRUE(db.indexExists(QString::fromLatin1(ix))) << ix;
    const QString key = db.dialect().searchKey(QStringLiteral("Family"));
    const QString where = QStringLiteral(" FROM tStudents WHERE %1 >= ? AND %1 < ?").arg(key);
    const QVariantList prefix{QString::fromUtf8("کاظمی"), QString::fromUtf8("کاظم") + QChar(0x06CD)};
    QSqlQuery q;
    ASSERT_TRUE(db.exec(QStringLiteral("SELECT ID") + where + QStringLiteral(" ORDER BY ID"), prefix, &q))
        << db.lastError().toStdString();
    QList<int> found;
    while (q.next())
        found << q.value(0).toInt();
    EXPECT_EQ(found, (QList<int>{1, 2})) << "the Arabic spelling of row 1 is found by the Persian prefix";
    const bool server = GetParam() == Backend::Postgres;
    if (server) {
        ASSERT_TRUE(db.exec(QStringLiteral("SET enable_seqscan = off")));
    }
    bool explained = false;
    const QString plan = queryPlan(db, QStringLiteral("SELECT ID") + where, prefix, &explained);
    ASSERT_TRUE(explained) << db.lastError().toStdString();
    EXPECT_TRUE(plan.contains(QStringLiteral("ix_students_family_key"))) << plan.toStdString();
    if (server) {
        EXPECT_TRUE(db.exec(QStringLiteral("SET enable_seqscan = on")));
    }
}

// A school of version 8 found an educator's sessions by (EducatorID, Date) and read each row for
// its code, and found the students in training by ID and read each wide row for the lists. The
// step replaces both indexes by ones that hold what those reads need, so that they read the
// index alone; the rows stay.
TEST_P(SchemaUpgrade, VersionEightReadsAnEducatorsCodesAndTheListsFromIndexes)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_TRUE(db.exec(QStringLiteral("DROP INDEX ix_timesheet_edu_code")));
    ASSERT_TRUE(db.exec(QStringLiteral("DROP INDEX ix_students_active_list")));
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE INDEX ix_timesheet_edu_date ON tTimeSheet (EducatorID, Date)")));
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE INDEX ix_students_active ON tStudents (ID) WHERE Active <> 0")));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE zschema SET version = 8")));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tTimeSheet (ID, EducatorID, StudentID, Date, TransactID) "
                                       "VALUES (5, 7, 1001, 14050922, 1002), (6, 7, 0, 14050923, 3002)")));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family, Active) VALUES (1001, 'a', 'b', 1), "
                                       "(1002, 'c', 'd', 0)")));

    auto again = tdb.connectAgain();
    ASSERT_TRUE(again->ensureSchema()) << again->lastError().toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT version FROM zschema")).toInt(), schema::kVersion);
    for (const char *gone : {"ix_timesheet_edu_date", "ix_students_active"})
        EXPECT_FALSE(db.indexExists(QString::fromLatin1(gone))) << gone;
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tTimeSheet WHERE EducatorID = 7")).toInt(), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tStudents")).toInt(), 2);

    const bool server = GetParam() == Backend::Postgres;
    if (server) {
        // A vacuumed table lets the server answer from an index; tables this small need the other
        // plans turned off to show which index it would take.
        ASSERT_TRUE(db.exec(QStringLiteral("VACUUM ANALYZE tTimeSheet")));
        ASSERT_TRUE(db.exec(QStringLiteral("VACUUM ANALYZE tStudents")));
        ASSERT_TRUE(db.exec(QStringLiteral("SET enable_seqscan = off")));
        ASSERT_TRUE(db.exec(QStringLiteral("SET enable_bitmapscan = off")));
    }
    const struct {
        const char *index;
        const char *sql;
    } reads[] = {
        {"ix_timesheet_edu_code", "SELECT Date, TransactID, COUNT(*) FROM tTimeSheet WHERE EducatorID = 7 AND Date "
                                  "BETWEEN 13840100 AND 14051299 AND TransactID IN (1002, 3002) GROUP BY Date, TransactID"},
        {"ix_students_active_list", "SELECT zkey, ID, AmountFee, Active, Debit, Credit, Name, Family, Tel, Sex, RegDate "
                                    "FROM tStudents WHERE Active <> 0 ORDER BY ID"},
    };
    for (const auto &read : reads) {
        bool explained = false;
        const QString plan = queryPlan(db, QLatin1String(read.sql), {}, &explained);
        ASSERT_TRUE(explained) << db.lastError().toStdString();
        EXPECT_TRUE(plan.contains((server ? QStringLiteral("Index Only Scan using ") : QStringLiteral("COVERING INDEX "))
                                  + QLatin1String(read.index)))
            << plan.toStdString();
        EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE")) || plan.contains(QStringLiteral("Sort")))
            << plan.toStdString();
    }
    if (server) {
        EXPECT_TRUE(db.exec(QStringLiteral("SET enable_seqscan = on")));
        EXPECT_TRUE(db.exec(QStringLiteral("SET enable_bitmapscan = on")));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SchemaUpgrade, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return backendName(info.param).toStdString(); });
