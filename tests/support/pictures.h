#pragma once
// With ZV_SCREENSHOT_DIR set, windows are saved there as pictures to be looked at.
#include <QDir>
#include <QString>
#include <QWidget>

inline bool picturesWanted()
{
    return !qEnvironmentVariableIsEmpty("ZV_SCREENSHOT_DIR");
}

// Shows w and saves it as name.png in the pictures folder; nothing without one.
inline void savePicture(QWidget &w, const QString &name)
{
    const QString dir = qEnvironmentVariable("ZV_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    w.show();
    w.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}
