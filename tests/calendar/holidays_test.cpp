/*
 * Tests the holidays module through a CHolydaysSet on both SQLite and PostgreSQL: type names, year
 * list entries, calendar file imports, selection by year, adding and removing. The helpers read
 * and write rows through separate table objects, so the checks see what reached the database
 * rather than what one set holds. Calendar files are written with kcf::writeFile. Failures are
 * forced either by cutting a file short or by a trigger that aborts inserts of one date.
 * Workstation threads each open a second connection, so two imports can race.
 */
#include "calendar/holidays.h"
#include "formats/kcf_file.h"
#include "calendar/solar_date.h"
#include "data/tables.h"
#include "support/scripted_prompter.h"
#include "support/temp_database.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A plain row value, so whole tables compare with EXPECT_EQ; operator<< lets gtest print the rows
// that differ.
struct Holiday {
    int id, date, type;
    QString description;
    bool operator==(const Holiday &o) const
    {
        return id == o.id && date == o.date && type == o.type && description == o.description;
    }
};

std::ostream &operator<<(std::ostream &os, const Holiday &h)
{
    return os << "{" << h.id << "," << h.date << "," << h.type << ",'"
              << h.description.toStdString() << "'}";
}

// Every row of the table, read through a separate table object, ordered by date and ID.
QList<Holiday> allRows(Database &db)
{
    CHolydaysSet set(db);
    // Sorting by Date then ID gives a fixed order even when dates repeat.
    set.m_strSort = QStringLiteral("Date, ID");
    EXPECT_TRUE(set.Open());
    QList<Holiday> out;
    for (const HolydayRow &r : set.Rows())
        out.append({r.ID, r.Date, r.Type, r.Description});
    return out;
}

// Inserts through AddNew and Update, the same table code the program uses. A failed Update is
// reported with the set's last error.
void insertRow(Database &db, int id, int date, int type, const QString &description = QString())
{
    CHolydaysSet set(db);
    set.AddNew();
    set.ID = id;
    set.Date = date;
    set.Type = type;
    set.Description = description;
    ASSERT_TRUE(set.Update()) << set.lastError().toStdString();
}

// Writes the dates in the given order under the given signature. The default is
// KcfFile::kSignature, so only callers that pass another value get a file with a wrong signature.
QString writeCalendar(const QTemporaryDir &dir, const QString &name, const QList<qint32> &dates,
                      qint32 signature = KcfFile::kSignature)
{
    KcfFile f;
    f.title = QStringLiteral("تعطیلات رسمی");
    f.signature = signature;
    f.dates = dates;
    const QString path = dir.filePath(name);
    EXPECT_TRUE(kcf::writeFile(path, f));
    return path;
}

// Makes every insert of the given date fail inside the database.
void failInsertsOf(TempDatabase &tdb, int date)
{
    Database &db = tdb.db();
    // SQLite takes the condition in the trigger's WHEN clause. PostgreSQL needs a plpgsql trigger
    // function, created first, that raises on the date. Either way the insert statement aborts.
    if (tdb.backend() == Backend::Sqlite) {
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER refuse_date BEFORE INSERT ON tHolydays "
                                           "WHEN NEW.Date = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                .arg(date)))
            << db.lastError().toStdString();
        return;
    }
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE FUNCTION refuse_date() RETURNS trigger AS $$ BEGIN "
                                       "IF NEW.Date = %1 THEN RAISE EXCEPTION 'refused'; END IF; "
                                       "RETURN NEW; END $$ LANGUAGE plpgsql")
                            .arg(date)))
        << db.lastError().toStdString();
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER refuse_date BEFORE INSERT ON tHolydays "
                                       "FOR EACH ROW EXECUTE FUNCTION refuse_date()")))
        << db.lastError().toStdString();
}

// Each parameterised test gets its own temporary folder for calendar files.
class HolidayTest : public ::testing::TestWithParam<Backend>
{
protected:
    QTemporaryDir dir;
};

} // namespace

TEST(HolidayTypes, Names)
{
    EXPECT_EQ(holidays::typeName(2), QStringLiteral("تعطیل رسمی"));
    EXPECT_EQ(holidays::typeName(4), QStringLiteral("تعطیلی آموزشگاه"));
    for (int other : {0, 1, 3, 5, -2})
        EXPECT_EQ(holidays::typeName(other), QStringLiteral("نامشخص")) << other;
    // Entry 0 gives year 0, entry 11 is 1394, and year 1404 is entry 21.
    EXPECT_EQ(holidays::yearOfEntry(0), 0);
    EXPECT_EQ(holidays::yearOfEntry(11), 1394);
    EXPECT_EQ(holidays::entryOfYear(1404), 21);
}

