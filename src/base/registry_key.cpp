/*
 * Maps each named value to a QSettings key under the key's path and opens a fresh store on every
 * call, so a file set by useFile applies to the next read or write. The store is the INI file
 * given to useFile; otherwise it is the current user's registry hive on Windows or an INI file
 * under the user's config folder elsewhere. Every write flushes at once and returns whether the
 * store reported no error.
 */
#include "registry_key.h"

#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace {
// A process-wide override shared by every RegistryKey; empty means the platform's own store.
QString g_file;

std::unique_ptr<QSettings> openStore()
{
    if (!g_file.isEmpty())
        return std::make_unique<QSettings>(g_file, QSettings::IniFormat);
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER"), QSettings::NativeFormat);
#else
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::make_unique<QSettings>(dir + QStringLiteral("/zorvand/registry.ini"),
                                       QSettings::IniFormat);
#endif
}
} // namespace

RegistryKey::RegistryKey(const QString &subkey) : m_path(QString::fromLatin1(kBasePath) + subkey) {}

RegistryKey RegistryKey::absolute(const QString &path)
{
    return RegistryKey(path, AbsoluteTag{});
}

QString RegistryKey::key(const QString &name) const
{
    // QSettings separates groups with '/', so every backslash of the registry-style path becomes a
    // slash: subkey "\Setting" and name "Startup" end in ".../Setting/Startup".
    QString k = m_path + QLatin1Char('\\') + name;
    k.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return k;
}

bool RegistryKey::readText(const QString &name, QString &value) const
{
    auto s = openStore();
    const QVariant v = s->value(key(name));
    if (!v.isValid())
        return false;
    value = v.toString();
    return true;
}

bool RegistryKey::readDword(const QString &name, int &value) const
{
    auto s = openStore();
    const QVariant v = s->value(key(name));
    if (!v.isValid())
        return false;
    bool ok = false;
    // Values are read as text so that a registry number and an INI string parse the same way. Text
    // that is not a number counts as missing, and value is kept.
    const qlonglong n = v.toString().toLongLong(&ok);
    if (!ok)
        return false;
    // Keeps the low 32 bits, so a stored 4294967295 comes back as -1.
    value = static_cast<int>(static_cast<quint32>(n)); // a DWORD, as the caller's int
    return true;
}

bool RegistryKey::writeText(const QString &name, const QString &value)
{
    auto s = openStore();
    s->setValue(key(name), value);
    // sync writes at once, so a failure shows in status() here rather than at some later flush.
    s->sync();
    return s->status() == QSettings::NoError;
}

bool RegistryKey::writeDword(const QString &name, int value)
{
    auto s = openStore();
    s->setValue(key(name), value);
    s->sync();
    return s->status() == QSettings::NoError;
}

bool RegistryKey::readQword(const QString &name, qint64 &value) const
{
    auto s = openStore();
    const QVariant v = s->value(key(name));
    if (!v.isValid())
        return false;
    bool ok = false;
    const qlonglong n = v.toString().toLongLong(&ok);
    if (!ok)
        return false;
    value = n;
    return true;
}

bool RegistryKey::writeQword(const QString &name, qint64 value)
{
    auto s = openStore();
    s->setValue(key(name), QVariant::fromValue<qlonglong>(value));
    s->sync();
    return s->status() == QSettings::NoError;
}

bool RegistryKey::exists(const QString &name) const
{
    // True for any stored value, even one the number readers would refuse as not a number.
    return openStore()->contains(key(name));
}

void RegistryKey::useFile(const QString &iniPath)
{
    g_file = iniPath;
}

QString RegistryKey::storeFile()
{
    // Reports the file path or registry location of the store that would be used now.
    return openStore()->fileName();
}

QString RegistryKey::overrideFile()
{
    return g_file;
}

bool RegistryKey::writeBatch(const QVector<Write> &writes)
{
    auto s = openStore();
    for (const Write &w : writes)
        s->setValue(RegistryKey(w.path, AbsoluteTag{}).key(w.name), w.value);
    s->sync();
    return s->status() == QSettings::NoError;
}
