#pragma once
#include <functional>

class BoardWindow;
class Database;
class Prompter;
class QWidget;

// The session windows of the daily book and the session lists as the main window opens them.
namespace sessions::commands {

// The student windows of another part that the board (F6) and the daily book open: the status
// page and the student's record. Set once by the program; unset, those commands do nothing.
using StudentWindowOpener = std::function<void(QWidget *parent, int studentId)>;
void setStudentWindows(StudentWindowOpener statusPage, StudentWindowOpener record);
// The student search that picks a student (the daily book's active student, the student's session
// list): the chosen code, 0 when none was chosen. Unset, a code is typed instead.
void setStudentSearch(std::function<int(QWidget *parent)> search);

// Gives a board the windows it opens (the session-code dialog, the student's session list,
// the status page and the educator's record once the main window has named them).
void prepareBoard(BoardWindow &board, Database &db, Prompter &prompter);
// The educator's record every board prepared from now on opens with F12.
void setEducatorRecordOpener(std::function<void(QWidget *parent, int educatorId)> opener);
// The daily book of today, with no active student.
void openDailyBook(Database &db, Prompter &prompter, QWidget *parent);
// The sessions of the school in the current month.
void openEducatorSessions(Database &db, Prompter &prompter, QWidget *parent);
// Asks for a student number and shows that student's sessions.
void openStudentSessions(Database &db, Prompter &prompter, QWidget *parent);

// The educators' daily programme and the daily work report of a date (the active educators),
// written to their report files and shown in the viewer. False (with the message shown) when
// the day cannot be read or the file cannot be written.
bool showDailyProgramme(Database &db, Prompter &prompter, QWidget *parent, int date);
bool showDailyWorkReport(Database &db, Prompter &prompter, QWidget *parent, int date);
// The same after choosing the day from the month table ("انتخاب روز از جدول ماهنامه").
void pickDayForProgramme(Database &db, Prompter &prompter, QWidget *parent);
void pickDayForWorkReport(Database &db, Prompter &prompter, QWidget *parent);

} // namespace sessions::commands