TEST_P(HolidayTest, ImportReplacesEveryHolidayAndRepeatsExactly)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    insertRow(tdb.db(), 900, 14040215, holidays::School, QStringLiteral("hand made"));
    insertRow(tdb.db(), 901, 14030101, holidays::Official);
    const QList<qint32> dates = {14040113, 14040101, 14040102, 14041229};
    const QString path = writeCalendar(dir, QStringLiteral("1404.kcf"), dates);

    // Imported rows get IDs 1 to n in file order, not date order: 14040113 comes first in the
    // file, so it has ID 1 though it sorts third. Every row is type 2 with no description, and
    // both earlier rows are gone.
    const QList<Holiday> expected = {{2, 14040101, 2, {}},
                                     {3, 14040102, 2, {}},
                                     {1, 14040113, 2, {}},
                                     {4, 14041229, 2, {}}};
    // The second round imports the same file over the first round's rows and must give the same
    // IDs and rows.
    for (int round = 0; round < 2; ++round) {
        CHolydaysSet set(tdb.db());
        ASSERT_TRUE(holidays::select(set, 1403));
        ScriptedPrompter prompter;
        const holidays::ImportResult r = holidays::importFile(set, path, prompter);
        EXPECT_EQ(r.status, holidays::ImportResult::Imported);
        EXPECT_EQ(r.count, 4);
        EXPECT_TRUE(prompter.shown().isEmpty());
        EXPECT_EQ(allRows(tdb.db()), expected) << "round " << round;
        // After the import the set's filter is cleared and the set holds all four rows, despite
        // the 1403 selection made before.
        EXPECT_TRUE(set.m_strFilter.isEmpty());
        EXPECT_EQ(set.GetRecordCount(), 4);
    }
}

TEST_P(HolidayTest, ImportOfAnEmptyListEmptiesTheTable)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    insertRow(tdb.db(), 5, 14040215, holidays::School);
    CHolydaysSet set(tdb.db());
    // The prompter argument can be left out.
    const holidays::ImportResult r =
        holidays::importFile(set, writeCalendar(dir, QStringLiteral("empty.kcf"), {}));
    EXPECT_EQ(r.status, holidays::ImportResult::Imported);
    EXPECT_TRUE(allRows(tdb.db()).isEmpty());
}

// A file with the wrong signature, a missing file and files cut anywhere leave the table as it
// was and tell the user with message 14170.
TEST_P(HolidayTest, BadFilesLeaveTheTableUntouched)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    insertRow(tdb.db(), 5, 14040215, holidays::School, QStringLiteral("x"));
    insertRow(tdb.db(), 6, 14040301, holidays::Official);
    const QList<Holiday> before = allRows(tdb.db());

    const QString good = writeCalendar(dir, QStringLiteral("good.kcf"), {14040101, 14040102, 14040103});
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();

    QStringList bad;
    bad << writeCalendar(dir, QStringLiteral("sig.kcf"), {14040101}, 8611221);
    bad << dir.filePath(QStringLiteral("missing.kcf"));
    // The cuts come early, nine bytes before the end and one byte before the end, so a truncation
    // anywhere in the file is covered.
    for (int cut : {10, int(bytes.size()) - 9, int(bytes.size()) - 1}) {
        const QString path = dir.filePath(QStringLiteral("cut%1.kcf").arg(cut));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes.left(cut));
        bad << path;
    }
    for (const QString &path : bad) {
        CHolydaysSet set(tdb.db());
        ASSERT_TRUE(set.Open());
        ScriptedPrompter prompter;
        // Each bad file gives FileProblem and one message 14170 with title 13005 and a stop icon,
        // and the table stays unchanged.
        const holidays::ImportResult r = holidays::importFile(set, path, prompter);
        EXPECT_EQ(r.status, holidays::ImportResult::FileProblem) << path.toStdString();
        EXPECT_EQ(prompter.ids(), QList<int>{14170}) << path.toStdString();
        EXPECT_EQ(prompter.shown().value(0).titleId, 13005);
        EXPECT_EQ(prompter.shown().value(0).icon, Icon::Stop);
        EXPECT_EQ(allRows(tdb.db()), before) << path.toStdString();
    }
}

