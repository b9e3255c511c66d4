/*
 * Registers the users page with the command binder, along with the commands that act on it. The
 * first hook builds a UsersTableDialog as the page, and the second calls reload on it. Create
 * works without the page by falling back to a standalone CreateUserDialog. Edit and delete need
 * the page to exist and be shown, because they act on its selected row.
 */
#include "users_commands.h"

#include "user_dialogs.h"
#include "users_table_dialog.h"
#include "work_group_dialog.h"

#include "controls/ui/command_binder.h"

namespace users::ui {

namespace {
} // namespace

void bindCommands(CommandBinder &b, const CommandServices &s)
{
    QWidget *frame = b.mainWindow();
    // s is captured by copy, because the lambdas outlive this call. b is captured by reference, so
    // the binder must outlive its bindings.
    b.setPageHooks(pages::Users, {[s](QWidget *parent) -> QWidget * { return new UsersTableDialog(s.main, s.prompter, parent); },
                                [](QWidget *page) { static_cast<UsersTableDialog *>(page)->reload(); }});
    // The page once made, shown or not.
    const auto usersPage = [&b] { return static_cast<UsersTableDialog *>(b.pageWidget(pages::Users)); };
    b.bind(QStringLiteral("users.create"), [s, frame, usersPage] {
        if (UsersTableDialog *page = usersPage())
            page->createUser();
        else
            CreateUserDialog(s.main, s.prompter, frame).exec();
    });
    b.bind(QStringLiteral("users.edit"), [&b, s, usersPage] {
        // An existing but hidden page counts as no selection, so the user is asked to choose a row
        // first.
        if (UsersTableDialog *page = usersPage(); page && b.pageShown())
            page->editUser();
        else
            showChooseRowFirst(s.prompter);
    });
    b.bind(QStringLiteral("users.delete"), [&b, s, usersPage] {
        if (UsersTableDialog *page = usersPage(); page && b.pageShown())
            page->deleteUser();
        else
            showChooseRowFirst(s.prompter);
    });
    b.bind(QStringLiteral("users.workGroups"), modalWindow<WorkGroupDialog>(b, s));
}

} // namespace users::ui
