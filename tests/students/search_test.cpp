// Finding students: bound values, wildcards, either spelling, empty fields, the table's filters.
#include "data/dialect.h"
#include "students/search_condition.h"
#include "students/student_search.h"
#include "students_fixture.h"
#include "support/query_plan.h"

#include <QSet>
#include <algorithm>
#include <QSqlRecord>
#include <iterator>

using namespace students;

namespace {

class SearchTest : public StudentsDbTest
{
protected:
    // A small school: names in both spellings, a quote, digits, debtors and creditors, classes.
    static void putSchool(Database &db)
    {
        struct S {
            int id;
            const char *name, *family, *tel, *nationalId;
            int regDate, classCode;
            qint64 debit, credit;
            bool active, male;
        };
        const S rows[] = {
            {1001, "علی", "رضایی", "0215551", "0011", 14050905, 24, 0, 0, true, true},
            {1002, "علي", "رضايي", "", "", 14050815, 20, 500, 0, true, true},      // Arabic yeh, as an older program wrote it
            {1003, "مريم", "کاظمی", "", "0012", 14041201, 22, 0, 300, false, false},
            {1004, "O'Neil", "50%off", "0215552", "", 14040101, 1, 0, 0, true, false},
            {1005, "سارا", "رضوی", "", "", 0, 33, 900, 0, true, false},
            {1105, "كاوه", "ملكي", "0912", "", 14050920, 24, 0, 0, true, true},   // Arabic kaf
        };
        for (const S &s : rows) {
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family, Tel, NationalID, RegDate, "
                                               "MilitaryStatus, Debit, Credit, Active, Sex) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
                                {s.id, QString::fromUtf8(s.name), QString::fromUtf8(s.family), QString::fromUtf8(s.tel),
                                 QString::fromUtf8(s.nationalId), s.regDate, s.classCode, s.debit, s.credit,
                                 s.active ? 1 : 0, s.male ? 1 : 0}))
                << db.lastError().toStdString();
        }
    }

    static QList<int> ids(Database &db, const Condition &c, const QString &order = QStringLiteral("ID"))
    {
        bool ok = false;
        QList<int> out;
        for (const StudentListRow &r : findStudents(db, c, order, &ok))
            out << r.id;
        EXPECT_TRUE(ok) << db.lastError().toStdString();
        return out;
    }
};

TEST_P(SearchTest, QuickSearchMatchesTheFilledFieldsOnly)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    putSchool(db);
    struct Case {
        const char *what;
        SearchFields f;
        QList<int> expected;
    };
    auto family = [](const char *t) { SearchFields f; f.family = QString::fromUtf8(t); return f; };
    auto name = [](const char *t) { SearchFields f; f.name = QString::fromUtf8(t); return f; };
    SearchFields codeAndTel;
    codeAndTel.code = QStringLiteral("11");
    codeAndTel.tel = QStringLiteral("۰۲۱"); // Persian digits typed
    SearchFields nothing;
    const Case cases[] = {
        {"family fragment: empty telephones do not match", family("رض"), {1001, 1002, 1005}},
        {"Persian letters find Arabic ones", family("رضایی"), {1001, 1002}},
        {"Arabic letters find Persian ones", name("علي"), {1001, 1002}},
        {"keheh finds kaf", name("کاوه"), {1105}},
        {"a quote is a letter", name("O'N"), {1004}},
        {"injection text is only a value", name("x' OR '1'='1"), {}},
        {"percent is the user's wildcard", family("%off"), {1004}},
        {"underscore is the user's wildcard", family("5_%"), {1004}},
        {"code as text and telephone, joined with OR", codeAndTel, {1001, 1004, 1105}},
        {"nothing typed finds nothing", nothing, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids(db, quickSearchCondition(db.dialect(), c.f)), c.expected) << c.what;
    // The sort orders run as they are on this engine.
    for (int i = 0; i < quickSearchSortLabels().size(); ++i)
        EXPECT_EQ(ids(db, quickSearchCondition(db.dialect(), family("رض")), quickSearchOrder(i)).size(), 3) << i;
    EXPECT_EQ(ids(db, quickSearchCondition(db.dialect(), family("رض")), quickSearchOrder(7)),
              (QList<int>{1005, 1002, 1001}));
}

