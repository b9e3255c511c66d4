#pragma once

class CommandBinder;
struct CommandServices;
class Prompter;
class QWidget;

namespace accounting::ui {

// The main window's money commands: the balance update, the cash box, the institute's receipt,
// the debtor and creditor lists, the period end, and the institute's journal as the table page
// 1064 with its three ledgers.
void bindCommands(CommandBinder &binder, const CommandServices &services);

// The balance update of every student over the program's connection (the command and the start
// page).
void openBalanceUpdate(Prompter &prompter, QWidget *parent);

} // namespace accounting::ui
