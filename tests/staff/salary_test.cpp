// The salary: terms, the month's sheet, the carry-over and the slip's totals, on both engines.
#include "payslip_school.h"
#include "staff_fixture.h"

#include "accounting/codes.h"
#include "staff/pay_slip.h"
#include "staff/salary.h"

#include <limits>

using namespace staff;

class SalaryTest : public StaffDbTest {};

TEST_P(SalaryTest, HandComputedSlip)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    ASSERT_TRUE(payslip_school::write(tdb.db())) << tdb.db().lastError().toStdString();
    MonthWork w;
    ASSERT_TRUE(monthWork(tdb.db(), payslip_school::kEducator, payslip_school::kYear, payslip_school::kMonth, kToday, &w))
        << tdb.db().lastError().toStdString();

    QMap<QString, qint64> got;
    for (const auto &[name, value] : slipFigures(w))
        got.insert(name, value);
    const QMap<QString, qint64> want = payslip_school::expected();
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        EXPECT_EQ(got.value(it.key(), -1), it.value()) << it.key().toStdString();
    EXPECT_EQ(w.work, 8);
    EXPECT_EQ(w.absence, 2);
    EXPECT_EQ(w.cancelled, 2);
    EXPECT_EQ(w.extra, 2);
    EXPECT_EQ(w.repair, 2);

    // The day of three held sessions, a student's and an educator's absence.
    ASSERT_EQ(w.days.size(), 30);
    const SheetDay &fifth = w.days.at(4);
    EXPECT_EQ(fifth.date, 13990705);
    EXPECT_EQ(fifth.hours.work, 8);
    EXPECT_EQ(fifth.hours.absence, 2);
    EXPECT_EQ(fifth.hours.empty(), 4);
    EXPECT_EQ(fifth.value, 8 * 150000 - 2 * 50000);
    // The advance dated 1399/07/31 lands on the last day.
    EXPECT_EQ(w.days.last().advances, 30000);
    // The sheet's running balance ends where the totals do.
    EXPECT_EQ(w.finalBalance, w.payable - w.debt);
    EXPECT_EQ(w.days.first().balance, w.carryOver + w.days.first().value);
}

TEST_P(SalaryTest, CarryOverIsTheSumOfEarlierMonthsAndBeyond32Bits)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ScriptedPrompter prompter;
    SalaryTerms big;
    big.hourlyFee = 1000000000; // one billion rials an hour
    big.absenceForfeit = 7;
    ASSERT_TRUE(saveTerms(db, prompter, 3, 1390, 1, big));
    addSessions(db, 3, 13900110, 1002, 3); // 3 x 2 h x 1e9 = 6e9
    addSessions(db, 3, 13900111, 3002, 1);
    SalaryTerms february;
    february.hourlyFee = 10;
    february.baseSalary = 5;
    ASSERT_TRUE(saveTerms(db, prompter, 3, 1390, 2, february));
    addSessions(db, 3, 13900205, 1012, 2);
    addMoney(db, 3, 13900220, 142, 11);

    qint64 carry = 0;
    ASSERT_TRUE(carryOver(db, 3, 1390, 2, kToday, &carry));
    EXPECT_EQ(carry, 6000000000LL - 2 * 7);
    MonthWork january;
    ASSERT_TRUE(monthWork(db, 3, 1390, 1, kToday, &january));
    EXPECT_EQ(january.workValue, 6000000000LL);
    EXPECT_EQ(january.finalBalance, carry);

    // Each month's final balance is the next month's carry-over (all sessions are past).
    MonthWork feb;
    ASSERT_TRUE(monthWork(db, 3, 1390, 2, kToday, &feb));
    qint64 march = 0;
    ASSERT_TRUE(carryOver(db, 3, 1390, 3, kToday, &march));
    EXPECT_EQ(march, feb.finalBalance);
    EXPECT_EQ(march, carry + 4 * 10 - 11 + 5);
    // A year later the balance is unchanged (months without rows add nothing), and 1384/01 sums no month.
    qint64 later = 0;
    ASSERT_TRUE(carryOver(db, 3, 1391, 3, kToday, &later));
    EXPECT_EQ(later, march);
    qint64 first = -1;
    ASSERT_TRUE(carryOver(db, 3, 1384, 1, kToday, &first));
    EXPECT_EQ(first, 0);
}

