#pragma once
#include "data/tables.h"

#include <QDialog>

class Database;
class DateField;
class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TimeField;

// "دریافتی و انصرافی هنرجو": one receipt or withdrawal of a student. Confirm saves it; "چاپ "
// saves it and prints the student's receipt. A refused check keeps the typed values.
class StudentReceiptDialog : public QDialog
{
    Q_OBJECT
public:
    StudentReceiptDialog(Database &db, Prompter &prompter, int studentId, QWidget *parent = nullptr);

    DateField *dateField() const { return m_date; }
    TimeField *timeField() const { return m_time; }
    QLineEdit *amountEdit() const { return m_amount; }
    QLabel *amountLabel() const { return m_amountText; }
    QComboBox *methodList() const { return m_methods; }
    QComboBox *directionList() const { return m_directions; }
    QComboBox *reasonList() const { return m_reasons; }
    QLineEdit *numberEdit() const { return m_number; }
    QLineEdit *descriptionEdit() const { return m_description; }
    QPushButton *printButton() const { return m_print; }
    // The row written by the last successful save.
    const AccountingRow &savedRow() const { return m_saved; }
    // The report file the last print wrote (empty when nothing was printed).
    QString printedFile() const { return m_printedFile; }
    // Tests keep the viewer closed.
    void setShowReport(bool show) { m_showReport = show; }

public slots:
    void accept() override;
    void saveAndPrint();

private:
    bool save();
    void printReceipt();

    Database &m_db;
    Prompter &m_prompter;
    int m_studentId;
    DateField *m_date = nullptr;
    TimeField *m_time = nullptr;
    QLineEdit *m_amount = nullptr;
    QLabel *m_amountText = nullptr;
    QComboBox *m_methods = nullptr;
    QComboBox *m_directions = nullptr;
    QComboBox *m_reasons = nullptr;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_description = nullptr;
    QPushButton *m_print = nullptr;
    AccountingRow m_saved;
    QString m_printedFile;
    bool m_showReport = true;
};
