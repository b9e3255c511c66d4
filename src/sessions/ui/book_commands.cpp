/*
 * Builds the session windows and day reports that the main window opens, and registers them as
 * named commands. The `sessions::commands` functions each open one modal window on the caller's
 * `Database` and `Prompter`, or read a day, fill a template and show the written file. The daily
 * book and the board cannot open further windows themselves, so callbacks are installed on them
 * here: `prepareBoard` and `openDailyBook` set these openers, and the daily book's programme and
 * work-report entries lead back to `showDailyProgramme` and `showDailyWorkReport`. `bindCommands`
 * ties each command name to a lambda that finds the educator or student id from the page shown, or
 * from a picker, before calling these functions.
 */
#include "book_commands.h"

#include "daily_book_window.h"
#include "educator_list.h"
#include "session_list_windows.h"
#include "shift_window.h"

#include "base/installation_profile.h"
#include "base/navigator.h"
#include "base/prompter.h"
#include "base/settings.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/ui/month_calendar_dialog.h"
#include "controls/ui/command_binder.h"
#include "reports/report_paths.h"
#include "reports/template_engine.h"
#include "sessions/booking.h"
#include "sessions/ui/board_window.h"
#include "sessions/ui/change_session_dialog.h"
#include "sessions/daily_programme.h"

#include <QUrl>

namespace sessions::commands {

void prepareBoard(BoardWindow &board, Database &db, Prompter &prompter)
{
    // The board gets the chosen code, or nullopt when the dialog is closed without a choice.
    board.setCodePicker([](QWidget *parent) { return ChangeSessionDialog::pickCode(parent); });
    // Captures `db` and `prompter` by reference, so the board must not outlive them; it is
    // executed modally inside its opener here.
    board.setStudentSessionsOpener([&db, &prompter](QWidget *parent, int studentId) {
        ActiveStudent student;
        readActiveStudent(db, studentId, student);
        StudentSessionsWindow window(db, prompter, studentId,
                                     student.id != 0 ? student.fullName() : QString::number(studentId), parent);
        window.exec();
    });
}

void openDailyBook(Database &db, Prompter &prompter, QWidget *parent)
{
    // Date 0 makes the window start on today.
    DailyBookWindow window(db, prompter, ActiveStudent(), 0, parent);
    // The programme and work-report entries of the book's menu call back into this file's report
    // functions, with the book's current date.
    window.setProgrammeOpener([&db, &prompter](QWidget *p, int date) {
        showDailyProgramme(db, prompter, p, date);
    });
    window.setWorkReportOpener([&db, &prompter](QWidget *p, int date) {
        showDailyWorkReport(db, prompter, p, date);
    });
    window.setBoardOpener([&db, &prompter](QWidget *p, int educatorId, int date, const ActiveStudent &student) {
        // The book date is split as a packed integer, e.g. 14020715 gives year 1402 (14020715 /
        // 10000) and month 7 (140207 % 100). The board opens on the book's active student.
        BoardWindow board(db, prompter, student, educatorId, date / 10000, date / 100 % 100,
                          BoardWindow::Mode::Normal, p);
        // Prepared like the board opened from the main window, so its session-code dialog and
        // student list work the same.
        prepareBoard(board, db, prompter);
        board.exec();
    });
    window.exec();
}

namespace {

bool readDay(Database &db, Prompter &prompter, int date, DayBook &book)
{
    BookFilter filter;
    // With the setting on, the loaded book marks debtors, which the report pages then underline.
    filter.debtors = settings::flag(QStringLiteral("HighlightDebits"));
    if (loadDayBook(db, date, filter, book))
        return true;
    // A failed read shows the database error here, so callers only return false.
    prompter.databaseError();
    return false;
}

ProgrammeHeader header()
{
    ProgrammeHeader h;
    h.instituteName = InstallationProfile::current().instituteName;
    h.printedAt = reports::currentTimeDateText();
    // Uses the same setting as `readDay`, so the underlining matches what the book marked.
    h.underlineDebtors = settings::flag(QStringLiteral("HighlightDebits"));
    return h;
}

bool writeAndShow(const QString &page, const QString &file, Prompter &prompter, QWidget *parent)
{
    // An empty target path counts as a write failure, and the same error message is shown for
    // both.
    if (file.isEmpty() || !reports::WriteReportFile(page, file)) {
        prompter.show(14054, texts::TitleError, Icon::Stop);
        return false;
    }
    // The viewer is opened only after the file is written.
    Navigator::current().openReport(parent, file, prompter);
    return true;
}

} // namespace

bool showDailyProgramme(Database &db, Prompter &prompter, QWidget *parent, int date)
{
    DayBook book;
    if (!readDay(db, prompter, date, book))
        return false;
    const ReportPaths &paths = ReportPaths::current();
    // The programme uses one template; the work report below uses a page template and a row
    // template.
    const QString page = buildDailyProgramme(book, reports::LoadTemplate(paths.templates.eduWorkProgram),
                                             header());
    return writeAndShow(page, paths.reports.eduWorkProgram, prompter, parent);
}

bool showDailyWorkReport(Database &db, Prompter &prompter, QWidget *parent, int date)
{
    DayBook book;
    if (!readDay(db, prompter, date, book))
        return false;
    const ReportPaths &paths = ReportPaths::current();
    const QString page = buildWorkReport(book, reports::LoadTemplate(paths.templates.report),
                                         reports::LoadTemplate(paths.templates.dailyWorkRow), header(),
                                         WorkReportLayout(),
                                         QUrl::fromLocalFile(paths.logo).toString(QUrl::FullyEncoded));
    return writeAndShow(page, paths.reports.dailyWork, prompter, parent);
}

void openEducatorSessions(Database &db, Prompter &prompter, QWidget *parent, int educatorId)
{
    EducatorSessionsWindow window(db, prompter, educatorId, parent);
    window.exec();
}

void openStudentSessions(Database &db, Prompter &prompter, QWidget *parent, int studentId)
{
    // Any id above 0 is used as given; otherwise the student search picks one, and cancelling it
    // (id 0 or below) opens nothing.
    const int id = studentId > 0 ? studentId : Navigator::current().pickStudent(parent);
    if (id <= 0)
        return;
    ActiveStudent student;
    readActiveStudent(db, id, student);
    StudentSessionsWindow window(db, prompter, id,
                                 student.id != 0 ? student.fullName() : QString::number(id), parent);
    window.exec();
}

namespace {

int pickDay(QWidget *parent)
{
    const SolarDate::Parsed day =
        SolarDate::ParseText(MonthCalendarDialog::pick(parent, SolarDate::ToText(SolarDate::TodayValue())));
    // A cancelled or unparsable choice gives 0, which the callers' `if` treats as "no day".
    return day.ok() && !day.isEmpty() ? day.value() : 0;
}

} // namespace

void pickDayForProgramme(Database &db, Prompter &prompter, QWidget *parent)
{
    if (const int date = pickDay(parent))
        showDailyProgramme(db, prompter, parent, date);
}

void pickDayForWorkReport(Database &db, Prompter &prompter, QWidget *parent)
{
    if (const int date = pickDay(parent))
        showDailyWorkReport(db, prompter, parent, date);
}

} // namespace sessions::commands

