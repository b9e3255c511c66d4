#pragma once
#include "base/outcome.h"
#include "data/tables.h"

#include <QString>
#include <functional>

class Database;
class Prompter;

// The checks made before a session is added for a student, and the two add procedures of the
// daily book and the educator board. Each procedure runs its checks in its own order, shows its
// messages through the Prompter and tells the screen what happened so that it can refresh.
namespace sessions {

// The student for whom sessions are booked.
struct ActiveStudent {
    int id = 0; // 0: none
    QString name;
    QString family;
    bool male = true;

    QString fullName() const { return name + QLatin1Char(' ') + family; }
};
// Reads the student's name, family and sex; false when there is no such student.
bool readActiveStudent(Database &db, int studentId, ActiveStudent &student);

// The educator of a column of the daily book or of the board.
struct EducatorInfo {
    int id = 0; // 0: none selected
    bool male = true;
    bool allowFemale = true;
};
bool readEducatorInfo(Database &db, int educatorId, EducatorInfo &educator);

// A student is a debtor when the Debit of the student's row is above 0; a missing row and
// student 0 are not. False is also returned when the row cannot be read.
bool isDebtor(Database &db, int studentId);

// How the debt settings meet a debtor (isDebtor) when sessions are added: ExcDebitForbid refuses
// with 14205, ExcDebitWarn asks 14204 (Yes goes on) or notes 14203. Each caller keeps its order.
enum class DebtCheck {
    RefuseThenAsk, // the daily book, the board's cells, the allocation: 14205, else question 14204
    AskThenRefuse, // the session editor: question 14204 first, then 14205
    Warn,          // the board opening for a student: note 14203 shown here; never refuses
    Refuse,        // the board filling a month for a student: 14205; never asks
};
// Done when the student is no debtor or the settings let the student pass; refused with 14205
// (shown by the caller, through Outcome::show) or without a message when the user answered No.
// The question and the note are shown here.
Outcome checkDebt(Database &db, int studentId, DebtCheck mode, Prompter &prompter);

enum class SexRule { Allowed, FemaleEducatorMaleStudent, NoPermitForFemale };
// Where the school requires permission to book (AllowTS), a student without it (TSAllow, set in
// the student's theory-and-exam window) is refused with 15420; done otherwise.
Outcome checkBookingPermission(Database &db, int studentId);

// A female educator never teaches a male student; a male educator teaches a female student only
// with the permit AllowFemale.
SexRule sexRule(bool studentMale, bool educatorMale, bool educatorAllowFemale);
// 14136 or 14137 for a refusal, 0 when allowed.
int sexRuleMessage(SexRule rule);

// The overlap question for the conflicting (existing) session.
QString overlapQuestion(const TimeSheetRow &existing, const QString &educatorName);
// Looks for the first row of the student on date among the rows of set's filter whose booked
// interval overlaps [start, end), and asks the overlap question about it. True when there is no
// conflict or the answer is Yes.
bool passOverlap(CTimeSheetSet &set, int date, int start, int end, int studentId,
                 Prompter &prompter);

// The description of a new row: "زمان ثبت: " and today's date as yyyymmdd.
QString registrationNote();
// The content of a new session row: Temporary, Active, Delay 0, UserID of the current user.
TimeSheetRow newSessionRow(const ActiveStudent &student, int educatorId, int date, int startTime,
                           int endTime);

enum class AddOutcome {
    Added,         // a Temporary session was stored
    Removed,       // the student's own Temporary session was deleted
    Refused,       // a check or the user said no; nothing changed
    Ignored,       // nothing to do for this cell
    SlotTaken,     // another workstation filled the slot meanwhile; reported, nothing written
    DatabaseError, // reported; rebuild from the database
};

struct AddResult {
    AddOutcome outcome = AddOutcome::Ignored;
    int sessionId = 0;         // the ID of the stored row
    bool shiftChanged = false; // a shift was set on the way (daily book)
    bool targetReached = false; // the student's rows reached the session target (board)
    // Whether the screen should be rebuilt from the database.
    bool refresh() const
    {
        return shiftChanged || outcome == AddOutcome::Added || outcome == AddOutcome::Removed
               || outcome == AddOutcome::SlotTaken || outcome == AddOutcome::DatabaseError;
    }
};

// The one rule of a slot: only its active rows take it. A cancelled session (not active) never
// does, on the board, in the daily book, in the allocation or in the store; a row without a
// student (leave, repairs, removed hours) is active and takes its slot. A booking made over a
// cancelled row is shown in front of it.
bool takesSlot(const TimeSheetRow &row);
// The same rule as SQL, to AND with a condition on tTimeSheet.
QString slotTakingRows();

// Who stores, for the message of a slot filled meanwhile: the daily book (ActiveRows, 14087) or
// the board and the allocation (AnyRow, 14026). The slot is taken by the rows takesSlot names
// either way.
enum class SlotRule { ActiveRows, AnyRow };
// The last step of the add procedures: stores row (its ID taken from the new-session counter)
// unless the slot was filled meanwhile, which is reported with 14087 (daily book) or 14026
// (board) and writes nothing. A failed write shows 14001. alsoWrite, when given, runs in the
// same transaction after the session's row (what must be written with the session or not at
// all); its false rolls both back as a failed write.
AddResult storeNewSession(Database &db, TimeSheetRow row, SlotRule rule, Prompter &prompter,
                          const std::function<bool()> &alsoWrite = {});

// A cell of the daily book: position 1..8 of an educator's row on the book's date.
struct BookCell {
    EducatorInfo educator;
    int date = 0;
    int position = 0;
    int startTime = 0; // 0 when the educator has no shift that month
    int endTime = 0;
    QString label;     // "*" for the rest position
    int studentId = 0; // the session shown in the cell, if any
    int code = 0;
};

// Adding from the daily book (a double click or Ctrl+Enter on a cell). openShiftDialog is called
// when the cell has no shift and the user wants to set one; it returns whether a shift was set.
AddResult addFromDailyBook(Database &db, const ActiveStudent &student, const BookCell &cell,
                           const std::function<bool()> &openShiftDialog, Prompter &prompter);

// A cell of the educator board.
struct BoardCell {
    EducatorInfo educator;
    int date = 0;
    int startTime = 0;
    int endTime = 0;
    QString text; // the cell's text; only an empty cell takes a session
};

struct BoardState {
    bool viewOnly = false;
    int sessionTarget = 10; // DefSessionCount
    bool refresh = true;    // count the student's rows against the target after adding
    // Written in the session's own transaction after its row (storeNewSession's alsoWrite): the
    // questions of the add procedure come before that transaction, never inside one.
    std::function<bool()> alsoWrite;
};

// Adding from the educator board (a click on an empty cell).
AddResult addFromBoard(Database &db, const ActiveStudent &student, const BoardCell &cell,
                       const BoardState &board, Prompter &prompter);

} // namespace sessions
