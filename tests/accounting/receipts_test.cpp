/*
 * Tests the saving of accounting rows from the student, institute and educator windows, plus
 * period closing, against a temporary database for each backend. Each TEST_P case opens its own
 * database, adds student 1 and logs in without the listed rights. It then calls a save function
 * with a ScriptedPrompter that records the message ids shown and plays back scripted answers.
 * Results are checked through the returned status and row, the prompter's ids, and the rows in
 * tAccounting. The last tests call the pure helpers directly: the institute reason rule and the
 * receipt page filler.
 */
#include "accounting/codes.h"
#include "accounting/period_close.h"
#include "accounting/receipts.h"
#include "accounting_fixture.h"
#include "base/texts.h"
#include "support/scripted_prompter.h"

#include <QSqlQuery>

using namespace accounting;

namespace {

// Right numbers a test can withhold through prepare's missingRights; tests grant all of them again
// by rewriting tWorkGroup.Permission.
constexpr int kRightWithdrawal = 14;
constexpr int kRightBackDated = 90;
// Positions in the student window's reason list, not reason codes: index 1 saves InteractResult
// CitySessions and index 8 is the withdrawal.
constexpr int kWithdrawalIndex = 8;
constexpr int kCitySessionsIndex = 1;

// Used after refusals to prove that nothing was written; it counts every row, including those that
// addMoney adds.
int rowCount(Database &db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM tAccounting")).toInt();
}

// An entry that passes every check when the user holds all rights and the period end is earlier
// than 1405/09/21. The amount 3000000000 is beyond 32 bits and must come back as 3000000000LL. The
// time is HHMMSS, so 101530 is 10:15:30.
StudentReceiptInput validInput()
{
    StudentReceiptInput in;
    in.studentId = 1;
    in.dateText = QStringLiteral("1405/09/21");
    in.time = 101530;
    in.amountText = QStringLiteral("3000000000");
    in.methodIndex = 2; // cheque
    in.reasonIndex = kCitySessionsIndex;
    in.number = QStringLiteral("123");
    in.description = QStringLiteral("قسط اول");
    return in;
}

} // namespace

class ReceiptTest : public AccountingDbTest
{
protected:
    // With no missingRights the user keeps every right; each listed right is withheld from the
    // logged-in user.
    void prepare(Database &db, std::initializer_list<int> missingRights = {})
    {
        // The saved row's Name joins these two parts with one space.
        addStudent(db, 1, 500000, true, 0, 0, QStringLiteral("مریم"), QStringLiteral("کریمی"), false);
        logIn(db, missingRights);
    }
};

TEST_P(ReceiptTest, AValidReceiptIsWrittenWithEveryColumn)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    prepare(db);
    ScriptedPrompter prompter;
    const ReceiptResult r = saveStudentReceipt(db, prompter, validInput());
    // Streaming lastError makes a failed write show the database's own message.
    ASSERT_EQ(r.status, ReceiptResult::Saved) << db.lastError().toStdString();
    // On success the only prompt is the saved text.
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().text, savedText());

    CAccountingSet set(db);
    ASSERT_TRUE(set.Open());
    ASSERT_EQ(set.GetRecordCount(), 1);
    // The date text 1405/09/21 is stored as the integer 14050921.
    EXPECT_EQ(set.Date, 14050921);
    EXPECT_EQ(set.Time, 101530);
    EXPECT_EQ(set.Amount, 3000000000LL);
    EXPECT_EQ(set.StudentID, 1);
    EXPECT_EQ(set.EducatorID, 0);
    EXPECT_EQ(set.UserID, kUser);
    EXPECT_EQ(set.InteractResult, int(CitySessions));
    // False is the received direction; the other-income institute row below shows direction 0
    // saving false.
    EXPECT_FALSE(set.InteractType);
    EXPECT_EQ(set.OrderType, int(Cheque));
    EXPECT_EQ(set.ReceiptNum, QStringLiteral("123"));
    EXPECT_EQ(set.Description, QStringLiteral("قسط اول"));
    EXPECT_EQ(set.Name, QStringLiteral("مریم کریمی"));
}