// Every term set in two earlier months, sessions held and missed by the educator, a salary, an
// advance and a periodic item paid inside the window: the carry-over goes below zero and the
// next month's slip shows it as a debit.
TEST_P(SalaryTest, CarryOverWithEveryTermAndEveryPaymentCanBeNegative)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ScriptedPrompter prompter;
    SalaryTerms may;
    may.baseSalary = 100;
    may.carExpense = 20;
    may.benzene = 30;
    may.overtimeMinutes = 130; // two whole hours
    may.hourlyFee = 7;
    may.reward = 40;
    may.extende = 50;
    may.insurance = 11;
    may.tax = 13;
    may.fractional = 17;
    may.absenceForfeit = 5;
    ASSERT_TRUE(saveTerms(db, prompter, 8, 1404, 5, may));
    addSessions(db, 8, 14040510, 1002, 2); // held
    addSessions(db, 8, 14040512, 3002, 1); // missed by the educator
    SalaryTerms june;
    june.baseSalary = 200;
    june.overtimeMinutes = 59; // no whole hour
    june.hourlyFee = 9;
    june.tax = 300;
    ASSERT_TRUE(saveTerms(db, prompter, 8, 1404, 6, june));
    addSessions(db, 8, 14040601, 1002, 1);
    addMoney(db, 8, 14040520, accounting::MonthlySalary, 60);
    addMoney(db, 8, 14040610, accounting::Advance, 250);
    addMoney(db, 8, 14040615, accounting::PeriodicAccount, 30);

    // May: 100 + 20 + 30 + 2 x 7 + 40 + 50 - 11 - 13 - 17 = 213, sessions 2 x (2 x 7 - 1 x 5) = 18;
    // June: 200 - 300 = -100, sessions 2 x 9 = 18; paid 60 + 250 + 30.
    qint64 carry = 0;
    ASSERT_TRUE(carryOver(db, 8, 1404, 7, kToday, &carry));
    EXPECT_EQ(carry, 213 + 18 - 100 + 18 - 60 - 250 - 30);
    MonthWork july;
    ASSERT_TRUE(monthWork(db, 8, 1404, 7, kToday, &july));
    EXPECT_EQ(july.carryOver, -191);
    EXPECT_EQ(july.previousDebit, 191);
    EXPECT_EQ(july.previousCredit, 0);
}

TEST_P(SalaryTest, FutureBookedSessionsCountInTheirMonthOnlyOncePastInTheCarryOver)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ScriptedPrompter prompter;
    SalaryTerms terms;
    terms.hourlyFee = 1000;
    ASSERT_TRUE(saveTerms(db, prompter, 4, 1405, 9, terms));
    addSessions(db, 4, 14050920, 1002, 1); // past
    addSessions(db, 4, 14050925, 1002, 1); // after today
    addSessions(db, 4, 14050926, 3001, 1); // a student's absence counts whatever its date

    MonthWork w;
    ASSERT_TRUE(monthWork(db, 4, 1405, 9, kToday, &w));
    EXPECT_EQ(w.work, 6);
    EXPECT_EQ(w.workValue, 6000);
    qint64 carry = 0;
    ASSERT_TRUE(carryOver(db, 4, 1405, 10, kToday, &carry));
    EXPECT_EQ(carry, 2 * 2 * 1000);
    ASSERT_TRUE(carryOver(db, 4, 1405, 10, 14051001, &carry));
    EXPECT_EQ(carry, 3 * 2 * 1000);
}

TEST_P(SalaryTest, TermsAreOneRowPerMonthAndRefusedWhenWrong)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ScriptedPrompter prompter;
    SalaryTerms t;
    t.baseSalary = 100;
    t.overtimeMinutes = 150;
    t.hourlyFee = 40000;
    ASSERT_TRUE(saveTerms(db, prompter, 2, 1404, 3, t));
    t.baseSalary = 200;
    t.carryFee = true;
    ASSERT_TRUE(saveTerms(db, prompter, 2, 1404, 3, t));
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM tEduSalary")), 1);
    SalaryTerms read;
    bool found = false;
    ASSERT_TRUE(readTerms(db, 2, 1404, 3, &read, &found));
    EXPECT_TRUE(found);
    EXPECT_EQ(read.baseSalary, 200);
    EXPECT_TRUE(read.carryFee);
    EXPECT_EQ(read.overtimePay(), 80000); // 150 minutes: two whole hours
    ASSERT_TRUE(readTerms(db, 2, 1404, 4, &read, &found));
    EXPECT_FALSE(found);
    EXPECT_EQ(read.additions(), 0);

    struct Case {
        int educator, year, month;
        qint64 base;
        int message;
    } const cases[] = {{0, 1404, 3, 1, 14103}, {2, 1404, 13, 1, 0}, {2, 1404, 0, 1, 0},
                       {2, 1383, 5, 1, 0},    {2, 1451, 5, 1, 0},   {2, 1404, 5, -1, 14047},
                       {2, 1404, 5, 1000000000000000LL, 15100}};
    for (const Case &c : cases) {
        ScriptedPrompter p;
        SalaryTerms bad;
        bad.baseSalary = c.base;
        EXPECT_FALSE(saveTerms(db, p, c.educator, c.year, c.month, bad)) << c.month;
        ASSERT_EQ(p.ids().size(), 1);
        EXPECT_EQ(p.ids().first(), c.message);
    }
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM tEduSalary")), 1);
}

