#include "base/persian_text.h"
#include "data/date_range.h"
#include "data/tables.h"
#include "support/scripted_prompter.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

// Screens act on the row they showed, write only what they changed, and learn when another
// workstation got there first. Every case runs on both engines.
class RowIdentity : public ::testing::TestWithParam<Backend>
{
};

namespace {
void addStudent(CStudentsSet &s, int id, const QString &name, qint64 debit)
{
    s.AddNew();
    s.ID = id;
    s.Name = name;
    s.Debit = debit;
    ASSERT_TRUE(s.Update()) << s.lastError().toStdString();
}
} // namespace

// A window edits a student's address while the balance update writes the debt: neither loses.
// Editing a value someone else changed since it was read is refused, and nothing is written.
TEST_P(RowIdentity, AnEditNeverRevertsAConcurrentChange)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    CStudentsSet mine(tdb.db());
    ASSERT_TRUE(mine.Open());
    addStudent(mine, 1, QStringLiteral("سارا"), 500);
    ASSERT_TRUE(mine.Requery());

    auto other = tdb.connectAgain();
    ASSERT_TRUE(other->exec(QStringLiteral("UPDATE tStudents SET Debit = 900 WHERE ID = 1")));

    ASSERT_TRUE(mine.Edit());
    mine.Address = QStringLiteral("خیابان آزادی");
    ASSERT_TRUE(mine.Update()) << mine.lastError().toStdString();
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT Debit FROM tStudents WHERE ID = 1")).toLongLong(), 900);
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT Address FROM tStudents WHERE ID = 1")).toString(),
              QStringLiteral("خیابان آزادی"));

    // The snapshot still says 500: writing the debt now would undo the other's 900.
    ASSERT_TRUE(mine.Edit());
    mine.Debit = 0;
    EXPECT_FALSE(mine.Update());
    EXPECT_EQ(mine.LastWriteResult(), RecordSet::WriteResult::Changed);
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT Debit FROM tStudents WHERE ID = 1")).toLongLong(), 900);

    // After a reload the same edit goes through.
    ASSERT_TRUE(mine.Requery());
    ASSERT_TRUE(mine.Edit());
    mine.Debit = 0;
    ASSERT_TRUE(mine.Update());
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT Debit FROM tStudents WHERE ID = 1")).toLongLong(), 0);

    // A row deleted meanwhile is reported as gone.
    ASSERT_TRUE(other->exec(QStringLiteral("DELETE FROM tStudents WHERE ID = 1")));
    ASSERT_TRUE(mine.Edit());
    mine.Name = QStringLiteral("x");
    EXPECT_FALSE(mine.Update());
    EXPECT_EQ(mine.LastWriteResult(), RecordSet::WriteResult::Gone);
}

