#pragma once

class CommandBinder;
struct CommandServices;

namespace users::ui {

// The users' table page (1048) and the main window's commands on its user, and the work groups.
void bindCommands(CommandBinder &binder, const CommandServices &services);

} // namespace users::ui
