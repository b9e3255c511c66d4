/*
 * Binds the planner and phone book commands of the main window, each opening its window through
 * modalWindow.
 */
#include "tools_commands.h"

#include "phone_book_window.h"
#include "planner_window.h"

#include "controls/ui/command_binder.h"

namespace tools::ui {

void bindCommands(CommandBinder &b, const CommandServices &s)
{
    b.bind(QStringLiteral("view.planner"), modalWindow<PlannerWindow>(b, s));
    b.bind(QStringLiteral("view.phoneBook"), modalWindow<PhoneBookWindow>(b, s));
}

} // namespace tools::ui
