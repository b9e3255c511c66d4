/*
 * Tests the accounting journal against a temporary database. A fixed table of documents, each with
 * an amount that is a distinct power of two, is inserted. Each filter, counterpart list, sort
 * order and deletion path is then checked by OR-ing the amounts of the rows returned and comparing
 * that mask and the received and paid totals with the expected ones. Plain tests check the year
 * list, the title and filter text, and how the journal, document and receipt fillers fill and
 * escape their HTML templates. Each parameterized case opens a fresh database with ZV_OPEN_TEMP_DB
 * before inserting anything.
 */
#include "accounting/cash_box.h"
#include "accounting/codes.h"
#include "accounting/journal.h"
#include "accounting/receipts.h"
#include "accounting_fixture.h"
#include "reports/tabular_report.h"
#include "support/scripted_prompter.h"

#include <QSet>
#include <algorithm>
#include <functional>
#include <tuple>

using namespace accounting;

namespace {

// One tAccounting row as the tests insert it: date is year*10000+month*100+day, so 14020715 is
// 1402/07/15, and time is hhmmss, as 101530 prints as 10:15:30 further down.
struct Doc {
    int date;
    int time;
    qint64 amount;
    // Counterpart ids, 0 meaning none; user is who entered the row, and it is what the user filter
    // and the onlyUser restriction match.
    int student, educator, employee, user;
    int reason;
    // Stored as InteractType 1 or 0; true puts the row in the paid ledger, false in the received
    // one.
    bool paid;
    int method;
    // Only the car expense row has a nonzero CarID; its name also carries the car's number in
    // parentheses.
    int car;
    const char *name;
};

// Every amount is its own bit (one beyond 32 bits), so a set of rows reads as one number.
constexpr qint64 kBig = 1LL << 33;
// Row 32 names both a student and an educator, so it counts as the school's; the kBig row's name
// has angle brackets for the escaping checks; four rows fall on a 15th, spread over three years
// and two months.
const Doc kDocs[] = {
    {14020715, 100000, 1, 5, 0, 0, 7, CitySessions, false, Cash, 0, "علی رضایی"},
    {14020720, 90000, 2, 0, 3, 0, 7, MonthlySalary, true, Cheque, 0, "مهدی کریمی"},
    {14020801, 80000, 4, 0, 0, 2, 8, Advance, true, CurrentAccount, 0, "زهرا نوری"},
    {14020715, 120000, 8, 0, 0, 0, 8, CarExpense, true, Cash, 11, "(11) پژو"},
    {14030715, 110000, 16, 5, 0, 0, 7, Withdrawal, true, Cash, 0, "علی رضایی"},
    {14020715, 130000, 32, 6, 3, 0, 7, OtherIncome, false, Slip, 0, "دو نفر"},
    {14050921, 140000, kBig, 6, 0, 0, 8, CitySessions, false, CardReader, 0, "سارا <احمدی>"},
    {14011015, 150000, 64, 0, 0, 0, 7, OtherIncome, false, Online, 0, "فروش"},
};

// ReceiptNum and Description are inserted empty; an ASSERT failing inside this void helper returns
// from the helper only, so the calling test goes on.
void addDoc(Database &db, const Doc &d)
{
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, EducatorID, EmployeeID, "
                                       "UserID, InteractResult, InteractType, OrderType, ReceiptNum, Description, Name, "
                                       "CarID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', ?, ?)"),
                        {d.date, d.time, d.amount, d.student, d.educator, d.employee, d.user, d.reason, d.paid ? 1 : 0,
                         d.method, QString::fromUtf8(d.name), d.car}))
        << db.lastError().toStdString();
}

// Because each amount is its own bit, the OR names the set of rows returned; a row listed twice
// would vanish in the OR, which is why the filter test also compares the entry count.
qint64 bitsOf(const Journal &j)
{
    qint64 bits = 0;
    for (const JournalEntry &e : j.entries)
        bits |= e.row.Amount;
    return bits;
}

} // namespace

