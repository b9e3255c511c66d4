#pragma once
#include "data/tables.h"

class Database;
class Prompter;

// Employee records: saving a new or edited employee, the standing salary terms and the delete
// that takes the employee's payments with it.
namespace staff {

// Adds a new employee: the number positive and unused (14055, decided again in the insert's
// transaction under the employees lock), the dates (14003); 14000 when the row cannot be written,
// 14017 on success.
bool addEmployee(Database &db, Prompter &prompter, const EmployeeRow &row);

// Writes an edited employee: the number is never changed; only the changed columns, each guarded
// by the value read. 14001 on a failure.
bool updateEmployee(Database &db, Prompter &prompter, const EmployeeRow &before, const EmployeeRow &after);

// The seven standing terms of an employee.
struct EmployeeTerms {
    qint64 base = 0, reward = 0, overtime = 0, extend = 0, insurance = 0, tax = 0, fractional = 0;
};
EmployeeTerms termsOf(const EmployeeRow &row);
// Writes the terms (the ones changed, guarded by the values read); negatives refused (14047);
// success shows "تغییرات با موفقیت در سیستم ثبت شد.".
bool saveEmployeeTerms(Database &db, Prompter &prompter, const EmployeeRow &before, const EmployeeTerms &terms);

bool readEmployee(Database &db, int id, EmployeeRow *row);

// Deletes the employee and every accounting row of the number in one transaction; never for a
// number <= 0.
bool deleteEmployeeRows(Database &db, int id);
// The delete as the table asks it: the name and 14004 (Yes/No).
bool deleteEmployee(Database &db, Prompter &prompter, int id, const QString &label);

} // namespace staff
