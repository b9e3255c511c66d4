#pragma once
#include "outreach/reminders.h"

#include <QDialog>
#include <QVector>

class Database;
class DateField;
class Prompter;
class QLabel;
class QTableWidget;
class QPushButton;

namespace outreach::ui {

// "یادآوری جلسات": the booked lessons of a day (tomorrow by the Clock unless another day is
// chosen) with the student, mobile number, time and educator and what was sent; sends the
// reminders not sent yet, sends the failed ones again, and prints the list through the viewer.
class RemindersWindow : public QDialog
{
    Q_OBJECT
public:
    RemindersWindow(Database &db, Prompter &prompter, QWidget *parent = nullptr);

    DateField *dateField() const { return m_date; }
    QTableWidget *table() const { return m_table; }
    const QVector<ReminderRow> &rows() const { return m_rows; }
    // What the last send gave, one result a reminder tried.
    const QVector<SendResult> &lastResults() const { return m_results; }

    void reload();
    // Sends the reminders not sent (retryFailed: and the failed ones); false when no program is
    // set (15312) or on a database failure.
    bool send(bool retryFailed);
    void print();

private:
    void fillTable();

    Database &m_db;
    Prompter &m_prompter;
    DateField *m_date = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_summary = nullptr;
    QVector<ReminderRow> m_rows;
    QVector<SendResult> m_results;
};

} // namespace outreach::ui
