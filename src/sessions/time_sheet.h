#pragma once
#include "data/tables.h"

#include <QPair>
#include <QString>
#include <QVector>
#include <array>

class Database;

// The searches, counts and ID allocation of session rows. Each search runs over the rows of the
// set's current filter (the set is opened first when needed), starts from the first row and moves
// forward; a search that finds its row leaves the set positioned on it.
namespace sessions {

// The first row with that Date, StartTime and EducatorID.
bool findSlot(CTimeSheetSet &set, int date, int startTime, int educatorId);
// The number of rows before that row, -1 when there is none.
int indexOfSlot(CTimeSheetSet &set, int date, int startTime, int educatorId);
// The code of the first row of date that is not a TimeRestriction; 0 when none.
int codeOnDate(CTimeSheetSet &set, int date);
// The same for the first row of date's year and month with that StartTime; 0 when none.
int codeOnMonthAndTime(CTimeSheetSet &set, int date, int startTime);
// The code of the slot's row; 0 when none.
int codeOfSlot(CTimeSheetSet &set, int date, int startTime, int educatorId);
// The student of the slot's row; 0 when none.
int studentOfSlot(CTimeSheetSet &set, int educatorId, int date, int startTime);
// Whether the booked intervals [aStart, aEnd) and [bStart, bEnd) share any time.
bool intervalsOverlap(int aStart, int aEnd, int bStart, int bEnd);
// The index of the first row of the student on date whose booked interval (Delay ignored)
// overlaps [start, end); -1 when none.
int overlapIndex(CTimeSheetSet &set, int date, int start, int end, int studentId);
// Deletes every row of the slot; false on a database error.
bool deleteSlot(CTimeSheetSet &set, int date, int startTime, int educatorId);
// Whether any row lies in date's year and month.
bool monthPresent(CTimeSheetSet &set, int date);
// Rows of the student dated fromDate or later; mode 1 counts Booked and Supplementary only.
int countFromDate(CTimeSheetSet &set, int studentId, int fromDate, int mode);
// Rows of code Booked, Held, StudentAbsent or Supplementary.
int effectiveCount(CTimeSheetSet &set);

// The thirteen session counters, in their order of display.
struct Statistics {
    int temporary = 0;
    int bookedFuture = 0;
    int free = 0;
    int halfPrice = 0;
    int held = 0; // Booked or Supplementary dated before today
    int timeRestriction = 0;
    int cancelledBySchool = 0;
    int cancelledByEducator = 0;
    int cancelledByStudent = 0;
    int studentAbsent = 0;
    int educatorAbsent = 0;
    int repairs = 0;
    int supplementaryFuture = 0;

    std::array<int, 13> values() const;
};
// The counters of the student's rows among the rows of the filter.
Statistics studentStatistics(CTimeSheetSet &set, int studentId);
// The same counters of rows already read, each as its code and date.
Statistics sessionStatistics(const QVector<QPair<int, int>> &codesAndDates);
// The counters of the educator's rows dated fromDate..toDate among the rows of the filter.
Statistics educatorStatistics(CTimeSheetSet &set, int educatorId, int fromDate, int toDate);

// Takes the next session ID of a counter of tSetting (CSettingSet::CounterNew for new sessions,
// CounterActivated for activated ones, CounterBlocking for blocked slots); 0 on failure. Within
// a transaction the counter stays locked until the transaction ends.
int takeSessionId(Database &db, int counter);

struct ActivationResult {
    bool ok = false;
    int activated = 0;
};
// Turns every Temporary session of the student into a Booked one with a fresh ID from the
// activation counter, in the order Date, StartTime. One transaction: either all of them are
// activated or, on a database error, none is and the counter is left as it was.
ActivationResult activateTemporary(Database &db, int studentId);

} // namespace sessions
