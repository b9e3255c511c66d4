/*
 * Checks the planner: which meeting alert is due, how the watcher hands alerts out and marks them,
 * claims made from two connections, validation and numbering on add, deletion of the shown row,
 * period filters, the due query's SQLite plan and the grid text helpers. Dates are packed as
 * yyyymmdd and times as hhmmss, so numeric order equals chronological order. The fixture pins the
 * clock, so anything stamped on add is predictable.
 */
#include "base/clock.h"
#include "data/tables.h"
#include "support/scripted_prompter.h"
#include "support/temp_database.h"
#include "tools/planner.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace tools;

namespace {

// 1405/09/21 is 2026-12-12; 1405 is not a leap year (Esfand has 29 days).
constexpr int kToday = 14050921;

class PlannerTest : public ::testing::TestWithParam<Backend>
{
protected:
    // The guard is declared after the clock, so it is built from an already-constructed clock and
    // is destroyed before it.
    FixedClock clock{QDate(2026, 12, 12), QTime(10, 0)};
    ClockOverride guard{clock};

    // Writes through CMeetTimeSet rather than addMeeting, so tests can seed any ID, alert moment
    // and Active flag. It takes the highest zkey as the key of the row just written.
    static qint64 insertEntry(Database &db, int id, int alertDate, int alertTime, bool active = true,
                              const QString &subject = QStringLiteral("جلسه"))
    {
        CMeetTimeSet set(db);
        EXPECT_TRUE(set.OpenEmpty());
        set.AddNew();
        set.ID = id;
        set.AlertDate = alertDate;
        set.AlertTime = alertTime;
        set.Active = active;
        set.Subject = subject;
        EXPECT_TRUE(set.Update()) << set.lastError().toStdString();
        return db.scalar(QStringLiteral("SELECT MAX(zkey) FROM tMeetTime")).toLongLong();
    }
    static bool activeOf(Database &db, qint64 key)
    {
        return db.scalar(QStringLiteral("SELECT Active FROM tMeetTime WHERE zkey = ?"), {key}).toInt() != 0;
    }
    static int rowCount(Database &db)
    {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM tMeetTime")).toInt();
    }
};

struct DueCase {
    const char *what;
    int alertDate, alertTime;
    bool active;
    int today, now;
    bool due;
};

// An entry is due when its alert date is before today, or is today with an alert time at or before
// now. In the second case, alert 10:00 yesterday is due at 09:00 today, so date and time are not
// compared separately. Across the year end, 14051229 is below 14060101, so the packed comparison
// holds. An inactive entry is never due.
TEST_P(PlannerTest, AnEntryIsDueWhenItsDateAndTimeTogetherHavePassed)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    const DueCase cases[] = {
        {"yesterday evening, this morning", 14050920, 180000, true, kToday, 100000, true},
        {"yesterday morning, earlier this morning", 14050920, 100000, true, kToday, 90000, true},
        {"today, a second early", kToday, 100000, true, kToday, 95959, false},
        {"today, on the second", kToday, 100000, true, kToday, 100000, true},
        {"tomorrow midnight, just before midnight", 14050922, 0, true, kToday, 235959, false},
        {"tomorrow midnight, at midnight", 14050922, 0, true, 14050922, 0, true},
        {"last day of the year, first second of the next", 14051229, 230000, true, 14060101, 0, true},
        {"already alerted", 14050920, 80000, false, kToday, 120000, false},
    };
    for (const DueCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the table leaves only this case's row competing.
        ASSERT_TRUE(tdb.db().exec(QStringLiteral("DELETE FROM tMeetTime")));
        const qint64 key = insertEntry(tdb.db(), 1, c.alertDate, c.alertTime, c.active);
        // Starting at true checks that dueAlert actually clears the flag on success.
        bool failed = true;
        const auto due = dueAlert(tdb.db(), c.today, c.now, {}, &failed);
        EXPECT_FALSE(failed);
        EXPECT_EQ(due.has_value(), c.due);
        if (due && c.due) {
            EXPECT_EQ(due->key, key);
        }
    }
}

// The order is by date, then time. The entry dated 14050919 at 23:00 beats 14050920 at 01:00
// despite its later time, and the today-09:00 entry, also due, comes after both.
TEST_P(PlannerTest, TheEarliestDueEntryComesFirstAndSkippedOnesArePassedOver)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    insertEntry(db, 1, kToday, 90000);
    const qint64 earliest = insertEntry(db, 2, 14050919, 230000);
    const qint64 second = insertEntry(db, 3, 14050920, 10000);
    insertEntry(db, 4, kToday, 110000); // not yet due at 10:00
    auto due = dueAlert(db, kToday, 100000);
    ASSERT_TRUE(due);
    EXPECT_EQ(due->key, earliest);
    // The key list passed in is skipped, so the next due entry is returned instead.
    due = dueAlert(db, kToday, 100000, {earliest});
    ASSERT_TRUE(due);
    EXPECT_EQ(due->key, second);
}