// A date the calendar does not have makes the whole file unusable: nothing of it is stored.
TEST_P(HolidayTest, ImpossibleDatesAreRefused)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    insertRow(tdb.db(), 5, 14040215, holidays::School, QStringLiteral("x"));
    const QList<Holiday> before = allRows(tdb.db());
    // Each impossible date sits between two valid ones, so the whole file must be checked before
    // anything is written.
    const qint32 impossible[] = {
        0, -1, 14031399, // no date, negative, month 13
        14040100,        // day 0
        14040132,        // beyond the 31 days of Farvardin
        14040731,        // beyond the 30 days of Mehr
        14041230,        // 1404 is not a leap year: Esfand has 29 days
        14050000, 99990101, 12000101, // no month, years outside the calendar
    };
    for (qint32 date : impossible) {
        const QString path = writeCalendar(dir, QStringLiteral("bad.kcf"), {14040101, date, 14040102});
        CHolydaysSet set(tdb.db());
        ScriptedPrompter prompter;
        const holidays::ImportResult r = holidays::importFile(set, path, prompter);
        EXPECT_EQ(r.status, holidays::ImportResult::FileProblem) << date;
        EXPECT_EQ(prompter.ids(), QList<int>{14170}) << date;
        EXPECT_EQ(allRows(tdb.db()), before) << date;
    }
    // The last day of a leap year's Esfand is a date.
    CHolydaysSet set(tdb.db());
    const holidays::ImportResult r =
        holidays::importFile(set, writeCalendar(dir, QStringLiteral("leap.kcf"), {14031230, 14040101}));
    EXPECT_EQ(r.status, holidays::ImportResult::Imported);
    EXPECT_EQ(allRows(tdb.db()), (QList<Holiday>{{1, 14031230, 2, {}}, {2, 14040101, 2, {}}}));
}

namespace {

// Another workstation: its own connection in its own thread.
class Workstation : public QThread
{
public:
    // Holds a reference to the TempDatabase, which must outlive the thread. connectAgain runs
    // inside run(), so the connection is opened in the worker thread.
    Workstation(const TempDatabase &tdb, std::function<void(CHolydaysSet &)> work)
        : m_tdb(tdb), m_work(std::move(work))
    {
    }
    QString error;

protected:
    void run() override
    {
        auto db = m_tdb.connectAgain();
        // A failed connection is stored in error, which the test reads after wait(), and the work
        // is skipped.
        if (!db->isOpen()) {
            error = db->lastError();
            return;
        }
        CHolydaysSet set(*db);
        m_work(set);
    }

private:
    const TempDatabase &m_tdb;
    std::function<void(CHolydaysSet &)> m_work;
};

} // namespace

// Two workstations importing the same file at the same moment leave one copy of the list.
TEST_P(HolidayTest, ImportsAtTheSameTimeLeaveOneList)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    QList<qint32> dates;
    // 2000 consecutive days from 1400/01/01 give each import a long list of inserts, so the two
    // imports' writes can overlap.
    for (int i = 0; i < 2000; ++i)
        dates << SolarDate::AddDays(14000101, i);
    const QString path = writeCalendar(dir, QStringLiteral("long.kcf"), dates);

    holidays::ImportResult ra, rb;
    Workstation a(tdb, [&](CHolydaysSet &set) { ra = holidays::importFile(set, path); });
    Workstation b(tdb, [&](CHolydaysSet &set) { rb = holidays::importFile(set, path); });
    a.start();
    b.start();
    a.wait();
    b.wait();
    // Both imports succeed, and the table ends with exactly one list: 2000 rows with IDs 1 to 2000
    // in file order, neither mixed nor doubled.
    ASSERT_TRUE(a.error.isEmpty() && b.error.isEmpty()) << a.error.toStdString() << b.error.toStdString();
    EXPECT_EQ(ra.status, holidays::ImportResult::Imported);
    EXPECT_EQ(rb.status, holidays::ImportResult::Imported);

    const QList<Holiday> rows = allRows(tdb.db());
    ASSERT_EQ(rows.size(), 2000);
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows.at(i), (Holiday{i + 1, dates.at(i), holidays::Official, {}})) << i;
}

// A write that fails half way through rolls the whole import back.
TEST_P(HolidayTest, FailedWriteRollsTheImportBack)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    insertRow(tdb.db(), 5, 14040215, holidays::School, QStringLiteral("x"));
    insertRow(tdb.db(), 6, 14040301, holidays::Official);
    const QList<Holiday> before = allRows(tdb.db());
    // Inserts of the third date fail after the first two inserts of the same import have
    // succeeded.
    failInsertsOf(tdb, 14040103);

    CHolydaysSet set(tdb.db());
    ScriptedPrompter prompter;
    const holidays::ImportResult r = holidays::importFile(
        set, writeCalendar(dir, QStringLiteral("c.kcf"), {14040101, 14040102, 14040103, 14040104}),
        prompter);
    // The import reports DatabaseError with message 14001, the two old rows remain, and the set
    // still counts 2 rows, matching the table.
    EXPECT_EQ(r.status, holidays::ImportResult::DatabaseError);
    EXPECT_EQ(prompter.ids(), QList<int>{14001});
    EXPECT_EQ(allRows(tdb.db()), before);
    EXPECT_EQ(set.GetRecordCount(), 2);
}