TEST(SearchConditions, TableFilterParts)
{
    const Dialect &d = Dialect::sqlite();
    TableFilter f;
    EXPECT_EQ(tableCondition(d, f, 14050921).sql, QStringLiteral("ID > 0"));
    f.view = View::Debtors;
    f.classIndex = 14;
    f.period = Period::ThisMonth;
    const Condition c = tableCondition(d, f, 14050921);
    EXPECT_EQ(c.sql, QStringLiteral("ID > 0 AND (Credit = 0 AND Debit > 0) AND (MilitaryStatus = ?) AND "
                                    "(RegDate BETWEEN ? AND ?)"));
    EXPECT_EQ(c.params, (QVariantList{33, 14050900, 14050999}));
    f = TableFilter();
    f.text = QStringLiteral("a");
    EXPECT_EQ(tableCondition(d, f, 14050921).params.size(), 12); // three name columns take two values

    struct Case {
        Period period;
        int today, from, to;
        bool bounded;
        int first, last;
    };
    const Case periods[] = {
        {Period::All, 14050921, 0, 0, false, 0, 0},
        {Period::ThisMonth, 14050921, 0, 0, true, 14050900, 14050999},
        {Period::LastMonth, 14050115, 0, 0, true, 14041200, 14041299},
        {Period::ThisYear, 14050921, 0, 0, true, 14050000, 14059999},
        {Period::LastYear, 14050921, 0, 0, true, 14040000, 14049999},
        {Period::Dates, 14050921, 14040101, 14041230, true, 14040101, 14041230},
        {Period::Dates, 14050921, 0, 14041230, true, 0, 14041230},
        {Period::Dates, 14050921, 14040101, 0, true, 14040101, 99999999},
        {Period::Dates, 14050921, 0, 0, false, 0, 0},
    };
    for (const Case &p : periods) {
        int first = 0, last = 0;
        EXPECT_EQ(periodRange(p.period, p.today, p.from, p.to, &first, &last), p.bounded) << int(p.period);
        if (p.bounded) {
            EXPECT_EQ(first, p.first) << int(p.period);
            EXPECT_EQ(last, p.last) << int(p.period);
        }
    }
}

TEST_P(SearchTest, StudentTableFiltersAndSorts)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    putSchool(db);
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name) VALUES (-3, 'hidden')")));
    struct Case {
        const char *what;
        TableFilter f;
        int sort;
        QList<int> expected;
    };
    auto make = [](View v, int cls = 0, Period p = Period::All, const char *text = "") {
        TableFilter f;
        f.view = v;
        f.classIndex = cls;
        f.period = p;
        f.text = QString::fromUtf8(text);
        return f;
    };
    const Case cases[] = {
        {"everyone by registration date", make(View::All), 0, {1105, 1001, 1002, 1003, 1004, 1005}},
        {"everyone by code", make(View::All), 1, {1105, 1005, 1004, 1003, 1002, 1001}},
        {"active", make(View::Active), 1, {1105, 1005, 1004, 1002, 1001}},
        {"women", make(View::Women), 1, {1005, 1004, 1003}},
        {"men", make(View::Men), 1, {1105, 1002, 1001}},
        {"debtors, most owed first", make(View::Debtors), 7, {1005, 1002}},
        {"creditors", make(View::Creditors), 8, {1003}},
        {"inactive", make(View::Inactive), 1, {1003}},
        {"class پایه 3", make(View::All, 3), 1, {1105, 1001}},
        {"class ب 1 (code 0) has nobody", make(View::All, 6), 1, {}},
        {"registered this month", make(View::All, 0, Period::ThisMonth), 1, {1105, 1001}},
        {"registered last year", make(View::All, 0, Period::LastYear), 1, {1004, 1003}},
        {"text in either spelling, active men", make(View::Men, 0, Period::All, "رضاي"), 1, {1002, 1001}},
        {"text matching a code", make(View::All, 0, Period::All, "110"), 1, {1105}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids(db, tableCondition(db.dialect(), c.f, 14050921), tableOrder(c.sort)), c.expected) << c.what;
}