// Shared fixture for the parameterized journal tests; fill inserts every kDocs row in table order.
class JournalTest : public AccountingDbTest
{
protected:
    void fill(Database &db)
    {
        for (const Doc &d : kDocs)
            addDoc(db, d);
    }
};

// Each list narrows the rows as its entry says, alone and together; the totals are those of the
// rows listed, in 64 bits; the user restriction wins over every list.
TEST_P(JournalTest, FiltersSelectTheRowsTheirEntriesName)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    fill(db);
    using F = JournalFilter;
    // set edits a default filter; onlyUser 0 means no restriction, as the everything case shows by
    // getting all rows; expected is the mask of amounts.
    struct Case {
        const char *what;
        std::function<void(F &)> set;
        int onlyUser;
        qint64 expected;
    };
    // The mask of all eight rows, the kBig one included, so the whole journal needs more than 32
    // bits.
    const qint64 all = 1 | 2 | 4 | 8 | 16 | 32 | kBig | 64;
    // Example: 1402, Mehr keeps 14020715 (rows 1, 8, 32) and 14020720 (row 2), but not 14020801,
    // which is month 08.
    const Case cases[] = {
        {"everything", [](F &) {}, 0, all},
        {"1402, Mehr", [](F &f) { f.year = 1402; f.month = 7; }, 0, 1 | 2 | 8 | 32},
        {"1402/07/15", [](F &f) { f.year = 1402; f.month = 7; f.day = 15; }, 0, 1 | 8 | 32},
        {"Mehr of any year", [](F &f) { f.month = 7; }, 0, 1 | 2 | 8 | 16 | 32},
        {"the 15th of any month", [](F &f) { f.day = 15; }, 0, 1 | 8 | 16 | 32 | 64},
        {"1402, the 15th", [](F &f) { f.year = 1402; f.day = 15; }, 0, 1 | 8 | 32},
        {"students", [](F &f) { f.party = F::Students; }, 0, 1 | 16 | kBig},
        {"student 5", [](F &f) { f.party = F::Students; f.personId = 5; }, 0, 1 | 16},
        {"educators", [](F &f) { f.party = F::Educators; }, 0, 2},
        {"employees", [](F &f) { f.party = F::Employees; }, 0, 4},
        {"the school (none or several persons)", [](F &f) { f.party = F::School; }, 0, 8 | 32 | 64},
        {"car expenses", [](F &f) { f.party = F::Cars; }, 0, 8},
        {"another car", [](F &f) { f.party = F::Cars; f.personId = 12; }, 0, 0},
        {"user 8", [](F &f) { f.party = F::Users; f.personId = 8; }, 0, 4 | 8 | kBig},
        {"city sessions", [](F &f) { f.reason = CitySessions; }, 0, 1 | kBig},
        {"received ledger", [](F &f) { f.ledger = F::ReceivedOnly; }, 0, 1 | 32 | kBig | 64},
        {"paid ledger", [](F &f) { f.ledger = F::PaidOnly; }, 0, 2 | 4 | 8 | 16},
        {"cash", [](F &f) { f.method = Cash; }, 0, 1 | 8 | 16},
        {"1402 paid in cash", [](F &f) { f.year = 1402; f.ledger = F::PaidOnly; f.method = Cash; }, 0, 8},
        {"restricted to user 7", [](F &) {}, 7, 1 | 2 | 16 | 32 | 64},
        {"restricted to 7, asking for 8", [](F &f) { f.party = F::Users; f.personId = 8; }, 7, 0},
    };
    for (const Case &c : cases) {
        F f;
        c.set(f);
        Journal j;
        ASSERT_TRUE(readJournal(db, f, c.onlyUser, &j)) << c.what << db.lastError().toStdString();
        EXPECT_EQ(bitsOf(j), c.expected) << c.what;
        qint64 received = 0, paid = 0;
        // Totals are derived from the expected mask: for cash, row 1 is received and rows 8 and 16
        // are paid, so received is 1 and paid is 24.
        for (const Doc &d : kDocs)
            if (c.expected & d.amount)
                (d.paid ? paid : received) += d.amount;
        EXPECT_EQ(j.totals.received, received) << c.what;
        EXPECT_EQ(j.totals.paid, paid) << c.what;
        // The entry count must equal the number of bits set, catching a row returned twice that
        // the OR would merge.
        EXPECT_EQ(j.entries.size(), qPopulationCount(quint64(c.expected))) << c.what;
    }
}