TEST_P(HolidayTest, SelectByYearSortsByDate)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    insertRow(tdb.db(), 1, 14050101, 2);
    insertRow(tdb.db(), 2, 14041229, 2);
    insertRow(tdb.db(), 3, 14040101, 4);
    insertRow(tdb.db(), 4, 14030101, 2);

    CHolydaysSet set(tdb.db());
    // Year 0 selects every row. Any other year selects only the dates of that solar year, sorted
    // by date even where the IDs run the other way.
    const struct {
        int year;
        QList<int> dates;
    } cases[] = {{1404, {14040101, 14041229}},
                 {1403, {14030101}},
                 {1390, {}},
                 {0, {14030101, 14040101, 14041229, 14050101}}};
    for (const auto &c : cases) {
        ASSERT_TRUE(holidays::select(set, c.year));
        QList<int> dates;
        for (const HolydayRow &r : set.Rows())
            dates << r.Date;
        EXPECT_EQ(dates, c.dates) << c.year;
    }
}

TEST_P(HolidayTest, AddStoresTheDateAndTypeUnderAFreeId)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    CHolydaysSet set(tdb.db());
    ASSERT_TRUE(holidays::select(set, 1404));
    ScriptedPrompter prompter;
    // Each pair is the type passed and the type expected in the row: 2, 4 and 0 are kept, while 7
    // is stored as 0.
    const int types[][2] = {{2, 2}, {4, 4}, {0, 0}, {7, 0}};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(holidays::add(set, 14040111 + i, types[i][0], prompter));
    EXPECT_EQ(prompter.ids(), (QList<int>{14093, 14093, 14093, 14093}));
    EXPECT_EQ(prompter.shown().value(0).titleId, 13000);
    EXPECT_EQ(prompter.shown().value(0).icon, Icon::Information);

    const QList<Holiday> rows = allRows(tdb.db());
    ASSERT_EQ(rows.size(), 4);
    QSet<int> ids;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].date, 14040111 + i);
        EXPECT_EQ(rows[i].type, types[i][1]);
        EXPECT_TRUE(rows[i].description.isEmpty());
        // add chooses the IDs, so only their range of 1 to 32767 and their distinctness are
        // checked.
        EXPECT_GE(rows[i].id, 1);
        EXPECT_LE(rows[i].id, 32767);
        ids.insert(rows[i].id);
    }
    EXPECT_EQ(ids.size(), 4);
}

TEST_P(HolidayTest, AddThatTheDatabaseRefusesShowsTheDatabaseMessage)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    failInsertsOf(tdb, 14040505);
    CHolydaysSet set(tdb.db());
    ScriptedPrompter prompter;
    // A refused insert makes add return false, shows message 14001 under title 13005, and leaves
    // no row.
    EXPECT_FALSE(holidays::add(set, 14040505, holidays::Official, prompter));
    EXPECT_EQ(prompter.ids(), QList<int>{14001});
    EXPECT_EQ(prompter.shown().value(0).titleId, 13005);
    EXPECT_TRUE(allRows(tdb.db()).isEmpty());
}

TEST_P(HolidayTest, RemoveAsksFirst)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    insertRow(tdb.db(), 1, 14040101, 2);
    insertRow(tdb.db(), 2, 14040102, 2);
    insertRow(tdb.db(), 3, 14040103, 4);
    CHolydaysSet set(tdb.db());
    ASSERT_TRUE(holidays::select(set, 1404));

    // Queued answers are used in order, so the first removal meets No and the second meets Yes.
    ScriptedPrompter prompter({Answer::No, Answer::Yes});
    // Index 1 is the second row of the 1404 selection, 14040102.
    EXPECT_FALSE(holidays::removeAt(set, 1, prompter));
    EXPECT_EQ(allRows(tdb.db()).size(), 3);
    EXPECT_TRUE(holidays::removeAt(set, 1, prompter));
    EXPECT_EQ(prompter.ids(), (QList<int>{14004, 14004}));
    EXPECT_EQ(prompter.shown().value(0).title, QStringLiteral("تایید حذف"));
    EXPECT_EQ(prompter.shown().value(0).buttons, Buttons::YesNo);
    EXPECT_EQ(prompter.shown().value(0).icon, Icon::Exclamation);
    const QList<Holiday> rows = allRows(tdb.db());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].date, 14040101);
    EXPECT_EQ(rows[1].date, 14040103);
    // Outside the selection nothing is asked.
    EXPECT_FALSE(holidays::removeAt(set, 5, prompter));
    EXPECT_EQ(prompter.shown().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, HolidayTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return backendName(info.param).toStdString(); });
