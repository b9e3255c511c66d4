/*
 * Binds the command "outreach.reminders" to a RemindersWindow made through modalWindow with the
 * binder and services.
 */
#include "outreach_commands.h"

#include "reminders_window.h"

#include "controls/ui/command_binder.h"

namespace outreach::ui {

void bindCommands(CommandBinder &b, const CommandServices &s)
{
    b.bind(QStringLiteral("outreach.reminders"), modalWindow<RemindersWindow>(b, s));
}

} // namespace outreach::ui
