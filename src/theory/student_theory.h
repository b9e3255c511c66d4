#pragma once
#include "base/outcome.h"
#include "theory/exam_lists.h"
#include "theory/theory_classes.h"

#include <QString>
#include <QVector>
#include <array>

class Database;
class Prompter;

// One student's theory class, booking permission, acceptance stages, main educator and exam
// counts (tStudents), and the student's theory-session rows (tStdTheoSession): the core of the
// window "کلاس تئوری و آزمون".
namespace theory {

// Opening the window and every write of it.
constexpr int kRightStudentTheory = 2;
// The largest exam count: the lists keep the count of a row in a byte.
constexpr int kMaxExamCount = 255;

// The four acceptance stages, in the order of their columns: theory exam (AcptTheory), educator
// (AcptEdu, "کاردکس"), head educator (AcptHeadEdu, "گواهی مهارت"), final practical exam (AcptFinal).
enum StageIndex { StageTheory = 0, StageEducator = 1, StageHeadEducator = 2, StageFinal = 3, StageCount = 4 };

struct AcceptanceStep {
    bool passed = false;
    int date = 0;
};

// The student's values as the window shows them; they guard the save.
struct StudentTheory {
    int studentId = 0;
    QString name, family;
    bool male = false;
    int classId = 0;
    bool bookingAllowed = false;
    std::array<AcceptanceStep, StageCount> stages{};
    int mainEducator = 0;
    int theoryRetry = 0;
    int practicalRetry = 0;
};

// 1 when read, 0 when there is no such student, -1 on a database error.
int readStudentTheory(Database &db, int studentId, StudentTheory *out);

struct StudentTheoryInput {
    int classId = 0;
    bool bookingAllowed = false;
    std::array<bool, StageCount> passed{};
    std::array<QString, StageCount> dateTexts; // "yyyy/mm/dd"; read only for a passed stage
    QString mainEducator;                      // a code, empty for none
    QString theoryRetry, practicalRetry;
};

enum class TheoryField { None, Class, StageDate0, StageDate1, StageDate2, StageDate3, MainEducator, TheoryRetry, PracticalRetry };
using TheoryOutcome = FormOutcome<TheoryField>;

// Saves the window's values, the checks in order: right 2 (14062), a class other than the
// student's own that is not open (15430), the date of each passed stage (14003), the main
// educator's code (15437 not a number, 15431 no such educator), the two counts 0..255 (15432).
// Only the columns that changed are written, each guarded by the value shown, in one transaction
// under the theory lock, in which a newly chosen class is checked again (a class deleted meanwhile
// is refused); a stage not passed keeps no date.
TheoryOutcome saveStudentTheory(Database &db, Prompter &prompter, const StudentTheory &shown,
                                const StudentTheoryInput &input, const RightCheck &allowed);

// One of the student's theory-session rows.
struct StudentSession {
    qint64 key = 0;
    int date = 0;
    int start = 0;
    int finish = 0;
    int classId = 0; // the student's class; 0 for a session of another class (making one up)
    QString teacher;
    int type = kTypeRegulations;
    bool present = true; // Status 1 "فعال", 0 "غیبت"
};

// The student's rows in the order Date, StartTime.
bool studentSessions(Database &db, int studentId, QVector<StudentSession> *rows);

QString sessionKindText(int type);    // "فنی" or "آئین نامه"
QString sessionStateText(bool present); // "فعال" or "غیبت"

struct StudentSessionInput {
    Subject subject = Subject::None;
    QString dateText, startText, endText;
    QString teacher;
    bool present = true;
};

// Adds (editing nullptr) or changes a row of the student. Checks: right 2 (14062), subject
// (14112), date (14003), times (15435), the same day and times already among the student's rows
// (14111). The row belongs to the student's class when that class has a session at that day and
// times, else it is a make-up (ClassID 0); decided inside the write's transaction under the theory
// lock. A changed row is addressed by its key and guarded by the values shown (14090 when gone).
Outcome saveStudentSession(Database &db, int studentId, const StudentSessionInput &input,
                           const StudentSession *editing, const RightCheck &allowed);

// Adds every session of the student's stored class that the student does not have yet (same day
// and times), present, in one transaction under the theory lock. 15433 without a class, 15436
// when nothing was missing. added receives the number of rows written.
Outcome addCourseSessions(Database &db, int studentId, const RightCheck &allowed, int *added = nullptr);

// Deletes the row after 14105, by key under the values shown (14090 when gone).
Outcome deleteStudentSession(Database &db, Prompter &prompter, int studentId, const StudentSession &row,
                             const RightCheck &allowed);
// Deletes every row of the student after 15434, in one statement.
Outcome deleteAllStudentSessions(Database &db, Prompter &prompter, int studentId, const RightCheck &allowed);

// Puts the student on an exam list through the list's own checks (addToExamList); the exam
// lists' right 87 first (14062).
AddResult enterExamList(Database &db, Prompter &prompter, ExamKind kind, int date, const QString &listName,
                        int studentId, const RightCheck &allowed);

} // namespace theory
