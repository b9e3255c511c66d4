#pragma once

class CommandBinder;
struct CommandServices;

namespace students::ui {

// The students' table page (1024) and the main window's commands on its student: register,
// edit, information, search, receipt, board, status page and the per-class fees.
void bindCommands(CommandBinder &binder, const CommandServices &services);

} // namespace students::ui
