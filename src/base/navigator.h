#pragma once
#include <QList>
#include <QString>

class Prompter;
class QWidget;

// Opens the program's shared windows. A window that needs another subsystem's window asks the
// navigator for it and never includes that window: the shell installs the program's navigator
// (`app/ui/shell_navigator.h`), tests install a recording one and assert what was asked for.
// Every call checks the right of the window it opens, as the menu command would (14062 and no
// window without it).
class Navigator
{
public:
    virtual ~Navigator() = default;

    // The student's status page (right 3).
    virtual void openStatusPage(QWidget *parent, int studentId) = 0;
    // The student's record (right 5); true when it may have changed.
    virtual bool openStudentRecord(QWidget *parent, int studentId) = 0;
    // The student's receipts and refunds (right 8); true when one was recorded.
    virtual bool openStudentReceipt(QWidget *parent, int studentId) = 0;
    // The student's theory classes and exams (right 2).
    virtual void openStudentTheory(QWidget *parent, int studentId) = 0;
    // The student search; the chosen student's code, 0 when none was chosen.
    virtual int pickStudent(QWidget *parent) = 0;
    // The educator's record (right 49).
    virtual void openEducatorRecord(QWidget *parent, int educatorId) = 0;
    // The payments to the educator (right 56).
    virtual void openEducatorPayment(QWidget *parent, int educatorId) = 0;
    // An educator's board for a month (educator 0: the first active one), for booking (right 26)
    // or to look at (right 50); studentId, when not 0, is the board's active student.
    virtual void openBoard(QWidget *parent, int educatorId, int year, int month, bool viewOnly,
                           int studentId) = 0;
    // The note of an educator's board for a month.
    virtual void openBoardNote(QWidget *parent, int educatorId, int year, int month) = 0;
    // A written report page in the viewer.
    virtual void openReport(QWidget *parent, const QString &reportFile, Prompter &prompter) = 0;
    // The sessions of an educator (educatorId) or of a student (studentId) saved as a calendar
    // file, under the right of the board (26 or 50) or of the student's session list (4).
    virtual void saveCalendar(QWidget *parent, int educatorId, int studentId) = 0;
    // The waiting list's wish dialog for a student (0: the dialog asks for one; right 154).
    virtual void openWishDialog(QWidget *parent, int studentId) = 0;
    // The students to the archive (right 13), every one checked before any moves. Ask: a debtor
    // is asked about and true when any moved; Refuse: a debtor stops the move and true only when
    // all moved.
    enum class Debtors { Ask, Refuse };
    virtual bool moveToArchive(QWidget *parent, const QList<int> &studentIds, Prompter &prompter,
                               Debtors debtors) = 0;

    // The navigator in use; until the shell installs one, a navigator that opens nothing and
    // logs each call, so that a window asked for in a test without a navigator is noticed.
    static Navigator &current();
    // Installs navigator (nullptr: back to the one that opens nothing); the caller keeps it alive.
    static void setCurrent(Navigator *navigator);
};
