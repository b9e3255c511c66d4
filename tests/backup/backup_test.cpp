// Backups of both databases and their restore: consistent copies taken while another connection
// writes (both engines; the server through the real pg_dump), a failed run that keeps the previous
// backup, the PostgreSQL tools' checks, and the restore's refusals and replacement of the pair.
#include "backup_fixture.h"

#include "base/school_lock.h"
#include "backup/backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

namespace {

// IDs of tStudents in order.
QList<int> studentIds(Database &db)
{
    QList<int> ids;
    QSqlQuery q;
    if (db.exec(QStringLiteral("SELECT ID FROM tStudents ORDER BY ID"), {}, &q))
        while (q.next())
            ids << q.value(0).toInt();
    return ids;
}

// Adds students 1, 2, 3 ... one transaction each on its own connection until told to stop.
struct Writer : QThread {
    TempDatabase *target = nullptr;
    std::atomic<int> committed{0};
    std::atomic<bool> stop{false};
    QString error;
    void run() override
    {
        std::unique_ptr<Database> db = target->connectAgain();
        for (int id = 1; !stop && id < 200000; ++id) {
            Transaction tx(*db);
            if (!tx.ok() || !db->exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family) VALUES (?, 'n', 'f')"), {id})
                || !tx.commit()) {
                error = db->lastError();
                return;
            }
            committed = id;
        }
    }
};

class BackupRun : public ::testing::TestWithParam<Backend>
{
};