// Every row belongs to exactly one counterpart: the four lists add up to the whole journal.
TEST_P(JournalTest, CounterpartsPartitionTheRows)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    fill(db);
    Journal whole;
    // An empty filter with no user restriction gives the whole journal to compare the parts with.
    ASSERT_TRUE(readJournal(db, {}, 0, &whole));
    qint64 bits = 0, received = 0, paid = 0;
    // Cars and Users are not among the four; the car row (8) is counted in the School list, as the
    // filter test's school case also expects.
    const std::pair<JournalFilter::Party, Counterpart::Kind> parties[] = {
        {JournalFilter::Students, Counterpart::Student},
        {JournalFilter::Educators, Counterpart::Educator},
        {JournalFilter::Employees, Counterpart::Employee},
        {JournalFilter::School, Counterpart::School}};
    for (const auto &[party, kind] : parties) {
        JournalFilter f;
        f.party = party;
        Journal j;
        ASSERT_TRUE(readJournal(db, f, 0, &j));
        // Any bit already seen means one row was listed under two counterparts.
        EXPECT_EQ(bits & bitsOf(j), 0) << "a row in two counterparts";
        bits |= bitsOf(j);
        received += j.totals.received;
        paid += j.totals.paid;
        // The list of a counterpart holds exactly the rows labelled with it.
        for (const JournalEntry &e : j.entries)
            EXPECT_EQ(counterpartOf(e.row).kind, kind) << e.row.Amount;
    }
    // The union and the summed totals must equal the whole journal, so no row falls outside the
    // four lists.
    EXPECT_EQ(bits, bitsOf(whole));
    EXPECT_EQ(received, whole.totals.received);
    EXPECT_EQ(paid, whole.totals.paid);
}

