#pragma once

class CommandBinder;
struct CommandServices;

namespace outreach::ui {

// The lesson reminders' window on the sessions menu (right 153). The calendars are saved from
// the board and the student's session list through the navigator (saveCalendar).
void bindCommands(CommandBinder &binder, const CommandServices &services);

} // namespace outreach::ui