TEST_P(BackupRun, CopyTakenWhileAnotherConnectionWritesHoldsEveryCommittedRow)
{
    ZV_OPEN_PAIR(pair, GetParam());
    ASSERT_TRUE(pair.addStudent(pair.archive.db(), 900000));
    Writer writer;
    writer.target = &pair.main;
    writer.start();
    while (writer.committed < 300 && writer.isRunning())
        QThread::msleep(5);
    const int before = writer.committed;
    QTemporaryDir out;
    const QString folder = out.filePath(QStringLiteral("new folder"));
    const backup::Report report = backup::backupSchool(pair.main.db(), pair.archive.db(), folder, 14030510);
    const int after = writer.committed;
    writer.stop = true;
    writer.wait();
    ASSERT_TRUE(writer.error.isEmpty()) << writer.error.toStdString();
    ASSERT_EQ(report.status, backup::Status::Done) << report.error.toStdString();
    const QString ext = GetParam() == Backend::Sqlite ? QStringLiteral("db") : QStringLiteral("dump");
    EXPECT_EQ(report.files, (QStringList{QDir(folder).filePath(QStringLiteral("Velmora-1403_5_10.") + ext),
                                         QDir(folder).filePath(QStringLiteral("Archive-1403_5_10.") + ext)}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2) << "no temporary file is left";

    // Read the copies back: SQLite directly, the server's dumps restored into a fresh pair.
    std::unique_ptr<SchoolPair> restored;
    Database copyMain, copyArchive;
    Database *readMain = &copyMain, *readArchive = &copyArchive;
    if (GetParam() == Backend::Sqlite) {
        ASSERT_TRUE(copyMain.openSqlite(report.files[0]));
        ASSERT_TRUE(copyArchive.openSqlite(report.files[1]));
        EXPECT_EQ(copyMain.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(copyArchive.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    } else {
        restored = std::make_unique<SchoolPair>(Backend::Postgres);
        ASSERT_TRUE(restored->ok()) << restored->error().toStdString();
        InstallationProfile profile;
        profile.databaseMode = DatabaseMode::Network;
        profile.connectString = restored->main.serverConnect();
        profile.archiveConnectString = restored->archive.serverConnect();
        restored->main.db().close();
        restored->archive.db().close();
        const backup::Report back = backup::restoreSchool(profile, QString(), report.files[0]);
        ASSERT_EQ(back.status, backup::Status::Done) << back.error.toStdString();
        ASSERT_TRUE(restored->main.db().openPostgres(profile.connectString));
        ASSERT_TRUE(restored->archive.db().openPostgres(profile.archiveConnectString, Database::Role::Archive));
        readMain = &restored->main.db();
        readArchive = &restored->archive.db();
    }
    const QList<int> ids = studentIds(*readMain);
    ASSERT_GE(ids.size(), before);
    EXPECT_LE(ids.size(), after);
    // One moment of the database: every row up to the last one copied, none missing between.
    for (int i = 0; i < ids.size(); ++i)
        ASSERT_EQ(ids[i], i + 1);
    EXPECT_EQ(studentIds(*readArchive), QList<int>{900000});
}

INSTANTIATE_TEST_SUITE_P(Backends, BackupRun, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return backendName(info.param).toStdString(); });

TEST(Backup, FailedRunLeavesThePreviousBackupAndNoTemporaryFile)
{
    ZV_OPEN_PAIR(pair, Backend::Sqlite);
    ASSERT_TRUE(pair.addStudent(pair.main.db(), 1001));
    QTemporaryDir out;
    const backup::BackupNames names = backup::backupNames(14030510, DatabaseMode::SingleUser);
    const QString mainFile = out.filePath(names.main), archiveFile = out.filePath(names.archive);
    ASSERT_EQ(backup::backupSchool(pair.main.db(), pair.archive.db(), out.path(), 14030510).status, backup::Status::Done);
    const QByteArray mainBefore = contents(mainFile), archiveBefore = contents(archiveFile);
    ASSERT_FALSE(mainBefore.isEmpty());

    // The second run of the day cannot write the archive's copy: a folder sits on its name.
    ASSERT_TRUE(pair.addStudent(pair.main.db(), 1002));
    ASSERT_TRUE(QDir(out.path()).mkpath(names.archive + QStringLiteral(".part/x")));
    const backup::Report failed = backup::backupSchool(pair.main.db(), pair.archive.db(), out.path(), 14030510);
    EXPECT_EQ(failed.status, backup::Status::Failed);
    EXPECT_EQ(failed.failedFile, archiveFile);
    EXPECT_TRUE(failed.files.isEmpty());
    EXPECT_EQ(contents(mainFile), mainBefore) << "the main copy of a failed run is not kept";
    EXPECT_EQ(contents(archiveFile), archiveBefore);
    EXPECT_FALSE(QFileInfo::exists(mainFile + QStringLiteral(".part")));

    ASSERT_TRUE(QDir(out.filePath(names.archive + QStringLiteral(".part"))).removeRecursively());
    ASSERT_EQ(backup::backupSchool(pair.main.db(), pair.archive.db(), out.path(), 14030510).status, backup::Status::Done);
    Database copy;
    ASSERT_TRUE(copy.openSqlite(mainFile));
    EXPECT_EQ(studentIds(copy), (QList<int>{1001, 1002})) << "a second backup of the day replaces the first";

    // A folder that cannot be made.
    const QString blocked = out.filePath(QStringLiteral("file"));
    ASSERT_TRUE(writeFile(blocked, "x"));
    const backup::Report noFolder = backup::backupSchool(pair.main.db(), pair.archive.db(), blocked + QStringLiteral("/sub"), 14030510);
    EXPECT_EQ(noFolder.status, backup::Status::Failed);
}

// The second rename of a run fails (a folder sits on the archive's name): the main file of the day
// keeps what it held, or is not made when the day had none, so no pair mixes two runs; no
// temporary or aside file is left, and the report names the archive's file.
TEST(Backup, FailedRenameOfTheArchiveLeavesTheMainFileAsItWas)
{
    ZV_OPEN_PAIR(pair, Backend::Sqlite);
    ASSERT_TRUE(pair.addStudent(pair.main.db(), 1001));
    ASSERT_TRUE(pair.addStudent(pair.archive.db(), 2001));
    const backup::BackupNames names = backup::backupNames(14030510, DatabaseMode::SingleUser);
    for (const bool earlierRun : {true, false}) {
        SCOPED_TRACE(earlierRun ? "a pair of the day is there" : "first run of the day");
        QTemporaryDir out;
        const QString mainFile = out.filePath(names.main), archiveFile = out.filePath(names.archive);
        QByteArray mainBefore, archiveBefore;
        if (earlierRun) {
            ASSERT_EQ(backup::backupSchool(pair.main.db(), pair.archive.db(), out.path(), 14030510).status,
                      backup::Status::Done);
            mainBefore = contents(mainFile);
            archiveBefore = contents(archiveFile);
            ASSERT_FALSE(mainBefore.isEmpty());
            ASSERT_FALSE(archiveBefore.isEmpty());
            // The archive's copy is kept inside the folder that now blocks its name.
            ASSERT_TRUE(QFile::rename(archiveFile, out.filePath(QStringLiteral("kept"))));
        }
        ASSERT_TRUE(QDir().mkpath(archiveFile));
        if (earlierRun) {
            ASSERT_TRUE(QFile::rename(out.filePath(QStringLiteral("kept")), QDir(archiveFile).filePath(names.archive)));
        }

        ASSERT_TRUE(pair.main.db().exec(QStringLiteral("UPDATE tStudents SET Name = 'later' WHERE ID = 1001")));
        const backup::Report failed = backup::backupSchool(pair.main.db(), pair.archive.db(), out.path(), 14030510);
        EXPECT_EQ(failed.status, backup::Status::Failed);
        EXPECT_EQ(failed.failedFile, archiveFile);
        EXPECT_TRUE(failed.error.contains(archiveFile)) << failed.error.toStdString();
        EXPECT_TRUE(failed.files.isEmpty());
        if (earlierRun) {
            EXPECT_EQ(contents(mainFile), mainBefore) << "the main file of the failed run replaced the day's";
            EXPECT_EQ(contents(QDir(archiveFile).filePath(names.archive)), archiveBefore);
            EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{names.main});
        } else {
            EXPECT_FALSE(QFileInfo::exists(mainFile)) << "a main file without its archive was left";
            EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
        }

        // With the way clear, the next run writes the pair and keeps no aside file.
        ASSERT_TRUE(QDir(archiveFile).removeRecursively());
        ASSERT_EQ(backup::backupSchool(pair.main.db(), pair.archive.db(), out.path(), 14030510).status,
                  backup::Status::Done);
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files, QDir::Name), (QStringList{names.archive, names.main}));
        Database copy;
        ASSERT_TRUE(copy.openSqlite(mainFile));
        EXPECT_EQ(copy.scalar(QStringLiteral("SELECT Name FROM tStudents WHERE ID = 1001")).toString(),
                  QStringLiteral("later"));
        ASSERT_TRUE(pair.main.db().exec(QStringLiteral("UPDATE tStudents SET Name = 'n' WHERE ID = 1001")));
    }
}