// The "نام" list of each counterpart: its rows in the list's order (people by family, name and
// number; cars by number; users by user name), labelled "(ID) first second" without a trailing
// space; the school and "همه" have none.
TEST_P(JournalTest, PersonListsOfEachCounterpart)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    const auto run = [&db](const char *sql, const QVariantList &values) {
        ASSERT_TRUE(db.exec(QString::fromUtf8(sql), values)) << db.lastError().toStdString();
    };
    // Students are inserted out of order; 4 and 7 share both name and family, so only their number
    // decides that 4 comes first.
    for (const auto &[id, name, family] : {std::tuple{7, "بابک", "احمدی"}, std::tuple{1, "امید", "بهاری"},
                                           std::tuple{2, "تینا", "احمدی"}, std::tuple{4, "بابک", "احمدی"}})
        run("INSERT INTO tStudents (ID, Name, Family) VALUES (?, ?, ?)",
            {id, QString::fromUtf8(name), QString::fromUtf8(family)});
    for (const auto &[id, name, family] : {std::tuple{6, "رضا", "کریمی"}, std::tuple{2, "مینا", "اکبری"}})
        run("INSERT INTO tEducators (ID, Name, Family) VALUES (?, ?, ?)",
            {id, QString::fromUtf8(name), QString::fromUtf8(family)});
    // Employee 5 has an empty family: her label must end after the name, with no trailing space.
    for (const auto &[id, name, family] : {std::tuple{3, "نوید", "بابایی"}, std::tuple{5, "سارا", ""}})
        run("INSERT INTO tEmployees (ID, Name, Family) VALUES (?, ?, ?)",
            {id, QString::fromUtf8(name), QString::fromUtf8(family)});
    // Car 11 has a CarNumber, which its label adds after the name; car 4 has none.
    run("INSERT INTO tCars (ID, Name, CarNumber) VALUES (?, ?, ?)", {11, QStringLiteral("پژو"), QStringLiteral("12ب345")});
    run("INSERT INTO tCars (ID, Name) VALUES (?, ?)", {4, QStringLiteral("پراید")});
    run("INSERT INTO tUsers (ID, UserName) VALUES (?, ?)", {9, QStringLiteral("zahra")});
    run("INSERT INTO tUsers (ID, UserName) VALUES (?, ?)", {2, QStringLiteral("ali")});

    struct Case {
        JournalFilter::Party party;
        QStringList labels;
        QList<int> ids;
    };
    // Cars are ordered 4 before 11 by number, not as text; users go by user name, so ali (2) comes
    // before zahra (9).
    const Case cases[] = {
        {JournalFilter::Students,
         {QStringLiteral("(4) بابک احمدی"), QStringLiteral("(7) بابک احمدی"), QStringLiteral("(2) تینا احمدی"),
          QStringLiteral("(1) امید بهاری")},
         {4, 7, 2, 1}},
        {JournalFilter::Educators, {QStringLiteral("(2) مینا اکبری"), QStringLiteral("(6) رضا کریمی")}, {2, 6}},
        {JournalFilter::Employees, {QStringLiteral("(5) سارا"), QStringLiteral("(3) نوید بابایی")}, {5, 3}},
        {JournalFilter::Cars, {QStringLiteral("(4) پراید"), QStringLiteral("(11) پژو 12ب345")}, {4, 11}},
        {JournalFilter::Users, {QStringLiteral("(2) ali"), QStringLiteral("(9) zahra")}, {2, 9}},
        {JournalFilter::School, {}, {}},
        {JournalFilter::AllParties, {}, {}},
    };
    for (const Case &c : cases) {
        // partyListsPersons must be true exactly for the parties whose expected list is not empty.
        EXPECT_EQ(partyListsPersons(c.party), !c.ids.isEmpty()) << int(c.party);
        // The stale entry checks that journalPersons replaces what the vector held, so School and
        // AllParties end up empty.
        QVector<JournalPerson> persons{{99, QStringLiteral("stale")}};
        ASSERT_TRUE(journalPersons(db, c.party, &persons)) << db.lastError().toStdString();
        QStringList labels;
        QList<int> ids;
        for (const JournalPerson &p : persons) {
            labels << p.label;
            ids << p.id;
        }
        EXPECT_EQ(labels, c.labels) << int(c.party);
        EXPECT_EQ(ids, c.ids) << int(c.party);
    }
}

// The four orders of the sort list, numbered from 1 in the order shown.
TEST_P(JournalTest, SortOrders)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    fill(db);
    using R = AccountingRow;
    struct Case {
        JournalFilter::Sort sort;
        // A non-strict test: equal keys pass in either order.
        std::function<bool(const R &, const R &)> before; // a may come before b
    };
    // Newest first: the later date wins, and on the same date the later time.
    const auto later = [](const R &a, const R &b) { return a.Date != b.Date ? a.Date > b.Date : a.Time >= b.Time; };
    const Case cases[] = {
        {JournalFilter::ByDate, later},
        {JournalFilter::ByAmount, [](const R &a, const R &b) { return a.Amount >= b.Amount; }},
        {JournalFilter::ByDirection,
         [](const R &a, const R &b) { return a.InteractType != b.InteractType ? !a.InteractType : a.Amount >= b.Amount; }},
        {JournalFilter::ByReason,
         [=](const R &a, const R &b) {
             // ByReason ties go reason ascending, then method ascending, then newest first through
             // later, which the lambda captures by copy.
             if (a.InteractResult != b.InteractResult)
                 return a.InteractResult < b.InteractResult;
             return a.OrderType != b.OrderType ? a.OrderType < b.OrderType : later(a, b);
         }},
    };
    for (const Case &c : cases) {
        JournalFilter f;
        f.sort = c.sort;
        Journal j;
        ASSERT_TRUE(readJournal(db, f, 0, &j));
        ASSERT_EQ(j.entries.size(), int(std::size(kDocs)));
        // Each adjacent pair is checked; the number of each entry is its 1-based position in the
        // sorted list.
        for (int i = 0; i + 1 < j.entries.size(); ++i) {
            EXPECT_TRUE(c.before(j.entries[i].row, j.entries[i + 1].row)) << "sort " << int(c.sort) << " at " << i;
            EXPECT_EQ(j.entries[i].number, i + 1);
        }
    }
}

