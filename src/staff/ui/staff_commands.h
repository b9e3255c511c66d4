#pragma once
#include "data/people.h"
#include <QStringList>

class CommandBinder;
struct CommandServices;
class Database;
class Prompter;
class QWidget;

// The staff windows as the main window and the board open them, each wired to the windows of this
// part it opens in turn (the monthly work); the board and the payments through the navigator.
class EducatorTableWindow;

namespace staff::commands {

void openEducatorTable(Database &db, Prompter &prompter, QWidget *parent);
// The educators' table with its monthly-work opener, for a page of the main window.
EducatorTableWindow *makeEducatorTable(Database &db, Prompter &prompter, QWidget *parent);
// A new educator's record (right 47 checked).
void hireEducator(Database &db, Prompter &prompter, QWidget *parent);
// The educator's record for editing (F12 of the board and the monthly work).
void openEducatorRecord(Database &db, Prompter &prompter, QWidget *parent, int educatorId);
// The monthly work of this month; educatorId 0: the first educator.
void openMonthWork(Database &db, Prompter &prompter, QWidget *parent, int educatorId = 0);
void openSalaryTerms(Database &db, Prompter &prompter, QWidget *parent);
void openPeriodicItems(Database &db, Prompter &prompter, QWidget *parent);
void openEmployees(Database &db, Prompter &prompter, QWidget *parent);

// Asks for an educator's or an employee's code; the code, or 0 when the question was left or
// there is no such person (said in a message).
int askPersonCode(Database &db, Prompter &prompter, QWidget *parent, PersonKind kind, const QString &title);

} // namespace staff::commands

namespace staff::ui {

// The educators' (1028) and employees' (1032) table pages and the main window's commands on
// their rows, the monthly work, salary terms, periodic items, documents running out, and the
// payments to an educator or an employee.
void bindCommands(CommandBinder &binder, const CommandServices &services);

} // namespace staff::ui