// The PostgreSQL tools: missing, older than the server, and the password given in the
// environment, never on the command line. Stand-in tools record what they were given.
TEST(Backup, ServerToolsAreCheckedAndGetThePasswordInTheirEnvironment)
{
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "the stand-in tools are shell scripts";
#else
    ZV_OPEN_PAIR(pair, Backend::Postgres);
    QTemporaryDir bin, out;
    struct Restore {
        ~Restore() { qunsetenv("ZORVAND_PG_BIN"); }
    } restore;
    qputenv("ZORVAND_PG_BIN", QFile::encodeName(bin.path()));
    backup::Report r = backup::backupSchool(pair.main.db(), pair.archive.db(), out.path(), 14030510);
    EXPECT_EQ(r.status, backup::Status::ToolMissing);

    auto tool = [&](const QString &name, const QString &version, int exitCode) {
        const QString script = QStringLiteral(
                                   "#!/bin/sh\n"
                                   "if [ \"$1\" = \"--version\" ]; then echo \"%1 (PostgreSQL) %2\"; exit 0; fi\n"
                                   "printf '%s\\n' \"$@\" > '%3/%1.args'\n"
                                   "printf '%s' \"$PGPASSWORD\" > '%3/%1.env'\n"
                                   "exit %4\n")
                                   .arg(name, version, bin.path())
                                   .arg(exitCode);
        const QString file = bin.filePath(name);
        QFile::remove(file);
        return writeFile(file, script.toUtf8())
               && QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    ASSERT_TRUE(tool(QStringLiteral("pg_dump"), QStringLiteral("9.6.24"), 0));
    ASSERT_TRUE(tool(QStringLiteral("pg_restore"), QStringLiteral("9.6.24"), 0));
    r = backup::backupSchool(pair.main.db(), pair.archive.db(), out.path(), 14030510);
    EXPECT_EQ(r.status, backup::Status::ToolTooOld);
    EXPECT_EQ(r.toolVersion, QStringLiteral("9.6"));
    EXPECT_FALSE(r.serverVersion.isEmpty());

    // A dump that fails is a failed backup, and leaves nothing behind.
    ASSERT_TRUE(tool(QStringLiteral("pg_dump"), QStringLiteral("99.0"), 1));
    r = backup::backupSchool(pair.main.db(), pair.archive.db(), out.path(), 14030510);
    EXPECT_EQ(r.status, backup::Status::Failed);
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
    const QString password = pair.main.db().handle().password();
    ASSERT_FALSE(password.isEmpty());
    const QString args = QString::fromUtf8(contents(bin.filePath(QStringLiteral("pg_dump.args"))));
    EXPECT_TRUE(args.contains(QStringLiteral("--format=custom"))) << args.toStdString();
    EXPECT_TRUE(args.contains(QStringLiteral("--no-password")));
    EXPECT_FALSE(args.contains(password));
    EXPECT_EQ(QString::fromUtf8(contents(bin.filePath(QStringLiteral("pg_dump.env")))), password);
#endif
}

// A server restore whose archive part fails (a view on the archive's table stops its --clean)
// leaves both databases as they were: the student added after the backup is still in the main
// database. With the view gone, the same restore replaces both.
TEST(ServerRestore, FailedArchiveRestoreLeavesBothDatabasesAsTheyWere)
{
    ZV_OPEN_PAIR(pair, Backend::Postgres);
    ASSERT_TRUE(pair.addStudent(pair.main.db(), 1));
    ASSERT_TRUE(pair.addStudent(pair.archive.db(), 2));
    QTemporaryDir out;
    const backup::Report saved = backup::backupSchool(pair.main.db(), pair.archive.db(), out.path(), 14030510);
    ASSERT_EQ(saved.status, backup::Status::Done) << saved.error.toStdString();
    ASSERT_TRUE(pair.addStudent(pair.main.db(), 9));
    const QStringList later = asText(pair.row(pair.main.db(), 9));
    ASSERT_EQ(later.size(), fullStudent(9).size());
    ASSERT_TRUE(pair.archive.db().exec(QStringLiteral("CREATE VIEW vHeld AS SELECT ID FROM tStudents")));

    InstallationProfile profile;
    profile.databaseMode = DatabaseMode::Network;
    profile.connectString = pair.main.serverConnect();
    profile.archiveConnectString = pair.archive.serverConnect();
    // The restore refuses databases with sessions on them, and a closed connection's server
    // process ends a moment after the client lets go: wait for it, watching from a third database.
    TempDatabase observer(Backend::Postgres);
    ASSERT_TRUE(observer.ok()) << observer.error().toStdString();
    const QString names[2] = {pair.main.db().handle().databaseName(), pair.archive.db().handle().databaseName()};
    auto closeBoth = [&] {
        pair.main.db().close();
        pair.archive.db().close();
        for (int i = 0; i < 1000; ++i) {
            const QVariant n = observer.db().scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname IN (?, ?)"),
                                                    {names[0], names[1]});
            if (n.isValid() && n.toInt() == 0)
                return true;
            QThread::msleep(10);
        }
        return false;
    };
    auto reopen = [&] {
        return pair.main.db().openPostgres(profile.connectString)
               && pair.archive.db().openPostgres(profile.archiveConnectString, Database::Role::Archive);
    };
    ASSERT_TRUE(closeBoth());
    const backup::Report failed = backup::restoreSchool(profile, QString(), out.path());
    EXPECT_EQ(failed.status, backup::Status::Failed);
    EXPECT_EQ(failed.failedFile, saved.files[1]);
    EXPECT_TRUE(failed.error.contains(QStringLiteral("vheld"), Qt::CaseInsensitive)) << failed.error.toStdString();
    ASSERT_TRUE(reopen());
    EXPECT_EQ(studentIds(pair.main.db()), (QList<int>{1, 9})) << "the main database was left restored";
    EXPECT_EQ(asText(pair.row(pair.main.db(), 9)), later);
    EXPECT_EQ(studentIds(pair.archive.db()), QList<int>{2});

    ASSERT_TRUE(pair.archive.db().exec(QStringLiteral("DROP VIEW vHeld")));
    ASSERT_TRUE(closeBoth());
    const backup::Report done = backup::restoreSchool(profile, QString(), out.path());
    ASSERT_EQ(done.status, backup::Status::Done) << done.error.toStdString();
    ASSERT_TRUE(reopen());
    EXPECT_EQ(studentIds(pair.main.db()), QList<int>{1});
    EXPECT_EQ(studentIds(pair.archive.db()), QList<int>{2});
    // The restore ended with fresh planner statistics of what it filled, in both databases.
    for (Database *db : {&pair.main.db(), &pair.archive.db()})
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_user_tables "
                                            "WHERE relname = 'tstudents' AND last_analyze IS NOT NULL"))
                      .toInt(),
                  1);
}

