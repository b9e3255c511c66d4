/*
 * Exercises the record sets on both engines, each test in its own temporary database: opening,
 * adding, editing, deleting, filtering, sorting and requerying rows, plus the setting counters,
 * work-time lookups, date fragments and archive conversion. sampleRow builds a row whose columns
 * all hold distinct, non-default values chosen by each column's schema type. expectRoundTrip
 * writes two such rows through one set and reads them back through a second, freshly opened set,
 * so a column lost or mistyped on the write or read path shows up. Each test opens a set, or opens
 * it empty, before it adds rows or requeries.
 */
#include "data/tables.h"
#include "support/temp_database.h"

#include <QFile>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>
#include <limits>
#include <set>

namespace {

// Parameterised over the engine; the instantiation further down runs every test of this suite once
// for SQLite and once for PostgreSQL.
class DataTest : public ::testing::TestWithParam<Backend>
{
};

// Distinct, non-default values for every column of a row, derived from a seed.
template <class Row>
Row sampleRow(int seed)
{
    Row row;
    QVariantList values;
    int i = 0;
    // Columns are walked in schema order and i counts from 1, so values differ by column as well
    // as by seed: for seed 1, a third column of type Int gets 1000 + 10 + 3 = 1013.
    for (const schema::Column &c : Row::schemaTable().columns) {
        ++i;
        switch (c.type) {
        case schema::Type::Text:
            // The text carries non-Latin letters, a quoted q and a percent sign, so quoting and
            // wildcard handling are exercised on every text column.
            values << QStringLiteral("متن %1-%2 'q' %").arg(seed).arg(i);
            break;
        case schema::Type::Bool:
            // Alternates 0 and 1 by seed plus position: seed 1, column 2 gives (1 + 2) % 2 = 1.
            values << ((seed + i) % 2);
            break;
        case schema::Type::Money:
            values << (qint64(5000000000) + seed * 100 + i); // beyond 32 bits
            break;
        case schema::Type::Byte:
            // Ranges over 200 to 249, values above 127 that still fit in 8 unsigned bits.
            values << (200 + (seed + i) % 50);
            break;
        case schema::Type::Int:
            values << (1000 + seed * 10 + i);
            break;
        case schema::Type::Long:
            values << (14050000 + seed * 100 + i);
            break;
        }
    }
    // The list is built in schema column order, and assign is given it in that order.
    row.assign(values);
    return row;
}

// Row is the type CurrentRow returns, with the reference stripped, so one template covers every
// table's set.
template <class Set>
void expectRoundTrip(Database &db)
{
    using Row = std::remove_reference_t<decltype(std::declval<Set &>().CurrentRow())>;
    Set set(db);
    ASSERT_TRUE(set.Open()) << set.lastError().toStdString();
    const Row a = sampleRow<Row>(1);
    const Row b = sampleRow<Row>(2);
    // Two rows with different seeds make a mix-up of row order, or a value shared between rows,
    // visible.
    for (const Row &r : {a, b}) {
        set.AddNew();
        set.CurrentRow() = r;
        ASSERT_TRUE(set.Update()) << Row::schemaTable().name << ": " << set.lastError().toStdString();
    }
    // A second set object, opened after both writes, reads what was stored rather than what the
    // first set holds in memory.
    Set fresh(db);
    ASSERT_TRUE(fresh.Open());
    // Each table starts empty in the temporary database, so exactly the two inserted rows are
    // expected, a first and b second.
    ASSERT_EQ(fresh.CountRows(), 2) << Row::schemaTable().name;
    fresh.MoveFirst();
    EXPECT_EQ(fresh.values(), a.values()) << Row::schemaTable().name;
    fresh.MoveNext();
    EXPECT_EQ(fresh.values(), b.values()) << Row::schemaTable().name;
}

} // namespace

