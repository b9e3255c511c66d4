#pragma once
#include <QString>

enum class DatabaseMode { SingleUser = 8, Network = 4 };

// Process-wide values fixed at installation time, read from "zorvand.ini" in the installation
// folder. The database password is one of them; it is never shown or logged.
class InstallationProfile
{
public:
    static constexpr const char *kFileName = "zorvand.ini";

    QString connectString = QStringLiteral("ODBC;DSN=DB10_MNXZVD;uid=admin;pwd=[pw]");
    QString archiveConnectString; // empty: derived from connectString (see archiveConnect())
    QString databasePassword;     // comes from the profile file only
    QString databaseName = QStringLiteral("Velmora");
    QString backupDeviceName = QStringLiteral("Velmora1033");
    QString instituteName;
    DatabaseMode databaseMode = DatabaseMode::SingleUser;

    // Reads the profile of an installation folder. A missing file gives the defaults; ok (when
    // given) tells whether the file existed and could be read.
    static InstallationProfile load(const QString &installFolder, bool *ok = nullptr);
    bool save(const QString &installFolder) const;

    // The connect strings with every "[pw]" replaced by the password.
    QString mainConnect() const;
    QString archiveConnect() const;

    // The profile of the running program.
    static const InstallationProfile &current();
    static void setCurrent(const InstallationProfile &profile);
};
