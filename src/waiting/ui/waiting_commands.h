#pragma once

class CommandBinder;
struct CommandServices;

namespace waiting::ui {

// Binds "waiting.list" (the waiting list window) and lends the board and the daily book the
// waiting list's hooks (sessions/ui/waiting_hooks.h).
void bindCommands(CommandBinder &binder, const CommandServices &services);
// The hooks alone (tests of the board and the daily book).
void installHooks();

} // namespace waiting::ui