// Rows that share an ID are told apart by their key; a delete by key with the values the screen
// showed removes exactly that row, or says why it did not.
TEST_P(RowIdentity, DeleteByKeyActsOnTheRowShownOrSaysItChangedOrWent)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    CTimeSheetSet ts(tdb.db());
    ASSERT_TRUE(ts.Open());
    for (int i = 0; i < 3; ++i) {
        ts.AddNew();
        ts.ID = 7; // one number, three rows
        ts.StudentID = 10 + i;
        ts.TransactID = 1002;
        ts.StartTime = 800 + i * 200;
        ASSERT_TRUE(ts.Update());
    }
    ASSERT_TRUE(ts.Requery());
    ASSERT_EQ(ts.GetRecordCount(), 3);
    const qint64 first = ts.KeyAt(0), second = ts.KeyAt(1), third = ts.KeyAt(2);
    EXPECT_NE(first, second);
    EXPECT_EQ(ts.KeyAt(3), 0);
    ASSERT_TRUE(ts.MoveToKey(third));
    EXPECT_EQ(ts.StudentID, 12);
    EXPECT_EQ(ts.CurrentKey(), third);

    auto other = tdb.connectAgain();
    // Another workstation changed the second row's code: the screen's guard no longer holds.
    ASSERT_TRUE(other->exec(QStringLiteral("UPDATE tTimeSheet SET TransactID = 2048 WHERE zkey = ?"), {second}));
    EXPECT_EQ(ts.DeleteByKey(second, {{QStringLiteral("TransactID"), 1002}, {QStringLiteral("StudentID"), 11}}),
              RecordSet::WriteResult::Changed);
    // And removed the first one.
    ASSERT_TRUE(other->exec(QStringLiteral("DELETE FROM tTimeSheet WHERE zkey = ?"), {first}));
    EXPECT_EQ(ts.DeleteByKey(first, {{QStringLiteral("TransactID"), 1002}}), RecordSet::WriteResult::Gone);
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT COUNT(*) FROM tTimeSheet")).toInt(), 2);

    EXPECT_EQ(ts.DeleteByKey(third, {{QStringLiteral("TransactID"), 1002}, {QStringLiteral("StudentID"), 12}}),
              RecordSet::WriteResult::Done);
    EXPECT_FALSE(ts.MoveToKey(third));
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT COUNT(*) FROM tTimeSheet WHERE zkey = ?"), {third}).toInt(), 0);
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT COUNT(*) FROM tTimeSheet WHERE zkey = ?"), {second}).toInt(), 1);

    // The current-row delete of a row already gone says so instead of claiming success.
    ASSERT_TRUE(ts.Requery());
    ASSERT_TRUE(ts.MoveToKey(second));
    ASSERT_TRUE(other->exec(QStringLiteral("DELETE FROM tTimeSheet")));
    EXPECT_FALSE(ts.Delete());
    EXPECT_EQ(ts.LastWriteResult(), RecordSet::WriteResult::Gone);

    // Targeted column writes under a guard.
    ts.AddNew();
    ts.ID = 8;
    ts.TransactID = 861;
    ASSERT_TRUE(ts.Update());
    const qint64 key = ts.CurrentKey();
    EXPECT_EQ(ts.UpdateByKey(key, {{QStringLiteral("TransactID"), 1002}}, {{QStringLiteral("TransactID"), 2048}}),
              RecordSet::WriteResult::Changed);
    EXPECT_EQ(ts.UpdateByKey(key, {{QStringLiteral("TransactID"), 1002}}, {{QStringLiteral("TransactID"), 861}}),
              RecordSet::WriteResult::Done);
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT TransactID FROM tTimeSheet WHERE zkey = ?"), {key}).toInt(), 1002);
    EXPECT_EQ(ts.UpdateByKey(key, {{QStringLiteral("NoSuchColumn"), 1}}), RecordSet::WriteResult::Failed);
}

// Values a column cannot hold are refused before the database sees them, the same on both
// engines (SQLite would store them, the server refuses some).
// A record window's save writes only what the user changed, guarded by what it read: the same
// template for every table with an ID.
TEST_P(RowIdentity, UpdateChangedColumnsWritesOnlyTheEditAndNoticesOthers)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    struct Case {
        const char *name;
        const char *otherWrite; // run by another connection between reading and saving
        bool editName;          // the user changes Name (else nothing)
        RecordSet::WriteResult result;
        const char *nameAfter;
        qint64 debitAfter;
    };
    using W = RecordSet::WriteResult;
    const Case cases[] = {
        {"nothing changed", nullptr, false, W::Done, "سارا", 500},
        {"name changed", nullptr, true, W::Done, "مینا", 500},
        {"another column changed meanwhile", "UPDATE tStudents SET Debit = 900 WHERE ID = 1", true, W::Done, "مینا", 900},
        {"same column changed meanwhile", "UPDATE tStudents SET Name = 'رضا' WHERE ID = 1", true, W::Changed, "رضا", 500},
        {"row gone", "DELETE FROM tStudents WHERE ID = 1", true, W::Gone, nullptr, 0},
        {"nothing changed, row gone", "DELETE FROM tStudents WHERE ID = 1", false, W::Done, nullptr, 0},
    };
    auto other = tdb.connectAgain();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM tStudents")));
        CStudentsSet set(db);
        ASSERT_TRUE(set.Open());
        addStudent(set, 1, QStringLiteral("سارا"), 500);
        ASSERT_TRUE(set.Requery());
        const StudentRow before = set.CurrentRow();
        StudentRow after = before;
        if (c.editName)
            after.Name = QStringLiteral("مینا");
        if (c.otherWrite) {
            ASSERT_TRUE(other->exec(QString::fromUtf8(c.otherWrite)));
        }
        EXPECT_EQ(updateChangedColumns<CStudentsSet>(db, before, after), c.result);
        CStudentsSet now(db);
        now.SetFilter(QStringLiteral("ID = 1"));
        ASSERT_TRUE(now.Open());
        if (!c.nameAfter) {
            EXPECT_TRUE(now.IsEOF());
            continue;
        }
        ASSERT_FALSE(now.IsEOF());
        EXPECT_EQ(now.Name, QString::fromUtf8(c.nameAfter));
        EXPECT_EQ(now.Debit, c.debitAfter);
    }
}

