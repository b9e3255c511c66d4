/*
 * Implements three admin commands: calendar export, lesson reminders and waiting-list matches.
 * Each takes the school folder from --home, or the current directory when it is absent, then pulls
 * its own options out of the argument list; anything left over is a usage error with exit 2. Only
 * after the arguments check out is the database opened through openSchool, and a failure there or
 * while reading data gives exit 1. Results go to out as tab-separated lines or raw calendar bytes,
 * and messages go to err.
 */
#include "outreach_command.h"

#include "base/folders.h"
#include "base/installation_profile.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "data/database.h"
#include "data/people.h"
#include "outreach/calendar_export.h"
#include "outreach/reminders.h"
#include "sessions/session_codes.h"
#include "waiting/waiting_list.h"

#include <QDir>
#include <QHash>

namespace {

const char *const kIcalUsage =
    "usage: zorvand-admin ical [--home DIR] (--educator ID | --student ID) [--from YYYY/MM/DD] [--to YYYY/MM/DD]\n";
const char *const kRemindersUsage = "usage: zorvand-admin reminders [--home DIR] [--date YYYY/MM/DD] [--send]\n";
const char *const kWaitingUsage = "usage: zorvand-admin waiting [--home DIR] [--date YYYY/MM/DD]\n";

// Takes "--name VALUE" out of args; *found tells whether it was there.
QString takeValue(QStringList &args, const QString &name, bool *found)
{
    *found = false;
    // Only the first occurrence is removed, so a repeated option stays in args and later fails the
    // emptiness check as a usage error.
    const int i = args.indexOf(name);
    // An option given last with no value is reported as not found and left in args, which also
    // ends in a usage error.
    if (i < 0 || i + 1 >= args.size())
        return {};
    *found = true;
    const QString v = args.at(i + 1);
    args.remove(i, 2);
    return v;
}

// Accepts only text that SolarDate reads as a whole day; on any other result *date keeps its
// default.
bool parseDay(const QString &text, int *date)
{
    const SolarDate::Parsed p = SolarDate::ParseText(text);
    if (!p.isDay())
        return false;
    *date = p.value();
    return true;
}

// Makes the loaded profile the current one before opening, so code run later in the command sees
// this school's settings. The schema is ensured on every open.
bool openSchool(const QString &home, Database &db, QTextStream &err)
{
    InstallationProfile profile = InstallationProfile::load(home);
    InstallationProfile::setCurrent(profile);
    const Folders folders = Folders::fromInstallation(home);
    if (!db.open(profile, Database::Role::Main, folders.database) || !db.ensureSchema()) {
        err << "cannot open the database: " << db.lastError() << "\n";
        return false;
    }
    return true;
}

QString homeOf(QStringList &args)
{
    bool found = false;
    const QString home = takeValue(args, QStringLiteral("--home"), &found);
    // A relative --home is resolved against the current directory, so the database path does not
    // depend on later directory changes.
    return QDir(found ? home : QDir::currentPath()).absolutePath();
}

} // namespace

int runIcal(QStringList args, QTextStream &out, QTextStream &err)
{
    const QString home = homeOf(args);
    outreach::CalendarRequest request;
    bool educator = false, student = false, hasFrom = false, hasTo = false;
    const QString educatorText = takeValue(args, QStringLiteral("--educator"), &educator);
    const QString studentText = takeValue(args, QStringLiteral("--student"), &student);
    const QString fromText = takeValue(args, QStringLiteral("--from"), &hasFrom);
    const QString toText = takeValue(args, QStringLiteral("--to"), &hasTo);
    bool idOk = false;
    // When only --student is given, the owner falls back to Student; the check below rejects the
    // other combinations.
    request.owner = educator ? outreach::CalendarOwner::Educator : outreach::CalendarOwner::Student;
    request.id = (educator ? educatorText : studentText).toInt(&idOk);
    // educator == student rejects both none and both of --educator and --student. A non-numeric or
    // non-positive ID, unknown leftover arguments, and unreadable --from or --to days all give the
    // same usage message.
    if (educator == student || !idOk || request.id <= 0 || !args.isEmpty()
        || (hasFrom && !parseDay(fromText, &request.from)) || (hasTo && !parseDay(toText, &request.to))) {
        err << kIcalUsage;
        return 2;
    }
    Database db;
    if (!openSchool(home, db, err))
        return 1;
    QByteArray text;
    if (!outreach::exportCalendar(db, request, &text)) {
        err << texts::get(14001) << " (" << db.lastError() << ")\n";
        return 1;
    }
    // Flushes any text already buffered in out before writing the bytes straight to the device, so
    // the output keeps its order.
    out.flush();
    out.device()->write(text);
    return 0;
}

