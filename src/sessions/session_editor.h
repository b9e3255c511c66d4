#pragma once
#include "booking.h"
#include "session_codes.h"
#include "data/tables.h"

#include <QString>

class Database;
class Prompter;

// The rules of the session dialog "مشخصات جلسه", opened for one slot (educator, date, the
// position's bounds): adding a session to an empty slot or editing the one it holds.
namespace sessions {

// What the dialog shows and the user may change.
struct SessionFields {
    int studentId = 0;
    QString studentName;
    int code = Temporary;
    int startTime = 0;
    int endTime = 0;
    int delay = 0;
    QString description;

    bool operator==(const SessionFields &o) const
    {
        return studentId == o.studentId && studentName == o.studentName && code == o.code
               && startTime == o.startTime && endTime == o.endTime && delay == o.delay
               && description == o.description;
    }
    bool operator!=(const SessionFields &o) const { return !(*this == o); }
};

// The warning shown when a slot holds more than one session.
QString multipleSessionsWarning();

class SessionEditor
{
public:
    enum class Confirm {
        Unchanged, // nothing was changed: close
        Saved,     // the row was written: close and rebuild the screen
        Kept,      // a check refused (message shown): the dialog stays open
        Failed,    // the slot changed meanwhile or the write failed (reported): close, rebuild
    };

    SessionEditor(Database &db, int educatorId, int date, int startTime, int endTime);

    // Reads the rows of the slot (cancellations by the school or the student left out). None:
    // adding mode with the end preset to start + 2 hours and the student preset to `student`.
    // One: editing mode with its values. More: editing mode on the first, after a warning.
    // False when the rows cannot be read (reported with 14122).
    bool load(const ActiveStudent &student, Prompter &prompter);

    bool adding() const { return m_adding; }
    int rowsInSlot() const { return m_rowsInSlot; }
    int educatorId() const { return m_educatorId; }
    int date() const { return m_date; }
    const SessionFields &initial() const { return m_initial; }
    // The row as written by the last confirm() that saved.
    const TimeSheetRow &saved() const { return m_saved; }

    Confirm confirm(const SessionFields &fields, Prompter &prompter);

private:
    QString slotFilter() const;
    Confirm write(const SessionFields &fields, Prompter &prompter);

    Database &m_db;
    int m_educatorId;
    int m_date;
    int m_startTime;
    int m_endTime;
    bool m_adding = true;
    int m_rowsInSlot = 0;
    SessionFields m_initial;
    TimeSheetRow m_saved;
};

} // namespace sessions