// Each case breaks one field of a valid entry (and all the later ones), so the first failing
// check must be the one shown, and nothing is written.
TEST_P(ReceiptTest, ChecksRunInTheirOrder)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // Rights 90 (back-dating) and 14 (withdrawal) are withheld, so both of those checks can
    // refuse.
    prepare(db, {kRightBackDated, kRightWithdrawal});
    // The period end 1405/09/15 makes that day closed, and it lies before the valid date
    // 1405/09/21.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tSetting SET intValue = ? WHERE ID = ?"),
                        {14050915, int(CSettingSet::PeriodEnd)}));
    // An UPDATE of a missing row changes nothing, so setting row 110 is inserted with the same
    // date when it is absent.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM tSetting WHERE ID = 110")).toInt() == 0) {
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tSetting (ID, intValue, strValue) VALUES (110, 14050915, '')")));
    }

    struct Case {
        const char *what;
        std::function<void(StudentReceiptInput &)> breakIt;
        // The only message id expected from the prompter.
        int message;
    };
    // Each breaker spoils its own field and calls the next one, so every later check fails as
    // well. For example, past sets 1405/09/10 and then amount 0, method -1 and reason -1.
    // Expecting 14192 therefore proves the date check runs before the amount, method and reason
    // checks.
    auto noReason = [](StudentReceiptInput &in) { in.reasonIndex = -1; };
    auto noMethod = [=](StudentReceiptInput &in) { in.methodIndex = -1; noReason(in); };
    auto noAmount = [=](StudentReceiptInput &in) { in.amountText = QStringLiteral("0"); noMethod(in); };
    // 1405/09/15 is both the period end and a past date. Without right 90 the back-dating refusal
    // comes first, so it shows the same message as past.
    auto closed = [=](StudentReceiptInput &in) { in.dateText = QStringLiteral("1405/09/15"); noAmount(in); };
    auto past = [=](StudentReceiptInput &in) { in.dateText = QStringLiteral("1405/09/10"); noAmount(in); };
    auto notADate = [=](StudentReceiptInput &in) { in.dateText = QStringLiteral("1405/13/01"); noAmount(in); };
    const Case cases[] = {
        {"not a date", notADate, 14003},
        {"zero day", [=](StudentReceiptInput &in) { in.dateText = QStringLiteral("1405/09/00"); noAmount(in); }, 14003},
        {"day the month lacks", [=](StudentReceiptInput &in) { in.dateText = QStringLiteral("1405/07/31"); noAmount(in); }, 14003},
        {"12/30 of a common year", [=](StudentReceiptInput &in) { in.dateText = QStringLiteral("1405/12/30"); noAmount(in); }, 14003},
        {"not a time", [=](StudentReceiptInput &in) { in.time = 256100; past(in); }, 14058},
        {"no time", [=](StudentReceiptInput &in) { in.time = -1; past(in); }, 14058},
        {"past without right 90", past, 14192},
        {"closed period", [=](StudentReceiptInput &in) { closed(in); }, 14192}, // 1405/09/15 is past too
        {"amount 0", noAmount, 14047},
        {"amount not a number", [=](StudentReceiptInput &in) { in.amountText = QStringLiteral("12a"); noMethod(in); }, 14047},
        // Beyond 15 digits (separators and Persian digits aside) the amount is refused as too long.
        {"amount of 16 digits", [=](StudentReceiptInput &in) { in.amountText = QStringLiteral("1,000,000,000,000,000"); noMethod(in); }, 15100},
        {"amount of 16 Persian digits", [=](StudentReceiptInput &in) { in.amountText = QStringLiteral("۱۰۰۰۰۰۰۰۰۰۰۰۰۰۰۰"); noMethod(in); }, 15100},
        {"amount beyond 64 bits", [=](StudentReceiptInput &in) { in.amountText = QStringLiteral("99999999999999999999"); noMethod(in); }, 15100},
        {"no method", noMethod, 14049},
        {"no reason", noReason, 14051},
        {"withdrawal without right 14", [](StudentReceiptInput &in) { in.reasonIndex = kWithdrawalIndex; }, 14062},
    };
    // A fresh valid input and prompter for each case, all on one database, so the row count
    // afterwards covers every case.
    for (const Case &c : cases) {
        StudentReceiptInput in = validInput();
        c.breakIt(in);
        ScriptedPrompter prompter;
        const ReceiptResult r = saveStudentReceipt(db, prompter, in);
        EXPECT_EQ(r.status, ReceiptResult::Refused) << c.what;
        EXPECT_EQ(prompter.ids(), QList<int>{c.message}) << c.what;
    }
    EXPECT_EQ(rowCount(db), 0);

    // With right 90 a past date passes and the closed period is the one refused.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tWorkGroup SET Permission = ?"), {QString(170, QLatin1Char('1'))}));
    StudentReceiptInput in = validInput();
    in.dateText = QStringLiteral("1405/09/15");
    ScriptedPrompter prompter;
    // With right 90, the period end day itself is refused as closed, while the next day is open.
    EXPECT_EQ(saveStudentReceipt(db, prompter, in).status, ReceiptResult::Refused);
    EXPECT_EQ(prompter.ids(), QList<int>{14160});
    in.dateText = QStringLiteral("1405/09/16");
    // Clearing keeps only the ids of the next save.
    prompter.clear();
    EXPECT_EQ(saveStudentReceipt(db, prompter, in).status, ReceiptResult::Saved);
    EXPECT_EQ(rowCount(db), 1);
}