int runReminders(QStringList args, QTextStream &out, QTextStream &err)
{
    const QString home = homeOf(args);
    bool hasDate = false;
    const QString dateText = takeValue(args, QStringLiteral("--date"), &hasDate);
    // removeAll also strips repeated --send flags, so duplicates do not count as leftover
    // arguments.
    const bool send = args.removeAll(QStringLiteral("--send")) > 0;
    // Defaults to the day after today; --date overrides it.
    int date = SolarDate::NextDay(SolarDate::TodayValue());
    if (!args.isEmpty() || (hasDate && !parseDay(dateText, &date))) {
        err << kRemindersUsage;
        return 2;
    }
    Database db;
    if (!openSchool(home, db, err))
        return 1;
    QVector<outreach::ReminderRow> rows;
    if (!outreach::readReminders(db, date, rows)) {
        err << texts::get(14001) << " (" << db.lastError() << ")\n";
        return 1;
    }
    // Without --send, the command only lists the rows and never reads the reminder settings.
    if (!send) {
        for (const outreach::ReminderRow &r : rows)
            out << r.id << '\t' << SolarDate::ToText(r.date) << '\t' << sessions::clockText(r.start) << '\t'
                << r.studentId << '\t' << r.studentName << '\t' << r.mobile << '\t' << r.educatorName << '\n';
        return 0;
    }
    const outreach::ReminderSettings settings = outreach::ReminderSettings::load();
    // Sending needs a configured program. With none set, the command stops before sending
    // anything.
    if (settings.program.isEmpty()) {
        err << "no reminder program is set (settings: ReminderProgram)\n";
        return 1;
    }
    bool failed = false;
    // Every result is printed even after a failure; the exit code becomes 1 once any single send
    // has failed.
    for (const outreach::SendResult &r : outreach::sendReminders(db, rows, settings, true)) {
        failed = failed || r.failed();
        out << r.row.id << '\t' << r.row.mobile << '\t' << outreach::sendStatusCode(r) << '\n';
    }
    return failed ? 1 : 0;
}

int runWaiting(QStringList args, QTextStream &out, QTextStream &err)
{
    const QString home = homeOf(args);
    bool hasDate = false;
    const QString dateText = takeValue(args, QStringLiteral("--date"), &hasDate);
    int date = SolarDate::TodayValue();
    if (!args.isEmpty() || (hasDate && !parseDay(dateText, &date))) {
        err << kWaitingUsage;
        return 2;
    }
    Database db;
    if (!openSchool(home, db, err))
        return 1;
    QVector<waiting::FreeSlot> slotList;
    // found is read by slot index, so found.at(i) holds the candidates for slotList.at(i).
    QVector<QVector<waiting::Candidate>> found;
    if (!waiting::freeSlotsOfDay(db, date, slotList)
        || !waiting::findCandidates(db, slotList, found, waiting::RightCheck::AdminTool)) {
        err << texts::get(14001) << " (" << db.lastError() << ")\n";
        return 1;
    }
    // Caches educator labels so each educator is looked up once, however many of their slots are
    // listed.
    QHash<int, QString> educatorNames;
    for (int i = 0; i < slotList.size(); ++i) {
        // Slots without candidates are left out of the output entirely.
        if (found.at(i).isEmpty())
            continue;
        const waiting::FreeSlot &s = slotList.at(i);
        if (!educatorNames.contains(s.educatorId))
            educatorNames.insert(s.educatorId, personLabelOf(db, PersonKind::Educator, s.educatorId));
        out << SolarDate::ToText(s.date) << '\t' << s.educatorId << '\t' << educatorNames.value(s.educatorId) << '\t'
            << s.position << '\t' << sessions::clockText(s.startTime) << '-' << sessions::clockText(s.endTime) << '\n';
        for (const waiting::Candidate &c : found.at(i))
            out << "  " << c.studentId << '\t' << c.fullName() << '\t' << c.remaining << '\t'
                << SolarDate::ToText(c.wishDate) << '\n';
    }
    return 0;
}
