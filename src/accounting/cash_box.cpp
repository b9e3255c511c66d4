/*
 * Fills the template of a printed cash hand-over receipt and keeps the payer and receiver between
 * runs. fillCashBoxReceipt builds a placeholder table with every value passed through htmlText,
 * then applies it to the template text. lastCashBoxPeople and rememberCashBoxPeople read and write
 * the same six setting keys, so the window can prefill its fields. Date and amount are not
 * remembered.
 */
#include "cash_box.h"

#include "base/number_text.h"
#include "base/settings.h"
#include "calendar/solar_date.h"
#include "reports/template_engine.h"

namespace accounting {

namespace {

// Both parts are trimmed first. With neither present, twenty underscores leave a line to write on;
// with one present, the joining space is trimmed away again, e.g. an empty name and family X give
// X.
QString person(const QString &name, const QString &family)
{
    const QString n = name.trimmed(), f = family.trimmed();
    if (n.isEmpty() && f.isEmpty())
        return QString(20, QLatin1Char('_'));
    return (n + QLatin1Char(' ') + f).trimmed();
}

} // namespace

QString fillCashBoxReceipt(QString templateText, const CashBoxReceipt &r, const QString &instituteName,
                           const QString &timeDate)
{
    using reports::htmlText;
    reports::Placeholders p;
    // A date of 0 leaves the date placeholder empty, while an amount of 0 becomes ten underscores;
    // every value is escaped before it goes into the page.
    p.set(QStringLiteral("[instituename]"), htmlText(instituteName))
        .set(QStringLiteral("[timedate]"), htmlText(timeDate))
        .set(QStringLiteral("[transdate]"), htmlText(r.date ? SolarDate::ToText(r.date) : QString()))
        .set(QStringLiteral("[amount]"),
             htmlText(r.amount == 0 ? QString(10, QLatin1Char('_')) : numbertext::format(r.amount)))
        .set(QStringLiteral("[payername]"), htmlText(person(r.payerName, r.payerFamily)))
        .set(QStringLiteral("[recname]"), htmlText(person(r.receiverName, r.receiverFamily)))
        .set(QStringLiteral("[payertitle]"), htmlText(r.payerTitle))
        .set(QStringLiteral("[rectitle]"), htmlText(r.receiverTitle));
    return p.applyTo(templateText);
}

// Reads the keys that rememberCashBoxPeople writes; date and amount keep their zero defaults.
CashBoxReceipt lastCashBoxPeople()
{
    CashBoxReceipt r;
    r.payerTitle = settings::text(QStringLiteral("PayTitle"));
    r.payerName = settings::text(QStringLiteral("PayName"));
    r.payerFamily = settings::text(QStringLiteral("PayFamily"));
    r.receiverTitle = settings::text(QStringLiteral("RecTitle"));
    r.receiverName = settings::text(QStringLiteral("RecName"));
    r.receiverFamily = settings::text(QStringLiteral("RecFamily"));
    return r;
}

void rememberCashBoxPeople(const CashBoxReceipt &r)
{
    settings::setText(QStringLiteral("PayTitle"), r.payerTitle);
    settings::setText(QStringLiteral("PayName"), r.payerName);
    settings::setText(QStringLiteral("PayFamily"), r.payerFamily);
    settings::setText(QStringLiteral("RecTitle"), r.receiverTitle);
    settings::setText(QStringLiteral("RecName"), r.receiverName);
    settings::setText(QStringLiteral("RecFamily"), r.receiverFamily);
}

} // namespace accounting