// A document is deleted by its key under the values shown: its identical twin stays; a row
// changed or deleted meanwhile elsewhere is left alone; the closed period and right 83 refuse.
TEST_P(JournalTest, DeletingTheDocumentShown)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // Logging in is needed because deletion checks the user's rights, as the right 83 case shows.
    logIn(db);
    // Two rows with identical values: only the key can tell them apart, so deleting one must leave
    // the other.
    const Doc twin = kDocs[0];
    addDoc(db, twin);
    addDoc(db, twin);
    // A second connection stands in for another workstation changing the table behind this one.
    auto other = tdb.connectAgain();
    ASSERT_TRUE(other);
    const auto rows = [&] { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM tAccounting")).toInt(); };

    Journal j;
    ASSERT_TRUE(readJournal(db, {}, 0, &j));
    ASSERT_EQ(j.entries.size(), 2);
    ScriptedPrompter no({Answer::No});
    // Answering No leaves the row; the confirmation, id 14004, shows the date formatted from
    // 14020715 as 1402/07/15.
    EXPECT_EQ(deleteDocument(db, no, j.entries[0].key, j.entries[0].row), DeleteResult::NotAttempted);
    EXPECT_EQ(no.ids(), QList<int>{14004});
    EXPECT_TRUE(no.shown().first().text.contains(QStringLiteral("1402/07/15")));
    EXPECT_EQ(rows(), 2);

    ScriptedPrompter yes({Answer::Yes});
    EXPECT_EQ(deleteDocument(db, yes, j.entries[0].key, j.entries[0].row), DeleteResult::Deleted);
    Journal after;
    ASSERT_TRUE(readJournal(db, {}, 0, &after));
    ASSERT_EQ(after.entries.size(), 1);
    // The surviving row is the twin, so the delete matched the key, not the values.
    EXPECT_EQ(after.entries[0].key, j.entries[1].key);

    // Changed on another workstation since it was shown: not deleted.
    ASSERT_TRUE(other->exec(QStringLiteral("UPDATE tAccounting SET Amount = 999 WHERE zkey = ?"), {after.entries[0].key}));
    ScriptedPrompter changed({Answer::Yes});
    // The shown row still holds the old amount, so a delete that also matches the shown values
    // finds nothing: Stale, and the row stays.
    EXPECT_EQ(deleteDocument(db, changed, after.entries[0].key, after.entries[0].row), DeleteResult::Stale);
    EXPECT_EQ(rows(), 1);
    // Deleted there: 14090.
    ASSERT_TRUE(other->exec(QStringLiteral("DELETE FROM tAccounting")));
    ScriptedPrompter gone({Answer::Yes});
    EXPECT_EQ(deleteDocument(db, gone, after.entries[0].key, after.entries[0].row), DeleteResult::Stale);
    // After the confirmation, a second message with id 14090 reports the row as gone.
    EXPECT_EQ(gone.ids(), (QList<int>{14004, 14090}));

    // A document of the closed period is not offered for deletion.
    addDoc(db, twin);
    // Re-read so that j.entries[0] is the twin just added, the only row left.
    ASSERT_TRUE(readJournal(db, {}, 0, &j));
    CSettingSet settings(db);
    ASSERT_TRUE(settings.Open());
    // PeriodEnd set to the document's own date closes that date too.
    ASSERT_TRUE(settings.WriteSetting(CSettingSet::PeriodEnd, twin.date, QString()));
    ScriptedPrompter closed({Answer::Yes});
    EXPECT_EQ(deleteDocument(db, closed, j.entries[0].key, j.entries[0].row), DeleteResult::NotAttempted);
    // Only 14160 is shown: the closed period refuses before any confirmation is asked.
    EXPECT_EQ(closed.ids(), QList<int>{14160});
    // Reopening the period leaves the permission string as the only reason to refuse next.
    ASSERT_TRUE(settings.WriteSetting(CSettingSet::PeriodEnd, 0, QString()));
    // A 170-character permission string whose character at index 83 is '0' and all others '1'.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tWorkGroup SET Permission = ?"),
                        {QString(83, QLatin1Char('1')) + QLatin1Char('0') + QString(86, QLatin1Char('1'))}));
    ScriptedPrompter denied({Answer::Yes});
    EXPECT_EQ(deleteDocument(db, denied, j.entries[0].key, j.entries[0].row), DeleteResult::NotAttempted);
    // The missing right is reported with 14062 before any confirmation, and the row count stays 1.
    EXPECT_EQ(denied.ids(), QList<int>{14062});
    EXPECT_EQ(rows(), 1);
}

