#pragma once
#include "board_month.h"
#include "booking.h"

#include <QString>
#include <functional>
#include <optional>

class Database;
class Prompter;

// The commands of the educator board and its slot blocking. Each decides on the data of the cell
// it was given (row key, code, student, slot kind), checks its rights in the order of the board,
// shows its messages through the Prompter and tells the screen what to do next. Every write that
// depends on a slot being free runs in one transaction under the new-session counter's lock
// (row 106), as storeNewSession does, and checks the slot again there.
namespace sessions {

enum class BoardRight : int {
    Activate = 28,
    DeleteTemporary = 29,
    Allocate = 30,
    AllocationRun = 31,
    SwapStudent = 32,
    SessionDialog = 33,
    Change = 35,
    Block = 37,
    Unblock = 41,
};

enum class BoardAction {
    Nothing,           // nothing changed
    Refill,            // rebuild the month from the database
    OpenSessionDialog, // open "مشخصات جلسه" for the slot, then refill
};

struct BoardClickResult {
    BoardAction action = BoardAction::Nothing;
    AddResult add;            // when the click booked the slot
};

// The board a command acts on.
struct BoardContext {
    EducatorInfo educator;
    ActiveStudent student;
    BoardState state; // view-only, session target
};

// A click (or Enter) on a day cell.
BoardClickResult boardClick(Database &db, const BoardContext &board, const BoardSlot &cell,
                            Prompter &prompter);

// Insert on a day cell: OpenSessionDialog when the dialog may open; Refill after 14087.
BoardAction boardInsert(Database &db, const BoardContext &board, const BoardSlot &cell,
                        Prompter &prompter);

// After the session dialog saved an existing session whose Delay changed: asks 14118 and on Yes
// gives the educator's later sessions of that day (codes 1002, 1004, 2052, 3001, 3002, 4002, 861)
// the same Delay, in one statement. Returns the number of rows changed, -1 on a database error
// (reported).
int offerDelayToLaterSessions(Database &db, int educatorId, int date, int startTime, int delay,
                              Prompter &prompter);
// The statement itself, without the question.
int applyDelayToLaterSessions(Database &db, int educatorId, int date, int startTime, int delay);

// Deletes the temporary session a cell shows (its key, with its student as the guard); 14088 when
// it is gone or no longer temporary. True when the board should be refilled.
bool deleteShownTemporary(Database &db, const BoardSlot &cell, Prompter &prompter);

// F3: right 29; asks 14045 when the student has temporary rows and deletes all of them in one
// statement. Returns the number deleted, 0 when nothing was done, -1 on a database error.
int deleteStudentTemporaries(Database &db, int studentId, Prompter &prompter);

// F2: right 28; activates the student's temporary sessions (14025 when that fails).
bool activateFromBoard(Database &db, const BoardContext &board, Prompter &prompter);

// ---- Slot blocking and rows without a student ----

enum class BlockResult {
    Done,      // rows were written or deleted: refill
    Nothing,   // nothing to do (slot already filled, rest position, ...)
    Refused,   // a right, a question, a past day or a session in the way (message shown)
    Gone,      // the row shown has gone (14088): refill
    DatabaseError,
};

// Ctrl+click on a day label: the whole day (every position, the rest one included) blocked,
// apart from slots that already hold a row.
BlockResult blockDay(Database &db, const BoardContext &board, const BoardMonth &month, int day,
                     Prompter &prompter);
// Ctrl+click on a position label: that position on every day of the month; days before today
// are left as they are.
BlockResult blockPosition(Database &db, const BoardContext &board, const BoardMonth &month,
                          int position, Prompter &prompter);
// Ctrl+click on a day cell: an empty slot is blocked without a question; a slot showing a row
// without a student (block, leave, repairs) is freed with right 41; sessions are left alone.
BlockResult blockOrUnblockCell(Database &db, const BoardContext &board, const BoardSlot &cell,
                               Prompter &prompter);

// Chooses a code in "تغییر جلسه"; nullopt when the dialog is left.
using CodePicker = std::function<std::optional<int>()>;
// Alt+click: on an empty slot a leave or repairs row without a student (right 35); on a slot
// showing a session, the picked code for that session (changeSessionCode); 14117 for a row
// without a student.
BlockResult altClickCell(Database &db, const BoardContext &board, const BoardSlot &cell,
                         const CodePicker &pickCode, Prompter &prompter);

// The texts of blocking.
QString dayHoldsSessionText(int code, int date);
QString positionHoldsSessionText(int code, int date);
QString blockDayQuestion();
QString blockPositionQuestion();

// Month navigation of the board, inside the year list (1384..1450).
struct BoardMonthStep {
    int year = 0;
    int month = 0;
};
BoardMonthStep nextBoardMonth(int year, int month);
BoardMonthStep previousBoardMonth(int year, int month);
BoardMonthStep nextBoardYear(int year, int month);
BoardMonthStep previousBoardYear(int year, int month);

} // namespace sessions
