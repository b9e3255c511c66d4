#pragma once
#include "data/database.h"

#include <QMap>
#include <QString>

// A hand-computed pay slip: educator 5, month 1399/07, with the month before holding work,
// payments and terms, and rows that must not count (another educator, a student's payment, a
// session before 1384). Used by the core's test and by the administrator tool's test.
namespace payslip_school {

constexpr int kEducator = 5;
constexpr int kYear = 1399;
constexpr int kMonth = 7;

inline bool write(Database &db)
{
    int next = 9000;
    auto session = [&](int educator, int date, int code, int times) {
        for (int i = 0; i < times; ++i)
            if (!db.exec(QStringLiteral("INSERT INTO tTimeSheet (ID, StudentID, EducatorID, Date, TransactID, StartTime, "
                                        "EndTime) VALUES (?, 1, ?, ?, ?, 800, 1000)"),
                         {next++, educator, date, code}))
                return false;
        return true;
    };
    auto money = [&](int educator, int student, int date, int reason, qint64 amount) {
        return db.exec(QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, EducatorID, EmployeeID, "
                                      "UserID, InteractResult, InteractType, OrderType, ReceiptNum, Description, Name, "
                                      "CarID) VALUES (?, 80000, ?, ?, ?, 0, 1, ?, 1, 4, '', '', '', 0)"),
                       {date, amount, student, educator, reason});
    };
    // EducatorID, Year, Month, BaseSalary, CarExpence, Benzene, OvertimeWork, Reward, Extende,
    // Insurance, Tax, Fractional, AmountFee, AmountTrans, SalaryTrans, AbsenceForfeit
    auto terms = [&](int y, int m, QVariantList v) {
        return db.exec(QStringLiteral("INSERT INTO tEduSalary (EducatorID, Year, Month, BaseSalary, CarExpence, Benzene, "
                                      "OvertimeWork, Reward, Extende, Insurance, Tax, Fractional, AmountFee, "
                                      "AmountTrans, SalaryTrans, AbsenceForfeit) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                      "?, ?, ?, ?, ?, ?)"),
                       QVariantList{kEducator, y, m} + v);
    };
    return db.exec(QStringLiteral("INSERT INTO tEducators (ID, Name, Family, FatherName, EduCardID, Active) "
                                  "VALUES (5, 'رضا', 'کریمی', 'حسن', 'C-77', 1)"))
           // 1399/06: fee 100,000, forfeit 30,000, base 1,000,000, insurance 200,000.
           && terms(1399, 6, {1000000, 0, 0, 0, 0, 0, 200000, 0, 0, 100000, 0, 0, 30000})
           && session(kEducator, 13990603, 1002, 3) && session(kEducator, 13990604, 3001, 1)
           && session(kEducator, 13990605, 3002, 1) && session(kEducator, 13990606, 1024, 2)
           && session(kEducator, 13990607, 1004, 1) && session(kEducator, 13990608, 2052, 1)
           && money(kEducator, 0, 13990615, 4, 500000)
           // Outside: before 1384, another educator, a student's payment.
           && session(kEducator, 13831220, 1002, 4) && money(kEducator, 0, 13831220, 8, 999)
           && session(6, 13990603, 1002, 5) && money(6, 0, 13990701, 4, 777) && money(0, 1, 13990705, 4, 888)
           // 1399/07: fee 150,000, forfeit 50,000, base 2,000,000, car 300,000, fuel 100,000,
           // overtime 150 minutes, reward 50,000, other 20,000, insurance 400,000, tax 60,000,
           // other deductions 10,000.
           && terms(1399, 7, {2000000, 300000, 100000, 150, 50000, 20000, 400000, 60000, 10000, 150000, 1, 0, 50000})
           && session(kEducator, 13990705, 1002, 3) && session(kEducator, 13990705, 3001, 1)
           && session(kEducator, 13990705, 3002, 1) && session(kEducator, 13990710, 1012, 1)
           && session(kEducator, 13990710, 2052, 1) && session(kEducator, 13990710, 4002, 1)
           && session(kEducator, 13990710, 1024, 1) && session(kEducator, 13990720, 1004, 1)
           && session(kEducator, 13990720, 1006, 1)
           && money(kEducator, 0, 13990712, 8, 200000) && money(kEducator, 0, 13990715, 142, 70000)
           && money(kEducator, 0, 13990725, 4, 1000000)
           // 1399/07/31 is no day of the month (month 7 has 30 days): it counts on the 30th.
           && money(kEducator, 0, 13990731, 8, 30000);
}

// The slip worked out by hand.
//  carry-over: 1399/06 H = 3 booked + 1 student absence = 4, B = 1:
//    ((4 x 100,000) - (1 x 30,000)) x 2 = 740,000; - 500,000 paid - 200,000 + 1,000,000 = 1,040,000
//  hours: W = (3 + 1) x 2 = 8, A = 2, C = 2, X = 2, R = 2;
//    empty: day 5: 14 - 8 - 2 = 4, day 10: 14 - 2 - 2 = 10, the other 28 days 14: 406
//  work value (8 + 2) x 150,000 = 1,500,000; absence 2 x 50,000 = 100,000; overtime 2 x 150,000
//  credits 2,000,000 + 1,040,000 + 100,000 + 300,000 + 20,000 + 300,000 + 1,500,000 + 50,000 = 5,310,000
//  debits 70,000 + 1,000,000 + 230,000 + 100,000 + 0 + 400,000 + 10,000 + 60,000 = 1,870,000
inline QMap<QString, qint64> expected()
{
    return {{QStringLiteral("work_hours"), 10},     {QStringLiteral("work_value"), 1500000},
            {QStringLiteral("additions"), 2770000}, {QStringLiteral("deductions"), 470000},
            {QStringLiteral("carry_over"), 1040000}, {QStringLiteral("credits"), 5310000},
            {QStringLiteral("debits"), 1870000},    {QStringLiteral("payable"), 3440000},
            {QStringLiteral("debt"), 0},            {QStringLiteral("absence_penalty"), 100000},
            {QStringLiteral("salary_paid"), 1000000}, {QStringLiteral("advances"), 230000},
            {QStringLiteral("periodic"), 70000},    {QStringLiteral("empty_hours"), 406}};
}

} // namespace payslip_school
