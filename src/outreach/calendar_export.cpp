/*
 * Turns the practical sessions of one educator or one student into iCalendar bytes. exportCalendar
 * reads the rows through readCalendarEvents, gets or creates the school identity in tSetting,
 * builds the place from the institute's name and address settings, takes the Clock's time as the
 * stamp, and hands everything to calendarText, which writes through ical::Writer. Event times are
 * local wall-clock values worked out from solar dates and hhmm values and tagged with the
 * Asia/Tehran TZID. The VTIMEZONE written before them covers the Gregorian years the events span
 * and is built from QTimeZone's transitions.
 */
#include "calendar_export.h"

#include "base/clock.h"
#include "base/installation_profile.h"
#include "base/settings.h"
#include "calendar/solar_date.h"
#include "calendar/time_value.h"
#include "data/database.h"
#include "data/setting_rows.h"
#include "sessions/session_codes.h"

#include <QSqlQuery>
#include <QTimeZone>
#include <QUuid>
#include <algorithm>

namespace outreach {

namespace {

// The same name serves as the TZID, as X-WR-TIMEZONE and as the QTimeZone id, so all three agree.
constexpr char kZone[] = "Asia/Tehran";

// The local date and time of a solar date and an hhmm value; 2400 and beyond run into the next
// day.
QDateTime localTime(int solarDate, int hhmm)
{
    // The Gregorian day by counting days from a day both calendars name.
    static const QDate anchor(2000, 1, 1);
    // Computed once; both calendars name this day, so day counts measured from it translate
    // between them.
    static const int anchorSolar = SolarDate::FromGregorian(2000, 1, 1).Value();
    // DaysBetween is always called with the earlier date first, and the count is negated for dates
    // before the anchor; a solar date three days after the anchor gives 2000-01-04.
    const QDate day = anchor.addDays(solarDate >= anchorSolar ? SolarDate::DaysBetween(anchorSolar, solarDate)
                                                              : -SolarDate::DaysBetween(solarDate, anchorSolar));
    // Hours and minutes are added as seconds from midnight, so hhmm 930 gives 09:30 and 2430 gives
    // 00:30 on the following day.
    return QDateTime(day, QTime(0, 0)).addSecs(qint64(hhmm / 100) * 3600 + qint64(hhmm % 100) * 60);
}

QString icsLocal(const QDateTime &t)
{
    // Floating local form with no trailing Z; the TZID parameter the caller adds fixes the zone.
    return t.toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
}

QString offsetText(int seconds)
{
    const QChar sign = seconds < 0 ? QLatin1Char('-') : QLatin1Char('+');
    seconds = qAbs(seconds);
    // Example: 12600 gives 3 hours and 210 % 60 = 30 minutes, so "+0330"; -3600 gives "-0100".
    return sign + QStringLiteral("%1%2").arg(seconds / 3600, 2, 10, QLatin1Char('0')).arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'));
}

QString solarText(int date)
{
    return SolarDate::ToText(date);
}

} // namespace

bool readCalendarEvents(Database &db, const CalendarRequest &request, QVector<CalendarEvent> &events)
{
    // The list is emptied even when the query then fails.
    events.clear();
    // Only this fixed column name is put into the SQL text; the id and the date range are bound as
    // parameters.
    const QString owner = request.owner == CalendarOwner::Educator ? QStringLiteral("t.EducatorID")
                                                                   : QStringLiteral("t.StudentID");
    // Rows with a student: the live ones and the cancelled ones. An inactive row of another code
    // was replaced in its slot and is no event.
    const QString sql = QStringLiteral(
        "SELECT t.zkey, t.ID, t.Date, t.StartTime, t.EndTime, t.Delay, t.TransactID, t.Active, "
        "t.StudentID, t.StudentName, s.Name, s.Family, s.CellPhone, t.EducatorID, e.Name, e.Family, "
        "e.CarModel, e.CarColor, e.CarType, "
        "(SELECT MIN(c.Name) FROM tCars c WHERE c.ID = e.CarID AND e.CarID > 0), "
        "(SELECT MIN(c.CarNumber) FROM tCars c WHERE c.ID = e.CarID AND e.CarID > 0) "
        "FROM tTimeSheet t LEFT JOIN tEducators e ON e.ID = t.EducatorID "
        "LEFT JOIN tStudents s ON s.ID = t.StudentID "
        "WHERE %1 = ? AND t.StudentID > 0 AND t.Date BETWEEN ? AND ? "
        "AND (t.Active <> 0 OR t.TransactID BETWEEN 2000 AND 2999) "
        "ORDER BY t.Date, t.StartTime, t.zkey").arg(owner);
    QSqlQuery q;
    q.setForwardOnly(true);
    // An open end (0 or below) is bound as 0 or 99999999, which lies beyond any yyyymmdd value, so
    // the BETWEEN still applies.
    if (!db.exec(sql, {request.id, request.from > 0 ? request.from : 0, request.to > 0 ? request.to : 99999999}, &q))
        return false;
    while (q.next()) {
        CalendarEvent e;
        e.key = q.value(0).toLongLong();
        e.id = q.value(1).toInt();
        e.date = q.value(2).toInt();
        const int delay = q.value(5).toInt();
        // Start and end are both moved by the row's Delay, so the event shows the effective times.
        e.start = timevalue::ApplyDelay(q.value(3).toInt(), delay);
        e.end = timevalue::ApplyDelay(q.value(4).toInt(), delay);
        e.code = q.value(6).toInt();
        // A row counts as cancelled when it is inactive or when its code is a cancellation, even
        // with Active set.
        e.active = q.value(7).toLongLong() != 0 && !sessions::isCancellation(e.code);
        e.studentId = q.value(8).toInt();
        // The joined student record's name is used when the join found one; otherwise the name
        // stored on the timesheet row is used.
        e.studentName = q.value(10).isNull()
                            ? q.value(9).toString()
                            : (q.value(10).toString() + QLatin1Char(' ') + q.value(11).toString()).trimmed();
        e.studentMobile = q.value(12).toString();
        e.educatorId = q.value(13).toInt();
        e.educatorName = (q.value(14).toString() + QLatin1Char(' ') + q.value(15).toString()).trimmed();
        QStringList car;
        // Columns in this order: the car's Name, CarModel, CarType, CarColor, then CarNumber.
        // Blanks and repeats are dropped, so a car name equal to the model appears once.
        for (int i : {19, 16, 18, 17, 20}) {
            const QString part = q.value(i).toString().trimmed();
            if (!part.isEmpty() && !car.contains(part))
                car << part;
        }
        e.car = car.join(QStringLiteral("، "));
        // The check comes after the fields are read; a row whose date is not a real solar day is
        // dropped, so the list can be shorter than the query result.
        if (!SolarDate::IsDay(e.date))
            continue; // a date that does not exist has no time to give
        events.append(e);
    }
    return true;
}

bool schoolIdentity(Database &db, QString *identity)
{
    // The fast path reads without a transaction; an empty or missing value falls through to
    // creation.
    const QVariant stored = db.scalar(QStringLiteral("SELECT strValue FROM tSetting WHERE ID = ?"),
                                      {int(SettingRows::SchoolIdentity)});
    if (!stored.toString().isEmpty()) {
        *identity = stored.toString();
        return true;
    }
    // Made once: two workstations exporting for the first time together keep the first one's.
    Transaction tx(db);
    if (!tx.ok() || !db.lock(Database::Lock::Tools))
        return false;
    // Read again under the Tools lock, so a workstation that lost the race picks up the value the
    // first one committed.
    const QVariant again = db.scalar(QStringLiteral("SELECT strValue FROM tSetting WHERE ID = ?"),
                                     {int(SettingRows::SchoolIdentity)});
    if (!again.toString().isEmpty()) {
        *identity = again.toString();
        return tx.commit();
    }
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // A row with this ID but an empty strValue is deleted before the insert, so the insert cannot
    // clash with it.
    if (!db.exec(QStringLiteral("DELETE FROM tSetting WHERE ID = ?"), {int(SettingRows::SchoolIdentity)})
        || !db.exec(QStringLiteral("INSERT INTO tSetting (ID, Name, intValue, strValue) VALUES (?, ?, 0, ?)"),
                    {int(SettingRows::SchoolIdentity), QStringLiteral("S%1").arg(int(SettingRows::SchoolIdentity)), made})
        || !tx.commit())
        return false;
    *identity = made;
    return true;
}

void writeTehranZone(ical::Writer &w, int fromYear, int toYear)
{
    // Without zone data the zone is invalid; only the fixed 12600-second offset ("+0330") is
    // written then, with no transitions.
    const QTimeZone zone{QByteArray(kZone)};
    const QDateTime start(QDate(fromYear, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime stop(QDate(toYear + 1, 1, 1), QTime(0, 0), Qt::UTC);
    w.begin("VTIMEZONE");
    w.raw(QStringLiteral("TZID"), QLatin1String(kZone));
    // Writes one STANDARD or DAYLIGHT block. TZNAME repeats the offset text because no zone
    // abbreviation is used.
    auto observance = [&](bool daylight, const QDateTime &onsetLocal, int from, int to) {
        const char *kind = daylight ? "DAYLIGHT" : "STANDARD";
        w.begin(kind);
        w.raw(QStringLiteral("DTSTART"), icsLocal(onsetLocal));
        w.raw(QStringLiteral("TZOFFSETFROM"), offsetText(from));
        w.raw(QStringLiteral("TZOFFSETTO"), offsetText(to));
        w.text(QStringLiteral("TZNAME"), offsetText(to));
        w.end(kind);
    };
    // The offset in force when the years begin, as an observance of its own.
    int offset = zone.isValid() ? zone.offsetFromUtc(start) : 12600;
    const bool dstAtStart = zone.isValid() && zone.isDaylightTime(start);
    // The UTC start plus the offset, rebuilt from its date and time alone so icsLocal prints wall
    // time; Jan 1 00:00 UTC at 12600 gives 03:30.
    const QDateTime startLocal = start.addSecs(offset);
    observance(dstAtStart, QDateTime(startLocal.date(), startLocal.time()), offset, offset);
    if (zone.isValid()) {
        // The search starts one second after the start, so a transition exactly at the start is
        // not written twice beside the first observance.
        for (const QTimeZone::OffsetData &t : zone.transitions(start.addSecs(1), stop)) {
            // The onset is given in the local time that was in force before it.
            const QDateTime before = t.atUtc.toUTC().addSecs(offset);
            observance(t.daylightTimeOffset > 0, QDateTime(before.date(), before.time()), offset,
                       t.offsetFromUtc);
            offset = t.offsetFromUtc;
        }
    }
    w.end("VTIMEZONE");
}

QByteArray calendarText(const QVector<CalendarEvent> &events, const CalendarContext &context,
                        const CalendarRequest &request)
{
    ical::Writer w;
    w.begin("VCALENDAR");
    w.raw(QStringLiteral("VERSION"), QStringLiteral("2.0"));
    w.text(QStringLiteral("PRODID"), QStringLiteral("-//Zorvand//Zorvand//FA"));
    w.raw(QStringLiteral("CALSCALE"), QStringLiteral("GREGORIAN"));
    w.raw(QStringLiteral("METHOD"), QStringLiteral("PUBLISH"));
    QString title;
    // With no events the title falls back to the requested id.
    if (request.owner == CalendarOwner::Educator)
        title = QStringLiteral("برنامه مربی ") + (events.isEmpty() ? QString::number(request.id) : events.first().educatorName);
    else
        title = QStringLiteral("جلسات هنرجو ") + (events.isEmpty() ? QString::number(request.id) : events.first().studentName);
    w.text(QStringLiteral("X-WR-CALNAME"), title);
    w.raw(QStringLiteral("X-WR-TIMEZONE"), QLatin1String(kZone));

    // The zone's years: those of the events, else those asked for, else the stamp's.
    int firstYear = 0, lastYear = 0;
    // Each event's end is counted too, since an hhmm of 2400 or more runs into the next day and
    // possibly the next year; max keeps an end earlier than its start from lowering the year.
    for (const CalendarEvent &e : events) {
        const QDateTime a = localTime(e.date, e.start);
        const QDateTime b = localTime(e.date, std::max(e.end, e.start));
        firstYear = firstYear ? std::min(firstYear, a.date().year()) : a.date().year();
        lastYear = std::max(lastYear, b.date().year());
    }
    // A zero firstYear means no event was seen. The stamp's year is used, replaced by the
    // requested bounds when they are real days, and lastYear is raised to firstYear when the range
    // is reversed.
    if (!firstYear) {
        firstYear = lastYear = context.stampUtc.date().year();
        if (SolarDate::IsDay(request.from))
            firstYear = localTime(request.from, 0).date().year();
        if (SolarDate::IsDay(request.to))
            lastYear = localTime(request.to, 0).date().year();
        lastYear = std::max(firstYear, lastYear);
    }
    writeTehranZone(w, firstYear, lastYear);

    const QString stamp = context.stampUtc.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString tz = QStringLiteral(";TZID=") + QLatin1String(kZone);
    for (const CalendarEvent &e : events) {
        w.begin("VEVENT");
        // Built from the row key and the school identity, so the same session keeps its UID across
        // exports and a re-import updates it.
        w.text(QStringLiteral("UID"), QStringLiteral("zorvand-session-%1@%2").arg(e.key).arg(context.schoolId));
        w.raw(QStringLiteral("DTSTAMP"), stamp);
        const QDateTime begin = localTime(e.date, e.start);
        QDateTime finish = localTime(e.date, e.end);
        // Example: start 1000 and end 1000 become 10:00 to 11:00.
        if (finish <= begin)
            finish = begin.addSecs(3600); // a row without a proper end lasts an hour
        w.raw(QStringLiteral("DTSTART") + tz, icsLocal(begin));
        w.raw(QStringLiteral("DTEND") + tz, icsLocal(finish));
        const QString code = sessions::codeName(e.code, e.date);
        QString summary = request.owner == CalendarOwner::Educator
                              ? QStringLiteral("آموزش عملی: %1").arg(e.studentName)
                              : QStringLiteral("آموزش عملی با %1").arg(e.educatorName);
        w.text(QStringLiteral("SUMMARY"), summary);
        QStringList description;
        description << QStringLiteral("هنرجو: (%1) %2").arg(e.studentId).arg(e.studentName);
        // The student's mobile goes only into the educator's calendar.
        if (request.owner == CalendarOwner::Educator && !e.studentMobile.isEmpty())
            description << QStringLiteral("همراه هنرجو: ") + e.studentMobile;
        description << QStringLiteral("مربی: (%1) %2").arg(e.educatorId).arg(e.educatorName);
        if (!e.car.isEmpty())
            description << QStringLiteral("خودرو: ") + e.car;
        if (!context.place.isEmpty())
            description << QStringLiteral("محل: ") + context.place;
        description << QStringLiteral("تاریخ: %1  ساعت %2 تا %3")
                           .arg(solarText(e.date), sessions::clockText(e.start), sessions::clockText(e.end));
        if (!code.isEmpty())
            description << QStringLiteral("وضعیت: ") + code;
        w.text(QStringLiteral("DESCRIPTION"), description.join(QLatin1Char('\n')));
        // LOCATION is the place when it is set, otherwise the school name. It is left out when
        // both are empty.
        const QString location = context.place.isEmpty() ? context.schoolName : context.place;
        if (!location.isEmpty())
            w.text(QStringLiteral("LOCATION"), location);
        // Inactive rows become CANCELLED, the Temporary code becomes TENTATIVE, and everything
        // else becomes CONFIRMED.
        w.raw(QStringLiteral("STATUS"), !e.active ? QStringLiteral("CANCELLED")
                                          : e.code == sessions::Temporary ? QStringLiteral("TENTATIVE")
                                                                          : QStringLiteral("CONFIRMED"));
        w.raw(QStringLiteral("TRANSP"), QStringLiteral("OPAQUE"));
        w.end("VEVENT");
    }
    w.end("VCALENDAR");
    return w.bytes();
}

bool exportCalendar(Database &db, const CalendarRequest &request, QByteArray *text)
{
    QVector<CalendarEvent> events;
    CalendarContext context;
    // The events are read first; schoolIdentity may then write tSetting within its own
    // transaction.
    if (!readCalendarEvents(db, request, events) || !schoolIdentity(db, &context.schoolId))
        return false;
    context.schoolName = InstallationProfile::current().instituteName;
    QStringList place;
    // The address setting comes before the city setting. Each is trimmed, and a blank one is
    // skipped.
    for (const char *name : {"InstitueAddress", "InstitueCity"}) {
        const QString part = settings::text(QLatin1String(name)).trimmed();
        if (!part.isEmpty())
            place << part;
    }
    if (!context.schoolName.isEmpty())
        place.prepend(context.schoolName);
    context.place = place.join(QStringLiteral("، "));
    const Clock &clock = Clock::current();
    // The Clock's local date and time, converted to UTC for DTSTAMP.
    context.stampUtc = QDateTime(clock.date(), clock.time()).toUTC();
    *text = calendarText(events, context, request);
    return true;
}

QString calendarFileName(const CalendarRequest &request)
{
    return QStringLiteral("Zorvand-%1-%2.ics")
        .arg(request.owner == CalendarOwner::Educator ? QStringLiteral("educator") : QStringLiteral("student"))
        .arg(request.id);
}

} // namespace outreach