// The paged list shows the same rows in the same order as a full read, across page boundaries;
// a row deleted after the count was read is not shown and shifts no row already read: the
// following rows move up and the list's last place reads empty.
TEST_P(SearchTest, PagedListMatchesAFullRead)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    const int n = StudentPages::kPageSize * 3 + 17; // two of three active: over two pages
    ASSERT_TRUE(db.begin());
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family, RegDate, Active) VALUES (?, ?, ?, ?, ?)"),
                            {2000 + i, QStringLiteral("n%1").arg(i % 7), QStringLiteral("f%1").arg(i), 14000000 + (i * 37) % 1000,
                             i % 3 ? 1 : 0}));
    ASSERT_TRUE(db.commit());
    TableFilter f;
    f.view = View::Active;
    const Condition c = tableCondition(db.dialect(), f, 14050921);
    const QVector<StudentListRow> all = findStudents(db, c, tableOrder(2));
    StudentPages pages;
    ASSERT_TRUE(pages.load(db, c, tableSortKeys(2)));
    ASSERT_EQ(pages.size(), all.size());
    ASSERT_GT(all.size(), StudentPages::kPageSize * 2 + 4);
    for (int i : {0, StudentPages::kPageSize - 1, StudentPages::kPageSize, StudentPages::kPageSize + 1}) {
        EXPECT_EQ(pages.row(i).id, all.at(i).id) << i;
        EXPECT_EQ(pages.row(i).family, all.at(i).family) << i;
    }
    const int victim = StudentPages::kPageSize * 2 + 3; // on the third page, not read yet
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM tStudents WHERE zkey = ?"), {all.at(victim).key}));
    EXPECT_EQ(pages.row(victim).id, all.at(victim + 1).id);
    EXPECT_EQ(pages.row(victim - 1).id, all.at(victim - 1).id);
    EXPECT_EQ(pages.row(all.size() - 2).id, all.last().id);
    EXPECT_EQ(pages.row(all.size() - 1).id, 0);
    EXPECT_EQ(pages.row(all.size() - 1).key, 0);
    EXPECT_EQ(pages.size(), all.size());
    EXPECT_EQ(pages.indexOfId(all.at(300).id), 300);
    EXPECT_EQ(pages.indexOfId(2000), -1); // inactive: not in the list
    EXPECT_EQ(pages.indexOfId(all.at(victim).id), -1); // gone
    EXPECT_EQ(pages.row(n + 5).id, 0);
}

// A school for the paged table: ties in every sort's leading columns, empty texts and zero
// numbers, Persian names in both spellings of yeh and kaf, over three pages.
class PagingTest : public SearchTest
{
protected:
    static constexpr int kRows = StudentPages::kPageSize * 2 + 131;

    static void putPagingSchool(Database &db, int rowCount = kRows)
    {
        const QStringList names = {QString::fromUtf8("علی"), QString::fromUtf8("علي"), QString::fromUtf8("کاوه"),
                                   QString::fromUtf8("كاوه"), QString(), QString::fromUtf8("مریم")};
        const QStringList families = {QString::fromUtf8("رضایی"), QString(), QString::fromUtf8("رضايي"),
                                      QString::fromUtf8("ملکی"), QString::fromUtf8("ملكي"), QStringLiteral("Smith")};
        const QStringList tels = {QString(), QStringLiteral("021"), QStringLiteral("0912")};
        const QStringList nationals = {QString(), QStringLiteral("001"), QStringLiteral("002"), QString()};
        ASSERT_TRUE(db.begin());
        for (int i = 0; i < rowCount; ++i) {
            // IDs out of insertion order, so that zkey order and ID order differ.
            const int id = 1000 + (i * 7919) % 10007;
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family, Tel, NationalID, RegDate, Sex, "
                                               "Debit, Credit, Active, MilitaryStatus) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
                                {id, names.at(i % names.size()), families.at(i / 3 % families.size()),
                                 tels.at(i % tels.size()), nationals.at(i / 5 % nationals.size()),
                                 i % 4 == 0 ? 0 : 14050101 + (i % 3) * 100, i % 2, qint64(i % 5 == 0 ? 0 : (i % 3) * 500),
                                 qint64(i % 7 == 0 ? 300 : 0), i % 3 ? 1 : 0, 24}))
                << db.lastError().toStdString();
        }
        ASSERT_TRUE(db.commit());
    }

    static TableFilter filterOf(View v, const char *text = "")
    {
        TableFilter f;
        f.view = v;
        f.text = QString::fromUtf8(text);
        return f;
    }

    static QList<qint64> keysOf(const QVector<StudentListRow> &rows)
    {
        QList<qint64> out;
        for (const StudentListRow &r : rows)
            out << r.key;
        return out;
    }

    // The list's keys read in the given order of places.
    static QList<qint64> readAt(StudentPages &pages, const QList<int> &places)
    {
        QVector<qint64> keys(pages.size());
        for (int i : places)
            keys[i] = pages.row(i).key;
        return QList<qint64>(keys.begin(), keys.end());
    }
};

