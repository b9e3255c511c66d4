/*
 * Sends the day's session reminders by running an external program once per session. readReminders
 * loads the day's active sessions with a student and one of four codes, together with any
 * zReminder record for each. sendReminders then claims each session with a mobile in zReminder
 * under the Tools lock, so one workstation sends it. It runs the configured program with the
 * mobile and the filled-in message, then records Sent or Failed with the exit code.
 * ReminderSettings::load supplies the program, template and time limit, and the two status
 * functions render each result as a short code or a localized text.
 */
#include "reminders.h"

#include "base/clock.h"
#include "base/settings.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/time_value.h"
#include "data/database.h"
#include "sessions/session_codes.h"

#include <QProcess>
#include <QSqlQuery>
#include <QSysInfo>

namespace outreach {

ReminderSettings ReminderSettings::load()
{
    ReminderSettings s;
    s.program = settings::text(QStringLiteral("ReminderProgram")).trimmed();
    // The message is kept untrimmed; only a blank one is replaced by the default.
    s.message = settings::text(QStringLiteral("ReminderMessage"));
    if (s.message.trimmed().isEmpty())
        s.message = defaultReminderMessage();
    // The limit is in seconds (runProgram multiplies it by 1000), and 0 or a negative value
    // becomes 30.
    s.timeLimit = int(settings::number(QStringLiteral("ReminderTimeLimit")));
    if (s.timeLimit <= 0)
        s.timeLimit = 30;
    return s;
}

QString defaultReminderMessage()
{
    return texts::get(15300);
}

bool readReminders(Database &db, int date, QVector<ReminderRow> &rows)
{
    rows.clear();
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!db.exec(QStringLiteral(
                     "SELECT t.zkey, t.ID, t.Date, t.StartTime, t.EndTime, t.Delay, t.StudentID, t.StudentName, "
                     "s.Name, s.Family, s.CellPhone, t.EducatorID, e.Name, e.Family, r.State, r.ExitCode "
                     "FROM tTimeSheet t LEFT JOIN tStudents s ON s.ID = t.StudentID "
                     "LEFT JOIN tEducators e ON e.ID = t.EducatorID "
                     "LEFT JOIN zReminder r ON r.SessionKey = t.zkey "
                     "WHERE t.Date = ? AND t.Active <> 0 AND t.StudentID > 0 AND t.TransactID IN (?, ?, ?, ?) "
                     "ORDER BY t.StartTime, t.EducatorID, t.zkey"),
                 {date, int(sessions::Booked), int(sessions::Free), int(sessions::HalfPrice),
                  int(sessions::Supplementary)},
                 &q))
        return false;
    while (q.next()) {
        ReminderRow r;
        r.key = q.value(0).toLongLong();
        r.id = q.value(1).toInt();
        r.date = q.value(2).toInt();
        const int delay = q.value(5).toInt();
        r.start = timevalue::ApplyDelay(q.value(3).toInt(), delay);
        r.end = timevalue::ApplyDelay(q.value(4).toInt(), delay);
        r.studentId = q.value(6).toInt();
        r.studentName = q.value(8).isNull()
                            ? q.value(7).toString()
                            : (q.value(8).toString() + QLatin1Char(' ') + q.value(9).toString()).trimmed();
        // Trimmed, so a mobile of only spaces counts as missing in sendReminders.
        r.mobile = q.value(10).toString().trimmed();
        r.educatorId = q.value(11).toInt();
        r.educatorName = (q.value(12).toString() + QLatin1Char(' ') + q.value(13).toString()).trimmed();
        // A session with no zReminder row leaves the LEFT JOIN null and gets ReminderState::None.
        r.state = q.value(14).isNull() ? ReminderState::None : ReminderState(q.value(14).toInt());
        r.exitCode = q.value(15).toInt();
        rows.append(r);
    }
    return true;
}

