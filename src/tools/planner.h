#pragma once
#include <QSet>
#include <QString>
#include <QVector>
#include <optional>

class Database;
class Prompter;

// The meeting planner (tMeetTime): its list, new entries, deletes and the alerts of due entries.
namespace tools {

// The planner's period choice: every entry, or those whose alert date is today, in this month or
// in this year.
enum class Period { All = 0, Today = 1, ThisMonth = 2, ThisYear = 3 };

struct MeetingEntry {
    qint64 key = 0; // the row's hidden key: deletes act on exactly this row
    int id = 0;
    int date = 0; // when the entry was made
    int time = 0;
    QString subject;
    QString description;
    int alertDate = 0;
    int alertTime = 0;
    bool active = false; // not alerted yet
};

// Longest subject and description the add dialog takes.
constexpr int kSubjectMax = 51;
constexpr int kDescriptionMax = 255;

// The entries of a period around today (a yyyymmdd date), in alert order (date, then time).
bool loadMeetings(Database &db, Period period, int today, QVector<MeetingEntry> *out);

// Row texts of the list: the row number ("[n]" while the entry has not alerted), a date and time
// on two lines ("yyyy/mm/dd\nhh:mm:ss"), and a row's height in base rows (two, or one for every
// forty characters of the description and one more).
QString rowNumberText(int n, bool active);
QString stampText(int date, int time);
int rowHeightFactor(const QString &description);


// Adds an entry that alerts at alertDate/alertTime (hhmmss), made "now" by the Clock. Refuses an
// incomplete date (14003), a time of day that is not one (14058), and a subject or description
// longer than its field (a message naming the field); 14000 when the row cannot be written.
// Nothing is written on a refusal. The entry's ID comes from the planner's counter.
bool addMeeting(Database &db, Prompter &prompter, int alertDate, int alertTime, const QString &subject,
                const QString &description);

// Asks 14057 ("توجه"; "No" is the default) and deletes the entry shown, by its key, while it
// still has the values shown. True when it was deleted; every refusal is shown.
bool deleteMeeting(Database &db, Prompter &prompter, const MeetingEntry &shown);

// The first active entry that is due at (today, now): its alert date and time, taken together,
// are not later than today and now. One indexed query, whatever window shows the planner;
// entries whose key is in skip are passed over.
std::optional<MeetingEntry> dueAlert(Database &db, int today, int now, const QSet<qint64> &skip = {},
                                     bool *failed = nullptr);

// Marks an entry as alerted: true only for the one caller whose statement changed it (another
// workstation that claimed it first gets false, as does a database error).
enum class Claim { Claimed, TakenElsewhere, Failed };
Claim claimAlert(Database &db, qint64 key);

// The alerts of one run of the program: each due entry is marked as alerted before it is given
// out, is given out once, and a failed mark is reported once (14001) without repeating the alert.
class AlertWatcher
{
public:
    // The next entry to show at (today, now), already marked; nothing when none is due.
    std::optional<MeetingEntry> next(Database &db, Prompter &prompter, int today, int now);

private:
    QSet<qint64> m_given;
    bool m_errorShown = false;
};

} // namespace tools
