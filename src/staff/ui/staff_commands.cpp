/*
 * Opens the staff windows (educator records, the educators' table, monthly work, salary terms,
 * periodic items, employees) as modal dialogs, and registers the main window's staff and payment
 * commands with a CommandBinder. Row commands go through two local lambdas that look up the shown
 * table page and show a message when it is missing or has no chosen row. Commands that need no
 * row, or find no page, open a standalone window instead. Payment commands use askPersonCode when
 * they have no selected row, and treat its 0 as "nothing to do".
 */
#include "staff_commands.h"

#include "cars_window.h"
#include "document_alerts_window.h"
#include "educator_dialog.h"
#include "educator_table_window.h"
#include "employee_windows.h"
#include "month_work_window.h"
#include "periodic_items_window.h"
#include "salary_terms_dialog.h"

#include "accounting/ui/employee_payment_dialog.h"
#include "base/navigator.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "data/people.h"
#include "controls/ui/command_binder.h"
#include "staff/document_expiry.h"
#include "staff/educators.h"
#include "staff/employees.h"

#include "users/permissions.h"

#include <QInputDialog>
#include <limits>
#include <memory>

namespace staff::commands {

void openEducatorRecord(Database &db, Prompter &prompter, QWidget *parent, int educatorId)
{
    // An id of 0 or below opens nothing; hireEducator passes 0 for a new record, so this guard
    // keeps the info command from opening an empty one.
    if (educatorId > 0)
        EducatorDialog::run(db, prompter, educatorId, parent);
}

void openMonthWork(Database &db, Prompter &prompter, QWidget *parent, int educatorId)
{
    // The window always starts on today's solar year and month; educatorId is passed through
    // unchanged, including 0.
    const SolarDate today = SolarDate::Today();
    MonthWorkWindow window(db, prompter, educatorId, today.Year(), today.Month(), parent);
    window.exec();
}

EducatorTableWindow *makeEducatorTable(Database &db, Prompter &prompter, QWidget *parent)
{
    auto *window = new EducatorTableWindow(db, prompter, parent);
    // The lambda holds db and prompter by reference, so both must outlive the table window; it
    // lets the table open monthly work for its row.
    window->setMonthWorkOpener([&db, &prompter](QWidget *p, int id) { openMonthWork(db, prompter, p, id); });
    return window;
}

void openEducatorTable(Database &db, Prompter &prompter, QWidget *parent)
{
    // makeEducatorTable allocates with new; the unique_ptr deletes the window as soon as the modal
    // run ends rather than leaving it to the parent.
    std::unique_ptr<EducatorTableWindow> window(makeEducatorTable(db, prompter, parent));
    window->exec();
}

void hireEducator(Database &db, Prompter &prompter, QWidget *parent)
{
    // The empty record (id 0) opens only when users::require accepts right 47; otherwise nothing
    // opens here.
    if (users::require(47, prompter))
        EducatorDialog::run(db, prompter, 0, parent);
}

void openSalaryTerms(Database &db, Prompter &prompter, QWidget *parent)
{
    const SolarDate today = SolarDate::Today();
    // Starts with educator 0 on the current solar month; the dialog loads the row from these three
    // values.
    SalaryTermsDialog dialog(db, prompter, 0, today.Year(), today.Month(), parent);
    dialog.exec();
}

void openPeriodicItems(Database &db, Prompter &prompter, QWidget *parent)
{
    PeriodicItemsWindow window(db, prompter, 0, parent);
    window.exec();
}

void openEmployees(Database &db, Prompter &prompter, QWidget *parent)
{
    EmployeeTableWindow window(db, prompter, parent);
    window.exec();
}

int askPersonCode(Database &db, Prompter &prompter, QWidget *parent, PersonKind kind, const QString &title)
{
    const bool educator = kind == PersonKind::Educator;
    bool ok = false;
    // The accepted range starts at 1, so an accepted answer is never 0 and 0 stays free to mean
    // "no person".
    const int id = QInputDialog::getInt(parent, title,
                                        educator ? QStringLiteral("کد مربی:") : QStringLiteral("کد کارمند:"), 1, 1,
                                        std::numeric_limits<int>::max(), 1, &ok);
    // Cancelling returns 0 with no message.
    if (!ok)
        return 0;
    // Only a code that findPerson finds for this kind is returned; any other accepted code falls
    // through to the message.
    if (findPerson(db, kind, id))
        return id;
    prompter.showText(educator ? QStringLiteral("مربی با این کد وجود ندارد.")
                               : QStringLiteral("کارمندی با این کد وجود ندارد."),
                      texts::TitleMessage, Icon::Information);
    return 0;
}

} // namespace staff::commands

