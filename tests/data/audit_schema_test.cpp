// The audit trail's triggers on both engines: every watched change is recorded in its own
// transaction with the user the connection was given, only the changed columns, secrets without
// their values, nothing for a change rolled back, and the trail cannot be changed.
#include "data/database.h"
#include "support/temp_database.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

// Each test runs once on SQLite and once on PostgreSQL, through the instantiation at the end of
// the file.
class AuditSchema : public ::testing::TestWithParam<Backend>
{
};

namespace {

// One zAudit row. Changes holds one "column\told\tnew\n" line per column; the old value is empty
// on insert and the new value is empty on delete, as the expected strings below show.
struct Entry {
    QString user, workstation, table, action, changes;
    qint64 rowKey = 0, student = 0, educator = 0;
};

// Reads the whole trail in the order it was written (by zkey). If the query fails it returns an
// empty list, and the size checks then fail.
QList<Entry> trail(Database &db)
{
    QList<Entry> out;
    QSqlQuery q;
    if (!db.exec(QStringLiteral("SELECT UserName, Workstation, TableName, Action, Changes, RowKey, StudentID, EducatorID "
                                "FROM zAudit ORDER BY zkey"),
                 {}, &q))
        return out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString(), q.value(5).toLongLong(), q.value(6).toLongLong(), q.value(7).toLongLong()});
    return out;
}

// One receipt of 5000000 for student 12 and educator 3; its StudentID and EducatorID are copied
// into the audit row's own columns.
const QString kReceipt = QStringLiteral(
    "INSERT INTO tAccounting (Date, Time, Amount, StudentID, EducatorID, EmployeeID, UserID, InteractResult, "
    "InteractType, OrderType, ReceiptNum, Description, Name, CarID) VALUES (14050921, 100000, 5000000, 12, 3, 0, 1, 1, 0, "
    "1, 'R-1', 'قسط', '', 0)");

} // namespace

TEST_P(AuditSchema, MoneyIsRecordedOnInsertChangeAndDeleteWithTheConnectionsUser)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // The audit user belongs to the connection, and each row names whoever was set when it was
    // written, so the delete after the second call is recorded under the second name.
    ASSERT_TRUE(db.setAuditUser(QStringLiteral("علی"), QStringLiteral("صندوق-1")));
    ASSERT_TRUE(db.exec(kReceipt));
    // A new temporary database holds only this receipt, so the scalar reads its key.
    const qint64 key = db.scalar(QStringLiteral("SELECT zkey FROM tAccounting")).toLongLong();
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tAccounting SET Amount = 6000000, Description = 'قسط; دوم' WHERE zkey = ?"), {key}));
    // A write that changes nothing watched leaves no row.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tAccounting SET Amount = 6000000 WHERE zkey = ?"), {key}));
    ASSERT_TRUE(db.setAuditUser(QStringLiteral("رضا"), QStringLiteral("مدیر")));
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM tAccounting WHERE zkey = ?"), {key}));

    const QList<Entry> t = trail(db);
    // Three rows: the insert, the first update and the delete; the update that changes nothing
    // adds none.
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t[0].action, QStringLiteral("I"));
    EXPECT_EQ(t[0].user, QStringLiteral("علی"));
    EXPECT_EQ(t[0].workstation, QStringLiteral("صندوق-1"));
    EXPECT_EQ(t[0].table, QStringLiteral("tAccounting"));
    EXPECT_EQ(t[0].rowKey, key);
    EXPECT_EQ(t[0].student, 12);
    EXPECT_EQ(t[0].educator, 3);
    EXPECT_TRUE(t[0].changes.contains(QStringLiteral("Amount\t\t5000000\n"))) << t[0].changes.toStdString();
    EXPECT_TRUE(t[0].changes.contains(QStringLiteral("ReceiptNum\t\tR-1\n")));
    EXPECT_EQ(t[1].action, QStringLiteral("U"));
    // Compared exactly: only the two changed columns appear, and a value containing ';' is stored
    // unchanged.
    EXPECT_EQ(t[1].changes, QStringLiteral("Amount\t5000000\t6000000\nDescription\tقسط\tقسط; دوم\n"));
    EXPECT_EQ(t[2].action, QStringLiteral("D"));
    EXPECT_EQ(t[2].user, QStringLiteral("رضا"));
    EXPECT_TRUE(t[2].changes.contains(QStringLiteral("Amount\t6000000\t\n")));
}

