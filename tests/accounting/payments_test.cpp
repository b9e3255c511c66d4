/*
 * Tests saving payments and filling receipt pages. Saving a student withdrawal or an employee
 * payment beyond what is due asks a question through a prompter; MeanwhilePrompter lets a second
 * connection write while that question stands, so the tests can check that the save reads the
 * figures again under the writers' lock and asks again when they changed. Employee month figures
 * are checked against a record and its payments, the receipt pages against their HTML templates,
 * and the start-up update against the Startup setting.
 */
#include "accounting/balance_update.h"
#include "accounting/codes.h"
#include "accounting/receipts.h"
#include "accounting_fixture.h"
#include "base/number_text.h"
#include "base/settings.h"
#include "support/scripted_prompter.h"

#include <functional>

using namespace accounting;

namespace {

// A scripted prompter that, the first time a message is asked, lets something happen before the
// answer (another workstation writing while the question is on screen).
class MeanwhilePrompter : public ScriptedPrompter
{
public:
    // messageId picks the question during which meanwhile runs; an empty callback leaves a plain
    // ScriptedPrompter.
    MeanwhilePrompter(QList<Answer> answers, int messageId, std::function<void()> meanwhile)
        : ScriptedPrompter(std::move(answers)), m_id(messageId), m_meanwhile(std::move(meanwhile))
    {
    }

protected:
    Answer ask(const Prompt &prompt) override
    {
        if (prompt.messageId == m_id && m_meanwhile) {
            // The callback is moved out and the member cleared before it runs, so it runs once
            // only, even when the same message is asked again or asked from inside the callback.
            auto run = std::move(m_meanwhile);
            m_meanwhile = nullptr;
            run();
        }
        return ScriptedPrompter::ask(prompt);
    }

private:
    int m_id;
    std::function<void()> m_meanwhile;
};

// Counts every tAccounting row, whichever student or employee it belongs to and whichever
// connection wrote it.
int rowCount(Database &db) { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM tAccounting")).toInt(); }

// Used as StudentReceiptInput::reasonIndex to choose the withdrawal reason.
constexpr int kWithdrawalIndex = 8;

} // namespace

class PaymentTest : public AccountingDbTest
{
};

// The withdrawal question is answered on the balance of its moment; the balance is read again
// under the writers' lock, and what another workstation wrote meanwhile decides whether the
// question is due again.
TEST_P(PaymentTest, WithdrawalDecidedAgainUnderTheLock)
{
    struct Case {
        const char *what;
        int reason; // written by the other workstation while the question is shown (0: nothing)
        bool paid;
        qint64 amount;
        QList<Answer> answers;
        QList<int> expectedIds;
        ReceiptResult::Status status;
        int rowsAfter;
    };
    // Student 1 has a 150,000 credit and withdraws 200,000, so 14092 is asked first every time. A
    // 100,000 withdrawal meanwhile leaves 50,000, still short, so it is asked again; 300,000
    // received meanwhile makes 450,000, which covers it, so there is no second question. Rows
    // counted: the credit, the other connection's row if any, and the saved one.
    const Case cases[] = {
        {"nothing meanwhile", 0, false, 0, {Answer::Yes}, {14092, 0}, ReceiptResult::Saved, 2},
        {"another withdrawal meanwhile: asked again, refused", Withdrawal, true, 100000, {Answer::Yes, Answer::No},
         {14092, 14092}, ReceiptResult::Cancelled, 2},
        {"another withdrawal meanwhile: asked again, accepted", Withdrawal, true, 100000, {Answer::Yes, Answer::Yes},
         {14092, 14092, 0}, ReceiptResult::Saved, 3},
        {"money paid in meanwhile covers it", CitySessions, false, 300000, {Answer::Yes}, {14092, 0},
         ReceiptResult::Saved, 3},
    };
    for (const Case &c : cases) {
        ZV_OPEN_TEMP_DB(tdb, GetParam());
        Database &db = tdb.db();
        addStudent(db, 1, 500000);
        logIn(db);
        addMoney(db, 1, 150000, SupplementarySessions, Received); // credit 150,000
        auto other = tdb.connectAgain();
        ASSERT_TRUE(other);
        StudentReceiptInput in;
        in.studentId = 1;
        in.dateText = QStringLiteral("1405/09/21");
        in.time = 110000;
        in.amountText = QStringLiteral("200000");
        in.methodIndex = 0;
        in.paid = true;
        in.reasonIndex = kWithdrawalIndex;
        // Writes through the other connection while the first 14092 question is shown.
        MeanwhilePrompter prompter(c.answers, 14092, [&] {
            if (c.reason)
                addMoney(*other, 1, c.amount, c.reason, c.paid ? Paid : Received, kToday);
        });
        EXPECT_EQ(saveStudentReceipt(db, prompter, in).status, c.status) << c.what;
        EXPECT_EQ(prompter.ids(), c.expectedIds) << c.what;
        EXPECT_EQ(rowCount(db), c.rowsAfter) << c.what;
    }
}

// The employee's figures of this month: earnings and deductions of his record, and what was paid
// to him in this month only (not before, not money he paid in, not another employee's).
TEST_P(PaymentTest, EmployeePaymentsAgainstWhatIsPayable)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    logIn(db);
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tEmployees (ID, Name, Family, salBase, salReward, salOvertimeWork, "
                                       "salExtend, salInsurance, salTax, salFractional) "
                                       "VALUES (2, 'زهرا', 'نوری', 10000000000, 1000000, 500000, 500000, 700000, "
                                       "300000, 100000)")))
        << db.lastError().toStdString();
    // Writes a raw employee row with InteractType 1 when paid to him and 0 when paid by him; an
    // ASSERT failing in the lambda returns from the lambda only, not from the test.
    const auto pay = [&](Database &on, int employee, qint64 amount, int date, bool paid) {
        ASSERT_TRUE(on.exec(QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, EducatorID, EmployeeID, "
                                           "UserID, InteractResult, InteractType, OrderType, ReceiptNum, Description, "
                                           "Name, CarID) VALUES (?, 100000, ?, 0, 0, ?, 1, 4, ?, 4, '', '', '', 0)"),
                            {date, amount, employee, paid ? 1 : 0}));
    };
    pay(db, 2, 4000000, 14050905, true);
    pay(db, 2, 9000000, 14050820, true);  // last month
    pay(db, 2, 500000, 14050910, false);  // paid back by him
    pay(db, 3, 7000000, 14050910, true);  // another employee

    EmployeeMonth m;
    ASSERT_TRUE(readEmployeeMonth(db, 2, 1405, 9, &m));
    // Earnings add salBase, salReward, salOvertimeWork and salExtend: 10,000,000,000 + 1,000,000 +
    // 500,000 + 500,000; deductions add insurance, tax and fractional: 700,000 + 300,000 +
    // 100,000. Only the 4,000,000 paid on 1405/09/05 counts as paid this month.
    EXPECT_EQ(m.earnings(), 10002000000LL);
    EXPECT_EQ(m.deductions(), 1100000);
    EXPECT_EQ(m.paidThisMonth, 4000000);
    EXPECT_EQ(m.payable(), 10002000000LL - 1100000 - 4000000);
    // An employee with no record gives false.
    EXPECT_FALSE(readEmployeeMonth(db, 9, 1405, 9, &m));

    EmployeePaymentInput in;
    in.employeeId = 2;
    in.dateText = QStringLiteral("1405/09/21");
    in.time = 120000;
    // Payable is 10,002,000,000 - 1,100,000 - 4,000,000 = 9,996,900,000, so this amount raises no
    // question and the only id recorded is 0.
    in.amountText = QString::number(10002000000LL - 1100000 - 4000000); // exactly what is payable
    in.methodIndex = 2;
    in.reasonIndex = 1;
    in.number = QStringLiteral("55");
    ScriptedPrompter exact;
    const ReceiptResult saved = saveEmployeePayment(db, exact, in);
    ASSERT_EQ(saved.status, ReceiptResult::Saved) << db.lastError().toStdString();
    EXPECT_EQ(exact.ids(), QList<int>{0});
    // Method index 2 is stored as CurrentAccount and reason index 1 as Advance; the name is the
    // first name and the family joined by a space.
    EXPECT_EQ(saved.row.EmployeeID, 2);
    EXPECT_TRUE(saved.row.InteractType);
    EXPECT_EQ(saved.row.OrderType, int(CurrentAccount));
    EXPECT_EQ(saved.row.InteractResult, int(Advance));
    EXPECT_EQ(saved.row.Name, QStringLiteral("زهرا نوری"));

    // Nothing more is payable this month: even 1 rial asks; No writes nothing.
    in.amountText = QStringLiteral("1");
    in.methodIndex = -1;
    in.reasonIndex = 7;
    ScriptedPrompter no({Answer::No});
    EXPECT_EQ(saveEmployeePayment(db, no, in).status, ReceiptResult::Cancelled);
    EXPECT_EQ(no.ids(), QList<int>{14124});
    // Five rows: the four written by pay and the exact payment; the refused 1 rial wrote nothing.
    EXPECT_EQ(rowCount(db), 5);
    ScriptedPrompter yes({Answer::Yes});
    const ReceiptResult extra = saveEmployeePayment(db, yes, in);
    EXPECT_EQ(extra.status, ReceiptResult::Saved);
    EXPECT_EQ(extra.row.OrderType, int(OtherMethod)); // outside the lists: "غیره"
    EXPECT_EQ(extra.row.InteractResult, int(Misc));
}

