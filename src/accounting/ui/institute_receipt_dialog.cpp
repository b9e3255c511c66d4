/*
 * Records a receipt or a payment of the school itself, optionally tied to a car, and can print it.
 * The chosen reason drives the form: reasonChanged asks instituteReasonChange what the reason code
 * and the current direction imply, then enables the car list and sets and locks or frees the
 * direction. save collects every field into InstituteReceiptInput for saveInstituteReceipt and
 * keeps the stored row only on success. accept closes after a successful save; saveAndPrint also
 * writes the institute receipt from that row, opens it, and closes even if writing failed.
 */
#include "institute_receipt_dialog.h"
#include "receipt_fields.h"

#include "accounting/codes.h"
#include "accounting/journal.h"
#include "accounting/receipts.h"
#include "base/clock.h"
#include "base/navigator.h"
#include "base/number_text.h"
#include "calendar/solar_date.h"
#include "calendar/ui/date_field.h"
#include "controls/ui/dialog_buttons.h"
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

InstituteReceiptDialog::InstituteReceiptDialog(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("دریافتی/پرداختی آموزشگاه"));
    setObjectName(QStringLiteral("instituteReceiptDialog"));

    const AmountFields fields = makeAmountFields(this);
    m_date = fields.date;
    m_time = fields.time;
    m_amount = fields.amount;

    m_reasons = new QComboBox(this);
    m_reasons->setObjectName(QStringLiteral("reasonComboBox"));
    for (const ListEntry &e : instituteReasons())
        m_reasons->addItem(QString::fromUtf16(e.text), e.code);
    m_directions = new QComboBox(this);
    m_directions->setObjectName(QStringLiteral("directionComboBox"));
    m_directions->addItems({QStringLiteral("دریافت"), QStringLiteral("پرداخت")});
    // Direction and method start with no choice, so save sends -1 for any list the user leaves
    // empty, unless reasonChanged has set the direction.
    m_directions->setCurrentIndex(-1);
    m_methods = new QComboBox(this);
    m_methods->setObjectName(QStringLiteral("methodComboBox"));
    for (const ListEntry &e : studentMethods())
        m_methods->addItem(QString::fromUtf16(e.text), e.code);
    m_methods->setCurrentIndex(-1);
    m_cars = new QComboBox(this);
    m_cars->setObjectName(QStringLiteral("carComboBox"));
    // The cars as the journal lists them: by number, "(ID) Name CarNumber".
    QVector<JournalPerson> cars;
    // When the cars cannot be read, the list stays empty with no message; save then sends car id
    // 0, because an empty current item's data converts to 0, and an empty car text.
    if (journalPersons(db, JournalFilter::Cars, &cars))
        for (const JournalPerson &c : cars)
            m_cars->addItem(c.label, c.id);
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("titleLineEdit"));
    m_title->setMaxLength(255);
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("numberLineEdit"));
    m_number->setMaxLength(255);
    QHBoxLayout *descriptionRow = makeDescriptionRow(this, m_db, m_prompter, m_description);
    // The connection comes after the reasons are added, so filling the list does not call
    // reasonChanged; the constructor calls it once at the end instead.
    connect(m_reasons, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { reasonChanged(); });

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("تاریخ:"), m_date);
    form->addRow(QStringLiteral("زمان:"), m_time);
    form->addRow(QStringLiteral("مبلغ (ریال):"), fields.amountRow);
    form->addRow(QStringLiteral("بابت:"), m_reasons);
    form->addRow(QStringLiteral("نوع:"), m_directions);
    form->addRow(QStringLiteral("نحوه:"), m_methods);
    form->addRow(QStringLiteral("خودرو:"), m_cars);
    form->addRow(QStringLiteral("عنوان:"), m_title);
    form->addRow(QStringLiteral("شماره:"), m_number);
    form->addRow(QStringLiteral("شرح:"), descriptionRow);
    auto *buttons = okCancelRow(this, QStringLiteral("خروج"));
    if (auto *ok = findChild<QPushButton *>(QStringLiteral("okButton")))
        ok->setText(QStringLiteral("تائید"));
    auto *print = new QPushButton(QStringLiteral("چاپ "), this);
    print->setObjectName(QStringLiteral("printButton"));
    connect(print, &QPushButton::clicked, this, &InstituteReceiptDialog::saveAndPrint);
    buttons->insertWidget(buttons->count() - 1, print);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(460);
    // This runs only after the car and direction lists exist, and it applies the first reason's
    // effect to the fresh form.
    reasonChanged();
}

void InstituteReceiptDialog::reasonChanged()
{
    // The reason is passed as its code from the item data, while save sends the reason's position
    // in the list.
    const InstituteReasonEffect e = instituteReasonChange(m_reasons->currentData().toInt(), m_directions->currentIndex());
    m_cars->setEnabled(e.carEnabled);
    m_directions->setCurrentIndex(e.direction);
    m_directions->setEnabled(e.directionEnabled);
}

bool InstituteReceiptDialog::save()
{
    InstituteReceiptInput input;
    input.dateText = m_date->text();
    int time = 0;
    input.time = m_time->value(&time) ? time : -1;
    input.amountText = m_amount->text();
    input.directionIndex = m_directions->currentIndex();
    input.methodIndex = m_methods->currentIndex();
    input.reasonIndex = m_reasons->currentIndex();
    input.title = m_title->text();
    // Both the car's id and its shown label are sent, so the saved row can carry the car's text as
    // the list showed it.
    input.carId = m_cars->currentData().toInt();
    input.carText = m_cars->currentText();
    input.number = m_number->text();
    input.description = m_description->text();
    const ReceiptResult r = saveInstituteReceipt(m_db, m_prompter, input);
    // Any status other than Saved keeps the dialog open and leaves m_saved as it was.
    if (r.status != ReceiptResult::Saved)
        return false;
    m_saved = r.row;
    return true;
}

void InstituteReceiptDialog::accept()
{
    if (save())
        QDialog::accept();
}

void InstituteReceiptDialog::saveAndPrint()
{
    if (!save())
        return;
    const ReportPaths &paths = ReportPaths::current();
    const PaymentReceiptPage page = currentReceiptPage();
    const AccountingRow row = m_saved;
    if (writeReceiptPage(m_prompter, paths.templates.instReceipt, paths.exports.instRcpt,
                         [&](const QString &t) { return fillInstituteReceipt(t, row, page); }, &m_printedFile)) {
        Navigator::current().openReport(this, m_printedFile, m_prompter);
    }
    // QDialog::accept is called rather than the overridden accept, which would save the entry a
    // second time.
    QDialog::accept();
}