TEST_P(DataTest, EveryTableRoundTripsEveryColumn)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    expectRoundTrip<CStudentsSet>(db);
    expectRoundTrip<CEducatorsSet>(db);
    expectRoundTrip<CEmployeesSet>(db);
    expectRoundTrip<CUsersSet>(db);
    expectRoundTrip<CWorkGroupSet>(db);
    expectRoundTrip<CPhoneBookSet>(db);
    expectRoundTrip<CCarsSet>(db);
    expectRoundTrip<CTimeSheetSet>(db);
    expectRoundTrip<CAccountingSet>(db);
    expectRoundTrip<CEduSalarySet>(db);
    expectRoundTrip<CWorkTimeSet>(db);
    expectRoundTrip<CTheorySessionSet>(db);
    expectRoundTrip<CStdTheoSessionSet>(db);
    expectRoundTrip<CTheoListSet>(db);
    expectRoundTrip<CExcListSet>(db);
    expectRoundTrip<CHolydaysSet>(db);
    expectRoundTrip<CMeetTimeSet>(db);

    // The archive student table is checked in a database opened with the archive role, so it gets
    // its own temporary database.
    TempDatabase archive(GetParam(), Database::Role::Archive);
    ASSERT_TRUE(archive.ok()) << archive.error().toStdString();
    expectRoundTrip<CArchStudentSet>(archive.db());
}

TEST_P(DataTest, NewRowsStartWithTheirDefaults)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    CEducatorsSet edu(tdb.db());
    ASSERT_TRUE(edu.Open());
    edu.AddNew();
    // A new educator starts with AllowFemale true and Active false; the check after Update and
    // Requery shows the default was written to the database, not only held in the set.
    EXPECT_TRUE(edu.AllowFemale);
    EXPECT_FALSE(edu.Active);
    EXPECT_EQ(edu.ID, 0);
    EXPECT_TRUE(edu.Name.isEmpty());
    edu.ID = 1;
    ASSERT_TRUE(edu.Update());
    ASSERT_TRUE(edu.Requery());
    EXPECT_TRUE(edu.AllowFemale);

    CTimeSheetSet ts(tdb.db());
    ASSERT_TRUE(ts.Open());
    ts.AddNew();
    EXPECT_TRUE(ts.Active);
    EXPECT_EQ(ts.Delay, 0);
}

TEST_P(DataTest, NavigationOnEmptyAndFilteredTables)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    CStudentsSet s(tdb.db());
    ASSERT_TRUE(s.Open());
    // On an empty table the lookups give neutral answers: ID 0 at any index, index -1, no row
    // found, and NextID 1.
    EXPECT_EQ(s.CountRows(), 0);
    EXPECT_EQ(s.IDAt(0), 0);
    EXPECT_FALSE(s.FindByID(1));
    EXPECT_EQ(s.IndexOfID(1), -1);
    EXPECT_EQ(s.NextID(), 1); // the first row gets ID 1

    for (int id : {5, 2, 9}) {
        s.AddNew();
        s.ID = id;
        s.Name = QStringLiteral("n%1").arg(id);
        s.Active = id != 2;
        ASSERT_TRUE(s.Update());
    }
    // Student 2 is inactive, so the filter keeps 9 and 5, which ID DESC puts at index 0 and 1;
    // index 2 lies past the end and reads as ID 0.
    s.SetFilter(QStringLiteral("ACTIVE <> 0"));
    s.m_strSort = QStringLiteral("ID DESC");
    ASSERT_TRUE(s.Requery());
    EXPECT_EQ(s.CountRows(), 2);
    // Right after the requery the set reports end of rows even though two rows are loaded.
    EXPECT_TRUE(s.IsEOF());
    EXPECT_EQ(s.IDAt(0), 9);
    EXPECT_EQ(s.IDAt(1), 5);
    EXPECT_EQ(s.IDAt(2), 0);
    // After these lookups the current row is the one with ID 5, as the Name check shows.
    EXPECT_EQ(s.IndexOfID(5), 1);
    EXPECT_EQ(s.Name, QStringLiteral("n5"));
    EXPECT_EQ(s.IndexOfID(2), -1); // filtered out
    s.MoveToIndex(-1);             // does nothing
    s.MoveToIndex(0);
    EXPECT_EQ(s.ID, 9);

    int count = 0, maxId = 0;
    // The scan ignores the filter, counting all three students and finding the largest ID, 9,
    // while the filter text and the two filtered rows stay in force; NextID then gives 10, one
    // above the unfiltered maximum.
    ASSERT_TRUE(s.ScanCountAndMaxID(count, maxId));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(maxId, 9);
    EXPECT_EQ(s.m_strFilter, QStringLiteral("ACTIVE <> 0"));
    EXPECT_EQ(s.CountRows(), 2); // the filter is still in force
    EXPECT_EQ(s.NextID(), 10);

    // An empty opening keeps the filter for the next requery.
    CStudentsSet empty(tdb.db());
    // The bound 4 is kept with the filter, so after OpenEmpty loads no rows, the requery applies
    // ID > 4 and finds students 5 and 9.
    empty.SetFilter(QStringLiteral("ID > ?"), {4});
    ASSERT_TRUE(empty.OpenEmpty());
    EXPECT_TRUE(empty.IsOpen());
    EXPECT_EQ(empty.CountRows(), 0);
    ASSERT_TRUE(empty.Requery());
    EXPECT_EQ(empty.CountRows(), 2);
}

