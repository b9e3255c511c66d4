#pragma once
#include "base/start_page.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The checks of start-up that need no window, kept here so that they can be tested alone.
namespace startup {

// The release date: a computer whose solar date is earlier than this has a wrong clock.
constexpr int kReleaseDate = 14050605;

// 14120 when the screen is too small (height below 768, or width below 1024), else 0.
int screenWarning(int width, int height);
// 14169 when today's solar date is before the release date, else 0.
int dateWarning(int todaySolarValue);
// True for a folder reached over the network ("\\server\share" or "//server/share").
bool isNetworkPath(const QString &dir);

// The tables the main view reads whole when it opens at login: the small ones that do not grow
// with the school's history. Every other table object opens empty; its users set their own
// filter before a requery.
QStringList tablesReadAtLogin();

// The help page file: in the school's Help folder, else in the program's own (share/zorvand/Help
// beside or above the program's folder); empty when neither has it.
QString helpFile(const QString &schoolHelpFolder, const QString &programFolder, const QString &file);

// Idle time of the user: the last key press or mouse movement, and when the temporary exit is due.
class IdleTracker
{
public:
    void touch(qint64 tickMs)
    {
        m_last = tickMs;
        m_has = true;
    }
    void clear() { m_has = false; }
    bool hasStamp() const { return m_has; }
    // Due when minutes > 0, a stamp exists and more than minutes * 60000 ms have passed.
    bool logOffDue(qint64 nowMs, int minutes) const
    {
        return minutes > 0 && m_has && nowMs - m_last > qint64(minutes) * 60000;
    }

private:
    qint64 m_last = 0;
    bool m_has = false;
};

} // namespace startup