// Every order the table offers, with and without filters, gives through its pages exactly the
// rows of one full read in the same order: read from the top, and jumping to the end, the middle
// and back up (the reads from the end, the skips and the backward reads).
TEST_P(PagingTest, EveryOrderAndFilterGivesTheFullReadsRows)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    putPagingSchool(db);
    const TableFilter filters[] = {filterOf(View::All), filterOf(View::Active), filterOf(View::Women),
                                   filterOf(View::All, "علی")};
    for (int sort = 0; sort < tableSortLabels().size(); ++sort) {
        for (const TableFilter &f : filters) {
            const Condition c = tableCondition(db.dialect(), f, 14050921);
            bool ok = false;
            const QList<qint64> expected = keysOf(findStudents(db, c, tableOrder(sort), &ok));
            ASSERT_TRUE(ok) << db.lastError().toStdString();
            const std::string what = "sort " + std::to_string(sort) + ", view " + std::to_string(int(f.view)) + " "
                                     + f.text.toStdString();
            StudentPages top;
            ASSERT_TRUE(top.load(db, c, tableSortKeys(sort))) << what << db.lastError().toStdString();
            ASSERT_EQ(top.size(), expected.size()) << what;
            QList<int> down;
            for (int i = 0; i < top.size(); ++i)
                down << i;
            EXPECT_EQ(readAt(top, down), expected) << what;

            StudentPages jumping;
            ASSERT_TRUE(jumping.load(db, c, tableSortKeys(sort))) << what;
            const int last = jumping.size() - 1;
            QList<int> places = {last, last / 2};
            for (int i = last; i >= 0; --i)
                places << i;
            EXPECT_EQ(readAt(jumping, places), expected) << what;
        }
    }
    // The ties are real: the school's sorts would differ in order without their last key.
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT Family, Name FROM tStudents GROUP BY Family, Name "
                                       "HAVING COUNT(*) > 1) AS t")),
              0);
}

// Jumps straight to the last row and to the middle read their rows at once, and going to a
// student by code finds his place in any order without reading the pages before it.
TEST_P(PagingTest, JumpsAndGoingToAStudent)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    putPagingSchool(db);
    const Condition c = tableCondition(db.dialect(), filterOf(View::Active), 14050921);
    for (int sort : {3, 5, 7}) {
        const QVector<StudentListRow> all = findStudents(db, c, tableOrder(sort));
        ASSERT_GT(all.size(), StudentPages::kPageSize + 10);
        StudentPages pages;
        ASSERT_TRUE(pages.load(db, c, tableSortKeys(sort)));
        const int last = pages.size() - 1;
        EXPECT_EQ(pages.row(last).id, all.at(last).id) << sort;
        EXPECT_EQ(pages.row(last / 2 + 1).id, all.at(last / 2 + 1).id) << sort;
        for (int place : {last - 1, StudentPages::kPageSize + 3, 5, StudentPages::kPageSize - 1}) {
            StudentPages fresh;
            ASSERT_TRUE(fresh.load(db, c, tableSortKeys(sort)));
            EXPECT_EQ(fresh.indexOfId(all.at(place).id), place) << sort << " " << place;
            EXPECT_EQ(fresh.row(place).id, all.at(place).id) << sort << " " << place;
            EXPECT_EQ(fresh.indexOfKey(all.at(place).key), place) << sort << " " << place;
        }
    }
    StudentPages pages;
    ASSERT_TRUE(pages.load(db, c, tableSortKeys(3)));
    const int inactive = db.scalar(QStringLiteral("SELECT MIN(ID) FROM tStudents WHERE Active = 0")).toInt();
    EXPECT_EQ(pages.indexOfId(inactive), -1);
    EXPECT_EQ(pages.indexOfId(999999), -1);
}