// The watcher marks an entry inactive before returning it, so the state lives in the table. At
// 235959 nothing is returned because the evening entry is already marked. The midnight entry comes
// only once the date rolls over to 14050922 at 0. A new watcher finds nothing either.
TEST_P(PlannerTest, TheWatcherMarksBeforeGivingAndGivesEachEntryOnceAcrossMidnight)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    const qint64 evening = insertEntry(db, 1, kToday, 233000);
    const qint64 midnight = insertEntry(db, 2, 14050922, 0);
    ScriptedPrompter prompter;
    AlertWatcher watcher;

    // 233000 - 1 is 232959, one second before the evening entry's alert time.
    EXPECT_FALSE(watcher.next(db, prompter, kToday, 233000 - 1));
    auto first = watcher.next(db, prompter, kToday, 233000);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->key, evening);
    EXPECT_FALSE(activeOf(db, evening)) << "marked as alerted before it is shown";
    // Every later tick of the same day and the first ticks of the next day.
    EXPECT_FALSE(watcher.next(db, prompter, kToday, 235959));
    auto second = watcher.next(db, prompter, 14050922, 0);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->key, midnight);
    EXPECT_FALSE(watcher.next(db, prompter, 14050922, 1));
    EXPECT_FALSE(watcher.next(db, prompter, 14050923, 120000));
    EXPECT_TRUE(prompter.shown().isEmpty());

    // A new program run (a new watcher) does not alert them again either.
    AlertWatcher restarted;
    EXPECT_FALSE(restarted.next(db, prompter, 14050923, 120000));
}

// connectAgain opens a second connection to the same database, standing in for another
// workstation.
TEST_P(PlannerTest, TwoWorkstationsNeverBothAlertTheSameEntry)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    auto other = tdb.connectAgain();
    ASSERT_TRUE(other);
    const qint64 a = insertEntry(tdb.db(), 1, 14050920, 100000);
    const qint64 b = insertEntry(tdb.db(), 2, 14050920, 110000);
    ScriptedPrompter prompter;
    // Both workstations found entry a due; the first claim wins, the second finds nothing to claim.
    EXPECT_EQ(claimAlert(tdb.db(), a), Claim::Claimed);
    EXPECT_EQ(claimAlert(*other, a), Claim::TakenElsewhere);
    AlertWatcher here, there;
    // The other watcher passes over the claimed a and takes b. That leaves nothing for this
    // connection's watcher.
    auto got = there.next(*other, prompter, kToday, 120000);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->key, b);
    EXPECT_FALSE(here.next(tdb.db(), prompter, kToday, 120000));
}

// With every UPDATE failing, neither entry can be marked. Each is still given exactly once, the
// next ticks give nothing, and the whole failure is reported by a single message 14001.
TEST_P(PlannerTest, AFailedMarkAlertsOnceAndReportsOnce)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    const qint64 key = insertEntry(db, 1, 14050920, 100000);
    insertEntry(db, 2, 14050920, 110000);
    // Every change of the table fails from now on.
    if (GetParam() == Backend::Sqlite) {
        // SQLite aborts the update from the trigger body, whereas Postgres needs a plpgsql trigger
        // function to raise the error.
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tMeetTime "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    } else {
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN "
                                           "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql")));
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tMeetTime "
                                           "FOR EACH ROW EXECUTE FUNCTION refuse()")));
    }
    ScriptedPrompter prompter;
    AlertWatcher watcher;
    auto first = watcher.next(db, prompter, kToday, 120000);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->key, key);
    auto second = watcher.next(db, prompter, kToday, 120001);
    ASSERT_TRUE(second);
    EXPECT_NE(second->key, key);
    for (int tick = 2; tick < 5; ++tick)
        EXPECT_FALSE(watcher.next(db, prompter, kToday, 120000 + tick));
    EXPECT_EQ(prompter.ids(), QList<int>{14001});
}

struct AddCase {
    const char *what;
    int alertDate, alertTime;
    int subjectLength, descriptionLength;
    int message; // -1: written; 0: a text refused
};