// The check the program makes before it closes the school for a restore: on the server, the
// program's own two connections do not count as use, a third session does; a dump that is not a
// school's is refused before anything closes.
TEST(ServerRestore, CheckBeforeClosingCountsOnlyOtherSessions)
{
    ZV_OPEN_PAIR(pair, Backend::Postgres);
    ASSERT_TRUE(pair.addStudent(pair.main.db(), 1));
    QTemporaryDir out;
    const backup::Report saved = backup::backupSchool(pair.main.db(), pair.archive.db(), out.path(), 14030510);
    ASSERT_EQ(saved.status, backup::Status::Done) << saved.error.toStdString();
    InstallationProfile profile;
    profile.databaseMode = DatabaseMode::Network;
    profile.connectString = pair.main.serverConnect();
    profile.archiveConnectString = pair.archive.serverConnect();

    const backup::Report free = backup::checkRestore(profile, pair.main.db(), pair.archive.db(), out.path());
    ASSERT_EQ(free.status, backup::Status::Done) << free.error.toStdString();
    EXPECT_EQ(free.files, saved.files);
    {
        Database other;
        ASSERT_TRUE(other.openPostgres(profile.archiveConnectString, Database::Role::Archive));
        const backup::Report used = backup::checkRestore(profile, pair.main.db(), pair.archive.db(), out.path());
        EXPECT_EQ(used.status, backup::Status::InUse);
        EXPECT_EQ(backup::restoreMessage(used, out.path()).id, 15014);
    }
    QTemporaryDir spoilt;
    ASSERT_TRUE(QFile::copy(saved.files[0], spoilt.filePath(QFileInfo(saved.files[0]).fileName())));
    ASSERT_TRUE(writeFile(spoilt.filePath(QFileInfo(saved.files[1]).fileName()), QByteArray(2048, 'z')));
    const backup::Report damaged = backup::checkRestore(profile, pair.main.db(), pair.archive.db(), spoilt.path());
    EXPECT_EQ(damaged.status, backup::Status::Damaged);
    EXPECT_EQ(QFileInfo(damaged.failedFile).fileName(), QFileInfo(saved.files[1]).fileName());
}