TEST_P(DataTest, EditAndDeleteTouchExactlyTheCurrentRow)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    CTimeSheetSet ts(tdb.db());
    ASSERT_TRUE(ts.Open());
    // ID cannot single out a row here, so the checks show that Edit and Delete act on the current
    // row alone.
    for (int i = 0; i < 3; ++i) { // three rows sharing one ID
        ts.AddNew();
        ts.ID = 7;
        ts.StartTime = 800 + i * 200;
        ASSERT_TRUE(ts.Update());
    }
    ASSERT_TRUE(ts.Requery());
    // The expected descriptions put the edit on the middle row, the one inserted second.
    ts.MoveToIndex(1);
    ASSERT_TRUE(ts.Edit());
    ts.Description = QStringLiteral("ویرایش");
    ASSERT_TRUE(ts.Update());
    ASSERT_TRUE(ts.Requery());
    QStringList descs;
    for (const TimeSheetRow &r : ts.Rows())
        descs << r.Description;
    EXPECT_EQ(descs, (QStringList{QString(), QStringLiteral("ویرایش"), QString()}));

    ts.MoveToIndex(0);
    ASSERT_TRUE(ts.Delete());
    // After Delete, MoveNext goes on from the deleted position and lands on StartTime 1000, the
    // second inserted row.
    ts.MoveNext(); // the row after the deleted one
    EXPECT_EQ(ts.StartTime, 1000);
    ASSERT_TRUE(ts.Requery());
    ASSERT_EQ(ts.CountRows(), 2);
    EXPECT_EQ(ts.Rows().at(0).StartTime, 1000);
    EXPECT_EQ(ts.Rows().at(1).StartTime, 1200);

    // Rows without ID are addressed the same way.
    CAccountingSet acc(tdb.db());
    ASSERT_TRUE(acc.Open());
    for (int i = 0; i < 2; ++i) {
        acc.AddNew();
        acc.Amount = 100;
        acc.StudentID = 4;
        ASSERT_TRUE(acc.Update());
    }
    ASSERT_TRUE(acc.Requery());
    ASSERT_TRUE(acc.Delete());
    ASSERT_TRUE(acc.Requery());
    EXPECT_EQ(acc.CountRows(), 1);
}

TEST_P(DataTest, TypedQuotesAndWildcardsStayValues)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    CStudentsSet s(tdb.db());
    ASSERT_TRUE(s.Open());
    // NextID gives 1, 2 and 3 in turn, so typed digits can match the ID column in the cases below.
    for (const QString &name : {QStringLiteral("Ali"), QStringLiteral("O'Neil"), QStringLiteral("Reza")}) {
        s.AddNew();
        s.ID = s.NextID();
        s.Name = name;
        ASSERT_TRUE(s.Update());
    }
    struct Case {
        QString typed;
        int expected;
    } cases[] = {
        {QStringLiteral("x' OR '1'='1"), 0},
        {QStringLiteral("O'Neil"), 1},
        {QStringLiteral("%"), 3},   // the user's own wildcard keeps its meaning
        {QStringLiteral("R%"), 1},
        {QStringLiteral("r%"), 1}, // case does not matter, as in the search screens
        {QStringLiteral("3"), 1},  // matches the number column as text
        {QStringLiteral("Ali; DELETE FROM tStudents"), 0},
    };
    for (const Case &c : cases) {
        const Dialect &d = tdb.db().dialect();
        // The typed text is bound twice, once against ID cast to text and once against Name,
        // through the engine's own LIKE. Quotes and semicolons are therefore compared as text,
        // while % keeps its wildcard meaning: 'r%' finds Reza just as 'R%' does, and '3' matches
        // only the third student's ID.
        s.SetFilter(QStringLiteral("%1 %2 ? OR Name %2 ?").arg(d.asText(QStringLiteral("ID")), d.like()),
                    {c.typed, c.typed});
        ASSERT_TRUE(s.Requery()) << s.lastError().toStdString();
        EXPECT_EQ(s.CountRows(), c.expected) << c.typed.toStdString();
    }
    // An empty filter drops the condition, so all three students come back.
    s.SetFilter(QString());
    ASSERT_TRUE(s.Requery());
    EXPECT_EQ(s.CountRows(), 3);
}

