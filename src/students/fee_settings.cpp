/*
 * Keeps the eight licence-class fee tabs in the application settings, one number per field named
 * by the tab's prefix and the field name. Totals come from hours and hourly prices with arithmetic
 * that stops at the 64-bit maximum. FeePage holds all tabs in memory: load reads them, switchTo
 * keeps the edited values before changing tab, findInvalid checks every value, and save writes
 * them all.
 */
#include "fee_settings.h"

#include "base/number_text.h"
#include "base/settings.h"

#include <limits>

namespace students {

namespace {

// The order must match GradeFees::Field, because a field's enum value indexes this table.
const char *const kFieldNames[GradeFees::FieldCount] = {"ExcDuration",  "ExcHourPrice",   "ExcTotalPrice",
                                                         "TheoDuration", "TheoHourPrice",  "TheoTotalPrice",
                                                         "TotalPrice",   "DefSessionCount"};

bool isCount(int field)
{
    // Only the two hour fields and the session count are counts; findInvalid also holds these to
    // 32 bits.
    return field == GradeFees::ExcDuration || field == GradeFees::TheoDuration
           || field == GradeFees::DefSessionCount;
}

// Products of typed values stay within 64 bits: a value beyond the bound gives the bound.
qint64 product(qint64 a, qint64 b)
{
    // A zero or negative factor gives 0, so a negative hour or price never gives a negative total.
    // If a exceeds max / b the result is capped: a = 10 with b = max / 5 gives max.
    if (a <= 0 || b <= 0)
        return 0;
    const qint64 max = std::numeric_limits<qint64>::max();
    return a > max / b ? max : a * b;
}

qint64 sum(qint64 a, qint64 b)
{
    const qint64 max = std::numeric_limits<qint64>::max();
    // With the non-negative results of product, a sum past the maximum gives the maximum; a = max,
    // b = 1 gives max.
    return a > max - b ? max : a + b;
}

} // namespace

QString feeSettingName(const QString &prefix, int field)
{
    return prefix + QLatin1String(kFieldNames[field]);
}

bool drivesTotals(int field)
{
    return field == GradeFees::ExcDuration || field == GradeFees::ExcHourPrice || field == GradeFees::TheoDuration
           || field == GradeFees::TheoHourPrice;
}

void recomputeTotals(GradeFees &f)
{
    f[GradeFees::ExcTotalPrice] = product(f[GradeFees::ExcDuration], f[GradeFees::ExcHourPrice]);
    f[GradeFees::TheoTotalPrice] = product(f[GradeFees::TheoDuration], f[GradeFees::TheoHourPrice]);
    // Negative hours count as 0, and the division truncates: 25 practical hours give 12 sessions.
    f[GradeFees::DefSessionCount] = qMax<qint64>(0, f[GradeFees::ExcDuration]) / 2;
    f[GradeFees::TotalPrice] = sum(f[GradeFees::ExcTotalPrice], f[GradeFees::TheoTotalPrice]);
}

const QVector<FeeTab> &feeTabs()
{
    static const QVector<FeeTab> tabs = {
        {QStringLiteral("  پایه 3  "), QString()},
        {QStringLiteral("  پایه 2  "), QStringLiteral("P2")},
        {QStringLiteral("  پایه 1  "), QStringLiteral("P1")},
        {QStringLiteral("  موتور سیکلت  "), QStringLiteral("MO")},
        {QStringLiteral("  ویژه سبک  "), QStringLiteral("V")},
        {QStringLiteral("  ویژه نیمه سنگین  "), QStringLiteral("VSW")},
        {QStringLiteral("  ویژه سنگین  "), QStringLiteral("VW")},
        {QStringLiteral("  ویژه فوق سنگین  "), QStringLiteral("VHW")},
    };
    return tabs;
}

void FeePage::load()
{
    // Every field of every tab is read, and the first (general) tab becomes the shown one.
    for (int t = 0; t < feeTabs().size(); ++t)
        for (int f = 0; f < GradeFees::FieldCount; ++f)
            m_tabs[std::size_t(t)][f] = settings::number(feeSettingName(feeTabs().at(t).prefix, f));
    m_current = 0;
}

void FeePage::switchTo(int i, const GradeFees &shownValues)
{
    // The shown values are stored even when i is out of range; the shown tab then stays the same.
    m_tabs[std::size_t(m_current)] = shownValues;
    if (i >= 0 && i < int(m_tabs.size()))
        m_current = i;
}

bool FeePage::findInvalid(int *tab, int *field) const
{
    for (int t = 0; t < int(m_tabs.size()); ++t)
        for (int f = 0; f < GradeFees::FieldCount; ++f) {
            const qint64 v = m_tabs[std::size_t(t)][f];
            // Tabs are checked in order, then fields, so the first offending field of the lowest
            // tab is reported.
            if (v < 0 || !numbertext::isMoney(v) || (isCount(f) && v > std::numeric_limits<qint32>::max())) {
                *tab = t;
                *field = f;
                return true;
            }
        }
    return false;
}

bool FeePage::save() const
{
    bool ok = true;
    for (int t = 0; t < feeTabs().size(); ++t)
        for (int f = 0; f < GradeFees::FieldCount; ++f)
            ok = settings::setNumber(feeSettingName(feeTabs().at(t).prefix, f), m_tabs[std::size_t(t)][f]) && ok;
    return ok;
}

} // namespace students
