// "zorvand-admin payslip" run as a process on a school folder holding the hand-computed month.
#include "staff/payslip_school.h"

#include "data/database.h"
#include "tool_run.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Puts the subcommand in front so each test passes only its options; the result carries the exit
// code and both output streams of the process.
ToolRun payslip(const QStringList &args)
{
    return runAdmin(QStringList{QStringLiteral("payslip")} + args);
}

// Each test gets its own temporary folder holding a new main database with the hand-computed month
// written into it, and the command then runs against that folder as a separate process.
class PayslipCommand : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    void SetUp() override
    {
        Database db;
        // A fatal failure in SetUp stops the test body from running, so a command is never run on
        // a half-made school.
        ASSERT_TRUE(createSchoolDatabase(dir.path(), db)) << db.lastError().toStdString();
        ASSERT_TRUE(payslip_school::write(db)) << db.lastError().toStdString();
    }
};

} // namespace

TEST_F(PayslipCommand, PrintsTheHandComputedMonth)
{
    const ToolRun r = payslip({QStringLiteral("--home"), dir.path(), QStringLiteral("--educator"), QStringLiteral("5"),
                           QStringLiteral("--month"), QStringLiteral("1399/07")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Every non-empty output line must be exactly "name value"; a line with more or fewer spaces
    // fails at once, so any change to the output format shows up here.
    QMap<QString, qint64> got;
    for (const QString &line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList p = line.split(QLatin1Char(' '));
        ASSERT_EQ(p.size(), 2) << line.toStdString();
        got.insert(p.at(0), p.at(1).toLongLong());
    }
    const QMap<QString, qint64> want = payslip_school::expected();
    // Only the keys in expected() are checked, so extra lines pass; a key the command did not
    // print reads as -1 instead of matching a zero amount.
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        EXPECT_EQ(got.value(it.key(), -1), it.value()) << it.key().toStdString();
}

TEST_F(PayslipCommand, RefusesBadArgumentsAndUnknownEducators)
{
    // Code 2 is for arguments that cannot be used: --month missing or given no value, educator 0,
    // month 13, and the other refused month. Code 1 is for an educator the school does not have.
    struct Case {
        QStringList args;
        int code;
    } const cases[] = {
        {{QStringLiteral("--educator"), QStringLiteral("5")}, 2},
        {{QStringLiteral("--educator"), QStringLiteral("0"), QStringLiteral("--month"), QStringLiteral("1399/07")}, 2},
        {{QStringLiteral("--educator"), QStringLiteral("5"), QStringLiteral("--month"), QStringLiteral("1399/13")}, 2},
        {{QStringLiteral("--educator"), QStringLiteral("5"), QStringLiteral("--month"), QStringLiteral("1383/12")}, 2},
        {{QStringLiteral("--educator"), QStringLiteral("5"), QStringLiteral("--month")}, 2},
        {{QStringLiteral("--educator"), QStringLiteral("77"), QStringLiteral("--month"), QStringLiteral("1399/07")}, 1},
    };
    for (const Case &c : cases) {
        const ToolRun r = payslip(QStringList{QStringLiteral("--home"), dir.path()} + c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(QLatin1Char(' ')).toStdString();
        // Standard output stays empty even when the command fails, so error text may go only to
        // standard error.
        EXPECT_TRUE(r.out.isEmpty());
    }
}
