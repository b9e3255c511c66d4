#pragma once
#include "data/tables.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <QtGlobal>
#include <array>
#include <functional>

class Database;

// A student's practical-training balance: the 21 values every screen, list and the balance update
// show, computed by one pure function from two aggregate reads of current rows.
namespace accounting {

// The student's sessions by code (tTimeSheet, any Active).
struct SessionCounts {
    qint64 given = 0;     // Booked or Supplementary dated before today
    qint64 absent = 0;    // StudentAbsent, any date
    qint64 effective = 0; // Booked, Held, StudentAbsent or Supplementary, any date
    qint64 future = 0;    // Booked or Supplementary dated today or later
};

// The student's money (tAccounting rows of the student), every sum 64-bit.
struct StudentMoney {
    qint64 received = 0;                 // received, any reason
    std::array<qint64, 11> items = {};   // received, per reason of kItemReasons
    qint64 theoryReceived = 0;           // reason 32 received
    qint64 theoryPaid = 0;               // reason 32 paid back
    qint64 withdrawalsReceived = 0;      // reason 96 recorded as received
    qint64 withdrawalsPaid = 0;          // reason 96 paid
    qint64 practicalPaidBack = 0;        // paid to the student under any other reason
    bool fits = true;                    // false: a sum is beyond 64 bits (every sum is then 0)

