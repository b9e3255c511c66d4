#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

class Database;
class Prompter;

// An educator's pay: the terms of each month (tEduSalary, one row per educator and month), the
// month's work sheet day by day, the carry-over of every earlier month and the totals of the
// pay slip. All amounts are whole rials in 64 bits.
namespace staff {

constexpr int kFirstSalaryYear = 1384; // nothing before 1384/01 enters the carry-over
constexpr int kLastSalaryYear = 1450;
constexpr int kDayHours = 14;          // hours of a working day
constexpr int kSessionHours = 2;       // every session counts two hours

struct SalaryTerms {
    qint64 baseSalary = 0, carExpense = 0, benzene = 0;
    qint64 overtimeMinutes = 0;
    qint64 reward = 0, extende = 0;
    qint64 insurance = 0, tax = 0, fractional = 0;
    qint64 hourlyFee = 0, absenceForfeit = 0;
    bool carryFee = false;   // AmountTrans
    bool carryTerms = false; // SalaryTrans

    // Whole overtime hours (the minutes truncated) at the hourly fee.
    qint64 overtimePay() const { return overtimeMinutes / 60 * hourlyFee; }
    qint64 additions() const { return baseSalary + carExpense + benzene + overtimePay() + reward + extende; }
    qint64 deductions() const { return insurance + tax + fractional; }
};

// A month the salary screens accept: months 1..12 of the years 1384..1450.
bool salaryMonthValid(int year, int month);

// The terms of an educator's month; a month without a row is all zero (found false).
bool readTerms(Database &db, int educatorId, int year, int month, SalaryTerms *terms, bool *found = nullptr);

// What the month before hands on to a month without its own row: the hourly fee (and forfeit) when
// its AmountTrans is set, the other terms when its SalaryTrans is set, both flags kept; so a
// run of months nobody opened goes on with the last saved row's carried part.
SalaryTerms carriedTerms(const SalaryTerms &before);

// The terms a month is paid on: its row when there is one (found set); otherwise what the months
// before hand on from the latest saved row (carriedFrom its yyyymm, 0 when there is none: all
// zero). The terms window, the sheet, the slip and the carry-over all use it. Nothing is written.
bool proposedTerms(Database &db, int educatorId, int year, int month, SalaryTerms *terms, bool *found = nullptr,
                   int *carriedFrom = nullptr);

// Saves the month's terms: no educator (14103), a month out of range or a negative amount
// (14047) refuse; otherwise the one row of the educator and month is updated, or inserted when
// there is none, in one transaction under the salaries lock. Shows the success text; 14001 on a
// database error.
bool saveTerms(Database &db, Prompter &prompter, int educatorId, int year, int month, const SalaryTerms &terms);

// "تغییرات با موفقیت در سیستم ثبت شد."
QString changesSavedText();

// Hours of one day of the sheet (each session two hours).
struct DayHours {
    int work = 0;      // Booked and StudentAbsent
    int absence = 0;   // EducatorAbsent
    int cancelled = 0; // CancelledByEducator
    int extra = 0;     // Supplementary
    int repair = 0;    // Repairs
    // The day's hours not otherwise used; never below zero.
    int empty() const { return qMax(0, kDayHours - work - absence - cancelled - repair); }
};

struct SheetDay {
    int date = 0;
    DayHours hours;
    qint64 salary = 0, advances = 0, periodic = 0; // the day's payments (P, V, D)
    qint64 workValue = 0;                           // (W + X) x fee
    qint64 value = 0;                               // workValue - A x forfeit - P - D - V
    qint64 balance = 0;                             // running balance after the day
    qint64 received() const { return salary + advances + periodic; }
};

// One educator's month: the sheet, the carry-over and the totals of the slip.
struct MonthWork {
    int educatorId = 0, year = 0, month = 0;
    SalaryTerms terms;
    bool termsFound = false;
    int termsCarriedFrom = 0; // yyyymm of the saved row whose carried part pays this month
    qint64 carryOver = 0;
    QVector<SheetDay> days;

    // Month totals.
    int work = 0, absence = 0, cancelled = 0, extra = 0, repair = 0, empty = 0;
    qint64 salary = 0, advances = 0, periodic = 0;

    qint64 workValue = 0;      // (ΣW + ΣX) x fee
    qint64 absencePenalty = 0; // ΣA x forfeit
    qint64 previousCredit = 0, previousDebit = 0;
    qint64 credits = 0, debits = 0;
    qint64 payable = 0, debt = 0;
    // The running balance after the deductions and additions rows: payable - debt.
    qint64 finalBalance = 0;

    int totalHours() const { return work + extra; }
    qint64 received() const { return salary + advances + periodic; }
};

// The balance of every month from 1384/01 to the month before (year, month), each with its own
// terms (a month without a row on what the month before hands on): ((H x fee) - (B x forfeit)) x 2 - payments - deductions + additions, where H counts the
// Booked and Supplementary sessions dated before today and every StudentAbsent session, and B the
// EducatorAbsent ones. One grouped statement for the sessions and terms, one for the payments.
bool carryOver(Database &db, int educatorId, int year, int month, int today, qint64 *out);

// The month as the work sheet and the slip show it. A payment dated on a day the month does not
// have counts on the month's last day. False on a database error.
bool monthWork(Database &db, int educatorId, int year, int month, int today, MonthWork *out);

// The month's figures by name, in the order the administrator's tool prints them ("work_hours",
// "work_value", "additions", "deductions", "carry_over", "credits", "debits", "payable", "debt", ...).
QList<QPair<QString, qint64>> slipFigures(const MonthWork &work);

// The work sheet as the window shows it: a line per day (Fridays marked), then the month's
// deductions, the month's additions and the totals. Cells: date, work, absence ("[A]" when not
// 0), cancelled, extra, repair, work value, received ("<v>" when periodic items are in it),
// balance (a negative one as its absolute value in brackets); "-" where a row has no value.
struct SheetLine {
    enum Kind { Day, Friday, Deductions, Additions, Total };
    Kind kind = Day;
    QStringList cells;
};
QVector<SheetLine> sheetLines(const MonthWork &work);
// A balance as the sheet shows it: "125,000" or "[125,000]" for -125,000.
QString balanceText(qint64 balance);

// The totals from the sheet's month sums, the terms and the carry-over (fills the derived fields).
void computeTotals(MonthWork &work);

} // namespace staff
