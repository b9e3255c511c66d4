/*
 * Declares the cash hand-over receipt dialog: getters expose its fields, print() writes the
 * receipt report and done() remembers the payer and receiver on every close.
 */
#pragma once
#include "accounting/cash_box.h"

#include <QDialog>

class DateField;
class Prompter;
class QComboBox;
class QLineEdit;

// "رسید تحویل صندوق": prints the hand-over of cash; remembers the two people between runs.
class CashBoxDialog : public QDialog
{
    Q_OBJECT
public:
    // The prompter is held by reference and must outlive the dialog.
    explicit CashBoxDialog(Prompter &prompter, QWidget *parent = nullptr);

    accounting::CashBoxReceipt receipt() const;
    DateField *dateField() const { return m_date; }
    QLineEdit *amountEdit() const { return m_amount; }
    QComboBox *payerTitleList() const { return m_payerTitle; }
    QLineEdit *payerNameEdit() const { return m_payerName; }
    QLineEdit *payerFamilyEdit() const { return m_payerFamily; }
    QComboBox *receiverTitleList() const { return m_recTitle; }
    QLineEdit *receiverNameEdit() const { return m_recName; }
    QLineEdit *receiverFamilyEdit() const { return m_recFamily; }
    // Holds the path of the last successful print; it is empty until a print succeeds.
    QString printedFile() const { return m_printed; }
    // True by default: each successful print opens the report.
    void setShowReport(bool show) { m_showReport = show; }

public slots:
    void print();
    void done(int result) override;

private:
    Prompter &m_prompter;
    DateField *m_date = nullptr;
    QLineEdit *m_amount = nullptr;
    QComboBox *m_payerTitle = nullptr;
    QLineEdit *m_payerName = nullptr;
    QLineEdit *m_payerFamily = nullptr;
    QComboBox *m_recTitle = nullptr;
    QLineEdit *m_recName = nullptr;
    QLineEdit *m_recFamily = nullptr;
    QString m_printed;
    bool m_showReport = true;
};
