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
