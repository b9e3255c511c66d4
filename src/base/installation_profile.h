#pragma once
#include <QString>

enum class DatabaseMode { SingleUser = 8, Network = 4 };

// A server connection as its parts: the driver gets each one as a value (host, port, database,
// user, password), so no value can add another.
struct ServerConnection {
    QString dsn;    // the ODBC data source name of old profiles (DB10_MNXZVD, DB10_ARCHZVD)
    QString host = QStringLiteral("localhost");
    int port = 5432;
    QString dbname; // empty: the program's own name for the role
    QString user;
    QString password;
};

// Reads a connect string "key=value;key=value": an "ODBC" prefix and unknown keys are ignored,
// keys are read in any case, a value in braces ("pwd={a;b}", "}}" for "}") may hold ";". Known
// keys: dsn, host / server, port, dbname / database, uid / user, pwd / password.
ServerConnection parseConnectString(const QString &connect);

// Process-wide values fixed at installation time, read from "zorvand.ini" in the installation
// folder. The database password is one of them; it is never shown or logged.
//
// The file is read as a person writes it: "[Installation]" and "Key=value" lines; a line that
// starts with ";" or "#" is a comment; a value is taken whole up to the end of its line (";",
// ",", "#" and "\" are part of it), blanks around it dropped; a value in double quotes is taken
// between them, where \" stands for a quote and \\ for a backslash. Lines of other sections are
// ignored.
class InstallationProfile
{
public:
    static constexpr const char *kFileName = "zorvand.ini";

    QString connectString = QStringLiteral("ODBC;DSN=DB10_MNXZVD;uid=admin;pwd=[pw]");
    QString archiveConnectString; // empty: derived from connectString (see archiveServer())
    QString databasePassword;     // comes from the profile file only
    QString databaseName = QStringLiteral("Velmora");
    QString backupDeviceName = QStringLiteral("Velmora1033");
    QString instituteName;
    DatabaseMode databaseMode = DatabaseMode::SingleUser;
    // Why the file could not be read, naming the key (or the line): a quote left open, text after
    // the closing quote, a value that is not UTF-8, a key given twice, an unknown DatabaseMode.
    // Empty when the file was read or is missing. Nothing opens a database with such a profile.
    QString problem;

    // Reads the profile of an installation folder. A missing file gives the defaults; ok (when
    // given) tells whether the file existed and could be read (problem says why not).
    static InstallationProfile load(const QString &installFolder, bool *ok = nullptr);
    // Writes the values into the folder's file; its comments and other lines are kept.
    bool save(const QString &installFolder) const;

    // The server connections: the connect string's parts, "[pw]" in the password replaced by
    // the database password. The archive's, when not given, is the main one with the archive's
    // data source or database name (NAME_archive).
    ServerConnection mainServer() const;
    ServerConnection archiveServer() const;

    // The profile of the running program.
    static const InstallationProfile &current();
    static void setCurrent(const InstallationProfile &profile);
};
