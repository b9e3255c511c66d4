#pragma once
#include <QString>
#include <array>

struct AccountingRow;

// The money ledger tAccounting: what its reason (InteractResult) and method (OrderType) codes
// mean, and who a row's counterpart is.
namespace accounting {

enum Reason : int {
    Misc = 1,
    MonthlySalary = 4,
    Advance = 8,
    RunningCosts = 12,
    OtherIncome = 14,
    CitySessions = 16,
    TheorySessions = 32,
    SupplementarySessions = 64,
    Tax = 72,
    Withdrawal = 96,
    CarExpense = 128,
    TheoryTeaching = 132,
    Book = 136,
    CityExam = 138,
    TheoryExam = 140,
    PeriodicAccount = 142,
    TrainingCard = 146,
    CardIssue = 160,
    CardRenewal = 162,
    CardDuplicate = 164,
    CardLost = 166,
    StudentTransfer = 168,
    PostalReceipt = 170,
};

enum Method : int {
    OtherMethod = 1,
    Cash = 4,
    Slip = 8,
    Cheque = 16,
    CurrentAccount = 32,
    CardReader = 48,
    Online = 52,
    CardToCard = 64,
};

// The reasons of a student's non-training items, in the order of the balance's items 9 to 19.
constexpr std::array<int, 11> kItemReasons = {Misc,       Book,        TrainingCard, CityExam,
                                              TheoryExam, CardIssue,   CardRenewal,  CardDuplicate,
                                              CardLost,   StudentTransfer, PostalReceipt};
bool isItemReason(int reason);

// "نامشخص" for a code outside the tables.
QString reasonName(int reason);
QString methodName(int method);

// The counterpart of a row: exactly one person column set names that person ("هنرجو", "مربی",
// "کارمند" with "(" + code + ") " + Name); none or more than one is the school ("آموزشگاه",
// Name alone).
struct Counterpart {
    enum Kind { Student, Educator, Employee, School };
    Kind kind = School;
    int id = 0;
    QString label;
    QString text;
};
Counterpart counterpartOf(int studentId, int educatorId, int employeeId, const QString &name);
Counterpart counterpartOf(const AccountingRow &row);

// An entry of a window's list and the code it writes.
struct ListEntry {
    const char16_t *text;
    int code;
};

// The student receipt's lists ("نحوه:", "علت:"), in list order.
const std::array<ListEntry, 6> &studentMethods();
const std::array<ListEntry, 15> &studentReasons();
// Code of list entry index; the fallback when index is outside the list.
int methodCodeAt(int index);   // student and institute method lists; 4 outside
int studentReasonAt(int index); // 0 outside

// The wording of how money moved, as printed receipts say it: " بطور نقدی" for cash, otherwise
// " طی " + method (+ " به شماره " + number when there is one); then " " + description when
// there is one.
QString transactionWording(int method, const QString &number, const QString &description);

// Amount as the label beside an amount field shows it: toman (rial / 10) with digit groups and
// " تومان", empty for 0; the rial text is the amount with groups and " ریال".
QString tomanText(qint64 rial);
QString rialText(qint64 rial);

} // namespace accounting