    qint64 itemsTotal() const;
    qint64 theoryNet() const { return theoryReceived - theoryPaid; }
    qint64 withdrawals() const { return withdrawalsReceived + withdrawalsPaid; }
};

// The 21 values, in their fixed order.
struct BalanceSummary {
    enum Item {
        Paid = 0,          // paid for practical training
        GivenCost = 1,     // cost of the sessions given (and missed by the student)
        Remaining = 2,     // still to pay for every effective session, never below 0
        Debit = 3,
        Credit = 4,
        Given = 5,
        Effective = 6,
        EffectiveCost = 7,
        Withdrawals = 8,
        FirstItem = 9,     // items 9..19: kItemReasons in order
        Debtor = 20,
    };
    std::array<qint64, 21> v = {};
    // False when the student's rows cannot be summed or a value is beyond 64 bits (rows stored
    // beyond what the program accepts): every value is then 0 but Debtor, which is 1.
    bool fits = true;
    qint64 operator[](int i) const { return v[std::size_t(i)]; }
    bool debtor() const { return v[Debtor] != 0; }
};

// The balance. One session is two hours at the student's hourly fee. Money is signed 64-bit:
// - paid = practical money received − practical money paid back, where practical means any
//   reason that is neither an item reason (9..19), theory (32) nor withdrawal (96);
// - every withdrawal row raises the debit by its amount, whichever its direction;
// - debit and credit are never negative and at most one of them is not 0;
// - a sum or a value beyond 64 bits is not computed: fits is false and the student counts as
//   owing, so that the checks against debt stay on the safe side.
// Held (1024) sessions count as effective but are not charged as given, and HalfPrice (1006)
// sessions are not charged at all: the rules of the session codes say so.
BalanceSummary studentBalance(const SessionCounts &sessions, const StudentMoney &money,
                              qint64 hourlyFee);

// One student's counts and money, each one aggregate query over current rows (the recomputation;
// the screens read the stored sums). False on a
// database error (the error is in db.lastError()).
bool readSessionCounts(Database &db, int studentId, int today, SessionCounts *out);
bool readStudentMoney(Database &db, int studentId, StudentMoney *out);
// The same counts from a student's session rows already read (code, date yyyymmdd), as
// readSessionCounts counts them: the status page has the rows for its list anyway.
SessionCounts countSessions(const QVector<QPair<int, int>> &codesAndDates, int today);
// The same money from a student's accounting rows already read, as readStudentMoney sums them
// (each Amount split at 2^32, the parts joined by joinSum): the status page lists the rows anyway.
StudentMoney moneyOfRows(const QVector<AccountingRow> &rows);

// A student as the grouped read returns it.
struct StudentBalance {
    qint64 key = 0; // tStudents.zkey
    int id = 0;
    qint64 hourlyFee = 0;
    bool active = false;
    qint64 storedDebit = 0;
    qint64 storedCredit = 0;
    // For lists: read by the grouped read only.
    QString name;
    QString family;
    QString tel;
    bool male = false;
    int regDate = 0;
    SessionCounts sessions;
    StudentMoney money;
    BalanceSummary summary;
};

// Which students a grouped read covers.
struct StudentFilter {
    // Changed: the students in training among those whose sums or listed columns changed at or
    // after the stamp since (student_sums_schema), each read as One reads a student.
    enum Kind { All, ActiveOnly, One, Changed };
    Kind kind = All;
    int studentId = 0;
    qint64 since = 0;
    bool names = true; // false: name, family, tel, sex and registration date are not read
    // false: the eleven items are read as their total (two columns instead of twenty-two, summed
    // by the database only where no sum can overflow): every value of the summary is the same but
    // the items, whose total stands in the first item (BalanceSummary::FirstItem). For lists that
    // show the debit or the credit.
    bool itemsApart = true;
};

// Every selected student with the balance of the same rows the single-student reads see, in
// the order ID, Name, Family: one statement (one consistent state of the books) joining the
// stored sums and the sessions from today on to the students. The callback returns false to
// stop. False on a database error.
bool forEachStudentBalance(Database &db, const StudentFilter &filter, int today,
                           const std::function<bool(const StudentBalance &)> &callback);

// A student's sums as zStudentSums keeps them: the sessions counted by code over every date and
// the money (what the check of the sums recomputes from the rows).
struct StoredSums {
    qint64 booked = 0;
    qint64 held = 0;
    qint64 absent = 0;
    qint64 supplementary = 0;
    StudentMoney money;
};

// The money of its 34 parts, each sum's high and low part in StudentMoney's order (part(i) gives
// the i-th); fits is false when a sum is beyond 64 bits.
StudentMoney moneyOfParts(const std::function<qint64(int)> &part);

// The same as forEachStudentBalance with each student's sums taken from sums (a student not there
// has none) instead of the stored ones: one statement reads the students and their sessions from
// today on. The balance update passes the sums the check has just recomputed from the rows.
bool forEachStudentBalance(Database &db, const StudentFilter &filter, int today, const QHash<int, StoredSums> &sums,
                           const std::function<bool(const StudentBalance &)> &callback);

// The statement forEachStudentBalance runs for filter, with its values in params (the
// benchmarks' floors run the same text).
QString studentBalanceStatement(const Database &db, const StudentFilter &filter, int today, QVariantList *params);

// The Booked and Supplementary sessions dated from fromDay up to the day before today, counted by
// student (above 0): those that were "from today on" on fromDay and are given on today. False on a
// database error.
bool readPassedSessions(Database &db, int fromDay, int today, QHash<int, qint64> *out);

// One student's counts and money from the stored sums (zStudentSums, kept by the database's
// triggers) and the sessions from today on: one statement. A student without rows has zeros.
// False on a database error.
bool readStudentSums(Database &db, int studentId, int today, SessionCounts *counts, StudentMoney *money);

// The message naming the students whose balance cannot be computed (15101, codes in order).
QString unsummedText(const QVector<int> &studentIds);
// The message naming the students whose kept sums differed from their rows and were repaired by
// the balance update (15103, codes in order).
QString sumsRepairedText(const QVector<int> &studentIds);

// One student's balance with the hourly fee stored on the student; false when the student does
// not exist (missing set true: another workstation may have moved or deleted him) or on a
// database error (missing set false).
bool balanceOfStudent(Database &db, int studentId, int today, StudentBalance *out, bool *missing = nullptr);

} // namespace accounting
