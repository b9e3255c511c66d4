/*
 * Provides a fixture that runs each session test once per database backend, with helpers that
 * write students, educators and time sheet rows through their record sets and read rows and
 * counters back. Members are built before SetUp runs, so the clock override is already active when
 * SetUp derives today, yesterday and tomorrow from the solar calendar. SetUp and TearDown both
 * reset the two debt settings and AllowTS, so no test inherits another's values. logIn installs a
 * work group table that TearDown detaches before freeing it, and ZV_SESSION_BACKENDS instantiates
 * a suite for SQLite and for Postgres.
 */
#pragma once
#include "base/clock.h"
#include "base/settings.h"
#include "calendar/solar_date.h"
#include "data/tables.h"
#include "sessions/booking.h"
#include "sessions/session_codes.h"
#include "support/temp_database.h"
#include "users/permissions.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

// Session tests run on both engines with a fixed clock, a logged-in user whose work group holds
// every right unless a test takes some away, and both debt settings off.
class SessionsDbTest : public ::testing::TestWithParam<Backend>
{
protected:
    static constexpr int kUser = 7;
    static constexpr int kGroup = 3;

    FixedClock clock{QDate(2026, 5, 10), QTime(10, 0)};
    // Must stay declared after clock: members are constructed in declaration order and destroyed
    // in reverse, so the override is removed before the clock it refers to goes away.
    ClockOverride clockGuard{clock};
    // Owns the set that logIn registers with users::setWorkGroupTable, so it must outlive that
    // registration.
    std::unique_ptr<CWorkGroupSet> groups;
    // These stay zero until SetUp fills them from the fixed clock, so member initializers cannot
    // use them.
    int today = 0;
    int yesterday = 0;
    int tomorrow = 0;

    // Student 10, "علی رضایی", as the screens pass the active student.
    static sessions::ActiveStudent active()
    {
        sessions::ActiveStudent s;
        s.id = 10;
        s.name = QStringLiteral("علی");
        s.family = QStringLiteral("رضایی");
        return s;
    }

    void SetUp() override
    {
        today = SolarDate::TodayValue();
        yesterday = SolarDate::PrevDay(today);
        tomorrow = SolarDate::NextDay(today);
        setDebtFlags(false, false);
        settings::setNumber(QStringLiteral("AllowTS"), 0);
    }

    void TearDown() override
    {
        // Detach first, because groups.reset() on the next line destroys the set the users module
        // would otherwise still point at.
        users::setWorkGroupTable(nullptr);
        groups.reset();
        LoginState::current() = LoginState();
        setDebtFlags(false, false);
        settings::setNumber(QStringLiteral("AllowTS"), 0);
    }

public:
    static void setDebtFlags(bool warn, bool forbid)
    {
        settings::setNumber(QStringLiteral("ExcDebitWarn"), warn ? 1 : 0);
        settings::setNumber(QStringLiteral("ExcDebitForbid"), forbid ? 1 : 0);
    }

protected:
    // Logs the test user in with a group that holds every right except `missing`.
    void logIn(Database &db, std::initializer_list<int> missing = {})
    {
        // ASSERT_* in a void helper returns only from the helper, so a caller that must stop on
        // failure wraps logIn in ASSERT_NO_FATAL_FAILURE. This local set only writes the group row
        // and is gone on return.
        CWorkGroupSet set(db);
        ASSERT_TRUE(set.Open()) << set.lastError().toStdString();
        set.AddNew();
        set.ID = kGroup;
        set.Name = QStringLiteral("گروه");
        set.Permission = rights(missing);
        ASSERT_TRUE(set.Update()) << set.lastError().toStdString();
        // A second set is opened after the insert so its rows include the new group, and this one
        // is the set that gets installed.
        groups = std::make_unique<CWorkGroupSet>(db);
        ASSERT_TRUE(groups->Open());
        users::setWorkGroupTable(groups.get());
        LoginState::current().userId = kUser;
        LoginState::current().groupId = kGroup;
    }

    // Rewrites the group's rights: every right except `missing`.
    void setMissingRights(Database &db, std::initializer_list<int> missing)
    {
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tWorkGroup SET Permission = ? WHERE ID = ?"),
                            {rights(missing), kGroup}));
    }

public:
    static QString rights(std::initializer_list<int> missing)
    {
        // Holds one character per right, indexed 0 to 169 and '1' by default; rights({0, 2}) gives
        // "010" followed by 167 ones.
        QString r(170, QLatin1Char('1'));
        for (int n : missing)
            r[n] = QLatin1Char('0');
        return r;
    }

    static void addStudent(Database &db, int id, bool male, qint64 debit = 0,
                           const QString &name = QStringLiteral("علی"),
                           const QString &family = QStringLiteral("رضایی"))
    {
        CStudentsSet set(db);
        ASSERT_TRUE(set.Open());
        set.AddNew();
        set.ID = id;
        set.Name = name;
        set.Family = family;
        set.Sex = male;
        set.Debit = debit;
        ASSERT_TRUE(set.Update()) << set.lastError().toStdString();
    }

    static void addEducator(Database &db, int id, bool male, bool allowFemale,
                            const QString &name = QStringLiteral("حسن"),
                            const QString &family = QStringLiteral("مربی"))
    {
        CEducatorsSet set(db);
        ASSERT_TRUE(set.Open());
        set.AddNew();
        set.ID = id;
        set.Name = name;
        set.Family = family;
        set.Sex = male;
        set.AllowFemale = allowFemale;
        set.Active = true;
        ASSERT_TRUE(set.Update()) << set.lastError().toStdString();
    }

    // Active follows the code: a code that sessions::isCancellation accepts gives an inactive row,
    // and any other code gives an active one.
    static TimeSheetRow session(int id, int student, int educator, int date, int code, int start,
                                int end, int delay = 0)
    {
        TimeSheetRow r;
        r.ID = id;
        r.StudentID = student;
        r.EducatorID = educator;
        r.Date = date;
        r.TransactID = code;
        r.StartTime = start;
        r.EndTime = end;
        r.Delay = delay;
        r.Active = !sessions::isCancellation(code);
        return r;
    }

    static void addSession(Database &db, const TimeSheetRow &row)
    {
        CTimeSheetSet set(db);
        ASSERT_TRUE(set.Open());
        set.AddNew();
        // Copies the whole row, ID included, so tests choose the IDs they later check.
        set.CurrentRow() = row;
        ASSERT_TRUE(set.Update()) << set.lastError().toStdString();
    }

    // Every session row, in the order they were written.
    static QVector<TimeSheetRow> allSessions(Database &db)
    {
        CTimeSheetSet set(db);
        set.Open();
        return set.Rows();
    }

    // value starts at -1, and that is what comes back if ReadSetting leaves it untouched. The
    // setting's text is read and dropped.
    static int counter(Database &db, int id)
    {
        CSettingSet set(db);
        int value = -1;
        QString text;
        set.ReadSetting(id, value, text);
        return value;
    }
};

// Names each instance by backendName, so a failure shows which engine ran.
#define ZV_SESSION_BACKENDS(Suite)                                                                 \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                      \
                             ::testing::Values(Backend::Sqlite, Backend::Postgres),                \
                             [](const auto &info) { return backendName(info.param).toStdString(); })
