#pragma once
#include <QDialog>

class Database;
class DateField;
class Prompter;
class QLabel;

// "پایان دوره مالی": shows the stored end of the closed period and sets a new one. The window
// closes only once the new end is stored.
class PeriodEndDialog : public QDialog
{
    Q_OBJECT
public:
    PeriodEndDialog(Database &db, Prompter &prompter, QWidget *parent = nullptr);

    QLabel *storedLabel() const { return m_stored; }
    DateField *dateField() const { return m_date; }

public slots:
    void accept() override;

private:
    Database &m_db;
    Prompter &m_prompter;
    QLabel *m_stored = nullptr;
    DateField *m_date = nullptr;
};
