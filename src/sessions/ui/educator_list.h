#pragma once
#include "sessions/educator_choices.h"

class Database;
class QComboBox;

// Appends the educators to choose from to a list: the label shown, the number as the item's data.
// False on a database error (nothing appended).
bool addEducatorChoices(QComboBox *list, Database &db, sessions::EducatorScope scope);

class Prompter;
class QWidget;

// The educator picker: every educator in a list to choose from; the chosen number, 0 when the
// user leaves it (or the list cannot be read: the error shown).
int pickEducator(Database &db, Prompter &prompter, QWidget *parent, const QString &title);
