#pragma once
#include "base/installation_profile.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

// Backups of a school's two databases and their restore.
// SingleUser: SQLite's own consistent copy (VACUUM INTO) of each open database, taken while no
// move between the databases can commit, written under a temporary name, checked (it opens, passes
// quick_check, is a school's database), then renamed over the final name. Network: pg_dump in its
// custom format for both databases, the password in the child's environment only, each dump
// checked with pg_restore --list before it is renamed into place. A run succeeds only when every
// database was written and checked; otherwise the previous backup of the day is left as it was:
// the two names are replaced both or neither (the day's files are kept aside until both renames
// succeeded, and the first is put back when the second fails).
namespace backup {

// "Velmora-1394_5_12.db" and "Archive-1394_5_12.db" (".dump" on the server) for a solar day.
struct BackupNames {
    QString main;
    QString archive;
};
BackupNames backupNames(int solarDate, DatabaseMode mode);

enum class Status {
    Done,
    Failed,      // a database was not written or did not check out (failedFile names it)
    ToolMissing, // pg_dump / pg_restore not found
    ToolTooOld,  // pg_dump older than the server
    InUse,       // restore: the school is in use
    NotFound,    // restore: no backup pair there
    Damaged,     // restore: a backup file does not open, fails its check or is not a school's
    Newer,       // restore: written by a newer version of the program
};

struct Report {
    Status status = Status::Failed;
    QStringList files;   // backup: the files written; restore: the files restored from
    QString failedFile;  // the file that failed
    QString error;       // for logs and the administrator's tool, never holding a password
    QString toolVersion; // pg_dump's major version when it was too old
    QString serverVersion;
    QString setAside;    // restore: the folder where the replaced files went
};

// What a finished backup tells its user: the folder and each file written with its size
// ("پشتیبان گیری انجام شد." first), whether or not a file manager shows the folder.
QString writtenText(const Report &report);

// What a restore or its check tells its user: the message number and its text, naming the file
// or folder concerned; on success the files restored from and the folder of the replaced ones.
struct RestoreMessage {
    int id = 0;
    QString text;
};
RestoreMessage restoreMessage(const Report &report, const QString &from);

// Backs up main and archive into folder (created when missing). The moves left by a crash are
// settled first, unless settleMoves is false: a tool working beside the running program on a
// single-user school leaves them to the program, whose moves it cannot see.
Report backupSchool(Database &main, Database &archive, const QString &folder, int today,
                    bool settleMoves = true);

// Restores a school from a backup pair: from is a backup file (either of the pair) or a folder
// (its newest pair). SingleUser: refuses a school in use, checks both files, sets the current
// files aside (with their -wal and -shm) and puts the backup in their place, then opens the school
// and settles its moves. Network: pg_restore of each dump in one transaction, refused while another
// session uses the databases; both databases are replaced or neither (the current ones are dumped
// first, and the main one is put back when the archive's restore fails), so pg_dump is needed too.
Report restoreSchool(const InstallationProfile &profile, const QString &databaseFolder,
                     const QString &from);

// A backup pair of a folder: the solar day in its names, its two files, their size together and
// when the main one was written.
struct BackupPair {
    int date = 0;
    QString mainFile;
    QString archiveFile;
    qint64 size = 0;
    QDateTime written;
};

// The complete pairs of the mode's kind in folder, newest day first.
QList<BackupPair> backupPairs(const QString &folder, DatabaseMode mode);

// What a restore from `from` would meet, checked while the program still has the school open, so
// that a refused restore closes nothing: the pair is there, both files check out (a school's, not
// newer than this program; on the server pg_restore reads them and both tools are installed), and
// on the server nobody but main's and archive's own connections uses the databases. Done with the
// pair in files, or the status restoreSchool would refuse with.
Report checkRestore(const InstallationProfile &profile, Database &main, Database &archive, const QString &from);

// A SQLite file's check: opens, "ok" from quick_check, holds a school's tables; the schema version
// it carries in version (0 for an older program's file).
Status checkSqliteFile(const QString &file, int *version, QString *error);

// Where pg_dump and pg_restore are looked for: the folder in ZORVAND_PG_BIN when set (only
// there), else the PATH and the PostgreSQL folders of the system. Empty when not found.
QString postgresTool(const QString &name);

} // namespace backup