// Rows another workstation deletes or adds between two page reads: nothing crashes, no row shows
// twice, the rows shown keep the order of the table as it is now, and the size stays the count.
TEST_P(PagingTest, RowsChangedBetweenPageReadsNeverRepeat)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    putPagingSchool(db);
    const Condition c = tableCondition(db.dialect(), filterOf(View::All), 14050921);
    const int sort = 3;
    const QVector<StudentListRow> before = findStudents(db, c, tableOrder(sort));
    const int size = before.size();
    const auto change = [&](int seed) {
        // Deletes two rows of the second page and one of the last, and adds rows that sort into
        // the first page, the middle and the end.
        for (int place : {StudentPages::kPageSize + 5 + seed, StudentPages::kPageSize + 40, size - 3})
            ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM tStudents WHERE zkey = ?"), {before.at(place).key}));
        int id = 50000 + seed * 10;
        for (int place : {3, size / 2, size - 1}) {
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family) VALUES (?, ?, ?)"),
                                {id++, before.at(place).name + QStringLiteral("x"), before.at(place).family}));
        }
    };
    const auto check = [&](StudentPages &pages, int counted, const QList<int> &places, const std::string &what) {
        const QList<qint64> shown = readAt(pages, places);
        EXPECT_EQ(pages.size(), counted) << what;
        const QList<qint64> now = keysOf(findStudents(db, c, tableOrder(sort)));
        QSet<qint64> seen;
        int at = -1;
        for (qint64 key : shown) {
            if (key == 0)
                continue;
            EXPECT_FALSE(seen.contains(key)) << what << ": row " << key << " shown twice";
            seen.insert(key);
            const int i = int(now.indexOf(key));
            EXPECT_GT(i, at) << what << ": row " << key << " out of order or gone";
            at = i;
        }
        EXPECT_GE(seen.size(), counted - 6) << what;
    };
    {
        StudentPages pages;
        ASSERT_TRUE(pages.load(db, c, tableSortKeys(sort)));
        change(0);
        QList<int> down;
        for (int i = 0; i < size; ++i)
            down << i;
        check(pages, size, down, "read down");
    }
    {
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM tStudents WHERE ID >= 50000")));
        StudentPages pages;
        ASSERT_TRUE(pages.load(db, c, tableSortKeys(sort)));
        const int counted = pages.size();
        pages.row(counted - 1); // the end read first, then the rows change under the middle
        const QVector<StudentListRow> again = findStudents(db, c, tableOrder(sort));
        ASSERT_EQ(again.size(), counted);
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM tStudents WHERE zkey = ?"), {again.at(counted / 2).key}));
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family) VALUES (60001, ?, ?)"),
                            {again.at(StudentPages::kPageSize + 1).name, again.at(StudentPages::kPageSize + 1).family}));
        QList<int> places = {counted / 2};
        for (int i = counted - 1; i >= 0; --i)
            places << i;
        check(pages, counted, places, "jumped and read up");
    }
}

