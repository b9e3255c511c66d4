#pragma once
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

class Database;
class Prompter;

// Moving students between the main database and the archive. The two databases cannot share a
// transaction, so a move is three committed steps recorded in a journal (zArchiveMove, in the main
// database), each safe to repeat:
//   to the archive:   1. journal row (main)   2. the row written to the archive   3. the main row
//                     and the journal row deleted together;
//   back to the main: 1. the main row and the journal row together   2. the archive row deleted
//                     3. the journal row deleted.
// recoverMoves finishes or undoes whatever a crash left, so that every student ends in exactly one
// database with every column as the source held it. It runs at start-up and before every move and
// backup. A move acts on the student's ID read again inside its transaction, never on a position.
// Every commit of a move and of the recovery waits for the disk on both connections
// (DurableCommits), so that a power loss keeps the steps in their order as a crash does.
namespace backup {

enum class Direction { ToArchive = 1, FromArchive = 2 };

enum class MoveResult {
    Moved,
    Cancelled, // the question was answered No
    NotFound,  // the student is not (any more) in the source database; a student that another
               // workstation took while the move was under way is named (15006, 15007)
    Refused,   // a rule refused the move; its message was shown
    Busy,      // a backup of the server is running; message shown
    Failed,    // a database error; 14001 shown (the journal finishes or undoes the move later)
};

// A debtor (live balance, not the stored Debit) is asked about, or refused with 14175. Either way
// the setting MoveDebitStdToArchive lets debtors move without a word.
enum class DebtorRule { Ask, Refuse };

// Moves one student to the archive (the student table's command).
MoveResult moveToArchive(Database &main, Database &archive, int studentId, Prompter &prompter,
                         int today, DebtorRule rule = DebtorRule::Ask);

// Checks every student first (present, debt, archive copy), then moves those that passed. With
// DebtorRule::Refuse one refused student stops the whole batch before anything moves; with Ask a
// debtor answered No stays where he is and the others move.
struct BatchOutcome {
    MoveResult result = MoveResult::Moved; // Moved when every student that passed was moved
    QList<int> moved;
    QList<int> skipped; // not found or answered No
};
BatchOutcome moveAllToArchive(Database &main, Database &archive, const QList<int> &studentIds,
                              Prompter &prompter, int today, DebtorRule rule);

// Moves one student back from the archive after question 14132; a code taken in the main
// database meanwhile is refused with 14131, a student no longer in the archive is told 15007.
MoveResult moveFromArchive(Database &main, Database &archive, int studentId, Prompter &prompter);

// Finishes or undoes every move the journal holds that no one is working on. False on a database
// error (error filled); the journal rows it could not settle stay for the next pass.
bool recoverMoves(Database &main, Database &archive, QString *error = nullptr);

// The archive list: every archived student, newest code first, or those matching a typed text in
// any of ID, Name, Family, Tel, CellPhone, IdentyNum, FatherName, NationalID and ZipCode.
struct ArchivedStudent {
    int id = 0;
    bool active = false;
    int regDate = 0;
    QString name;
    QString family;
    QString tel;
    qint64 debit = 0;
    qint64 credit = 0;
};
bool archivedStudents(Database &archive, const QString &search, QList<ArchivedStudent> *out);

// A student row as both databases hold it, in the main table's column order; empty when absent.
QVariantList readStudent(Database &db, int studentId, bool *failed = nullptr);

// For fault tests: called once the checks saw the student (0; to the archive before his balance
// is read, back after question 14132 was answered), after step 1 committed (1), after the archive
// got the row (2, to the archive only) and in the last step after the other database changed but
// before the main one commits (3); returning false stops the move there, as a crash would. Empty
// by default.
using StepHook = std::function<bool(Direction, int step)>;
void setStepHook(StepHook hook);

// Guards taken for the length of a move or a backup: the session locks of Database (across
// workstations on the server, within the process in SingleUser mode).
class MoveClaim
{
public:
    enum class Mode { Wait, Try };
    MoveClaim(Database &main, int studentId, Mode mode);
    ~MoveClaim();
    MoveClaim(const MoveClaim &) = delete;
    MoveClaim &operator=(const MoveClaim &) = delete;
    bool held() const { return m_held; }
    bool backupRunning() const { return m_backupRunning; }

private:
    Database &m_main;
    int m_id;
    bool m_held = false;
    bool m_shared = false;
    bool m_backupRunning = false;
};

// Held by a server backup while its dumps run: no move starts, and running ones end first.
class BackupGuard
{
public:
    explicit BackupGuard(Database &main);
    ~BackupGuard();
    BackupGuard(const BackupGuard &) = delete;
    BackupGuard &operator=(const BackupGuard &) = delete;
    bool held() const { return m_held; }

private:
    Database &m_main;
    bool m_held = false;
};

} // namespace backup