// A payment that was within what is payable when asked about is asked about again when another
// workstation paid the same employee meanwhile.
TEST_P(PaymentTest, EmployeeQuestionDecidedAgainUnderTheLock)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    logIn(db);
    // Only salBase is set, so 5,000,000 is payable this month.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tEmployees (ID, Name, Family, salBase) VALUES (2, 'زهرا', 'نوری', 5000000)")));
    auto other = tdb.connectAgain();
    ASSERT_TRUE(other);
    EmployeePaymentInput in;
    in.employeeId = 2;
    in.dateText = QStringLiteral("1405/09/21");
    in.time = 120000;
    in.amountText = QStringLiteral("6000000"); // beyond 5,000,000: asked
    // The first 14124 is answered Yes, but meanwhile the other connection pays employee 2 another
    // 2,000,000 on the same day; read again under the lock, only 3,000,000 is payable, so the
    // question comes again and No cancels. The only row left is the other connection's.
    MeanwhilePrompter prompter({Answer::Yes, Answer::No}, 14124, [&] {
        ASSERT_TRUE(other->exec(QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, EducatorID, "
                                               "EmployeeID, UserID, InteractResult, InteractType, OrderType, ReceiptNum, "
                                               "Description, Name, CarID) VALUES (14050921, 90000, 2000000, 0, 0, 2, 1, "
                                               "4, 1, 4, '', '', '', 0)")));
    });
    EXPECT_EQ(saveEmployeePayment(db, prompter, in).status, ReceiptResult::Cancelled);
    EXPECT_EQ(prompter.ids(), (QList<int>{14124, 14124}));
    EXPECT_EQ(rowCount(db), 1);
}

