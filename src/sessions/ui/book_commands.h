#pragma once
class BoardWindow;
class CommandBinder;
struct CommandServices;
class Database;
class Prompter;
class QWidget;

// The session windows of the daily book and the session lists as the main window opens them.
namespace sessions::commands {

// The windows of other parts (the student's status page and record, the student search, the
// educator's record) are opened through the navigator (base/navigator.h).

// Gives a board the windows of this part it opens (the session-code dialog, the student's
// session list).
void prepareBoard(BoardWindow &board, Database &db, Prompter &prompter);
// The daily book of today, with no active student.
void openDailyBook(Database &db, Prompter &prompter, QWidget *parent);
// The sessions of an educator in the current month (0: the school's, "همه").
void openEducatorSessions(Database &db, Prompter &prompter, QWidget *parent, int educatorId = 0);
// A student's sessions; studentId 0: the student chosen in the student search (none: nothing).
void openStudentSessions(Database &db, Prompter &prompter, QWidget *parent, int studentId = 0);

// The educators' daily programme and the daily work report of a date (the active educators),
// written to their report files and shown in the viewer. False (with the message shown) when
// the day cannot be read or the file cannot be written.
bool showDailyProgramme(Database &db, Prompter &prompter, QWidget *parent, int date);
bool showDailyWorkReport(Database &db, Prompter &prompter, QWidget *parent, int date);
// The same after choosing the day from the month table ("انتخاب روز از جدول ماهنامه").
void pickDayForProgramme(Database &db, Prompter &prompter, QWidget *parent);
void pickDayForWorkReport(Database &db, Prompter &prompter, QWidget *parent);

} // namespace sessions::commands

namespace sessions::ui {

// The main window's session commands: the daily book, the board (booking and view-only), the
// session lists, the shifts, the daily programme and the work report.
void bindCommands(CommandBinder &binder, const CommandServices &services);

} // namespace sessions::ui
