/*
 * Works out where the program's folders are, keeps one set of them as the current set, and
 * publishes that set. fromInstallation puts every folder under the absolute install path, except
 * the photo folder, taken from StudentPhotoPath, and the backup folder, taken from BackupPath when
 * that is set. ensureExist creates the working folders, and publish writes the paths and the
 * version values under their registry keys. setCurrent and current share the set through one
 * global.
 */
#include "folders.h"

#include "registry_key.h"
#include "settings.h"

#include <QDir>

namespace {
// Default-constructed until setCurrent is called. current() hands out a reference to this object,
// so holders of that reference see every later setCurrent.
Folders g_current;
}

Folders Folders::fromInstallation(const QString &installFolder)
{
    Folders f;
    const QDir home(QDir(installFolder).absolutePath());
    f.installed = home.absolutePath();
    f.templates = home.filePath(QStringLiteral("templates"));
    f.reports = home.filePath(QStringLiteral("reports"));
    f.exports = home.filePath(QStringLiteral("exports"));
    f.help = home.filePath(QStringLiteral("Help"));
    f.plugIns = home.filePath(QStringLiteral("PlugIns"));
    f.database = home.filePath(QStringLiteral("DB"));
    f.photos = settings::text(QStringLiteral("StudentPhotoPath"));
    const QString backupPath = settings::text(QStringLiteral("BackupPath"));
    // An empty BackupPath setting means the Backup folder under the install path.
    f.backup = backupPath.isEmpty() ? home.filePath(QStringLiteral("Backup")) : backupPath;
    return f;
}

void Folders::publish() const
{
    // The backup folder is written nowhere here; only the other folders are published.
    RegistryKey k(QString::fromLatin1(RegistryKey::kFolders));
    k.writeText(QStringLiteral("InstalledFolder"), installed);
    k.writeText(QStringLiteral("TemplateFolder"), templates);
    k.writeText(QStringLiteral("ReportFolder"), reports);
    k.writeText(QStringLiteral("ExportFolder"), exports);
    k.writeText(QStringLiteral("HelpFolder"), help);
    k.writeText(QStringLiteral("PlugInsFolder"), plugIns);
    k.writeText(QStringLiteral("DatabaseFolder"), database);
    k.writeText(QStringLiteral("PhotoFolder"), photos);
    RegistryKey v(QString::fromLatin1(RegistryKey::kVersions));
    v.writeDword(QStringLiteral("AppVer"), kAppVer);
    v.writeDword(QStringLiteral("AppReleaseDate"), kAppReleaseDate);
}

bool Folders::ensureExist() const
{
    // installed and photos are not created, and empty paths are skipped. The loop stops at the
    // first folder that cannot be made and returns false, leaving any folders already made.
    for (const QString &p : {templates, reports, exports, help, plugIns, database, backup})
        if (!p.isEmpty() && !QDir().mkpath(p))
            return false;
    return true;
}

const Folders &Folders::current()
{
    return g_current;
}

void Folders::setCurrent(const Folders &folders)
{
    g_current = folders;
}
