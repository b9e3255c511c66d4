/*
 * Declares the school's own receipt and payment dialog. Accessors expose every input widget so
 * callers and tests can fill the form and read its state. m_saved holds the row last stored by a
 * successful save, and it is the row saveAndPrint prints; m_printedFile holds the receipt file
 * last written.
 */
#pragma once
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

// "دریافتی/پرداختی آموزشگاه": the school's own receipts and payments (opened under right 72).
class InstituteReceiptDialog : public QDialog
{
    Q_OBJECT
public:
    InstituteReceiptDialog(Database &db, Prompter &prompter, QWidget *parent = nullptr);

    DateField *dateField() const { return m_date; }
    TimeField *timeField() const { return m_time; }
    QLineEdit *amountEdit() const { return m_amount; }
    QComboBox *reasonList() const { return m_reasons; }
    QComboBox *directionList() const { return m_directions; }
    QComboBox *methodList() const { return m_methods; }
    QComboBox *carList() const { return m_cars; }
    QLineEdit *titleEdit() const { return m_title; }
    const AccountingRow &savedRow() const { return m_saved; }
    QString printedFile() const { return m_printedFile; }
    // Tests keep the viewer closed.

public slots:
    void accept() override;
    // "چاپ ": saves, then prints the receipt (or payment) of the school.
    void saveAndPrint();

private:
    bool save();
    // Runs from the constructor and on every change of the reason list's index, including changes
    // made from code.
    void reasonChanged();

    Database &m_db;
    Prompter &m_prompter;
    DateField *m_date = nullptr;
    TimeField *m_time = nullptr;
    QLineEdit *m_amount = nullptr;
    QComboBox *m_reasons = nullptr;
    // Two fixed items, receipt then payment; save sends the chosen position, or -1 when none is
    // chosen.
    QComboBox *m_directions = nullptr;
    QComboBox *m_methods = nullptr;
    QComboBox *m_cars = nullptr;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_description = nullptr;
    // Stays default-constructed until the first successful save.
    AccountingRow m_saved;
    QString m_printedFile;
};
