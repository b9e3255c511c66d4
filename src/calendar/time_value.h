#pragma once
#include <QString>

// Times of day. The short form is hours * 100 + minutes (630 for 06:30), used by sessions, shifts
// and theory meetings; the long form is (hours * 100 + minutes) * 100 + seconds, used by meeting
// alerts. A session's `Delay` is a signed shift in the short form (30 half an hour later, -15 a
// quarter of an hour earlier, 100 one hour later).
namespace timevalue {

int MakeTime(int hour, int minute, int second, bool shortForm);
// "hh:mm" (short form) or "hh:mm:ss" (long form), each part zero-padded.
QString TimeToText(int value, bool shortForm);
// Reads "hh:mm" or "hh:mm:ss" as typed in a time field (blanks read as 0). Returns false when
// the text has fewer parts than the form needs or a part is out of range.
bool ParseTimeText(const QString &text, bool shortForm, int *value);

// Minutes since midnight of a short-form time, and back.
int ToMinutes(int hhmm);
int FromMinutes(int minutes);
// The length in minutes of a signed shift: sign * (|shift| / 100 * 60 + |shift| % 100).
int DelayToMinutes(int delay);
// The time a slot effectively starts (or ends) when it is shifted by delay.
int ApplyDelay(int hhmm, int delay);
// A shift is accepted when its absolute value in the short form is below 160 (at most one hour
// and 59 minutes).
bool IsDelayAllowed(int delay);

} // namespace timevalue
