#pragma once

class CommandBinder;
struct CommandServices;

namespace theory::ui {

// The main window's theory commands: the classes, the exam lists, the evaluations and the
// acceptance report.
void bindCommands(CommandBinder &binder, const CommandServices &services);

} // namespace theory::ui
