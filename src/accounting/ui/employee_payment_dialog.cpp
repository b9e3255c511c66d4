/*
 * Records a payment to one employee and shows, beside the form, that employee's salary figures for
 * the current solar month. The constructor reads the employee's name once for the label and the
 * receipt, builds the form and an empty figures panel, then showFigures reads the month and fills
 * the panel, masked unless the user has the salary-values right. save gathers the fields into
 * EmployeePaymentInput for saveEmployeePayment; on failure it reads the figures again and keeps
 * the dialog open. accept closes after a successful save; saveAndPrint also writes and opens the
 * receipt and closes even if writing it failed.
 */
#include "employee_payment_dialog.h"
#include "receipt_fields.h"

#include "accounting/codes.h"
#include "base/navigator.h"
#include "base/number_text.h"
#include "base/prompter.h"
#include "users/permissions.h"
#include "calendar/solar_date.h"
#include "calendar/ui/date_field.h"
#include "controls/ui/dialog_buttons.h"
#include "data/people.h"
#include "reports/report_paths.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace accounting;

namespace {
// Without this right every figure shows as asterisks; the payment form itself stays usable.
constexpr int kRightSalaryValues = 108; // employees' salary values shown
} // namespace

EmployeePaymentDialog::EmployeePaymentDialog(Database &db, Prompter &prompter, int employeeId, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_employeeId(employeeId)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("پرداختی به کارمند"));
    setObjectName(QStringLiteral("employeePaymentDialog"));

    // When no employee is found, the label falls back to the bare id and m_name and m_family stay
    // empty, so the receipt prints empty names.
    QString who = QString::number(employeeId);
    if (const std::optional<Person> employee = findPerson(db, PersonKind::Employee, employeeId)) {
        who = employee->label();
        m_name = employee->name;
        m_family = employee->family;
    }
    const AmountFields fields = makeAmountFields(this);
    m_date = fields.date;
    m_time = fields.time;
    m_amount = fields.amount;
    m_methods = new QComboBox(this);
    m_methods->setObjectName(QStringLiteral("methodComboBox"));
    for (const ListEntry &e : employeeMethods())
        m_methods->addItem(QString::fromUtf16(e.text), e.code);
    m_reasons = new QComboBox(this);
    m_reasons->setObjectName(QStringLiteral("reasonComboBox"));
    for (const ListEntry &e : employeeReasons())
        m_reasons->addItem(QString::fromUtf16(e.text), e.code);
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("numberLineEdit"));
    m_number->setMaxLength(255);
    QHBoxLayout *descriptionRow = makeDescriptionRow(this, m_db, m_prompter, m_description);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("کارمند:"), new QLabel(who, this));
    form->addRow(QStringLiteral("تاریخ:"), m_date);
    form->addRow(QStringLiteral("زمان:"), m_time);
    form->addRow(QStringLiteral("مبلغ (ریال):"), fields.amountRow);
    form->addRow(QStringLiteral("نحوه پرداخت:"), m_methods);
    form->addRow(QStringLiteral("علت پرداخت:"), m_reasons);
    form->addRow(QStringLiteral("شماره:"), m_number);
    form->addRow(QStringLiteral("شرح:"), descriptionRow);

    // The panel title here and showFigures both take the month from today's date, not from the
    // date field, so a payment dated in another month still shows this month's figures.
    const SolarDate today = SolarDate::Today();
    auto *figures = new QGroupBox(QStringLiteral("ارقام ماه %1 %2").arg(today.MonthName()).arg(today.Year()), this);
    auto *figureForm = new QFormLayout(figures);
    // Labels start empty and are found later by object name, so showFigures' names must match
    // these exactly.
    const auto add = [&](const QString &label, const char *name) {
        auto *l = new QLabel(figures);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        figureForm->addRow(label, l);
    };
    add(QStringLiteral("حقوق پایه:"), "baseLabel");
    add(QStringLiteral("پاداش:"), "rewardLabel");
    add(QStringLiteral("اضافه کار:"), "overtimeLabel");
    add(QStringLiteral("دیگر اضافات:"), "extraLabel");
    add(QStringLiteral("حق بیمه:"), "insuranceLabel");
    add(QStringLiteral("مالیات حقوق:"), "taxLabel");
    add(QStringLiteral("دیگر کسورات:"), "deductionsLabel");
    add(QStringLiteral("دریافتی این ماه:"), "paidThisMonthLabel");
    add(QStringLiteral("مبلغ قابل پرداخت:"), "payableLabel");
    // Called after every figure label exists, since set looks each one up by name and skips any it
    // cannot find.
    showFigures();

    auto *buttons = okCancelRow(this, QStringLiteral("خروج"));
    if (auto *ok = findChild<QPushButton *>(QStringLiteral("okButton")))
        ok->setText(QStringLiteral("تائید"));
    auto *print = new QPushButton(QStringLiteral("چاپ "), this);
    print->setObjectName(QStringLiteral("printButton"));
    connect(print, &QPushButton::clicked, this, &EmployeePaymentDialog::saveAndPrint);
    buttons->insertWidget(buttons->count() - 1, print);

    auto *columns = new QHBoxLayout;
    // The form and the figures panel share the width three to two.
    columns->addLayout(form, 3);
    columns->addWidget(figures, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    setMinimumWidth(700);
}

