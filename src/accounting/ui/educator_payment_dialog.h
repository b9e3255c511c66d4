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

// "پرداختی به مربیان": a salary payment or an advance to one educator.
class EducatorPaymentDialog : public QDialog
{
    Q_OBJECT
public:
    EducatorPaymentDialog(Database &db, Prompter &prompter, int educatorId, QWidget *parent = nullptr);

    QLineEdit *amountEdit() const { return m_amount; }
    QComboBox *reasonList() const { return m_reasons; }
    QComboBox *methodList() const { return m_methods; }
    const AccountingRow &savedRow() const { return m_saved; }
    // The report file the last print wrote (empty when nothing was printed).
    QString printedFile() const { return m_printedFile; }
    // Tests keep the viewer closed.

public slots:
    void accept() override;
    // "چاپ ": saves, then prints the educator's receipt.
    void saveAndPrint();

private:
    bool save();

    Database &m_db;
    Prompter &m_prompter;
    int m_educatorId;
    DateField *m_date = nullptr;
    TimeField *m_time = nullptr;
    QLineEdit *m_amount = nullptr;
    QComboBox *m_reasons = nullptr;
    QComboBox *m_methods = nullptr;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_description = nullptr;
    AccountingRow m_saved;
    QString m_printedFile;
};
