/*
 * Implements the navigator that other windows call to open the program's windows, most of them
 * behind the right of a command-table entry. allowed() looks the command up by name and passes its
 * right to users::require. The frame given at construction is the parent whenever a caller passes
 * none. The archive database may be absent, and moving to the archive then reports failure. The
 * bool results report whether the dialog was accepted or the action completed.
 */
#include "shell_navigator.h"

#include "accounting/ui/educator_payment_dialog.h"
#include "accounting/ui/student_receipt_dialog.h"
#include "app/command_table.h"
#include "backup/archive_move.h"
#include "backup/ui/backup_commands.h"
#include "calendar/solar_date.h"
#include "main_frame.h"
#include "outreach/ui/calendar_saving.h"
#include "reports/ui/report_viewer.h"
#include "sessions/booking.h"
#include "sessions/ui/board_window.h"
#include "sessions/ui/book_commands.h"
#include "staff/ui/staff_commands.h"
#include "students/ui/quick_search_dialog.h"
#include "students/ui/status_page_window.h"
#include "students/ui/student_edit_dialog.h"
#include "theory/ui/student_theory_window.h"
#include "users/permissions.h"
#include "waiting/ui/wish_dialog.h"

namespace {
// The archive move has no command of its own in the table.
constexpr int kArchiveRight = 13;
} // namespace

ShellNavigator::ShellNavigator(Database &main, Database *archive, Prompter &prompter, QWidget *frame)
    : m_main(main), m_archive(archive), m_prompter(prompter), m_frame(frame)
{
}

bool ShellNavigator::allowed(const char *target) const
{
    const commands::Command *c = commands::find(QLatin1String(target));
    // A name missing from the table, or a command with a negative right, needs no right; otherwise
    // users::require decides.
    return !c || c->right < 0 || users::require(c->right, m_prompter);
}

void ShellNavigator::openStatusPage(QWidget *parent, int studentId)
{
    if (allowed("students.status"))
        students::ui::StatusPageWindow::open(m_main, m_archive, m_prompter, studentId, parentOr(parent));
}

bool ShellNavigator::openStudentRecord(QWidget *parent, int studentId)
{
    // The && short-circuits, so a refused right returns false without the dialog ever being built.
    return allowed("students.edit")
           && students::ui::StudentEditDialog::run(m_main, m_archive, m_prompter, studentId, parentOr(parent));
}

bool ShellNavigator::openStudentReceipt(QWidget *parent, int studentId)
{
    if (!allowed("students.receipt"))
        return false;
    StudentReceiptDialog receipt(m_main, m_prompter, studentId, parentOr(parent));
    // This is true only when the receipt closes as Accepted; a cancel and a refused right both
    // give false.
    return receipt.exec() == QDialog::Accepted;
}

void ShellNavigator::openStudentTheory(QWidget *parent, int studentId)
{
    if (allowed("students.theory"))
        theory::ui::StudentTheoryWindow::open(m_main, m_prompter, studentId, parentOr(parent));
}

int ShellNavigator::pickStudent(QWidget *parent)
{
    // No right is checked, so the student picker opens for any user.
    return students::ui::QuickSearchDialog::pick(m_main, parentOr(parent));
}

void ShellNavigator::openEducatorRecord(QWidget *parent, int educatorId)
{
    if (allowed("educators.edit"))
        staff::commands::openEducatorRecord(m_main, m_prompter, parentOr(parent), educatorId);
}

void ShellNavigator::openEducatorPayment(QWidget *parent, int educatorId)
{
    if (!allowed("accounting.educatorPayment"))
        return;
    EducatorPaymentDialog payment(m_main, m_prompter, educatorId, parentOr(parent));
    payment.exec();
}

void ShellNavigator::openBoard(QWidget *parent, int educatorId, int year, int month, bool viewOnly, int studentId)
{
    // View-only boards need the educators' board right and booking boards the sessions' board
    // right; for example, viewOnly=true checks "educators.board".
    if (!allowed(viewOnly ? "educators.board" : "sessions.board"))
        return;
    sessions::ActiveStudent student;
    // With studentId 0 the board gets a default-constructed ActiveStudent; any other id is first
    // read from the main database.
    if (studentId != 0)
        sessions::readActiveStudent(m_main, studentId, student);
    BoardWindow board(m_main, m_prompter, student, educatorId, year, month,
                      viewOnly ? BoardWindow::Mode::ViewOnly : BoardWindow::Mode::Normal, parentOr(parent));
    // The board is prepared before exec because exec blocks until the board closes.
    sessions::commands::prepareBoard(board, m_main, m_prompter);
    board.exec();
}

void ShellNavigator::openBoardNote(QWidget *, int, int, int)
{
    // The board's notes are not in this version.
    CMainFrame::showNotAvailable(m_prompter);
}

void ShellNavigator::openReport(QWidget *parent, const QString &reportFile, Prompter &prompter)
{
    // No right is checked here, and the caller's prompter, not the navigator's, goes to the
    // viewer.
    reports::ReportViewer::showReport(reportFile, prompter, parentOr(parent));
}

bool ShellNavigator::moveToArchive(QWidget *, const QList<int> &studentIds, Prompter &prompter, Debtors debtors)
{
    // Without an archive database nothing is moved.
    if (!m_archive)
        return false;
    // With Debtors::Ask the result of moveChosenToArchive is returned as is; the archive right
    // below is checked only on the other path.
    if (debtors == Debtors::Ask)
        return backup::ui::moveChosenToArchive(m_main, *m_archive, studentIds, prompter);
    if (!users::require(kArchiveRight, prompter))
        return false;
    // Every other debtors value moves the whole list dated today under DebtorRule::Refuse, and
    // only a result of Moved counts as success.
    const backup::BatchOutcome out = backup::moveAllToArchive(m_main, *m_archive, studentIds, prompter,
                                                              SolarDate::TodayValue(), backup::DebtorRule::Refuse);
    return out.result == backup::MoveResult::Moved;
}

void ShellNavigator::saveCalendar(QWidget *parent, int educatorId, int studentId)
{
    // The calendar follows the right of the window it is saved from: the board (booking or view
    // only) for an educator, the student's session list for a student.
    outreach::CalendarRequest request;
    if (educatorId > 0) {
        // Permission 26 alone is enough for an educator; only without it is the educators.board
        // right asked for.
        if (!users::hasPermission(26) && !allowed("educators.board"))
            return;
        request.owner = outreach::CalendarOwner::Educator;
        request.id = educatorId;
    } else {
        // A non-positive educator id lands here, so a non-positive student id returns at once
        // without asking any right.
        if (studentId <= 0 || !allowed("sessions.studentSessions"))
            return;
        request.owner = outreach::CalendarOwner::Student;
        request.id = studentId;
    }
    outreach::ui::saveCalendar(parentOr(parent), m_main, m_prompter, request);
}

void ShellNavigator::openWishDialog(QWidget *parent, int studentId)
{
    // The dialog checks the waiting list's right itself (14062 without it).
    waiting::ui::openWishDialog(parentOr(parent), m_main, m_prompter, studentId);
}