namespace sessions::ui {

void bindCommands(CommandBinder &b, const CommandServices &s)
{
    QWidget *frame = b.mainWindow();
    // The board of this month for an educator (0: the first active one); the educator and month
    // can be changed on it.
    const auto board = [s, frame](bool viewOnly, int educatorId) {
        const SolarDate today = SolarDate::Today();
        BoardWindow window(s.main, s.prompter, ActiveStudent(), educatorId, today.Year(), today.Month(),
                           viewOnly ? BoardWindow::Mode::ViewOnly : BoardWindow::Mode::Normal, frame);
        // Installs the same code picker and student-sessions opener as boards opened from the
        // daily book.
        commands::prepareBoard(window, s.main, s.prompter);
        window.exec();
    };
    b.bind(QStringLiteral("sessions.dailyBook"), [s, frame] { commands::openDailyBook(s.main, s.prompter, frame); });
    // The booking board, started with educator 0.
    b.bind(QStringLiteral("sessions.board"), [board] { board(false, 0); });
    // The educators' page's items act on its chosen educator; with none chosen (or another page
    // shown) the educator is picked, never guessed.
    const auto educator = [&b, s, frame](const QString &title) {
        const int id = b.shownRowId(pages::Educators);
        // A shown row id of 0 or below falls back to the picker; a picker result of 0 makes the
        // callers below do nothing.
        return id > 0 ? id : pickEducator(s.main, s.prompter, frame, title);
    };
    b.bind(QStringLiteral("educators.board"), [board, educator] {
        if (const int id = educator(QStringLiteral("برنامه کار")))
            board(true, id);
    });
    b.bind(QStringLiteral("sessions.educatorSessions"), [s, frame, educator] {
        if (const int id = educator(QStringLiteral("جلسات")))
            commands::openEducatorSessions(s.main, s.prompter, frame, id);
    });
    // The students' page's chosen student, else the one chosen in the student search.
    b.bind(QStringLiteral("sessions.studentSessions"), [&b, s, frame] {
        // A shown row id of 0 or below lets `openStudentSessions` fall back to the student search.
        commands::openStudentSessions(s.main, s.prompter, frame, b.shownRowId(pages::Students));
    });
    b.bind(QStringLiteral("sessions.shifts"), modalWindow<ShiftWindow>(b, s));
    b.bind(QStringLiteral("sessions.dailyProgramme"),
           [s, frame] { commands::pickDayForProgramme(s.main, s.prompter, frame); });
    b.bind(QStringLiteral("sessions.workReport"), [s, frame] { commands::pickDayForWorkReport(s.main, s.prompter, frame); });
}

} // namespace sessions::ui
