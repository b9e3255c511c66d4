#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// Each student's running sums inside the main database: the table zStudentSums (one row per
// StudentID above 0) and the triggers on tTimeSheet and tAccounting that keep it in the same
// transaction as every write of sessions and money, whichever program, tool or workstation makes
// it. A row holds what a balance needs that does not depend on the day: the sessions counted by
// code over every date, and the student's money sums.
//
// A money sum is kept as two parts, as the grouped reads sum it (accounting/ledger_sums.h): the
// sum of Amount / 2^32 (column <name>Hi) and of Amount % 2^32 (<name>Lo). No part can leave 64
// bits on either engine, so a write never fails and never stores a wrong number; the reader joins
// the parts and learns when the whole sum does not fit.
//
// Beside the sums, stamps say which students changed since a reading, so that a list of students
// kept in memory takes only what changed (accounting::KeptBalances): every written sums row
// carries the stamp of its write (zStamp), and zStudentStamps the stamp of each student code whose
// row in tStudents was added, removed or had a listed column changed, or whose sums row was
// removed. On the server a stamp is the writing transaction's number, so a reading takes from the
// oldest transaction still running at its snapshot on (nothing written by a transaction that
// commits later is missed); in SQLite, whose writers take turns, a counter (zStampCounter) that
// every stamping write moves on.
//
// The codes are numbers here (this layer is below sessions and accounting); the accounting tests
// check them against sessions::SessionCode and accounting's reasons.
namespace student_sums_schema {

// The counted session codes, each with its column: Booked, Held, StudentAbsent, Supplementary.
struct CountColumn {
    const char *name;
    int code;
};
const std::vector<CountColumn> &countColumns();

// The money sums, in the order of accounting::StudentMoney: received, the eleven item reasons,
// theory received and paid, withdrawals received and paid, practical money paid back.
struct MoneyColumn {
    const char *name;  // the parts are name + "Hi" and name + "Lo"
    QString condition; // over a tAccounting row's columns, unqualified
};
const std::vector<MoneyColumn> &moneyColumns();

constexpr int kBooked = 1002;
constexpr int kSupplementary = 1012;
constexpr int kHeld = 1024;
constexpr int kStudentAbsent = 3001;
constexpr int kTheory = 32;
constexpr int kWithdrawal = 96;
// The eleven reasons of the items, in the balance's order.
const std::vector<int> &itemReasons();

// "Booked, Held, Absent, Supplementary, ReceivedHi, ReceivedLo, ...": every sums column after
// StudentID, each qualified with prefix ("z." or "").
QStringList sumColumns(const QString &prefix = QString());

// The statements that make the table and its triggers; each may run again (a trigger is replaced
// by the current definition). The table is made only where it is missing.
QStringList installStatements(bool server);

// A statement whose one value is how many of the sums' triggers are in place (on the server,
// enabled in every replication role); fewer than triggerCount means one was dropped or disabled,
// and installStatements puts them back.
QString installedTriggersQuery(bool server);
int triggerCount(bool server);

// The statement that adds zStamp to a sums table of an older school (before installStatements).
QString addStampColumn();

// The columns of tStudents whose change stamps the student (what the kept lists show and weigh).
QStringList stampedStudentColumns();

// A query whose one value is the first stamp that a reading made now has not seen (inside the
// reading's transaction, before its reads): the server's oldest running transaction at the
// snapshot, SQLite's counter plus one; -1 when SQLite's counter row is missing (someone removed
// it: writes then leave the stamps as they were and never fail, readings cannot go on from a
// stamp, and the check counts a trigger missing, so that it puts the row back and stamps every
// student).
QString nextStampQuery(bool server);

// The codes of the students whose sums or listed columns changed at or after a stamp (bound
// twice), as one column.
QString changedStudentsQuery();

// The statements that stamp every student (after the triggers were found missing, when changes
// may have gone unstamped).
QStringList stampAllStatements(bool server);

// The statements that take the triggers away (a bulk load); installStatements puts them back.
QStringList dropTriggerStatements(bool server);

// The statements that make every row again from tTimeSheet and tAccounting in one grouped pass
// each (the upgrade of an existing school, a bulk load).
QStringList buildStatements();

} // namespace student_sums_schema