// A single-user school in DIR/DB with a student in each database, and its backup pair.
class RestoreTest : public ::testing::Test
{
protected:
    QTemporaryDir home;
    QString dbFolder;
    QString backupFolder;
    InstallationProfile profile;
    backup::Report saved;

    void SetUp() override
    {
        dbFolder = home.filePath(QStringLiteral("DB"));
        backupFolder = home.filePath(QStringLiteral("Backup"));
        Database main, archive;
        QString error;
        ASSERT_TRUE(openSchoolDatabases(profile, dbFolder, main, archive, &error, Database::OpenMode::Create)) << error.toStdString();
        ASSERT_TRUE(main.exec(studentInsert(), fullStudent(1)));
        ASSERT_TRUE(archive.exec(studentInsert(), fullStudent(2)));
        // A move caught half-way by the backup: the journal and the archive's row are in the pair.
        ASSERT_TRUE(main.exec(studentInsert(), fullStudent(3)));
        backup::setStepHook([](backup::Direction, int step) { return step != 2; });
        ScriptedPrompter prompter;
        const backup::MoveResult moved = backup::moveToArchive(main, archive, 3, prompter, kToday);
        backup::setStepHook({});
        ASSERT_EQ(moved, backup::MoveResult::Failed);
        saved = backup::backupSchool(main, archive, backupFolder, 14030510, false);
        ASSERT_EQ(saved.status, backup::Status::Done) << saved.error.toStdString();
        // Later work that the restore takes back.
        ASSERT_TRUE(main.exec(studentInsert(), fullStudent(9)));
    }