// Jumps over whole pages: a school of eight pages whose sorts' leading keys tie in groups that
// cross page boundaries (the sex order's two values, the debts' three, the telephone's three).
// Pages are reached by jumps in both directions, from the list's ends and from a row inside a
// tie group, and every order and filter still gives the full read's rows in order; going to a
// student finds his place; a filter that lets no row through gives an empty list.
TEST_P(PagingTest, JumpsOverPagesWithTiesAcrossTheirBoundaries)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    constexpr int kPage = StudentPages::kPageSize;
    putPagingSchool(db, kPage * 7 + 77);
    const TableFilter filters[] = {filterOf(View::All), filterOf(View::Active), filterOf(View::Men),
                                   filterOf(View::All, "زززز")};
    for (int sort = 0; sort < tableSortLabels().size(); ++sort) {
        for (const TableFilter &f : filters) {
            const Condition c = tableCondition(db.dialect(), f, 14050921);
            const QVector<StudentListRow> all = findStudents(db, c, tableOrder(sort));
            const QList<qint64> expected = keysOf(all);
            const std::string what = "sort " + std::to_string(sort) + ", view " + std::to_string(int(f.view)) + " "
                                     + f.text.toStdString();
            StudentPages pages;
            ASSERT_TRUE(pages.load(db, c, tableSortKeys(sort))) << what << db.lastError().toStdString();
            ASSERT_EQ(pages.size(), expected.size()) << what;
            if (expected.isEmpty()) {
                EXPECT_EQ(pages.row(0).key, 0) << what;
                EXPECT_EQ(pages.indexOfKey(db.scalar(QStringLiteral("SELECT MIN(zkey) FROM tStudents")).toLongLong()), -1)
                    << what;
                continue;
            }
            const int last = pages.size() - 1;
            // Backward from the end past the rows after it, backward from that page past whole
            // pages, forward from the first page past whole pages, then the end and every row.
            QList<int> places = {last - kPage - 3, last - 3 * kPage, 2 * kPage + 1, last};
            places.erase(std::remove_if(places.begin(), places.end(), [](int i) { return i < 0; }), places.end());
            for (int i = last; i >= 0; --i)
                places << i;
            EXPECT_EQ(readAt(pages, places), expected) << what;

            // The End key alone, then a jump back to the middle.
            StudentPages end;
            ASSERT_TRUE(end.load(db, c, tableSortKeys(sort))) << what;
            EXPECT_EQ(end.row(last).key, expected.at(last)) << what;
            EXPECT_EQ(end.row(last / 2).key, expected.at(last / 2)) << what;

            // A student's place from a fresh list, then his page's neighbours.
            for (int place : {last / 2, last - kPage + 1, kPage * 3 + 7}) {
                if (place > last)
                    continue;
                StudentPages fresh;
                ASSERT_TRUE(fresh.load(db, c, tableSortKeys(sort))) << what;
                EXPECT_EQ(fresh.indexOfKey(expected.at(place)), place) << what << " place " << place;
                EXPECT_EQ(fresh.indexOfId(all.at(place).id), place) << what << " place " << place;
                if (place + kPage <= last) {
                    EXPECT_EQ(fresh.row(place + kPage).key, expected.at(place + kPage)) << what << " place " << place;
                }
                EXPECT_EQ(fresh.row(place - kPage / 2).key, expected.at(place - kPage / 2)) << what << " place " << place;
            }
        }
    }
    // The ties cross page boundaries: the sex order's first value alone fills several pages.
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM tStudents WHERE Sex = 1")), 3 * kPage);
}

// Rows deleted before a jump leave fewer rows than the count: a jump past the rows left reads an
// empty page (not the list's first rows again), and the rows shown keep the table's order.
TEST_P(PagingTest, JumpPastRowsDeletedReadsEmptyPlaces)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    constexpr int kPage = StudentPages::kPageSize;
    putPagingSchool(db, kPage * 6);
    const Condition c = tableCondition(db.dialect(), filterOf(View::All), 14050921);
    for (int sort : {3, 5, 7}) {
        StudentPages pages;
        ASSERT_TRUE(pages.load(db, c, tableSortKeys(sort)));
        ASSERT_EQ(pages.size(), 6 * kPage);
        // All but a hundred of the rows after the first page go: a jump from the first page past
        // a whole page finds no row to start from.
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM tStudents WHERE zkey IN (SELECT zkey FROM tStudents "
                                           "ORDER BY %1 LIMIT %2 OFFSET %3)")
                                .arg(tableOrder(sort))
                                .arg(4 * kPage + 100)
                                .arg(kPage)));
        const QList<qint64> now = keysOf(findStudents(db, c, tableOrder(sort)));
        ASSERT_EQ(now.size(), kPage + 100);
        EXPECT_EQ(pages.row(2 * kPage).key, 0) << sort;
        EXPECT_EQ(pages.row(kPage).key, now.at(kPage)) << sort;
        EXPECT_EQ(pages.row(kPage + 100).key, 0) << sort;
        QSet<qint64> seen;
        int at = -1;
        for (int i = 0; i < pages.size(); ++i) {
            const qint64 key = pages.row(i).key;
            if (key == 0)
                continue;
            EXPECT_FALSE(seen.contains(key)) << sort << ": row " << key << " shown twice";
            seen.insert(key);
            const int place = int(now.indexOf(key));
            EXPECT_GT(place, at) << sort << ": row " << key << " out of order or gone";
            at = place;
        }
        EXPECT_EQ(seen.size(), now.size()) << sort;
        // Put the school back for the next order.
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM tStudents")));
        putPagingSchool(db, kPage * 6);
    }
}

