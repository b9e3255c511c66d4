#pragma once
#include "tools/planner.h"

#include <QDialog>
#include <QVector>

class Database;
class Prompter;
class DateField;
class TimeField;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace tools::ui {

// "برنامه‌ریزی و قرار ملاقات": the planner's entries of a period, add and delete.
class PlannerWindow : public QDialog
{
    Q_OBJECT
public:
    PlannerWindow(Database &db, Prompter &prompter, QWidget *parent = nullptr);

    void reload();
    // The entry of a grid row (nothing for the empty row of an empty list).
    const MeetingEntry *entryAt(int row) const;
    QTableWidget *grid() const { return m_grid; }
    QComboBox *periodBox() const { return m_period; }
    // The add dialog, replaceable by tests (returns true when an entry was added).
    std::function<bool()> openAddDialog;

    void addEntry();
    void deleteSelected();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Database &m_db;
    Prompter &m_prompter;
    QTableWidget *m_grid = nullptr;
    QComboBox *m_period = nullptr;
    QVector<MeetingEntry> m_rows;
};

// "افزودن رویداد": alert date and time, subject and description. The entry is written on OK;
// a refusal keeps the dialog open with what was typed.
class AddMeetingDialog : public QDialog
{
    Q_OBJECT
public:
    AddMeetingDialog(Database &db, Prompter &prompter, QWidget *parent = nullptr);
    DateField *dateField() const { return m_date; }
    TimeField *timeField() const { return m_time; }
    QLineEdit *subjectEdit() const { return m_subject; }
    QPlainTextEdit *descriptionEdit() const { return m_description; }
    void accept() override;

private:
    Database &m_db;
    Prompter &m_prompter;
    DateField *m_date = nullptr;
    TimeField *m_time = nullptr;
    QLineEdit *m_subject = nullptr;
    QPlainTextEdit *m_description = nullptr;
};

} // namespace tools::ui