// A withdrawal beyond the student's credit asks first; No writes nothing, Yes writes the row.
// With the credit covering it nothing is asked.
TEST_P(ReceiptTest, AWithdrawalBeyondTheCreditAsks)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    prepare(db);
    // This credit row is the one tAccounting row that exists before any withdrawal is saved.
    addMoney(db, 1, 150000, SupplementarySessions, Received); // credit 150,000
    StudentReceiptInput in = validInput();
    in.reasonIndex = kWithdrawalIndex;
    // Paid makes the withdrawal money going out, which is measured against the credit.
    in.paid = true;
    in.amountText = QStringLiteral("200000");

    ScriptedPrompter no({Answer::No});
    // 200000 exceeds the credit of 150000, so the question is asked; answering No cancels, and the
    // count stays at the credit row alone.
    EXPECT_EQ(saveStudentReceipt(db, no, in).status, ReceiptResult::Cancelled);
    EXPECT_EQ(no.ids(), QList<int>{14092});
    EXPECT_EQ(rowCount(db), 1);

    in.amountText = QStringLiteral("150000");
    ScriptedPrompter none;
    EXPECT_EQ(saveStudentReceipt(db, none, in).status, ReceiptResult::Saved);
    // Id 0 is the success text; a withdrawal equal to the credit asks nothing.
    EXPECT_EQ(none.ids(), QList<int>{0}); // the success text only
    EXPECT_EQ(rowCount(db), 2);

    // The credit is used up: even a small withdrawal asks.
    in.amountText = QStringLiteral("1");
    // The earlier 150000 withdrawal used up the credit, so a withdrawal of 1 asks, and Yes saves.
    ScriptedPrompter yes({Answer::Yes});
    EXPECT_EQ(saveStudentReceipt(db, yes, in).status, ReceiptResult::Saved);
    EXPECT_EQ(yes.ids(), (QList<int>{14092, 0}));
    EXPECT_EQ(rowCount(db), 3);
}

// The period end is read when saving: a period closed on another workstation after the window
// opened (and after the first check passed) refuses the row.
TEST_P(ReceiptTest, PeriodCloseIsReadAtSaveTime)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    prepare(db);
    // A second connection stands in for another workstation that writes the period end.
    auto other = tdb.connectAgain();
    ASSERT_TRUE(other);
    StudentReceiptInput in = validInput();
    in.dateText = QStringLiteral("1405/09/25");

    ScriptedPrompter prompter;
    ASSERT_EQ(saveStudentReceipt(db, prompter, in).status, ReceiptResult::Saved);
    CSettingSet settings(*other);
    ASSERT_TRUE(settings.Open());
    // The end 14050930 covers 1405/09/25, which the first connection has just saved.
    ASSERT_TRUE(settings.WriteSetting(CSettingSet::PeriodEnd, 14050930, QString()));
    prompter.clear();
    EXPECT_EQ(saveStudentReceipt(db, prompter, in).status, ReceiptResult::Refused);
    EXPECT_EQ(prompter.ids(), QList<int>{14160});
    // Only the first save's row exists.
    EXPECT_EQ(rowCount(db), 1);
}

