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

ReceiptResult saveStudentReceipt(Database &db, Prompter &prompter, const StudentReceiptInput &input)
{
    if (!db.isOpen())
        return refused(prompter, 14009);
    const SolarDate::Parsed date = SolarDate::ParseText(input.dateText);
    if (!date.ok() || date.year == 0 || date.month == 0 || date.day == 0)
        return refused(prompter, 14003);
    // The time field is masked but not checked by its mask: 25:61:00 is refused here.
    if (input.time < 0 || input.time / 10000 > 23 || input.time / 100 % 100 > 59 || input.time % 100 > 59)
        return refused(prompter, 14058);
    const int day = date.value();
    if (day < SolarDate::TodayValue() && !users::hasPermission(kRightBackDated))
        return refused(prompter, 14192, texts::TitleAlert, Icon::Exclamation);
    int periodEnd = 0;
    if (!readPeriodEnd(db, &periodEnd)) {
        prompter.databaseError();
        return {};
    }
    if (isInClosedPeriod(day, periodEnd))
        return refused(prompter, 14160);
    const std::optional<qint64> amount = numbertext::parse(input.amountText);
    if (!amount || *amount <= 0)
        return refused(prompter, 14047, texts::TitleError, Icon::Stop);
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
        if (*amount > student.summary[BalanceSummary::Credit] || student.summary.debtor()) {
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
    row.Amount = *amount;
    row.StudentID = input.studentId;
    row.UserID = LoginState::current().userId;
    row.InteractResult = reason;
    row.InteractType = input.paid;
    row.OrderType = methodCodeAt(input.methodIndex);
    row.ReceiptNum = input.number.trimmed();
    row.Description = input.description.trimmed();
    row.Name = students.Name + QLatin1Char(' ') + students.Family;

    Transaction tx(db);
    // The period may have been closed since the check above: read it again under the writers' lock.
    if (!tx.ok() || !db.lock(Database::Lock::Accounting) || !readPeriodEnd(db, &periodEnd)) {
        prompter.databaseError();
        return {};
    }
    if (isInClosedPeriod(day, periodEnd))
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
