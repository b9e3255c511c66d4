#pragma once
#include <QString>

class Database;
class Prompter;

namespace sessions {

// A slot as a screen shows it: the educator, the day, the position's start (0 when the educator
// has no shift there), the student of the session shown (0 for none), the cell's text and, when
// the screen knows it, the ID of the row shown (0 otherwise). A screen that holds the row's key
// passes it with the code it showed: the change then acts on exactly that row, and only while it
// still holds that student and code (14088 when it went).
struct ShownSession {
    int educatorId = 0;
    int date = 0;
    int startTime = 0;
    int studentId = 0;
    QString cellText;
    int rowId = 0;
    qint64 rowKey = 0;
    int code = 0; // the code shown; part of the guard when rowKey is given
};

enum class CodeChange {
    Changed,       // the row was saved with the new code; rebuild the view
    LeftAlone,     // no shift, no student or the rest position: nothing was done
    Refused,       // a right was missing (message shown); restore the list selection
    NotFound,      // the row is gone (another workstation); reported, rebuild the view
    DatabaseError, // reported with 14001; rebuild the view
};

// The replacement reminder shown after a session was cancelled or lost.
QString replacementReminderText();

// Changes the code of the session in a slot: needs right 35, and right 39 for a past session;
// sets Active (0 for a cancellation), TransactID and UserID. After a cancellation, an educator's
// absence or repairs it reminds the user that a replacement lesson is due.
CodeChange changeSessionCode(Database &db, const ShownSession &slot, int newCode,
                             Prompter &prompter);

} // namespace sessions
