#pragma once
#include "theory/exam_lists.h"

#include <QString>
#include <QStringList>
#include <QVector>

class Database;
class Prompter;

// Theory classes and their sessions (one table, tTheorySession: Type 0 a class row, 2 or 4 a
// session of regulations or technique), the students of a class (tStudents.ClassID) and the
// attendance of a session (tStdTheoSession).
namespace theory {

enum class Subject { None = -1, Regulations = 0, Technique = 1 };
constexpr int kRightClasses = 81;
constexpr int kTypeClass = 0, kTypeRegulations = 2, kTypeTechnique = 4;

struct ClassRow {
    qint64 key = 0;
    int id = 0;
    bool active = false;
    QString name;
    QString teacher;
    int students = 0;
};

struct SessionRow {
    qint64 key = 0;
    int classId = 0;
    QString className;
    int date = 0;
    int start = 0;
    int end = 0;
    int type = kTypeRegulations;
    QString teacher;
};

// The classes (open ones only, or all) in order of number, with their student counts.
bool listClasses(Database &db, bool openOnly, QVector<ClassRow> *rows);
// A class's sessions in the order Date, StartTime, Type.
bool classSessions(Database &db, int classId, QVector<SessionRow> *rows);

QString subjectText(int type); // " فنی" for technique, " آئین نامه" otherwise

struct ClassInput {
    QString name;
    QString teacher;
    bool active = true;
};

// Saves a class. classId 0 makes a new class numbered largest + 1 under the theory lock; an
// existing class is updated (its sessions take the new name), 14001 when it is gone. 14000 when
// the row cannot be written. The number is returned in savedId.
bool saveClass(Database &db, Prompter &prompter, int classId, const ClassInput &input, int *savedId = nullptr);

struct SessionInput {
    Subject subject = Subject::None;
    QString dateText;  // "yyyy/mm/dd"
    QString startText; // "hh:mm"
    QString endText;
    QString teacher;
};

// Saves a session of a class, with the checks in order: no subject (14112), a date that is not a
// day (14003), times that are not times (14003's companion text), and for a new session
// (editKey 0) the same date, start and end already in the class (14111), checked again inside
// the insert's transaction under the theory lock.
bool saveSession(Database &db, Prompter &prompter, const ClassRow &cls, const SessionInput &input,
                 qint64 editKey = 0);

// Deletes a session after 14105 (14090 when it is gone).
WriteOutcome deleteSession(Database &db, Prompter &prompter, const SessionRow &session);

// Deletes a class after 14109: its row and sessions go, its students lose the class, all in one
// transaction; attendance rows stay.
WriteOutcome deleteClass(Database &db, Prompter &prompter, const ClassRow &cls);

struct Attendee {
    int studentId = 0; // 0 for a padding row
    QString name, family, fatherName;
};

// The attendance of a session: the class's own students (ClassID not 0) and those making up a
// missed session in this one (ClassID 0), present on the session's day and end time.
bool sessionAttendance(Database &db, const SessionRow &session, QVector<Attendee> *inClass,
                       QVector<Attendee> *makeUp);
// Pads a list with empty rows to 30 when shorter.
void padTo30(QVector<Attendee> *rows);

// The grid of an attendance list: header row then "ردیف", name, family, father per row.
QList<QStringList> attendanceGrid(const QVector<Attendee> &rows);

struct PageHeader {
    QString instituteName;
    QString timeDate;
};

// The attendance page: "[readytable]", "[absencetable]", "[instname]", "[classname]",
// "[timedate]", "[date]", "[starttime]", "[finishtime]", in that order.
QString attendancePage(const QString &templateText, const PageHeader &h, const SessionRow &session,
                       const QVector<Attendee> &inClass, const QVector<Attendee> &makeUp);

struct ClassStudent {
    int id = 0;
    QString name, family, fatherName;
};
// The class's students, by family, name and registration day.
bool classStudents(Database &db, int classId, QVector<ClassStudent> *rows);

// The printed class list: the table template with a column per session (up to 100) and a row
// per student, put into the page template.
QString classListPage(const QString &pageTemplate, const QString &tableTemplate, const QString &instituteName,
                      const QVector<SessionRow> &sessions, const QVector<ClassStudent> &students);

} // namespace theory