ZV_ACCOUNTING_BACKENDS(PaymentTest);

// The printed receipts fill every placeholder of their templates, escape the people's texts and
// say who paid whom.
TEST(PaymentReceiptPages, EveryPlaceholderFilledAndWorded)
{
    AccountingRow row;
    row.Date = 14050921;
    row.Time = 93005;
    row.Amount = 3500000000LL;
    row.InteractResult = MonthlySalary;
    row.InteractType = true;
    row.OrderType = Cheque;
    row.ReceiptNum = QStringLiteral("123");
    row.Name = QStringLiteral("تعمیرگاه <مرکزی>");
    PaymentReceiptPage page;
    page.instituteName = QStringLiteral("آموزشگاه & شرکا");
    page.instituteAddress = QStringLiteral("خیابان اول");
    page.operatorName = QStringLiteral("کاربر");
    page.importantNote = QStringLiteral("نکته");

    struct Case {
        const char *what;
        const char *templateFile;
        std::function<QString(const QString &)> fill;
        QStringList expected;
    };
    // The same row turned into money received in cash as other income, to get the receiving
    // wording of the institute receipt.
    const auto paidBack = [&] {
        AccountingRow r = row;
        r.InteractType = false;
        r.InteractResult = OtherIncome;
        r.OrderType = Cash;
        return r;
    }();
    // Each case lists texts the filled page must contain: the amount 3,500,000,000 with separators
    // and in words, Time 93005 as 09:30:05 before the date, and the people's and the institute's
    // texts with <, > and & escaped.
    const Case cases[] = {
        {"educator", "eduemprcp.html",
         [&](const QString &t) {
             return fillPaymentReceipt(t, row, Payee::Educator, true, QStringLiteral("مهدی"), QStringLiteral("<کریمی>"), page);
         },
         {QStringLiteral("رسید مربی"), QStringLiteral("آقای مهدی &lt;کریمی&gt;"), QStringLiteral("3,500,000,000"),
          QStringLiteral("به حروف: سه میلیارد و پانصد میلیون ریال"),
          QStringLiteral(" طی چک به شماره 123"), QStringLiteral("حقوق ماهیانه"), QStringLiteral("09:30:05 - 1405/09/21"),
          QStringLiteral("آموزشگاه &amp; شرکا"), QStringLiteral("خیابان اول")}},
        {"educator, woman", "eduemprcp.html",
         [&](const QString &t) {
             return fillPaymentReceipt(t, row, Payee::Educator, false, QStringLiteral("مینا"), QStringLiteral("راد"), page);
         },
         {QStringLiteral("خانم مینا راد")}},
        {"employee", "eduemprcp.html",
         [&](const QString &t) {
             return fillPaymentReceipt(t, row, Payee::Employee, std::nullopt, QStringLiteral("زهرا"), QStringLiteral("نوری"), page);
         },
         {QStringLiteral("رسید پرداختی کارکنان"), QStringLiteral("آقای/خانم زهرا نوری")}},
        {"school pays", "instrcpt.html", [&](const QString &t) { return fillInstituteReceipt(t, row, page); },
         {QStringLiteral("رسید پرداختی"), QStringLiteral("دریافت کننده"), QStringLiteral("تعمیرگاه &lt;مرکزی&gt;"),
          QStringLiteral("به حروف: سه میلیارد و پانصد میلیون ریال"),
          QStringLiteral("آذر")}},
        {"school receives", "instrcpt.html", [&](const QString &t) { return fillInstituteReceipt(t, paidBack, page); },
         {QStringLiteral("رسید دریافتی"), QStringLiteral("پرداخت کننده"), QStringLiteral(" بطور نقدی"),
          QStringLiteral("درآمدهای متفرقه")}},
    };
    for (const Case &c : cases) {
        const QString source = templateSource(c.templateFile);
        // A template with no placeholders would let the check below pass with nothing filled, so
        // the source must have some.
        ASSERT_FALSE(templateTokens(source).isEmpty()) << c.templateFile;
        const QString filled = c.fill(source);
        EXPECT_TRUE(templateTokens(filled).isEmpty()) << c.what << ": " << filled.toStdString();
        for (const QString &e : c.expected)
            EXPECT_TRUE(filled.contains(e)) << c.what << ": " << e.toStdString();
        // The raw angle-bracketed names must not appear in any filled page.
        EXPECT_FALSE(filled.contains(QStringLiteral("<کریمی>")) || filled.contains(QStringLiteral("<مرکزی>"))) << c.what;
    }
}

