/*
 * Declares the employee payment dialog. Its accessors expose the input widgets, the figure labels,
 * the month last read, the row last saved and the receipt file last written to callers and tests.
 * m_month is refreshed by showFigures; m_saved is set only by a successful save and is what
 * saveAndPrint prints.
 */
#pragma once
#include "accounting/receipts.h"
#include "data/tables.h"
#include "reports/ui/grid_printing.h"

#include <QDialog>

class Database;
class DateField;
class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;
class TimeField;

// "پرداختی به کارمند": a payment to one employee, with his figures of this month beside it.
class EmployeePaymentDialog : public QDialog
{
    Q_OBJECT
public:
    EmployeePaymentDialog(Database &db, Prompter &prompter, int employeeId, QWidget *parent = nullptr);

    DateField *dateField() const { return m_date; }
    QLineEdit *amountEdit() const { return m_amount; }
    QComboBox *reasonList() const { return m_reasons; }
    QComboBox *methodList() const { return m_methods; }
    // The value label of a monthly figure by object name ("paidThisMonthLabel", "payableLabel", ...).
    QLabel *figure(const QString &name) const;
    // The figures from the last showFigures call, or a default EmployeeMonth when that read
    // failed.
    const accounting::EmployeeMonth &month() const { return m_month; }
    const AccountingRow &savedRow() const { return m_saved; }
    QString printedFile() const { return m_printedFile; }

public slots:
    void accept() override;
    void saveAndPrint();

private:
    bool save();
    void showFigures();

    Database &m_db;
    Prompter &m_prompter;
    int m_employeeId;
    // Set once in the constructor, and left empty when the employee was not found; only the
    // printed receipt uses them.
    QString m_name, m_family;
    DateField *m_date = nullptr;
    TimeField *m_time = nullptr;
    QLineEdit *m_amount = nullptr;
    QComboBox *m_reasons = nullptr;
    QComboBox *m_methods = nullptr;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_description = nullptr;
    accounting::EmployeeMonth m_month;
    AccountingRow m_saved;
    QString m_printedFile;
};
