/*
 * Test support for the accounting code, run once on each database engine with a fixed clock. Each
 * test opens a temporary database, seeds students, timesheet sessions and money rows through the
 * static helpers, and can log a user in with chosen rights through logIn. It then reads balances,
 * usually through activeBalances, which turns each balance into one comparable line of text.
 * TearDown undoes the login and the work-group registration so no state leaks into the next test.
 * The template helpers read a page template from the source tree and collect its bracketed tokens.
 */
#pragma once
#include "accounting/balance.h"
#include "accounting/codes.h"
#include "accounting/kept_balances.h"
#include "base/clock.h"
#include "calendar/solar_date.h"
#include "data/tables.h"
#include "support/temp_database.h"
#include "users/permissions.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Accounting tests run on both engines with the clock on 1405/09/21 (2026-12-12).
class AccountingDbTest : public ::testing::TestWithParam<Backend>
{
protected:
    // Passed as the "today" of balance reads, in the same yyyymmdd solar form the session and
    // money rows use.
    static constexpr int kToday = 14050921;
    static constexpr int kUser = 7;
    static constexpr int kGroup = 3;

    FixedClock clock{QDate(2026, 12, 12), QTime(10, 0)};
    // Declared after clock because members are built in order and the override needs clock to
    // exist first.
    ClockOverride clockGuard{clock};
    std::unique_ptr<CWorkGroupSet> groups;

    void TearDown() override
    {
        // The table is unregistered before groups is destroyed, so the global never points at a
        // freed set.
        users::setWorkGroupTable(nullptr);
        groups.reset();
        // The login is reset to a default state, so the next test starts logged out.
        LoginState::current() = LoginState();
    }

    // Logs the test user in with a group holding every right except `missing`.
    void logIn(Database &db, std::initializer_list<int> missing = {})
    {
        // All 170 rights are granted, then each index in missing is turned off. For example,
        // missing {5} sets character 5 to '0'. Each index must lie in 0..169.
        QString rights(170, QLatin1Char('1'));
        for (int n : missing)
            rights[n] = QLatin1Char('0');
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tWorkGroup (ID, Name, Permission) VALUES (?, ?, ?)"),
                            {kGroup, QStringLiteral("گروه"), rights}))
            << db.lastError().toStdString();
        // The set is kept in a member because the pointer registered below must stay valid until
        // TearDown.
        groups = std::make_unique<CWorkGroupSet>(db);
        ASSERT_TRUE(groups->Open());
        users::setWorkGroupTable(groups.get());
        LoginState::current().userId = kUser;
        LoginState::current().groupId = kGroup;
        LoginState::current().userName = QStringLiteral("کاربر");
    }

public:
    static void addStudent(Database &db, int id, qint64 hourlyFee, bool active = true,
                           qint64 debit = 0, qint64 credit = 0,
                           const QString &name = QStringLiteral("علی"),
                           const QString &family = QStringLiteral("رضایی"), bool male = true)
    {
        CStudentsSet set(db);
        ASSERT_TRUE(set.OpenEmpty());
        // The row is filled field by field on a new record and written by Update; an ASSERT
        // failure returns from the helper early.
        set.AddNew();
        set.ID = id;
        set.Name = name;
        set.Family = family;
        set.Sex = male;
        set.AmountFee = hourlyFee;
        set.Active = active;
        set.Debit = debit;
        set.Credit = credit;
        ASSERT_TRUE(set.Update()) << set.lastError().toStdString();
    }

    static void addSessions(Database &db, int student, int date, int code, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tTimeSheet (ID, StudentID, EducatorID, Date, "
                                               "TransactID, StartTime, EndTime) VALUES (?, ?, 1, ?, ?, 800, 1000)"),
                                {student * 1000 + i, student, date, code}))
                << db.lastError().toStdString();
    }

    enum Direction { Received = 0, Paid = 1 };
    // reason is stored as InteractResult and direction as InteractType; OrderType is always 4 and
    // the receipt and text columns stay empty.
    static void addMoney(Database &db, int student, qint64 amount, int reason, Direction direction,
                         int date = 14050101, int educator = 0)
    {
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, EducatorID, "
                                           "EmployeeID, UserID, InteractResult, InteractType, OrderType, "
                                           "ReceiptNum, Description, Name, CarID) "
                                           "VALUES (?, 100000, ?, ?, ?, 0, 1, ?, ?, 4, '', '', '', 0)"),
                            {date, amount, student, educator, reason, int(direction)}))
            << db.lastError().toStdString();
    }
};