// Returns nullptr when no label has that object name.
QLabel *EmployeePaymentDialog::figure(const QString &name) const { return findChild<QLabel *>(name); }

void EmployeePaymentDialog::showFigures()
{
    const SolarDate today = SolarDate::Today();
    // A failed read resets m_month to a default EmployeeMonth so no figures from an earlier read
    // stay on screen.
    if (!readEmployeeMonth(m_db, m_employeeId, today.Year(), today.Month(), &m_month))
        m_month = EmployeeMonth();
    // The salary's figures are shown only with the right to see them; the payment itself is
    // still made under the payment right.
    const bool shown = users::hasPermission(kRightSalaryValues);
    // Each figure is shown formatted, or as five asterisks without the right; a missing label is
    // skipped.
    const auto set = [this, shown](const char *name, qint64 v) {
        if (QLabel *l = figure(QLatin1String(name)))
            l->setText(shown ? numbertext::format(v) : QStringLiteral("*****"));
    };
    set("baseLabel", m_month.base);
    set("rewardLabel", m_month.reward);
    set("overtimeLabel", m_month.overtime);
    set("extraLabel", m_month.extra);
    set("insuranceLabel", m_month.insurance);
    set("taxLabel", m_month.tax);
    set("deductionsLabel", m_month.otherDeductions);
    set("paidThisMonthLabel", m_month.paidThisMonth);
    set("payableLabel", m_month.payable());
}

bool EmployeePaymentDialog::save()
{
    EmployeePaymentInput input;
    input.employeeId = m_employeeId;
    input.dateText = m_date->text();
    int time = 0;
    // A time field holding no valid value is sent as -1.
    input.time = m_time->value(&time) ? time : -1;
    input.amountText = m_amount->text();
    input.methodIndex = m_methods->currentIndex();
    input.reasonIndex = m_reasons->currentIndex();
    input.number = m_number->text();
    input.description = m_description->text();
    const ReceiptResult r = saveEmployeePayment(m_db, m_prompter, input);
    if (r.status != ReceiptResult::Saved) {
        // The figures are read again before returning, so the panel shows the month as it is
        // stored now.
        showFigures();
        return false;
    }
    m_saved = r.row;
    return true;
}

void EmployeePaymentDialog::accept()
{
    if (save())
        QDialog::accept();
}

void EmployeePaymentDialog::saveAndPrint()
{
    if (!save())
        return;
    const ReportPaths &paths = ReportPaths::current();
    const PaymentReceiptPage page = currentReceiptPage();
    const AccountingRow row = m_saved;
    if (writeReceiptPage(m_prompter, paths.templates.eduEmpReceipt, paths.exports.eduEmpRcp,
                         [&](const QString &t) {
                             // The employee's sex is not looked up, so nullopt is passed; the
                             // names are the ones read in the constructor.
                             return fillPaymentReceipt(t, row, Payee::Employee, std::nullopt, m_name, m_family, page);
                         },
                         &m_printedFile)) {
        Navigator::current().openReport(this, m_printedFile, m_prompter);
    }
    // QDialog::accept is called rather than the overridden accept, which would save the payment a
    // second time.
    QDialog::accept();
}
