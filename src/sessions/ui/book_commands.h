#pragma once

class Database;
class Prompter;
class QWidget;

// The session windows of the daily book and the session lists as the main window opens them.
namespace sessions::commands {

// The daily book of today, with no active student.
void openDailyBook(Database &db, Prompter &prompter, QWidget *parent);
// The sessions of the school in the current month.
void openEducatorSessions(Database &db, Prompter &prompter, QWidget *parent);
// Asks for a student number and shows that student's sessions.
void openStudentSessions(Database &db, Prompter &prompter, QWidget *parent);

} // namespace sessions::commands