// The sort keys' values of the row with that key.
QVariantList sortValues(Database &db, const QVector<SortKey> &keys, qint64 key)
{
    QStringList columns;
    for (const SortKey &k : keys)
        columns << k.column;
    QSqlQuery q;
    EXPECT_TRUE(db.exec(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM tStudents WHERE zkey = ?"),
                        {key}, &q));
    QVariantList v;
    if (q.next())
        for (int i = 0; i < keys.size(); ++i)
            v << q.value(i);
    return v;
}

// The first screen of every order, and a jump past a row read before it, are read along an index
// that gives the order, on both engines: no sort of the rows, no union of index reads (on the
// server with scans and sorts made dear, so that the plan shows whether an index can give the
// order at all: with another collation than the query's it could not).
TEST_P(PagingTest, PagesReadAlongTheOrdersIndex)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    putPagingSchool(db);
    const char *indexes[] = {"ix_students_regdate",     "ux_students_id",         "ix_students_sort_name",
                             "ix_students_sort_family", "ix_students_sort_tel",   "ix_students_sort_sex",
                             "ix_students_sort_national", "ix_students_sort_debit", "ix_students_sort_credit"};
    ASSERT_EQ(int(std::size(indexes)), tableSortLabels().size());
    const bool server = GetParam() == Backend::Postgres;
    if (server) {
        ASSERT_TRUE(db.exec(QStringLiteral("SET enable_seqscan = off")));
        ASSERT_TRUE(db.exec(QStringLiteral("SET enable_sort = off")));
    }
    const Condition c = tableCondition(db.dialect(), filterOf(View::All), 14050921);
    for (int sort = 0; sort < tableSortLabels().size(); ++sort) {
        const QVector<SortKey> keys = tableSortKeys(sort);
        const QVector<StudentListRow> all = findStudents(db, c, tableOrder(sort));
        // The sort keys of two rows: where a jump starts, and the first row of a page read above.
        const auto valuesOf = [&](int place) {
            QStringList columns;
            for (const SortKey &k : keys)
                columns << k.column;
            QSqlQuery q;
            EXPECT_TRUE(db.exec(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                                    QStringLiteral(" FROM tStudents WHERE zkey = ?"),
                                {all.at(place).key}, &q));
            QVariantList v;
            if (q.next())
                for (int i = 0; i < keys.size(); ++i)
                    v << q.value(i);
            return v;
        };
        PageSeek first;
        first.limit = StudentPages::kPageSize;
        PageSeek jump;
        jump.from = valuesOf(StudentPages::kPageSize - 1);
        jump.bound = valuesOf(all.size() - 20);
        jump.skip = StudentPages::kPageSize;
        jump.limit = StudentPages::kPageSize;
        for (const PageSeek &seek : {first, jump}) {
            const Condition statement = pageStatement(c, keys, seek);
            bool explained = false;
            const QString plan = queryPlan(db, statement.sql, statement.params, &explained);
            ASSERT_TRUE(explained) << db.lastError().toStdString();
            const std::string what = std::to_string(sort) + (seek.from.isEmpty() ? " first: " : " jump: ") + plan.toStdString();
            EXPECT_TRUE(plan.contains(QLatin1String(indexes[sort]))) << what;
            for (const char *not_ : {"TEMP B-TREE", "MULTI-INDEX OR", "Sort", "BitmapOr"})
                EXPECT_FALSE(plan.contains(QLatin1String(not_))) << what;
        }
    }
    // A jump's walk to the last row it skips reads the order's index alone (on the server an
    // index-only scan, the table being vacuumed), from the list's end and from a row.
    if (server) {
        ASSERT_TRUE(db.exec(QStringLiteral("VACUUM tStudents"))); // the visibility map an index-only scan needs
    }
    for (int sort = 0; sort < tableSortLabels().size(); ++sort) {
        const QVector<SortKey> keys = tableSortKeys(sort);
        const QVector<StudentListRow> all = findStudents(db, c, tableOrder(sort));
        PageSeek fromRow;
        fromRow.from = sortValues(db, keys, all.at(StudentPages::kPageSize - 1).key);
        fromRow.skip = StudentPages::kPageSize;
        PageSeek fromEnd;
        fromEnd.reversed = true;
        fromEnd.skip = StudentPages::kPageSize;
        for (const PageSeek &seek : {fromRow, fromEnd}) {
            const Condition statement = skipStatement(c, keys, seek);
            bool explained = false;
            const QString plan = queryPlan(db, statement.sql, statement.params, &explained);
            ASSERT_TRUE(explained) << db.lastError().toStdString();
            const std::string what = std::to_string(sort) + " skip: " + plan.toStdString();
            EXPECT_TRUE(plan.contains(QLatin1String(indexes[sort]))) << what;
            EXPECT_TRUE(plan.contains(server ? QLatin1String("Index Only Scan") : QLatin1String("COVERING INDEX"))) << what;
            for (const char *not_ : {"TEMP B-TREE", "MULTI-INDEX OR", "Sort", "BitmapOr", "Index Scan", "Heap"})
                EXPECT_FALSE(plan.contains(QLatin1String(not_))) << what;
        }
    }
    if (server) {
        EXPECT_TRUE(db.exec(QStringLiteral("SET enable_seqscan = on")));
        EXPECT_TRUE(db.exec(QStringLiteral("SET enable_sort = on")));
    }
}