// Invalid dates (zero, day 0, day 30 of month 12 in 1405, month 13) show 14003, and invalid times
// show 14058. Over-long texts show the id 0 the cases use for them. The last case's day 30 of
// month 12 is accepted in 1403, so the day check depends on the year. 235959 is the latest time
// accepted.
TEST_P(PlannerTest, AddRefusesWhatCannotBeKeptAndWritesNothing)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    const AddCase cases[] = {
        {"untouched date", 0, 100000, 5, 5, 14003},
        {"day zero", 14050500, 100000, 5, 5, 14003},
        {"Esfand 30 of a common year", 14051230, 100000, 5, 5, 14003},
        {"month 13", 14051301, 100000, 5, 5, 14003},
        {"hour 24", kToday, 240000, 5, 5, 14058},
        {"minute 60", kToday, 106000, 5, 5, 14058},
        {"subject too long", kToday, 100000, kSubjectMax + 1, 5, 0},
        {"description of 256", kToday, 100000, 5, kDescriptionMax + 1, 0},
        {"longest of both", 14031230, 235959, kSubjectMax, kDescriptionMax, -1},
    };
    for (const AddCase &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompter prompter;
        const int before = rowCount(tdb.db());
        const bool added = addMeeting(tdb.db(), prompter, c.alertDate, c.alertTime,
                                      QString(c.subjectLength, QChar(0x0645)),
                                      QString(c.descriptionLength, QChar(0x0634)));
        EXPECT_EQ(added, c.message == -1);
        // The row count rises only when the add succeeds, so a refusal writes nothing.
        EXPECT_EQ(rowCount(tdb.db()), before + (added ? 1 : 0));
        if (c.message >= 0)
            EXPECT_EQ(prompter.ids(), QList<int>{c.message});
        else
            EXPECT_TRUE(prompter.shown().isEmpty());
    }
}

TEST_P(PlannerTest, NewEntriesAreNumberedFromACounterAndStampedByTheClock)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // Older data: two rows, one with ID 40.
    insertEntry(db, 40, kToday, 90000, false);
    // The seeded IDs are 40 and 0. The new entries get 41 and 42, one past the highest.
    insertEntry(db, 0, kToday, 90000, false);
    clock.setTime(QTime(14, 5, 9));
    ScriptedPrompter prompter;
    ASSERT_TRUE(addMeeting(db, prompter, 14050925, 83000, QStringLiteral("يك"), QStringLiteral("شرح")));
    ASSERT_TRUE(addMeeting(db, prompter, 14050926, 83000, QStringLiteral("دو"), QString()));
    QVector<MeetingEntry> rows;
    // The new rows have later alert dates than the seeded ones, so they land at indexes 2 and 3 of
    // the date-ordered list.
    ASSERT_TRUE(loadMeetings(db, Period::All, kToday, &rows));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[2].id, 41);
    EXPECT_EQ(rows[3].id, 42);
    EXPECT_EQ(rows[2].subject, QStringLiteral("یک")) << "stored in the one spelling";
    EXPECT_TRUE(rows[2].active);
    EXPECT_EQ(rows[2].date, kToday);
    // The clock's 14:05:09 packs to 140509. The date stamp is the fixed clock's day.
    EXPECT_EQ(rows[2].time, 140509);
    EXPECT_EQ(rows[2].alertDate, 14050925);
    EXPECT_EQ(rows[2].alertTime, 83000);
    // A deleted number is not given again.
    prompter.queue(Answer::Yes);
    ASSERT_TRUE(deleteMeeting(db, prompter, rows[3]));
    ASSERT_TRUE(addMeeting(db, prompter, 14050926, 83000, QStringLiteral("سه"), QString()));
    // After ID 42 is deleted, MAX(ID) is 41, so a max-plus-one rule would give 42. 43 shows that
    // the number comes from a counter that outlives deletions.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT MAX(ID) FROM tMeetTime")).toInt(), 43);
}

