#pragma once
#include "data/tables.h"
#include "work_shifts.h"

#include <QString>
#include <QVector>

class Database;

// The educator board's month: one cell per day and shift position with the row it shows, its
// text and its colour. The cells are pure functions of the month's rows, the board's options and
// today; the screens decide on a cell's data (code, student, row key, slot kind), never on its
// text.
namespace sessions {

struct BoardOptions {
    bool viewOnly = false;      // opened from the educator records: names shown as "-"
    bool idFirst = false;       // ShowTSStdID: "(ID) Name" instead of "Name (ID)"
    int diffColourDate = 0;     // ShowSessionWithDiffColor with a valid DiffColorDate, else 0
    int activeStudentId = 0;

    // Reads ShowTSStdID, ShowSessionWithDiffColor and DiffColorDate (a text that is not a date
    // turns the colour rule off).
    static BoardOptions fromSettings(bool viewOnly, int activeStudentId);
};

// A session row of the month with the fields of its student the board shows.
struct BoardRow {
    qint64 key = 0; // the row's hidden key
    TimeSheetRow session;
    qint64 debit = 0;
    QString restAdd;
    int regDate = 0;
};

enum class SlotKind {
    NoShift, // the educator has no shift that month
    Rest,    // the shift's rest position: takes nothing
    Open,    // a position that takes a session
};

// Background colours as 0xRRGGBB.
namespace colours {
constexpr quint32 Empty = 0xFFFFFF;
constexpr quint32 PastDay = 0xEEEEEE;
constexpr quint32 StudentAbsent = 0xFFA4A6;
constexpr quint32 EducatorAbsent = 0xFBCFFE;
constexpr quint32 Holiday = 0xFFE4CA;
constexpr quint32 Booked = 0xB9FFB9;
constexpr quint32 OwnBooked = 0x97FFD6;
constexpr quint32 Held = 0xC0C0C0;
constexpr quint32 Repairs = 0xC184FF;
constexpr quint32 Temporary = 0xFFFFD7;
constexpr quint32 TimeRestriction = 0x9E9E9E;
constexpr quint32 Leave = 0xFFFF00;
constexpr quint32 Free = 0xB3D9FF;
constexpr quint32 Supplementary = 0x75F1FB;
constexpr quint32 LaterRegistration = 0xFF99FF;
} // namespace colours

struct BoardSlot {
    int date = 0;
    int position = 0; // 1..8
    int startTime = 0;
    int endTime = 0;
    SlotKind kind = SlotKind::NoShift;
    bool past = false; // a day before today

    // The row shown: the newest active row of the slot, else the newest inactive one.
    qint64 key = 0; // 0: the slot holds no row
    int rowId = 0;
    int code = 0;
    int studentId = 0;
    QString studentName;
    int rowsInSlot = 0;
    bool taken = false; // the row shown takes the slot (takesSlot): a cancelled one does not

    QString text;
    quint32 background = colours::Empty;
    bool fixedBackground = false; // the rest position: the grid's fixed-cell colour
    bool redText = false;         // today's session of a debtor
    bool laterRegistration = false;

    bool hasRow() const { return key != 0; }
    bool studentless() const { return hasRow() && studentId == 0; }
};

struct BoardMonth {
    int educatorId = 0;
    int year = 0;
    int month = 0;
    int days = 0;
    MonthShift shift;
    QVector<BoardSlot> cells; // (day - 1) * kPositions + (position - 1)
    int laterRegistrations = 0; // sessions painted in the LaterRegistration colour

    const BoardSlot &cell(int day, int position) const
    {
        return cells.at((day - 1) * kPositions + (position - 1));
    }
    // The label of a position in the heading row ("8-10", "*" for the rest); empty without a
    // shift.
    QString positionLabel(int position) const { return shift.label(position); }
    // The day column: the day's number and weekday name; Fridays are marked by isFriday.
    QString dayLabel(int day) const;
    bool isFriday(int day) const;
};

// The label of a session: "(ID) Name" or "Name (ID)", every blank turned into "~".
QString boardLabel(int studentId, const QString &studentName, bool idFirst);
// The text of a cell showing row on a board with those options, today being `today`.
QString boardCellText(const BoardRow &row, const BoardOptions &options, int today);
// The background of a cell showing a row of that code; past days give PastDay to codes that have
// no colour of their own. laterRegistration is set when the LaterRegistration colour applies.
quint32 boardCellColour(const BoardRow &row, const BoardOptions &options, bool pastDay,
                        bool *laterRegistration = nullptr);

// Builds the month from its rows (any order).
BoardMonth buildBoardMonth(int educatorId, int year, int month, const MonthShift &shift,
                           const QVector<BoardRow> &rows, const BoardOptions &options, int today);

// The days whose rows carry their students' fields (debit, rest-add place, registration date);
// the rows of other days keep them 0 and empty, and their students are not looked up.
struct StudentFieldDays {
    int from = 0;
    int to = 99999999; // every day
    // What the cells of a board need: today's rows (the debtor's red text, the rest-add mark),
    // every row when the later-registration colour is on.
    static StudentFieldDays forBoard(const BoardOptions &options, int today);
};

// Reads the educator's rows of the month, with their students' fields on the days given, in one
// query; false on a database error.
bool readBoardRows(Database &db, int educatorId, int year, int month, QVector<BoardRow> &rows,
                   const StudentFieldDays &fieldDays = {});

// The text shown after filling when the later-registration colour is on.
QString laterRegistrationCountText(int fromDate, int count);

} // namespace sessions
