#pragma once

class CommandBinder;
struct CommandServices;

namespace audit::ui {

// The main window's audit trail command ("audit.trail").
void bindCommands(CommandBinder &binder, const CommandServices &services);

} // namespace audit::ui
