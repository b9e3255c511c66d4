/*
 * Checks and writes employee rows: an add under the employees' lock, edited fields and the seven
 * salary terms through guarded column updates, and a delete that takes the accounting rows keyed
 * by the employee. Each public function reports to the Prompter itself, except deleteEmployeeRows,
 * which only returns whether its transaction committed.
 */
#include "employees.h"

#include "educators.h"
#include "salary.h"

#include "base/number_text.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "data/database.h"

namespace staff {

namespace {

// Zero is an unset date and is accepted.
bool dayOrUnset(int value)
{
    return value == 0 || SolarDate::IsDay(value);
}

bool employeeDatesValid(const EmployeeRow &row)
{
    return dayOrUnset(row.BirthDate) && dayOrUnset(row.EmployeeDate) && dayOrUnset(row.SocInsuranceDate)
           && dayOrUnset(row.EndWorkDate);
}

} // namespace

bool addEmployee(Database &db, Prompter &prompter, const EmployeeRow &row)
{
    // 14055 answers both a number that is not positive and a number already in use.
    if (row.ID <= 0) {
        prompter.show(14055, texts::TitleError, Icon::Stop);
        return false;
    }
    if (!employeeDatesValid(row)) {
        prompter.show(14003, texts::TitleError, Icon::Stop);
        return false;
    }
    Transaction tx(db);
    if (!tx.ok() || !db.lock(Database::Lock::Employees)) {
        prompter.databaseError();
        return false;
    }
    // The count is read only once the lock is held, so the check and the insert below are in the
    // same transaction.
    const QVariant used = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tEmployees WHERE ID = ?"), {row.ID});
    if (!used.isValid()) {
        prompter.databaseError();
        return false;
    }
    if (used.toLongLong() > 0) {
        prompter.show(14055, texts::TitleError, Icon::Stop);
        return false;
    }
    CEmployeesSet set(db);
    set.AddNew();
    set.CurrentRow() = row;
    if (!set.Update() || !tx.commit()) {
        prompter.show(14000, texts::TitleError, Icon::Stop);
        return false;
    }
    // Unlike an added educator, an added employee is confirmed with 14017.
    prompter.show(14017, texts::TitleMessage, Icon::Information);
    return true;
}

bool updateEmployee(Database &db, Prompter &prompter, const EmployeeRow &before, const EmployeeRow &after)
{
    if (!employeeDatesValid(after)) {
        prompter.show(14003, texts::TitleError, Icon::Stop);
        return false;
    }
    return reportWriteResult(prompter, updateChangedColumns<CEmployeesSet>(db, before, after), 14001);
}

EmployeeTerms termsOf(const EmployeeRow &r)
{
    // The values are listed in the order saveEmployeeTerms reads them back: base, reward,
    // overtime, extend, insurance, tax, fractional.
    return {r.salBase, r.salReward, r.salOvertimeWork, r.salExtend, r.salInsurance, r.salTax, r.salFractional};
}

bool saveEmployeeTerms(Database &db, Prompter &prompter, const EmployeeRow &before, const EmployeeTerms &t)
{
    // A negative amount is refused with 14047 before its length is checked; the first bad value
    // stops the save.
    for (qint64 v : {t.base, t.reward, t.overtime, t.extend, t.insurance, t.tax, t.fractional}) {
        if (v < 0) {
            prompter.show(14047, texts::TitleError, Icon::Stop);
            return false;
        }
        if (!numbertext::isMoney(v)) {
            numbertext::refuseTooLong(prompter);
            return false;
        }
    }
    // Starting from the row read and changing only the seven salary fields lets
    // updateChangedColumns write just those that differ.
    EmployeeRow after = before;
    after.salBase = t.base;
    after.salReward = t.reward;
    after.salOvertimeWork = t.overtime;
    after.salExtend = t.extend;
    after.salInsurance = t.insurance;
    after.salTax = t.tax;
    after.salFractional = t.fractional;
    if (!reportWriteResult(prompter, updateChangedColumns<CEmployeesSet>(db, before, after), 14001))
        return false;
    // The confirmation appears only after the write has been reported as successful.
    prompter.showText(changesSavedText(), texts::TitleMessage, Icon::Information);
    return true;
}

bool readEmployee(Database &db, int id, EmployeeRow *row)
{
    CEmployeesSet set(db);
    set.SetFilter(QStringLiteral("ID = ?"), {id});
    if (!set.Open() || set.IsEOF())
        return false;
    *row = set.CurrentRow();
    return true;
}

bool deleteEmployeeRows(Database &db, int id)
{
    if (id <= 0)
        return false;
    Transaction tx(db);
    if (!tx.ok() || !db.lock(Database::Lock::Employees))
        return false;
    // The accounting rows go before the employee row; if either statement fails, the function
    // returns before commit.
    if (!db.exec(QStringLiteral("DELETE FROM tAccounting WHERE EmployeeID = ?"), {id})
        || !db.exec(QStringLiteral("DELETE FROM tEmployees WHERE ID = ?"), {id}))
        return false;
    return tx.commit();
}

bool deleteEmployee(Database &db, Prompter &prompter, int id, const QString &label)
{
    if (id <= 0)
        return false;
    // Unlike an educator's delete, one Yes is enough here.
    if (prompter.showText(label + QLatin1Char('\n') + texts::get(14004), texts::TitleAlert, Icon::Exclamation,
                          Buttons::YesNo, 14004)
        != Answer::Yes)
        return false;
    if (!deleteEmployeeRows(db, id)) {
        prompter.databaseError();
        return false;
    }
    return true;
}

} // namespace staff
