#pragma once
#include <QDialog>

class DateField;
class Prompter;
class QRadioButton;

// "تعیین تعطیلات": a date and its kind (official or school holiday).
class HolidayAddDialog : public QDialog
{
    Q_OBJECT
public:
    explicit HolidayAddDialog(Prompter &prompter, QWidget *parent = nullptr);

    int date() const { return m_date; }
    // 2 official, 4 school, 0 when neither is chosen.
    int type() const;

    DateField *dateField() const { return m_dateField; }
    QRadioButton *officialChoice() const { return m_official; }
    QRadioButton *schoolChoice() const { return m_school; }

public slots:
    // Checks the date (14003 when it is not a day of the calendar) and closes with OK.
    void accept() override;

private:
    Prompter &m_prompter;
    DateField *m_dateField = nullptr;
    QRadioButton *m_official = nullptr;
    QRadioButton *m_school = nullptr;
    int m_date = 0;
};
