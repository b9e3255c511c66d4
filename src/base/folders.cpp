/*
 * Derives an installation's folder paths, with the photo and backup folders taken from settings,
 * writes them and the version numbers through RegistryKey, and creates the missing folders. One
 * process-wide Folders value is kept, empty until setCurrent() stores one.
 */
#include "folders.h"

#include "registry_key.h"
#include "settings.h"

#include <QDir>

namespace {
Folders g_current;
}

Folders Folders::fromInstallation(const QString &installFolder)
{
    Folders f;
    // Made absolute first, so a relative folder such as "." yields absolute paths throughout.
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
    // An empty BackupPath setting falls back to Backup under the installation folder.
    f.backup = backupPath.isEmpty() ? home.filePath(QStringLiteral("Backup")) : backupPath;
    return f;
}

void Folders::publish() const
{
    // Each write saves the whole store to disk; values already there as they are (every start
    // but the first) are not written again.
    RegistryKey k(QString::fromLatin1(RegistryKey::kFolders));
    const std::pair<const char *, const QString *> texts[] = {
        {"InstalledFolder", &installed}, {"TemplateFolder", &templates}, {"ReportFolder", &reports},
        {"ExportFolder", &exports},      {"HelpFolder", &help},          {"PlugInsFolder", &plugIns},
        {"DatabaseFolder", &database},   {"PhotoFolder", &photos}};
    for (const auto &[name, value] : texts) {
        QString stored;
        if (!k.readText(QLatin1String(name), stored) || stored != *value)
            k.writeText(QLatin1String(name), *value);
    }
    RegistryKey v(QString::fromLatin1(RegistryKey::kVersions));
    // The two version numbers are DWORD values, likewise written only when missing or different.
    for (const auto &[name, value] : {std::pair<const char *, int>{"AppVer", kAppVer}, {"AppReleaseDate", kAppReleaseDate}}) {
        int stored = 0;
        if (!v.readDword(QLatin1String(name), stored) || stored != value)
            v.writeDword(QLatin1String(name), value);
    }
}

bool Folders::ensureExist() const
{
    // Empty paths are skipped, and the installation and photo folders are not created here; a
    // folder that already exists counts as made, and the first failure stops the loop.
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
