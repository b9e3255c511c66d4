/*
 * Edits an educator's salary terms for one month, and also provides the educator list filler
 * shared by the staff windows. Changing the educator, month or year runs load, which fills eleven
 * amount fields and two carry options from proposedTerms. Save reads them back through terms() and
 * hands them to saveTerms. kFieldNames ties together each field's object name, its key in
 * m_fields, and its place in the label and value arrays.
 */
#include "salary_terms_dialog.h"

#include "base/number_text.h"
#include "base/prompter.h"
#include "calendar/solar_date.h"
#include "data/tables.h"
#include "sessions/ui/educator_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace staff;

// The QSignalBlocker stops the clear and refill from firing currentIndexChanged, so connected fill
// or load slots do not run on a half-built list. It returns false, leaving the list empty, when
// the choices cannot be added. Otherwise the selection is selectedId, else the first entry, else
// none.
bool fillEducatorList(Database &db, QComboBox *list, int selectedId, bool activeOnly)
{
    const QSignalBlocker block(list);
    list->clear();
    if (!addEducatorChoices(list, db, activeOnly ? sessions::EducatorScope::ActiveOnly : sessions::EducatorScope::All))
        return false;
    const int index = list->findData(selectedId);
    list->setCurrentIndex(index >= 0 ? index : (list->count() > 0 ? 0 : -1));
    return true;
}

namespace {

// This order must match the labels array and the values array in load. The names also serve as
// object names and m_fields keys.
const char *const kFieldNames[] = {"AmountFee", "BaseSalary", "CarExpence", "Reward", "Benzene", "Extende",
                                   "OvertimeWork", "Insurance", "Tax", "Fractional", "AbsenceForfeit"};

} // namespace

SalaryTermsDialog::SalaryTermsDialog(Database &db, Prompter &prompter, int educatorId, int year, int month,
                                     QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(QStringLiteral("salaryTermsDialog"));
    setWindowTitle(QStringLiteral("تعیین حقوق مربیان"));

    m_educators = new QComboBox(this);
    m_educators->setObjectName(QStringLiteral("educatorComboBox"));
    fillEducatorList(db, m_educators, educatorId);
    m_months = new QComboBox(this);
    m_months->setObjectName(QStringLiteral("monthComboBox"));
    for (int m = 1; m <= 12; ++m)
        m_months->addItem(SolarDate::MonthName(m), m);
    m_months->setCurrentIndex(qBound(1, month, 12) - 1);
    m_years = new QComboBox(this);
    m_years->setObjectName(QStringLiteral("yearComboBox"));
    for (int y = kFirstSalaryYear; y <= kLastSalaryYear; ++y)
        m_years->addItem(QString::number(y), y);
    m_years->setCurrentIndex(qBound(kFirstSalaryYear, year, kLastSalaryYear) - kFirstSalaryYear);

    const QString labels[] = {QStringLiteral("دریافتی ساعتی:"), QStringLiteral("حقوق پایه:"),
                              QStringLiteral("مخارج خودرو:"),   QStringLiteral("پاداش:"),
                              QStringLiteral("هزینه بنزین:"),   QStringLiteral("دیگر اضافات:"),
                              QStringLiteral("اضافه کار (دقیقه):"), QStringLiteral("حق بیمه:"),
                              QStringLiteral("مالیات حقوق:"),   QStringLiteral("دیگر کسورات:"),
                              QStringLiteral("غیبت ساعتی:")};
    auto *grid = new QGridLayout;
    // Two fields per row: field i goes to row i/2. For example, i=10 (AbsenceForfeit) goes to row
    // 5, column 0.
    for (int i = 0; i < 11; ++i) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(kFieldNames[i]));
        // Digits only (separators allowed): a negative term would turn the formula round.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]{0,24}")), e));
        m_fields.insert(QLatin1String(kFieldNames[i]), e);
        grid->addWidget(new QLabel(labels[i], this), i / 2, (i % 2) * 2);
        grid->addWidget(e, i / 2, (i % 2) * 2 + 1);
    }
    m_carryFee = new QCheckBox(QStringLiteral("دریافتی ساعتی بطور خودکار به ماه بعد منتقل شود."), this);
    m_carryTerms = new QCheckBox(QStringLiteral("گزینه های حقوقی بطور خودکار به ماه بعد انتقال یابد."), this);

    auto *head = new QFormLayout;
    head->addRow(QStringLiteral("مربی:"), m_educators);
    auto *when = new QHBoxLayout;
    when->addWidget(new QLabel(QStringLiteral("ماه:"), this));
    when->addWidget(m_months);
    when->addWidget(new QLabel(QStringLiteral("سال:"), this));
    when->addWidget(m_years);
    when->addStretch();
    head->addRow(when);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Save)->setText(QStringLiteral("ثبت"));
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("بستن"));
    // Save is tied to save rather than accept, so the dialog stays open for further months or
    // educators. Close rejects.
    connect(buttons->button(QDialogButtonBox::Save), &QPushButton::clicked, this, &SalaryTermsDialog::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &SalaryTermsDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(grid);
    layout->addWidget(m_carryFee);
    layout->addWidget(m_carryTerms);
    layout->addWidget(buttons);

    // Switching educator, month or year replaces the shown fields with that month's proposed
    // terms, and unsaved entries are lost.
    for (QComboBox *c : {m_educators, m_months, m_years})
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, &SalaryTermsDialog::load);
    load();
}

SalaryTerms SalaryTermsDialog::terms() const
{
    // Each field's text is parsed by numbertext::fieldValue, so separators typed into it are
    // accepted.
    auto v = [this](const char *name) { return numbertext::fieldValue(m_fields.value(QLatin1String(name))->text()); };
    SalaryTerms t;
    t.hourlyFee = v("AmountFee");
    t.baseSalary = v("BaseSalary");
    t.carExpense = v("CarExpence");
    t.reward = v("Reward");
    t.benzene = v("Benzene");
    t.extende = v("Extende");
    t.overtimeMinutes = v("OvertimeWork");
    t.insurance = v("Insurance");
    t.tax = v("Tax");
    t.fractional = v("Fractional");
    t.absenceForfeit = v("AbsenceForfeit");
    t.carryFee = m_carryFee->isChecked();
    t.carryTerms = m_carryTerms->isChecked();
    return t;
}

// On a read failure the error is shown and the fields keep whatever they held before.
void SalaryTermsDialog::load()
{
    SalaryTerms t;
    if (!proposedTerms(m_db, m_educators->currentData().toInt(), m_years->currentData().toInt(),
                   m_months->currentData().toInt(), &t)) {
        m_prompter.databaseError();
        return;
    }
    const qint64 values[] = {t.hourlyFee, t.baseSalary, t.carExpense, t.reward, t.benzene, t.extende,
                             t.overtimeMinutes, t.insurance, t.tax, t.fractional, t.absenceForfeit};
    for (int i = 0; i < 11; ++i)
        m_fields.value(QLatin1String(kFieldNames[i]))->setText(numbertext::format(values[i]));
    m_carryFee->setChecked(t.carryFee);
    m_carryTerms->setChecked(t.carryTerms);
}

// Saves under the currently selected educator, year and month. The Save button ignores the
// returned result.
bool SalaryTermsDialog::save()
{
    return saveTerms(m_db, m_prompter, m_educators->currentData().toInt(), m_years->currentData().toInt(),
                     m_months->currentData().toInt(), terms());
}
