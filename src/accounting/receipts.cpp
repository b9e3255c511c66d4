#include "receipts.h"

#include "balance.h"
#include "codes.h"

#include "app/number_text.h"
#include "app/prompter.h"
#include "app/texts.h"
#include "calendar/solar_date.h"
#include "calendar/time_value.h"
#include "data/database.h"
#include "reports/template_engine.h"
#include "users/permissions.h"

namespace accounting {

namespace {

constexpr int kRightBackDated = 90;
constexpr int kRightWithdrawal = 14;

ReceiptResult refused(Prompter &prompter, int message, int title = texts::TitleMessage,
                      Icon icon = Icon::Information)
{
    prompter.show(message, title, icon);
    return {ReceiptResult::Refused, {}};
}

} // namespace

bool isInClosedPeriod(int date, int periodEnd) { return periodEnd != 0 && date <= periodEnd; }

bool readPeriodEnd(Database &db, int *periodEnd)
{
    QSqlQuery q(db.handle());
    if (!db.exec(QStringLiteral("SELECT intValue FROM tSetting WHERE ID = ?"), {int(CSettingSet::PeriodEnd)}, &q))
        return false;
    *periodEnd = q.next() ? q.value(0).toInt() : 0;
    return true;
}

QString savedText() { return QStringLiteral("سند با موفقیت در سیستم ثبت شد."); }

namespace {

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
    if (!date.ok() || date.year == 0 || date.month == 0 || date.day == 0)
        return refuse(prompter, 14003);
    // The time field is masked but not checked by its mask: 25:61:00 is refused here.
    if (time < 0 || time / 10000 > 23 || time / 100 % 100 > 59 || time % 100 > 59)
        return refuse(prompter, 14058);
    *day = date.value();
    if (*day < SolarDate::TodayValue() && !users::hasPermission(kRightBackDated))
        return refuse(prompter, 14192, texts::TitleAlert, Icon::Exclamation);
    int periodEnd = 0;
    if (!readPeriodEnd(db, &periodEnd)) {
        prompter.databaseError();
        return false;
    }
    if (isInClosedPeriod(*day, periodEnd))
        return refuse(prompter, 14160);
    const std::optional<qint64> typed = numbertext::parse(amountText);
    if (!typed || *typed <= 0)
        return refuse(prompter, 14047, texts::TitleError, Icon::Stop);
    *amount = *typed;
    return true;
}

// Writes the row; the period end is read again under the writers' lock, since it may have been
// closed since the checks (on another workstation too).
ReceiptResult insertRow(Database &db, Prompter &prompter, const AccountingRow &row)
{
    Transaction tx(db);
    int periodEnd = 0;
    if (!tx.ok() || !db.lock(Database::Lock::Accounting) || !readPeriodEnd(db, &periodEnd)) {
        prompter.databaseError();
        return {};
    }
    if (isInClosedPeriod(row.Date, periodEnd))
        return refused(prompter, 14160);
    CAccountingSet set(db);
    if (!set.OpenEmpty()) {
        prompter.show(14000, texts::TitleMessage, Icon::Information);
        return {};
    }
    set.AddNew();
    static_cast<AccountingRow &>(set) = row;
    if (!set.Update() || !tx.commit()) {
        prompter.databaseError();
        return {};
    }
    prompter.showText(savedText(), texts::TitleMessage, Icon::Information);
    return {ReceiptResult::Saved, set.Rows().isEmpty() ? row : set.Rows().last()};
}

} // namespace

