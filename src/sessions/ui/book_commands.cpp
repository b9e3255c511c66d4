#include "book_commands.h"

#include "daily_book_window.h"
#include "session_list_windows.h"

#include "sessions/booking.h"

#include <QInputDialog>
#include <limits>

namespace sessions::commands {

void openDailyBook(Database &db, Prompter &prompter, QWidget *parent)
{
    DailyBookWindow window(db, prompter, ActiveStudent(), 0, parent);
    window.exec();
}

void openEducatorSessions(Database &db, Prompter &prompter, QWidget *parent)
{
    EducatorSessionsWindow window(db, prompter, 0, parent);
    window.exec();
}

void openStudentSessions(Database &db, Prompter &prompter, QWidget *parent)
{
    bool ok = false;
    const int id = QInputDialog::getInt(parent, QStringLiteral("جلسات هنرجو"),
                                        QStringLiteral("شماره هنرجو:"), 1, 1,
                                        std::numeric_limits<int>::max(), 1, &ok);
    if (!ok)
        return;
    ActiveStudent student;
    readActiveStudent(db, id, student);
    StudentSessionsWindow window(db, prompter, id,
                                 student.id != 0 ? student.fullName() : QString::number(id), parent);
    window.exec();
}

} // namespace sessions::commands
