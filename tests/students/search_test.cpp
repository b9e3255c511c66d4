// Finding students: bound values, wildcards, either spelling, empty fields, the table's filters.
#include "data/dialect.h"
#include "students/student_search.h"
#include "students_fixture.h"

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

// The paged list shows the same rows in the same order as a full read, across page boundaries,
// and a row deleted after the keys were read shows empty instead of shifting the others.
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
    ASSERT_TRUE(pages.load(db, c, tableOrder(2)));
    ASSERT_EQ(pages.size(), all.size());
    ASSERT_GT(all.size(), StudentPages::kPageSize * 2 + 4);
    for (int i : {0, StudentPages::kPageSize - 1, StudentPages::kPageSize, StudentPages::kPageSize + 1}) {
        EXPECT_EQ(pages.row(i).id, all.at(i).id) << i;
        EXPECT_EQ(pages.row(i).family, all.at(i).family) << i;
    }
    const int victim = StudentPages::kPageSize * 2 + 3; // on the third page, not read yet
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM tStudents WHERE zkey = ?"), {all.at(victim).key}));
    EXPECT_EQ(pages.row(victim).id, 0);
    EXPECT_EQ(pages.row(victim).key, all.at(victim).key);
    EXPECT_EQ(pages.row(victim + 1).id, all.at(victim + 1).id);
    EXPECT_EQ(pages.row(all.size() - 1).id, all.last().id);
    EXPECT_EQ(pages.indexOfId(all.at(300).id), 300);
    EXPECT_EQ(pages.indexOfId(2000), -1); // inactive: not in the list
    EXPECT_EQ(pages.row(n + 5).id, 0);
}

ZV_STUDENTS_BACKENDS(SearchTest);

} // namespace