    QByteArray current() { return contents(QDir(dbFolder).filePath(QStringLiteral("velmora.db"))); }
};

TEST_F(RestoreTest, RefusesASchoolInUseADamagedFileAndANewerSchema)
{
    const QByteArray before = current();
    {
        SchoolLock running(dbFolder);
        ASSERT_EQ(running.acquire(), SchoolLock::Status::Held);
        EXPECT_EQ(backup::restoreSchool(profile, dbFolder, backupFolder).status, backup::Status::InUse);
    }
    struct Case {
        const char *what;
        std::function<bool(const QString &folder)> spoil;
        backup::Status status;
    } cases[] = {
        {"no backup there", [](const QString &f) { return QDir(f).removeRecursively() && QDir().mkpath(f); },
         backup::Status::NotFound},
        {"damaged main file", [](const QString &f) {
             QFile file(QDir(f).filePath(QStringLiteral("Velmora-1403_5_10.db")));
             if (!file.open(QIODevice::ReadWrite) || !file.seek(4096))
                 return false;
             return file.write(QByteArray(8192, '\x5a')) == 8192;
         }, backup::Status::Damaged},
        {"not a database", [](const QString &f) {
             return writeFile(QDir(f).filePath(QStringLiteral("Archive-1403_5_10.db")), QByteArray(4096, 'z'));
         }, backup::Status::Damaged},
        {"newer schema", [](const QString &f) {
             Database db;
             return db.openSqlite(QDir(f).filePath(QStringLiteral("Velmora-1403_5_10.db")))
                    && db.exec(QStringLiteral("UPDATE zschema SET version = 99"));
         }, backup::Status::Newer},
    };
    for (const Case &c : cases) {
        QTemporaryDir copy;
        for (const QString &f : saved.files)
            ASSERT_TRUE(QFile::copy(f, copy.filePath(QFileInfo(f).fileName())));
        ASSERT_TRUE(c.spoil(copy.path())) << c.what;
        EXPECT_EQ(backup::restoreSchool(profile, dbFolder, copy.path()).status, c.status) << c.what;
    }
    EXPECT_EQ(current(), before) << "a refused restore leaves the school as it was";
    EXPECT_TRUE(QDir(dbFolder).entryList({QStringLiteral("before-restore-*")}, QDir::Dirs).isEmpty());
}

// A profile that cannot be read could name the other mode or another server: the restore
// refuses it by its key and leaves the school as it was.
TEST_F(RestoreTest, AProfileThatCannotBeReadRestoresNothing)
{
    ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("zorvand.ini")),
                          "[Installation]\nDatabaseMode=SingleUser\nInstituteName=\"School, Tehran\n"));
    const InstallationProfile unread = InstallationProfile::load(home.path());
    const QByteArray before = current();
    const backup::Report r = backup::restoreSchool(unread, dbFolder, backupFolder);
    EXPECT_EQ(r.status, backup::Status::Failed);
    EXPECT_TRUE(r.error.contains(QLatin1String("InstituteName"))) << r.error.toStdString();
    EXPECT_EQ(current(), before);
    EXPECT_TRUE(QDir(dbFolder).entryList({QStringLiteral("before-restore-*")}, QDir::Dirs).isEmpty());
}

