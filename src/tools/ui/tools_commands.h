#pragma once

class CommandBinder;
struct CommandServices;

namespace tools::ui {

// The main window's office tools: the planner and the phone book (the planner's alerts come on
// the hub's timer).
void bindCommands(CommandBinder &binder, const CommandServices &services);

} // namespace tools::ui
