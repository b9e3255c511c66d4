#pragma once
#include "booking.h"

#include <QString>
#include <QVector>
#include <functional>

class Database;
class Prompter;

// Smart allocation: books a course of temporary sessions for the active student with one
// educator, one free position per usable day, through the same checks and the same slot lock as
// the board's add procedure; and the educator list with each educator's load over a period.
namespace sessions {

struct AllocationRequest {
    int fromDate = 0;
    int toDate = 0;
    int fromTime = 0;    // 0: from the first position
    int toTime = 2400;   // 2400: to the last position
    enum class Days { Every, Odd, Even, EveryNth } days = Days::Every;
    int everyNth = 2;    // Days::EveryNth: one session every N calendar days
    bool fridays = false;
    bool holidays = false;
    int wanted = 10;
    bool confirm = false; // ask before each session (Yes books, No next position, Cancel ends)
};

enum class AllocationStatus {
    Success,       // the wanted count was reached, the period ended or the user ended it
    NoShift,       // a month of the period has no shift for the educator (see booked)
    Refused,       // a right, the sex rule or the debt check refused (message shown)
    DatabaseError, // reported with 14001
};

struct AllocationResult {
    AllocationStatus status = AllocationStatus::Refused;
    int booked = 0;
    int firstDate = 0; // of the period actually run
    int lastDate = 0;
};

// The period of a request whose end is one year after the start: start + 10000, moved back to
// the last day of that month when the date does not exist (1403/12/30 -> 1404/12/29).
int yearAfter(int date);

// The check of the window's fields before listing or running: 14153 (start date), 14154 (end
// date, when the period has one), 14151 (end before start), 14152 (end time before start time;
// the window then resets its end-time list); 0 when they are right. Times: 0 and 2400 = no bound.
int allocationInputError(int fromDate, int toDate, bool periodHasEnd, int fromTime, int toTime);

// Books up to request.wanted sessions; progress(day, days) is called once per day of the period.
// Days before today are never booked. The question of each proposal goes through the Prompter.
AllocationResult runAllocation(Database &db, const ActiveStudent &student,
                               const EducatorInfo &educator, const QString &educatorName,
                               const AllocationRequest &request, Prompter &prompter,
                               const std::function<void(int, int)> &progress = {});

// The result text of a run (success, no shift before or after some sessions).
QString allocationResultText(const AllocationResult &result, const QString &fromDateText,
                             const QString &toDateText, const QString &fromTimeText,
                             const QString &toTimeText);

// The educator list of the allocation window: active educators of the car type (empty: any) and
// sex (1 male, 2 female, other both), with their load over the period and window; one grouped
// query for the loads and one for the shifts of the start month.
struct AllocationEducator {
    int id = 0;
    QString name;
    QString carType;
    int load = 0;
    bool hasShift = false; // in the start month; the list shows "<*>" otherwise
};
bool listAllocationEducators(Database &db, const QString &carType, int sex, int fromDate,
                             int toDate, int fromTime, int toTime, QVector<AllocationEducator> &out);

// The holidays of a range of dates.
bool holidayDates(Database &db, int fromDate, int toDate, QVector<int> &dates);

} // namespace sessions
