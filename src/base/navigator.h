#pragma once
#include <QList>
#include <QString>

class Prompter;
class QWidget;

// Opens the program's shared windows. A window that needs another subsystem's window asks the
// navigator for it and never includes that window: the shell installs the program's navigator
// (`app/ui/shell_navigator.h`), tests install a recording one and assert what was asked for.
// Every call checks the right of the window it opens, as the menu command would.
class Navigator
{
public:
    virtual ~Navigator() = default;

    // The student's status page (right 3) and record (right 5).
    virtual void openStatusPage(QWidget *parent, int studentId) = 0;
    virtual void openStudentRecord(QWidget *parent, int studentId) = 0;
    // The student search; the chosen student's code, 0 when none was chosen.
    virtual int pickStudent(QWidget *parent) = 0;
    // The educator's record (right 49).
    virtual void openEducatorRecord(QWidget *parent, int educatorId) = 0;
    // An educator's board for a month (educator 0: the first active one), for booking or to look at.
    virtual void openBoard(QWidget *parent, int educatorId, int year, int month, bool viewOnly) = 0;
    // A written report page in the viewer.
    virtual void openReport(QWidget *parent, const QString &reportFile, Prompter &prompter) = 0;
    // The students to the archive (right 13), every one checked before any moves; true when moved.
    virtual bool moveToArchive(QWidget *parent, const QList<int> &studentIds, Prompter &prompter) = 0;

    // The navigator in use; until the shell installs one, a navigator that opens nothing and
    // logs each call, so that a window asked for in a test without a navigator is noticed.
    static Navigator &current();
    // Installs navigator (nullptr: back to the one that opens nothing); the caller keeps it alive.
    static void setCurrent(Navigator *navigator);
};
