#pragma once
#include "data/tables.h"
#include "reports/ui/grid_printing.h"

#include <QDialog>

class Prompter;
class QLabel;

// "نمایش و چاپ سند مالی": one stored document, shown and printed.
class DocumentDialog : public QDialog
{
    Q_OBJECT
public:
    DocumentDialog(Prompter &prompter, const AccountingRow &row, QWidget *parent = nullptr);

    // The value label of a field by its object name ("amountLabel", "partyLabel", ...).
    QLabel *valueLabel(const QString &name) const;
    // The report file the last print wrote (empty when nothing was printed).
    QString printedFile() const { return m_printedFile; }
    // Tests keep the viewer closed.

public slots:
    void print();

private:
    Prompter &m_prompter;
    AccountingRow m_row;
    QString m_printedFile;
};
