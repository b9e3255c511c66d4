/*
 * Builds the cash hand-over receipt dialog, prefilled with the payer and receiver remembered from
 * the last run, and prints the receipt by filling the receipt template into the report file.
 * receipt() reads the current fields into a CashBoxReceipt, and print() and done() both build on
 * it. print checks the amount, writes the report, records the file path and optionally opens it.
 * done() stores the two people whenever the dialog closes, whether through a button or Esc.
 */
#include "cash_box_dialog.h"

#include "base/navigator.h"
#include "base/clock.h"
#include "base/installation_profile.h"
#include "base/number_text.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/ui/date_field.h"
#include "reports/report_paths.h"
#include "reports/report_producer.h"
#include "reports/template_engine.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QVBoxLayout>

using namespace accounting;

namespace {

// The list is editable and the remembered value is set as its text, so a title that is not among
// the five items still appears as it was typed.
QComboBox *titleList(QWidget *parent, const QString &name, const QString &value)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    list->setEditable(true);
    list->addItems({QStringLiteral("آقای"), QStringLiteral("خانم"), QStringLiteral("مدیر آموزشگاه"),
                    QStringLiteral("مسئول صندوق"), QStringLiteral("حسابدار")});
    list->setCurrentText(value);
    return list;
}

QGroupBox *personGroup(QWidget *parent, const QString &title, QComboBox *titleBox, QLineEdit *name, QLineEdit *family)
{
    auto *group = new QGroupBox(title, parent);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("عنوان:"), titleBox);
    form->addRow(QStringLiteral("نام:"), name);
    form->addRow(QStringLiteral("نام خانوادگی:"), family);
    return group;
}

QLineEdit *textEdit(QWidget *parent, const QString &name, const QString &value)
{
    auto *edit = new QLineEdit(value, parent);
    edit->setObjectName(name);
    // Caps the typed text at 255 characters.
    edit->setMaxLength(255);
    return edit;
}

} // namespace

CashBoxDialog::CashBoxDialog(Prompter &prompter, QWidget *parent) : QDialog(parent), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("رسید تحویل صندوق"));
    setObjectName(QStringLiteral("cashBoxDialog"));
    // Read once here. The people are written back only by done(), so a print does not change what
    // the next dialog starts with.
    const CashBoxReceipt last = lastCashBoxPeople();

    m_date = new DateField(this);
    m_date->setObjectName(QStringLiteral("dateField"));
    // Unlike the people, the date is not remembered; it always starts at today.
    m_date->setValue(SolarDate::TodayValue());
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(QStringLiteral("amountLineEdit"));
    // Accepts only up to 18 digits, and an empty field. Separators or signs cannot be typed, and
    // the text is turned into a number by numbertext::fieldValue.
    m_amount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,18}")), m_amount));
    m_payerTitle = titleList(this, QStringLiteral("payerTitleComboBox"), last.payerTitle);
    m_payerName = textEdit(this, QStringLiteral("payerNameLineEdit"), last.payerName);
    m_payerFamily = textEdit(this, QStringLiteral("payerFamilyLineEdit"), last.payerFamily);
    m_recTitle = titleList(this, QStringLiteral("receiverTitleComboBox"), last.receiverTitle);
    m_recName = textEdit(this, QStringLiteral("receiverNameLineEdit"), last.receiverName);
    m_recFamily = textEdit(this, QStringLiteral("receiverFamilyLineEdit"), last.receiverFamily);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("تاریخ:"), m_date);
    form->addRow(QStringLiteral("مبلغ:"), m_amount);
    auto *people = new QHBoxLayout;
    people->addWidget(personGroup(this, QStringLiteral("پرداخت کننده"), m_payerTitle, m_payerName, m_payerFamily));
    people->addWidget(personGroup(this, QStringLiteral("دریافت کننده"), m_recTitle, m_recName, m_recFamily));

    auto *printButton = new QPushButton(QStringLiteral("چاپ رسید صندوق"), this);
    printButton->setObjectName(QStringLiteral("printButton"));
    printButton->setToolTip(QStringLiteral("چاپ رسید صندوق\nF2"));
    printButton->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("خروج"), this);
    close->setObjectName(QStringLiteral("cancelButton"));
    connect(printButton, &QPushButton::clicked, this, &CashBoxDialog::print);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // F2 prints in the same way as the default button.
    new QShortcut(QKeySequence(Qt::Key_F2), this, [this] { print(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(printButton);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(people);
    layout->addLayout(buttons);
}

CashBoxReceipt CashBoxDialog::receipt() const
{
    CashBoxReceipt r;
    r.date = m_date->value();
    r.amount = numbertext::fieldValue(m_amount->text());
    r.payerTitle = m_payerTitle->currentText().trimmed();
    r.payerName = m_payerName->text().trimmed();
    r.payerFamily = m_payerFamily->text().trimmed();
    r.receiverTitle = m_recTitle->currentText().trimmed();
    r.receiverName = m_recName->text().trimmed();
    r.receiverFamily = m_recFamily->text().trimmed();
    return r;
}

void CashBoxDialog::print()
{
    const ReportPaths &paths = ReportPaths::current();
    const CashBoxReceipt r = receipt();
    // An amount that numbertext::isMoney refuses is reported as too long and focus returns to the
    // field; no report is written.
    if (!numbertext::isMoney(r.amount)) {
        numbertext::refuseTooLong(m_prompter);
        m_amount->setFocus();
        return;
    }
    // The printing time joins the solar date and the clock time, for example the date text, " - "
    // and then 14:05:09.
    const QString printedAt = SolarDate::ToText(SolarDate::TodayValue()) + QStringLiteral(" - ")
                              + Clock::current().time().toString(QStringLiteral("HH:mm:ss"));
    // writeReport reads the cash-box template, passes its text through the lambda and writes the
    // result to the cashBoxRcp report path. When it returns false, m_printed and the viewer are
    // left untouched.
    if (!reports::writeReport(
            m_prompter, paths.templates.cashBoxReceipt,
            [&](const QString &text) {
                // The institute name is read from the current profile at print time.
                return fillCashBoxReceipt(text, r, InstallationProfile::current().instituteName, printedAt);
            },
            paths.reports.cashBoxRcp))
        return;
    // Set only after a successful write, so printedFile() stays empty until the first print
    // succeeds.
    m_printed = paths.reports.cashBoxRcp;
    // With setShowReport(false), the caller can print without opening the report viewer.
    if (m_showReport)
        Navigator::current().openReport(this, m_printed, m_prompter);
}

void CashBoxDialog::done(int result)
{
    // done() runs for accept and reject alike, so the people are remembered even when the dialog
    // is closed without printing.
    rememberCashBoxPeople(receipt());
    QDialog::done(result);
}
