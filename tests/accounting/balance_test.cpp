#include "accounting/balance.h"
#include "accounting/codes.h"
#include "accounting/debtors.h"
#include "accounting_fixture.h"
#include "sessions/session_codes.h"

#include <map>

using namespace accounting;
using sessions::Code;
using B = BalanceSummary;

namespace {

constexpr int kPast = 14050901;
constexpr int kFuture = 14051010;

// The expected values of the items a case names; every other item must be 0.
using Expected = std::map<int, qint64>;

void expectSummary(const BalanceSummary &s, const Expected &expected, const char *path)
{
    for (int i = 0; i < 21; ++i) {
        const auto it = expected.find(i);
        EXPECT_EQ(s[i], it == expected.end() ? 0 : it->second) << path << ": item " << i;
    }
}

} // namespace

// The pure function on its own: the three cases of the comparison, signed, and nothing negative.
TEST(StudentBalance, DebitAndCreditAreExclusiveAndNeverNegative)
{
    struct Case {
        qint64 received, practicalPaidBack, withdrawalsPaid;
        qint64 given, absent, fee;
        qint64 debit, credit;
    } cases[] = {
        {0, 0, 0, 1, 0, 1000, 2000, 0},         // owes
        {2000, 0, 0, 1, 0, 1000, 0, 0},         // exactly paid
        {5000, 0, 0, 1, 0, 1000, 0, 3000},      // paid ahead
        {1000, 3000, 0, 0, 0, 1000, 2000, 0},   // refunded more than paid: paid is negative
        {0, 0, 500, 0, 0, 1000, 500, 0},        // a withdrawal alone is owed
        {0, 0, 0, 1, 1, 1000, 4000, 0},         // absence is charged
    };
    for (const Case &c : cases) {
        SessionCounts sc;
        sc.given = c.given;
        sc.absent = c.absent;
        sc.effective = c.given + c.absent;
        StudentMoney m;
        m.received = c.received;
        m.practicalPaidBack = c.practicalPaidBack;
        m.withdrawalsPaid = c.withdrawalsPaid;
        const BalanceSummary s = studentBalance(sc, m, c.fee);
        EXPECT_EQ(s[B::Debit], c.debit);
        EXPECT_EQ(s[B::Credit], c.credit);
        EXPECT_EQ(s[B::Debtor], c.debit > 0 ? 1 : 0);
        EXPECT_GE(s[B::Remaining], 0);
    }
}

class BalanceDbTest : public AccountingDbTest
{
protected:
    // Six hand-computed students (fees are per hour; a session costs two hours).
    void build(Database &db)
    {
        using namespace sessions;
        // 1: every session code, every kind of money.
        addStudent(db, 1, 1000000);
        addSessions(db, 1, kPast, Booked, 3);
        addSessions(db, 1, kPast + 1, Supplementary);
        addSessions(db, 1, kToday, Booked);           // today is not past: future
        addSessions(db, 1, kFuture, Booked);
        addSessions(db, 1, kFuture + 1, StudentAbsent); // absent counts whatever its date
        addSessions(db, 1, kPast + 2, Held, 2);        // effective, not charged
        addSessions(db, 1, kPast + 3, HalfPrice);      // never counted
        addSessions(db, 1, kPast + 4, Free);
        addSessions(db, 1, kFuture + 2, Temporary);
        addSessions(db, 1, kPast + 5, CancelledByStudent);
        addSessions(db, 1, kPast + 6, EducatorAbsent);
        addMoney(db, 1, 10000000, CitySessions, Received);
        addMoney(db, 1, 5000000, SupplementarySessions, Received);
        addMoney(db, 1, 3000000, TheorySessions, Received);
        addMoney(db, 1, 1000000, TheorySessions, Paid);    // theory refund: theory money only
        addMoney(db, 1, 500000, Book, Received);
        addMoney(db, 1, 700000, CityExam, Received);
        addMoney(db, 1, 200000, Book, Paid);              // a book refund is in no figure
        addMoney(db, 1, 2000000, CitySessions, Paid);     // practical refund lowers paid
        addMoney(db, 1, 1500000, Withdrawal, Paid);
        addMoney(db, 1, 400000, Withdrawal, Received);    // raises the debit too
        addMoney(db, 0, 9000000, MonthlySalary, Paid, 14050101, 1); // not a student's row
        // 2: amounts beyond 32 bits; a theory refund without theory receipts leaves paid alone.
        addStudent(db, 2, 3000000000LL);
        addSessions(db, 2, kPast, Booked, 2);
        addMoney(db, 2, 5000000000LL, CitySessions, Received);
        addMoney(db, 2, 1000000, TheorySessions, Paid);
        // 3: nothing at all.
        addStudent(db, 3, 700000);
        // 4: paid exactly the given sessions.
        addStudent(db, 4, 500000);
        addSessions(db, 4, kPast, Booked, 2);
        addMoney(db, 4, 2000000, CitySessions, Received);
        // 5: credit without sessions.
        addStudent(db, 5, 500000);
        addMoney(db, 5, 1000000, SupplementarySessions, Received);
        // 6: a withdrawal recorded as received, nothing else.
        addStudent(db, 6, 500000);
        addMoney(db, 6, 1000000, Withdrawal, Received);
    }

