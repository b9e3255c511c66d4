#pragma once
#include <QStringList>
#include <QTextStream>

// zorvand-admin date g2s           reads Gregorian dates YYYY-MM-DD, one a line, from standard
//                                  input and prints for each "yyyy/mm/dd W": the solar date and
//                                  its weekday index (0 Saturday .. 6 Friday, -1 before 1384)
// zorvand-admin date months YEAR   prints the twelve month lengths of a solar year
// args are the words after "date". Returns 0 on success, 1 when some input could not be
// converted (the other lines are still printed), 2 on a usage error.
int runDateCommand(const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err);

// zorvand-admin import-calendar FILE: replaces the holidays of the installation in installFolder
// with the dates of a calendar update file (.kcf), as the holiday window does. Returns 0 on
// success, 1 when the file or the database failed (the holidays are then unchanged).
int runImportCalendar(const QString &file, const QString &installFolder, QTextStream &out,
                      QTextStream &err);
