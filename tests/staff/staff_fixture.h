/*
 * Shared base for the staff tests, run once per database backend. Each test gets a clock pinned to
 * one date and time, plus static helpers that insert educators, timesheet sessions and accounting
 * rows and read back a scalar. logIn puts a work-group table and a login state into global places,
 * and TearDown empties them again so nothing reaches the next test. ZV_STAFF_BACKENDS instantiates
 * a suite on both SQLite and PostgreSQL and names each instance after its backend.
 */
#pragma once
#include "base/clock.h"
#include "data/tables.h"
#include "support/scripted_prompter.h"
#include "support/temp_database.h"
#include "users/permissions.h"

#include <QString>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

// Staff tests run on both engines with the clock on 1405/09/21 (2026-12-12).
class StaffDbTest : public ::testing::TestWithParam<Backend>
{
protected:
    // The clock's date as a yyyymmdd number, passed to the salary code as "today". Keep it in step
    // with the FixedClock date below.
    static constexpr int kToday = 14050921;
    FixedClock clock{QDate(2026, 12, 12), QTime(10, 0)};
    // Declared after clock so it is built from a clock that already exists. Members are destroyed
    // in reverse order, so the override goes before the clock does.
    ClockOverride clockGuard{clock};
    // Owns the table whose raw pointer logIn hands to users::setWorkGroupTable, so it must outlive
    // that registration.
    std::unique_ptr<CWorkGroupSet> groups;

    void TearDown() override
    {
        // Unregisters the table before the owner is reset, so the global never points at a freed
        // set.
        users::setWorkGroupTable(nullptr);
        groups.reset();
        LoginState::current() = LoginState();
    }

    void logIn(Database &db, std::initializer_list<int> missing = {})
    {
        // One character per right, all granted. Each index in missing is then turned off, e.g.
        // {85} clears only the 86th character.
        QString rights(170, QLatin1Char('1'));
        for (int n : missing)
            rights[n] = QLatin1Char('0');
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tWorkGroup (ID, Name, Permission) VALUES (3, 'g', ?)"), {rights}));
        groups = std::make_unique<CWorkGroupSet>(db);
        ASSERT_TRUE(groups->Open());
        users::setWorkGroupTable(groups.get());
        // The user and group ids match the work-group row inserted above.
        LoginState::current().userId = 7;
        LoginState::current().groupId = 3;
    }

public:
    static EducatorRow educator(int id, const QString &name = QStringLiteral("رضا"),
                                const QString &family = QStringLiteral("کریمی"))
    {
        EducatorRow r;
        r.ID = id;
        r.Name = name;
        r.Family = family;
        r.Active = true;
        return r;
    }

    static void insertEducator(Database &db, const EducatorRow &row)
    {
        CEducatorsSet set(db);
        set.AddNew();
        set.CurrentRow() = row;
        ASSERT_TRUE(set.Update()) << db.lastError().toStdString();
    }

    static void addSessions(Database &db, int educator, int date, int code, int times = 1)
    {
        // Static, so the counter is shared by every call in the process. Session IDs never repeat,
        // even across tests and temporary databases.
        static int next = 1;
        for (int i = 0; i < times; ++i)
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tTimeSheet (ID, StudentID, EducatorID, Date, TransactID, "
                                               "StartTime, EndTime) VALUES (?, 1, ?, ?, ?, 800, 1000)"),
                                {next++, educator, date, code}))
                << db.lastError().toStdString();
    }

    static void addMoney(Database &db, int educator, int date, int reason, qint64 amount, int employee = 0,
                         int student = 0)
    {
        // reason goes into InteractResult and amount into Amount. The remaining columns are fixed
        // values, the same for every row.
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, EducatorID, "
                                           "EmployeeID, UserID, InteractResult, InteractType, OrderType, "
                                           "ReceiptNum, Description, Name, CarID) "
                                           "VALUES (?, 100000, ?, ?, ?, ?, 1, ?, 1, 4, '', '', '', 0)"),
                            {date, amount, student, educator, employee, reason}))
            << db.lastError().toStdString();
    }

    static qint64 count(Database &db, const QString &sql, const QVariantList &params = {})
    {
        // A NULL or failed query reads as 0 here, the same as an empty count.
        return db.scalar(sql, params).toLongLong();
    }
};

// The name generator makes instances read as the backend's name rather than an index.
#define ZV_STAFF_BACKENDS(Suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::Values(Backend::Sqlite, Backend::Postgres), \
                             [](const auto &info) { return backendName(info.param).toStdString(); })
