#pragma once
#include "outreach/calendar_export.h"

#include <QString>
#include <functional>

class Database;
class Prompter;
class QWidget;

namespace outreach::ui {

// Asks where to save a file: the proposed path in, the chosen path out (empty: none chosen).
using SavePathChooser = std::function<QString(QWidget *parent, const QString &proposed)>;
// The Persian save dialog, starting in the school's exports folder.
QString chooseCalendarPath(QWidget *parent, const QString &proposed);

// Writes the request's calendar to the chosen file (whole or not at all) and says where (15310),
// or why not (14001, 15311). True when the file was written.
bool saveCalendar(QWidget *parent, Database &db, Prompter &prompter, const CalendarRequest &request,
                  const SavePathChooser &choose = &chooseCalendarPath);

} // namespace outreach::ui
