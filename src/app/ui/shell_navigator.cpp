#include "shell_navigator.h"

#include "backup/ui/backup_commands.h"
#include "reports/ui/report_viewer.h"
#include "sessions/booking.h"
#include "sessions/ui/board_window.h"
#include "sessions/ui/book_commands.h"
#include "staff/ui/staff_commands.h"
#include "students/ui/quick_search_dialog.h"
#include "students/ui/status_page_window.h"
#include "students/ui/student_edit_dialog.h"
#include "users/permissions.h"

ShellNavigator::ShellNavigator(Database &main, Database *archive, Prompter &prompter, QWidget *frame)
    : m_main(main), m_archive(archive), m_prompter(prompter), m_frame(frame)
{
}

void ShellNavigator::openStatusPage(QWidget *parent, int studentId)
{
    if (users::require(3, m_prompter))
        students::ui::StatusPageWindow::open(m_main, m_archive, m_prompter, studentId, parentOr(parent));
}

void ShellNavigator::openStudentRecord(QWidget *parent, int studentId)
{
    if (users::require(5, m_prompter))
        students::ui::StudentEditDialog::run(m_main, m_archive, m_prompter, studentId, parentOr(parent));
}

int ShellNavigator::pickStudent(QWidget *parent)
{
    students::ui::QuickSearchDialog search(m_main, parentOr(parent));
    return search.exec() == QDialog::Accepted ? search.chosenId() : 0;
}

void ShellNavigator::openEducatorRecord(QWidget *parent, int educatorId)
{
    if (users::require(49, m_prompter))
        staff::commands::openEducatorRecord(m_main, m_prompter, parentOr(parent), educatorId);
}

void ShellNavigator::openBoard(QWidget *parent, int educatorId, int year, int month, bool viewOnly)
{
    BoardWindow board(m_main, m_prompter, sessions::ActiveStudent(), educatorId, year, month,
                      viewOnly ? BoardWindow::Mode::ViewOnly : BoardWindow::Mode::Normal, parentOr(parent));
    sessions::commands::prepareBoard(board, m_main, m_prompter);
    board.exec();
}

void ShellNavigator::openReport(QWidget *parent, const QString &reportFile, Prompter &prompter)
{
    reports::ReportViewer::showReport(reportFile, prompter, parentOr(parent));
}

bool ShellNavigator::moveToArchive(QWidget *, const QList<int> &studentIds, Prompter &prompter)
{
    return m_archive && backup::ui::moveChosenToArchive(m_main, *m_archive, studentIds, prompter);
}