// An advanced search of a year's registrations of one sex is read by the registration date's
// index, not walked along the sex order's index (SQLite keeps no statistics: without the search's
// care it took the index of "Sex = 1", half the school).
TEST_P(SearchTest, AdvancedSearchOfAYearAndASexReadsByTheDate)
{
    if (GetParam() != Backend::Sqlite)
        GTEST_SKIP() << "the server plans by its statistics";
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    const ParsedCondition parsed =
        parseCondition(db.dialect(), QStringLiteral("RegDate BETWEEN 14020101 AND 14021229 AND Sex = 1 AND ClassID > 0"));
    ASSERT_TRUE(parsed.ok);
    bool explained = false;
    const QString plan = queryPlan(db, QStringLiteral("SELECT zkey FROM tStudents WHERE ") + parsed.condition.sql
                                           + QStringLiteral(" ORDER BY ") + tableOrder(0),
                                   parsed.condition.params, &explained);
    ASSERT_TRUE(explained) << db.lastError().toStdString();
    EXPECT_TRUE(plan.contains(QLatin1String("ix_students_regdate"))) << plan.toStdString();
    EXPECT_FALSE(plan.contains(QLatin1String("ix_students_sort_sex"))) << plan.toStdString();
    // The plus changes nothing of what is found.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family, RegDate, Sex, ClassID) VALUES "
                                       "(901, 'a', 'b', 14020505, 1, 3), (902, 'c', 'd', 14020505, 0, 3), "
                                       "(903, 'e', 'f', 14030505, 1, 3)")));
    bool ok = false;
    const QVector<StudentListRow> rows = runCondition(db, parsed, tableOrder(0), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).id, 901);
}

ZV_STUDENTS_BACKENDS(SearchTest);
ZV_STUDENTS_BACKENDS(PagingTest);

} // namespace