TEST_P(SalaryTest, AMonthWithoutTermsIsOfferedWhatTheMonthBeforeHandsOn)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ScriptedPrompter p;
    SalaryTerms esfand;
    esfand.hourlyFee = 90000;
    esfand.absenceForfeit = 10000;
    esfand.baseSalary = 5000000;
    esfand.tax = 300;
    struct Case {
        bool carryFee, carryTerms;
        qint64 fee, base, tax;
    } const cases[] = {{false, false, 0, 0, 0}, {true, false, 90000, 0, 0}, {false, true, 0, 5000000, 300},
                       {true, true, 90000, 5000000, 300}};
    for (const Case &c : cases) {
        esfand.carryFee = c.carryFee;
        esfand.carryTerms = c.carryTerms;
        ASSERT_TRUE(saveTerms(db, p, 2, 1403, 12, esfand));
        SalaryTerms farvardin;
        bool found = true;
        ASSERT_TRUE(proposedTerms(db, 2, 1404, 1, &farvardin, &found)); // the month after 1403/12
        EXPECT_FALSE(found);
        EXPECT_EQ(farvardin.hourlyFee, c.fee);
        EXPECT_EQ(farvardin.absenceForfeit, c.carryFee ? 10000 : 0);
        EXPECT_EQ(farvardin.baseSalary, c.base);
        EXPECT_EQ(farvardin.tax, c.tax);
        EXPECT_EQ(farvardin.carryFee, c.carryFee);
    }
    // A month with its own row shows that row; nothing is written by proposing.
    SalaryTerms own;
    own.hourlyFee = 1;
    ASSERT_TRUE(saveTerms(db, p, 2, 1404, 1, own));
    SalaryTerms shown;
    ASSERT_TRUE(proposedTerms(db, 2, 1404, 1, &shown));
    EXPECT_EQ(shown.hourlyFee, 1);
    EXPECT_EQ(shown.baseSalary, 0);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM tEduSalary")), 2);
}

// A month nobody opened is paid on what the months before hand on, in the sheet, the slip's
// figures and the carry-over alike; a saved row wins, and what it does not hand on stops there.
TEST_P(SalaryTest, AMonthNobodyOpenedIsPaidOnWhatTheMonthsBeforeHandOn)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ScriptedPrompter p;
    SalaryTerms farvardin;
    farvardin.hourlyFee = 100000;
    farvardin.baseSalary = 1000000;
    farvardin.tax = 100000;
    farvardin.carryFee = true;
    addSessions(db, 2, 14040310, 1002, 3); // 1404/03: 6 hours, no row of its own

    struct Case {
        bool carryTerms;
        qint64 base;        // 1404/03's base salary
        qint64 carryToTir;  // the carry-over into 1404/04
    } const cases[] = {
        // 1404/01: 1,000,000 - 100,000; 1404/02: nothing to pay; 1404/03: 2 x 3 x 100,000.
        {false, 0, 900000 + 600000},
        // The terms carried too: 900,000 in each of the three months.
        {true, 1000000, 3 * 900000 + 600000},
    };
    for (const Case &c : cases) {
        farvardin.carryTerms = c.carryTerms;
        ASSERT_TRUE(saveTerms(db, p, 2, 1404, 1, farvardin));
        MonthWork khordad;
        ASSERT_TRUE(monthWork(db, 2, 1404, 3, kToday, &khordad));
        EXPECT_FALSE(khordad.termsFound);
        EXPECT_EQ(khordad.termsCarriedFrom, 140401);
        EXPECT_EQ(khordad.terms.hourlyFee, 100000) << c.carryTerms;
        EXPECT_EQ(khordad.terms.baseSalary, c.base);
        EXPECT_EQ(khordad.workValue, 6 * 100000);
        MonthWork tir;
        ASSERT_TRUE(monthWork(db, 2, 1404, 4, kToday, &tir));
        EXPECT_EQ(tir.carryOver, c.carryToTir) << c.carryTerms;
        qint64 viaCarry = 0;
        ASSERT_TRUE(carryOver(db, 2, 1404, 4, kToday, &viaCarry));
        EXPECT_EQ(viaCarry, c.carryToTir);
    }

    // 1404/03 saved without carrying anything: it pays its own fee, and 1404/05 gets nothing.
    SalaryTerms own;
    own.hourlyFee = 50000;
    ASSERT_TRUE(saveTerms(db, p, 2, 1404, 3, own));
    MonthWork khordad, mordad;
    ASSERT_TRUE(monthWork(db, 2, 1404, 3, kToday, &khordad));
    EXPECT_TRUE(khordad.termsFound);
    EXPECT_EQ(khordad.termsCarriedFrom, 0);
    EXPECT_EQ(khordad.workValue, 6 * 50000);
    ASSERT_TRUE(monthWork(db, 2, 1404, 5, kToday, &mordad));
    EXPECT_EQ(mordad.terms.hourlyFee, 0);
    EXPECT_EQ(mordad.terms.baseSalary, 0);
    EXPECT_EQ(mordad.termsCarriedFrom, 140403);
    // 1404/01..02 as above (terms carried), 1404/03 on its own row: 2 x 900,000 + 6 x 50,000.
    EXPECT_EQ(mordad.carryOver, 2 * 900000 + 6 * 50000);
}

