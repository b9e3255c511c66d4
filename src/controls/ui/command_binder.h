#pragma once
#include "base/table_pages.h"

#include <QString>
#include <functional>

class Database;
class Prompter;
class QWidget;

// A table page whose rows are people or things with a number: the number of its chosen row, so
// that a command of another subsystem acts on it (0 when no row is chosen).
class RowPage
{
public:
    virtual ~RowPage() = default;
    virtual int chosenRowId() const = 0;
};

// How a subsystem binds the main window's commands (the targets of the command table) to its
// windows without knowing the shell: each subsystem's `<subsystem>/ui/<subsystem>_commands.cpp`
// has a `bindCommands(CommandBinder &, const CommandServices &)`, and the shell's main window
// implements the binder. A binding opens a window; queries and rules stay in the core.
class CommandBinder
{
public:
    virtual ~CommandBinder() = default;

    // The action of a target, run after the target's right was granted.
    virtual void bind(const QString &target, std::function<void()> action) = 0;
    // Runs a target as its menu item does (its right first).
    virtual void run(const QString &target) = 0;
    // The main window: the parent of the windows the commands open.
    virtual QWidget *mainWindow() = 0;

    // The table pages of the main window: how a page is made (once, the first time it is shown)
    // and read again.
    struct PageHooks {
        std::function<QWidget *(QWidget *parent)> create;
        std::function<void(QWidget *page)> refresh;
    };
    virtual void setPageHooks(int code, PageHooks hooks) = 0;
    // Shows the page of a code (its right first).
    virtual void setPage(int code) = 0;
    // The page of a code once it has been made, shown or not; nullptr before.
    virtual QWidget *pageWidget(int code) const = 0;
    // True while a table page is shown (false on the background).
    virtual bool pageShown() const = 0;
    // The code of the page last asked for.
    virtual int currentPage() const = 0;

    // The page of a code when it is the one shown; nullptr otherwise.
    template <typename Page>
    Page *shownPage(int code) const
    {
        if (!pageShown() || currentPage() != code)
            return nullptr;
        return static_cast<Page *>(pageWidget(code));
    }
    // The number of the chosen row of a code's page while that page is shown; 0 otherwise.
    int shownRowId(int code) const;
};

// What the bindings open their windows over: the school's databases and the prompter.
struct CommandServices {
    Database &main;
    Database &archive;
    Prompter &prompter;
};

// The binding of a window that opens over the main window on the school's main database and
// the prompter, and is waited for: Window(main, prompter, mainWindow).exec().
template <typename Window>
std::function<void()> modalWindow(CommandBinder &binder, const CommandServices &services)
{
    QWidget *frame = binder.mainWindow();
    return [services, frame] {
        Window window(services.main, services.prompter, frame);
        window.exec();
    };
}

// "Choose the row first": a command on a table page's row with no row chosen.
void showChooseRowFirst(Prompter &prompter);
