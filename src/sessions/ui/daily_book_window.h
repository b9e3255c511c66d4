#pragma once
#include "sessions/daily_book.h"

#include <QDialog>
#include <QSet>
#include <functional>

class Database;
class Prompter;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTableWidget;

// "دفتر روزانه جلسات شهر": one day of every active educator by shift position, over the core
// day model. Page Up / Page Down step a day, F11 shows today, Ctrl+Enter or a double click books
// the cell for the active student (or removes the student's own temporary session), Insert opens
// the session dialog, F7 changes the active student, F6 opens the status page of the cell's
// student, Ctrl+Q reloads. The list beside the grid changes the code of the session shown.
class DailyBookWindow : public QDialog
{
    Q_OBJECT
public:
    // Windows of other parts, given by the program (none: the command does nothing).
    // Opens the shift dialog for an educator and month; true when a shift was set.
    using ShiftDialogOpener = std::function<bool(QWidget *parent, int educatorId, int year, int month)>;
    // Opens the session dialog of a cell; true when the book should be reloaded.
    using SessionDialogOpener = std::function<bool(QWidget *parent, const sessions::BookCell &cell,
                                                   const sessions::ActiveStudent &student)>;
    // Opens the educator board of an educator for the month of a date and the active student.
    using BoardOpener = std::function<void(QWidget *parent, int educatorId, int date,
                                           const sessions::ActiveStudent &student)>;
    // Shows the printed daily programme of a date.
    using ProgrammeOpener = std::function<void(QWidget *parent, int date)>;

    DailyBookWindow(Database &db, Prompter &prompter, const sessions::ActiveStudent &student,
                    int date = 0, QWidget *parent = nullptr);

    void setShiftDialogOpener(ShiftDialogOpener f) { m_openShift = std::move(f); }
    void setSessionDialogOpener(SessionDialogOpener f) { m_openSession = std::move(f); }
    void setProgrammeOpener(ProgrammeOpener f) { m_openProgramme = std::move(f); }
    void setWorkReportOpener(ProgrammeOpener f) { m_openWorkReport = std::move(f); }
    void setBoardOpener(BoardOpener f) { m_openBoard = std::move(f); }

    const sessions::DayBook &book() const { return m_book; }
    int date() const { return m_book.date; }
    const sessions::ActiveStudent &activeStudent() const { return m_student; }
    QTableWidget *grid() const { return m_grid; }
    QListWidget *statusList() const { return m_status; }
    QLabel *statusLine() const { return m_statusLine; }
    QPushButton *studentButton() const { return m_studentButton; }
    QLineEdit *carTypeField() const { return m_carType; }
    QComboBox *sexList() const { return m_sex; }
    QMenu *contextMenu() const { return m_menu; }

    void setActiveStudent(const sessions::ActiveStudent &student);
    void showDate(int date);
    void reload();
    // The commands, on the current cell.
    void addOrRemoveCurrent();
    void deleteCurrent(bool askConfirm);
    void replaceCurrentStudent();
    void changeCurrentCode(int listIndex);
    void openSessionDialog();
    void openShiftDialog();
    void changeActiveStudent();
    void changeDate();
    void showStatusPage();
    void showStudentRecord();
    void showStatistics();
    void openBoard();
    // The waiting list's candidates of the current free cell; true when one was booked.
    bool offerCurrent();
    // The free cells marked for their waiting candidates (educatorId * 10 + position).
    const QSet<qint64> &waitingMarks() const { return m_waitingMarks; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool handleKey(QKeyEvent *event);
    void fill();
    void showCurrentStatus();
    void showStatusLine(int row, int column);
    int currentRow() const;
    int currentPosition() const;
    const sessions::DayBookCell *currentCell() const;

    Database &m_db;
    Prompter &m_prompter;
    sessions::ActiveStudent m_student;
    sessions::DayBook m_book;
    QTableWidget *m_grid = nullptr;
    QListWidget *m_status = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_statusLine = nullptr;
    QPushButton *m_studentButton = nullptr;
    QLineEdit *m_carType = nullptr;
    QComboBox *m_sex = nullptr;
    QMenu *m_menu = nullptr;
    bool m_filling = false;
    QSet<qint64> m_waitingMarks;
    ShiftDialogOpener m_openShift;
    SessionDialogOpener m_openSession;
    ProgrammeOpener m_openProgramme;
    ProgrammeOpener m_openWorkReport;
    BoardOpener m_openBoard;
};