TEST_P(AuditSchema, SessionsStudentsAndUsersRecordOnlyWhatIsWatched)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_TRUE(db.setAuditUser(QStringLiteral("ali"), QStringLiteral("ws")));
    // A booking is not recorded; its code and time are, and so is its delete; a note is not.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tTimeSheet (ID, StudentID, EducatorID, Date, TransactID, StartTime, "
                                       "EndTime) VALUES (7, 12, 3, 14050921, 1002, 800, 1000)")));
    // Neither Description nor Active is watched, so this update, like the insert before it, leaves
    // no row.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tTimeSheet SET Description = 'x', Active = 0 WHERE ID = 7")));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tTimeSheet SET TransactID = 2002, StartTime = 1000, EndTime = 1200 WHERE ID = 7")));
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM tTimeSheet WHERE ID = 7")));
    // A student's fee and balance columns, not his address.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family) VALUES (12, 'a', 'b')")));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET Address = 'تهران' WHERE ID = 12")));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET Debit = 400000, AmountFee = 90000 WHERE ID = 12")));
    // A password changes without its values in the trail.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tUsers (ID, UserName, PW) VALUES (5, 'sara', 'hash-one')")));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tUsers SET PW = 'hash-two' WHERE ID = 5")));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tWorkGroup (ID, Name, Permission) VALUES (9, 'g', '11')")));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tWorkGroup SET Permission = '10' WHERE ID = 9")));

    const QList<Entry> t = trail(db);
    QStringList seen;
    for (const Entry &e : t)
        seen << e.table + QLatin1Char(':') + e.action;
    // The student's insert and address change are also missing from this list, which keeps the
    // order in which the writes were made.
    EXPECT_EQ(seen, (QStringList{"tTimeSheet:U", "tTimeSheet:D", "tStudents:U", "tUsers:I", "tUsers:U", "tWorkGroup:I",
                                 "tWorkGroup:U"}))
        << seen.join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(t.size(), 7);
    EXPECT_EQ(t[6].changes, QStringLiteral("Permission\t11\t10\n"));
    EXPECT_EQ(t[0].changes, QStringLiteral("TransactID\t1002\t2002\nStartTime\t800\t1000\nEndTime\t1000\t1200\n"));
    EXPECT_EQ(t[0].student, 12);
    // AmountFee comes before Debit even though the SET clause names Debit first, so the trigger's
    // column order decides the order of lines.
    EXPECT_EQ(t[2].changes, QStringLiteral("AmountFee\t0\t90000\nDebit\t0\t400000\n"));
    EXPECT_EQ(t[2].student, 12);
    // The password column appears as "*" on both sides, on insert as well as on update.
    EXPECT_TRUE(t[3].changes.contains(QStringLiteral("PW\t*\t*\n")));
    EXPECT_EQ(t[4].changes, QStringLiteral("PW\t*\t*\n"));
    for (const Entry &e : t) {
        EXPECT_FALSE(e.changes.contains(QStringLiteral("hash"))) << e.changes.toStdString();
    }
}

TEST_P(AuditSchema, ARolledBackChangeLeavesNoRowAndTheTrailCannotBeChanged)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // The audit row is written inside the same transaction, so the rollback removes it along with
    // the receipt.
    ASSERT_TRUE(db.begin());
    ASSERT_TRUE(db.exec(kReceipt));
    db.rollback();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM zAudit")).toInt(), 0);

    ASSERT_TRUE(db.exec(kReceipt));
    const QList<Entry> t = trail(db);
    ASSERT_EQ(t.size(), 1);
    // No user given: SQLite has none to name, the server names the login role.
    if (GetParam() == Backend::Postgres)
        EXPECT_EQ(t[0].user, db.scalar(QStringLiteral("SELECT session_user")).toString());
    else
        EXPECT_TRUE(t[0].user.isEmpty());
    // Both writes to the trail must fail. Re-reading the trail shows the single row and its user
    // unchanged.
    EXPECT_FALSE(db.exec(QStringLiteral("UPDATE zAudit SET UserName = 'someone'")));
    EXPECT_FALSE(db.exec(QStringLiteral("DELETE FROM zAudit")));
    EXPECT_EQ(trail(db).size(), 1);
    EXPECT_EQ(trail(db).first().user, t[0].user);
}

// Each instance is named after its engine through backendName.
INSTANTIATE_TEST_SUITE_P(Backends, AuditSchema, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return backendName(info.param).toStdString(); });
