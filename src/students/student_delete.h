#pragma once
#include "base/outcome.h"

#include <QStringList>

class Database;
class Prompter;

// Deleting a student, conservatively: only a student that nothing else names. A student with a
// practical session, an accounting row, a row on an exam or post list, a theory session row or a
// theory class keeps his record; the school moves him to the archive instead.
namespace students {

// What holds a student, each as a short text ("3 جلسه عملی", "1 سند مالی", ...); empty when
// nothing does.
struct StudentHolds {
    QStringList what;
    bool any() const { return !what.isEmpty(); }
    QString text() const;
};
bool studentHolds(Database &db, int studentId, StudentHolds *holds);

// Deletes the student's row in one transaction under the students' lock, the holds checked again
// there: refused with 15410 naming what holds him (nothing deleted), 14090 when he is gone.
::Outcome deleteStudentRow(Database &db, int studentId);

// The delete as the students page asks it: a held student is named in 15418, which offers the
// archive instead (Yes: MoveToArchive, for the caller to run); a free one is named with 14004
// (Yes/No) and then deleted by deleteStudentRow, whose refusal is shown.
enum class DeleteAnswer { Deleted, Kept, MoveToArchive };
DeleteAnswer deleteStudent(Database &db, Prompter &prompter, int studentId, const QString &label);

} // namespace students
