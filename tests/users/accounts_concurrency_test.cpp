// Two or more workstations changing the users at the same time: each has its own connection.
#include "support/scripted_prompter.h"
#include "users/accounts.h"
#include "users/rights_catalogue.h"
#include "users/user_admin.h"
#include "users_fixtures.h"

#include <QMap>
#include <QSet>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Runs body(i, db) on n threads that start together, each with its own connection to the
// database of tdb (opened and closed in its thread).
void runTogether(const TempDatabase &tdb, int n, const std::function<void(int, Database &)> &body)
{
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i) {
        threads.emplace_back([&, i] {
            std::unique_ptr<Database> db = tdb.connectAgain();
            ++ready;
            while (ready.load() < n)
                std::this_thread::yield();
            body(i, *db);
        });
    }
    for (std::thread &t : threads)
        t.join();
}

struct StoredUsers {
    QList<int> ids;
    QStringList names;
    int supervisors = 0;
};

StoredUsers readUsers(Database &db)
{
    StoredUsers out;
    CUsersSet set(db);
    EXPECT_TRUE(set.Open()) << set.lastError().toStdString();
    for (const UserRow &r : set.Rows()) {
        out.ids << r.ID;
        out.names << r.UserName;
        if (r.Permission == users::kSupervisorGroup)
            ++out.supervisors;
    }
    return out;
}

template <class T>
int distinctCount(const QList<T> &values)
{
    return QSet<T>(values.begin(), values.end()).size();
}

// Answers every question after letting another workstation act while it is open.
class InterruptedPrompter : public ScriptedPrompter
{
public:
    explicit InterruptedPrompter(std::function<void()> meanwhile)
        : ScriptedPrompter({}, Answer::Yes), m_meanwhile(std::move(meanwhile))
    {
    }

protected:
    Answer ask(const Prompt &prompt) override
    {
        if (m_meanwhile)
            std::exchange(m_meanwhile, nullptr)();
        return ScriptedPrompter::ask(prompt);
    }

private:
    std::function<void()> m_meanwhile;
};

class AccountsConcurrencyTest : public UsersDbTest
{
protected:
    static void putGroups(Database &db)
    {
        putGroup(db, 1, QStringLiteral("مدیر"), QStringLiteral("1"));
        putGroup(db, users::kSupervisorGroup, QStringLiteral("سرپرست"), users::allRights());
    }
};

// While one workstation's delete question is open, another deletes a user; the first one's
// answer is then checked against the table as it is now.
TEST_P(AccountsConcurrencyTest, DeleteRechecksAfterTheQuestion)
{
    struct Case {
        const char *what;
        QList<int> groups; // one user per entry, IDs 1..
        int target;        // this workstation's user
        int otherTarget;   // deleted by the other workstation during the question
        QList<int> messages;
        bool deleted;
    };
    const int S = users::kSupervisorGroup;
    const Case cases[] = {
        {"each deletes the other supervisor", {S, S, 1}, 1, 2, {14004, 14095}, false},
        {"each deletes the other user", {1, 1}, 1, 2, {14004, 14020}, false},
        {"the other deletes an ordinary user", {S, S, 1}, 1, 3, {14004}, true},
        {"both delete the same user", {S, 1, 1}, 2, 2, {14004, 14090}, false},
    };
    for (const Case &c : cases) {
        ZV_OPEN_TEMP_DB(tdb, GetParam());
        Database &db = tdb.db();
        for (int i = 0; i < c.groups.size(); ++i)
            putUser(db, i + 1, QStringLiteral("u%1").arg(i + 1), QStringLiteral("plain66"), c.groups.at(i));
        std::unique_ptr<Database> other = tdb.connectAgain();
        ScriptedPrompter otherPrompter({Answer::Yes});
        bool otherDeleted = false;
        InterruptedPrompter prompter([&] { otherDeleted = users::deleteUser(*other, otherPrompter, c.otherTarget); });

        EXPECT_EQ(users::deleteUser(db, prompter, c.target), c.deleted) << c.what;
        EXPECT_EQ(prompter.ids(), c.messages) << c.what;
        EXPECT_TRUE(otherDeleted) << c.what;
        EXPECT_EQ(otherPrompter.ids(), QList<int>{14004}) << c.what;

        const StoredUsers after = readUsers(db);
        EXPECT_EQ(after.ids.size(), c.groups.size() - 1 - (c.deleted ? 1 : 0)) << c.what;
        EXPECT_EQ(after.ids.contains(c.target), !c.deleted && c.target != c.otherTarget) << c.what;
        if (c.groups.contains(S)) {
            EXPECT_GE(after.supervisors, 1) << c.what;
        }
    }
}

