#include "permissions.h"

#include "base/prompter.h"
#include "data/tables.h"

namespace {
CWorkGroupSet *g_workGroups = nullptr;
} // namespace

LoginState &LoginState::current()
{
    static LoginState state;
    return state;
}

namespace users {

void setWorkGroupTable(CWorkGroupSet *table)
{
    g_workGroups = table;
}

bool rightsGrant(const QString &rights, int n)
{
    if (rights.isEmpty() || n < 0 || n >= rights.size())
        return false;
    return rights.at(n) == QLatin1Char('1');
}

bool hasPermission(int n)
{
    const int group = LoginState::current().groupId;
    if (group == 0)
        return false;
    CWorkGroupSet *table = g_workGroups;
    if (table == nullptr || !table->IsOpen())
        return false;

    // The table is shared with the windows that list the groups: look the group up with a
    // filter of our own and give the borrower's filter and sort back for its next requery.
    const QString filter = table->m_strFilter;
    const QVariantList params = table->m_params;
    const QString sort = table->m_strSort;
    table->SetFilter(QStringLiteral("ID = ?"), {group});
    table->m_strSort.clear();
    const bool found = table->Requery() && table->FindByID(group);
    const QString rights = found ? table->Permission : QString();
    table->SetFilter(filter, params);
    table->m_strSort = sort;
    return found && rightsGrant(rights, n);
}

bool require(int n, Prompter &prompter)
{
    if (hasPermission(n))
        return true;
    prompter.accessDenied();
    return false;
}

void logIn(const UserIdentity &user)
{
    LoginState &state = LoginState::current();
    state.userId = user.id;
    state.userName = user.userName;
    state.groupId = user.groupId;
    state.groupName = user.groupName;
    state.fullName = user.fullName;
    state.temporarilyExited = false;
}

} // namespace users
