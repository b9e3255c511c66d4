/*
 * Backs up and restores a school's main and archive databases from the command line. Both commands
 * pull their options out with takeValue and resolve the home folder to its installation profile
 * and folders. The target or source defaults to the school's backup folder, and the work goes to
 * the backup module. A report status other than Done is turned into one explanatory line by
 * explain, with exit 1. Backup opens both databases itself; restore passes the profile and the
 * database folder instead.
 */
#include "backup_command.h"

#include "base/folders.h"
#include "base/installation_profile.h"
#include "base/school_lock.h"
#include "base/settings.h"
#include "backup/backup.h"
#include "calendar/solar_date.h"
#include "data/database.h"

#include <QDir>

namespace {

const char *const kBackupUsage = "usage: zorvand-admin backup [--home DIR] [--to FOLDER]\n";
const char *const kRestoreUsage = "usage: zorvand-admin restore [--home DIR] [--from FILE_OR_FOLDER]\n";

// Takes "--name VALUE" out of args; false when the option has no value.
bool takeValue(QStringList &args, const QString &name, QString *value)
{
    // Only the first occurrence is taken; a repeated option stays in args and makes the caller's
    // emptiness check fail with the usage text.
    const int i = args.indexOf(name);
    if (i < 0)
        return true;
    // A name that is the last word has no value, which the caller reports as a usage error; an
    // absent name leaves *value untouched and succeeds.
    if (i + 1 >= args.size())
        return false;
    *value = args.at(i + 1);
    args.remove(i, 2);
    return true;
}

void explain(const backup::Report &r, QTextStream &err)
{
    switch (r.status) {
    case backup::Status::ToolMissing:
        err << "the PostgreSQL tools were not found (install postgresql-client, or name their folder in ZORVAND_PG_BIN): "
            << r.error << "\n";
        break;
    case backup::Status::ToolTooOld:
        err << "pg_dump " << r.toolVersion << " is older than the server " << r.serverVersion
            << "; install newer PostgreSQL tools\n";
        break;
    case backup::Status::InUse:
        err << "the school is in use: close every running copy of the program first\n";
        break;
    case backup::Status::NotFound:
        err << "no backup pair found: " << r.error << "\n";
        break;
    case backup::Status::Damaged:
        err << "the backup is damaged or not a school's: " << r.error << "\n";
        break;
    case backup::Status::Newer:
        err << "the backup was written by a newer version of the program: " << r.error << "\n";
        break;
    // Statuses without their own wording land here; the failing file, when the report names one,
    // is shown with native separators before the error text.
    default:
        err << "failed";
        if (!r.failedFile.isEmpty())
            err << " on " << QDir::toNativeSeparators(r.failedFile);
        err << ": " << r.error << "\n";
        break;
    }
}

} // namespace

int runBackup(QStringList args, QTextStream &out, QTextStream &err)
{
    QString home = QDir::currentPath();
    QString to;
    if (!takeValue(args, QStringLiteral("--home"), &home) || !takeValue(args, QStringLiteral("--to"), &to)
        || !args.isEmpty()) {
        err << kBackupUsage;
        return 2;
    }
    // Home is made absolute before the profile and folders are derived from it, so a relative
    // --home is resolved against the current directory.
    home = QDir(home).absolutePath();
    const InstallationProfile profile = InstallationProfile::load(home);
    const Folders folders = Folders::fromInstallation(home);
    if (to.isEmpty())
        to = folders.backup;
    to = QDir(to).absolutePath();
    // A single-user school that no program holds is this tool's for the length of the backup,
    // and the moves a crash left are settled; beside a running program they are its business.
    SchoolLock lock(folders.database);
    // For schools not in single-user mode no lock is attempted and settle stays true; in
    // single-user mode it is true only when acquire() reports the lock as Held.
    bool settle = true;
    if (profile.databaseMode == DatabaseMode::SingleUser)
        settle = lock.acquire() == SchoolLock::Status::Held;
    Database main, archive;
    QString error;
    if (!openSchoolDatabases(profile, folders.database, main, archive, &error)) {
        err << "cannot open the school: " << error << "\n";
        return 1;
    }
    // Today's solar day value is passed along with the absolute target folder; on Done, the
    // report's files list is what gets printed, one path a line.
    const backup::Report r = backup::backupSchool(main, archive, to, SolarDate::TodayValue(), settle);
    if (r.status != backup::Status::Done) {
        explain(r, err);
        return 1;
    }
    for (const QString &f : r.files)
        out << QDir::toNativeSeparators(f) << "\n";
    return 0;
}

int runRestore(QStringList args, QTextStream &out, QTextStream &err)
{
    QString home = QDir::currentPath();
    QString from;
    if (!takeValue(args, QStringLiteral("--home"), &home) || !takeValue(args, QStringLiteral("--from"), &from)
        || !args.isEmpty()) {
        err << kRestoreUsage;
        return 2;
    }
    home = QDir(home).absolutePath();
    const InstallationProfile profile = InstallationProfile::load(home);
    const Folders folders = Folders::fromInstallation(home);
    if (from.isEmpty())
        from = folders.backup;
    // The source is made absolute only after defaulting, so both a relative --from and the default
    // folder are resolved the same way.
    const backup::Report r = backup::restoreSchool(profile, folders.database, QDir(from).absolutePath());
    if (r.status != backup::Status::Done) {
        explain(r, err);
        return 1;
    }
    for (const QString &f : r.files)
        out << "restored from " << QDir::toNativeSeparators(f) << "\n";
    // Printed only when the report names a folder for the replaced files.
    if (!r.setAside.isEmpty())
        out << "the replaced files are in " << QDir::toNativeSeparators(r.setAside) << "\n";
    return 0;
}