TEST_P(RowIdentity, OutOfRangeValuesAreRefusedAlike)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    struct Case {
        const char *column;
        int value;
        bool ok;
    } cases[] = {
        {"TransactID", 32767, true}, {"TransactID", 32768, false}, {"TransactID", -32768, true},
        {"TransactID", -32769, false}, {"StartTime", 70000, false},
    };
    CTimeSheetSet ts(tdb.db());
    ASSERT_TRUE(ts.Open());
    for (const Case &c : cases) {
        ts.AddNew();
        ts.ID = 1;
        if (QLatin1String(c.column) == QLatin1String("TransactID"))
            ts.TransactID = c.value;
        else
            ts.StartTime = c.value;
        EXPECT_EQ(ts.Update(), c.ok) << c.column << " " << c.value;
    }
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT COUNT(*) FROM tTimeSheet")).toInt(), 2);

    CHolydaysSet h(tdb.db());
    ASSERT_TRUE(h.Open());
    for (int type : {0, 255, 256, -1}) {
        h.AddNew();
        h.ID = 1;
        h.Type = type;
        EXPECT_EQ(h.Update(), type >= 0 && type <= 255) << type;
    }
    // An edit is checked the same way.
    ASSERT_TRUE(h.Requery());
    ASSERT_TRUE(h.Edit());
    h.Type = 300;
    EXPECT_FALSE(h.Update());
    EXPECT_EQ(h.LastWriteResult(), RecordSet::WriteResult::Failed);
}

// Months as ranges of bound integers select exactly what the year and month fragments select.
TEST_P(RowIdentity, MonthRangeSelectsWhatTheFragmentsSelect)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    CTimeSheetSet ts(tdb.db());
    ASSERT_TRUE(ts.Open());
    for (int d : {14050100, 14050101, 14050131, 14050199, 14050201, 14040531, 14060501, 14051201}) {
        ts.AddNew();
        ts.Date = d;
        ASSERT_TRUE(ts.Update());
    }
    const Dialect &dl = tdb.db().dialect();
    for (auto [y, m] : {std::pair{1405, 1}, std::pair{1405, 2}, std::pair{1405, 12}, std::pair{1404, 5}}) {
        const DateRange r = DateRange::month(y, m);
        ts.SetFilter(r.condition(), r.params());
        ASSERT_TRUE(ts.Requery());
        const int byRange = ts.GetRecordCount();
        ts.SetFilter(dl.yearMonth(y, m));
        ASSERT_TRUE(ts.Requery());
        EXPECT_EQ(byRange, ts.GetRecordCount()) << y << "/" << m;
    }
    const DateRange year = DateRange::year(1405);
    ts.SetFilter(year.condition(), year.params());
    ASSERT_TRUE(ts.Requery());
    EXPECT_EQ(ts.GetRecordCount(), 6);
    EXPECT_TRUE(DateRange::month(1405, 1).contains(14050131));
    EXPECT_FALSE(DateRange::month(1405, 1).contains(14050201));
}