// Three rows share ID 0, so deletion must be keyed by the row shown (its zkey), not by ID.
TEST_P(PlannerTest, DeleteActsOnTheRowShownOnly)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // Rows of older data sharing ID 0.
    insertEntry(db, 0, kToday, 90000, true, QStringLiteral("الف"));
    insertEntry(db, 0, kToday, 91000, true, QStringLiteral("ب"));
    insertEntry(db, 0, kToday, 92000, true, QStringLiteral("ج"));
    QVector<MeetingEntry> rows;
    ASSERT_TRUE(loadMeetings(db, Period::Today, kToday, &rows));
    ASSERT_EQ(rows.size(), 3);

    ScriptedPrompter no({Answer::No});
    EXPECT_FALSE(deleteMeeting(db, no, rows[1]));
    // 14057 is the confirmation; answering No keeps all three rows.
    EXPECT_EQ(no.ids(), QList<int>{14057});
    EXPECT_EQ(rowCount(db), 3);

    ScriptedPrompter yes({Answer::Yes});
    ASSERT_TRUE(deleteMeeting(db, yes, rows[1]));
    QVector<MeetingEntry> after;
    ASSERT_TRUE(loadMeetings(db, Period::All, kToday, &after));
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0].subject, QStringLiteral("الف"));
    EXPECT_EQ(after[1].subject, QStringLiteral("ج"));

    // Changed by someone else since it was shown: kept, and the user is told.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tMeetTime SET Subject = ? WHERE zkey = ?"),
                        {QStringLiteral("د"), after[1].key}));
    ScriptedPrompter again({Answer::Yes});
    EXPECT_FALSE(deleteMeeting(db, again, after[1]));
    EXPECT_EQ(rowCount(db), 2);
    // Two messages: the confirmation and the notice that the row was kept.
    EXPECT_EQ(again.shown().size(), 2);
}

TEST_P(PlannerTest, PeriodsSelectByAlertDate)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // date % 1000 just gives each seeded row a small ID; 14050921 gives 921.
    for (int date : {14050921, 14050901, 14050930, 14051001, 14050101, 14040921, 14060921})
        insertEntry(db, date % 1000, date, 120000);
    insertEntry(db, 5, 14050921, 80000);
    const struct {
        Period period;
        QList<int> dates;
    } cases[] = {
        {Period::Today, {14050921, 14050921}},
        {Period::ThisMonth, {14050901, 14050921, 14050921, 14050930}},
        {Period::ThisYear, {14050101, 14050901, 14050921, 14050921, 14050930, 14051001}},
        {Period::All, {14040921, 14050101, 14050901, 14050921, 14050921, 14050930, 14051001, 14060921}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.period));
        QVector<MeetingEntry> rows;
        ASSERT_TRUE(loadMeetings(db, c.period, kToday, &rows));
        QList<int> dates;
        for (const MeetingEntry &e : rows)
            dates << e.alertDate;
        EXPECT_EQ(dates, c.dates);
    }
    QVector<MeetingEntry> today;
    ASSERT_TRUE(loadMeetings(db, Period::Today, kToday, &today));
    // The 08:00 entry was inserted after the 12:00 one yet comes first, so rows within a day are
    // ordered by alert time.
    EXPECT_LT(today[0].alertTime, today[1].alertTime);
}

INSTANTIATE_TEST_SUITE_P(Backends, PlannerTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return backendName(info.param).toStdString(); });

TEST(PlannerAlertQuery, UsesThePartialIndexOfActiveEntries)
{
    ZV_OPEN_TEMP_DB(tdb, Backend::Sqlite);
    QSqlQuery q(tdb.db().handle());
    // This is the due condition with an ORDER BY and LIMIT 1.
    ASSERT_TRUE(tdb.db().exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT zkey FROM tMeetTime WHERE Active <> 0 "
                                             "AND AlertDate <= ? AND (AlertDate < ? OR AlertTime <= ?) "
                                             "ORDER BY AlertDate, AlertTime LIMIT 1"),
                              {kToday, kToday, 100000}, &q));
    QString plan;
    while (q.next())
        plan += q.value(3).toString() + QLatin1Char('\n');
    EXPECT_TRUE(plan.contains(QStringLiteral("ix_meettime_alert"))) << plan.toStdString();
    // No TEMP B-TREE means the index also supplies the ORDER BY, so SQLite adds no sort step.
    EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();
}

TEST(PlannerRowTexts, NumbersStampsAndHeights)
{
    // The flag only adds brackets around the number.
    EXPECT_EQ(rowNumberText(3, true), QStringLiteral("[3]"));
    EXPECT_EQ(rowNumberText(3, false), QStringLiteral("3"));
    // Time 70503 is zero-padded to 07:05:03.
    EXPECT_EQ(stampText(14050901, 70503), QStringLiteral("1405/09/01\n07:05:03"));
    const struct {
        int length, rows;
    } heights[] = {{0, 2}, {79, 2}, {80, 3}, {120, 4}, {255, 7}};
    for (const auto &h : heights)
        EXPECT_EQ(rowHeightFactor(QString(h.length, QLatin1Char('x'))), h.rows) << h.length;
}

} // namespace