ReceiptResult saveStudentReceipt(Database &db, Prompter &prompter, const StudentReceiptInput &input)
{
    int day = 0;
    qint64 typed = 0;
    if (!commonChecks(db, prompter, input.dateText, input.time, input.amountText, &day, &typed))
        return {ReceiptResult::Refused, {}};
    const qint64 amount = typed;
    if (input.methodIndex < 0 || input.methodIndex >= int(studentMethods().size()))
        return refused(prompter, 14049);
    if (input.reasonIndex < 0 || input.reasonIndex >= int(studentReasons().size()))
        return refused(prompter, 14051);
    const int reason = studentReasonAt(input.reasonIndex);

    StudentBalance student;
    if (!balanceOfStudent(db, input.studentId, SolarDate::TodayValue(), &student)) {
        prompter.databaseError();
        return {};
    }
    if (reason == Withdrawal) {
        if (!users::require(kRightWithdrawal, prompter))
            return {ReceiptResult::Refused, {}};
        if (amount > student.summary[BalanceSummary::Credit] || student.summary.debtor()) {
            if (prompter.show(14092, texts::TitleError, Icon::Stop, Buttons::YesNo) != Answer::Yes)
                return {ReceiptResult::Cancelled, {}};
        }
    }

    CStudentsSet students(db);
    students.SetFilter(QStringLiteral("ID = ?"), {input.studentId});
    if (!students.Open() || students.IsEOF()) {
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
    row.Name = students.Name + QLatin1Char(' ') + students.Family;

    return insertRow(db, prompter, row);
}

const std::array<ListEntry, 9> &instituteReasons()
{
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
    if (input.directionIndex != 0 && input.directionIndex != 1)
        return refused(prompter, 14048);
    if (input.methodIndex < 0 || input.methodIndex >= int(studentMethods().size()))
        return refused(prompter, 14049);
    const auto &reasons = instituteReasons();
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
    row.OrderType = methodCodeAt(input.methodIndex);
    row.ReceiptNum = input.number.trimmed();
    row.Description = input.description.trimmed();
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
    CEducatorsSet educators(db);
    educators.SetFilter(QStringLiteral("ID = ?"), {input.educatorId});
    if (!educators.Open() || educators.IsEOF()) {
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
    row.InteractType = true;
    row.OrderType = input.methodIndex >= 0 && input.methodIndex < int(methods.size())
                        ? methods[std::size_t(input.methodIndex)].code
                        : int(Cash);
    row.ReceiptNum = input.number.trimmed();
    row.Description = input.description.trimmed();
    row.Name = educators.Name + QLatin1Char(' ') + educators.Family;
    return insertRow(db, prompter, row);
}

QString fillStudentReceipt(QString templateText, const AccountingRow &row, const StudentReceiptPage &page)
{
    using reports::htmlText;
    const QString student = (page.male ? QStringLiteral("آقای") : QStringLiteral("خانم")) + QLatin1Char(' ')
                            + page.studentName + QLatin1Char(' ') + page.studentFamily + QLatin1Char(' ')
                            + QStringLiteral(" - ") + QString::number(row.StudentID);
    reports::Placeholders p;
    p.set(QStringLiteral("[InstitueName]"), htmlText(page.instituteName))
        .set(QStringLiteral("[Title]"), htmlText(QStringLiteral("رسید هنرجو")))
        .set(QStringLiteral("[AmountFee]"), htmlText(numbertext::format(row.Amount)))
        .set(QStringLiteral("[StudentDesc]"), htmlText(student))
        .set(QStringLiteral("[TransactSpec]"),
             htmlText(transactionWording(row.OrderType, row.ReceiptNum, row.Description)))
        .set(QStringLiteral("[DateTime]"),
             htmlText(timevalue::TimeToText(row.Time, false) + QStringLiteral(" - ") + SolarDate::ToText(row.Date)))
        .set(QStringLiteral("[ResultType]"), htmlText(reasonName(row.InteractResult)))
        .set(QStringLiteral("[Description]"), htmlText(page.importantNote))
        .set(QStringLiteral("[LogoPath]"), htmlText(page.logoUrl))
        .set(QStringLiteral("[Oprator]"), htmlText(page.operatorName));
    return p.applyTo(templateText);
}

} // namespace accounting
