#pragma once
#include "data/tables.h"
#include "student_record.h"

#include <QString>
#include <QVector>

class Database;
class Prompter;

// The information window "نمایش اطلاعات" of a student: one line per column, edited in place.
// Every edited value is read by its column's kind before anything is written, the code is never
// edited, and the carried-over debit and credit are not both set.
namespace students {

struct InfoLine {
    QString column;
    QString caption;
    QString text;
    bool editable = true;
};

// The lines of a student row: the code first (not editable), then every other column.
QVector<InfoLine> studentInfoLines(const StudentRow &row);

// Saves the lines that differ from what the row showed (shown), as one guarded write to the row
// with that key. Refusals: a value its column cannot take (14003 for a date, a text naming the
// line otherwise; badLine receives its index), both carried-over amounts set (14007), a row
// changed or gone meanwhile (reported as every guarded write is).
Outcome saveStudentInfo(Database &db, Prompter &prompter, qint64 key, const StudentRow &shown,
                        const QVector<InfoLine> &lines, int *badLine = nullptr);

} // namespace students
