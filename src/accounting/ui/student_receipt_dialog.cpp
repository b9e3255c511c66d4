/*
 * Builds the student receipt form from the shared amount and description fields plus method,
 * direction, reason and number inputs. save gathers them into a StudentReceiptInput for
 * saveStudentReceipt, which does the checking and prompting. Confirm saves and closes; the print
 * button saves, writes the receipt report from a template and the saved row, then closes. A failed
 * save keeps the dialog open with its values.
 */
#include "student_receipt_dialog.h"
#include "receipt_fields.h"

#include "accounting/codes.h"
#include "accounting/receipts.h"
#include "base/navigator.h"
#include "base/clock.h"
#include "base/installation_profile.h"
#include "base/number_text.h"
#include "base/prompter.h"
#include "base/settings.h"
#include "calendar/solar_date.h"
#include "calendar/ui/date_field.h"
#include "controls/ui/dialog_buttons.h"
#include "data/people.h"
#include "reports/report_paths.h"
#include "reports/report_producer.h"
#include "reports/template_engine.h"
#include "users/permissions.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QUrl>
#include <QVBoxLayout>

using namespace accounting;

StudentReceiptDialog::StudentReceiptDialog(Database &db, Prompter &prompter, int studentId, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_studentId(studentId)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("دریافتی و انصرافی هنرجو"));
    setObjectName(QStringLiteral("studentReceiptDialog"));

    const AmountFields fields = makeAmountFields(this);
    m_date = fields.date;
    m_time = fields.time;
    m_amount = fields.amount;
    m_amountText = fields.amountText;

    m_methods = new QComboBox(this);
    m_methods->setObjectName(QStringLiteral("methodComboBox"));
    for (const ListEntry &e : studentMethods())
        m_methods->addItem(QString::fromUtf16(e.text), e.code);
    // Index -1 leaves no method chosen until the user picks one; save then passes -1 as
    // methodIndex.
    m_methods->setCurrentIndex(-1);
    m_directions = new QComboBox(this);
    m_directions->setObjectName(QStringLiteral("directionComboBox"));
    // Only the position matters: save treats index 1 as a payment and anything else as a receipt.
    m_directions->addItems({QStringLiteral("دریافت"), QStringLiteral("پرداخت")});
    m_reasons = new QComboBox(this);
    m_reasons->setObjectName(QStringLiteral("reasonComboBox"));
    for (const ListEntry &e : studentReasons())
        m_reasons->addItem(QString::fromUtf16(e.text), e.code);
    m_reasons->setCurrentIndex(-1);
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("numberLineEdit"));
    m_number->setMaxLength(255);
    QHBoxLayout *descriptionRow = makeDescriptionRow(this, m_db, m_prompter, m_description);

    auto *student = new QLabel(personLabelOf(db, PersonKind::Student, studentId), this);
    student->setObjectName(QStringLiteral("studentLabel"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("هنرجو:"), student);
    form->addRow(QStringLiteral("تاریخ:"), m_date);
    form->addRow(QStringLiteral("زمان:"), m_time);
    form->addRow(QStringLiteral("مبلغ (ریال):"), fields.amountRow);
    form->addRow(QStringLiteral("نحوه:"), m_methods);
    form->addRow(QStringLiteral("نوع:"), m_directions);
    form->addRow(QStringLiteral("علت:"), m_reasons);
    form->addRow(QStringLiteral("شماره:"), m_number);
    form->addRow(QStringLiteral("شرح:"), descriptionRow);

    auto *buttons = okCancelRow(this, QStringLiteral("خروج"));
    if (auto *ok = findChild<QPushButton *>(QStringLiteral("okButton")))
        ok->setText(QStringLiteral("تائید"));
    m_print = new QPushButton(QStringLiteral("چاپ "), this);
    m_print->setObjectName(QStringLiteral("printButton"));
    connect(m_print, &QPushButton::clicked, this, &StudentReceiptDialog::saveAndPrint);
    buttons->insertWidget(buttons->count() - 1, m_print);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(460);
}

bool StudentReceiptDialog::save()
{
    StudentReceiptInput input;
    input.studentId = m_studentId;
    input.dateText = m_date->text();
    int time = 0;
    // An unreadable time is passed as -1, a value no HHMMSS time can take, so that
    // saveStudentReceipt can judge it.
    input.time = m_time->value(&time) ? time : -1;
    input.amountText = m_amount->text();
    input.methodIndex = m_methods->currentIndex();
    input.paid = m_directions->currentIndex() == 1;
    input.reasonIndex = m_reasons->currentIndex();
    input.number = m_number->text();
    input.description = m_description->text();
    const ReceiptResult result = saveStudentReceipt(m_db, m_prompter, input);
    // Any status other than Saved keeps the m_saved of an earlier save and the form open.
    if (result.status != ReceiptResult::Saved)
        return false;
    m_saved = result.row;
    return true;
}

void StudentReceiptDialog::accept()
{
    if (save())
        QDialog::accept();
}

void StudentReceiptDialog::saveAndPrint()
{
    if (!save())
        return;
    // printReceipt reads m_saved, so it runs only after save has set it; its failure is not
    // returned, so the dialog closes once the row is saved, printed or not.
    printReceipt();
    QDialog::accept();
}

void StudentReceiptDialog::printReceipt()
{
    const ReportPaths &paths = ReportPaths::current();
    StudentReceiptPage page;
    page.instituteName = InstallationProfile::current().instituteName;
    // When the student is not found, the names and gender keep page's defaults; value_or likewise
    // keeps the default gender when none is stored.
    if (const std::optional<Person> student = findPerson(m_db, PersonKind::Student, m_studentId)) {
        page.studentName = student->name;
        page.studentFamily = student->family;
        page.male = student->male.value_or(page.male);
    }
    page.operatorName = LoginState::current().issuerName();
    page.importantNote = settings::text(QStringLiteral("ImportantNote"));
    page.logoUrl = QUrl::fromLocalFile(paths.logo).toString(QUrl::FullyEncoded);
    // Fills the template text with m_saved and page and writes it to the stdRcp report. On failure
    // the method returns before m_printedFile is set, so printedFile() still names the previous
    // print or stays empty.
    if (!reports::writeReport(m_prompter, paths.templates.stdReceiptNoSessions,
                              [&](const QString &text) { return fillStudentReceipt(text, m_saved, page); },
                              paths.reports.stdRcp))
        return;
    m_printedFile = paths.reports.stdRcp;
    // The file is recorded either way; the viewer opens only while m_showReport is set.
    if (m_showReport)
        Navigator::current().openReport(this, m_printedFile, m_prompter);
}