// Closing the period: right 86, a real date, the question that fits the direction, and the
// receipts of the closed days refused afterwards.
TEST_P(ReceiptTest, ClosingThePeriod)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // Right 86 is withheld, so the close is refused before the date is looked at.
    prepare(db, {86});
    ScriptedPrompter denied;
    EXPECT_EQ(closePeriod(db, denied, QStringLiteral("1405/09/30")), PeriodCloseResult::Refused);
    EXPECT_EQ(denied.ids(), QList<int>{14062});

    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tWorkGroup SET Permission = ?"), {QString(170, QLatin1Char('1'))}));
    ScriptedPrompter bad;
    // Month 00 is not a date and gives the same refusal as a day the month lacks.
    EXPECT_EQ(closePeriod(db, bad, QStringLiteral("1405/00/30")), PeriodCloseResult::Refused);
    EXPECT_EQ(bad.ids(), QList<int>{14050});
    ScriptedPrompter lacking; // the seventh month has 30 days
    EXPECT_EQ(closePeriod(db, lacking, QStringLiteral("1405/07/31")), PeriodCloseResult::Refused);
    EXPECT_EQ(lacking.ids(), QList<int>{14050});

    // Moving the end forward asks its own question, and Yes saves it.
    ScriptedPrompter forward({Answer::Yes});
    EXPECT_EQ(closePeriod(db, forward, QStringLiteral("1405/09/30")), PeriodCloseResult::Saved);
    EXPECT_EQ(forward.ids(), QList<int>{14159});
    int end = 0;
    ASSERT_TRUE(readPeriodEnd(db, &end));
    EXPECT_EQ(end, 14050930);
    // periodEndText turns the stored integer back into date text; 0, meaning no end is set, shows
    // as "-".
    EXPECT_EQ(periodEndText(end), QStringLiteral("1405/09/30"));
    EXPECT_EQ(periodEndText(0), QStringLiteral("-"));

    // Moving the end backwards asks a different question; No leaves 14050930 in place.
    ScriptedPrompter back({Answer::No});
    EXPECT_EQ(closePeriod(db, back, QStringLiteral("1405/09/01")), PeriodCloseResult::Cancelled);
    EXPECT_EQ(back.ids(), QList<int>{14158});
    ASSERT_TRUE(readPeriodEnd(db, &end));
    EXPECT_EQ(end, 14050930);

    // The day of the new end is closed for receipts.
    StudentReceiptInput in = validInput();
    in.dateText = QStringLiteral("1405/09/30");
    ScriptedPrompter receipt;
    EXPECT_EQ(saveStudentReceipt(db, receipt, in).status, ReceiptResult::Refused);
    EXPECT_EQ(receipt.ids(), QList<int>{14160});
}

// The institute's window: direction and method checked after the common ones; a car expense is
// paid with its car whatever the direction list said; other reasons keep the typed title.
TEST_P(ReceiptTest, InstituteReceipts)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    prepare(db);
    InstituteReceiptInput in;
    in.dateText = QStringLiteral("1405/09/21");
    in.time = 120000;
    in.amountText = QStringLiteral("3500000000");
    in.methodIndex = 2;
    // Reason index 5 is the car expense; carText becomes the row's Name.
    in.reasonIndex = 5; // car expense
    in.title = QStringLiteral("تعمیرگاه");
    in.carId = 9;
    in.carText = QStringLiteral("(9) پراید");

    const struct {
        const char *what;
        std::function<void(InstituteReceiptInput &)> change;
        int message;
    } refusals[] = {
        {"amount 0", [](InstituteReceiptInput &i) { i.amountText = QStringLiteral("0"); i.directionIndex = -1; }, 14047},
        {"no direction", [](InstituteReceiptInput &i) { i.directionIndex = -1; i.methodIndex = -1; }, 14048},
        {"no method", [](InstituteReceiptInput &i) { i.directionIndex = 0; i.methodIndex = -1; }, 14049},
    };
    for (const auto &c : refusals) {
        InstituteReceiptInput bad = in;
        c.change(bad);
        ScriptedPrompter prompter;
        EXPECT_EQ(saveInstituteReceipt(db, prompter, bad).status, ReceiptResult::Refused) << c.what;
        EXPECT_EQ(prompter.ids(), QList<int>{c.message}) << c.what;
    }
    EXPECT_EQ(rowCount(db), 0);

    // Direction 0 is given, yet the saved row has InteractType true, because a car expense is
    // always saved as paid.
    in.directionIndex = 0; // received, as the list was left
    ScriptedPrompter prompter;
    ReceiptResult r = saveInstituteReceipt(db, prompter, in);
    ASSERT_EQ(r.status, ReceiptResult::Saved) << db.lastError().toStdString();
    EXPECT_TRUE(r.row.InteractType);
    EXPECT_EQ(r.row.CarID, 9);
    EXPECT_EQ(r.row.Name, QStringLiteral("(9) پراید"));
    EXPECT_EQ(r.row.Amount, 3500000000LL);
    // An institute row belongs to no student, educator or employee.
    EXPECT_EQ(r.row.StudentID + r.row.EducatorID + r.row.EmployeeID, 0);
    EXPECT_EQ(counterpartOf(r.row).label, QStringLiteral("آموزشگاه"));

    // carId is still 9 in the input, but other reasons save CarID 0 and take the typed title as
    // Name.
    in.reasonIndex = 6; // other income
    in.directionIndex = 0;
    r = saveInstituteReceipt(db, prompter, in);
    ASSERT_EQ(r.status, ReceiptResult::Saved);
    EXPECT_FALSE(r.row.InteractType);
    EXPECT_EQ(r.row.CarID, 0);
    EXPECT_EQ(r.row.Name, QStringLiteral("تعمیرگاه"));
    EXPECT_EQ(r.row.InteractResult, int(OtherIncome));
}