TEST_P(DataTest, UniqueValueLookups)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    CUsersSet users(tdb.db());
    ASSERT_TRUE(users.Open());
    users.AddNew();
    users.ID = 1;
    users.UserName = QStringLiteral("Ali");
    ASSERT_TRUE(users.Update());
    // The user-name check is case-sensitive, so Ali is taken but ali is free.
    EXPECT_FALSE(users.IsValueFree(QStringLiteral("Ali")));
    EXPECT_TRUE(users.IsValueFree(QStringLiteral("ali"))); // case-sensitive

    CStudentsSet s(tdb.db());
    ASSERT_TRUE(s.Open());
    s.AddNew();
    s.ID = 1;
    s.NationalID = QStringLiteral("0012345678");
    s.CellPhone = QStringLiteral("09120000000");
    ASSERT_TRUE(s.Update());
    EXPECT_FALSE(s.IsValueFree(QStringLiteral("0012345678")));
    EXPECT_EQ(s.IndexOfCellPhone(QStringLiteral("09120000000")), 0);
    EXPECT_EQ(s.IndexOfNationalID(QStringLiteral("1")), -1);
    // With an empty name and family, the label is the ID in parentheses followed by two spaces.
    EXPECT_EQ(s.Label(), QStringLiteral("(1)  "));

    // Another workstation's row is seen by the check on the server after its requery.
    if (GetParam() == Backend::Postgres) {
        // On the server, a second connection adds the user Sara, and the first set's IsValueFree
        // sees it without reopening.
        auto other = tdb.connectAgain();
        CUsersSet theirs(*other);
        ASSERT_TRUE(theirs.Open());
        theirs.AddNew();
        theirs.ID = 2;
        theirs.UserName = QStringLiteral("Sara");
        ASSERT_TRUE(theirs.Update());
        EXPECT_FALSE(users.IsValueFree(QStringLiteral("Sara")));
    }
}

TEST_P(DataTest, TooLongTextIsRefusedAndNothingIsWritten)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    CPhoneBookSet pb(tdb.db());
    ASSERT_TRUE(pb.Open());
    pb.AddNew();
    pb.ID = 1;
    // 256 characters is refused and the failed Update leaves no row; 255 copies of a character
    // outside ASCII are accepted, so the limit counts characters, not bytes.
    pb.Name = QString(256, QLatin1Char('x'));
    EXPECT_FALSE(pb.Update());
    ASSERT_TRUE(pb.Requery());
    EXPECT_EQ(pb.CountRows(), 0);
    pb.AddNew();
    pb.ID = 1;
    pb.Name = QString(255, QChar(0x0628));
    EXPECT_TRUE(pb.Update());
}

// A failed statement leaves the reason, never the statement, in what the admin tool prints: two
// amounts that overflow their sum fail the sum, and the error names the overflow alone.
TEST_P(DataTest, AFailedStatementIsReportedWithoutTheStatement)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    const QString insert = QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, EducatorID, "
                                          "EmployeeID, UserID, InteractResult, InteractType, OrderType, "
                                          "ReceiptNum, Description, Name, CarID) "
                                          "VALUES (14050101, 0, ?, 7, 0, 0, 1, 4, 0, 1, '', '', '', 0)");
    // Each amount is one below the 64-bit maximum, so each fits alone but their sum overflows and
    // the SUM fails on both engines.
    const qint64 huge = std::numeric_limits<qint64>::max() - 1;
    ASSERT_TRUE(db.exec(insert, {huge}));
    ASSERT_TRUE(db.exec(insert, {huge}));
    const QString sum = QStringLiteral("SELECT CAST(SUM(Amount) AS BIGINT) FROM tAccounting WHERE StudentID = ?");
    QSqlQuery q;
    // A failed exec, a failed first fetch, or a result without a valid value all pass this check.
    EXPECT_FALSE(db.exec(sum, {7}, &q) && q.next() && q.value(0).isValid());
    EXPECT_FALSE(db.lastError().isEmpty());
    // The error text must not name the table, which would mean the statement's text was copied
    // into it.
    EXPECT_FALSE(db.lastError().contains(QStringLiteral("tAccounting"), Qt::CaseInsensitive))
        << db.lastError().toStdString();
    // A statement without values is reported the same way.
    EXPECT_FALSE(db.exec(QStringLiteral("SELECT NoSuchColumn FROM tPhoneBook")));
    EXPECT_FALSE(db.lastError().contains(QStringLiteral("tPhoneBook"), Qt::CaseInsensitive))
        << db.lastError().toStdString();
}

