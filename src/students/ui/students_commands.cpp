#include "students_commands.h"

#include "fee_page_dialog.h"
#include "quick_search_dialog.h"
#include "status_page_window.h"
#include "student_edit_dialog.h"
#include "student_table_window.h"

#include "base/navigator.h"
#include "data/people.h"
#include "students/student_delete.h"
#include "calendar/solar_date.h"
#include "controls/ui/command_binder.h"
#include "users/permissions.h"

namespace students::ui {

namespace {


// The students page when it is shown; with needRow, also a chosen student, or a message.
StudentTableWindow *studentsPage(const CommandBinder &binder, Prompter &prompter, bool needRow = false)
{
    auto *page = binder.shownPage<StudentTableWindow>(pages::Students);
    if (needRow && (!page || !page->currentRow())) {
        showChooseRowFirst(prompter);
        return nullptr;
    }
    return page;
}

// The student of the page's row, else the one chosen in the search; 0 when none.
int rowOrSearch(const CommandBinder &binder, const CommandServices &s, QWidget *parent)
{
    if (auto *page = studentsPage(binder, s.prompter); page && page->currentRow())
        return page->currentRow()->id;
    return QuickSearchDialog::pick(s.main, parent);
}

} // namespace

void bindCommands(CommandBinder &b, const CommandServices &s)
{
    QWidget *frame = b.mainWindow();
    b.setPageHooks(pages::Students, {[s](QWidget *parent) -> QWidget * {
                                       return new StudentTableWindow(s.main, &s.archive, s.prompter, parent);
                                   },
                                   [](QWidget *page) { static_cast<StudentTableWindow *>(page)->requery(); }});
    b.bind(QStringLiteral("students.register"), [&b, s, frame] {
        if (auto *page = studentsPage(b, s.prompter))
            page->registerStudent();
        else
            StudentEditDialog::run(s.main, &s.archive, s.prompter, 0, frame);
    });
    b.bind(QStringLiteral("students.edit"), [&b, s] {
        if (auto *page = studentsPage(b, s.prompter, true))
            page->editStudent();
    });
    b.bind(QStringLiteral("students.info"), [&b, s] {
        if (auto *page = studentsPage(b, s.prompter, true))
            page->showInfo();
    });
    b.bind(QStringLiteral("students.search"), [&b, s, frame] {
        if (auto *page = studentsPage(b, s.prompter)) {
            page->quickSearch();
            return;
        }
        const int id = QuickSearchDialog::pick(s.main, frame);
        if (id != 0 && users::require(5, s.prompter))
            StudentEditDialog::run(s.main, &s.archive, s.prompter, id, frame);
    });
    // The receipt and the status page of the page's student, or of one chosen in the search.
    b.bind(QStringLiteral("students.receipt"), [&b, s, frame] {
        if (const int id = rowOrSearch(b, s, frame))
            Navigator::current().openStudentReceipt(frame, id);
    });
    // The student's theory classes and exams, through the navigator (the window is the theory
    // subsystem's).
    b.bind(QStringLiteral("students.theory"), [&b, s, frame] {
        if (const int id = rowOrSearch(b, s, frame))
            Navigator::current().openStudentTheory(frame, id);
    });
    b.bind(QStringLiteral("students.status"), [&b, s, frame] {
        if (const int id = rowOrSearch(b, s, frame))
            StatusPageWindow::open(s.main, &s.archive, s.prompter, id, frame);
    });
    // The board of this month with the page's student as the active one.
    b.bind(QStringLiteral("students.board"), [&b, s, frame] {
        auto *page = studentsPage(b, s.prompter, true);
        if (!page)
            return;
        const SolarDate today = SolarDate::Today();
        Navigator::current().openBoard(frame, 0, today.Year(), today.Month(), false, page->currentRow()->id);
    });
    // "حذف": the page's student, or one chosen in the search; a student something holds is offered
    // the archive instead.
    b.bind(QStringLiteral("students.delete"), [&b, s, frame] {
        const int id = rowOrSearch(b, s, frame);
        if (id == 0)
            return;
        const QString label = personLabelOf(s.main, PersonKind::Student, id);
        const DeleteAnswer answer = deleteStudent(s.main, s.prompter, id, label);
        if (answer == DeleteAnswer::MoveToArchive)
            Navigator::current().moveToArchive(frame, {id}, s.prompter, Navigator::Debtors::Ask);
        if (answer != DeleteAnswer::Kept)
            if (auto *page = studentsPage(b, s.prompter))
                page->requery();
    });
    b.bind(QStringLiteral("students.fees"), [s, frame] {
        FeePageDialog dialog(s.prompter, frame);
        dialog.exec();
    });
}

} // namespace students::ui
