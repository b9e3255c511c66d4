#include "user_admin.h"

#include "accounts.h"
#include "base/texts.h"
#include "data/tables.h"
#include "passwords.h"
#include "rights_catalogue.h"

#include <initializer_list>
#include <utility>

namespace users {
namespace {

using Range = std::pair<int, int>; // first and last right, both included

QString rightsOf(std::initializer_list<Range> granted, std::initializer_list<int> withheld = {})
{
    QString text = noRights();
    for (const Range &r : granted)
        for (int n = r.first; n <= r.second; ++n)
            if (!isEmptyRight(n))
                text[n] = QLatin1Char('1');
    for (int n : withheld)
        text[n] = QLatin1Char('0');
    return text;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

QVector<GroupSeed> defaultWorkGroups()
{
    return {
        // The school's manager: everything but managing user accounts and groups.
        {1, QStringLiteral("مدیر"), rightsOf({{0, kRightCount - 1}}, {122, 123, 124, 125})},
        // Front-desk staff: students, booking lessons, looking up educators, taking payments.
        {2, QStringLiteral("کاربر"),
         rightsOf({{0, 9}, {11, 12}, {14, 15}, {26, 37}, {46, 46}, {48, 48}, {50, 52}, {54, 55},
                   {59, 60}, {71, 71}, {84, 84}, {87, 87}, {92, 92}, {147, 151}})},
        {kSupervisorGroup, QStringLiteral("سرپرست"), allRights()},
        // Secretary: registering students, their lessons and receipts, the office tools.
        {4, QStringLiteral("منشی"),
         rightsOf({{0, 1}, {3, 4}, {6, 8}, {11, 12}, {15, 15}, {26, 27}, {33, 34}, {46, 46},
                   {48, 48}, {50, 50}, {54, 54}, {71, 71}, {92, 92}, {147, 151}})},
        // Accountant: payments, journals, salaries and the balance update.
        {5, QStringLiteral("حسابدار"),
         rightsOf({{0, 0}, {3, 3}, {7, 9}, {11, 12}, {16, 16}, {46, 46}, {48, 48}, {51, 51},
                   {56, 57}, {59, 63}, {71, 93}, {101, 101}, {105, 108}, {142, 142}, {147, 151}})},
    };
}

bool seedWorkGroups(Database &db, QString *error)
{
    CWorkGroupSet set(db);
    if (!set.Open()) {
        setError(error, db.lastError());
        return false;
    }
    if (set.GetRecordCount() > 0)
        return true;
    // Two workstations starting on a new school at once: the groups are counted again under the
    // users lock, so only the first one writes them.
    Transaction tx(db);
    if (!tx.ok() || !db.lock(Database::Lock::Users) || !set.Requery()) {
        setError(error, db.lastError());
        return false;
    }
    if (set.GetRecordCount() > 0)
        return tx.commit(); // nothing written; a rollback here would undo a caller's transaction
    for (const GroupSeed &g : defaultWorkGroups()) {
        set.AddNew();
        set.ID = g.id;
        set.Name = g.name;
        set.Permission = g.permission;
        if (!set.Update()) {
            setError(error, db.lastError());
            return false;
        }
    }
    if (!tx.commit()) {
        setError(error, db.lastError());
        return false;
    }
    return true;
}

bool createFirstSupervisor(Database &db, const QString &userName, const QString &password,
                           const QString &name, const QString &family, QString *error)
{
    if (userName.isEmpty()) {
        setError(error, emptyUserNameText());
        return false;
    }
    if (password.size() < kMinPasswordLength) {
        setError(error, shortPasswordText());
        return false;
    }
    // The hash takes a while: it is made before the users lock is taken.
    const QString hash = hashPassword(password);
    if (hash.isEmpty()) {
        setError(error, texts::get(14018));
        return false;
    }

    // The groups, the name check and the number in one transaction under the users lock.
    Transaction tx(db);
    if (!tx.ok() || !db.lock(Database::Lock::Users)) {
        setError(error, texts::get(14018));
        return false;
    }
    if (!seedWorkGroups(db, error))
        return false;
    CWorkGroupSet groups(db);
    groups.SetFilter(QStringLiteral("ID = ?"), {kSupervisorGroup});
    CUsersSet users(db);
    if (!groups.Open() || !groups.FindByID(kSupervisorGroup) || !users.Open()) {
        setError(error, texts::get(14018));
        return false;
    }
    if (!users.IsValueFree(userName)) {
        setError(error, texts::get(14059));
        return false;
    }
    users.AddNew();
    users.ID = users.NextID();
    users.UserName = userName;
    users.Name = name;
    users.Family = family;
    users.PW = hash;
    users.Permission = kSupervisorGroup;
    users.MemberGroup = groups.Name;
    if (!users.Update() || !tx.commit()) {
        setError(error, texts::get(14018));
        return false;
    }
    return true;
}

bool hasAnyUser(Database &db, bool *ok)
{
    const QVariant n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tUsers"));
    if (ok)
        *ok = n.isValid();
    return n.isValid() && n.toLongLong() > 0;
}

} // namespace users