TEST_P(DataTest, SettingRowsAndCounters)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    CSettingSet set(tdb.db());
    int n = -1;
    QString text;
    // CounterNew reads back 0 with success before anything is written, while setting 150 reads as
    // missing until WriteSetting creates it.
    ASSERT_TRUE(set.ReadSetting(CSettingSet::CounterNew, n, text));
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(set.ReadSetting(150, n, text));
    ASSERT_TRUE(set.WriteSetting(150, 3, QStringLiteral("جمله")));
    ASSERT_TRUE(set.ReadSetting(150, n, text));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(text, QStringLiteral("جمله"));
    // The text argument can be left out, as it is for PeriodEnd.
    ASSERT_TRUE(set.WriteSetting(CSettingSet::PeriodEnd, 14041229));
    ASSERT_TRUE(set.ReadSetting(CSettingSet::PeriodEnd, n, text));
    EXPECT_EQ(n, 14041229);
    // Each counter counts on its own: CounterActivated gives 1 and then 2, and CounterNew still
    // starts at 1.
    EXPECT_EQ(set.NextCounter(CSettingSet::CounterActivated), 1);
    EXPECT_EQ(set.NextCounter(CSettingSet::CounterActivated), 2);
    EXPECT_EQ(set.NextCounter(CSettingSet::CounterNew), 1);
}

namespace {
// Takes CounterNew numbers rounds times over a connection of its own and records them; if the open
// fails or NextCounter returns 0, it keeps the database's error and stops.
class CounterTaker : public QThread
{
public:
    CounterTaker(const TempDatabase &tdb, int rounds) : m_tdb(tdb), m_rounds(rounds) {}
    std::vector<int> taken;
    QString error;

protected:
    void run() override
    {
        auto db = m_tdb.connectAgain(); // a connection of this thread's own
        if (!db->isOpen()) {
            error = db->lastError();
            return;
        }
        CSettingSet set(*db);
        for (int i = 0; i < m_rounds; ++i) {
            const int n = set.NextCounter(CSettingSet::CounterNew);
            // A return of 0 counts as failure, since the numbers taken start at 1.
            if (n == 0) {
                error = db->lastError();
                return;
            }
            taken.push_back(n);
        }
    }

private:
    // Held by reference, so the TempDatabase must outlive the thread; the test waits on both
    // threads before its database goes out of scope.
    const TempDatabase &m_tdb;
    int m_rounds;
};
} // namespace

TEST_P(DataTest, TwoWorkstationsNeverTakeTheSameNumber)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    const int rounds = 150;
    CounterTaker a(tdb, rounds), b(tdb, rounds);
    a.start();
    b.start();
    a.wait();
    b.wait();
    ASSERT_TRUE(a.error.isEmpty()) << a.error.toStdString();
    ASSERT_TRUE(b.error.isEmpty()) << b.error.toStdString();
    // With two threads of 150 rounds each, 300 distinct numbers with 300 the largest show that no
    // number was taken twice or skipped.
    std::set<int> all(a.taken.begin(), a.taken.end());
    all.insert(b.taken.begin(), b.taken.end());
    EXPECT_EQ(all.size(), size_t(2 * rounds));
    EXPECT_EQ(*all.rbegin(), 2 * rounds);
}

TEST_P(DataTest, WorkTimeLookups)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    CWorkTimeSet wt(tdb.db());
    ASSERT_TRUE(wt.Open());
    // Every work-time row gets ID 3; the lookups tell rows apart by educator, year and month.
    auto add = [&](int edu, int y, int m, int time, const QString &d = {}) {
        wt.AddNew();
        wt.ID = 3;
        wt.EducatorID = edu;
        wt.Year = y;
        wt.Month = m;
        wt.Time = time;
        wt.Description = d;
        ASSERT_TRUE(wt.Update());
    };
    add(1, 1405, 9, 800, QStringLiteral("x"));
    add(1, 1405, 9, 700);
    add(2, 1405, 10, 630);
    // For educator 1 in month 9, TimeOf gives 800, the first of two rows; ShiftKindOf maps 800 to
    // 2 and 630 to 1 and gives -1 where no row matches, and for a month with no row IdOf gives -1
    // and TimeOf 0.
    EXPECT_EQ(wt.TimeOf(1, 1405, 9), 800);
    EXPECT_EQ(wt.ShiftKindOf(1, 1405, 9), 2); // 800 passed over
    EXPECT_EQ(wt.ShiftKindOf(3, 1405, 9), -1);
    EXPECT_EQ(wt.IdOf(1, 1405, 8), -1);
    EXPECT_EQ(wt.TimeOf(1, 1405, 8), 0);
    EXPECT_TRUE(wt.DescriptionIs(1, 1405, 9, QStringLiteral("x")));
    // DeleteMonth removes the rows of year 1405, month 9, and leaves month 10 alone.
    ASSERT_TRUE(wt.DeleteMonth(1405, 9));
    EXPECT_EQ(wt.TimeOf(1, 1405, 9), 0);
    EXPECT_EQ(wt.ShiftKindOf(2, 1405, 10), 1);
}