// The school's own payments need right 91 and its receipts right 92; a car expense is a payment
// whatever the direction shown.
TEST_P(ReceiptTest, InstitutePaymentsAndReceiptsNeedTheirRights)
{
    // missing is the withheld right, direction 1 is a payment and direction 0 a receipt. The car
    // expense (reason index 5) counts as a payment: it is refused without 91 even at direction 0,
    // and it does not need 92.
    const struct {
        int missing;
        int reasonIndex;
        int direction;
        bool saved;
    } cases[] = {
        {91, 6, 1, false}, {91, 6, 0, true}, {91, 5, 0, false},
        {92, 6, 0, false}, {92, 6, 1, true}, {92, 5, 0, true},
    };
    for (const auto &c : cases) {
        // Rights differ per case, so each case gets its own database.
        ZV_OPEN_TEMP_DB(tdb, GetParam());
        Database &db = tdb.db();
        prepare(db, {c.missing});
        InstituteReceiptInput in;
        in.dateText = QStringLiteral("1405/09/21");
        in.time = 120000;
        in.amountText = QStringLiteral("5000");
        in.methodIndex = 0;
        in.reasonIndex = c.reasonIndex;
        in.directionIndex = c.direction;
        in.title = QStringLiteral("تعمیرگاه");
        ScriptedPrompter prompter;
        const ReceiptResult r = saveInstituteReceipt(db, prompter, in);
        const std::string what = std::to_string(c.missing) + "/" + std::to_string(c.reasonIndex) + "/" + std::to_string(c.direction);
        EXPECT_EQ(r.status == ReceiptResult::Saved, c.saved) << what;
        // Message 14062 appears exactly when the save is refused, and then it is the only id.
        EXPECT_EQ(prompter.ids().contains(14062), !c.saved) << what;
        if (!c.saved) {
            EXPECT_EQ(prompter.ids(), QList<int>{14062}) << what;
        }
        EXPECT_EQ(rowCount(db), c.saved ? 1 : 0) << what;
    }
}

// An educator's payment: paid, his name, the listed reason and method (salary and cash when
// nothing is chosen); the common checks still apply.
TEST_P(ReceiptTest, EducatorPayments)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    prepare(db);
    // Educator 3's name and family become the row's Name, "حسن مربی".
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tEducators (ID, Name, Family, Active) VALUES (3, 'حسن', 'مربی', 1)")));
    EducatorPaymentInput in;
    in.educatorId = 3;
    in.dateText = QStringLiteral("1405/09/21");
    in.time = 80000;
    in.amountText = QStringLiteral("0");
    ScriptedPrompter refused;
    EXPECT_EQ(saveEducatorPayment(db, refused, in).status, ReceiptResult::Refused);
    EXPECT_EQ(refused.ids(), QList<int>{14047});

    // With no reason or method chosen, the row is saved as MonthlySalary and Cash.
    in.amountText = QStringLiteral("45000000");
    ScriptedPrompter prompter;
    ReceiptResult r = saveEducatorPayment(db, prompter, in);
    ASSERT_EQ(r.status, ReceiptResult::Saved) << db.lastError().toStdString();
    EXPECT_TRUE(r.row.InteractType);
    EXPECT_EQ(r.row.InteractResult, int(MonthlySalary));
    EXPECT_EQ(r.row.OrderType, int(Cash));
    EXPECT_EQ(r.row.Name, QStringLiteral("حسن مربی"));
    EXPECT_EQ(counterpartOf(r.row).text, QStringLiteral("(3) حسن مربی"));

    in.reasonIndex = 1;
    // Here method index 2 is CurrentAccount, whereas the student window's index 2 is Cheque, so
    // the method lists differ between windows.
    in.methodIndex = 2;
    r = saveEducatorPayment(db, prompter, in);
    ASSERT_EQ(r.status, ReceiptResult::Saved);
    EXPECT_EQ(r.row.InteractResult, int(Advance));
    EXPECT_EQ(r.row.OrderType, int(CurrentAccount));
}

