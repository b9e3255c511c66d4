/*
 * Formats a yyyymmdd solar value as long Persian text through SolarDate, turning Western digits
 * into Extended Arabic-Indic ones.
 */
#include "persian_date_text.h"

#include "solar_date.h"

namespace {

QString persianDigits(int n)
{
    QString s = QString::number(n);
    // U+06F0 is the Persian zero, so 5 becomes U+06F5; a minus sign is kept.
    for (QChar &c : s)
        if (c.isDigit())
            c = QChar(0x06F0 + c.digitValue());
    return s;
}

} // namespace

QString persianLongDate(int value)
{
    int y = 0, m = 0, d = 0;
    SolarDate::SplitValue(value, y, m, d);
    const SolarDate date(y, m, d);
    // IsDay also fails outside the calendar's years.
    if (!date.IsDay())
        return QString();
    QString text = persianDigits(d) + QLatin1Char(' ') + SolarDate::MonthName(m) + QLatin1Char(' ') + persianDigits(y);
    const QString weekday = date.WeekdayName();
    // Empty for years before the first weekday year, which drops both the weekday and the comma.
    if (!weekday.isEmpty())
        text = weekday + QStringLiteral("، ") + text;
    return text;
}
