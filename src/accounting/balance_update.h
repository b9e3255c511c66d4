#pragma once
#include <QVector>
#include <QtGlobal>
#include <functional>

class Database;

// The balance update: recomputes every selected student's Active, Debit and Credit from the
// current rows and, if asked, deactivates the educators without a shift this month.
namespace accounting {

struct UpdateOptions {
    bool activeOnly = false; // only students whose Active is set (inactive ones stay as they are)
    int studentId = 0;       // one student (the two options below are then ignored)
    bool educators = false;  // deactivate educators without a shift in today's month
};

struct UpdateResult {
    enum Status { Done, NoStudents, Failed };
    Status status = Failed;
    int students = 0;
    int active = 0;
    int inactive = 0;
    int written = 0;              // students whose stored values changed
    int educatorsDeactivated = 0;
    // The students (IDs) whose rows cannot be summed in 64 bits: left as stored and counted in
    // none of the numbers above, while every other student is updated.
    QVector<int> unsummed;
    // The check of the stored sums: how many selected students' sums differed from their rows
    // (and were repaired from them), and which (IDs in order).
    int sumsDifferences = 0;
    QVector<int> sumsDiffering;
};

// done / total students so far, with the active and inactive counts.
using UpdateProgress = std::function<void(int done, int total, int active, int inactive)>;

// Runs the update in one transaction: first the check of the stored sums (checkStudentSums:
// recomputed from the rows, every difference repaired and reported), then the balances from
// the sums the check recomputed (one read of the students and their sessions from today on, the
// sums not read again), then one UPDATE of Active, Debit and Credit for each student whose values change (no other
// column is written, so edits made meanwhile elsewhere stay), then, if asked, one statement for
// the educators. Any failure rolls everything back (status Failed). A student is inactive when
// nothing remains to pay, there is no credit, no debt and no session booked from today on.
// Debit and Credit typed by hand are overwritten, as every update does; with activeOnly the
// inactive students keep their stored values. A student whose balance cannot be computed
// (BalanceSummary::fits) is not written and is named in unsummed; the update goes on.
UpdateResult updateBalances(Database &db, const UpdateOptions &options, int today,
                            const UpdateProgress &progress = {});

// Start-up: when the Startup setting names the balance update (start page 2), the main window
// opens the update window for the whole school, under right 142, every time the program starts.
bool balanceUpdateDueAtStart();
// Once that window has closed: LateUpdateDate (under \Setting) takes today's solar date.
bool recordLateUpdate(int today);

} // namespace accounting
