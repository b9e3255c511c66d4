/*
 * Start-up rules that need no window: screen and clock warnings returned as message numbers,
 * network-folder detection, the tables read at login, and a help-file lookup across three folders.
 */
#include "startup_rules.h"

#include <QDir>
#include <QFileInfo>

namespace startup {

int screenWarning(int width, int height)
{
    if (height < 768)
        return 14120;
    if (width < 1024)
        return 14120;
    return 0;
}

int dateWarning(int todaySolarValue)
{
    return todaySolarValue < kReleaseDate ? 14169 : 0;
}

bool isNetworkPath(const QString &dir)
{
    // Both separator styles count, so a network share written with forward slashes is caught too.
    // A mapped drive letter is not.
    return dir.startsWith(QLatin1String("\\\\")) || dir.startsWith(QLatin1String("//"));
}

QStringList tablesReadAtLogin()
{
    return {QStringLiteral("tEducators"), QStringLiteral("tUsers"),     QStringLiteral("tHolydays"),
            QStringLiteral("tEmployees"), QStringLiteral("tWorkGroup"),
            QStringLiteral("tSetting"),   QStringLiteral("tCars")};
}

QString helpFile(const QString &schoolHelpFolder, const QString &programFolder, const QString &file)
{
    // Tried in this order: the school's folder, then the installed layout above the program
    // folder, then the one beside it. An empty school folder is skipped.
    const QStringList folders = {schoolHelpFolder, programFolder + QStringLiteral("/../share/zorvand/Help"),
                                 programFolder + QStringLiteral("/share/zorvand/Help")};
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        const QFileInfo info(QDir(folder).filePath(file));
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return QString();
}

} // namespace startup