// Every value of a student's balance as a list reads it, on one line: two readings compare equal
// only when they agree on every value.
inline std::string balanceText(const accounting::StudentBalance &b)
{
    std::ostringstream o;
    o << b.id << " key " << b.key << " fee " << b.hourlyFee << " active " << b.active << " stored " << b.storedDebit
      << '/' << b.storedCredit << ' ' << b.name.toStdString() << ' ' << b.family.toStdString() << ' '
      << b.tel.toStdString() << " male " << b.male << " reg " << b.regDate << " sessions " << b.sessions.given << ','
      << b.sessions.absent << ',' << b.sessions.effective << ',' << b.sessions.future << " money "
      << b.money.received << ',' << b.money.theoryReceived << ',' << b.money.theoryPaid << ','
      << b.money.withdrawalsReceived << ',' << b.money.withdrawalsPaid << ',' << b.money.practicalPaidBack << ','
      << b.money.fits << " items";
    // Items and summary values are printed in order, so a value moved to another position also
    // changes the line.
    for (qint64 v : b.money.items)
        o << ' ' << v;
    o << " summary " << b.summary.fits;
    for (qint64 v : b.summary.v)
        o << ' ' << v;
    return o.str();
}

// The students in training with their balances on today: read afresh, or through kept.
inline std::vector<std::string> activeBalances(Database &db, int today, bool itemsApart,
                                               accounting::KeptBalances *kept = nullptr)
{
    std::vector<std::string> out;
    bool ok = false;
    if (kept) {
        // Entries are listed in the order kept holds them; on a failed read they are discarded
        // below.
        ok = kept->read(db, today, itemsApart);
        for (const accounting::KeptBalances::Entry &e : kept->entries())
            out.push_back(balanceText(kept->student(e)));
    } else {
        accounting::StudentFilter filter{accounting::StudentFilter::ActiveOnly, 0};
        filter.itemsApart = itemsApart;
        ok = accounting::forEachStudentBalance(db, filter, today, [&out](const accounting::StudentBalance &b) {
            out.push_back(balanceText(b));
            // Returning true keeps the walk going through every matching student.
            return true;
        });
    }
    if (!ok)
        out = {"error: " + db.lastError().toStdString()};
    return out;
}

#define ZV_ACCOUNTING_BACKENDS(Suite)                                                              \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                      \
                             ::testing::Values(Backend::Sqlite, Backend::Postgres),                \
                             [](const auto &info) { return backendName(info.param).toStdString(); })

// Every "[token]" a page or template holds: a filled page holds none of its template's.
// A student's cash receipt for city sessions, as the printed pages' tests fill it.
inline AccountingRow cityCashReceipt()
{
    AccountingRow row;
    // Fields not set here keep their value from AccountingRow's construction.
    row.Date = 14050921;
    row.Time = 101530;
    row.Amount = 2000000;
    row.StudentID = 5;
    row.InteractResult = accounting::CitySessions;
    row.OrderType = accounting::Cash;
    return row;
}

inline QSet<QString> templateTokens(const QString &text)
{
    QSet<QString> out;
    // Compiled once; it matches only ASCII letters in brackets, e.g. "[Amount]" but not "[a1]" or
    // "[]".
    static const QRegularExpression token(QStringLiteral("\\[[A-Za-z]+\\]"));
    for (auto it = token.globalMatch(text); it.hasNext();)
        out.insert(it.next().captured(0));
    return out;
}

// A template's readable source from resources/templates.
inline QString templateSource(const char *name)
{
    // A file that cannot be opened gives an empty string, and templateTokens then yields an empty
    // set.
    QFile f(QStringLiteral(ZV_SOURCE_DIR "/resources/templates/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