TEST_F(RestoreTest, ReplacesThePairAndSetsTheCurrentFilesAsideWithTheirLog)
{
    // A log left by a program that crashed: it must not be replayed into the restored file.
    const QByteArray staleLog(32768, '\x11');
    ASSERT_TRUE(writeFile(QDir(dbFolder).filePath(QStringLiteral("velmora.db-wal")), staleLog));
    const QByteArray replaced = current();
    // Either file of the pair names it.
    const backup::Report r = backup::restoreSchool(profile, dbFolder, saved.files[1]);
    ASSERT_EQ(r.status, backup::Status::Done) << r.error.toStdString();
    EXPECT_EQ(r.files, saved.files);
    ASSERT_FALSE(r.setAside.isEmpty());
    EXPECT_EQ(contents(QDir(r.setAside).filePath(QStringLiteral("velmora.db"))), replaced);
    EXPECT_EQ(contents(QDir(r.setAside).filePath(QStringLiteral("velmora.db-wal"))), staleLog);
    EXPECT_TRUE(QFileInfo::exists(QDir(r.setAside).filePath(QStringLiteral("archive.db"))));

    Database main, archive;
    QString error;
    ASSERT_TRUE(openSchoolDatabases(profile, dbFolder, main, archive, &error)) << error.toStdString();
    // Student 9 came after the backup; student 3 was half-way to the archive and is there now.
    EXPECT_EQ(studentIds(main), QList<int>{1});
    EXPECT_EQ(studentIds(archive), (QList<int>{2, 3}));
    EXPECT_EQ(asText(backup::readStudent(archive, 3)), asText(fullStudent(3)));
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT COUNT(*) FROM zArchiveMove")).toInt(), 0);
}

// A folder of several pairs: the restore takes the newest day's complete pair, whatever the order
// of the names or of the writing; a newer half pair and the other engine's files do not count.
TEST_F(RestoreTest, FromAFolderTakesTheNewestCompletePair)
{
    // Written out of order: the newest day is neither the last written nor the last by name
    // ("1403_9_30" sorts after "1403_11_3") nor the first.
    const int days[] = {14030930, 14031103, 14021229, 14030205};
    for (const int day : days) {
        Database main, archive;
        QString error;
        ASSERT_TRUE(openSchoolDatabases(profile, dbFolder, main, archive, &error)) << error.toStdString();
        const QString mark = QString::number(day);
        ASSERT_TRUE(main.exec(QStringLiteral("UPDATE tStudents SET Name = ? WHERE ID = 1"), {mark}));
        ASSERT_TRUE(archive.exec(QStringLiteral("UPDATE tStudents SET Name = ? WHERE ID = 2"), {mark}));
        const backup::Report r = backup::backupSchool(main, archive, backupFolder, day, false);
        ASSERT_EQ(r.status, backup::Status::Done) << r.error.toStdString();
    }
    const QDir folder(backupFolder);
    // Halves of later days, and a later pair of the server's kind.
    ASSERT_TRUE(QFile::copy(folder.filePath(QStringLiteral("Velmora-1403_2_5.db")), folder.filePath(QStringLiteral("Velmora-1404_1_1.db"))));
    ASSERT_TRUE(QFile::copy(folder.filePath(QStringLiteral("Archive-1403_2_5.db")), folder.filePath(QStringLiteral("Archive-1404_2_2.db"))));
    ASSERT_TRUE(QFile::copy(folder.filePath(QStringLiteral("Velmora-1403_2_5.db")), folder.filePath(QStringLiteral("Velmora-1405_1_1.dump"))));
    ASSERT_TRUE(QFile::copy(folder.filePath(QStringLiteral("Archive-1403_2_5.db")), folder.filePath(QStringLiteral("Archive-1405_1_1.dump"))));

    const backup::Report r = backup::restoreSchool(profile, dbFolder, backupFolder);
    ASSERT_EQ(r.status, backup::Status::Done) << r.error.toStdString();
    EXPECT_EQ(r.files, (QStringList{folder.filePath(QStringLiteral("Velmora-1403_11_3.db")),
                                    folder.filePath(QStringLiteral("Archive-1403_11_3.db"))}));
    Database main, archive;
    QString error;
    ASSERT_TRUE(openSchoolDatabases(profile, dbFolder, main, archive, &error)) << error.toStdString();
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT Name FROM tStudents WHERE ID = 1")).toString(), QStringLiteral("14031103"));
    EXPECT_EQ(archive.scalar(QStringLiteral("SELECT Name FROM tStudents WHERE ID = 2")).toString(), QStringLiteral("14031103"));
}

} // namespace
