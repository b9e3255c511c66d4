#include "school_lock.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

SchoolLock::SchoolLock(const QString &databaseFolder)
    : m_folder(databaseFolder), m_path(pathFor(databaseFolder))
{
}

SchoolLock::~SchoolLock() = default;

QString SchoolLock::pathFor(const QString &databaseFolder)
{
    return QDir(databaseFolder).filePath(QStringLiteral("zorvand.lock"));
}

SchoolLock::Status SchoolLock::acquire()
{
    if (isHeld())
        return Status::Held;
    if (!QDir().mkpath(m_folder))
        return Status::Failed;
    auto lock = std::make_unique<QLockFile>(m_path);
    lock->setStaleLockTime(0); // stale only when the holder's process is gone, however long it ran
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return Status::Held;
    }
    return lock->error() == QLockFile::LockFailedError ? Status::InUse : Status::Failed;
}

void SchoolLock::release()
{
    m_lock.reset(); // unlocks and removes the file
}

bool SchoolLock::isHeld() const
{
    return m_lock && m_lock->isLocked();
}

bool isSchoolInUse(const QString &databaseFolder)
{
    // Taking the lock and giving it back at once: a live holder refuses it, a stale lock is
    // replaced and removed. A folder where no lock can be written may still hold one that was.
    const QString path = SchoolLock::pathFor(databaseFolder);
    if (!QFileInfo::exists(path))
        return false;
    QLockFile probe(path);
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) {
        probe.unlock();
        return false;
    }
    return true;
}
