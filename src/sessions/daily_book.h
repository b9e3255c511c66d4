#pragma once
#include "booking.h"
#include "code_change.h"
#include "work_shifts.h"

#include <QString>
#include <QVector>
#include <array>

class Database;
class Prompter;

// The daily book: one day of every active educator (rows) by shift position (columns). The day
// is read with one query for the educators, one for the month's shifts and one for the day's
// live sessions (with each student's debit), and the commands of the book act on the row a cell
// shows (its key, guarded by the student and code shown).
namespace sessions {

// Rights of the book and the session lists (positions of the rights catalogue).
namespace bookrights {
constexpr int StudentStatus = 3;     // the student's status page
constexpr int StudentSessions = 4;   // the student's session list
constexpr int DailyBook = 26;        // the daily book
constexpr int ReplaceStudent = 32;   // give a session to the active student
constexpr int EducatorSessions = 52; // the educators' session list
} // namespace bookrights

// The educators a book shows. carType empty: every car type; sex -1: both, 1 male, 0 female.
struct BookFilter {
    QString carType;
    int sex = -1;
    // Whether the cells carry their students' debtor mark (the HighlightDebits marks); without it
    // the students are not looked up and no cell is a debtor.
    bool debtors = true;
};

// One cell: position 1..8 of an educator's row on the book's date.
struct DayBookCell {
    int position = 0;
    int startTime = 0; // 0 when the educator has no shift that month
    int endTime = 0;
    QString label;     // "6-8", ...; "*" for the rest position; empty without a shift
    bool rest = false;
    // The session shown (key 0: none).
    qint64 key = 0;
    int rowId = 0;
    int studentId = 0;
    QString studentName;
    int code = 0;
    int delay = 0;
    bool debtor = false;   // the student's Debit is above 0
    bool moreRows = false; // the slot holds more than one live row (the newest is shown)

    bool hasSession() const { return key != 0; }
};

struct DayBookRow {
    EducatorInfo educator;
    QString name;
    QString family;
    MonthShift shift; // exists == false: no shift that month
    std::array<DayBookCell, kPositions> cells;

    QString fullName() const { return name + QLatin1Char(' ') + family; }
    // The row header: ID, a line break, first name and family name.
    QString header() const;
};

struct DayBook {
    int date = 0;
    QString holiday; // the holiday of the date, if it is one
    QVector<DayBookRow> rows;
};

// Reads the book of a date; false on a database error (book left empty).
bool loadDayBook(Database &db, int date, const BookFilter &filter, DayBook &book);

// The text of a cell: the slot label, the student ("(ID) name", or the name alone when showId is
// off) and the code name.
QString cellText(const DayBookCell &cell, int date, bool showId);
// The status line while the mouse is over a cell: "start - end | (ID) name | code name"; the
// time part is empty without a shift and the student part without a student.
QString statusLineText(const DayBookCell &cell, int date);
// The background of a cell as 0xRRGGBB: the board's palette by code, the active student's own
// Booked session apart, and E0E0E0 for a position of an educator who has no shift that month.
quint32 cellColour(const DayBookCell &cell, bool hasShift, int activeStudentId);

// The cell as the add procedure of the daily book takes it.
BookCell bookCellOf(const DayBook &book, int row, int position);
// The cell as the code change takes it (row key and shown code as its guard).
ShownSession shownSessionOf(const DayBook &book, int row, int position);

enum class BookChange {
    Done,          // written; rebuild
    Refused,       // a right missing or the user said no; nothing changed
    Ignored,       // nothing to do for this cell
    Gone,          // the row shown went or changed meanwhile; reported, rebuild
    DatabaseError, // reported with 14001; rebuild
};

// "حذف کامل جلسه": deletes the session a cell (or a list row) shows: rights 29 and 36, 40 for
// a past date; no session: 14088; askConfirm: the question first. Only the row shown is
// deleted, and only while it still holds the student and code shown.
struct ShownRow {
    qint64 key = 0;
    int date = 0;
    int studentId = 0;
    int code = 0;
};
BookChange deleteShownSession(Database &db, const ShownRow &row, bool askConfirm,
                              Prompter &prompter);
QString deleteSessionQuestion();

// "جابجایی هنرجو": the session of the cell takes the active student (right 32, question 14172);
// code, date, times and Delay stay.
BookChange replaceSessionStudent(Database &db, const DayBook &book, int row, int position,
                                 const ActiveStudent &student, Prompter &prompter);

} // namespace sessions
