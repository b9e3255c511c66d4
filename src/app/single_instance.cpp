/*
 * Keeps one running copy by holding a lock file at the given path, or in the runtime folder with
 * the temp folder as fallback. The lock is held for as long as this object lives.
 */
#include "single_instance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

SingleInstance::SingleInstance(const QString &lockPath)
    : m_path(lockPath.isEmpty() ? defaultLockPath() : lockPath)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultLockPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return QDir(dir).filePath(QStringLiteral("zorvand.lock"));
}

bool SingleInstance::acquire()
{
    m_lock = std::make_unique<QLockFile>(m_path);
    m_lock->setStaleLockTime(0); // a lock is stale only when its process is gone
    // tryLock(0) answers at once without waiting. A second acquire replaces the earlier lock
    // object, which releases its lock first.
    return m_lock->tryLock(0);
}
