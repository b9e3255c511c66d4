#pragma once

class CommandBinder;
struct CommandServices;

namespace figures::ui {

// The main window's figures command ("figures.charts"), and the chart beside the tables of the
// statistics windows.
void bindCommands(CommandBinder &binder, const CommandServices &services);

} // namespace figures::ui
