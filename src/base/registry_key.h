#pragma once
#include <QString>
#include <QVariant>
#include <QVector>

// Per-user values under the program's key, kept by QSettings (the registry on Windows, a config
// file elsewhere) with the same key paths and value names everywhere.
class RegistryKey
{
public:
    static constexpr const char *kBasePath = "software\\Korvesta Vavovuvovava Group\\Velmora\\3\\DrvInst";
    static constexpr const char *kSetting = "\\Setting";
    static constexpr const char *kSettingInfo = "\\Setting\\Info";
    static constexpr const char *kFolders = "\\Folders";
    static constexpr const char *kVersions = "\\Versions";
    // The report viewer's font size lives under the browser's key, not the program's.
    static constexpr const char *kBrowserFontKey =
        "Software\\Microsoft\\Internet Explorer\\International\\Scripts\\9";

    // A subkey of the program's base path ("\\Setting", "\\Folders", ...).
    explicit RegistryKey(const QString &subkey = kSetting);
    // A key given by its whole path under the current user.
    static RegistryKey absolute(const QString &path);

    // Reads fail (return false) and leave value as it was when the value is missing.
    bool readText(const QString &name, QString &value) const;
    bool readDword(const QString &name, int &value) const;
    bool writeText(const QString &name, const QString &value);
    bool writeDword(const QString &name, int value);
    // A 64-bit number (a QWORD in the registry), for amounts of money.
    bool readQword(const QString &name, qint64 &value) const;
    bool writeQword(const QString &name, qint64 value);
    bool exists(const QString &name) const;

    QString path() const { return m_path; }

    // Where the values are kept. By default the platform's own store for the current user; tests
    // and tools point it at an INI file. An empty path restores the default.
    static void useFile(const QString &iniPath);
    static QString storeFile();
    // The file set by useFile (empty when the platform's store is used).
    static QString overrideFile();

    // Writes many values with one opening and one flush of the store (one value at a time costs
    // a flush each): a Dword is an int, a Qword a qint64, a text a QString. False when the store
    // could not be written; then none of the values can be relied on.
    struct Write {
        QString path; // the key's path(), as given by path()
        QString name;
        QVariant value;
    };
    static bool writeBatch(const QVector<Write> &writes);

private:
    struct AbsoluteTag {};
    RegistryKey(const QString &path, AbsoluteTag) : m_path(path) {}
    QString key(const QString &name) const;
    QString m_path;
};
