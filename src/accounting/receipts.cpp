/*
 * Validates and writes tAccounting rows for student receipts, the institute's own receipts and
 * payments, educator payments and employee payments, and fills the HTML receipt templates for
 * them. Each save function runs commonChecks, builds an AccountingRow from the input and hands it
 * to insertRow, which opens a transaction, takes the accounting lock, reads the period end again
 * and runs an optional recheck before adding the row. Student withdrawals and employee payments
 * loop: the question is asked outside the transaction and asked again when figures read under the
 * lock make it due anew. The fill functions collect placeholders and apply them in one pass.
 */
#include "receipts.h"

#include "balance.h"
#include "codes.h"

#include "base/installation_profile.h"
#include "base/number_text.h"
#include "base/settings.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/time_value.h"
#include "data/database.h"
#include "data/date_range.h"
#include "data/people.h"
#include "reports/report_paths.h"
#include "reports/report_producer.h"
#include "reports/template_engine.h"
#include "users/permissions.h"

#include <QSqlQuery>
#include <QUrl>
#include <functional>

namespace accounting {

namespace {

// The rights checked below: a date before today, the institute paying out, the institute taking
// in, and a student withdrawal.
constexpr int kRightBackDated = 90;
constexpr int kRightInstitutePayment = 91;
constexpr int kRightInstituteReceipt = 92;
constexpr int kRightWithdrawal = 14;

// Shows the message and returns Refused with an empty row.
ReceiptResult refused(Prompter &prompter, int message, int title = texts::TitleMessage,
                      Icon icon = Icon::Information)
{
    prompter.show(message, title, icon);
    return {ReceiptResult::Refused, {}};
}

} // namespace

// A periodEnd of 0 means nothing is closed; the end day itself counts as closed.
bool isInClosedPeriod(int date, int periodEnd) { return periodEnd != 0 && date <= periodEnd; }

bool readPeriodEnd(Database &db, int *periodEnd)
{
    QSqlQuery q(db.handle());
    if (!db.exec(QStringLiteral("SELECT intValue FROM tSetting WHERE ID = ?"), {int(CSettingSet::PeriodEnd)}, &q))
        return false;
    *periodEnd = q.next() ? q.value(0).toInt() : 0;
    return true;
}

// The text shown once a row has been saved.
QString savedText() { return QStringLiteral("سند با موفقیت در سیستم ثبت شد."); }

namespace {

// The bool form of refused, for commonChecks.
bool refuse(Prompter &prompter, int message, int title = texts::TitleMessage, Icon icon = Icon::Information)
{
    prompter.show(message, title, icon);
    return false;
}

// Checks 1 to 5, common to every receipt window: the database, the date, the time, a past date
// without right 90, the closed period, the amount. Fills day and amount; false when refused
// (the message is shown).
bool commonChecks(Database &db, Prompter &prompter, const QString &dateText, int time, const QString &amountText,
                  int *day, qint64 *amount)
{
    if (!db.isOpen())
        return refuse(prompter, 14009);
    const SolarDate::Parsed date = SolarDate::ParseText(dateText);
    // A day the month lacks (1404/07/31) would fall outside every month's sums.
    if (!date.isDay())
        return refuse(prompter, 14003);
    // The time field is masked but not checked by its mask: 25:61:00 is refused here.
    if (time < 0 || time / 10000 > 23 || time / 100 % 100 > 59 || time % 100 > 59)
        return refuse(prompter, 14058);
    *day = date.value();
    // Today itself passes; only earlier days need the right.
    if (*day < SolarDate::TodayValue() && !users::hasPermission(kRightBackDated))
        return refuse(prompter, 14192, texts::TitleAlert, Icon::Exclamation);
    int periodEnd = 0;
    // Read here so that a closed date is refused before any question is asked; insertRow reads it
    // again under the lock.
    if (!readPeriodEnd(db, &periodEnd)) {
        prompter.databaseError();
        return false;
    }
    if (isInClosedPeriod(*day, periodEnd))
        return refuse(prompter, 14160);
    const numbertext::TypedMoney typed = numbertext::parseMoney(amountText);
    // An over-long amount has its own message; anything else unparsable, zero or negative gets
    // 14047.
    if (typed.status == numbertext::Money::TooLong) {
        numbertext::refuseTooLong(prompter);
        return false;
    }
    if (!typed.ok() || typed.value <= 0)
        return refuse(prompter, 14047, texts::TitleError, Icon::Stop);
    *amount = typed.value;
    return true;
}

// What a check repeated inside the insert's transaction decides.
enum class Recheck { Write, AskAgain, Failed };

// Writes the row; the period end is read again under the writers' lock, since it may have been
// closed since the checks (on another workstation too). recheck, when given, runs under the same
// lock before the row is written; AskAgain rolls back so that the caller can ask its question
// again outside the transaction.
ReceiptResult insertRow(Database &db, Prompter &prompter, const AccountingRow &row,
                        const std::function<Recheck()> &recheck = {}, bool *askAgain = nullptr)
{
    Transaction tx(db);
    int periodEnd = 0;
    // Every later step of the transaction runs under the same accounting lock that closePeriod
    // takes.
    if (!tx.ok() || !db.lock(Database::Lock::Accounting) || !readPeriodEnd(db, &periodEnd)) {
        prompter.databaseError();
        return {};
    }
    // A date closed since the checks is refused with the same message as in commonChecks.
    if (isInClosedPeriod(row.Date, periodEnd))
        return refused(prompter, 14160);
    // A recheck that can return AskAgain needs a non-null askAgain; both callers pass one.
    // Returning before Update leaves the row unwritten.
    if (recheck) {
        const Recheck r = recheck();
        if (r == Recheck::Failed) {
            prompter.databaseError();
            return {};
        }
        if (r == Recheck::AskAgain) {
            *askAgain = true;
            return {ReceiptResult::Cancelled, {}};
        }
    }
    CAccountingSet set(db);
    if (!set.OpenEmpty()) {
        // Failing to open the set shows 14000 instead of the generic database error.
        prompter.show(14000, texts::TitleMessage, Icon::Information);
        return {};
    }
    set.AddNew();
    // AddNew starts a new record, and the assignment overwrites the set's AccountingRow part with
    // the given row before Update writes it.
    static_cast<AccountingRow &>(set) = row;
    if (!set.Update() || !tx.commit()) {
        prompter.databaseError();
        return {};
    }
    prompter.showText(savedText(), texts::TitleMessage, Icon::Information);
    // Returns the set's last row when it holds one, otherwise the row as given.
    return {ReceiptResult::Saved, set.Rows().isEmpty() ? row : set.Rows().last()};
}

// What the withdrawal question was decided on: the student's credit and debt.
struct WithdrawalBasis {
    qint64 credit = 0;
    bool debtor = false;
    // Both fields must match for a given answer to stand.
    bool operator==(const WithdrawalBasis &o) const { return credit == o.credit && debtor == o.debtor; }
};

bool readWithdrawalBasis(Database &db, int studentId, WithdrawalBasis *out)
{
    StudentBalance student;
    // The balance as of today, whatever the receipt's date.
    if (!balanceOfStudent(db, studentId, SolarDate::TodayValue(), &student))
        return false;
    out->credit = student.summary[BalanceSummary::Credit];
    out->debtor = student.summary.debtor();
    return true;
}

// Example: credit 100,000 and amount 150,000 need the question; amount 80,000 needs it only when
// the student is a debtor.
bool withdrawalNeedsQuestion(const WithdrawalBasis &b, qint64 amount) { return amount > b.credit || b.debtor; }

} // namespace

ReceiptResult saveStudentReceipt(Database &db, Prompter &prompter, const StudentReceiptInput &input)
{
    int day = 0;
    qint64 typed = 0;
    if (!commonChecks(db, prompter, input.dateText, input.time, input.amountText, &day, &typed))
        return {ReceiptResult::Refused, {}};
    const qint64 amount = typed;
    // Out-of-range indexes are refused here, while educator and employee payments fall back to a
    // default.
    if (input.methodIndex < 0 || input.methodIndex >= int(studentMethods().size()))
        return refused(prompter, 14049);
    if (input.reasonIndex < 0 || input.reasonIndex >= int(studentReasons().size()))
        return refused(prompter, 14051);
    const int reason = studentReasonAt(input.reasonIndex);

    // Only a withdrawal needs this right.
    if (reason == Withdrawal && !users::require(kRightWithdrawal, prompter))
        return {ReceiptResult::Refused, {}};

    std::optional<Person> student;
    // A missing student row is reported as a database error.
    if (!readPerson(db, PersonKind::Student, input.studentId, &student) || !student) {
        prompter.databaseError();
        return {};
    }

    AccountingRow row;
    row.Date = day;
    row.Time = input.time;
    row.Amount = amount;
    row.StudentID = input.studentId;
    row.UserID = LoginState::current().userId;
    row.InteractResult = reason;
    row.InteractType = input.paid;
    row.OrderType = methodCodeAt(input.methodIndex);
    row.ReceiptNum = input.number.trimmed();
    row.Description = input.description.trimmed();
    row.Name = student->fullName();
    // Every reason but a withdrawal is written without a question.
    if (reason != Withdrawal)
        return insertRow(db, prompter, row);

    // A withdrawal beyond the credit, or from a debtor, is written only once asked. The balance
    // is read again under the writers' lock: when it is no longer the one the answer was given
    // on (another workstation wrote meanwhile) and the question is due, it is asked again.
    for (;;) {
        WithdrawalBasis seen;
        // Read outside the transaction, before the question.
        if (!readWithdrawalBasis(db, input.studentId, &seen)) {
            prompter.databaseError();
            return {};
        }
        const bool asked = withdrawalNeedsQuestion(seen, amount);
        // Any answer but Yes cancels without writing.
        if (asked && prompter.show(14092, texts::TitleError, Icon::Stop, Buttons::YesNo) != Answer::Yes)
            return {ReceiptResult::Cancelled, {}};
        bool askAgain = false;
        const ReceiptResult r = insertRow(
            db, prompter, row,
            [&] {
                WithdrawalBasis now;
                if (!readWithdrawalBasis(db, input.studentId, &now))
                    return Recheck::Failed;
                const bool due = withdrawalNeedsQuestion(now, amount);
                // Example: a seen credit of 200 with amount 150 asks nothing; if a withdrawal
                // written meanwhile leaves the credit at 100, the question is due but was not
                // asked, so AskAgain. Asked at credit 100 with the same credit and debt under the
                // lock, the row is written; at credit 50 it is asked again.
                return due && (!asked || !(now == seen)) ? Recheck::AskAgain : Recheck::Write;
            },
            &askAgain);
        // askAgain is set only on the AskAgain path, which returned before writing, so the loop
        // reads the basis afresh and starts over.
        if (!askAgain)
            return r;
    }
}

const std::array<ListEntry, 9> &instituteReasons()
{
    // The list position is the window's index; reasonIndex picks the code by it.
    static const std::array<ListEntry, 9> list = {{{u"هزینه‌های جاری", RunningCosts},
                                                   {u"جلسات تئوری (دسته قبض)", TheorySessions},
                                                   {u"آزمون تئوری (دسته قبض)", TheoryExam},
                                                   {u"آزمون عملی (دسته قبض)", CityExam},
                                                   {u"کتاب", Book},
                                                   {u"هزینه خودرو", CarExpense},
                                                   {u"درآمدهای متفرقه", OtherIncome},
                                                   {u"مالیات", Tax},
                                                   {u"رسید پستی (دسته قبض)", PostalReceipt}}};
    return list;
}

InstituteReasonEffect instituteReasonChange(int reason, int direction)
{
    // Only CityExam passes the given direction through; every other reason gives fixed values.
    switch (reason) {
    case CarExpense:
        return {true, 1, false};
    case OtherIncome:
        return {false, 0, true};
    case CityExam:
        return {false, direction, true};
    default:
        return {false, 1, true};
    }
}

ReceiptResult saveInstituteReceipt(Database &db, Prompter &prompter, const InstituteReceiptInput &input)
{
    int day = 0;
    qint64 amount = 0;
    if (!commonChecks(db, prompter, input.dateText, input.time, input.amountText, &day, &amount))
        return {ReceiptResult::Refused, {}};
    // Index 1 means paid, 0 received.
    if (input.directionIndex != 0 && input.directionIndex != 1)
        return refused(prompter, 14048);
    // The method index is checked against studentMethods, as for student receipts.
    if (input.methodIndex < 0 || input.methodIndex >= int(studentMethods().size()))
        return refused(prompter, 14049);
    const auto &reasons = instituteReasons();
    // An out-of-range reason falls back to RunningCosts instead of being refused.
    const int reason = input.reasonIndex >= 0 && input.reasonIndex < int(reasons.size())
                           ? reasons[std::size_t(input.reasonIndex)].code
                           : int(RunningCosts);
    AccountingRow row;
    row.Date = day;
    row.Time = input.time;
    row.Amount = amount;
    row.UserID = LoginState::current().userId;
    row.InteractResult = reason;
    // A car expense is always money paid, whatever the list showed.
    row.InteractType = reason == CarExpense || input.directionIndex == 1;
    // Paying out and taking in are separate rights of the school's own documents.
    if (!users::require(row.InteractType ? kRightInstitutePayment : kRightInstituteReceipt, prompter))
        return {ReceiptResult::Refused, {}};
    row.OrderType = methodCodeAt(input.methodIndex);
    row.ReceiptNum = input.number.trimmed();
    row.Description = input.description.trimmed();
    // A car expense names the car and carries its CarID; every other reason uses the typed title,
    // and CarID stays 0.
    row.Name = reason == CarExpense ? input.carText : input.title.trimmed();
    row.CarID = reason == CarExpense ? input.carId : 0;
    return insertRow(db, prompter, row);
}

const std::array<ListEntry, 2> &educatorReasons()
{
    static const std::array<ListEntry, 2> list = {{{u"حقوق ماهیانه", MonthlySalary}, {u"مساعده", Advance}}};
    return list;
}

const std::array<ListEntry, 4> &educatorMethods()
{
    static const std::array<ListEntry, 4> list = {
        {{u"نقدی", Cash}, {u"چک", Cheque}, {u"واریز به حساب", CurrentAccount}, {u"کارت به کارت", CardToCard}}};
    return list;
}

ReceiptResult saveEducatorPayment(Database &db, Prompter &prompter, const EducatorPaymentInput &input)
{
    int day = 0;
    qint64 amount = 0;
    if (!commonChecks(db, prompter, input.dateText, input.time, input.amountText, &day, &amount))
        return {ReceiptResult::Refused, {}};
    std::optional<Person> educator;
    if (!readPerson(db, PersonKind::Educator, input.educatorId, &educator) || !educator) {
        prompter.databaseError();
        return {};
    }
    const auto &reasons = educatorReasons();
    const auto &methods = educatorMethods();
    AccountingRow row;
    row.Date = day;
    row.Time = input.time;
    row.Amount = amount;
    row.EducatorID = input.educatorId;
    row.UserID = LoginState::current().userId;
    row.InteractResult = input.reasonIndex >= 0 && input.reasonIndex < int(reasons.size())
                             ? reasons[std::size_t(input.reasonIndex)].code
                             : int(MonthlySalary);
    // An educator payment is always money paid; out-of-range reason and method indexes fall back
    // to MonthlySalary and Cash.
    row.InteractType = true;
    row.OrderType = input.methodIndex >= 0 && input.methodIndex < int(methods.size())
                        ? methods[std::size_t(input.methodIndex)].code
                        : int(Cash);
    row.ReceiptNum = input.number.trimmed();
    row.Description = input.description.trimmed();
    row.Name = educator->fullName();
    return insertRow(db, prompter, row);
}

const std::array<ListEntry, 5> &employeeMethods()
{
    static const std::array<ListEntry, 5> list = {{{u"نقدی", Cash},
                                                   {u"چک", Cheque},
                                                   {u"واریز به حساب", CurrentAccount},
                                                   {u"کارت به کارت", CardToCard},
                                                   {u"غیره", OtherMethod}}};
    return list;
}

const std::array<ListEntry, 3> &employeeReasons()
{
    static const std::array<ListEntry, 3> list = {
        {{u"حقوق ماهیانه", MonthlySalary}, {u"مساعده", Advance}, {u"غیره", Misc}}};
    return list;
}

namespace {

bool paidToEmployee(Database &db, int employeeId, int year, int month, qint64 *out)
{
    const DateRange range = DateRange::month(year, month);
    QSqlQuery q(db.handle());
    // Sums only the paid rows of this employee in the month, and no rows reads as 0; the
    // employee's ID is bound before the range's values, matching the order of the placeholders.
    if (!db.exec(QStringLiteral("SELECT CAST(SUM(Amount) AS BIGINT) FROM tAccounting WHERE EmployeeID = ? AND "
                                "InteractType <> 0 AND ")
                     + range.condition(),
                 QVariantList{employeeId} + range.params(), &q)
        || !q.next())
        return false;
    *out = q.value(0).toLongLong();
    return true;
}

} // namespace

bool readEmployeeMonth(Database &db, int employeeId, int year, int month, EmployeeMonth *out)
{
    CEmployeesSet employees(db);
    employees.SetFilter(QStringLiteral("ID = ?"), {employeeId});
    // False both when the query fails and when no employee has this ID; out is written only at the
    // end, so a failure leaves it untouched.
    if (!employees.Open() || employees.IsEOF())
        return false;
    EmployeeMonth m;
    m.base = employees.salBase;
    m.reward = employees.salReward;
    m.overtime = employees.salOvertimeWork;
    m.extra = employees.salExtend;
    m.insurance = employees.salInsurance;
    m.tax = employees.salTax;
    m.otherDeductions = employees.salFractional;
    if (!paidToEmployee(db, employeeId, year, month, &m.paidThisMonth))
        return false;
    *out = m;
    return true;
}

ReceiptResult saveEmployeePayment(Database &db, Prompter &prompter, const EmployeePaymentInput &input)
{
    int day = 0;
    qint64 amount = 0;
    if (!commonChecks(db, prompter, input.dateText, input.time, input.amountText, &day, &amount))
        return {ReceiptResult::Refused, {}};
    // The month checked is the current one, not the month of the receipt's date.
    const SolarDate today = SolarDate::Today();
    EmployeeMonth month;
    if (!readEmployeeMonth(db, input.employeeId, today.Year(), today.Month(), &month)) {
        prompter.databaseError();
        return {};
    }
    std::optional<Person> employee;
    if (!readPerson(db, PersonKind::Employee, input.employeeId, &employee) || !employee) {
        prompter.databaseError();
        return {};
    }
    const auto &reasons = employeeReasons();
    const auto &methods = employeeMethods();
    AccountingRow row;
    row.Date = day;
    row.Time = input.time;
    row.Amount = amount;
    row.EmployeeID = input.employeeId;
    row.UserID = LoginState::current().userId;
    // Always paid out; out-of-range indexes fall back to Misc and OtherMethod.
    row.InteractResult = input.reasonIndex >= 0 && input.reasonIndex < int(reasons.size())
                             ? reasons[std::size_t(input.reasonIndex)].code
                             : int(Misc);
    row.InteractType = true;
    row.OrderType = input.methodIndex >= 0 && input.methodIndex < int(methods.size())
                        ? methods[std::size_t(input.methodIndex)].code
                        : int(OtherMethod);
    row.ReceiptNum = input.number.trimmed();
    row.Description = input.description.trimmed();
    row.Name = employee->fullName();

    // Asked before the transaction; what was paid this month is read again under the lock, and
    // the question comes again when a payment written meanwhile makes it due on other figures.
    qint64 seenPaid = month.paidThisMonth;
    for (;;) {
        // Reset each round so that payable() works from the paid figure the coming question rests
        // on.
        month.paidThisMonth = seenPaid;
        const bool asked = amount > month.payable();
        if (asked && prompter.show(14124, texts::TitleMessage, Icon::Question, Buttons::YesNo) != Answer::Yes)
            return {ReceiptResult::Cancelled, {}};
        bool askAgain = false;
        qint64 nowPaid = seenPaid;
        const ReceiptResult r = insertRow(
            db, prompter, row,
            [&] {
                if (!paidToEmployee(db, input.employeeId, today.Year(), today.Month(), &nowPaid))
                    return Recheck::Failed;
                EmployeeMonth now = month;
                now.paidThisMonth = nowPaid;
                const bool due = amount > now.payable();
                // Example: a seen paid of 0 with an amount within payable() asks nothing; if a
                // payment written meanwhile brings paid to 300,000 and the amount now exceeds
                // payable(), AskAgain, and the next round asks on 300,000.
                return due && (!asked || nowPaid != seenPaid) ? Recheck::AskAgain : Recheck::Write;
            },
            &askAgain);
        if (!askAgain)
            return r;
        // nowPaid keeps the figure read under the lock through the rollback and becomes the basis
        // of the next question.
        seenPaid = nowPaid;
    }
}

namespace {

reports::Placeholders studentReceipt(const AccountingRow &row, const StudentReceiptPage &page)
{
    using reports::htmlText;
    // The title follows page.male, then come the name, the family and " - " with the student's ID.
    const QString student = (page.male ? QStringLiteral("آقای") : QStringLiteral("خانم")) + QLatin1Char(' ')
                            + page.studentName + QLatin1Char(' ') + page.studentFamily + QLatin1Char(' ')
                            + QStringLiteral(" - ") + QString::number(row.StudentID);
    reports::Placeholders p;
    // Every value passes through htmlText before it is substituted.
    p.set(QStringLiteral("[InstitueName]"), htmlText(page.instituteName))
        .set(QStringLiteral("[Title]"), htmlText(QStringLiteral("رسید هنرجو")))
        .set(QStringLiteral("[AmountFee]"), htmlText(numbertext::format(row.Amount)))
        .set(QStringLiteral("[AmountWords]"), htmlText(numbertext::words(row.Amount)))
        .set(QStringLiteral("[StudentDesc]"), htmlText(student))
        .set(QStringLiteral("[TransactSpec]"),
             htmlText(transactionWording(row.OrderType, row.ReceiptNum, row.Description)))
        .set(QStringLiteral("[DateTime]"),
             htmlText(timevalue::TimeToText(row.Time, false) + QStringLiteral(" - ") + SolarDate::ToText(row.Date)))
        .set(QStringLiteral("[ResultType]"), htmlText(reasonName(row.InteractResult)))
        .set(QStringLiteral("[Description]"), htmlText(page.importantNote))
        .set(QStringLiteral("[LogoPath]"), htmlText(page.logoUrl))
        .set(QStringLiteral("[Oprator]"), htmlText(page.operatorName));
    return p;
}

} // namespace

QString fillStudentReceipt(QString templateText, const AccountingRow &row, const StudentReceiptPage &page)
{
    return studentReceipt(row, page).applyTo(templateText);
}

QString fillStudentReceiptWithSessions(QString templateText, const AccountingRow &row,
                                       const StudentReceiptPage &page, const StudentReceiptSessions &sessions)
{
    using reports::htmlText;
    // The receipt's placeholders and the session table's in the same pass: the table's cells
    // (escaped already) are not searched for the receipt's tokens.
    reports::Placeholders p = studentReceipt(row, page);
    // sessionsTable is markup and goes in unescaped; the three totals are formatted and escaped
    // like the rest.
    p.set(QStringLiteral("[TotalPayment]"), htmlText(numbertext::format(sessions.totalPayment)))
        .set(QStringLiteral("[TotalDebit]"), htmlText(numbertext::format(sessions.totalDebit)))
        .set(QStringLiteral("[Remain]"), htmlText(numbertext::format(sessions.remaining)))
        .set(QStringLiteral("[Sessions]"), sessions.sessionsTable);
    return p.applyTo(templateText);
}

namespace {

// The placeholders shared by payment and institute receipts; callers add their own on top.
reports::Placeholders commonPage(const AccountingRow &row, const PaymentReceiptPage &page, const QString &title)
{
    using reports::htmlText;
    reports::Placeholders p;
    p.set(QStringLiteral("[InstitueName]"), htmlText(page.instituteName))
        .set(QStringLiteral("[InstitueAddress]"), htmlText(page.instituteAddress))
        .set(QStringLiteral("[Title]"), htmlText(title))
        .set(QStringLiteral("[AmountFee]"), htmlText(numbertext::format(row.Amount)))
        .set(QStringLiteral("[AmountWords]"), htmlText(numbertext::words(row.Amount)))
        .set(QStringLiteral("[DateTime]"),
             htmlText(timevalue::TimeToText(row.Time, false) + QStringLiteral(" - ") + SolarDate::ToText(row.Date)))
        .set(QStringLiteral("[Oprator]"), htmlText(page.operatorName))
        .set(QStringLiteral("[Description]"), htmlText(page.importantNote))
        .set(QStringLiteral("[LogoPath]"), htmlText(page.logoUrl));
    return p;
}

} // namespace

QString fillPaymentReceipt(QString templateText, const AccountingRow &row, Payee payee, std::optional<bool> male,
                           const QString &name, const QString &family, const PaymentReceiptPage &page)
{
    using reports::htmlText;
    const QString title = payee == Payee::Educator ? QStringLiteral("رسید مربی") : QStringLiteral("رسید پرداختی کارکنان");
    // No value gives the combined form for either sex; true and false pick the male and the female
    // form.
    const QString prefix = !male ? QStringLiteral("آقای/خانم") : *male ? QStringLiteral("آقای") : QStringLiteral("خانم");
    // Trimmed again so that a missing name or family leaves no stray space.
    const QString person = (name.trimmed() + QLatin1Char(' ') + family.trimmed()).trimmed();
    reports::Placeholders p = commonPage(row, page, title);
    // The same person fills both the name and the signature placeholders.
    p.set(QStringLiteral("[prefix]"), htmlText(prefix))
        .set(QStringLiteral("[name]"), htmlText(person))
        .set(QStringLiteral("[signname]"), htmlText(person))
        .set(QStringLiteral("[ordertype]"), htmlText(transactionWording(row.OrderType, row.ReceiptNum, row.Description)))
        .set(QStringLiteral("[resultspec]"), htmlText(reasonName(row.InteractResult)));
    return p.applyTo(templateText);
}

QString fillInstituteReceipt(QString templateText, const AccountingRow &row, const PaymentReceiptPage &page)
{
    using reports::htmlText;
    const bool paid = row.InteractType;
    reports::Placeholders p =
        commonPage(row, page, paid ? QStringLiteral("رسید پرداختی") : QStringLiteral("رسید دریافتی"));
    // The direction switches the counterparty label and the type word; the date also appears in
    // long form.
    p.set(QStringLiteral("[ThrdParity]"), htmlText(paid ? QStringLiteral("دریافت کننده") : QStringLiteral("پرداخت کننده")))
        .set(QStringLiteral("[Type]"), htmlText(paid ? QStringLiteral("پرداخت") : QStringLiteral("دریافت")))
        .set(QStringLiteral("[TransDate]"), htmlText(SolarDate(row.Date).ToLongText(true, true)))
        .set(QStringLiteral("[TransactSpec]"),
             htmlText(transactionWording(row.OrderType, row.ReceiptNum, row.Description)))
        .set(QStringLiteral("[Result]"), htmlText(reasonName(row.InteractResult)))
        .set(QStringLiteral("[Name]"), htmlText(row.Name));
    return p.applyTo(templateText);
}

bool writeReceiptPage(Prompter &prompter, const QString &templatePath, const QString &outputPath,
                      const std::function<QString(const QString &)> &fill, QString *written)
{
    // written is set only when the report was written.
    if (!reports::writeReport(prompter, templatePath, fill, outputPath))
        return false;
    *written = outputPath;
    return true;
}

PaymentReceiptPage currentReceiptPage()
{
    PaymentReceiptPage page;
    // Each value is read at call time from the current profile, settings, login and report paths,
    // and the logo path becomes a fully encoded file URL.
    page.instituteName = InstallationProfile::current().instituteName;
    page.instituteAddress = settings::text(QStringLiteral("InstitueAddress"));
    page.operatorName = LoginState::current().issuerName();
    page.importantNote = settings::text(QStringLiteral("ImportantNote"));
    page.logoUrl = QUrl::fromLocalFile(ReportPaths::current().logo).toString(QUrl::FullyEncoded);
    return page;
}

} // namespace accounting
