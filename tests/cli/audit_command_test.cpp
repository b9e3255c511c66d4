// "zorvand-admin audit" run as a process: the trail of a period as lines and as CSV, and the
// balance update named as the tool's work.
#include "calendar/solar_date.h"
#include "data/database.h"
#include "tool_run.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the tool through runAdmin with no standard input.
ToolRun admin(const QStringList &args)
{
    return runAdmin(args);
}

class AuditCommand : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Builds a school database audited as user ali at workstation desk. It then inserts one
    // accounting row and changes its amount, so the trail holds one insert and one update.
    void SetUp() override
    {
        Database db;
        ASSERT_TRUE(createSchoolDatabase(dir.path(), db)) << db.lastError().toStdString();
        ASSERT_TRUE(db.setAuditUser(QStringLiteral("ali"), QStringLiteral("desk")));
        // Student 12 is the student the accounting row points at; its own insert adds no line,
        // since only two lines are expected.
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family, AmountFee) VALUES (12, 'a', 'b', 100)")));
        // The description a, "b" holds a comma and quotes, to exercise CSV quoting.
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, EducatorID, EmployeeID, "
                                           "UserID, InteractResult, InteractType, OrderType, ReceiptNum, Description, Name, "
                                           "CarID) VALUES (14050921, 100000, 5000, 12, 0, 0, 1, 16, 0, 1, '', 'a, \"b\"', '', 0)")));
        // Row 1's Amount goes from 5000 to 6000, the change the update line must show.
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tAccounting SET Amount = 6000")));
    }
    QStringList home() const { return {QStringLiteral("--home"), dir.path()}; }
};

} // namespace

TEST_F(AuditCommand, PrintsThePeriodAsLinesOrCsv)
{
    // Entries are stamped with the real clock, so the expected day is today's.
    const QString today = SolarDate::ToText(SolarDate::TodayValue());
    const ToolRun lines = admin(QStringList{QStringLiteral("audit")} + home());
    ASSERT_EQ(lines.code, 0) << lines.err.toStdString();
    const QStringList got = lines.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // With no period given, the output is the insert line and then the update line.
    ASSERT_EQ(got.size(), 2) << lines.out.toStdString();
    const QStringList second = got.at(1).split(QLatin1Char('\t'));
    // Seven tab-separated fields: date and time together, user, workstation, table, action, row,
    // and the change.
    ASSERT_EQ(second.size(), 7);
    EXPECT_TRUE(second.at(0).startsWith(today + QLatin1Char(' '))) << second.at(0).toStdString();
    EXPECT_EQ(second.mid(1), (QStringList{"ali", "desk", "tAccounting", "U", "1", "Amount: 5000 -> 6000"}));
    EXPECT_TRUE(got.at(0).contains(QStringLiteral("\tI\t1\tDate: 14050921; Time: 100000; Amount: 5000;")));

    const ToolRun csv = admin(QStringList{QStringLiteral("audit"), QStringLiteral("--csv")} + home());
    ASSERT_EQ(csv.code, 0) << csv.err.toStdString();
    const QStringList rows = csv.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // CSV writes one row per column: the header, the fourteen columns of the insert, and one row
    // for the update.
    ASSERT_EQ(rows.size(), 1 + 14 + 1); // the header, the insert's columns, the change
    EXPECT_EQ(rows.first(), QStringLiteral("date,time,user,workstation,table,action,row,student,educator,column,before,after"));
    // The description field is quoted because it holds a comma, and its quotes are doubled.
    EXPECT_TRUE(rows.join(QLatin1Char('\n')).contains(QStringLiteral(",Description,,\"a, \"\"b\"\"\"")));
    // The CSV row also carries the accounting row's student 12 and educator 0.
    EXPECT_TRUE(rows.last().endsWith(QStringLiteral(",ali,desk,tAccounting,U,1,12,0,Amount,5000,6000")));

    // A period before today: nothing; a day that is not one: a usage error.
    const ToolRun before = admin(QStringList{QStringLiteral("audit"), QStringLiteral("--to"), QStringLiteral("1400/01/01")} + home());
    EXPECT_EQ(before.code, 0);
    EXPECT_TRUE(before.out.isEmpty());
    // 1405/12/31 is refused as no such day: a usage error, with nothing printed.
    const ToolRun bad = admin(QStringList{QStringLiteral("audit"), QStringLiteral("--from"), QStringLiteral("1405/12/31")} + home());
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.out.isEmpty());
}

TEST_F(AuditCommand, TheBalanceUpdateIsNamedAsTheToolsWork)
{
    // update-balances writes to tStudents, and the trail records those writes.
    const ToolRun update = admin(QStringList{QStringLiteral("update-balances")} + home());
    ASSERT_EQ(update.code, 0) << update.err.toStdString();
    const ToolRun lines = admin(QStringList{QStringLiteral("audit"), QStringLiteral("--csv")} + home());
    ASSERT_EQ(lines.code, 0);
    // Those changes carry the tool's name as their user, not ali.
    EXPECT_TRUE(lines.out.contains(QStringLiteral(",zorvand-admin,"))) << lines.out.toStdString();
    EXPECT_TRUE(lines.out.contains(QStringLiteral("tStudents,U,")));
    // The program's user is named again on the file afterwards.
    Database db;
    ASSERT_TRUE(db.openSqlite(dir.filePath(QStringLiteral("DB/velmora.db"))));
    QString user, workstation;
    // After the run the database's audit user is back to ali at desk.
    ASSERT_TRUE(db.auditUser(&user, &workstation));
    EXPECT_EQ(user, QStringLiteral("ali"));
    EXPECT_EQ(workstation, QStringLiteral("desk"));
}