    static std::map<int, Expected> expected()
    {
        return {
            // R 19.6M; items 1.2M; theory received 3M; withdrawal received 0.4M; refund 2M
            // -> paid 13M. given 4, absent 1 -> 10M; W 1.9M; owed 11.9M -> credit 1.1M.
            // effective 3+1+1+1 booked/supplementary + 2 held + 1 absent = 9 -> 18M;
            // remaining 18 + 1.9 - 13 = 6.9M.
            {1, {{B::Paid, 13000000}, {B::GivenCost, 10000000}, {B::Remaining, 6900000},
                 {B::Credit, 1100000}, {B::Given, 4}, {B::Effective, 9}, {B::EffectiveCost, 18000000},
                 {B::Withdrawals, 1900000}, {B::FirstItem + 1, 500000}, {B::FirstItem + 3, 700000}}},
            // price 6e9; given 2 -> 12e9; paid 5e9 -> debit 7e9.
            {2, {{B::Paid, 5000000000LL}, {B::GivenCost, 12000000000LL}, {B::Remaining, 7000000000LL},
                 {B::Debit, 7000000000LL}, {B::Given, 2}, {B::Effective, 2},
                 {B::EffectiveCost, 12000000000LL}, {B::Debtor, 1}}},
            {3, {}},
            {4, {{B::Paid, 2000000}, {B::GivenCost, 2000000}, {B::Given, 2}, {B::Effective, 2},
                 {B::EffectiveCost, 2000000}}},
            {5, {{B::Paid, 1000000}, {B::Credit, 1000000}}},
            {6, {{B::Debit, 1000000}, {B::Remaining, 1000000}, {B::Withdrawals, 1000000}, {B::Debtor, 1}}},
        };
    }
};

// Each student's 21 values, by hand, through the single-student reads and through the grouped
// read of all students, which must agree.
TEST_P(BalanceDbTest, HandComputedStudentsAgreeOnBothPaths)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    build(tdb.db());
    const auto want = expected();

    for (const auto &[id, values] : want) {
        StudentBalance one;
        ASSERT_TRUE(balanceOfStudent(tdb.db(), id, kToday, &one)) << tdb.db().lastError().toStdString();
        expectSummary(one.summary, values, "single");
    }
    StudentBalance first;
    ASSERT_TRUE(balanceOfStudent(tdb.db(), 1, kToday, &first));
    EXPECT_EQ(first.sessions.absent, 1);
    EXPECT_EQ(first.sessions.future, 2);
    EXPECT_EQ(first.money.received, 19600000);
    EXPECT_EQ(first.money.theoryNet(), 2000000);

    std::vector<int> order;
    ASSERT_TRUE(forEachStudentBalance(tdb.db(), {}, kToday, [&](const StudentBalance &b) {
        order.push_back(b.id);
        expectSummary(b.summary, want.at(b.id), "grouped");
        StudentBalance single;
        EXPECT_TRUE(balanceOfStudent(tdb.db(), b.id, kToday, &single));
        EXPECT_EQ(b.sessions.future, single.sessions.future);
        EXPECT_EQ(b.money.theoryPaid, single.money.theoryPaid);
        return true;
    })) << tdb.db().lastError().toStdString();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6}));

    // Narrowed to one student and to the active ones.
    int seen = 0;
    ASSERT_TRUE(forEachStudentBalance(tdb.db(), {StudentFilter::One, 2}, kToday, [&](const StudentBalance &b) {
        ++seen;
        expectSummary(b.summary, want.at(2), "one");
        return true;
    }));
    EXPECT_EQ(seen, 1);
    ASSERT_TRUE(tdb.db().exec(QStringLiteral("UPDATE tStudents SET Active = 0 WHERE ID IN (1, 3)")));
    order.clear();
    ASSERT_TRUE(forEachStudentBalance(tdb.db(), {StudentFilter::ActiveOnly, 0}, kToday, [&](const StudentBalance &b) {
        order.push_back(b.id);
        return true;
    }));
    EXPECT_EQ(order, (std::vector<int>{2, 4, 5, 6}));
}

