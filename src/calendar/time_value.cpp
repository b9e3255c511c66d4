/*
 * Converts times of day between the short (hhmm) and long (hhmmss) integer forms, their
 * "hh:mm[:ss]" text and minutes since midnight, and applies a session's signed shift.
 * ParseTimeText reads each colon-separated part with readPart and builds the value with MakeTime;
 * ApplyDelay runs through ToMinutes, DelayToMinutes and FromMinutes so that minutes carry into
 * hours.
 */
#include "time_value.h"

#include "base/persian_text.h"

#include <QStringList>

namespace {

QString twoDigits(int n)
{
    // Only 0..9 get a leading zero; 10 and above, and negative numbers, are written as they are.
    return n >= 0 && n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
}

// Digits of a time part; blanks of the mask read as nothing, so "__" is 0.
int readPart(const QString &part, bool *ok)
{
    int value = 0;
    int digits = 0;
    for (const QChar c : part) {
        if (c.isDigit()) {
            value = value * 10 + c.digitValue();
            // A third digit fails the part, so "123" is refused rather than read as 123.
            if (++digits > 2) {
                *ok = false;
                return 0;
            }
        } else if (c != QLatin1Char('_') && !c.isSpace()) {
            *ok = false;
            return 0;
        }
    }
    return value;
}

} // namespace

namespace timevalue {

int MakeTime(int hour, int minute, int second, bool shortForm)
{
    // For example 6, 30, 15 gives 630, and 63015 in the long form.
    const int hhmm = hour * 100 + minute;
    return shortForm ? hhmm : hhmm * 100 + second;
}

QString TimeToText(int value, bool shortForm)
{
    // Scaling the short form by 100 lets both forms share one split: 630 becomes 63000, giving
    // 06:30.
    const int v = shortForm ? value * 100 : value;
    const int hours = v / 10000;
    const int minutes = v / 100 % 100;
    const int seconds = v % 100;
    QString text = twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes);
    if (!shortForm)
        text += QLatin1Char(':') + twoDigits(seconds);
    return text;
}

bool ParseTimeText(const QString &text, bool shortForm, int *value)
{
    // Persian and Arabic-Indic digits read as the ASCII ones.
    const QStringList parts = normalizeDigits(text).split(QLatin1Char(':'));
    const int needed = shortForm ? 2 : 3;
    // The part count must match the form exactly, so "06:30:00" is refused as a short time.
    if (parts.size() != needed)
        return false;
    // One flag is shared by all parts, so a bad part anywhere fails the whole text; a blank field
    // such as "__:__" reads as 00:00.
    bool ok = true;
    const int hour = readPart(parts.at(0), &ok);
    const int minute = readPart(parts.at(1), &ok);
    const int second = shortForm ? 0 : readPart(parts.at(2), &ok);
    if (!ok || hour > 23 || minute > 59 || second > 59)
        return false;
    if (value)
        *value = MakeTime(hour, minute, second, shortForm);
    return true;
}

int ToMinutes(int hhmm)
{
    return hhmm / 100 * 60 + hhmm % 100;
}

int FromMinutes(int minutes)
{
    return minutes / 60 * 100 + minutes % 60;
}

int DelayToMinutes(int delay)
{
    const int magnitude = delay < 0 ? -delay : delay;
    // For example -130 gives -(60 + 30) = -90 minutes.
    const int minutes = magnitude / 100 * 60 + magnitude % 100;
    return delay < 0 ? -minutes : minutes;
}

int ApplyDelay(int hhmm, int delay)
{
    // For example 630 with a shift of -45 is 390 - 45 = 345 minutes, which is 545 (05:45).
    return FromMinutes(ToMinutes(hhmm) + DelayToMinutes(delay));
}

bool IsDelayAllowed(int delay)
{
    // So 159 (one hour 59 minutes) is allowed and 160 is not.
    return delay > -160 && delay < 160;
}

} // namespace timevalue
