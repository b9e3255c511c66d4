#pragma once
#include <QString>
#include <QVector>

class Database;

// Lesson reminders: the booked sessions of a day with the student's mobile number, the message
// made from the settings' template, and the sending: the school's program run once per reminder
// with the number and the message as two arguments (never through a shell), stopped at the time
// limit, its exit status recorded in zReminder. A reminder is claimed in a transaction before the
// program runs, so that two workstations never send the same one.
namespace outreach {

enum class ReminderState { None = 0, Sending = 1, Sent = 2, Failed = 3 };

struct ReminderRow {
    qint64 key = 0; // the session's row key
    int id = 0;
    int date = 0;
    int start = 0; // effective times, hhmm
    int end = 0;
    int studentId = 0;
    QString studentName;
    QString mobile;
    int educatorId = 0;
    QString educatorName;
    ReminderState state = ReminderState::None;
    int exitCode = 0;
};

// The live lessons of a day (Booked, Free, HalfPrice, Supplementary) with a student, by start
// time and educator, each with what zReminder says of it.
bool readReminders(Database &db, int date, QVector<ReminderRow> &rows);

// The reminder settings: the program, the message template and the time limit in seconds.
struct ReminderSettings {
    QString program;
    QString message;
    int timeLimit = 30;
    static ReminderSettings load();
};
// The template's default: "{name} عزیز، جلسه آموزش عملی شما {date} ساعت {time} با مربی {educator} است."
QString defaultReminderMessage();
// The template filled in one pass: {name}, {date}, {time} and {educator}; an inserted value is
// never read again for placeholders, other braces stay as written.
QString reminderMessage(const QString &templ, const ReminderRow &row);

// One claim of a reminder, inside a transaction: Claimed when this workstation is to send it
// (a new one, or a failed one when retrying); Taken when it was sent or is being sent.
enum class ReminderClaim { Claimed, Taken, Failed };
ReminderClaim claimReminder(Database &db, const ReminderRow &row, bool retryFailed, int today, int now);

enum class SendStatus {
    Sent,          // the program ended with status 0
    ProgramFailed, // it ended with another status or crashed
    TimedOut,      // stopped at the time limit
    NotStarted,    // it could not be run
    NoMobile,      // nothing to send to; nothing recorded
    AlreadySent,   // sent, or being sent, by this or another workstation
    DatabaseError,
};
struct SendResult {
    ReminderRow row;
    SendStatus status = SendStatus::DatabaseError;
    int exitCode = 0;
    bool failed() const { return status == SendStatus::ProgramFailed || status == SendStatus::TimedOut
                                 || status == SendStatus::NotStarted || status == SendStatus::DatabaseError; }
};
// "sent", "failed (exit 3)", "time limit", ... (Latin, for the admin tool's lines).
QString sendStatusCode(const SendResult &result);
// The same in Persian for the window.
QString sendStatusText(const SendResult &result);

// Sends the rows' reminders, each claimed first; retryFailed also sends the ones that failed
// before. The program's path must not be empty.
QVector<SendResult> sendReminders(Database &db, const QVector<ReminderRow> &rows,
                                  const ReminderSettings &settings, bool retryFailed);

} // namespace outreach
