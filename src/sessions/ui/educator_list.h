#pragma once
#include "sessions/educator_choices.h"

class Database;
class QComboBox;

// Appends the educators to choose from to a list: the label shown, the number as the item's data.
// False on a database error (nothing appended).
bool addEducatorChoices(QComboBox *list, Database &db, sessions::EducatorScope scope);