namespace staff::ui {

namespace {
} // namespace

// Registers page hooks for the two table pages and binds every command name to a lambda; the
// lambdas copy the services and hold the binder by reference, so the binder must outlive them.
void bindCommands(CommandBinder &b, const CommandServices &s)
{
    using namespace staff::commands;
    // Every dialog opened by these commands is parented to the main window.
    QWidget *frame = b.mainWindow();
    // The first hook builds the page, the second refreshes it; the static_cast relies on the page
    // being the widget this same first hook built.
    b.setPageHooks(pages::Educators, {[s](QWidget *parent) -> QWidget * { return makeEducatorTable(s.main, s.prompter, parent); },
                                    [](QWidget *page) { static_cast<EducatorTableWindow *>(page)->refresh(); }});
    b.setPageHooks(pages::Employees, {[s](QWidget *parent) -> QWidget * { return new EmployeeTableWindow(s.main, s.prompter, parent); },
                                    [](QWidget *page) { static_cast<EmployeeTableWindow *>(page)->refresh(); }});
    // The educators' page when shown; with needRow, also a chosen educator, or a message.
    const auto educators = [&b, s](bool needRow) -> EducatorTableWindow * {
        auto *page = b.shownPage<EducatorTableWindow>(pages::Educators);
        // A missing page and a page with no chosen row (selectedId 0 or below) both give the same
        // message.
        if (needRow && (!page || page->selectedId() <= 0)) {
            showChooseRowFirst(s.prompter);
            return nullptr;
        }
        return page;
    };
    // The employees' page when shown, or a message.
    const auto employees = [&b, s]() -> EmployeeTableWindow * {
        auto *page = b.shownPage<EmployeeTableWindow>(pages::Employees);
        // Unlike the educators' lambda there is no row check here; the page's own edit, delete and
        // terms methods get it as is.
        if (!page)
            showChooseRowFirst(s.prompter);
        return page;
    };

    b.bind(QStringLiteral("educators.hire"), [s, frame, educators] {
        // On a shown page the page's own add is used; without one, hireEducator runs with its
        // right check.
        if (auto *page = educators(false))
            page->addEducator();
        else
            hireEducator(s.main, s.prompter, frame);
    });
    b.bind(QStringLiteral("educators.edit"), [educators] {
        if (auto *page = educators(true))
            page->editEducator();
    });
    b.bind(QStringLiteral("educators.info"), [s, frame, educators] {
        if (auto *page = educators(true))
            openEducatorRecord(s.main, s.prompter, frame, page->selectedId());
    });
    b.bind(QStringLiteral("educators.delete"), [educators] {
        if (auto *page = educators(true))
            page->deleteEducator();
    });
    // The search needs no chosen row: the educators' page is shown and asks for the number.
    b.bind(QStringLiteral("educators.search"), [&b, educators] {
        // When the page is not shown, it is switched to and looked up again; if it is still not
        // shown, nothing happens.
        if (!educators(false))
            b.setPage(pages::Educators);
        if (auto *page = educators(false))
            page->jump();
    });
    b.bind(QStringLiteral("educators.performance"), [s, frame, educators] {
        if (auto *page = educators(true))
            openMonthWork(s.main, s.prompter, frame, page->selectedId());
    });
    // These three need no row: salary terms and monthly work open on the current month, monthly
    // work with educator 0.
    b.bind(QStringLiteral("educators.salary"), [s, frame] { openSalaryTerms(s.main, s.prompter, frame); });
    b.bind(QStringLiteral("staff.monthWork"), [s, frame] { openMonthWork(s.main, s.prompter, frame); });
    b.bind(QStringLiteral("staff.periodicItems"), [s, frame] { openPeriodicItems(s.main, s.prompter, frame); });
    b.bind(QStringLiteral("institute.cars"), modalWindow<CarsWindow>(b, s));
    b.bind(QStringLiteral("staff.documents"), [s, frame] {
        DocumentAlertsWindow window(s.main, s.prompter, frame);
        window.exec();
    });

    b.bind(QStringLiteral("employees.hire"), [&b, s, frame] {
        // Without the employees' page this opens the employees' window, not a blank employee
        // record.
        if (auto *page = b.shownPage<EmployeeTableWindow>(pages::Employees))
            page->addEmployee();
        else
            openEmployees(s.main, s.prompter, frame);
    });
    b.bind(QStringLiteral("employees.edit"), [employees] {
        if (auto *page = employees())
            page->editEmployee();
    });
    b.bind(QStringLiteral("employees.delete"), [employees] {
        if (auto *page = employees())
            page->deleteEmployee();
    });
    b.bind(QStringLiteral("employees.salary"), [employees] {
        if (auto *page = employees())
            page->editTerms();
    });

    // The payments: to an educator by code; to an employee of the employees' page, or by code.
    b.bind(QStringLiteral("accounting.educatorPayment"), [s, frame] {
        // A 0 here means the question was cancelled or the code was missing, and askPersonCode has
        // already shown any message.
        const int id = askPersonCode(s.main, s.prompter, frame, PersonKind::Educator, QStringLiteral("پرداختی به مربیان"));
        if (id != 0)
            Navigator::current().openEducatorPayment(frame, id);
    });
    b.bind(QStringLiteral("employees.payment"), [&b, s, frame] {
        int id = 0;
        // A selected row on the shown employees' page wins; only otherwise is a code asked for,
        // and a 0 answer ends the command.
        if (auto *page = b.shownPage<EmployeeTableWindow>(pages::Employees); page && page->selectedId() > 0)
            id = page->selectedId();
        else if ((id = askPersonCode(s.main, s.prompter, frame, PersonKind::Employee, QStringLiteral("پرداختی به کارمند"))) == 0)
            return;
        // The payment dialog runs modally on the chosen employee's id.
        EmployeePaymentDialog payment(s.main, s.prompter, id, frame);
        payment.exec();
    });
}

} // namespace staff::ui
