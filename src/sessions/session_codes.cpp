/*
 * Maps session codes to display texts and list positions to codes. It also handles clock values
 * written as hours*100+minutes: applying a Delay, showing and reading it, and the half-hour picker
 * grid. codeName depends on today's date through isPast, so the same code can be named differently
 * from one day to the next.
 */
#include "session_codes.h"

#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/time_value.h"
#include "data/tables.h"

namespace sessions {

bool isPast(int date)
{
    // The comparison is strict, so a session dated today is not past.
    return date < SolarDate::TodayValue();
}

QString codeName(int code, int date, bool treatAsPast)
{
    // treatAsPast forces the past naming whatever the date is.
    const bool past = treatAsPast || isPast(date);
    int id = 0;
    switch (code) {
    case Booked:
        // Booked and Supplementary share text 2301 with Held once past; before that each has its
        // own text.
        id = past ? 2301 : 2300;
        break;
    case Supplementary:
        id = past ? 2301 : 2312;
        break;
    case Held:
        id = 2301;
        break;
    case CancelledBySchool:
        id = 2302;
        break;
    case CancelledByStudent:
        id = 2303;
        break;
    case CancelledByEducator:
        id = 2304;
        break;
    case StudentAbsent:
        id = 2305;
        break;
    case EducatorAbsent:
        id = 2306;
        break;
    case Repairs:
        id = 2307;
        break;
    case OfficialHoliday:
        id = 2308;
        break;
    case SchoolHoliday:
        id = 2309;
        break;
    case Free:
        id = 2310;
        break;
    case HalfPrice:
        id = 2311;
        break;
    case Temporary:
        id = 2320;
        break;
    case TimeRestriction:
        id = 2321;
        break;
    default:
        // An unknown code returns an empty string without any text lookup.
        return QString();
    }
    return texts::get(id);
}

int statusCodeAt(int index)
{
    // Out-of-range indexes give 0, which codeName treats as unknown, so statusText is then empty.
    if (index < 0 || index >= int(kStatusList.size()))
        return 0;
    return kStatusList[size_t(index)];
}

int statusIndexOf(int code)
{
    for (size_t i = 0; i < kStatusList.size(); ++i)
        if (kStatusList[i] == code)
            return int(i);
    return -1;
}

QString statusText(int index, int date)
{
    return codeName(statusCodeAt(index), date);
}

int effectiveStart(const TimeSheetRow &row)
{
    return timevalue::ApplyDelay(row.StartTime, row.Delay);
}

int effectiveEnd(const TimeSheetRow &row)
{
    return timevalue::ApplyDelay(row.EndTime, row.Delay);
}

bool isDelayAllowed(int delay)
{
    return timevalue::IsDelayAllowed(delay);
}

QString delayText(int delay)
{
    // -45 gives "-0:45", 130 gives "1:30"; minutes are padded to two digits.
    const int magnitude = delay < 0 ? -delay : delay;
    return QStringLiteral("%1%2:%3")
        .arg(delay < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

bool parseDelayText(const QString &text, int *delay)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        // The rest is trimmed again after the sign, so "- 1:30" is read as -130.
        t = t.mid(1).trimmed();
    } else if (t.startsWith(QLatin1Char('+'))) {
        t = t.mid(1).trimmed();
    }
    if (t.isEmpty())
        return false;
    int hours = 0;
    int minutes = 0;
    bool ok = false;
    const int colon = t.indexOf(QLatin1Char(':'));
    // In the colon form an empty hour counts as 0, so ":45" is 45. "1:5" gives 105. "1:" and
    // "1:075" are refused.
    if (colon >= 0) {
        const QString h = t.left(colon);
        const QString m = t.mid(colon + 1);
        hours = h.isEmpty() ? 0 : h.toInt(&ok);
        if (!h.isEmpty() && !ok)
            return false;
        minutes = m.toInt(&ok);
        if (!ok || m.size() > 2)
            return false;
    } else {
        // A plain number splits as hmm: "130" gives 1 hour 30 minutes, while "75" gives 75 minutes
        // and is refused below.
        const int value = t.toInt(&ok);
        if (!ok)
            return false;
        hours = value / 100;
        minutes = value % 100;
    }
    // Negative parts come from a second sign, such as "--45" or "1:-5", and are refused.
    if (hours < 0 || minutes < 0 || minutes >= 60)
        return false;
    // The allowed size of a Delay is not checked here: "300" parses to 300.
    const int magnitude = hours * 100 + minutes;
    *delay = negative ? -magnitude : magnitude;
    return true;
}

std::array<int, 36> halfHourGrid()
{
    std::array<int, 36> out{};
    for (int i = 0; i < 36; ++i)
        out[size_t(i)] = (6 + i / 2) * 100 + (i % 2) * 30;
    return out;
}

QString clockText(int hhmm)
{
    if (hhmm < 0)
        return QStringLiteral("%1:%2").arg(hhmm / 100).arg(hhmm % 100, 2, 10, QLatin1Char('0'));
    // Written by hand: every cell of a board or a list shows two of these.
    const int minutes = hhmm % 100;
    QString text = QString::number(hhmm / 100);
    text.reserve(text.size() + 3);
    text += QLatin1Char(':');
    text += QLatin1Char(char('0' + minutes / 10));
    text += QLatin1Char(char('0' + minutes % 10));
    return text;
}

} // namespace sessions
