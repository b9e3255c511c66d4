#pragma once
#include "codes.h"
#include "data/tables.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Database;
class Prompter;

// Entering a student's receipt or withdrawal: the checks in their order, the row written and the
// printed receipt.
namespace accounting {

// What the student receipt window holds when its user confirms it.
struct StudentReceiptInput {
    int studentId = 0;
    QString dateText;     // "1405/09/21"
    int time = 0;         // hhmmss; -1 when the field does not hold a time of day
    QString amountText;   // rial, as typed
    int methodIndex = -1; // "نحوه:" list, -1 when nothing is chosen
    bool paid = false;    // "نوع:" "پرداخت"
    int reasonIndex = -1; // "علت:" list
    QString number;       // slip, cheque or card number
    QString description;
};

struct ReceiptResult {
    enum Status { Saved, Refused, Cancelled, Failed };
    Status status = Failed;
    AccountingRow row; // the row written
};

// The rows of a closed financial period: dates on or before the stored end (none when 0).
bool isInClosedPeriod(int date, int periodEnd);
// The stored end of the closed financial period (tSetting row 110), read now; false on error.
bool readPeriodEnd(Database &db, int *periodEnd);

// The checks, in order, each shown through the prompter and ending the save: no database
// (14009), a date that is not one (14003), a time that is not one (14058), a past date without right 90 (14192), a date in the
// closed period (14160), an amount beyond numbertext::kMoneyDigits digits (15100) or not a positive
// number (14047), no method
// (14049), no reason (14051), a withdrawal without right 14 (14062) or beyond the student's
// credit or from a debtor (question 14092; No cancels). The period end is read again inside the
// insert's transaction, so a period closed meanwhile on another workstation refuses the row.
// Saved shows "سند با موفقیت در سیستم ثبت شد."; a database error 14001.
ReceiptResult saveStudentReceipt(Database &db, Prompter &prompter, const StudentReceiptInput &input);

// "دریافتی/پرداختی آموزشگاه": the school's own receipts and payments.
struct InstituteReceiptInput {
    QString dateText;
    int time = 0;            // hhmmss; -1 when the field does not hold a time of day
    QString amountText;
    int directionIndex = -1; // "نوع:" 0 "دریافت", 1 "پرداخت", -1 none
    int methodIndex = -1;    // the student window's method list
    int reasonIndex = -1;    // "بابت:" list (running costs outside it)
    QString title;           // "عنوان:", the third party
    int carId = 0;           // "خودرو:" for a car expense
    QString carText;         // the car as listed
    QString number;
    QString description;
};
const std::array<ListEntry, 9> &instituteReasons();

// What choosing a reason does to the window: the car list on or off, the direction it shows
// (0 received, 1 paid) and whether it may be changed.
struct InstituteReasonEffect {
    bool carEnabled;
    int direction;
    bool directionEnabled;
};
InstituteReasonEffect instituteReasonChange(int reason, int direction);

// The checks of every window (as for the student: 14009, 14003, 14058, 14192, 14160, 14047), then
// no direction (14048) and no method (14049). A car expense is written as paid with its car.
ReceiptResult saveInstituteReceipt(Database &db, Prompter &prompter, const InstituteReceiptInput &input);

// "پرداختی به مربیان": a payment to an educator (always paid by the school).
struct EducatorPaymentInput {
    int educatorId = 0;
    QString dateText;
    int time = 0;         // hhmmss; -1 when the field does not hold a time of day
    QString amountText;
    int reasonIndex = -1; // "علت پرداخت:" (monthly salary outside the list)
    int methodIndex = -1; // "نحوه پرداخت:" (cash outside the list)
    QString number;
    QString description;
};
const std::array<ListEntry, 2> &educatorReasons();
const std::array<ListEntry, 4> &educatorMethods();

// The common checks, then the row with the educator's name. Saved shows the success text.
ReceiptResult saveEducatorPayment(Database &db, Prompter &prompter, const EducatorPaymentInput &input);

// "پرداختی به کارمند": a payment to an employee (always paid by the school), checked against
// what remains payable this month.
struct EmployeePaymentInput {
    int employeeId = 0;
    QString dateText;
    int time = 0;         // hhmmss; -1 when the field does not hold a time of day
    QString amountText;
    int methodIndex = -1; // "نحوه پرداخت:" ("غیره" outside the list)
    int reasonIndex = -1; // "علت پرداخت:" ("غیره" outside the list)
    QString number;
    QString description;
};
const std::array<ListEntry, 5> &employeeMethods();
const std::array<ListEntry, 3> &employeeReasons();

// The employee's figures of a month: earnings and deductions from the employee's record, what
// was paid to him in that month (his rows of the month, direction paid) and what remains.
struct EmployeeMonth {
    qint64 base = 0, reward = 0, overtime = 0, extra = 0;  // earnings
    qint64 insurance = 0, tax = 0, otherDeductions = 0;     // deductions
    qint64 paidThisMonth = 0;
    qint64 earnings() const { return base + reward + overtime + extra; }
    qint64 deductions() const { return insurance + tax + otherDeductions; }
    qint64 payable() const { return earnings() - deductions() - paidThisMonth; }
};
// False when the employee does not exist or on a database error.
bool readEmployeeMonth(Database &db, int employeeId, int year, int month, EmployeeMonth *out);

// The common checks, then an amount beyond what is payable this month (today's month) asks
// 14124 (No cancels). What was paid this month is read again under the writers' lock: when it
// changed meanwhile and the amount is then beyond the payable one, the question is asked again.
ReceiptResult saveEmployeePayment(Database &db, Prompter &prompter, const EmployeePaymentInput &input);

// The success text of every receipt window.
QString savedText();

// The printed student receipt: the template text with every placeholder filled, values escaped.
struct StudentReceiptPage {
    QString instituteName;
    QString studentName;
    QString studentFamily;
    bool male = true;
    QString operatorName;
    QString importantNote;
    QString logoUrl;
};
QString fillStudentReceipt(QString templateText, const AccountingRow &row, const StudentReceiptPage &page);

// The student receipt with the session table (stdrcptmpl): the receipt's placeholders, then the
// student's sessions as an HTML table and the balance's figures.
struct StudentReceiptSessions {
    QString sessionsTable;   // finished HTML (cells escaped by the table builder)
    qint64 totalPayment = 0; // received from the student, any reason
    qint64 totalDebit = 0;   // the student's whole debit (practical and theory)
    qint64 remaining = 0;    // still to pay for every effective session
};
QString fillStudentReceiptWithSessions(QString templateText, const AccountingRow &row,
                                       const StudentReceiptPage &page, const StudentReceiptSessions &sessions);

// The printed page of a payment to an educator or an employee (eduemprcp) and of the school's
// own receipt or payment (instrcpt). Every placeholder is filled, values escaped.
struct PaymentReceiptPage {
    QString instituteName;
    QString instituteAddress;
    QString operatorName;
    QString importantNote;
    QString logoUrl;
};
enum class Payee { Educator, Employee };
// prefix: "آقای" / "خانم" from the educator's sex; employees have none recorded: "آقای/خانم".
QString fillPaymentReceipt(QString templateText, const AccountingRow &row, Payee payee, std::optional<bool> male,
                           const QString &name, const QString &family, const PaymentReceiptPage &page);
QString fillInstituteReceipt(QString templateText, const AccountingRow &row, const PaymentReceiptPage &page);
// The page of a saved receipt written to its report file by reports::writeReport; false (14054
// shown) when the template is missing or the file cannot be written. The path written is
// returned in *written.
bool writeReceiptPage(Prompter &prompter, const QString &templatePath, const QString &outputPath,
                      const std::function<QString(const QString &)> &fill, QString *written);
PaymentReceiptPage currentReceiptPage();

} // namespace accounting
