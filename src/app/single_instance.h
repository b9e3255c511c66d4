#pragma once
#include <QString>
#include <memory>

class QLockFile;

// Keeps a second copy of the program from starting for the same user. The lock of a copy that
// crashed is taken over.
class SingleInstance
{
public:
    // lockPath: empty means a file in the user's runtime folder.
    explicit SingleInstance(const QString &lockPath = QString());
    ~SingleInstance();
    // True when this process is now the only running copy.
    bool acquire();

    static QString defaultLockPath();

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
