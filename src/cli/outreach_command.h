#pragma once
#include <QStringList>
#include <QTextStream>

// zorvand-admin ical [--home DIR] (--educator ID | --student ID) [--from YYYY/MM/DD] [--to YYYY/MM/DD]
// Writes the calendar (iCalendar, CRLF lines) to out. Exit 1 on a database failure, 2 on a usage
// error.
int runIcal(QStringList args, QTextStream &out, QTextStream &err);

// zorvand-admin reminders [--home DIR] [--date YYYY/MM/DD] [--send]
// Lists the day's lessons (default tomorrow), one tab-separated line a session: session id, date,
// time, student id, name, mobile, educator. With --send, sends each reminder not sent before and
// prints "session id<TAB>mobile<TAB>result" a line; exit 1 when any failed or on a database
// failure, 2 on a usage error.
int runReminders(QStringList args, QTextStream &out, QTextStream &err);

// zorvand-admin waiting [--home DIR] [--date YYYY/MM/DD]
// The free slots of a day (default today) that have waiting candidates, by educator and position:
// one line a slot, "date<TAB>educator id<TAB>educator<TAB>position<TAB>start-end", then its
// candidates in wish order, each on a line of its own starting with two spaces:
// "  student id<TAB>student<TAB>sessions still wanted<TAB>wish date". Exit 1 on a database
// failure, 2 on a usage error.
int runWaiting(QStringList args, QTextStream &out, QTextStream &err);
