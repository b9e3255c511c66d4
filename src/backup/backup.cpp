/*
 * Backs up and restores a school's pair of databases, the main one and the archive, either as
 * SQLite files or as PostgreSQL custom-format dumps, depending on the database mode. backupSchool
 * can first settle half-done moves through recoverMoves. It then writes both copies to ".part"
 * files, checks them, and lets installPair put both under the day's names or neither.
 * restoreSchool finds a pair from a file or a folder. For SQLite it copies the files in after
 * moving the current files and their logs aside; for a server it dumps the current databases and
 * restores both, putting the main one back if the archive fails. Both restore paths reopen the
 * databases and run recoverMoves; checkRestore runs a restore's checks without changing anything,
 * and restoreMessage turns a Report into a text id and lines.
 */
#include "backup.h"

#include "base/clock.h"
#include "base/school_lock.h"
#include "base/texts.h"
#include "archive_move.h"
#include "data/database.h"
#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

namespace backup {

namespace {

// Builds the path in the platform's native encoding (wide characters on Windows, the file-name
// encoding elsewhere), so names with non-ASCII characters reach std::filesystem unchanged.
std::filesystem::path fsPath(const QString &file)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(file.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(file).toStdString());
#endif
}

// Renames over an existing file in one step (the old file stays until the new one is in place).
bool replaceFile(const QString &from, const QString &to, QString *error)
{
    // The error_code overload reports failure instead of throwing; std::filesystem::rename
    // replaces an existing regular file at the target.
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (ec && error)
        *error = QStringLiteral("cannot rename %1 to %2: %3").arg(from, to, QString::fromStdString(ec.message()));
    return !ec;
}

bool removeIfPresent(const QString &file)
{
    // True when the file was absent or was removed, so false means only that an existing file
    // could not be deleted.
    return !QFileInfo::exists(file) || QFile::remove(file);
}

// Puts both new copies of a pair in place, or neither. The previous files of the day stay
// reachable under an aside name (a second link, or a copy where the file system has no links, so
// the final names never go missing) until both renames succeeded; when the second fails, the first
// gets its previous file back (or goes, when the day had none). No aside file is left either way.
bool installPair(const QString (&temps)[2], const QString (&files)[2], int *failed, QString *error)
{
    QString asides[2];
    auto dropAsides = [&] {
        for (const QString &a : asides)
            if (!a.isEmpty())
                removeIfPresent(a);
    };
    // First pass: keep each existing final file reachable under its ".previous" name before
    // anything is renamed, so a failure here leaves the final names untouched.
    for (int i = 0; i < 2; ++i) {
        // A day with no earlier file leaves its asides entry empty, which later means "remove the
        // new file" rather than "put the old one back".
        if (!QFileInfo(files[i]).isFile())
            continue;
        const QString aside = files[i] + QStringLiteral(".previous");
        // A stale aside from an earlier run is removed first, because create_hard_link fails when
        // its target exists.
        bool kept = removeIfPresent(aside);
        if (kept) {
            std::error_code ec;
            std::filesystem::create_hard_link(fsPath(files[i]), fsPath(aside), ec);
            // Where the file system refuses a hard link, a full copy serves as the aside instead.
            kept = !ec || QFile::copy(files[i], aside);
        }
        if (!kept) {
            removeIfPresent(aside);
            dropAsides();
            *failed = i;
            *error = QStringLiteral("cannot keep %1 aside as %2").arg(files[i], aside);
            return false;
        }
        asides[i] = aside;
    }
    // Second pass: rename each temp over its final name. Example: main existed and archive did
    // not, so asides = {main.previous, empty}; temp0 is renamed in, temp1 fails, failed = 1, and
    // main.previous is renamed back over main.
    for (int i = 0; i < 2; ++i) {
        if (replaceFile(temps[i], files[i], error))
            continue;
        *failed = i;
        // A failure at i == 0 changed nothing yet; only at i == 1 does the first final name
        // already hold the new copy and need undoing.
        if (i == 1) {
            const bool back = asides[0].isEmpty() ? removeIfPresent(files[0])
                                                  : replaceFile(asides[0], files[0], nullptr);
            if (!back)
                *error += QStringLiteral("; %1 could not be put back as it was").arg(files[0]);
        }
        // The temps stay on disk here; every caller passes them as leftovers to fail, which
        // deletes them.
        dropAsides();
        return false;
    }
    dropAsides();
    return true;
}

// Connection values of an open server database, for the PostgreSQL tools.
struct ServerTarget {
    QString host;
    // 5432 is PostgreSQL's default port, used when the connection names none.
    int port = 5432;
    QString dbname;
    QString user;
    QString password;
};

ServerTarget targetOf(const Database &db)
{
    const QSqlDatabase h = db.handle();
    // A port of zero or below means none was set, so the default is used.
    return {h.hostName(), h.port() > 0 ? h.port() : 5432, h.databaseName(), h.userName(), h.password()};
}

// Runs a PostgreSQL tool; the password reaches it through its environment only.
bool runTool(const QString &program, const QStringList &args, const QString &password,
             QByteArray *output, QString *error)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The inherited PGPASSWORD is always dropped, so an empty password never passes on a value
    // from the program's own environment.
    env.remove(QStringLiteral("PGPASSWORD"));
    if (!password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), password);
    // Ten seconds bounds the tool's wait for a connection, since the process itself is awaited
    // without a timeout.
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    p.setProcessEnvironment(env);
    p.setProgram(program);
    p.setArguments(args);
    p.start();
    if (!p.waitForStarted()) {
        *error = QStringLiteral("cannot start %1: %2").arg(program, p.errorString());
        return false;
    }
    // Closing stdin at once gives the tool end of input, so it can never sit waiting for typed
    // input.
    p.closeWriteChannel();
    // No timeout: a dump or restore may run for any length of time and the call blocks until the
    // tool exits.
    p.waitForFinished(-1);
    if (output)
        *output = p.readAllStandardOutput();
    // A crash and a non-zero exit code both count as failure; stderr is read only then, to give
    // the reason.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("%1 failed (%2): %3")
                     .arg(QFileInfo(program).fileName())
                     .arg(p.exitCode())
                     .arg(QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

QStringList connectArgs(const ServerTarget &t)
{
    // --no-password makes the tool fail instead of prompting when the environment password is
    // missing or rejected.
    return {QStringLiteral("--host=%1").arg(t.host), QStringLiteral("--port=%1").arg(t.port),
            QStringLiteral("--username=%1").arg(t.user), QStringLiteral("--no-password")};
}

// Returns the first number in the tool's "--version" output as its major version, e.g. "pg_dump
// (PostgreSQL) 16.2" gives text "16.2" and 16; 0 when the tool does not run or prints no number.
int toolMajor(const QString &program, QString *text)
{
    QByteArray out;
    QString error;
    if (!runTool(program, {QStringLiteral("--version")}, QString(), &out, &error))
        return 0;
    static const QRegularExpression version(QStringLiteral("(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = version.match(QString::fromLocal8Bit(out));
    if (text)
        *text = m.hasMatch() ? m.captured(0) : QString();
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Works on a copy of r and returns it: the leftovers are deleted, the status, file and error are
// set, and files is cleared so a failed Report never lists output files.
Report fail(Report r, Status status, const QString &file, const QString &error,
            const QStringList &leftovers = {})
{
    for (const QString &f : leftovers)
        removeIfPresent(f);
    r.status = status;
    r.failedFile = file;
    r.error = error;
    r.files.clear();
    return r;
}

// pg_dump refuses a server newer than itself; says so (in *r) before trying. False when the tool
// does not run or is older than the server of db.
bool dumpToolFits(const QString &dump, Database &db, const QString &file, Report *r)
{
    QString toolText;
    const int tool = toolMajor(dump, &toolText);
    // server_version_num is e.g. 160002, and 160002 / 10000 gives major 16; a failed query yields
    // 0, which skips the comparison below.
    const int server = db.scalar(QStringLiteral("SHOW server_version_num")).toInt() / 10000;
    if (tool <= 0) {
        *r = fail(*r, Status::ToolMissing, file, QStringLiteral("%1 does not run").arg(dump));
        return false;
    }
    if (server > 0 && tool < server) {
        *r = fail(*r, Status::ToolTooOld, file,
                  QStringLiteral("pg_dump %1 is older than the server (%2)").arg(toolText).arg(server));
        // Set after fail, because fail returns a fresh copy and only these two fields are added to
        // it.
        r->toolVersion = toolText;
        r->serverVersion = db.scalar(QStringLiteral("SHOW server_version")).toString();
        return false;
    }
    return true;
}

bool dumpDatabase(const QString &dump, const ServerTarget &t, const QString &file, QString *error)
{
    QStringList args = connectArgs(t);
    // The custom format is what pg_restore reads, and its --list shows the table of contents
    // checked after the dump.
    args << QStringLiteral("--format=custom") << QStringLiteral("--file=%1").arg(file)
         << QStringLiteral("--dbname=%1").arg(t.dbname);
    return runTool(dump, args, t.password, nullptr, error);
}

// Replaces the database's contents with a dump's, in one transaction: on failure it is unchanged.
bool restoreDatabase(const QString &restore, const ServerTarget &t, const QString &file, QString *error)
{
    QStringList args = connectArgs(t);
    // --clean with --if-exists drops existing objects before recreating them without erroring on
    // absent ones; --single-transaction with --exit-on-error rolls the whole restore back at the
    // first error; --no-owner gives objects to the connecting user.
    args << QStringLiteral("--clean") << QStringLiteral("--if-exists") << QStringLiteral("--single-transaction")
         << QStringLiteral("--exit-on-error") << QStringLiteral("--no-owner")
         << QStringLiteral("--dbname=%1").arg(t.dbname) << file;
    return runTool(restore, args, t.password, nullptr, error);
}

Report backupSqlite(Database &main, Database &archive, const QDir &dir, const BackupNames &names)
{
    Report r;
    const QString files[2] = {dir.filePath(names.main), dir.filePath(names.archive)};
    const QString temps[2] = {files[0] + QStringLiteral(".part"), files[1] + QStringLiteral(".part")};
    const QStringList leftovers{temps[0], temps[1]};
    Database *sources[2] = {&main, &archive};
    // A stale ".part" is cleared first, because VACUUM INTO refuses a target file that already
    // exists and is not empty.
    for (int i = 0; i < 2; ++i)
        if (!removeIfPresent(temps[i]))
            return fail(r, Status::Failed, files[i], QStringLiteral("cannot remove %1").arg(temps[i]));
    {
        // The write lock of the main database stops every move between the databases from
        // committing a step while the two copies are taken: a move under way is left in the
        // copied journal, which the restore settles.
        Database hold;
        if (!hold.openSqlite(main.location()) || !hold.begin())
            return fail(r, Status::Failed, files[0], hold.lastError(), leftovers);
        for (int i = 0; i < 2; ++i) {
            // Each copy is taken through a new connection opened on the source's file, not through
            // the caller's connection.
            Database source;
            // VACUUM INTO writes a compacted, consistent copy of the whole database to the temp
            // file.
            if (!source.openSqlite(sources[i]->location())
                || !source.exec(QStringLiteral("VACUUM INTO ?"), {temps[i]}))
                return fail(r, Status::Failed, files[i], source.lastError(), leftovers);
        }
        // The holding transaction changed nothing; rolling it back only releases the lock once
        // both copies exist.
        hold.rollback();
    }
    for (int i = 0; i < 2; ++i) {
        int version = 0;
        QString error;
        // Each copy must pass checkSqliteFile (integrity check, student table, schema version)
        // before it may replace anything.
        if (checkSqliteFile(temps[i], &version, &error) != Status::Done)
            return fail(r, Status::Failed, files[i], error, leftovers);
        // The backup files are made readable and writable by their owner only; a failure to set
        // this is ignored.
        QFile(temps[i]).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    int failed = 0;
    QString error;
    if (!installPair(temps, files, &failed, &error))
        return fail(r, Status::Failed, files[failed], error, leftovers);
    r.status = Status::Done;
    r.files = {files[0], files[1]};
    return r;
}

Report backupServer(Database &main, Database &archive, const QDir &dir, const BackupNames &names)
{
    Report r;
    const QString files[2] = {dir.filePath(names.main), dir.filePath(names.archive)};
    const QString temps[2] = {files[0] + QStringLiteral(".part"), files[1] + QStringLiteral(".part")};
    const QStringList leftovers{temps[0], temps[1]};
    // pg_restore is needed even for a backup, to list each dump's contents afterwards.
    const QString dump = postgresTool(QStringLiteral("pg_dump"));
    const QString list = postgresTool(QStringLiteral("pg_restore"));
    // When both tools are missing, the message names pg_dump.
    if (dump.isEmpty() || list.isEmpty())
        return fail(r, Status::ToolMissing, files[0],
                    QStringLiteral("%1 not found").arg(dump.isEmpty() ? QStringLiteral("pg_dump") : QStringLiteral("pg_restore")));
    // The dump tool is compared with the main database's server only; both dumps use the same
    // tool.
    if (!dumpToolFits(dump, main, files[0], &r))
        return r;
    Database *sources[2] = {&main, &archive};
    for (int i = 0; i < 2; ++i)
        if (!removeIfPresent(temps[i]))
            return fail(r, Status::Failed, files[i], QStringLiteral("cannot remove %1").arg(temps[i]));
    {
        // No move runs between the two dumps.
        BackupGuard guard(main);
        // A guard that could not be taken reports main's last database error, and no dump is
        // started.
        if (!guard.held())
            return fail(r, Status::Failed, files[0], main.lastError(), leftovers);
        for (int i = 0; i < 2; ++i) {
            QString error;
            // Each dump connects with its own source's host, port, database and user.
            if (!dumpDatabase(dump, targetOf(*sources[i]), temps[i], &error))
                return fail(r, Status::Failed, files[i], error, leftovers);
        }
    }
    for (int i = 0; i < 2; ++i) {
        QString error;
        QByteArray contents;
        // A dump whose table of contents has no "TABLE DATA" entry is rejected; the tool succeeded
        // then, so error is empty and "empty dump" is reported.
        if (!runTool(list, {QStringLiteral("--list"), temps[i]}, QString(), &contents, &error)
            || !contents.contains("TABLE DATA"))
            return fail(r, Status::Failed, files[i], error.isEmpty() ? QStringLiteral("empty dump") : error, leftovers);
        QFile(temps[i]).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    int failed = 0;
    QString error;
    if (!installPair(temps, files, &failed, &error))
        return fail(r, Status::Failed, files[failed], error, leftovers);
    r.status = Status::Done;
    r.files = {files[0], files[1]};
    return r;
}

// Matches backup file names ignoring case: a prefix (captured 1), year, month and day (2 to 4) and
// the extension db or dump (5); e.g. day 1403/5/7 gives "_1403_5_7.db".
const QRegularExpression &backupFileName()
{
    static const QRegularExpression name(QStringLiteral("^(velmora|archive)-(\\d+)_(\\d+)_(\\d+)\\.(db|dump)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return name;
}

QString backupExtension(DatabaseMode mode)
{
    // Only Network mode uses dumps; every other mode uses SQLite files.
    return mode == DatabaseMode::Network ? QStringLiteral("dump") : QStringLiteral("db");
}

// The pair a backup file belongs to, or the newest pair of a folder.
bool findPair(const QString &from, DatabaseMode mode, QString *mainFile, QString *archiveFile)
{
    const QFileInfo info(from);
    // For a file, its day and extension rebuild both names in the same folder with the fixed
    // prefixes, so either file of a pair finds the other; an extension of the other mode is
    // refused.
    if (info.isFile()) {
        const QRegularExpressionMatch m = backupFileName().match(info.fileName());
        if (!m.hasMatch() || m.captured(5).compare(backupExtension(mode), Qt::CaseInsensitive) != 0)
            return false;
        const QString day = QStringLiteral("%1_%2_%3.%4").arg(m.captured(2), m.captured(3), m.captured(4), m.captured(5));
        *mainFile = info.dir().filePath(QStringLiteral("Velmora-") + day);
        *archiveFile = info.dir().filePath(QStringLiteral("Archive-") + day);
        // The pair counts only when both files exist.
        return QFileInfo(*mainFile).isFile() && QFileInfo(*archiveFile).isFile();
    }
    // A folder yields its newest pair, since backupPairs sorts newest first; a path that is
    // neither file nor folder finds nothing.
    const QList<BackupPair> pairs = info.isDir() ? backupPairs(from, mode) : QList<BackupPair>();
    if (pairs.isEmpty())
        return false;
    *mainFile = pairs.first().mainFile;
    *archiveFile = pairs.first().archiveFile;
    return true;
}

// The sessions on db other than db's own: another program, workstation or tool.
QVariant otherSessions(Database &db)
{
    // Counts the connections to the same database other than this connection's own backend;
    // callers treat an invalid result as a database error.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                    "current_database() AND pid <> pg_backend_pid()"));
}

QString stamp()
{
    // The date and time of Clock::current, in yyyyMMdd-HHmmss form, so each restore gets its own
    // aside folder name.
    const Clock &c = Clock::current();
    return c.date().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-') + c.time().toString(QStringLiteral("HHmmss"));
}

Report restoreSqlite(const InstallationProfile &profile, const QString &dbFolder, const QString &mainFile,
                     const QString &archiveFile)
{
    Report r;
    // The school lock keeps any other user of the folder out while files are swapped; InUse means
    // another holds it.
    SchoolLock lock(dbFolder);
    const SchoolLock::Status held = lock.acquire();
    if (held == SchoolLock::Status::InUse)
        return fail(r, Status::InUse, QString(), QStringLiteral("the school is in use"));
    if (held != SchoolLock::Status::Held)
        return fail(r, Status::Failed, lock.path(), QStringLiteral("cannot take the school's lock"));
    const QString sources[2] = {mainFile, archiveFile};
    // Both backup files are checked before anything in the database folder is touched.
    for (const QString &f : sources) {
        int version = 0;
        QString error;
        const Status s = checkSqliteFile(f, &version, &error);
        if (s != Status::Done)
            return fail(r, s, f, error);
    }
    const QDir db(dbFolder);
    const QString targets[2] = {db.filePath(QStringLiteral("velmora.db")), db.filePath(QStringLiteral("archive.db"))};
    const QString temps[2] = {targets[0] + QStringLiteral(".restoring"), targets[1] + QStringLiteral(".restoring")};
    const QStringList leftovers{temps[0], temps[1]};
    for (int i = 0; i < 2; ++i) {
        // The copies are made beside the targets, so the final step is a rename within one folder
        // rather than a copy that could stop half-way.
        if (!removeIfPresent(temps[i]) || !QFile::copy(sources[i], temps[i]))
            return fail(r, Status::Failed, sources[i], QStringLiteral("cannot copy %1 to %2").arg(sources[i], temps[i]), leftovers);
        QFile(temps[i]).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // The current files go aside, their write-ahead logs with them: a stale log next to a restored
    // file would be replayed into it.
    const QString aside = db.filePath(QStringLiteral("before-restore-") + stamp());
    if (!QDir().mkpath(aside))
        return fail(r, Status::Failed, aside, QStringLiteral("cannot make %1").arg(aside), leftovers);
    QStringList moved;
    // Moves everything already set aside back under its own name; failures here are not reported.
    auto putBack = [&] {
        for (const QString &name : moved)
            replaceFile(QDir(aside).filePath(name), db.filePath(name), nullptr);
    };
    for (const QString &base : {QStringLiteral("velmora.db"), QStringLiteral("archive.db")}) {
        // The empty suffix is the database file itself; the others are SQLite's write-ahead log,
        // its shared-memory index and the rollback journal.
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
            const QString name = base + suffix;
            if (!QFileInfo::exists(db.filePath(name)))
                continue;
            QString error;
            if (!replaceFile(db.filePath(name), QDir(aside).filePath(name), &error)) {
                putBack();
                return fail(r, Status::Failed, db.filePath(name), error, leftovers);
            }
            moved << name;
        }
    }
    // Every current file is aside by now, so each rename puts a restored copy in an empty place.
    for (int i = 0; i < 2; ++i) {
        QString error;
        if (!replaceFile(temps[i], targets[i], &error)) {
            // When the archive fails, targets[0] already holds the restored main file and is
            // removed so that putBack can bring the original back; when the main one fails, the
            // removal finds nothing.
            removeIfPresent(targets[0]);
            putBack();
            return fail(r, Status::Failed, targets[i], error, leftovers);
        }
    }
    // The Report names the aside folder only when something was moved there; an unused folder is
    // removed.
    r.setAside = moved.isEmpty() ? QString() : aside;
    if (moved.isEmpty())
        QDir().rmdir(aside);
    // Opened as the program opens them (an older backup is brought to the current schema), and
    // a move the backup caught half-way is settled.
    Database m, a;
    QString error;
    InstallationProfile single = profile;
    // The copy is forced to SingleUser, so whatever non-network mode the profile names, the
    // restored files in dbFolder are opened as SQLite.
    single.databaseMode = DatabaseMode::SingleUser;
    // A failure here leaves the restored files in place and the originals in the aside folder; the
    // Report names the main target.
    if (!openSchoolDatabases(single, dbFolder, m, a, &error) || !recoverMoves(m, a, &error))
        return fail(r, Status::Failed, targets[0], error);
    r.status = Status::Done;
    r.files = {mainFile, archiveFile};
    return r;
}

// The schema version a dump carries (0 when it has none).
bool dumpVersion(const QString &restore, const QString &file, int *version, QString *error)
{
    QByteArray out;
    // The table of contents is read first; without it the file is not a dump pg_restore can use.
    if (!runTool(restore, {QStringLiteral("--list"), file}, QString(), &out, error))
        return false;
    // The names appear in lower case because PostgreSQL folds unquoted names, so tStudents shows
    // as tstudents.
    if (!out.contains("TABLE DATA") || !out.contains("tstudents")) {
        *error = QStringLiteral("%1 is not a school's dump").arg(file);
        return false;
    }
    *version = 0;
    // A dump without the schema table counts as version 0, the oldest, and is brought up to date
    // after the restore.
    if (!out.contains("zschema"))
        return true;
    // --file=- sends the table's data as SQL text to stdout instead of into a database.
    if (!runTool(restore, {QStringLiteral("--data-only"), QStringLiteral("--table=zschema"), QStringLiteral("--file=-"), file},
                 QString(), &out, error))
        return false;
    // COPY public.zschema (version) FROM stdin;\n3\n\.
    const QList<QByteArray> lines = out.split('\n');
    // Every line between a COPY line and its "\." terminator is read as a version and the largest
    // kept; a line that is not a number gives 0 and never raises the maximum.
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith("COPY "))
            continue;
        for (int j = i + 1; j < lines.size() && lines[j] != "\\."; ++j)
            *version = qMax(*version, lines[j].trimmed().toInt());
    }
    return true;
}

Report restoreServer(const InstallationProfile &profile, const QString &mainFile, const QString &archiveFile)
{
    Report r;
    const QString restore = postgresTool(QStringLiteral("pg_restore"));
    const QString dump = postgresTool(QStringLiteral("pg_dump"));
    if (restore.isEmpty() || dump.isEmpty())
        return fail(r, Status::ToolMissing, mainFile,
                    QStringLiteral("%1 not found").arg(restore.isEmpty() ? QStringLiteral("pg_restore") : QStringLiteral("pg_dump")));
    const QString sources[2] = {mainFile, archiveFile};
    const ServerConnection connects[2] = {profile.mainServer(), profile.archiveServer()};
    const Database::Role roles[2] = {Database::Role::Main, Database::Role::Archive};
    // Both dumps are checked for content and schema version before any server is contacted.
    for (const QString &f : sources) {
        int version = 0;
        QString error;
        if (!dumpVersion(restore, f, &version, &error))
            return fail(r, Status::Damaged, f, error);
        if (version > schema::kVersion)
            return fail(r, Status::Newer, f, QStringLiteral("schema %1 is newer than this program's").arg(version));
    }
    ServerTarget targets[2];
    for (int i = 0; i < 2; ++i) {
        Database db;
        if (!db.openPostgres(connects[i], roles[i], Database::OpenMode::Create))
            return fail(r, Status::Failed, sources[i], db.lastError());
        const QVariant others = otherSessions(db);
        if (!others.isValid())
            return fail(r, Status::Failed, sources[i], db.lastError());
        // Any other session on either database stops the restore, since --clean drops the tables
        // those sessions use.
        if (others.toInt() > 0)
            return fail(r, Status::InUse, sources[i], QStringLiteral("%1 is in use").arg(db.location()));
        // The dump tool's version is checked against the main server only, once, before anything
        // is dumped.
        if (i == 0 && !dumpToolFits(dump, db, sources[i], &r))
            return r;
        targets[i] = targetOf(db);
    }
    // Both databases are replaced or neither: the current ones are dumped first, and when the
    // archive's restore fails the main database gets its dump back. Each restore is one
    // transaction, so a failed one leaves its own database as it was.
    QTemporaryDir before;
    // QTemporaryDir deletes itself and its contents when it goes out of scope unless auto-removal
    // is turned off.
    if (!before.isValid())
        return fail(r, Status::Failed, sources[0], QStringLiteral("cannot make a temporary folder: %1").arg(before.errorString()));
    const QString current[2] = {before.filePath(QStringLiteral("main.dump")), before.filePath(QStringLiteral("archive.dump"))};
    for (int i = 0; i < 2; ++i) {
        QString error;
        // If either current database cannot be dumped, nothing is restored yet, so both stay as
        // they were.
        if (!dumpDatabase(dump, targets[i], current[i], &error))
            return fail(r, Status::Failed, sources[i], QStringLiteral("cannot keep the current database: %1").arg(error));
    }
    for (int i = 0; i < 2; ++i) {
        QString error;
        if (restoreDatabase(restore, targets[i], sources[i], &error))
            continue;
        QString putBack;
        // A failure at i == 0 changed nothing, because the restore is one transaction; only at i
        // == 1 has the main database already been replaced and must get current[0] back.
        if (i == 1 && !restoreDatabase(restore, targets[0], current[0], &putBack)) {
            // Left for the administrator: the dump that holds the main database as it was.
            before.setAutoRemove(false);
            error += QStringLiteral("; the main database could not be put back (%1); its previous contents are in %2")
                         .arg(putBack, QDir::toNativeSeparators(current[0]));
        }
        return fail(r, Status::Failed, sources[i], error);
    }
    Database m, a;
    QString error;
    // The restored databases are reopened, ensureSchema brings an older backup's schema up to
    // date, and recoverMoves settles a move the dumps caught half-way; with no recovery error,
    // both connections' last errors are joined.
    if (!m.openPostgres(connects[0], roles[0]) || !m.ensureSchema(roles[0])
        || !a.openPostgres(connects[1], roles[1]) || !a.ensureSchema(roles[1])
        || !recoverMoves(m, a, &error))
        return fail(r, Status::Failed, sources[0], error.isEmpty() ? m.lastError() + a.lastError() : error);
    // The restored tables get their planner statistics now, not when autovacuum comes round: the
    // balance update's plans on empty statistics take seconds instead of a fraction of one.
    if (!m.refreshStatistics() || !a.refreshStatistics())
        return fail(r, Status::Failed, sources[0], m.lastError() + a.lastError());
    r.status = Status::Done;
    r.files = {mainFile, archiveFile};
    return r;
}

} // namespace

// Builds the success message: a done line, the folder of the first file, then each file's name and
// size in megabytes to one decimal, e.g. 3,670,016 bytes / 1,048,576 = 3.5.
QString writtenText(const Report &report)
{
    QStringList lines{QStringLiteral("پشتیبان گیری انجام شد.")};
    if (!report.files.isEmpty())
        lines << QStringLiteral("پوشه: ") + QDir::toNativeSeparators(QFileInfo(report.files.first()).absolutePath());
    for (const QString &file : report.files) {
        const double megabytes = double(QFileInfo(file).size()) / (1024.0 * 1024.0);
        lines << QStringLiteral("%1 (%2 مگابایت)").arg(QFileInfo(file).fileName(), QString::number(megabytes, 'f', 1));
    }
    return lines.join(QLatin1Char('\n'));
}

BackupNames backupNames(int solarDate, DatabaseMode mode)
{
    // Splits a packed solar date: 14030507 gives y = 1403, m = 5, d = 7, written unpadded as
    // "1403_5_7", which backupPairs packs back to 14030507.
    const int y = solarDate / 10000, m = solarDate / 100 % 100, d = solarDate % 100;
    const QString ext = mode == DatabaseMode::Network ? QStringLiteral("dump") : QStringLiteral("db");
    return {QStringLiteral("Velmora-%1_%2_%3.%4").arg(y).arg(m).arg(d).arg(ext),
            QStringLiteral("Archive-%1_%2_%3.%4").arg(y).arg(m).arg(d).arg(ext)};
}

QString postgresTool(const QString &name)
{
    // When ZORVAND_PG_BIN is set, only that folder is searched and the result may be empty.
    const QString only = qEnvironmentVariable("ZORVAND_PG_BIN");
    if (!only.isEmpty())
        return QStandardPaths::findExecutable(name, {only});
    // Otherwise the PATH comes first.
    QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty())
        return found;
    // Debian keeps the tools of each version in its own folder; the newest serves every server.
    QDir lib(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Version folders are tried highest number first; a name that is not a number counts as 0 and
    // sorts last.
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &v : versions) {
        found = QStandardPaths::findExecutable(name, {lib.filePath(v + QStringLiteral("/bin"))});
        if (!found.isEmpty())
            return found;
    }
    return {};
}

Status checkSqliteFile(const QString &file, int *version, QString *error)
{
    *version = 0;
    if (!QFileInfo(file).isFile()) {
        *error = QStringLiteral("no file %1").arg(file);
        return Status::NotFound;
    }
    Database db;
    if (!db.openSqlite(file)) {
        *error = db.lastError();
        return Status::Damaged;
    }
    // quick_check returns the single row "ok" for a healthy file; anything else is reported, or
    // the query's own error when no row came back.
    const QVariant check = db.scalar(QStringLiteral("PRAGMA quick_check"));
    if (check.toString() != QLatin1String("ok")) {
        *error = QStringLiteral("%1 fails its check: %2").arg(file, check.isValid() ? check.toString() : db.lastError());
        return Status::Damaged;
    }
    // A database without the student table is refused as not being a school's.
    if (!db.tableExists(QStringLiteral("tStudents"))) {
        *error = QStringLiteral("%1 is not a school's database").arg(file);
        return Status::Damaged;
    }
    // A file without the schema table counts as version 0; one newer than this program's schema is
    // refused as Newer.
    if (db.tableExists(QStringLiteral("zschema")))
        *version = db.scalar(QStringLiteral("SELECT MAX(version) FROM zschema")).toInt();
    if (*version > schema::kVersion) {
        *error = QStringLiteral("%1 has schema %2, newer than this program's").arg(file).arg(*version);
        return Status::Newer;
    }
    return Status::Done;
}

Report backupSchool(Database &main, Database &archive, const QString &folder, int today,
                    bool settleMoves)
{
    Report r;
    const BackupNames names = backupNames(today, main.mode());
    // The backup folder is created when missing; mkpath also succeeds when it already exists.
    if (!QDir().mkpath(folder))
        return fail(r, Status::Failed, folder, QStringLiteral("cannot make the folder %1").arg(folder));
    QString error;
    // With settleMoves, journalled moves are finished or undone first, so the copies carry as few
    // half-done moves as possible; a recovery failure stops the backup.
    if (settleMoves && !recoverMoves(main, archive, &error))
        return fail(r, Status::Failed, QDir(folder).filePath(names.main), error);
    const QDir dir(folder);
    return main.mode() == DatabaseMode::Network ? backupServer(main, archive, dir, names)
                                                : backupSqlite(main, archive, dir, names);
}

Report restoreSchool(const InstallationProfile &profile, const QString &databaseFolder, const QString &from)
{
    Report r;
    // A profile read wrongly could name the other mode or another server.
    if (!profile.problem.isEmpty())
        return fail(r, Status::Failed, QString::fromLatin1(InstallationProfile::kFileName), profile.problem);
    QString mainFile, archiveFile;
    // The profile's mode chooses the extension, so only backups of the current mode are found.
    if (!findPair(from, profile.databaseMode, &mainFile, &archiveFile))
        return fail(r, Status::NotFound, from, QStringLiteral("no backup pair in %1").arg(from));
    return profile.databaseMode == DatabaseMode::Network ? restoreServer(profile, mainFile, archiveFile)
                                                         : restoreSqlite(profile, databaseFolder, mainFile, archiveFile);
}

} // namespace backup

namespace backup {

QList<BackupPair> backupPairs(const QString &folder, DatabaseMode mode)
{
    QList<BackupPair> pairs;
    const QDir dir(folder);
    // Only main-prefixed files start a pair; each needs an archive file of the same day and
    // extension beside it.
    for (const QString &f : dir.entryList(QDir::Files)) {
        const QRegularExpressionMatch m = backupFileName().match(f);
        if (!m.hasMatch() || m.captured(1).compare(QStringLiteral("velmora"), Qt::CaseInsensitive) != 0
            || m.captured(5).compare(backupExtension(mode), Qt::CaseInsensitive) != 0)
            continue;
        // The day is packed as year*10000 + month*100 + day, e.g. 1403, 5, 7 gives 14030507; a
        // value too large for int is skipped.
        const qint64 day = (m.captured(2).toLongLong() * 100 + m.captured(3).toLongLong()) * 100 + m.captured(4).toLongLong();
        const QString rest = QStringLiteral("%1_%2_%3.%4").arg(m.captured(2), m.captured(3), m.captured(4), m.captured(5));
        const QFileInfo main(dir.filePath(f));
        const QFileInfo archive(dir.filePath(QStringLiteral("Archive-") + rest));
        if (day > std::numeric_limits<int>::max() || !archive.isFile())
            continue;
        pairs.append({int(day), main.filePath(), archive.filePath(), main.size() + archive.size(),
                      main.lastModified()});
    }
    // Sorted newest day first, which findPair relies on when it takes the first pair.
    std::sort(pairs.begin(), pairs.end(), [](const BackupPair &a, const BackupPair &b) { return a.date > b.date; });
    return pairs;
}

Report checkRestore(const InstallationProfile &profile, Database &main, Database &archive, const QString &from)
{
    Report r;
    if (!profile.problem.isEmpty())
        return fail(r, Status::Failed, QString::fromLatin1(InstallationProfile::kFileName), profile.problem);
    QString files[2];
    if (!findPair(from, profile.databaseMode, &files[0], &files[1]))
        return fail(r, Status::NotFound, from, QStringLiteral("no backup pair in %1").arg(from));
    // For a server: both tools must exist, both dumps must be readable and not newer, and the
    // given connections must be the only sessions; the dump tool's version is not compared here.
    if (profile.databaseMode == DatabaseMode::Network) {
        const QString restore = postgresTool(QStringLiteral("pg_restore"));
        const QString dump = postgresTool(QStringLiteral("pg_dump"));
        if (restore.isEmpty() || dump.isEmpty())
            return fail(r, Status::ToolMissing, files[0],
                        QStringLiteral("%1 not found").arg(restore.isEmpty() ? QStringLiteral("pg_restore") : QStringLiteral("pg_dump")));
        for (const QString &f : files) {
            int version = 0;
            QString error;
            if (!dumpVersion(restore, f, &version, &error))
                return fail(r, Status::Damaged, f, error);
            if (version > schema::kVersion)
                return fail(r, Status::Newer, f, QStringLiteral("schema %1 is newer than this program's").arg(version));
        }
        Database *dbs[2] = {&main, &archive};
        for (int i = 0; i < 2; ++i) {
            const QVariant others = otherSessions(*dbs[i]);
            if (!others.isValid())
                return fail(r, Status::Failed, files[i], dbs[i]->lastError());
            if (others.toInt() > 0)
                return fail(r, Status::InUse, files[i], QStringLiteral("%1 is in use").arg(dbs[i]->location()));
        }
    } else {
        // For SQLite, only the two backup files are checked; the school lock is not taken and
        // nothing is copied.
        for (const QString &f : files) {
            int version = 0;
            QString error;
            const Status s = checkSqliteFile(f, &version, &error);
            if (s != Status::Done)
                return fail(r, s, f, error);
        }
    }
    r.status = Status::Done;
    r.files = {files[0], files[1]};
    return r;
}

} // namespace backup

namespace backup {

RestoreMessage restoreMessage(const Report &report, const QString &from)
{
    // Puts the detail line under the text of the given id, or the text alone when there is no
    // detail.
    auto with = [](int id, const QString &line) {
        return RestoreMessage{id, line.isEmpty() ? texts::get(id) : texts::get(id) + QLatin1Char('\n') + line};
    };
    const QString failed = QDir::toNativeSeparators(report.failedFile);
    switch (report.status) {
    case Status::Done: {
        QStringList lines{texts::get(15017)};
        for (const QString &f : report.files)
            lines << QDir::toNativeSeparators(f);
        // When current files were set aside, the message adds text 15018 and the aside folder
        // after the restored files.
        if (!report.setAside.isEmpty())
            lines << texts::get(15018) << QDir::toNativeSeparators(report.setAside);
        return {15017, lines.join(QLatin1Char('\n'))};
    }
    case Status::NotFound:
        return with(15011, QDir::toNativeSeparators(from));
    case Status::Damaged:
        return with(15012, failed);
    case Status::Newer:
        return with(15013, failed);
    case Status::InUse:
        return with(15014, QString());
    case Status::ToolMissing:
        return with(15016, QString());
    // Every other status, such as Failed or ToolTooOld, gets text 15015 with the file that failed.
    default:
        return with(15015, failed);
    }
}

} // namespace backup
