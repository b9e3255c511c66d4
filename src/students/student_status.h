#pragma once
#include "accounting/balance.h"
#include "data/tables.h"
#include "sessions/session_lists.h"
#include "sessions/time_sheet.h"

#include <QString>
#include <QVector>

class Database;
class Prompter;

// The status page "وضعیت هنرجو" of one student: the personal data, the session counters, the
// acceptance state, the 31-row financial table over the accounting balance, the payments, the
// practical and theory sessions; and what the page prints (the statement, the receipt with its
// session table, the practice coupons). Everything is read for the one student by bound key, so
// no shared table object's filter can mix in another student's rows.
namespace students {

// One document of the student's payments and withdrawals, with the key of its row.
struct PaymentLine {
    qint64 key = 0;
    int line = 0; // running number from 1
    AccountingRow row;
};

// One theory session of the student (tStdTheoSession).
struct TheoryLine {
    int date = 0;
    int startTime = 0;
    int finishTime = 0;
    int type = 0;   // 0 technical ("فنی"), otherwise rules ("آئین نامه")
    int status = 0; // 0 present ("فعال"), otherwise absent ("غیبت")
    QString educator;
};

// The theory account and the whole account of the page.
struct Account {
    qint64 debit = 0;
    qint64 credit = 0;
};
// Theory: the fee against the theory money (net of what was paid back).
Account theoryAccount(qint64 fee, qint64 paid);
// The whole account: theory credit − theory debit − practical debit + practical credit.
Account overallAccount(const Account &theory, qint64 practicalDebit, qint64 practicalCredit);

struct StudentStatus {
    StudentRow student;
    int allSessions = 0; // every session row of the student
    int effective = 0;   // Booked, Held, StudentAbsent or Supplementary
    sessions::Statistics counters;
    accounting::StudentMoney money;
    accounting::BalanceSummary balance;
    Account theory;
    Account overall;
    QVector<PaymentLine> payments;
    QVector<sessions::SessionListRow> sessions; // by date
    QVector<TheoryLine> theorySessions;         // by date and start
};

// Reads everything of the page for the student with that code (today yyyymmdd decides what is
// given and what is to come). False when there is no such student or on a database error.
bool loadStudentStatus(Database &db, int studentId, int today, StudentStatus *out);

// A line of one of the page's tables: label and value; a section title has only its value.
struct StatusLine {
    QString label;
    QString value;
    bool title = false;
};

QVector<StatusLine> personalLines(const StudentRow &student);    // 19 lines
QVector<StatusLine> counterLines(const StudentStatus &status);   // 12 lines
QVector<StatusLine> acceptanceLines(const StudentStatus &status); // 8 lines
// The financial table, 31 lines; the amounts behind them as numbers (the statement and the
// receipt take their values by row number).
QVector<StatusLine> financialLines(const StudentStatus &status);
qint64 financialValue(const StudentStatus &status, int row);

// The grids of the page as text, header row first.
QVector<QStringList> paymentGrid(const StudentStatus &status);
// Only the active sessions when activeOnly; the date with its weekday's name when dayNames.
QVector<QStringList> sessionGrid(const StudentStatus &status, bool activeOnly, bool dayNames);
QVector<QStringList> theoryGrid(const StudentStatus &status);
// A plain value as it stands in a printed page: escaped, and a "[" written as its character
// reference so that nothing typed is ever taken for a placeholder by a later replacement.
QString pageText(const QString &plain);
// A grid as the report engine's HTML table (cells escaped, empty cells "-").
QString gridTable(const QVector<QStringList> &grid);

// Deletes the document shown on a payments line after the question (its date and time, reason
// and method, amount, then 14004): right 83, a document inside the closed financial period is
// refused (14160), the row is deleted by its key while it still holds what was shown. True when
// it was deleted.
bool deletePayment(Database &db, Prompter &prompter, const PaymentLine &line);

// What the printed pages take besides the student.
struct PageHeader {
    QString instituteName;
    QString timeDate;    // "[header_datetime]" / "[timedate]"
    QString photoUrl;    // the student's photo, or the empty frame picture
    QString logoUrl;
    QString importantNote;
};

// The statement (صورت وضعیت): the theory template when withTheory, every placeholder filled,
// plain values escaped. Empty when the template text is empty.
QString buildStatement(const QString &templateText, const StudentStatus &status, const PageHeader &header,
                       bool withTheory, bool dayNames);

// The practice coupons: one cell per practical session (sorted date, start time, educator, code
// descending) put into the page's [coupons], pages of `perPage` cells joined with the page break. Only
// sessions from fromDate on when it is not 0.
QString buildCoupons(const QString &pageTemplate, const QString &cellTemplate, const StudentStatus &status,
                     const PageHeader &header, int fromDate = 0, int perPage = 8);

// The student's receipt of one document with the table of practical sessions: the receipt's
// placeholders, then [Sessions], [TotalPayment] (financial row 1), [TotalDebit] (row 3) and
// [Remain] (row 10).
QString buildReceiptWithSessions(const QString &templateText, const StudentStatus &status,
                                 const PaymentLine &line, const PageHeader &header, const QString &operatorName);

} // namespace students
