// Reading the audit trail: its filters (solar days over the stored local time, user, kind,
// student, educator, one row's history), the text and CSV forms, and the window, on both engines.
#include "audit/audit_trail.h"
#include "audit/ui/audit_window.h"
#include "calendar/solar_date.h"
#include "calendar/ui/date_field.h"
#include "data/database.h"
#include "support/scripted_prompter.h"
#include "support/temp_database.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace audit;

// Fixture run once per database engine; its helpers write trail rows directly and reduce read
// entries to comparable numbers.
class AuditTrail : public ::testing::TestWithParam<Backend>
{
protected:
    // Rows as the triggers write them, at chosen times (the trail takes inserts, never changes).
    static bool add(Database &db, const QString &at, const QString &user, const QString &table, qint64 row,
                    const QString &action, qint64 student, qint64 educator, const QString &changes)
    {
        // Binds values in column order, with the workstation fixed to 'ws'; returns false when
        // exec fails so callers can assert on it.
        return db.exec(QStringLiteral("INSERT INTO zAudit (At, UserName, Workstation, TableName, RowKey, Action, StudentID, "
                                      "EducatorID, Changes) VALUES (?, ?, 'ws', ?, ?, ?, ?, ?, ?)"),
                       {at, user, table, row, action, student, educator, changes});
    }
    // ASSERT_TRUE inside this void helper only returns from fill on failure, so each caller wraps
    // it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    static void fill(Database &db)
    {
        // 2026-03-20 is 1404/12/29, the last day of the year; 2026-03-21 is 1405/01/01.
        ASSERT_TRUE(add(db, QStringLiteral("2026-03-20 23:59:59"), QStringLiteral("ali"), QStringLiteral("tAccounting"), 1,
                        QStringLiteral("I"), 12, 3, QStringLiteral("Amount\t\t5000\nDescription\t\tقسط, اول\n")));
        // Changes text holds one line per column of column, before and after, split by tabs. The
        // insert above leaves before empty, this update fills both, and the delete below leaves
        // after empty.
        ASSERT_TRUE(add(db, QStringLiteral("2026-03-21 00:00:01"), QStringLiteral("sara"), QStringLiteral("tAccounting"), 1,
                        QStringLiteral("U"), 12, 3, QStringLiteral("Amount\t5000\t6000\n")));
        ASSERT_TRUE(add(db, QStringLiteral("2026-03-22 09:00:00"), QStringLiteral("ali"), QStringLiteral("tTimeSheet"), 7,
                        QStringLiteral("D"), 13, 4, QStringLiteral("TransactID\t1002\t\n")));
    }
    // Encodes each entry as rowKey*10 plus 1 for I, 2 for U and 3 for anything else. For example,
    // row 7 deleted gives 73 and row 1 inserted gives 11; the list keeps the read order, so
    // comparisons also check ordering.
    static QList<qint64> keys(const QVector<Entry> &entries)
    {
        QList<qint64> out;
        for (const Entry &e : entries)
            out << e.rowKey * 10 + (e.action == QLatin1Char('I') ? 1 : e.action == QLatin1Char('U') ? 2 : 3);
        return out;
    }
};

TEST_P(AuditTrail, FiltersBySolarDayUserKindPersonAndRow)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(fill(db));
    // Filter fields are given in the order from-day, to-day, user, table, student, educator and
    // row key, with zero or empty meaning no limit. The to-day bound 14041229 still takes the
    // 23:59:59 entry, so it covers the whole day.
    const struct {
        const char *what;
        Filter filter;
        QList<qint64> want;
    } cases[] = {
        {"all", {}, {11, 12, 73}},
        {"from the new year", {14050101, 0, {}, {}, 0, 0, 0}, {12, 73}},
        {"to the old year's last day", {0, 14041229, {}, {}, 0, 0, 0}, {11}},
        {"one day", {14050102, 14050102, {}, {}, 0, 0, 0}, {73}},
        {"one user", {0, 0, QStringLiteral("ali"), {}, 0, 0, 0}, {11, 73}},
        {"one kind", {0, 0, {}, QStringLiteral("tTimeSheet"), 0, 0, 0}, {73}},
        {"one student", {0, 0, {}, {}, 12, 0, 0}, {11, 12}},
        {"one educator", {0, 0, {}, {}, 0, 4, 0}, {73}},
        {"one row's history", {0, 0, {}, QStringLiteral("tAccounting"), 0, 0, 1}, {11, 12}},
    };
    for (const auto &c : cases) {
        QVector<Entry> got;
        // The case name labels any failure, and a failed read stops the loop.
        ASSERT_TRUE(readTrail(db, c.filter, &got)) << c.what;
        EXPECT_EQ(keys(got), c.want) << c.what;
    }
    QVector<Entry> all;
    ASSERT_TRUE(readTrail(db, {}, &all));
    ASSERT_EQ(all.size(), 3);
    // Dates come back as solar yyyymmdd integers and times as text, both from the stored local
    // time.
    EXPECT_EQ(all[0].date, 14041229);
    EXPECT_EQ(all[0].time, QStringLiteral("23:59:59"));
    EXPECT_EQ(all[1].date, 14050101);
    ASSERT_EQ(all[1].changes.size(), 1);
    EXPECT_EQ(all[1].changes[0].before, QStringLiteral("5000"));
    EXPECT_EQ(all[1].changes[0].after, QStringLiteral("6000"));
    QStringList users;
    ASSERT_TRUE(trailUsers(db, &users));
    // Three rows from two users yield each name once, in the order shown.
    EXPECT_EQ(users, (QStringList{QStringLiteral("ali"), QStringLiteral("sara")}));
}

