/*
 * Records a payment to one educator and can print its receipt. The constructor builds the form
 * from the shared amount fields and the educator reason and method lists. save copies every field
 * into EducatorPaymentInput and leaves the checks and the storing to saveEducatorPayment, keeping
 * the stored row in m_saved only on success. accept closes only after a successful save.
 * saveAndPrint saves, writes the educator receipt from m_saved with the educator's name, family
 * and sex, opens it, and then closes the dialog even if writing the receipt failed.
 */
#include "educator_payment_dialog.h"
#include "receipt_fields.h"

#include "accounting/codes.h"
#include "accounting/receipts.h"
#include "base/clock.h"
#include "base/navigator.h"
#include "base/number_text.h"
#include "calendar/solar_date.h"
#include "calendar/ui/date_field.h"
#include "controls/ui/dialog_buttons.h"
#include "data/people.h"
#include "reports/report_paths.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace accounting;

EducatorPaymentDialog::EducatorPaymentDialog(Database &db, Prompter &prompter, int educatorId, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_educatorId(educatorId)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("پرداختی به مربیان"));
    setObjectName(QStringLiteral("educatorPaymentDialog"));

    // The educator's label is read once here and not refreshed while the dialog is open.
    auto *who = new QLabel(personLabelOf(db, PersonKind::Educator, educatorId), this);
    // makeAmountFields supplies the date, time and amount widgets plus amountRow, the layout that
    // holds the amount; the form takes that row rather than the bare edit.
    const AmountFields fields = makeAmountFields(this);
    m_date = fields.date;
    m_time = fields.time;
    m_amount = fields.amount;
    m_reasons = new QComboBox(this);
    m_reasons->setObjectName(QStringLiteral("reasonComboBox"));
    // Each item shows the entry's text and carries its code, but save sends the position, so the
    // items must stay in the order educatorReasons() gives them.
    for (const ListEntry &e : educatorReasons())
        m_reasons->addItem(QString::fromUtf16(e.text), e.code);
    m_methods = new QComboBox(this);
    m_methods->setObjectName(QStringLiteral("methodComboBox"));
    for (const ListEntry &e : educatorMethods())
        m_methods->addItem(QString::fromUtf16(e.text), e.code);
    m_number = new QLineEdit(this);
    m_number->setMaxLength(255);
    QHBoxLayout *descriptionRow = makeDescriptionRow(this, m_db, m_prompter, m_description);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("مربی:"), who);
    form->addRow(QStringLiteral("تاریخ:"), m_date);
    form->addRow(QStringLiteral("زمان:"), m_time);
    form->addRow(QStringLiteral("مبلغ (ریال):"), fields.amountRow);
    form->addRow(QStringLiteral("علت پرداخت:"), m_reasons);
    form->addRow(QStringLiteral("نحوه پرداخت:"), m_methods);
    form->addRow(QStringLiteral("شماره:"), m_number);
    form->addRow(QStringLiteral("شرح:"), descriptionRow);
    auto *buttons = okCancelRow(this, QStringLiteral("خروج"));
    // The OK button of okCancelRow is found by object name to relabel it; if none is found, it
    // keeps its own text.
    if (auto *ok = findChild<QPushButton *>(QStringLiteral("okButton")))
        ok->setText(QStringLiteral("تائید"));
    auto *print = new QPushButton(QStringLiteral("چاپ "), this);
    print->setObjectName(QStringLiteral("printButton"));
    connect(print, &QPushButton::clicked, this, &EducatorPaymentDialog::saveAndPrint);
    // The print button goes just before the row's last item.
    buttons->insertWidget(buttons->count() - 1, print);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(440);
}

bool EducatorPaymentDialog::save()
{
    EducatorPaymentInput input;
    input.educatorId = m_educatorId;
    input.dateText = m_date->text();
    int time = 0;
    // A time field holding no valid value is sent as -1.
    input.time = m_time->value(&time) ? time : -1;
    input.amountText = m_amount->text();
    input.reasonIndex = m_reasons->currentIndex();
    input.methodIndex = m_methods->currentIndex();
    input.number = m_number->text();
    input.description = m_description->text();
    const ReceiptResult r = saveEducatorPayment(m_db, m_prompter, input);
    // Any status other than Saved keeps the dialog open and leaves m_saved as it was.
    if (r.status != ReceiptResult::Saved)
        return false;
    m_saved = r.row;
    return true;
}

void EducatorPaymentDialog::accept()
{
    if (save())
        QDialog::accept();
}

void EducatorPaymentDialog::saveAndPrint()
{
    if (!save())
        return;
    // An educator who cannot be found gives a default Person, so the receipt is still written,
    // with that Person's default name fields.
    const Person educator = findPerson(m_db, PersonKind::Educator, m_educatorId).value_or(Person());
    const std::optional<bool> male = educator.male;
    const QString &name = educator.name;
    const QString &family = educator.family;
    const ReportPaths &paths = ReportPaths::current();
    const PaymentReceiptPage page = currentReceiptPage();
    const AccountingRow row = m_saved;
    if (writeReceiptPage(m_prompter, paths.templates.eduEmpReceipt, paths.exports.eduEmpRcp,
                         [&](const QString &t) { return fillPaymentReceipt(t, row, Payee::Educator, male, name, family, page); },
                         &m_printedFile)) {
        Navigator::current().openReport(this, m_printedFile, m_prompter);
    }
    // QDialog::accept is called rather than the overridden accept, which would save the payment a
    // second time.
    QDialog::accept();
}