// instituteReasonChange reads only the reason and the current direction. Only CarExpense enables
// the car; CarExpense shows direction 1 and locks it. Tax shows 1 even when given 0, OtherIncome
// shows 0 when given 1, and CityExam keeps the given direction.
TEST(InstituteReasonRule, WhatEachReasonDoesToTheWindow)
{
    struct Case {
        int reason, direction;
        bool car;
        int shown;
        bool editable;
    } cases[] = {
        {CarExpense, 0, true, 1, false},
        {OtherIncome, 1, false, 0, true},
        {CityExam, 0, false, 0, true},
        {CityExam, 1, false, 1, true},
        {Tax, 0, false, 1, true},
    };
    for (const Case &c : cases) {
        const InstituteReasonEffect e = instituteReasonChange(c.reason, c.direction);
        EXPECT_EQ(e.carEnabled, c.car) << c.reason;
        EXPECT_EQ(e.direction, c.shown) << c.reason;
        EXPECT_EQ(e.directionEnabled, c.editable) << c.reason;
    }
}

// Instantiates the ReceiptTest cases; each one reads its backend through GetParam().
ZV_ACCOUNTING_BACKENDS(ReceiptTest);

// The ten placeholders are joined by '|' so that each filled part can be checked apart; the logo
// part is only checked to be filled.
TEST(StudentReceiptPage, EveryPlaceholderFilledAndEscaped)
{
    const QString tokens = QStringLiteral("[InstitueName]|[Title]|[AmountFee]|[StudentDesc]|[TransactSpec]|"
                                          "[DateTime]|[ResultType]|[Description]|[LogoPath]|[Oprator]");
    AccountingRow row;
    row.Date = 14050921;
    row.Time = 93005;
    row.Amount = 2500000000LL;
    row.StudentID = 42;
    row.InteractResult = Book;
    row.OrderType = Cheque;
    row.ReceiptNum = QStringLiteral("77");
    // Markup in the description and the family name must come out escaped.
    row.Description = QStringLiteral("<b>x</b>");
    StudentReceiptPage page;
    page.instituteName = QStringLiteral("آموزشگاه & شرکا");
    page.studentName = QStringLiteral("سارا");
    page.studentFamily = QStringLiteral("<script>");
    page.male = false;
    page.operatorName = QStringLiteral("کاربر");
    page.importantNote = QStringLiteral("یادداشت");
    page.logoUrl = QStringLiteral("file:///school/logo.gif");
    const QString out = fillStudentReceipt(tokens, row, page);
    EXPECT_FALSE(out.contains(QLatin1Char('['))) << out.toStdString();
    const QStringList parts = out.split(QLatin1Char('|'));
    ASSERT_EQ(parts.size(), 10);
    EXPECT_EQ(parts[0], QStringLiteral("آموزشگاه &amp; شرکا"));
    EXPECT_EQ(parts[1], QStringLiteral("رسید هنرجو"));
    EXPECT_EQ(parts[2], QStringLiteral("2,500,000,000"));
    // The female student gets her title before the name; a double space is left before the dash
    // and the ID.
    EXPECT_EQ(parts[3], QStringLiteral("خانم سارا &lt;script&gt;  - 42"));
    EXPECT_EQ(parts[4], QStringLiteral(" طی چک به شماره 77 &lt;b&gt;x&lt;/b&gt;"));
    // Time 93005 is padded to 09:30:05 and placed before the date.
    EXPECT_EQ(parts[5], QStringLiteral("09:30:05 - 1405/09/21"));
    EXPECT_EQ(parts[6], QStringLiteral("کتاب"));
    EXPECT_EQ(parts[7], QStringLiteral("یادداشت"));
    EXPECT_EQ(parts[9], QStringLiteral("کاربر"));
}