QString reminderMessage(const QString &templ, const ReminderRow &row)
{
    const QList<QPair<QString, QString>> values = {
        {QStringLiteral("{name}"), row.studentName},
        {QStringLiteral("{date}"), SolarDate::ToText(row.date)},
        {QStringLiteral("{time}"), sessions::clockText(row.start)},
        {QStringLiteral("{educator}"), row.educatorName},
    };
    QString out;
    out.reserve(templ.size() + 64);
    // A single left-to-right scan: substituted values are never rescanned, and unknown braces are
    // copied as they are. For example "{name}, {time}" with the name "A B" and start 930 becomes
    // "A B, " followed by clockText(930).
    for (int i = 0; i < templ.size();) {
        bool replaced = false;
        if (templ.at(i) == QLatin1Char('{')) {
            for (const auto &[placeholder, value] : values) {
                if (QStringView(templ).mid(i).startsWith(placeholder)) {
                    out += value;
                    i += int(placeholder.size());
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += templ.at(i++);
    }
    return out;
}

ReminderClaim claimReminder(Database &db, const ReminderRow &row, bool retryFailed, int today, int now)
{
    Transaction tx(db);
    // Claims of every workstation take turns; the unique index on SessionKey is the last guard.
    if (!tx.ok() || !db.lock(Database::Lock::Tools))
        return ReminderClaim::Failed;
    // Read inside the transaction and the lock, so the state cannot change between this check and
    // the write below.
    const QVariant state = db.scalar(QStringLiteral("SELECT State FROM zReminder WHERE SessionKey = ?"), {row.key});
    const QString workstation = QSysInfo::machineHostName().left(255);
    // No record yet: one is inserted as Sending and the session is Claimed. A Failed record is
    // retaken only when retryFailed is set. Sending, Sent, or Failed without a retry give Taken
    // without a commit.
    if (state.isNull()) {
        if (!db.exec(QStringLiteral("INSERT INTO zReminder (SessionKey, SessionID, Date, StudentID, Mobile, State, "
                                    "ExitCode, SentDate, SentTime, Workstation) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
                     {row.key, row.id, row.date, row.studentId, row.mobile.left(255), int(ReminderState::Sending),
                      today, now, workstation}))
            return ReminderClaim::Failed;
    } else if (retryFailed && state.toInt() == int(ReminderState::Failed)) {
        QSqlQuery q;
        if (!db.exec(QStringLiteral("UPDATE zReminder SET State = ?, Mobile = ?, SentDate = ?, SentTime = ?, "
                                    "Workstation = ? WHERE SessionKey = ? AND State = ?"),
                     {int(ReminderState::Sending), row.mobile.left(255), today, now, workstation, row.key,
                      int(ReminderState::Failed)},
                     &q))
            return ReminderClaim::Failed;
        // The WHERE repeats State = Failed, so only one claim can turn a given failure back into
        // Sending.
        if (q.numRowsAffected() != 1)
            return ReminderClaim::Taken;
    } else {
        return ReminderClaim::Taken;
    }
    // A failed commit reports Failed, so no program runs for this row.
    return tx.commit() ? ReminderClaim::Claimed : ReminderClaim::Failed;
}

namespace {

// Runs the program with the two arguments, as data: no shell reads them.
SendResult runProgram(const ReminderSettings &settings, const ReminderRow &row)
{
    SendResult r;
    r.row = row;
    QProcess p;
    p.setProgram(settings.program);
    p.setArguments({row.mobile, reminderMessage(settings.message, row)});
    // All three standard streams go to the null device, so the program gets no input and its
    // output is discarded.
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start();
    // Negative codes mark outcomes of the run itself: -2 not started, -1 over the time limit, -3
    // crashed.
    if (!p.waitForStarted(10000)) {
        r.status = SendStatus::NotStarted;
        r.exitCode = -2;
        return r;
    }
    if (!p.waitForFinished(settings.timeLimit * 1000)) {
        // After a kill, the wait of up to five seconds lets the process end before QProcess is
        // destroyed.
        p.kill();
        p.waitForFinished(5000);
        r.status = SendStatus::TimedOut;
        r.exitCode = -1;
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3;
    r.status = r.exitCode == 0 ? SendStatus::Sent : SendStatus::ProgramFailed;
    return r;
}

} // namespace

QVector<SendResult> sendReminders(Database &db, const QVector<ReminderRow> &rows,
                                  const ReminderSettings &settings, bool retryFailed)
{
    QVector<SendResult> results;
    for (const ReminderRow &row : rows) {
        SendResult r;
        r.row = row;
        // With no mobile nothing is claimed or written, so a later run can send once a mobile is
        // added.
        if (row.mobile.isEmpty()) {
            r.status = SendStatus::NoMobile;
            results.append(r);
            continue;
        }
        const int today = SolarDate::TodayValue();
        const QTime now = Clock::current().time();
        // Taken for each row at claim time; 14:05:09 gives 140509.
        const int hhmmss = now.hour() * 10000 + now.minute() * 100 + now.second();
        switch (claimReminder(db, row, retryFailed, today, hhmmss)) {
        case ReminderClaim::Taken:
            r.status = SendStatus::AlreadySent;
            results.append(r);
            continue;
        case ReminderClaim::Failed:
            r.status = SendStatus::DatabaseError;
            results.append(r);
            continue;
        case ReminderClaim::Claimed:
            break;
        }
        r = runProgram(settings, row);
        const ReminderState state = r.status == SendStatus::Sent ? ReminderState::Sent : ReminderState::Failed;
        // When this update fails, a message that was sent still reports Sent and other outcomes
        // become DatabaseError. The record then stays Sending, which claimReminder never retakes.
        if (!db.exec(QStringLiteral("UPDATE zReminder SET State = ?, ExitCode = ? WHERE SessionKey = ?"),
                     {int(state), r.exitCode, row.key}))
            r.status = r.status == SendStatus::Sent ? SendStatus::Sent : SendStatus::DatabaseError;
        // The returned row carries the new state and exit code.
        r.row.state = state;
        r.row.exitCode = r.exitCode;
        results.append(r);
    }
    return results;
}

QString sendStatusCode(const SendResult &result)
{
    switch (result.status) {
    case SendStatus::Sent: return QStringLiteral("sent");
    case SendStatus::ProgramFailed: return QStringLiteral("failed (exit %1)").arg(result.exitCode);
    case SendStatus::TimedOut: return QStringLiteral("failed (time limit)");
    case SendStatus::NotStarted: return QStringLiteral("failed (not started)");
    case SendStatus::NoMobile: return QStringLiteral("no mobile");
    case SendStatus::AlreadySent: return QStringLiteral("already sent");
    case SendStatus::DatabaseError: return QStringLiteral("database error");
    }
    // Reached only for a status value outside the enumeration.
    return {};
}

QString sendStatusText(const SendResult &result)
{
    switch (result.status) {
    case SendStatus::Sent: return texts::get(15301);
    case SendStatus::ProgramFailed: return texts::get(15302).arg(result.exitCode);
    case SendStatus::TimedOut: return texts::get(15303);
    case SendStatus::NotStarted: return texts::get(15304);
    case SendStatus::NoMobile: return texts::get(15305);
    case SendStatus::AlreadySent: return texts::get(15306);
    // A database error uses the general text 14001 rather than one from the reminder range.
    case SendStatus::DatabaseError: return texts::get(14001);
    }
    return {};
}

} // namespace outreach