// Writing a setting's number leaves its text alone; the shift table's month operations stay
// inside the set's filter.
TEST_P(RowIdentity, SettingNumbersAndShiftMonthsTouchOnlyWhatTheyName)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    CSettingSet set(tdb.db());
    ASSERT_TRUE(set.WriteSetting(150, 3, QStringLiteral("متن")));
    ASSERT_TRUE(set.WriteSetting(150, 4));
    int n = 0;
    QString text;
    ASSERT_TRUE(set.ReadSetting(150, n, text));
    EXPECT_EQ(n, 4);
    EXPECT_EQ(text, QStringLiteral("متن"));

    CWorkTimeSet wt(tdb.db());
    ASSERT_TRUE(wt.Open());
    for (int edu : {1, 2}) {
        wt.AddNew();
        wt.ID = edu;
        wt.EducatorID = edu;
        wt.Year = 1405;
        wt.Month = 9;
        wt.Time = 700;
        ASSERT_TRUE(wt.Update());
    }
    wt.SetFilter(QStringLiteral("EducatorID = ?"), {1});
    EXPECT_EQ(wt.TimeOf(2, 1405, 9), 0); // outside the filter
    EXPECT_EQ(wt.TimeOf(1, 1405, 9), 700);
    ASSERT_TRUE(wt.DeleteMonth(1405, 9));
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT COUNT(*) FROM tEduWorkTime WHERE EducatorID = 2")).toInt(), 1);
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT COUNT(*) FROM tEduWorkTime WHERE EducatorID = 1")).toInt(), 0);
}

// An inner transaction that fails takes the outer one down with it.
TEST_P(RowIdentity, AnInnerFailureRollsTheOuterTransactionBack)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    {
        Transaction outer(db);
        ASSERT_TRUE(outer.ok());
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tCars (ID, Name) VALUES (1, 'a')")));
        {
            Transaction inner(db);
            ASSERT_TRUE(inner.ok());
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tCars (ID, Name) VALUES (2, 'b')")));
            // Leaves without commit: a failure inside.
        }
        EXPECT_FALSE(outer.commit());
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tCars")).toInt(), 0);
    EXPECT_FALSE(db.inTransaction());
    // The connection is usable afterwards.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tCars (ID, Name) VALUES (3, 'c')")));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tCars")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, RowIdentity, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return backendName(info.param).toStdString(); });

TEST(WriteResult, EachOutcomeTellsTheUserWhatHappened)
{
    struct Case {
        RecordSet::WriteResult result;
        int gone;
        bool done;
        int shownId; // -1: nothing shown
    } cases[] = {
        {RecordSet::WriteResult::Done, 14090, true, -1},
        {RecordSet::WriteResult::Gone, 14088, false, 14088},
        {RecordSet::WriteResult::Gone, 14090, false, 14090},
        {RecordSet::WriteResult::Changed, 14090, false, 0},
        {RecordSet::WriteResult::Failed, 14090, false, 14001},
    };
    for (const Case &c : cases) {
        ScriptedPrompter prompter;
        EXPECT_EQ(reportWriteResult(prompter, c.result, c.gone), c.done);
        if (c.shownId < 0) {
            EXPECT_TRUE(prompter.ids().isEmpty());
        } else {
            ASSERT_EQ(prompter.ids().size(), 1);
            EXPECT_EQ(prompter.ids().first(), c.shownId);
            EXPECT_FALSE(prompter.shown().first().text.isEmpty());
        }
    }
}

// Text typed on either keyboard is stored in one spelling, and a search typed either way finds
// rows of both spellings (older rows keep the Arabic letters).
TEST_P(RowIdentity, TypedTextIsStoredInOneSpellingAndFoundInEither)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    CStudentsSet s(db);
    ASSERT_TRUE(s.Open());
    addStudent(s, 1, QStringLiteral("علي"), 0); // Arabic yeh, as an Arabic keyboard types it
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Name FROM tStudents WHERE ID = 1")).toString(),
              QStringLiteral("علی"));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name) VALUES (2, 'علي')"))); // older row
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name) VALUES (3, 'رضا')")));
    for (const QString &typed : {QStringLiteral("علی"), QStringLiteral("علي")}) {
        s.SetFilter(db.dialect().searchable(QStringLiteral("Name")) + QLatin1Char(' ') + db.dialect().like()
                        + QStringLiteral(" ?"),
                    {normalizeText(typed)});
        ASSERT_TRUE(s.Requery()) << s.lastError().toStdString();
        EXPECT_EQ(s.GetRecordCount(), 2) << typed.toStdString();
    }
    // Editing another column leaves an older spelling alone; editing the name stores it anew.
    ASSERT_TRUE(s.Requery());
    ASSERT_TRUE(s.FindByID(2));
    ASSERT_TRUE(s.Edit());
    s.Family = QStringLiteral("كريمي");
    ASSERT_TRUE(s.Update());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Name || '|' || Family FROM tStudents WHERE ID = 2")).toString(),
              QStringLiteral("علي|کریمی"));
}
