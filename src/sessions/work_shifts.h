#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class CWorkTimeSet;
class Database;
class Prompter;

// Educator work shifts: one row of tEduWorkTime per educator and solar month. A shift has eight
// two-hour positions starting at 6:00, 6:30, 7:00 or 7:30 (the start index 0..3) and a rest kind
// (0 no rest: position 8 is the rest; 1 one hour, 2 two hours: position 4 is the rest).
namespace sessions {

constexpr int kPositions = 8;
constexpr int kFirstShiftYear = 1384;
constexpr int kLastShiftYear = 1405;
// Description of a shift with a separate rest between sessions.
QString separateRestMark();

// Start times 600, 630, 700, 730 of start index 0..3, and their texts "6", "6:30", "7", "7:30".
int shiftStartTime(int startIndex);
QString shiftStartText(int startIndex);
// "بدون استراحت", "1 ساعت", "2 ساعت".
QString restKindText(int restKind);

// The rest position of a rest kind: 8 for kind 0, 4 for kinds 1 and 2; 0 for an unknown kind.
int restPosition(int restKind);

struct SlotBounds {
    int start = 0; // hours*100+minutes; 0 when there is no such position
    int end = 0;
};
// Bounds of position 1..8 of a shift, from the position table.
SlotBounds positionBounds(int restKind, int startIndex, int position);
// The label of position 1..8: "6-8", "13:30-15:30", ..., "*" for the rest position; empty when
// the shift or position is unknown.
QString slotLabel(int restKind, int startIndex, int position);
// The string id of the label of a two-hour slot starting at startTime (3000..3034), 0 if none.
int slotLabelId(int startTime);

// An educator's shift of one month as the lookups of CWorkTimeSet find it.
struct MonthShift {
    bool exists = false; // a row with a known start time
    int startTime = 0;
    int startIndex = -1;
    int restKind = -1;
    bool separateRest = false;

    SlotBounds bounds(int position) const;
    QString label(int position) const;
    bool isRest(int position) const;
};
MonthShift monthShift(CWorkTimeSet &set, int educatorId, int year, int month);
// One row of tEduWorkTime of an educator's month: its ID (the rest kind), Time and whether its
// Description is the separate-rest mark.
struct ShiftRow {
    int restKind = 0;
    int time = 0;
    bool separateRest = false;
};
// The shift of an educator's month from its rows in key order, as monthShift reads it: the first
// row gives the rest kind and the separate-rest mark, the first row with a known start time gives
// the start; no such row: no shift.
MonthShift shiftOfRows(const QVector<ShiftRow> &rows);
// Every educator's shift of one month in one read (educators without a known start are absent),
// for the views that show many educators at once.
QHash<int, MonthShift> monthShifts(Database &db, int year, int month, bool *ok = nullptr);
// One educator's shift of one month, read as monthShifts reads it (the board of one educator).
MonthShift educatorMonthShift(Database &db, int educatorId, int year, int month, bool *ok = nullptr);

// Setting and deleting a shift.
struct ShiftRequest {
    int educatorId = 0;
    int year = 0;
    int month = 0;
    int startTime = 0; // 600, 630, 700 or 730; 0 when not chosen
    int restKind = 0;
    bool separateRest = false;
};

enum class ShiftResult {
    Done,          // the shift was set or deleted
    Incomplete,    // 14039: year, month or start missing
    AlreadySet,    // 14040: the educator has a shift for that month
    HasSessions,   // 14073: the month holds sessions of the educator
    Declined,      // the user answered No
    NotFound,      // there was no shift to delete (another workstation)
    DatabaseError, // reported
};

// Adds the shift unless the educator already has one for that month. Shows 14039, 14040, 14000
// (database closed) or 14001 (failed write).
ShiftResult setShift(Database &db, const ShiftRequest &request, Prompter &prompter);
// Deletes the educator's shift of a month when the month holds none of the educator's sessions
// (14073 otherwise), after the question "آیا مایلید این شیفت کاری مربی حذف شود؟".
ShiftResult deleteShift(Database &db, int educatorId, int year, int month, Prompter &prompter);
QString deleteShiftQuestion();

// The shift list: filters by year, month (0 for every one) and educator (0 for all), four sort
// orders.
enum class ShiftSort { YearMonthTime, EducatorYearMonth, TimeYearMonth, RestYearMonth };
QStringList shiftSortTexts();

struct ShiftListRow {
    int educatorId = 0;
    QString educatorName; // "(ID) Name Family"
    int year = 0;
    int month = 0;
    int startTime = 0;
    int restKind = 0;
    bool separateRest = false;
};
// Reads the shifts of the filter in the chosen order; false on a database error.
bool readShiftList(Database &db, int year, int month, int educatorId, ShiftSort sort,
                   QVector<ShiftListRow> &rows);

} // namespace sessions