TEST_P(DataTest, DeleteAllRemovesTheSelectionOnly)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    CHolydaysSet h(tdb.db());
    ASSERT_TRUE(h.Open());
    // IDs are the last three digits of each date, so 101, 102 and 101 again; the shared ID does
    // not stop DeleteAll from removing exactly the two filtered rows.
    for (int d : {14050101, 14050102, 14060101}) {
        h.AddNew();
        h.ID = d % 1000;
        h.Date = d;
        ASSERT_TRUE(h.Update());
    }
    // yearEquals gives a fragment that ends just before the year, so appending 1405 selects the
    // two dates of that year.
    h.SetFilter(QStringLiteral("%1 1405").arg(tdb.db().dialect().yearEquals()));
    ASSERT_TRUE(h.Requery()) << h.lastError().toStdString();
    EXPECT_EQ(h.CountRows(), 2);
    ASSERT_TRUE(h.DeleteAll());
    h.SetFilter(QString());
    ASSERT_TRUE(h.Requery());
    ASSERT_EQ(h.CountRows(), 1);
    EXPECT_EQ(h.Rows().at(0).Date, 14060101);
}

TEST_P(DataTest, DateFragmentsSelectYearMonthAndDay)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    CTimeSheetSet ts(tdb.db());
    ASSERT_TRUE(ts.Open());
    // Dates are eight-digit year, month and day numbers; yearMonth(1394, 5) selects the 12th and
    // the 31st of that month, and appending dayEquals with 12 narrows the result to one row.
    for (int d : {13940512, 13940531, 13940612, 13950512}) {
        ts.AddNew();
        ts.Date = d;
        ASSERT_TRUE(ts.Update());
    }
    const Dialect &dl = tdb.db().dialect();
    ts.SetFilter(dl.yearMonth(1394, 5));
    ASSERT_TRUE(ts.Requery()) << ts.lastError().toStdString();
    EXPECT_EQ(ts.CountRows(), 2);
    ts.SetFilter(dl.yearMonth(1394, 5) + dl.dayEquals() + QStringLiteral("12"));
    ASSERT_TRUE(ts.Requery());
    EXPECT_EQ(ts.CountRows(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, DataTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return backendName(info.param).toStdString(); });

TEST(Archive, StudentRowKeepsEveryColumnBothWays)
{
    // Seed 7 fills every student column with distinct values, so a column that toArchive or
    // fromArchive drops or swaps changes the values after the round trip; the archive table is
    // expected to have 47 columns.
    const StudentRow original = sampleRow<StudentRow>(7);
    const ArchStudentRow arch = toArchive(original);
    EXPECT_EQ(arch.Description, original.Description);
    EXPECT_EQ(arch.AcptFinalDate, original.AcptFinalDate);
    EXPECT_EQ(arch.TheoRetry, original.TheoRetry);
    EXPECT_EQ(fromArchive(arch).values(), original.values());
    EXPECT_EQ(schema::archiveStudents().columns.size(), size_t(47));
}

TEST(Dialect, FragmentsOfEachEngine)
{
    // SQLite rounds the year part and PostgreSQL truncates it; the date column is DATE unless one
    // is named, as ALERTDATE is here.
    EXPECT_EQ(Dialect::sqlite().yearMonth(1394, 5),
              QStringLiteral("ROUND(DATE/10000) = 1394 AND (DATE/100) % 100 = 5"));
    EXPECT_EQ(Dialect::postgres().yearMonth(1394, 5, QStringLiteral("ALERTDATE")),
              QStringLiteral("TRUNC(ALERTDATE/10000) = 1394 AND (ALERTDATE/100) % 100 = 5"));
}
