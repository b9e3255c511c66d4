// The balance commands of the administrator's tool, run as a process on a school folder.
#include "data/database.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// code stays -1 unless the tool ran and finished.
struct ToolResult {
    int code = -1;
    QString out;
    QString err;
};

// A start failure or a run longer than two minutes returns the default result with code -1.
ToolResult admin(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(ZV_ADMIN_PATH), args);
    if (!p.waitForStarted() || !p.waitForFinished(120000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A school with two students: 1 owes beyond 32 bits, 2 paid exactly and has nothing booked.
// Dates are far from any real today, so the real clock of the process does not matter.
class BalanceCommands : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString dbFile;

    void SetUp() override
    {
        // Builds the main schema fresh in DB/velmora.db for each test.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("DB")));
        dbFile = dir.filePath(QStringLiteral("DB/velmora.db"));
        Database db;
        ASSERT_TRUE(db.openSqlite(dbFile, Database::OpenMode::Create)
                    && db.ensureSchema(Database::Role::Main, Database::OpenMode::Create))
            << db.lastError().toStdString();
        // Both students start with Debit 55, a value no balance here computes, so any write by the
        // tool shows.
        const QString student = QStringLiteral("INSERT INTO tStudents (ID, Name, Family, Active, AmountFee, Debit) "
                                               "VALUES (?, 'n', 'f', 1, ?, 55)");
        // Student 1's fee of 3,000,000,000 does not fit in 32 bits; student 2's fee is 500,000.
        ASSERT_TRUE(db.exec(student, {1, 3000000000LL}));
        ASSERT_TRUE(db.exec(student, {2, 500000}));
        // Each session runs from 800 to 1000 on 13990101; student 1 gets two sessions, student 2
        // one.
        const QString session = QStringLiteral("INSERT INTO tTimeSheet (ID, StudentID, EducatorID, Date, TransactID, "
                                               "StartTime, EndTime) VALUES (?, ?, 1, 13990101, 1002, 800, 1000)");
        ASSERT_TRUE(db.exec(session, {1, 1}));
        ASSERT_TRUE(db.exec(session, {2, 1}));
        ASSERT_TRUE(db.exec(session, {3, 2}));
        const QString money = QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, EducatorID, EmployeeID, "
                                             "UserID, InteractResult, InteractType, OrderType, ReceiptNum, Description, "
                                             "Name, CarID) VALUES (13990101, 100000, ?, ?, 0, 0, 1, ?, ?, 4, '', '', '', 0)");
        // Values are bound as amount, student, InteractResult, InteractType. Student 1 pays 5e9
        // and has a 300,000 row counted as a withdrawal; student 2 pays 1,000,000.
        ASSERT_TRUE(db.exec(money, {5000000000LL, 1, 16, 0}));
        ASSERT_TRUE(db.exec(money, {300000, 1, 96, 1}));
        ASSERT_TRUE(db.exec(money, {1000000, 2, 16, 0}));
    }

    // Reads one student's stored Active, Debit and Credit through a fresh connection, after the
    // tool has written them.
    QMap<QString, qint64> stored(int id)
    {
        Database db;
        EXPECT_TRUE(db.openSqlite(dbFile));
        QSqlQuery q(db.handle());
        EXPECT_TRUE(db.exec(QStringLiteral("SELECT Active, Debit, Credit FROM tStudents WHERE ID = ?"), {id}, &q));
        EXPECT_TRUE(q.next());
        return {{QStringLiteral("active"), q.value(0).toLongLong()},
                {QStringLiteral("debit"), q.value(1).toLongLong()},
                {QStringLiteral("credit"), q.value(2).toLongLong()}};
    }
};

// Turns the tool's "name value" lines into a map; any line that does not split into exactly two
// words is skipped.
QMap<QString, qint64> pairs(const QString &out)
{
    QMap<QString, qint64> m;
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList p = line.split(QLatin1Char(' '));
        if (p.size() == 2)
            m[p[0]] = p[1].toLongLong();
    }
    return m;
}

} // namespace

