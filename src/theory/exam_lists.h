#pragma once
#include <QString>
#include <QVector>
#include <functional>

class Database;
class Prompter;

// The exam participant lists: the theory list (tTheoList) and the practical city exam list
// (tExcList). A list is an exam day and a name; its rows are one student each.
namespace theory {

enum class ExamKind { Theory, Practical };

// Rights of the exam lists.
enum ExamRight {
    RightExamLists = 87,      // the exam list menu
    RightPracticalDebtor = 88, // a debtor may be put on a practical list
    RightTheoryDebtor = 89,    // a debtor may be put on a theory list
    RightArchiveMove = 13,     // moving students to the archive
};

// Message of a refused duplicate (the text carries its number as written).
constexpr int kAlreadyInList = 1416;

// "is the user allowed right n": users::hasPermission in the program, a table in tests.
using RightCheck = std::function<bool(int)>;


struct ExamListName {
    int date = 0;
    QString name;
};

// One participant as the list shows it; key is the row's hidden key.
struct ExamRow {
    qint64 key = 0;
    int id = 0;
    int studentId = 0;
    QString name;   // theory rows hold the whole name here
    QString family; // practical rows only
    QString nationalId;
    int retry = 0;
    bool passed = false;
    QString eduSpec;
    int educatorId = 0;
    bool male = false;
};

// The rows of one list, in entry order or newest first. The list name is compared exactly.
bool loadExamList(Database &db, ExamKind kind, int date, const QString &listName,
                  bool newestFirst, QVector<ExamRow> *rows);
// The lists of a kind (day and name), newest day first.
bool examLists(Database &db, ExamKind kind, QVector<ExamListName> *lists);

// "بار اول" for the first attempt, "بار " + (retry + 1) after.
QString attemptText(int retry);

enum class AddResult {
    Added,
    NotFound,    // no student with that code (or not a number): nothing shown
    Refused,     // a check refused, its message shown
    InvalidDate, // 14003 shown
    Failed,      // 14001 shown
};

// Puts a student on a list, with the checks in order. Practical: debtor without right 88
// (14177), already on this list (1416), theory not passed (14191), practical exam passed
// (14166), no main educator (14168). Theory: debtor without right 89 (14178), already on this
// list (1416), theory passed (14167). The row and the student's exam counter are written in one
// transaction: the counter is raised first by one statement (the row's value is the counter
// before), then the list is checked again, then the row is inserted with an ID from the list's
// counter; a duplicate found there rolls everything back and shows 1416.
AddResult addToExamList(Database &db, Prompter &prompter, ExamKind kind, int date,
                        const QString &listName, const QString &studentCode,
                        const RightCheck &allowed);

enum class WriteOutcome { Done, Cancelled, Gone, Failed };

// Removes the row with key after 14004; studentId (the row shown) guards it. 14090 when another
// workstation removed it first. The student's counter is not lowered.
WriteOutcome removeFromExamList(Database &db, Prompter &prompter, ExamKind kind, qint64 key,
                                int studentId);

// Sets the row's result. In the same transaction the student's acceptance follows: passed on a
// theory list sets AcptTheory and AcptTheoryDate (the list's day) when not yet set, on a practical
// list AcptFinal and AcptFinalDate; failed clears them only when their date is that list's day.
WriteOutcome setExamResult(Database &db, Prompter &prompter, ExamKind kind, qint64 key,
                           int studentId, bool passed);

struct ListCounts {
    int total = 0;
    int passed = 0;
    int failed = 0;
};
ListCounts countResults(const QVector<ExamRow> &rows);

} // namespace theory
