#pragma once
#include "data/tables.h"
#include "support/temp_database.h"
#include "users/passwords.h"

#include <QString>
#include <gtest/gtest.h>

// Database-backed users tests run once per engine, with cheap password hashes.
class UsersDbTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override { users::setHashCost(users::HashCost::Minimal); }
};

#define ZV_USERS_BACKENDS(Suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                      \
                             ::testing::Values(Backend::Sqlite, Backend::Postgres),                \
                             [](const auto &info) { return backendName(info.param).toStdString(); })

// Writes a row as it is given (stored is written to PW untouched: a hash or a plain password).
inline void putUser(Database &db, int id, const QString &userName, const QString &stored, int group,
                    const QString &groupName = {})
{
    CUsersSet set(db);
    ASSERT_TRUE(set.Open()) << set.lastError().toStdString();
    set.AddNew();
    set.ID = id;
    set.UserName = userName;
    set.Name = QStringLiteral("نام ") + userName;
    set.Family = QStringLiteral("خانواده");
    set.PW = stored;
    set.Permission = group;
    set.MemberGroup = groupName;
    ASSERT_TRUE(set.Update()) << set.lastError().toStdString();
}

inline void putGroup(Database &db, int id, const QString &name, const QString &permission)
{
    CWorkGroupSet set(db);
    ASSERT_TRUE(set.Open()) << set.lastError().toStdString();
    set.AddNew();
    set.ID = id;
    set.Name = name;
    set.Permission = permission;
    ASSERT_TRUE(set.Update()) << set.lastError().toStdString();
}

// The stored row of user id (ID 0 when missing).
inline UserRow storedUser(Database &db, int id)
{
    CUsersSet set(db);
    if (!set.Open() || !set.FindByID(id))
        return UserRow();
    return set.CurrentRow();
}

inline int userCount(Database &db)
{
    CUsersSet set(db);
    return set.Open() ? set.GetRecordCount() : -1;
}