TEST_F(BalanceCommands, BalancePrintsTheStudentsValues)
{
    const ToolResult r = admin({QStringLiteral("balance"), QStringLiteral("--home"), dir.path(), QStringLiteral("1")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QMap<QString, qint64> v = pairs(r.out);
    // price 6e9; given 2 -> 12e9; withdrawal 3e5; paid 5e9.
    EXPECT_EQ(v.value(QStringLiteral("paid")), 5000000000LL);
    EXPECT_EQ(v.value(QStringLiteral("given")), 2);
    // With no absences, effective sessions equal the given ones.
    EXPECT_EQ(v.value(QStringLiteral("absent")), 0);
    EXPECT_EQ(v.value(QStringLiteral("effective")), 2);
    EXPECT_EQ(v.value(QStringLiteral("given_cost")), 12000000000LL);
    EXPECT_EQ(v.value(QStringLiteral("effective_cost")), 12000000000LL);
    EXPECT_EQ(v.value(QStringLiteral("withdrawals")), 300000);
    // Remaining is effective cost 12e9 minus paid 5e9 plus withdrawals 3e5, which is
    // 7,000,300,000; it is stored as debit because the student owes.
    EXPECT_EQ(v.value(QStringLiteral("remaining")), 7000300000LL);
    EXPECT_EQ(v.value(QStringLiteral("debit")), 7000300000LL);
    EXPECT_EQ(v.value(QStringLiteral("credit")), 0);
    EXPECT_EQ(v.value(QStringLiteral("debtor")), 1);
    EXPECT_TRUE(v.contains(QStringLiteral("given")));

    // For unknown student 9 the tool exits 1 and prints nothing.
    const ToolResult missing = admin({QStringLiteral("balance"), QStringLiteral("--home"), dir.path(), QStringLiteral("9")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.out.isEmpty());
}

TEST_F(BalanceCommands, UpdateBalancesWritesAndSummarises)
{
    const ToolResult r = admin({QStringLiteral("update-balances"), QStringLiteral("--home"), dir.path()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Student 2 paid exactly and has nothing booked, so it becomes inactive with debit and credit
    // 0; student 1 stays active owing 7,000,300,000.
    EXPECT_EQ(r.out, QStringLiteral("students 2 (active 1, inactive 1), educators deactivated 0\nsums checked: 0 differences\n"));
    EXPECT_EQ(stored(1), (QMap<QString, qint64>{{QStringLiteral("active"), 1},
                                                {QStringLiteral("debit"), 7000300000LL},
                                                {QStringLiteral("credit"), 0}}));
    EXPECT_EQ(stored(2), (QMap<QString, qint64>{{QStringLiteral("active"), 0},
                                                {QStringLiteral("debit"), 0},
                                                {QStringLiteral("credit"), 0}}));

    // --student 2 limits the run to that student, so the counts show one inactive student.
    const ToolResult one = admin({QStringLiteral("update-balances"), QStringLiteral("--home"), dir.path(),
                           QStringLiteral("--student"), QStringLiteral("2")});
    EXPECT_EQ(one.code, 0) << one.err.toStdString();
    EXPECT_EQ(one.out, QStringLiteral("students 1 (active 0, inactive 1), educators deactivated 0\nsums checked: 0 differences\n"));
}

// Sums changed behind the triggers' back are named on the check's line, repaired, and the
// balance written from the rows' sums.
TEST_F(BalanceCommands, UpdateBalancesNamesTheStudentsWhoseSumsDiffered)
{
    {
        Database db;
        ASSERT_TRUE(db.openSqlite(dbFile));
        // The sums in zStudentSums are altered directly: student 2's ReceivedHi is raised and
        // student 1's Booked is set to 0.
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE zStudentSums SET ReceivedHi = ReceivedHi + 1 WHERE StudentID = 2")));
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE zStudentSums SET Booked = 0 WHERE StudentID = 1")));
    }
    const ToolResult r = admin({QStringLiteral("update-balances"), QStringLiteral("--home"), dir.path()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The check's line names both students, in ascending order.
    EXPECT_EQ(r.out, QStringLiteral("students 2 (active 1, inactive 1), educators deactivated 0\n"
                                    "sums checked: 2 differences: 1 2\n"));
    // Balances come from the rows' own sums, so student 1's debit is right despite its tampered
    // Booked.
    EXPECT_EQ(stored(1).value(QStringLiteral("debit")), 7000300000LL);
    EXPECT_EQ(stored(2).value(QStringLiteral("credit")), 0);
    // The first run repaired the sums, so a second run finds no difference.
    const ToolResult again = admin({QStringLiteral("update-balances"), QStringLiteral("--home"), dir.path()});
    EXPECT_TRUE(again.out.endsWith(QStringLiteral("\nsums checked: 0 differences\n"))) << again.out.toStdString();
}

// A student whose two receipts sum beyond 2^63 (stored by another tool) is named on its own line
// and left as stored; the others are updated and the summary line keeps its form.
TEST_F(BalanceCommands, AStudentWhoseRowsCannotBeSummedIsNamedAndTheOthersUpdated)
{
    {
        Database db;
        ASSERT_TRUE(db.openSqlite(dbFile));
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family, Active, AmountFee, Debit) "
                                           "VALUES (3, 'n', 'f', 1, 1000, 77)")));
        const QString money = QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, EducatorID, "
                                             "EmployeeID, UserID, InteractResult, InteractType, OrderType, ReceiptNum, "
                                             "Description, Name, CarID) VALUES (13990101, 100000, ?, 3, 0, 0, 1, 16, 0, 4, "
                                             "'', '', '', 0)");
        // Two receipts of 5e18 sum to 1e19, which is past the 64-bit maximum of about 9.22e18.
        ASSERT_TRUE(db.exec(money, {5000000000000000000LL}));
        ASSERT_TRUE(db.exec(money, {5000000000000000000LL}));
    }
    const ToolResult r = admin({QStringLiteral("update-balances"), QStringLiteral("--home"), dir.path()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The summary counts only students 1 and 2, and the run still exits 0.
    EXPECT_EQ(r.out, QStringLiteral("students 2 (active 1, inactive 1), educators deactivated 0\nsums checked: 0 differences\n"));
    EXPECT_EQ(r.err, QStringLiteral("student 3: amounts cannot be summed in 64 bits; not updated\n"));
    EXPECT_EQ(stored(1).value(QStringLiteral("debit")), 7000300000LL);
    EXPECT_EQ(stored(2).value(QStringLiteral("active")), 0);
    // Student 3 keeps its seeded Debit 77 and stays active.
    EXPECT_EQ(stored(3), (QMap<QString, qint64>{{QStringLiteral("active"), 1},
                                                {QStringLiteral("debit"), 77},
                                                {QStringLiteral("credit"), 0}}));

    // Its balance alone is refused the same way, without values that would mean nothing.
    const ToolResult one = admin({QStringLiteral("balance"), QStringLiteral("--home"), dir.path(), QStringLiteral("3")});
    EXPECT_EQ(one.code, 1);
    EXPECT_TRUE(one.out.isEmpty()) << one.out.toStdString();
    EXPECT_EQ(one.err, QStringLiteral("student 3: amounts cannot be summed in 64 bits\n"));
}

TEST_F(BalanceCommands, AFailureWritesNothingAndExitsOne)
{
    {
        Database db;
        ASSERT_TRUE(db.openSqlite(dbFile));
        // The trigger aborts any update of student 2's row, so update-balances cannot finish.
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tStudents WHEN NEW.ID = 2 "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    }
    const ToolResult r = admin({QStringLiteral("update-balances"), QStringLiteral("--home"), dir.path()});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    // Student 1's debit stays at 55 although its own update was not refused, so nothing of the
    // failed run is kept.
    EXPECT_EQ(stored(1).value(QStringLiteral("debit")), 55);
}

TEST_F(BalanceCommands, UsageErrorsExitTwo)
{
    // Each case is a usage error: a non-numeric or missing --student value, an unknown option,
    // --student combined with --educators, balance with no id, with two ids, or with a negative
    // one.
    const QList<QStringList> cases = {
        {QStringLiteral("update-balances"), QStringLiteral("--student"), QStringLiteral("x")},
        {QStringLiteral("update-balances"), QStringLiteral("--student")},
        {QStringLiteral("update-balances"), QStringLiteral("--everything")},
        {QStringLiteral("update-balances"), QStringLiteral("--student"), QStringLiteral("2"), QStringLiteral("--educators")},
        {QStringLiteral("balance")},
        {QStringLiteral("balance"), QStringLiteral("1"), QStringLiteral("2")},
        {QStringLiteral("balance"), QStringLiteral("-3")},
    };
    for (QStringList args : cases) {
        // --home is added after the command's own arguments, so the school exists and only those
        // arguments can be at fault.
        args << QStringLiteral("--home") << dir.path();
        const ToolResult r = admin(args);
        EXPECT_EQ(r.code, 2) << args.join(QLatin1Char(' ')).toStdString();
    }
    // None of the refused runs wrote to student 1.
    EXPECT_EQ(stored(1).value(QStringLiteral("debit")), 55);
}
