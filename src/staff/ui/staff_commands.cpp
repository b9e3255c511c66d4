#include "staff_commands.h"

#include "educator_dialog.h"
#include "educator_table_window.h"
#include "employee_windows.h"
#include "month_work_window.h"
#include "periodic_items_window.h"
#include "salary_terms_dialog.h"

#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "staff/document_expiry.h"

#include "users/permissions.h"

#include <memory>

namespace staff::commands {

void openEducatorRecord(Database &db, Prompter &prompter, QWidget *parent, int educatorId)
{
    if (educatorId > 0)
        EducatorDialog::run(db, prompter, educatorId, parent);
}

void openMonthWork(Database &db, Prompter &prompter, QWidget *parent, int educatorId)
{
    const SolarDate today = SolarDate::Today();
    MonthWorkWindow window(db, prompter, educatorId, today.Year(), today.Month(), parent);
    window.exec();
}

EducatorTableWindow *makeEducatorTable(Database &db, Prompter &prompter, QWidget *parent)
{
    auto *window = new EducatorTableWindow(db, prompter, parent);
    window->setMonthWorkOpener([&db, &prompter](QWidget *p, int id) { openMonthWork(db, prompter, p, id); });
    return window;
}

void openEducatorTable(Database &db, Prompter &prompter, QWidget *parent)
{
    std::unique_ptr<EducatorTableWindow> window(makeEducatorTable(db, prompter, parent));
    window->exec();
}

void hireEducator(Database &db, Prompter &prompter, QWidget *parent)
{
    if (users::require(47, prompter))
        EducatorDialog::run(db, prompter, 0, parent);
}

void openSalaryTerms(Database &db, Prompter &prompter, QWidget *parent)
{
    const SolarDate today = SolarDate::Today();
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

QStringList documentAlerts(Database &db)
{
    QVector<DocumentAlert> alerts;
    QStringList lines;
    if (!expiringDocumentsOfSchool(db, SolarDate::TodayValue(), &alerts))
        return lines;
    for (const DocumentAlert &a : alerts)
        lines << alertText(a);
    return lines;
}

void showDocumentAlerts(Database &db, Prompter &prompter)
{
    const QStringList lines = documentAlerts(db);
    if (!lines.isEmpty())
        prompter.showText(documentWarningTitle() + QLatin1Char('\n') + lines.join(QLatin1Char('\n')),
                          texts::TitleAlert, Icon::Exclamation);
}

} // namespace staff::commands
