#pragma once
#include <QString>
#include <array>

struct TimeSheetRow;

// Practical driving sessions: the codes stored in tTimeSheet.TransactID, their names, the status
// list that changes a session's code, and the clock values of a session.
namespace sessions {

enum Code : int {
    Temporary = 861,            // tentative booking, activated later
    Booked = 1002,              // confirmed lesson
    Free = 1004,                // lesson without charge
    HalfPrice = 1006,           // lesson at half price
    Supplementary = 1012,       // extra lesson beyond the course
    Held = 1024,                // marked as held
    TimeRestriction = 1400,     // slot removed from the educator's hours, no student
    CancelledBySchool = 2048,
    CancelledByStudent = 2050,
    CancelledByEducator = 2052, // without a student: the educator's leave
    StudentAbsent = 3001,       // counts as a given lesson
    EducatorAbsent = 3002,
    Repairs = 4002,             // car under repair; without a student it blocks the slot
    OfficialHoliday = 5002,
    SchoolHoliday = 5004,
};

// Codes from 2000 to 2999 are cancellations: such a row is not active.
inline bool isCancellation(int code) { return code >= 2000 && code <= 2999; }

// A session is past when its date is before today's solar date (today itself is not past).
bool isPast(int date);

// The display name of a code for a session on date. Booked and Supplementary sessions are named
// "تشکیل شده" once their date is past, or always when treatAsPast is set. Unknown codes have an
// empty name.
QString codeName(int code, int date, bool treatAsPast = false);

// The status list of the screens that change a session's code: ten entries, index -> code.
constexpr std::array<int, 10> kStatusList = {CancelledBySchool, CancelledByStudent,
                                             CancelledByEducator, StudentAbsent, EducatorAbsent,
                                             Repairs, Booked, Free, Temporary, Supplementary};
// The code of list entry index, 0 when index is outside the list.
int statusCodeAt(int index);
// The entry of code, -1 when the code is not in the list (nothing is selected then).
int statusIndexOf(int code);
// The texts of the list entries, for a session on date.
QString statusText(int index, int date);

// Clock values: a session's effective start and end apply its signed Delay.
int effectiveStart(const TimeSheetRow &row);
int effectiveEnd(const TimeSheetRow &row);
// A Delay is accepted when |delay| < 160 in hours*100+minutes form (at most 1:59).
bool isDelayAllowed(int delay);

// A Delay as the session dialog shows it: "0:00", "1:30", "-0:45".
QString delayText(int delay);
// Reads a Delay typed as "[-]h:mm" or as the plain number "[-]hmm" ("-45", "130"). False when
// the text is neither or its minutes are 60 or more.
bool parseDelayText(const QString &text, int *delay);

// The 36 start values of a session's time pickers, 600 to 2330 in half-hour steps, and the text
// of one ("6:00", "13:30").
std::array<int, 36> halfHourGrid();
QString clockText(int hhmm);

} // namespace sessions
