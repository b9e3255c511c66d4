#pragma once

class CommandBinder;
struct CommandServices;

namespace calendar::ui {

// The main window's month calendar: a viewer whose chosen day is named in full.
void bindCommands(CommandBinder &binder, const CommandServices &services);

} // namespace calendar::ui