TEST_P(AuditTrail, LinesAndCsvOfTheAdministratorsTool)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(fill(db));
    QVector<Entry> all;
    ASSERT_TRUE(readTrail(db, {}, &all));
    ASSERT_EQ(all.size(), 3);
    // Line form joins columns with "; " and shows "before -> after" only for updates; the comma
    // inside the value stays unquoted here.
    EXPECT_EQ(entryLine(all[0]),
              QStringLiteral("1404/12/29 23:59:59\tali\tws\ttAccounting\tI\t1\tAmount: 5000; Description: قسط, اول"));
    EXPECT_EQ(entryLine(all[1]), QStringLiteral("1405/01/01 00:00:01\tsara\tws\ttAccounting\tU\t1\tAmount: 5000 -> 6000"));
    EXPECT_EQ(entryLine(all[2]), QStringLiteral("1405/01/02 09:00:00\tali\tws\ttTimeSheet\tD\t7\tTransactID: 1002"));
    EXPECT_EQ(csvHeader(), QStringLiteral("date,time,user,workstation,table,action,row,student,educator,column,before,after"));
    // CSV gives one row per changed column, adds student and educator, leaves before empty for an
    // insert and quotes the value holding a comma.
    EXPECT_EQ(csvRows(all[0]),
              (QStringList{QStringLiteral("1404/12/29,23:59:59,ali,ws,tAccounting,I,1,12,3,Amount,,5000"),
                           QStringLiteral("1404/12/29,23:59:59,ali,ws,tAccounting,I,1,12,3,Description,,\"قسط, اول\"")}));
}

TEST_P(AuditTrail, WindowFiltersShowsARowsHistoryAndItsChanges)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // Makes the triggers record "ali" as the user, which the user box below lists.
    ASSERT_TRUE(db.setAuditUser(QStringLiteral("ali"), QStringLiteral("صندوق")));
    // Two receipts, 5000 and 5001; the update below changes only the first.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, EducatorID, EmployeeID, "
                                           "UserID, InteractResult, InteractType, OrderType, ReceiptNum, Description, Name, "
                                           "CarID) VALUES (14050921, 100000, ?, 12, 3, 0, 1, 1, 0, 1, '', '', '', 0)"),
                            {5000 + i}));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tAccounting SET Amount = 9000 WHERE Amount = 5000")));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family) VALUES (12, 'a', 'b')")));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET Debit = 7 WHERE ID = 12")));

    ScriptedPrompter prompter;
    audit::ui::AuditWindow window(db, prompter);
    EXPECT_EQ(window.rowCount(), 4); // the last 30 days by default
    EXPECT_EQ(window.userBox()->count(), 2); // "all" and ali
    // The kind box holds table names as item data, and index 0 lists every kind. The test calls
    // reload after each change of the box.
    window.kindBox()->setCurrentIndex(window.kindBox()->findData(QStringLiteral("tStudents")));
    window.reload();
    ASSERT_EQ(window.rowCount(), 1);
    EXPECT_EQ(window.entryAt(0)->studentId, 12);
    window.kindBox()->setCurrentIndex(0);
    window.reload();

    // The first receipt's history: its insert and its change.
    window.choose(0);
    const qint64 row = window.entryAt(0)->rowKey;
    window.showHistory();
    ASSERT_EQ(window.rowCount(), 2);
    EXPECT_EQ(window.entryAt(1)->rowKey, row);
    window.choose(1);
    EXPECT_EQ(window.detail()->toPlainText(), QStringLiteral("مبلغ:   5000   ←   9000"));
    // Runs only when the environment variable is set; grab renders the window to an image saved as
    // PNG.
    if (!qEnvironmentVariableIsEmpty("ZV_SCREENSHOT_DIR")) {
        window.show();
        window.grab().save(qEnvironmentVariable("ZV_SCREENSHOT_DIR") + QStringLiteral("/audit-window.png"));
    }
    // Leaves the one-row history and lists the default period again.
    window.showAll();
    EXPECT_EQ(window.rowCount(), 4);

    // A date that is no day is refused; a period before the changes shows none.
    window.fromField()->setText(QStringLiteral("1405/12/31"));
    Filter f;
    // On the refused text readFilter returns false and the prompter records a single message id.
    EXPECT_FALSE(window.readFilter(&f));
    EXPECT_EQ(prompter.ids(), QList<int>{14003});
    // setValue takes the solar day as a yyyymmdd integer; 1400/01/01 to 1400/01/02 lies before
    // every write above.
    window.fromField()->setValue(14000101);
    window.toField()->setValue(14000102);
    window.reload();
    EXPECT_EQ(window.rowCount(), 0);
}

// The name generator puts the engine's name into each test name.
INSTANTIATE_TEST_SUITE_P(Backends, AuditTrail, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return backendName(info.param).toStdString(); });
