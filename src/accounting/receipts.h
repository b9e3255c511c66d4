#pragma once
#include "codes.h"
#include "data/tables.h"

#include <QString>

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
// closed period (14160), an amount that is not a positive 64-bit number (14047), no method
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

} // namespace accounting
