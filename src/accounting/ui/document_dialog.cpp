/*
 * Shows one stored accounting row as read-only labels and prints it as a document page. The
 * constructor turns the row into display texts once through documentView and lays them out as a
 * form with print and close buttons. print fills the transaction template with the row and the
 * institute's common receipt fields, keeps the written path in m_printedFile and opens it through
 * the navigator. The button and Ctrl+P both reach the same print path.
 */
#include "document_dialog.h"

#include "accounting/journal.h"
#include "accounting/receipts.h"
#include "base/navigator.h"
#include "reports/report_paths.h"
#include "reports/template_engine.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace accounting;

DocumentDialog::DocumentDialog(Prompter &prompter, const AccountingRow &row, QWidget *parent)
    : QDialog(parent), m_prompter(prompter), m_row(row)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("نمایش و چاپ سند مالی"));
    setObjectName(QStringLiteral("documentDialog"));
    // Every label text comes from this one view of the row given at construction; the labels are
    // not refreshed afterwards.
    const DocumentView v = documentView(row);
    auto *form = new QFormLayout;
    // Makes one mouse-selectable label per field and names it so valueLabel can find it; rows
    // appear in the form in call order, top to bottom.
    const auto add = [&](const QString &label, const QString &value, const char *name) {
        auto *l = new QLabel(value, this);
        l->setObjectName(QLatin1String(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Numbers and Persian texts start at the same edge, beside their labels.
        l->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        form->addRow(label, l);
    };
    add(QStringLiteral("تاریخ:"), v.date, "dateLabel");
    add(QStringLiteral("زمان:"), v.time, "timeLabel");
    add(QStringLiteral("طرف حساب:"), v.party, "partyLabel");
    add(QStringLiteral("نام:"), v.name, "nameLabel");
    add(QStringLiteral("نوع:"), v.direction, "directionLabel");
    add(QStringLiteral("علت:"), v.reason, "reasonLabel");
    add(QStringLiteral("نحوه:"), v.method, "methodLabel");
    add(QStringLiteral("شماره:"), v.number, "numberLabel");
    add(QStringLiteral("شرح:"), v.description, "descriptionLabel");
    add(QStringLiteral("مبلغ (ریال):"), v.amount, "amountLabel");

    auto *print = new QPushButton(QStringLiteral("چاپ "), this);
    print->setObjectName(QStringLiteral("printButton"));
    auto *close = new QPushButton(QStringLiteral("خروج"), this);
    close->setObjectName(QStringLiteral("cancelButton"));
    connect(print, &QPushButton::clicked, this, &DocumentDialog::print);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+P")), this, [this] { this->print(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(420);
}

// findChild searches all descendants and gives nullptr when no label carries that object name.
QLabel *DocumentDialog::valueLabel(const QString &name) const { return findChild<QLabel *>(name); }

void DocumentDialog::print()
{
    const ReportPaths &paths = ReportPaths::current();
    // Only the institute name, address, operator, note and logo are taken from the common receipt
    // page; the time and date are taken fresh for each print.
    const PaymentReceiptPage common = currentReceiptPage();
    DocumentPage page;
    page.instituteName = common.instituteName;
    page.instituteAddress = common.instituteAddress;
    page.operatorName = common.operatorName;
    page.importantNote = common.importantNote;
    page.logoUrl = common.logoUrl;
    page.timeDate = reports::currentTimeDateText();
    // The filler lambda captures by reference, so row and page must outlive the writeReceiptPage
    // call, which they do as locals.
    const AccountingRow row = m_row;
    // If writing the page fails, nothing is opened and the method returns.
    if (!writeReceiptPage(m_prompter, paths.templates.transaction, paths.reports.acc,
                          [&](const QString &t) { return fillDocumentPage(t, row, page); }, &m_printedFile))
        return;
    Navigator::current().openReport(this, m_printedFile, m_prompter);
}