// Registers the JournalTest cases; each receives the parameter it passes to ZV_OPEN_TEMP_DB.
ZV_ACCOUNTING_BACKENDS(JournalTest);

// The year list reaches this year, or a later year a document is dated in, from 1384.
TEST(JournalYears, ReachTheCurrentAndTheLatestYear)
{
    // The last year is the largest of current, latest and 1384: a latest of 1399 before 1405 is
    // ignored, and a current of 1380 still gives the single year 1384.
    const struct {
        int current, latest, last;
    } cases[] = {{1405, 0, 1405}, {1406, 0, 1406}, {1405, 1407, 1407}, {1405, 1399, 1405}, {1380, 0, 1384}};
    for (const auto &c : cases) {
        const QVector<int> years = journalYears(c.current, c.latest);
        ASSERT_FALSE(years.isEmpty());
        EXPECT_EQ(years.first(), 1384);
        EXPECT_EQ(years.last(), c.last) << c.current << " " << c.latest;
        // The size check makes the list consecutive years with no gap or repeat.
        EXPECT_EQ(years.size(), c.last - 1384 + 1);
    }
}

TEST(JournalTitle, LedgerAndCounterpart)
{
    // A default filter asks for both ledgers and all parties, giving the general title.
    JournalFilter f;
    EXPECT_EQ(journalTitle(f), QStringLiteral("جدول دریافتی ها و پرداختی ها"));
    f.ledger = JournalFilter::PaidOnly;
    f.party = JournalFilter::Educators;
    EXPECT_EQ(journalTitle(f), QStringLiteral("جدول پرداختی های مربیان"));
    f.ledger = JournalFilter::ReceivedOnly;
    f.party = JournalFilter::Students;
    EXPECT_EQ(journalTitle(f), QStringLiteral("جدول دریافتی های هنرجویان"));
    f.year = 1402;
    f.month = 7;
    f.reason = CitySessions;
    f.personId = 5;
    // Every field is labelled; the month prints by name, unset day and method print as all, and
    // the person's label is added in parentheses after the party.
    EXPECT_EQ(journalFilterText(f, QStringLiteral("(5) علی رضایی")),
              QStringLiteral("سال: 1402، ماه: مهر، روز: همه، طرف حساب: هنرجویان ((5) علی رضایی)، علت: جلسات شهر، "
                             "نحوه: همه"));
}