// The student receipt with the session table: the receipt's wording, the table as given, the
// three figures.
TEST(StudentReceiptWithSessions, EveryPlaceholderFilled)
{
    AccountingRow row = cityCashReceipt();
    StudentReceiptPage page;
    page.studentName = QStringLiteral("سارا");
    page.studentFamily = QStringLiteral("احمدی");
    page.male = false;
    StudentReceiptSessions sessions;
    // The table is already HTML with &lt;x&gt; inside; it is expected verbatim, not escaped a
    // second time.
    sessions.sessionsTable = QStringLiteral("<TABLE><TR><TD>1405/09/01 &lt;x&gt;</TD></TR></TABLE>");
    sessions.totalPayment = 4000000000LL;
    sessions.totalDebit = 1500000;
    sessions.remaining = 2500000;
    const QString filled = fillStudentReceiptWithSessions(templateSource("stdrcptmpl.html"), row, page, sessions);
    EXPECT_TRUE(templateTokens(filled).isEmpty()) << filled.toStdString();
    // numbertext::words gives the expected wording, so the check follows whatever amount
    // cityCashReceipt holds.
    for (const QString &e : {sessions.sessionsTable, QStringLiteral("4,000,000,000"), QStringLiteral("1,500,000"),
                             QStringLiteral("2,500,000"), QStringLiteral("خانم سارا احمدی"), QStringLiteral(" بطور نقدی"),
                             QStringLiteral("به حروف: %1 ریال").arg(numbertext::words(row.Amount))})
        EXPECT_TRUE(filled.contains(e)) << e.toStdString();
}

// Start page 2 opens the update at every start; afterwards its date is kept.
TEST(StartPageUpdate, DueForStartPageTwoAndRecorded)
{
    // Only start page 2 makes the update due.
    for (const auto &[startup, due] : {std::pair{0, false}, {1, false}, {2, true}, {3, false}}) {
        ASSERT_TRUE(settings::setNumber(QStringLiteral("Startup"), startup));
        EXPECT_EQ(balanceUpdateDueAtStart(), due) << startup;
    }
    ASSERT_TRUE(recordLateUpdate(14050921));
    EXPECT_EQ(settings::number(QStringLiteral("LateUpdateDate")), 14050921);
    settings::setNumber(QStringLiteral("Startup"), 0);
}
