#pragma once
#include <QString>
#include <memory>

class QLockFile;

// The mark that a school's single-user databases are in use: a lock file in its database folder
// ("DB/zorvand.lock"), held by the desktop program for its whole run. Restore and the
// administrator's tool look at it before they touch the files; one that replaces them holds the
// lock itself for as long as it works. The lock of a copy that crashed is taken over.
class SchoolLock
{
public:
    enum class Status {
        Held,   // this object holds the lock
        InUse,  // a running program holds it
        Failed, // the lock file cannot be written (the folder is missing or read-only)
    };

    explicit SchoolLock(const QString &databaseFolder);
    ~SchoolLock();
    SchoolLock(const SchoolLock &) = delete;
    SchoolLock &operator=(const SchoolLock &) = delete;

    // Takes the lock, creating the folder when it is missing.
    Status acquire();
    void release();
    bool isHeld() const;

    QString path() const { return m_path; }
    static QString pathFor(const QString &databaseFolder);

private:
    QString m_folder;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

// True when a running program holds the lock of the school whose databases are in
// databaseFolder. A live holder keeps its lock; a stale one is cleared on the way.
bool isSchoolInUse(const QString &databaseFolder);