// The journal's page and the document's page fill every placeholder of their templates, with
// the people's texts escaped.
TEST(JournalPages, EveryPlaceholderFilledAndEscaped)
{
    const QString journalTemplate = templateSource("accrep.html");
    // The template must hold placeholders, or the empty-token check after filling would prove
    // nothing.
    ASSERT_FALSE(templateTokens(journalTemplate).isEmpty());
    AccountingRow row;
    row.Date = 14050921;
    row.Time = 101530;
    row.Amount = kBig;
    row.StudentID = 6;
    row.InteractResult = CitySessions;
    row.OrderType = Cheque;
    row.ReceiptNum = QStringLiteral("77");
    row.Description = QStringLiteral("قسط <دوم>");
    row.Name = QStringLiteral("سارا <احمدی>");

    // A header row and one cell row numbered 1 are built into an HTML table for the page.
    QList<QStringList> grid{journalHeader(), journalCells(1, row)};
    JournalPage page;
    page.instituteName = QStringLiteral("آموزشگاه & شرکا");
    page.subject = QStringLiteral("جدول دریافتی ها");
    page.filterText = QStringLiteral("سال: 1405");
    page.timeDate = QStringLiteral("10:15:30 - 1405/09/21");
    page.table = reports::tabularFromGrid(grid, page.subject).BuildTable();
    // Received kBig and paid 5 give the remaining 8,589,934,592 − 5 = 8,589,934,587.
    page.totals = {kBig, 5};
    const QString journal = fillJournalReport(journalTemplate, page);
    EXPECT_TRUE(templateTokens(journal).isEmpty()) << journal.toStdString();
    // The cell label joins StudentID 6 with the escaped Name.
    EXPECT_TRUE(journal.contains(QStringLiteral("(6) سارا &lt;احمدی&gt;")));
    EXPECT_TRUE(journal.contains(QStringLiteral("آموزشگاه &amp; شرکا")));
    EXPECT_TRUE(journal.contains(QStringLiteral("8,589,934,592"))); // received
    EXPECT_TRUE(journal.contains(QStringLiteral("8,589,934,587"))); // remaining
    EXPECT_FALSE(journal.contains(QStringLiteral("<احمدی>")));

    DocumentPage doc;
    doc.instituteName = QStringLiteral("آموزشگاه");
    doc.instituteAddress = QStringLiteral("تهران");
    doc.operatorName = QStringLiteral("کاربر");
    const QString document = fillDocumentPage(templateSource("TransRep.html"), row, doc);
    EXPECT_TRUE(templateTokens(document).isEmpty()) << document.toStdString();
    for (const QString &expected : {QStringLiteral("1405/09/21"), QStringLiteral("10:15:30"), QStringLiteral("هنرجو"),
                                    QStringLiteral("(6) سارا &lt;احمدی&gt;"), QStringLiteral("دریافتی"),
                                    QStringLiteral("جلسات شهر"), QStringLiteral("چک"), QStringLiteral("قسط &lt;دوم&gt;"),
                                    QStringLiteral("8,589,934,592"), QStringLiteral("سند مالی")})
        EXPECT_TRUE(document.contains(expected)) << expected.toStdString();
}

