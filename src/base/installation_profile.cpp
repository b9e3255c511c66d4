#include "installation_profile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace {
InstallationProfile g_current;

QString withPassword(QString s, const QString &pw)
{
    return s.replace(QStringLiteral("[pw]"), pw);
}
} // namespace

InstallationProfile InstallationProfile::load(const QString &installFolder, bool *ok)
{
    InstallationProfile p;
    const QString path = QDir(installFolder).filePath(QString::fromLatin1(kFileName));
    if (!QFileInfo::exists(path)) {
        if (ok)
            *ok = false;
        return p;
    }
    QSettings s(path, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Installation"));
    p.connectString = s.value(QStringLiteral("ConnectString"), p.connectString).toString();
    p.archiveConnectString = s.value(QStringLiteral("ArchiveConnectString")).toString();
    p.databasePassword = s.value(QStringLiteral("DatabasePassword")).toString();
    p.databaseName = s.value(QStringLiteral("DatabaseName"), p.databaseName).toString();
    p.backupDeviceName = s.value(QStringLiteral("BackupDeviceName"), p.backupDeviceName).toString();
    p.instituteName = s.value(QStringLiteral("InstituteName")).toString();
    const QString mode = s.value(QStringLiteral("DatabaseMode")).toString().trimmed();
    if (mode.compare(QStringLiteral("Network"), Qt::CaseInsensitive) == 0 || mode == QStringLiteral("4"))
        p.databaseMode = DatabaseMode::Network;
    s.endGroup();
    if (ok)
        *ok = s.status() == QSettings::NoError;
    return p;
}

bool InstallationProfile::save(const QString &installFolder) const
{
    QSettings s(QDir(installFolder).filePath(QString::fromLatin1(kFileName)), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Installation"));
    s.setValue(QStringLiteral("ConnectString"), connectString);
    if (!archiveConnectString.isEmpty())
        s.setValue(QStringLiteral("ArchiveConnectString"), archiveConnectString);
    s.setValue(QStringLiteral("DatabasePassword"), databasePassword);
    s.setValue(QStringLiteral("DatabaseName"), databaseName);
    s.setValue(QStringLiteral("BackupDeviceName"), backupDeviceName);
    s.setValue(QStringLiteral("InstituteName"), instituteName);
    s.setValue(QStringLiteral("DatabaseMode"), databaseMode == DatabaseMode::Network
                                                   ? QStringLiteral("Network")
                                                   : QStringLiteral("SingleUser"));
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}

QString InstallationProfile::mainConnect() const
{
    return withPassword(connectString, databasePassword);
}

QString InstallationProfile::archiveConnect() const
{
    if (!archiveConnectString.isEmpty())
        return withPassword(archiveConnectString, databasePassword);
    // The archive uses the same server, user and password as the main database: the main
    // connect string with the archive's data source name.
    // A server database named in the connect string gets its archive beside it: NAME_archive.
    QString s = connectString;
    s.replace(QStringLiteral("DB10_MNXZVD"), QStringLiteral("DB10_ARCHZVD"));
    static const QRegularExpression dbname(QStringLiteral("(^|;)\\s*(dbname|database)\\s*=\\s*([^;]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = dbname.match(s);
    if (m.hasMatch())
        s.replace(m.capturedStart(3), m.capturedLength(3), m.captured(3).trimmed() + QStringLiteral("_archive"));
    return withPassword(s, databasePassword);
}

const InstallationProfile &InstallationProfile::current()
{
    return g_current;
}

void InstallationProfile::setCurrent(const InstallationProfile &profile)
{
    g_current = profile;
}
