#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

#include "ical_writer.h"

class Database;

// The practical sessions of one educator or one student as an iCalendar file (RFC 5545): one
// event per live session and per cancelled one (STATUS:CANCELLED), times in the Tehran zone with
// its VTIMEZONE built from the zone's own transitions, and a UID made of the session's row key
// and the school's identity, so that a calendar imported again updates its events.
namespace outreach {

enum class CalendarOwner { Educator, Student };

struct CalendarRequest {
    CalendarOwner owner = CalendarOwner::Educator;
    int id = 0;
    int from = 0; // solar dates (yyyymmdd), 0: open
    int to = 0;
};

struct CalendarEvent {
    qint64 key = 0; // the session's row key
    int id = 0;
    int date = 0;
    int start = 0; // effective times (Delay applied), hhmm
    int end = 0;
    int code = 0;
    bool active = true;
    int studentId = 0;
    QString studentName;
    QString studentMobile;
    int educatorId = 0;
    QString educatorName;
    QString car; // the educator's car: model, colour, plate as known
};

// The school's place and name for the events' LOCATION, and what makes the UIDs unique.
struct CalendarContext {
    QString schoolId;   // schoolIdentity()
    QString schoolName; // the institute's name
    QString place;      // the institute's address
    QDateTime stampUtc; // DTSTAMP
};

// The live sessions of the request's owner with a student (every code but the cancellations
// kept as inactive rows elsewhere), and its cancelled ones, ordered by date and time.
bool readCalendarEvents(Database &db, const CalendarRequest &request, QVector<CalendarEvent> &events);

// The school's identity for UIDs: a random text made once and kept in tSetting (SchoolIdentity),
// so that UIDs stay the same across exports, workstations and renames of the institute.
bool schoolIdentity(Database &db, QString *identity);

// The zone's definition for the Gregorian years fromYear..toYear: the offset in force at their
// start and every transition within them, each as a dated observance.
void writeTehranZone(ical::Writer &writer, int fromYear, int toYear);

// The whole calendar.
QByteArray calendarText(const QVector<CalendarEvent> &events, const CalendarContext &context,
                        const CalendarRequest &request);

// readCalendarEvents + schoolIdentity + calendarText with the institute's settings and the
// Clock's time as DTSTAMP. False on a database failure (Database::lastError).
bool exportCalendar(Database &db, const CalendarRequest &request, QByteArray *text);

// "Zorvand-educator-12.ics" / "Zorvand-student-1001.ics".
QString calendarFileName(const CalendarRequest &request);

} // namespace outreach
