#pragma once
#include "data/tables.h"

#include <QDialog>
#include <QMap>
#include <QVector>

class Database;
class DateField;
class Prompter;
class QLineEdit;
class QTableWidget;

namespace reports {
struct GridReportRequest;
}

// "افزودن کارمند": the employee's record; the number is typed for a new employee and read-only
// when editing.
class EmployeeDialog : public QDialog
{
    Q_OBJECT
public:
    // before: the row being edited; nullptr for a new employee.
    EmployeeDialog(Database &db, Prompter &prompter, const EmployeeRow *before, QWidget *parent = nullptr);

    QLineEdit *numberEdit() const { return m_number; }
    QLineEdit *textField(const QString &column) const { return m_texts.value(column); }
    DateField *dateField(const QString &column) const { return m_dates.value(column); }

public slots:
    void accept() override;

private:
    Database &m_db;
    Prompter &m_prompter;
    bool m_new;
    EmployeeRow m_before;
    QLineEdit *m_number = nullptr;
    QMap<QString, QLineEdit *> m_texts;
    QMap<QString, DateField *> m_dates;
};

// "تعیین حقوق و مزایای کارمند": the seven standing terms of an employee.
class EmployeeTermsDialog : public QDialog
{
    Q_OBJECT
public:
    EmployeeTermsDialog(Database &db, Prompter &prompter, const EmployeeRow &before, QWidget *parent = nullptr);
    QLineEdit *field(int index) const { return m_fields[index]; }

public slots:
    void accept() override;

private:
    Database &m_db;
    Prompter &m_prompter;
    EmployeeRow m_before;
    QLineEdit *m_fields[7] = {};
};

// "جدول کارمندان": the employees in number order with their commands (rights 102 add, 103 edit,
// 104 delete, 105 terms, 107 print).
class EmployeeTableWindow : public QDialog
{
    Q_OBJECT
public:
    EmployeeTableWindow(Database &db, Prompter &prompter, QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    const QVector<EmployeeRow> &rows() const { return m_rows; }
    bool selectId(int id);
    // The number of the selected employee, 0 when none.
    int selectedId() const { return selected() ? selected()->ID : 0; }

public slots:
    void refresh();
    void addEmployee();
    void editEmployee();
    void deleteEmployee();
    void editTerms();
    void print();

private:
    reports::GridReportRequest reportRequest() const; // the list's print right and title
    const EmployeeRow *selected() const;

    Database &m_db;
    Prompter &m_prompter;
    QTableWidget *m_grid = nullptr;
    QVector<EmployeeRow> m_rows;
};