// A typed text that holds a token of its page is printed as typed on every accounting page: the
// page's placeholders are filled in one pass, never inside a value already inserted. Each typed
// token is one whose placeholder the page fills after the typed text's own.
TEST(AccountingPages, TypedTokensPrintedAsTyped)
{
    // One cash receipt row is reused; typedRow copies it with the description replaced.
    AccountingRow row = cityCashReceipt();
    row.Name = QStringLiteral("سارا");
    const auto typedRow = [&row](const QString &description) {
        AccountingRow r = row;
        r.Description = description;
        return r;
    };
    StudentReceiptPage student;
    student.studentName = QStringLiteral("سارا");
    student.studentFamily = QStringLiteral("احمدی");
    student.operatorName = QStringLiteral("کاربر");
    PaymentReceiptPage payment;
    payment.operatorName = QStringLiteral("کاربر");
    DocumentPage document;
    document.operatorName = QStringLiteral("کاربر");

    struct Case {
        const char *what;
        const char *templateFile;
        // Each token is one the page fills after the typed field, so filling placeholders one by
        // one would replace it inside the typed text.
        QString token; // the token the typed text holds, «» around it
        std::function<QString(const QString &source, const QString &typed)> fill;
    };
    const Case cases[] = {
        {"student receipt, description", "stdrcpnosestmpl.html", QStringLiteral("[Oprator]"),
         [&](const QString &t, const QString &typed) { return fillStudentReceipt(t, typedRow(typed), student); }},
        {"student receipt, family", "stdrcpnosestmpl.html", QStringLiteral("[ResultType]"),
         [&](const QString &t, const QString &typed) {
             StudentReceiptPage p = student;
             p.studentFamily = typed;
             return fillStudentReceipt(t, row, p);
         }},
        {"receipt with sessions, an educator in the table", "stdrcptmpl.html", QStringLiteral("[Oprator]"),
         [&](const QString &t, const QString &typed) {
             StudentReceiptSessions sessions;
             // The sessions table is inserted as HTML, with the typed text inside one of its
             // cells.
             sessions.sessionsTable = QStringLiteral("<TABLE><TR><TD>") + typed + QStringLiteral("</TD></TR></TABLE>");
             return fillStudentReceiptWithSessions(t, row, student, sessions);
         }},
        {"educator's receipt", "eduemprcp.html", QStringLiteral("[resultspec]"),
         [&](const QString &t, const QString &typed) {
             return fillPaymentReceipt(t, typedRow(typed), Payee::Educator, true, QStringLiteral("مهدی"),
                                       QStringLiteral("کریمی"), payment);
         }},
        {"employee's receipt, name", "eduemprcp.html", QStringLiteral("[ordertype]"),
         [&](const QString &t, const QString &typed) {
             return fillPaymentReceipt(t, row, Payee::Employee, false, typed, QStringLiteral("نوری"), payment);
         }},
        {"school's receipt", "instrcpt.html", QStringLiteral("[Name]"),
         [&](const QString &t, const QString &typed) { return fillInstituteReceipt(t, typedRow(typed), payment); }},
        {"cash box", "cashbxrcp.html", QStringLiteral("[rectitle]"),
         [&](const QString &t, const QString &typed) {
             CashBoxReceipt r;
             r.amount = 1000;
             r.payerName = typed;
             r.receiverTitle = QStringLiteral("صندوقدار");
             return fillCashBoxReceipt(t, r, QStringLiteral("آموزشگاه"), QStringLiteral("10:00"));
         }},
        {"journal, filter", "accrep.html", QStringLiteral("[timedate]"),
         [&](const QString &t, const QString &typed) {
             JournalPage page;
             page.filterText = typed;
             page.timeDate = QStringLiteral("10:15:30 - 1405/09/21");
             page.table = QStringLiteral("<TABLE></TABLE>");
             return fillJournalReport(t, page);
         }},
        {"journal, subject", "accrep.html", QStringLiteral("[logopath]"),
         [&](const QString &t, const QString &typed) {
             JournalPage page;
             page.subject = typed;
             page.logoUrl = QStringLiteral("file:///school/logo.gif");
             return fillJournalReport(t, page);
         }},
        {"document", "TransRep.html", QStringLiteral("[Amount]"),
         [&](const QString &t, const QString &typed) { return fillDocumentPage(t, typedRow(typed), document); }},
    };
    for (const Case &c : cases) {
        const QString source = templateSource(c.templateFile);
        // Precondition: the template uses the token, so the count check below is meaningful.
        ASSERT_TRUE(source.contains(c.token)) << c.what;
        // The guillemets mark the typed occurrence apart from the template's own.
        const QString typed = QStringLiteral("«") + c.token + QStringLiteral("»");
        const QString filled = c.fill(source, typed);
        EXPECT_TRUE(filled.contains(typed)) << c.what << ": " << filled.toStdString();
        // The template's own places of the token are filled: the token stays only where typed.
        EXPECT_EQ(filled.count(c.token), filled.count(typed)) << c.what;
    }
}
