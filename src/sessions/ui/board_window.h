#pragma once
#include "sessions/board_commands.h"
#include "sessions/board_month.h"
#include "reports/ui/grid_printing.h"

#include <QDialog>
#include <QSet>
#include <functional>
#include <optional>

class Database;
class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class AllocationWindow;

// "انتخاب ساعت": one educator's month as a grid of days and shift positions, over the board's
// month model. A thin window: every command is decided by sessions/board_commands.h on the
// selected cell's data; the window reads keys and clicks, opens dialogs and refills.
class BoardWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Normal, ViewOnly };

    // Windows the board opens; those not set leave their command without effect.
    using ShiftDialogOpener = std::function<bool(QWidget *parent, int educatorId, int year, int month)>;
    using CodePicker = std::function<std::optional<int>(QWidget *parent)>; // "تغییر جلسه"
    using StudentOpener = std::function<void(QWidget *parent, int studentId)>;

    BoardWindow(Database &db, Prompter &prompter, const sessions::ActiveStudent &student,
                int educatorId, int year, int month, Mode mode = Mode::Normal,
                QWidget *parent = nullptr);

    void setShiftDialogOpener(ShiftDialogOpener opener) { m_openShift = std::move(opener); }
    void setCodePicker(CodePicker picker) { m_pickCode = std::move(picker); }
    void setStudentSessionsOpener(StudentOpener o) { m_openStudentSessions = std::move(o); } // F5
    // The viewer of the printed month (Ctrl+F2); the default shows the report viewer.

    QTableWidget *grid() const { return m_grid; }
    QComboBox *educatorList() const { return m_educators; }
    QComboBox *yearList() const { return m_years; }
    QComboBox *monthList() const { return m_months; }
    QLabel *heading() const { return m_heading; }
    // The line under the grid: the count of later registrations when their colour is on.
    QLabel *statusLine() const { return m_statusLine; }
    const sessions::BoardMonth &month() const { return m_month; }
    const sessions::ActiveStudent &student() const { return m_student; }
    int educatorId() const;
    int year() const;
    int monthNumber() const;

    // Sets the active student (0: none) and refills.
    void setActiveStudent(int studentId);
    // Reads the month again and repaints (Ctrl+Q).
    void fill();
    // A click on a day cell (row and column of the grid), with the modifiers held.
    void clickCell(int row, int column, Qt::KeyboardModifiers modifiers);
    void clickDayLabel(int row, Qt::KeyboardModifiers modifiers);
    void clickPositionLabel(int column, Qt::KeyboardModifiers modifiers);
    void insertSelected();   // Insert
    void activate();         // F2
    void deleteTemporaries(); // F3
    void swapStudent();      // F8
    void printMonth();       // Ctrl+F2
    void showMonth(int year, int month);
    void stepEducator(int delta);
    void togglePastDays();   // 1
    void toggleAllocation(); // F4
    void continueAllocation(); // F9
    // The waiting list's candidates of a free slot (Ctrl+G on the selected cell, or a click on a
    // marked cell without an active student); true when one was booked (the month is refilled).
    bool offerSlot(const sessions::BoardSlot &cell);
    void offerSelected();
    // The free slots marked for their waiting candidates, as day * 10 + position.
    const QSet<int> &waitingMarks() const { return m_waitingMarks; }
    AllocationWindow *allocationWindow() const { return m_allocation; }

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildGrid();
    void paint();
    void clearGrid();
    void updateHeading();
    sessions::BoardContext context() const;
    const sessions::BoardSlot *slotAt(int row, int column) const;
    const sessions::BoardSlot *selectedSlot() const;
    void openSessionDialog(const sessions::BoardSlot &cell);
    void afterBlock(sessions::BlockResult r);
    bool refreshEducator();

    Database &m_db;
    Prompter &m_prompter;
    sessions::ActiveStudent m_student;
    Mode m_mode;
    sessions::EducatorInfo m_educator;
    QString m_educatorName;
    sessions::BoardMonth m_month;
    sessions::BoardOptions m_options;
    int m_sessionTarget = 10;
    bool m_hidePastDays = false;
    bool m_filling = false;
    QSet<int> m_waitingMarks;

    QLabel *m_heading = nullptr;
    QLabel *m_statusLine = nullptr;
    QComboBox *m_educators = nullptr;
    QComboBox *m_years = nullptr;
    QComboBox *m_months = nullptr;
    QLineEdit *m_studentField = nullptr;
    QTableWidget *m_grid = nullptr;
    AllocationWindow *m_allocation = nullptr;

    ShiftDialogOpener m_openShift;
    CodePicker m_pickCode;
    StudentOpener m_openStudentSessions;
};
