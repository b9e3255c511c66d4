/*
 * Implements the planner over tMeetTime: loading entries for a period, the text helpers for its
 * list, adding and deleting entries, and finding and claiming due alerts. An alert takes two
 * steps. dueAlert finds the earliest active due row, then claimAlert clears its Active flag with a
 * conditional UPDATE, so only one workstation wins it. AlertWatcher joins the two steps and
 * retries when another workstation wins. It remembers the keys it handed out or could not mark for
 * the run, so no alert repeats.
 */
#include "planner.h"

#include "row_numbers.h"

#include "base/clock.h"
#include "base/persian_text.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/time_value.h"
#include "data/database.h"
#include "data/date_range.h"
#include "data/tables.h"

#include <QSqlQuery>
#include <algorithm>

namespace tools {

namespace {

// The column order here fixes the indexes readEntry reads; change both together.
const QString kColumns = QStringLiteral("zkey, ID, Time, Date, Subject, Description, AlertTime, AlertDate, Active");

MeetingEntry readEntry(const QSqlQuery &q)
{
    MeetingEntry e;
    e.key = q.value(0).toLongLong();
    e.id = q.value(1).toInt();
    e.time = q.value(2).toInt();
    e.date = q.value(3).toInt();
    e.subject = q.value(4).toString();
    e.description = q.value(5).toString();
    e.alertTime = q.value(6).toInt();
    e.alertDate = q.value(7).toInt();
    // Active is read as an integer, and any nonzero value counts as set.
    e.active = q.value(8).toLongLong() != 0;
    return e;
}

bool isTimeOfDay(int hhmmss)
{
    // Checks the hhmmss digit groups: 123045 passes (12, 30, 45); 240000, 126000 and 123060 fail,
    // as does any negative value such as -1.
    return hhmmss >= 0 && hhmmss / 10000 < 24 && hhmmss / 100 % 100 < 60 && hhmmss % 100 < 60;
}

} // namespace

bool loadMeetings(Database &db, Period period, int today, QVector<MeetingEntry> *out)
{
    // today is yyyymmdd: 14030715 gives year 1403 and month 7.
    const int year = today / 10000;
    const int month = today / 100 % 100;
    QString where;
    QVariantList params;
    // Each period filters on AlertDate; Period::All adds no WHERE and no parameters.
    switch (period) {
    case Period::All:
        break;
    case Period::Today:
        where = QStringLiteral(" WHERE AlertDate = ?");
        params = {today};
        break;
    case Period::ThisMonth: {
        const DateRange r = DateRange::month(year, month);
        where = QStringLiteral(" WHERE ") + r.condition(QStringLiteral("AlertDate"));
        params = r.params();
        break;
    }
    case Period::ThisYear: {
        const DateRange r = DateRange::year(year);
        where = QStringLiteral(" WHERE ") + r.condition(QStringLiteral("AlertDate"));
        params = r.params();
        break;
    }
    }
    QSqlQuery q(db.handle());
    // Ordering by AlertDate, AlertTime, then zkey lists entries in the order they alert, with ties
    // kept stable.
    if (!db.exec(QStringLiteral("SELECT %1 FROM tMeetTime%2 ORDER BY AlertDate, AlertTime, zkey").arg(kColumns, where),
                 params, &q))
        return false;
    // out is replaced only when the query succeeds.
    out->clear();
    while (q.next())
        out->append(readEntry(q));
    return true;
}

QString rowNumberText(int n, bool active)
{
    // An active entry shows as "[3]" and an alerted one as "3".
    return active ? QStringLiteral("[%1]").arg(n) : QString::number(n);
}

QString stampText(int date, int time)
{
    return SolarDate::ToText(date) + QLatin1Char('\n') + timevalue::TimeToText(time, false);
}

int rowHeightFactor(const QString &description)
{
    // One base row per 40 characters plus one, and at least two: 100 characters give 100/40+1 = 3;
    // 30 characters give 1, which is raised to 2.
    return std::max(2, int(description.size()) / 40 + 1);
}

bool addMeeting(Database &db, Prompter &prompter, int alertDate, int alertTime, const QString &subject,
                const QString &description)
{
    // The order of the checks sets which message appears when several inputs are wrong: date, then
    // time, then field lengths.
    if (!SolarDate::IsDay(alertDate)) {
        prompter.show(14003, texts::TitleMessage, Icon::Exclamation);
        return false;
    }
    if (!isTimeOfDay(alertTime)) {
        prompter.show(14058, texts::TitleMessage, Icon::Exclamation);
        return false;
    }
    const struct {
        const QString &text;
        int max;
        const char16_t *label;
    } fields[] = {{subject, kSubjectMax, u"موضوع"}, {description, kDescriptionMax, u"شرح"}};
    for (const auto &f : fields)
        if (f.text.size() > f.max) {
            prompter.showText(QStringLiteral("متن «%1» بیش از %2 نویسه است؛ آن را کوتاه کنید.")
                                  .arg(QString::fromUtf16(f.label))
                                  .arg(f.max),
                              texts::TitleMessage, Icon::Exclamation);
            return false;
        }

    Transaction tx(db);
    // The counter and the insert share tx, so a failed Update leaves the counter step uncommitted
    // too; 0 means no ID could be taken.
    const int id = tx.ok() ? nextRowId(db, SettingRows::CounterPlanner, "tMeetTime") : 0;
    CMeetTimeSet set(db);
    bool written = false;
    if (id > 0 && set.OpenEmpty()) {
        set.AddNew();
        set.ID = id;
        // New entries start active so that dueAlert can find them. Date and Time record when the
        // entry was made, from SolarDate and the Clock, not the alert moment.
        set.Active = true;
        set.AlertDate = alertDate;
        set.AlertTime = alertTime;
        set.Subject = normalizeText(subject);
        set.Description = normalizeText(description);
        set.Date = SolarDate::TodayValue();
        const QTime now = Clock::current().time();
        set.Time = timevalue::MakeTime(now.hour(), now.minute(), now.second(), false);
        written = set.Update() && tx.commit();
    }
    if (!written)
        prompter.show(14000, texts::TitleError, Icon::Stop);
    return written;
}

bool deleteMeeting(Database &db, Prompter &prompter, const MeetingEntry &shown)
{
    if (shown.key <= 0)
        return false;
    if (prompter.show(14057, texts::TitleAttention, Icon::Question, Buttons::YesNo) != Answer::Yes)
        return false;
    CMeetTimeSet set(db);
    // The alert date, time and subject go with the key, so the delete applies only while the row
    // still holds the values shown.
    const auto result = set.DeleteByKey(shown.key, {{QStringLiteral("AlertDate"), shown.alertDate},
                                                    {QStringLiteral("AlertTime"), shown.alertTime},
                                                    {QStringLiteral("Subject"), shown.subject}});
    return reportWriteResult(prompter, result);
}

std::optional<MeetingEntry> dueAlert(Database &db, int today, int now, const QSet<qint64> &skip, bool *failed)
{
    // failed is reset first, so that only a query error reports true, not an empty result.
    if (failed)
        *failed = false;
    // Date and time taken together: an earlier day is due whatever its time, today only from its
    // time on. The bound on AlertDate lets the partial index stop at today.
    QString sql = QStringLiteral("SELECT %1 FROM tMeetTime WHERE Active <> 0 AND AlertDate <= ? "
                                 "AND (AlertDate < ? OR AlertTime <= ?)")
                      .arg(kColumns);
    // today fills the first two marks and now the third. With today 14030715 and now 93000, an
    // entry for 14030714 at 235900 is due, but one for 14030715 at 100000 is not.
    QVariantList params{today, today, now};
    if (!skip.isEmpty()) {
        QStringList marks;
        // Keys are sorted so that the same skip set always gives the same placeholders and
        // parameter order. There is one '?' per key, bound after the three date and time values.
        QList<qint64> keys = skip.values();
        std::sort(keys.begin(), keys.end());
        for (qint64 k : keys) {
            marks << QStringLiteral("?");
            params << k;
        }
        sql += QStringLiteral(" AND zkey NOT IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    // LIMIT 1 returns only the earliest due entry.
    sql += QStringLiteral(" ORDER BY AlertDate, AlertTime LIMIT 1");
    QSqlQuery q(db.handle());
    if (!db.exec(sql, params, &q)) {
        if (failed)
            *failed = true;
        return std::nullopt;
    }
    // No row is not an error, so failed stays false.
    if (!q.next())
        return std::nullopt;
    return readEntry(q);
}

Claim claimAlert(Database &db, qint64 key)
{
    QSqlQuery q(db.handle());
    if (!db.exec(QStringLiteral("UPDATE tMeetTime SET Active = 0 WHERE zkey = ? AND Active <> 0"), {key}, &q))
        return Claim::Failed;
    // The Active <> 0 test lets the UPDATE change the row for one caller only. A second caller, on
    // this workstation or another, sees 0 rows affected and gets TakenElsewhere.
    return q.numRowsAffected() == 1 ? Claim::Claimed : Claim::TakenElsewhere;
}

std::optional<MeetingEntry> AlertWatcher::next(Database &db, Prompter &prompter, int today, int now)
{
    // Another workstation may claim the entry found first; a few tries find the next one.
    for (int attempt = 0; attempt < 8; ++attempt) {
        bool failed = false;
        // m_given keeps this run's handed-out and unmarkable keys out of the query. That matters
        // after a failed claim, when the row is still active in the database.
        std::optional<MeetingEntry> due = dueAlert(db, today, now, m_given, &failed);
        if (!due) {
            // A query error is reported once per watcher; later failures return nothing without a
            // message.
            if (failed && !m_errorShown) {
                m_errorShown = true;
                prompter.databaseError();
            }
            return std::nullopt;
        }
        switch (claimAlert(db, due->key)) {
        case Claim::Claimed:
            m_given.insert(due->key);
            due->active = false;
            return due;
        case Claim::TakenElsewhere:
            // The row is now inactive, so the next query moves on to the following due entry.
            // After eight such losses the call returns nothing until the next check.
            continue;
        case Claim::Failed:
            // Shown once, remembered for the run, so that it never repeats.
            m_given.insert(due->key);
            if (!m_errorShown) {
                m_errorShown = true;
                prompter.databaseError();
            }
            // The entry is still given out, marked inactive only in this copy, so the user sees
            // the alert even though the database flag could not be cleared.
            due->active = false;
            return due;
        }
    }
    return std::nullopt;
}

} // namespace tools