TEST_P(SalaryTest, EmptyHoursNeverGoBelowZero)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    addSessions(tdb.db(), 8, 14040302, 1002, 9); // 18 hours on one day
    MonthWork w;
    ASSERT_TRUE(monthWork(tdb.db(), 8, 1404, 3, kToday, &w));
    EXPECT_EQ(w.days.at(1).hours.empty(), 0);
    EXPECT_EQ(w.empty, 30 * 14);
}

TEST(PaySlipPage, FillsAmountsWithSeparatorsAndEscapesNames)
{
    MonthWork w;
    w.terms.hourlyFee = 1500000;
    w.work = 8;
    w.extra = 2;
    w.empty = 406;
    computeTotals(w);
    EducatorRow e;
    e.ID = 12;
    e.Name = QStringLiteral("<b>[title]");
    e.Family = QStringLiteral("A&B");
    SlipHeader h{QStringLiteral("آموزشگاه"), QStringLiteral("1405/09/21 - 10:00"), salaryMonthText(1399, 7)};
    const QString tmpl = QStringLiteral("[edu_name]|[produce]|[total]|[extrahour]|[workhour]|[title]|[salarydate]");
    EXPECT_EQ(fillPaySlip(tmpl, w, e, h, false),
              QStringLiteral("&lt;b&gt;&#91;title] A&amp;B|15,000,000|15,000,000|2|8|فیش حقوقی مربی|مهر 1399"));
    // The print variant shows the empty hours in the extra hours' place.
    EXPECT_TRUE(fillPaySlip(tmpl, w, e, h, true).contains(QStringLiteral("|406|8|")));
}

TEST(SettlementPage, FillsTheRecordEscaped)
{
    EducatorRow e;
    e.Name = QStringLiteral("رضا");
    e.Family = QStringLiteral("<کریمی>");
    e.FatherName = QStringLiteral("حسن & [date]");
    e.EduCardID = QStringLiteral("C-77");
    const QString page = fillSettlementForm(
        QStringLiteral("[eduname]|[edufathername]|[educardnum]|[instituename]|[timedate]|[date]"), e,
        QStringLiteral("آموزشگاه"), QStringLiteral("10:00:00 - شنبه"), QStringLiteral("شنبه، 21 آذر 1405"));
    EXPECT_EQ(page, QStringLiteral("رضا &lt;کریمی&gt;|حسن &amp; &#91;date]|C-77|آموزشگاه|10:00:00 - شنبه|شنبه، 21 آذر 1405"));
}

ZV_STAFF_BACKENDS(SalaryTest);

TEST(SheetText, BalancesAbsencesAndPeriodicItemsAsTheSheetShowsThem)
{
    EXPECT_EQ(balanceText(-125000), QStringLiteral("[125,000]"));
    EXPECT_EQ(balanceText(125000), QStringLiteral("125,000"));
    EXPECT_EQ(balanceText(0), QStringLiteral("0"));
    EXPECT_EQ(balanceText(std::numeric_limits<qint64>::min()), QStringLiteral("[9,223,372,036,854,775,808]"));

    MonthWork w;
    w.year = 1405;
    w.month = 9;
    w.carryOver = -1000;
    w.terms.hourlyFee = 100;
    w.terms.tax = 50;
    w.terms.reward = 20;
    SheetDay d;
    d.date = 14050920; // a Friday (1405/09/21 is a Saturday)
    d.hours.work = 4;
    d.hours.absence = 2;
    d.periodic = 30;
    d.workValue = 400;
    d.balance = -630;
    w.days = {d};
    w.work = 4;
    w.absence = 2;
    w.periodic = 30;
    w.finalBalance = -660;
    const QVector<SheetLine> lines = sheetLines(w);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(0).kind, SheetLine::Friday);
    EXPECT_EQ(lines.at(0).cells.mid(1),
              (QStringList{"4", "[2]", "0", "0", "0", "400", "<30>", "[630]"}));
    EXPECT_EQ(lines.at(1).cells.mid(7), (QStringList{"50", "[680]"}));
    EXPECT_EQ(lines.at(2).cells.mid(7), (QStringList{"20", "[660]"}));
    EXPECT_EQ(lines.at(3).cells.last(), QStringLiteral("[660]"));
}
