#include "time_sheet.h"

#include "session_codes.h"

#include "calendar/solar_date.h"

#include <QSqlQuery>
#include <QVector>

namespace sessions {

namespace {

// Starts a forward scan at the first row of the current filter.
bool startScan(CTimeSheetSet &set)
{
    if (!set.IsOpen() && !set.Requery())
        return false;
    set.MoveFirst();
    return true;
}

bool isSlot(const CTimeSheetSet &set, int date, int startTime, int educatorId)
{
    return set.Date == date && set.StartTime == startTime && set.EducatorID == educatorId;
}

int yearMonthOf(int date)
{
    return date / 100;
}

} // namespace

bool findSlot(CTimeSheetSet &set, int date, int startTime, int educatorId)
{
    return indexOfSlot(set, date, startTime, educatorId) >= 0;
}

int indexOfSlot(CTimeSheetSet &set, int date, int startTime, int educatorId)
{
    if (!startScan(set))
        return -1;
    for (int i = 0; !set.IsEOF(); set.MoveNext(), ++i)
        if (isSlot(set, date, startTime, educatorId))
            return i;
    return -1;
}

int codeOnDate(CTimeSheetSet &set, int date)
{
    if (!startScan(set))
        return 0;
    for (; !set.IsEOF(); set.MoveNext())
        if (set.Date == date && set.TransactID != TimeRestriction)
            return set.TransactID;
    return 0;
}

int codeOnMonthAndTime(CTimeSheetSet &set, int date, int startTime)
{
    if (!startScan(set))
        return 0;
    for (; !set.IsEOF(); set.MoveNext())
        if (yearMonthOf(set.Date) == yearMonthOf(date) && set.StartTime == startTime
            && set.TransactID != TimeRestriction)
            return set.TransactID;
    return 0;
}

int codeOfSlot(CTimeSheetSet &set, int date, int startTime, int educatorId)
{
    return findSlot(set, date, startTime, educatorId) ? set.TransactID : 0;
}

int studentOfSlot(CTimeSheetSet &set, int educatorId, int date, int startTime)
{
    return findSlot(set, date, startTime, educatorId) ? set.StudentID : 0;
}

bool intervalsOverlap(int aStart, int aEnd, int bStart, int bEnd)
{
    // Two half-open intervals meet when each starts before the other ends. This covers a row
    // whose start or end lies inside the new interval and also a row that encloses it whole
    // (7:00-11:00 against 8:00-10:00); sessions that only touch (8:00-10:00, 10:00-12:00) do
    // not overlap.
    return aStart < bEnd && bStart < aEnd;
}

int overlapIndex(CTimeSheetSet &set, int date, int start, int end, int studentId)
{
    if (!startScan(set))
        return -1;
    for (int i = 0; !set.IsEOF(); set.MoveNext(), ++i)
        if (set.StudentID == studentId && set.Date == date
            && intervalsOverlap(set.StartTime, set.EndTime, start, end))
            return i;
    return -1;
}

bool deleteSlot(CTimeSheetSet &set, int date, int startTime, int educatorId)
{
    if (!startScan(set))
        return false;
    Transaction tx(set.database());
    if (!tx.ok())
        return false;
    while (!set.IsEOF()) {
        if (isSlot(set, date, startTime, educatorId)) {
            if (!set.Delete()) {
                set.Requery(); // the snapshot lost rows the rollback keeps
                return false;
            }
        }
        set.MoveNext();
    }
    if (!tx.commit()) {
        set.Requery();
        return false;
    }
    return true;
}

bool monthPresent(CTimeSheetSet &set, int date)
{
    if (!startScan(set))
        return false;
    for (; !set.IsEOF(); set.MoveNext())
        if (yearMonthOf(set.Date) == yearMonthOf(date))
            return true;
    return false;
}

int countFromDate(CTimeSheetSet &set, int studentId, int fromDate, int mode)
{
    if (!startScan(set))
        return 0;
    int n = 0;
    for (; !set.IsEOF(); set.MoveNext()) {
        if (set.StudentID != studentId || set.Date < fromDate)
            continue;
        if (mode == 1 && set.TransactID != Booked && set.TransactID != Supplementary)
            continue;
        ++n;
    }
    return n;
}

int effectiveCount(CTimeSheetSet &set)
{
    if (!startScan(set))
        return 0;
    int n = 0;
    for (; !set.IsEOF(); set.MoveNext()) {
        switch (set.TransactID) {
        case Booked:
        case Held:
        case StudentAbsent:
        case Supplementary:
            ++n;
            break;
        default:
            break;
        }
    }
    return n;
}

std::array<int, 13> Statistics::values() const
{
    return {temporary,         bookedFuture,        free,
            halfPrice,         held,                timeRestriction,
            cancelledBySchool, cancelledByEducator, cancelledByStudent,
            studentAbsent,     educatorAbsent,      repairs,
            supplementaryFuture};
}

namespace {

// today is taken once by the caller for all its rows, not from the clock for each row.
void count(Statistics &s, int code, int date, bool freeAlsoHalfPrice, int today)
{
    switch (code) {
    case Temporary:
        ++s.temporary;
        break;
    case Booked:
        ++(date < today ? s.held : s.bookedFuture);
        break;
    case Free:
        ++s.free;
        if (freeAlsoHalfPrice)
            ++s.halfPrice;
        break;
    case HalfPrice:
        ++s.halfPrice;
        break;
    case Supplementary:
        ++(date < today ? s.held : s.supplementaryFuture);
        break;
    case TimeRestriction:
        ++s.timeRestriction;
        break;
    case CancelledBySchool:
        ++s.cancelledBySchool;
        break;
    case CancelledByEducator:
        ++s.cancelledByEducator;
        break;
    case CancelledByStudent:
        ++s.cancelledByStudent;
        break;
    case StudentAbsent:
        ++s.studentAbsent;
        break;
    case EducatorAbsent:
        ++s.educatorAbsent;
        break;
    case Repairs:
        ++s.repairs;
        break;
    default: // Held, the holidays and unknown codes are counted nowhere
        break;
    }
}

} // namespace

Statistics studentStatistics(CTimeSheetSet &set, int studentId)
{
    Statistics s;
    if (!startScan(set))
        return s;
    const int today = SolarDate::TodayValue();
    for (const TimeSheetRow &row : set.Rows())
        if (row.StudentID == studentId)
            count(s, row.TransactID, row.Date, false, today);
    return s;
}

Statistics sessionStatistics(const QVector<QPair<int, int>> &codesAndDates)
{
    Statistics s;
    const int today = SolarDate::TodayValue();
    for (const auto &[code, date] : codesAndDates)
        count(s, code, date, false, today);
    return s;
}

Statistics educatorStatistics(CTimeSheetSet &set, int educatorId, int fromDate, int toDate)
{
    Statistics s;
    if (!startScan(set))
        return s;
    const int today = SolarDate::TodayValue();
    for (const TimeSheetRow &row : set.Rows())
        if (row.EducatorID == educatorId && row.Date >= fromDate && row.Date <= toDate)
            // A Free row of an educator also counts under HalfPrice. The educator lists and the
            // salary read these counters as they stand, so the double count is kept until it
            // is settled whether Free sessions are to count twice there.
            count(s, row.TransactID, row.Date, true, today);
    return s;
}

int takeSessionId(Database &db, int counter)
{
    CSettingSet setting(db);
    return setting.NextCounter(counter);
}

ActivationResult activateTemporary(Database &db, int studentId)
{
    // The count is only reported once the whole change is committed: on any failure nothing
    // changed and the count is 0.
    ActivationResult result;
    int activated = 0;
    Transaction tx(db);
    if (!tx.ok())
        return result;
    QSqlQuery q;
    if (!db.exec(QStringLiteral("SELECT zkey FROM tTimeSheet WHERE TransactID = ? AND StudentID = ? "
                                "ORDER BY Date, StartTime, zkey"),
                 {int(Temporary), studentId}, &q))
        return result;
    QVector<qint64> keys;
    while (q.next())
        keys.append(q.value(0).toLongLong());
    q.finish();
    for (qint64 key : qAsConst(keys)) {
        const int id = takeSessionId(db, CSettingSet::CounterActivated);
        if (id == 0)
            return result;
        QSqlQuery u;
        // The code condition keeps a row that another workstation activated meanwhile from being
        // renumbered a second time.
        if (!db.exec(QStringLiteral("UPDATE tTimeSheet SET ID = ?, TransactID = ? "
                                    "WHERE zkey = ? AND TransactID = ?"),
                     {id, int(Booked), key, int(Temporary)}, &u))
            return result;
        if (u.numRowsAffected() > 0)
            ++activated;
    }
    if (!tx.commit())
        return result;
    result.activated = activated;
    result.ok = true;
    return result;
}

} // namespace sessions
