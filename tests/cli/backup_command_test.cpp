// zorvand-admin backup and restore, run as processes on a single-user school folder.
#include "base/school_lock.h"
#include "data/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// code stays -1 when the tool could not be started or did not finish.
struct ToolResult {
    int code = -1;
    QString out;
    QString err;
};

// Runs the tool directly; a start failure or a run longer than two minutes returns the default
// result with code -1.
ToolResult admin(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(ZV_ADMIN_PATH), args);
    if (!p.waitForStarted() || !p.waitForFinished(120000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Counts the tStudents rows of a database file, or returns -1 if the file cannot be opened.
int students(const QString &file)
{
    Database db;
    if (!db.openSqlite(file))
        return -1;
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM tStudents")).toInt();
}

TEST(BackupCommands, BackupPrintsItsFilesAndRestoreBringsThemBack)
{
    QTemporaryDir home;
    const QString dbFolder = home.filePath(QStringLiteral("DB"));
    const QString mainFile = QDir(dbFolder).filePath(QStringLiteral("velmora.db"));
    {
        Database main, archive;
        // Creates both the main and the archive database in DB with a default profile.
        ASSERT_TRUE(openSchoolDatabases(InstallationProfile(), dbFolder, main, archive, nullptr,
                                        Database::OpenMode::Create));
        ASSERT_TRUE(main.exec(QStringLiteral("INSERT INTO tStudents (ID, Name) VALUES (1, 'n')")));
    }
    const QString to = home.filePath(QStringLiteral("copies"));
    const ToolResult backup = admin({QStringLiteral("backup"), QStringLiteral("--home"), home.path(),
                                     QStringLiteral("--to"), to});
    ASSERT_EQ(backup.code, 0) << backup.err.toStdString();
    // Backup prints each written path on its own line: one main copy and one archive copy.
    const QStringList files = backup.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(files.size(), 2) << backup.out.toStdString();
    // Names are Velmora or Archive followed by year, month and day, with month and day of one or
    // two digits.
    static const QRegularExpression names(QStringLiteral("/(Velmora|Archive)-\\d{4}_\\d{1,2}_\\d{1,2}\\.db$"));
    for (const QString &f : files) {
        EXPECT_TRUE(names.match(QDir::fromNativeSeparators(f)).hasMatch()) << f.toStdString();
        EXPECT_TRUE(QFileInfo(f).isFile()) << f.toStdString();
    }
    // The first printed file is the main copy, holding only student 1.
    EXPECT_EQ(students(files[0]), 1);

    {
        Database main;
        ASSERT_TRUE(main.openSqlite(mainFile));
        // Student 2 is added after the backup, so a restore can be seen to undo it.
        ASSERT_TRUE(main.exec(QStringLiteral("INSERT INTO tStudents (ID, Name) VALUES (2, 'n')")));
    }
    // Refused while the program runs, with nothing changed.
    {
        // Holding the school's lock as the running program would makes restore refuse with exit 1.
        SchoolLock running(dbFolder);
        ASSERT_EQ(running.acquire(), SchoolLock::Status::Held);
        const ToolResult refused = admin({QStringLiteral("restore"), QStringLiteral("--home"), home.path(),
                                          QStringLiteral("--from"), to});
        EXPECT_EQ(refused.code, 1);
        EXPECT_TRUE(refused.err.contains(QStringLiteral("in use"))) << refused.err.toStdString();
        // Both students remain, so the refused restore touched nothing.
        EXPECT_EQ(students(mainFile), 2);
    }
    // Restoring from the printed files brings main back to the single backed-up student and
    // reports where the replaced files were put.
    const ToolResult restore = admin({QStringLiteral("restore"), QStringLiteral("--home"), home.path(),
                                      QStringLiteral("--from"), files[1]});
    ASSERT_EQ(restore.code, 0) << restore.err.toStdString();
    EXPECT_TRUE(restore.out.contains(QStringLiteral("the replaced files are in"))) << restore.out.toStdString();
    EXPECT_EQ(students(mainFile), 1);

    // The archive's name of the day blocked by a folder: exit 1 naming that file, and the day's
    // main file keeps the copy of the first run (student 3 came after it).
    {
        Database main;
        ASSERT_TRUE(main.openSqlite(mainFile));
        ASSERT_TRUE(main.exec(QStringLiteral("INSERT INTO tStudents (ID, Name) VALUES (3, 'n')")));
    }
    // The archive copy is replaced by a folder of the same name, so writing that copy fails.
    ASSERT_TRUE(QFile::remove(files[1]));
    ASSERT_TRUE(QDir().mkpath(files[1]));
    const ToolResult blocked = admin({QStringLiteral("backup"), QStringLiteral("--home"), home.path(),
                                      QStringLiteral("--to"), to});
    EXPECT_EQ(blocked.code, 1);
    EXPECT_TRUE(blocked.out.isEmpty()) << blocked.out.toStdString();
    EXPECT_TRUE(blocked.err.contains(QStringLiteral("failed on ") + files[1])) << blocked.err.toStdString();
    // Main holds student 1 from the restore plus student 3, so the failed backup changed nothing
    // there.
    ASSERT_EQ(students(mainFile), 2);
    // The day's main copy still has one student, so the failed run did not overwrite it with the
    // newer main.
    EXPECT_EQ(students(files[0]), 1);
    // Only the first run's main copy remains as a file in the destination.
    EXPECT_EQ(QDir(to).entryList(QDir::Files), QStringList{QFileInfo(files[0]).fileName()});

    // A destination that cannot be written: exit 1, nothing printed as written.
    const ToolResult failed = admin({QStringLiteral("backup"), QStringLiteral("--home"), home.path(),
                                     QStringLiteral("--to"), mainFile + QStringLiteral("/x")});
    EXPECT_EQ(failed.code, 1);
    EXPECT_TRUE(failed.out.isEmpty());
}

} // namespace