TEST_P(AccountsConcurrencyTest, UsersCreatedAtOnceGetDistinctIdsAndNames)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    putGroups(tdb.db());
    putUser(tdb.db(), 1, QStringLiteral("admin"), QStringLiteral("plain66"), users::kSupervisorGroup);

    // Every workstation adds users of its own and tries the same shared names.
    constexpr int kThreads = 4, kOwn = 6, kShared = 4;
    std::mutex mutex;
    QMap<QString, int> created; // user name -> times accepted
    QList<int> refusals;
    runTogether(tdb, kThreads, [&](int t, Database &db) {
        for (int k = 0; k < kOwn + kShared; ++k) {
            users::UserFields f;
            f.userName = k < kOwn ? QStringLiteral("w%1-%2").arg(t).arg(k) : QStringLiteral("shared%1").arg(k - kOwn);
            f.groupId = 1;
            ScriptedPrompter prompter;
            const bool ok = users::createUser(db, prompter, f, QStringLiteral("abcdef"), QStringLiteral("abcdef")).ok;
            std::lock_guard<std::mutex> hold(mutex);
            if (ok)
                ++created[f.userName];
            else
                refusals << prompter.ids();
        }
    });

    const StoredUsers after = readUsers(tdb.db());
    EXPECT_EQ(after.ids.size(), 1 + kThreads * kOwn + kShared);
    EXPECT_EQ(distinctCount(after.ids), after.ids.size());
    EXPECT_EQ(distinctCount(after.names), after.names.size());
    EXPECT_EQ(created.size(), kThreads * kOwn + kShared);
    for (auto it = created.cbegin(); it != created.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    // Every other try of a shared name was refused as taken.
    EXPECT_EQ(refusals, QList<int>((kThreads - 1) * kShared, 14059));
}

// Two workstations edit two different users at once in ways that each alone may make.
TEST_P(AccountsConcurrencyTest, EditsAtOnceKeepASupervisorAndUniqueNames)
{
    struct Case {
        const char *what;
        bool leaveSupervisors; // both users move to group 1
        bool sameName;         // both users take one new name
        int refusal;           // the message of the one refused
    };
    const Case cases[] = {
        {"both supervisors leave the group", true, false, 14095},
        {"both take one name", false, true, 14059},
    };
    constexpr int kRounds = 8;
    for (const Case &c : cases) {
        ZV_OPEN_TEMP_DB(tdb, GetParam());
        putGroups(tdb.db());
        for (int round = 0; round < kRounds; ++round) {
            ASSERT_TRUE(tdb.db().exec(QStringLiteral("DELETE FROM tUsers")));
            putUser(tdb.db(), 1, QStringLiteral("a"), QStringLiteral("plain66"), users::kSupervisorGroup);
            putUser(tdb.db(), 2, QStringLiteral("b"), QStringLiteral("plain66"), users::kSupervisorGroup);
            std::mutex mutex;
            QList<int> refusals;
            int saved = 0;
            runTogether(tdb, 2, [&](int t, Database &db) {
                users::UserFields f;
                f.userName = c.sameName ? QStringLiteral("same") : QString(QLatin1Char(t == 0 ? 'a' : 'b'));
                f.groupId = c.leaveSupervisors ? 1 : users::kSupervisorGroup;
                ScriptedPrompter prompter;
                const bool ok = users::updateUser(db, prompter, t + 1, f).ok;
                std::lock_guard<std::mutex> hold(mutex);
                if (ok)
                    ++saved;
                else
                    refusals << prompter.ids();
            });
            EXPECT_EQ(saved, 1) << c.what << ", round " << round;
            EXPECT_EQ(refusals, QList<int>{c.refusal}) << c.what << ", round " << round;
            const StoredUsers after = readUsers(tdb.db());
            EXPECT_EQ(after.supervisors, c.leaveSupervisors ? 1 : 2) << c.what << ", round " << round;
            EXPECT_EQ(distinctCount(after.names), 2) << c.what << ", round " << round;
        }
    }
}

// Workstations starting on a new school at once each create a first supervisor.
TEST_P(AccountsConcurrencyTest, FirstSupervisorsAtOnceSeedTheGroupsOnce)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    constexpr int kThreads = 4;
    std::atomic<int> accepted{0};
    runTogether(tdb, kThreads, [&](int t, Database &db) {
        // Two of them choose the same name.
        const QString name = t < 2 ? QStringLiteral("admin") : QStringLiteral("admin%1").arg(t);
        if (users::createFirstSupervisor(db, name, QStringLiteral("abcdef"), QString(), QString()))
            ++accepted;
    });
    EXPECT_EQ(accepted.load(), kThreads - 1);
    const StoredUsers after = readUsers(tdb.db());
    EXPECT_EQ(after.ids.size(), kThreads - 1);
    EXPECT_EQ(distinctCount(after.ids), after.ids.size());
    EXPECT_EQ(distinctCount(after.names), after.names.size());
    EXPECT_EQ(after.supervisors, kThreads - 1);

    QList<int> groupIds;
    for (const WorkGroupRow &g : users::listWorkGroups(tdb.db()))
        groupIds << g.ID;
    EXPECT_EQ(groupIds, (QList<int>{1, 2, 3, 4, 5}));
}

ZV_USERS_BACKENDS(AccountsConcurrencyTest);

} // namespace
