/*
 * Fills the educator's printed pages by replacing bracketed placeholders in a template text with
 * values from the month's work, the educator row and a header. Every free text goes through
 * pageText, amounts through numbertext::format and counts through QString::number. Each fill
 * builds one reports::Placeholders set and applies it once to the template. fillPaySlip only reads
 * the MonthWork, so its totals must already be computed by monthWork and computeTotals.
 */
#include "pay_slip.h"

#include "salary.h"

#include "base/number_text.h"
#include "calendar/solar_date.h"
#include "data/tables.h"
#include "reports/template_engine.h"

namespace staff {

namespace {

// Plain text for a page: escaped, and with "[" written as a character reference so that a name
// holding a placeholder's token is never filled again by a later placeholder.
QString pageText(const QString &plain)
{
    // The "[" replacement runs after htmlText, so the "&" of the reference it writes is not itself
    // passed through the escape; a name such as "[tax]" reaches the page as text and is never
    // taken for a token.
    return reports::htmlText(plain).replace(QLatin1Char('['), QStringLiteral("&#91;"));
}

} // namespace

QString paySlipTitle()
{
    return QStringLiteral("فیش حقوقی مربی");
}

QString salaryMonthText(int year, int month)
{
    // The month's name, a space and the year as digits; month 7 of 1405 gives the name of month 7
    // followed by " 1405".
    return SolarDate::MonthName(month) + QLatin1Char(' ') + QString::number(year);
}

QString fillPaySlip(QString templateText, const MonthWork &w, const EducatorRow &educator, const SlipHeader &header,
                    bool printVariant)
{
    // The local helper takes the name htmlText here, so every text value below is escaped and has
    // its "[" neutralised in the same way.
    const auto htmlText = pageText;
    // Amounts in rials with separators, as numbertext::format writes them.
    auto money = [](qint64 v) { return numbertext::format(v); };
    // Hour counts and the educator number as plain digits.
    auto number = [](qint64 v) { return QString::number(v); };
    const SalaryTerms &t = w.terms;
    reports::Placeholders p;
    // The name is trimmed so an empty Family leaves no trailing space. With printVariant the
    // "[extrahour]" slot gets w.empty, so the printed slip shows the empty hours twice; otherwise
    // it shows w.extra. "[overtime]" is whole overtime hours at the fee: 150 minutes at 100,000
    // gives 2 × 100,000 = 200,000.
    p.set(QStringLiteral("[createdate]"), htmlText(header.createdAt))
        .set(QStringLiteral("[edu_id]"), number(educator.ID))
        .set(QStringLiteral("[edu_name]"), htmlText((educator.Name + QLatin1Char(' ') + educator.Family).trimmed()))
        .set(QStringLiteral("[salarydate]"), htmlText(header.monthText))
        .set(QStringLiteral("[institue_name]"), htmlText(header.instituteName))
        .set(QStringLiteral("[title]"), htmlText(paySlipTitle()))
        .set(QStringLiteral("[amounthour]"), money(t.hourlyFee))
        .set(QStringLiteral("[workhour]"), number(w.work))
        .set(QStringLiteral("[absencehour]"), number(w.absence))
        .set(QStringLiteral("[ignoredhour]"), number(w.cancelled))
        .set(QStringLiteral("[extrahour]"), number(printVariant ? w.empty : w.extra))
        .set(QStringLiteral("[emptyhour]"), number(w.empty))
        .set(QStringLiteral("[repairhour]"), number(w.repair))
        .set(QStringLiteral("[prepay]"), money(w.advances))
        .set(QStringLiteral("[baseprice]"), money(t.baseSalary))
        .set(QStringLiteral("[benzene]"), money(t.benzene))
        .set(QStringLiteral("[carexp]"), money(t.carExpense))
        .set(QStringLiteral("[extended]"), money(t.extende))
        .set(QStringLiteral("[fractional]"), money(t.fractional))
        .set(QStringLiteral("[insurance]"), money(t.insurance))
        .set(QStringLiteral("[reward]"), money(t.reward))
        .set(QStringLiteral("[tax]"), money(t.tax))
        .set(QStringLiteral("[absence]"), money(w.absencePenalty))
        .set(QStringLiteral("[overtime]"), money(t.overtimePay()))
        .set(QStringLiteral("[produce]"), money(w.workValue))
        .set(QStringLiteral("[total_additional]"), money(w.credits))
        .set(QStringLiteral("[total_fractional]"), money(w.debits))
        .set(QStringLiteral("[totaldebit]"), money(w.debt))
        .set(QStringLiteral("[total]"), money(w.payable))
        .set(QStringLiteral("[predebit]"), money(w.previousDebit))
        .set(QStringLiteral("[precredit]"), money(w.previousCredit))
        .set(QStringLiteral("[payments]"), money(w.salary))
        .set(QStringLiteral("[periodic]"), money(w.periodic));
    // Values are filled in one pass over the set; no inserted text holds a bare "[", so no value
    // can be matched as a later placeholder.
    return p.applyTo(templateText);
}

QString fillSettlementForm(QString templateText, const EducatorRow &educator, const QString &instituteName,
                           const QString &timeDate, const QString &today)
{
    // The same escaping as the pay slip, for the settlement form's text values.
    const auto htmlText = pageText;
    reports::Placeholders p;
    // Only text fields of the educator row and the dates given by the caller; no amounts are
    // printed on this form.
    p.set(QStringLiteral("[timedate]"), htmlText(timeDate))
        .set(QStringLiteral("[eduname]"), htmlText((educator.Name + QLatin1Char(' ') + educator.Family).trimmed()))
        .set(QStringLiteral("[instituename]"), htmlText(instituteName))
        .set(QStringLiteral("[edufathername]"), htmlText(educator.FatherName))
        .set(QStringLiteral("[educardnum]"), htmlText(educator.EduCardID))
        .set(QStringLiteral("[date]"), htmlText(today));
    // The template comes back with the six placeholders replaced; any other bracketed text is left
    // as it stands.
    return p.applyTo(templateText);
}

} // namespace staff