// A receipt written on another workstation is in the very next figure.
TEST_P(BalanceDbTest, EveryCallReadsCurrentRows)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    build(tdb.db());
    auto other = tdb.connectAgain();
    ASSERT_TRUE(other);
    StudentBalance b;
    ASSERT_TRUE(balanceOfStudent(tdb.db(), 4, kToday, &b));
    EXPECT_EQ(b.summary[B::Credit], 0);
    addMoney(*other, 4, 300000, CitySessions, Received);
    ASSERT_TRUE(balanceOfStudent(tdb.db(), 4, kToday, &b));
    EXPECT_EQ(b.summary[B::Credit], 300000);
    EXPECT_FALSE(balanceOfStudent(tdb.db(), 99, kToday, &b));

    // A student another workstation removed is told apart from a failed read.
    bool missing = false;
    ASSERT_TRUE(other->exec(QStringLiteral("DELETE FROM tStudents WHERE ID = 4")));
    EXPECT_FALSE(balanceOfStudent(tdb.db(), 4, kToday, &b, &missing));
    EXPECT_TRUE(missing);
    ASSERT_TRUE(tdb.db().exec(QStringLiteral("DROP TABLE tTimeSheet")));
    EXPECT_FALSE(balanceOfStudent(tdb.db(), 1, kToday, &b, &missing));
    EXPECT_FALSE(missing) << "a failed read is no missing student";
}

// The debtor and creditor lists: active students only, the amount and the total from the same read.
TEST_P(BalanceDbTest, DebtorAndCreditorLists)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    build(tdb.db());
    ASSERT_TRUE(tdb.db().exec(QStringLiteral("UPDATE tStudents SET Active = 0, Tel = '021' WHERE ID = 5")));
    ASSERT_TRUE(tdb.db().exec(QStringLiteral("UPDATE tStudents SET Tel = '0912', RegDate = 14040101 WHERE ID = 2")));

    DebtorList debtors;
    ASSERT_TRUE(debtorList(tdb.db(), DebtorMode::Debtors, kToday, &debtors)) << tdb.db().lastError().toStdString();
    ASSERT_EQ(debtors.rows.size(), 2);
    EXPECT_EQ(debtors.rows[0].id, 2);
    EXPECT_EQ(debtors.rows[0].amount, 7000000000LL);
    EXPECT_EQ(debtors.rows[0].tel, QStringLiteral("0912"));
    EXPECT_EQ(debtors.rows[0].regDate, 14040101);
    EXPECT_EQ(debtors.rows[0].name, QStringLiteral("علی"));
    EXPECT_EQ(debtors.rows[1].id, 6);
    EXPECT_EQ(debtors.total, 7001000000LL);

    DebtorList creditors;
    ASSERT_TRUE(debtorList(tdb.db(), DebtorMode::Creditors, kToday, &creditors));
    ASSERT_EQ(creditors.rows.size(), 1); // 5 is inactive
    EXPECT_EQ(creditors.rows[0].id, 1);
    EXPECT_EQ(creditors.total, 1100000);
}

ZV_ACCOUNTING_BACKENDS(BalanceDbTest);

TEST(AccountingCodes, NamesAndCounterparts)
{
    EXPECT_EQ(reasonName(Withdrawal), QStringLiteral("انصرافی"));
    EXPECT_EQ(reasonName(PeriodicAccount), QStringLiteral("حساب دوره ای"));
    EXPECT_EQ(reasonName(0), QStringLiteral("نامشخص"));
    EXPECT_EQ(reasonName(2), QStringLiteral("نامشخص"));
    EXPECT_EQ(methodName(CardToCard), QStringLiteral("کارت به کارت"));
    EXPECT_EQ(methodName(0), QStringLiteral("نامشخص"));

    struct Case {
        int student, educator, employee;
        const char16_t *label;
        const char16_t *text;
    } cases[] = {
        {12, 0, 0, u"هنرجو", u"(12) علی رضایی"},
        {0, 5, 0, u"مربی", u"(5) علی رضایی"},
        {0, 0, 9, u"کارمند", u"(9) علی رضایی"},
        {0, 0, 0, u"آموزشگاه", u"علی رضایی"},
        {12, 5, 0, u"آموزشگاه", u"علی رضایی"},
    };
    for (const Case &c : cases) {
        const Counterpart cp = counterpartOf(c.student, c.educator, c.employee, QStringLiteral("علی رضایی"));
        EXPECT_EQ(cp.label, QString::fromUtf16(c.label));
        EXPECT_EQ(cp.text, QString::fromUtf16(c.text));
    }
}

TEST(AccountingCodes, TransactionWordingAndAmountLabel)
{
    EXPECT_EQ(transactionWording(Cash, QString(), QString()), QStringLiteral(" بطور نقدی"));
    EXPECT_EQ(transactionWording(Cheque, QString(), QString()), QStringLiteral(" طی چک"));
    EXPECT_EQ(transactionWording(Cheque, QStringLiteral("123"), QStringLiteral("قسط اول")),
              QStringLiteral(" طی چک به شماره 123 قسط اول"));
    EXPECT_EQ(tomanText(1000000), QStringLiteral("100,000 تومان"));
    EXPECT_EQ(tomanText(0), QString());
    EXPECT_EQ(tomanText(35000000000LL), QStringLiteral("3,500,000,000 تومان"));
    EXPECT_EQ(rialText(2100000001LL), QStringLiteral("2,100,000,001 ریال"));
    EXPECT_EQ(studentReasonAt(8), int(Withdrawal));
    EXPECT_EQ(studentReasonAt(15), 0);
    EXPECT_EQ(methodCodeAt(-1), int(Cash));
}
