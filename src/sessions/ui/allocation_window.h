#pragma once
#include "sessions/allocation.h"

#include <QDialog>
#include <QVector>

class Database;
class DateField;
class Prompter;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

// "انتخاب مربی": the smart allocation beside the educator board. Lists the educators with their
// load over the chosen period and books a course for the board's active student with the
// selected one (sessions/allocation.h). Its choices are kept in the settings.
class AllocationWindow : public QDialog
{
    Q_OBJECT
public:
    AllocationWindow(Database &db, Prompter &prompter, QWidget *parent = nullptr);

    void setStudent(const sessions::ActiveStudent &student) { m_student = student; }
    // Lists the educators again (after any change of the fields); false when a field is wrong
    // (its message shown).
    bool listEducators();
    // "گزینش": runs the allocation with the selected educator; true when sessions were booked.
    bool run();
    // "از لیست انتظار": books waiting students into the selected educator's free slots of the
    // period through the waiting list's hook; the number booked, shown in the result box.
    int fillFromWaitingList();
    void selectEducator(int educatorId);

    QTableWidget *educatorGrid() const { return m_grid; }
    DateField *fromDateField() const { return m_fromDate; }
    DateField *toDateField() const { return m_toDate; }
    QSpinBox *wantedField() const { return m_wanted; }
    QCheckBox *confirmBox() const { return m_confirm; }
    QCheckBox *fridaysBox() const { return m_fridays; }
    QPlainTextEdit *resultText() const { return m_result; }
    QPushButton *waitingButton() const { return m_fromList; }

signals:
    void booked();

protected:
    void done(int result) override;

private:
    sessions::AllocationRequest request() const;
    int fromTime() const;
    int toTime() const;
    int selectedEducatorId() const;
    void updateWaitingButton();

    Database &m_db;
    Prompter &m_prompter;
    sessions::ActiveStudent m_student;
    QVector<sessions::AllocationEducator> m_rows;
    bool m_listing = false;

    QCheckBox *m_confirm = nullptr;
    QRadioButton *m_fromDateOnly = nullptr;
    QRadioButton *m_datePeriod = nullptr;
    QRadioButton *m_atTime = nullptr;
    QRadioButton *m_timePeriod = nullptr;
    QComboBox *m_days = nullptr;
    QSpinBox *m_everyNth = nullptr;
    QCheckBox *m_fridays = nullptr;
    QCheckBox *m_holidays = nullptr;
    QSpinBox *m_wanted = nullptr;
    DateField *m_fromDate = nullptr;
    DateField *m_toDate = nullptr;
    QComboBox *m_fromTime = nullptr;
    QComboBox *m_toTime = nullptr;
    QLineEdit *m_carType = nullptr;
    QComboBox *m_sex = nullptr;
    QTableWidget *m_grid = nullptr;
    QProgressBar *m_progress = nullptr;
    QPlainTextEdit *m_result = nullptr;
    QPushButton *m_width = nullptr;
    QPushButton *m_fromList = nullptr;
};
