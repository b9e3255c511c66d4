#include "tools_commands.h"

#include "phone_book_window.h"
#include "planner_window.h"

#include "controls/ui/command_binder.h"

namespace tools::ui {

void bindCommands(CommandBinder &b, const CommandServices &s)
{
    QWidget *frame = b.mainWindow();
    b.bind(QStringLiteral("view.planner"), [s, frame] {
        PlannerWindow window(s.main, s.prompter, frame);
        window.exec();
    });
    b.bind(QStringLiteral("view.phoneBook"), [s, frame] {
        PhoneBookWindow window(s.main, s.prompter, frame);
        window.exec();
    });
}

} // namespace tools::ui
