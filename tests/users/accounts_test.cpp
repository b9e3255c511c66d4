/*
 * Tests the account functions of users/accounts against each backend that ZV_USERS_BACKENDS
 * instantiates: login matching, turning plain-text password rows into hashes, logging in, creating
 * users, changing passwords, and deleting, updating and listing users. Each test opens a fresh
 * temporary database with ZV_OPEN_TEMP_DB and seeds rows with putGroup and putUser. It then calls
 * the function under test with a ScriptedPrompter, which records the IDs of the messages it is
 * asked to show and returns queued answers, and reads the table back through storedUser or
 * userCount. The fixture saves the process-wide LoginState before each test and puts it back
 * after, because logInAs writes to it.
 */
#include "base/texts.h"
#include "support/scripted_prompter.h"
#include "users/accounts.h"
#include "users/permissions.h"
#include "users/rights_catalogue.h"
#include "users_fixtures.h"

namespace {

using users::Field;

// Fixture shared by every test in this file; the backend comes from GetParam.
class AccountsTest : public UsersDbTest
{
protected:
    void SetUp() override
    {
        UsersDbTest::SetUp();
        // Taken after the base SetUp so that the saved value is the state from before this test,
        // whatever logInAs later writes into it.
        m_saved = LoginState::current();
    }
    // Puts the saved login back so that a login made in one test cannot leak into the next test or
    // into other suites.
    void TearDown() override { LoginState::current() = m_saved; }

    // Groups 1 "مدیر", 3 "سرپرست" and 5 "حسابدار" (IDs not contiguous on purpose).
    static void putGroups(Database &db)
    {
        putGroup(db, 1, QStringLiteral("مدیر"), QStringLiteral("1"));
        // Group 3 gets every right, so a user in it counts as a supervisor in the delete and
        // update checks below.
        putGroup(db, 3, QStringLiteral("سرپرست"), users::allRights());
        putGroup(db, 5, QStringLiteral("حسابدار"), QStringLiteral("01"));
    }

private:
    LoginState m_saved;
};

// authenticate matches both the name and the password case-sensitively and without trimming: "Ali"
// and "ali" are separate users with separate passwords.
TEST_P(AccountsTest, LoginComparesNameAndPasswordExactly)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // Two users whose names differ only in case can both exist, so the lookup must not fold case
    // or it would find the wrong row.
    putUser(db, 4, QStringLiteral("Ali"), users::hashPassword(QStringLiteral("pass123")), 3);
    putUser(db, 9, QStringLiteral("ali"), users::hashPassword(QStringLiteral("other99")), 1);

    struct Case {
        QString name;
        QString password;
        // Zero means the login is refused; any other value is the ID of the row that authenticate
        // must return.
        int userId; // 0: refused
    };
    const Case cases[] = {
        {QStringLiteral("Ali"), QStringLiteral("pass123"), 4},
        {QStringLiteral("ali"), QStringLiteral("other99"), 9},
        {QStringLiteral("ali"), QStringLiteral("pass123"), 0},
        {QStringLiteral("ALI"), QStringLiteral("pass123"), 0},
        {QStringLiteral("Ali "), QStringLiteral("pass123"), 0},
        {QStringLiteral("Ali"), QStringLiteral("Pass123"), 0},
        {QStringLiteral("Ali"), QString(), 0},
        {QStringLiteral("Ali"), storedUser(db, 4).PW, 0}, // the stored hash is not a password
        {QString(), QString(), 0},
    };
    for (const Case &c : cases) {
        UserRow row;
        // The row is checked only when the login succeeds; on refusal its contents are not part of
        // the contract.
        const bool ok = users::authenticate(db, c.name, c.password, &row);
        EXPECT_EQ(ok, c.userId != 0) << c.name.toStdString();
        if (ok) {
            EXPECT_EQ(row.ID, c.userId) << c.name.toStdString();
        }
    }
}

// A row that still holds a plain-text password is accepted once by direct comparison. It is then
// rewritten with a hash, and only the hash is checked after that.
TEST_P(AccountsTest, PlainPasswordRowIsAcceptedOnceAndRehashed)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // The stored value "plain66" is not in hash form, which sends authenticate down the plain-text
    // path.
    putUser(db, 2, QStringLiteral("Reza"), QStringLiteral("plain66"), 1, QStringLiteral("مدیر"));
    putUser(db, 3, QStringLiteral("Sara"), QStringLiteral("untouched"), 1);

    // A try that differs only in letter case fails and must not rewrite the row.
    EXPECT_FALSE(users::authenticate(db, QStringLiteral("Reza"), QStringLiteral("PLAIN66"), nullptr));
    EXPECT_EQ(storedUser(db, 2).PW, QStringLiteral("plain66")); // a failed try changes nothing

    // The first correct login rewrites only Reza's password. Sara's plain row, which was never
    // used to log in, stays as it was.
    ASSERT_TRUE(users::authenticate(db, QStringLiteral("Reza"), QStringLiteral("plain66"), nullptr));
    const QString stored = storedUser(db, 2).PW;
    EXPECT_TRUE(users::isPasswordHash(stored)) << stored.toStdString();
    EXPECT_EQ(storedUser(db, 3).PW, QStringLiteral("untouched"));

    // From now on the hash answers; the row keeps everything else.
    EXPECT_TRUE(users::authenticate(db, QStringLiteral("Reza"), QStringLiteral("plain66"), nullptr));
    // A second login with the same password leaves the hash unchanged, so it is not rehashed on
    // every login.
    EXPECT_EQ(storedUser(db, 2).PW, stored);
    // Typing the stored hash itself as the password must fail once the row holds a hash.
    EXPECT_FALSE(users::authenticate(db, QStringLiteral("Reza"), stored, nullptr));
    // The rehash touches only the password column: the group name and the row count stay the same.
    EXPECT_EQ(storedUser(db, 2).MemberGroup, QStringLiteral("مدیر"));
    EXPECT_EQ(userCount(db), 2);
}

// logInAs fills LoginState from the row on success; on a mismatch it shows message 14010 with an
// error title and a stop icon and leaves the state alone.
TEST_P(AccountsTest, LoginSetsTheStateOrShowsTheMismatch)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    putUser(db, 7, QStringLiteral("Ali"), users::hashPassword(QStringLiteral("pass123")), 5,
            QStringLiteral("حسابدار"));
    // Starting from an empty state makes a group ID of zero proof that the failed login wrote
    // nothing.
    LoginState::current() = LoginState();

    ScriptedPrompter prompter;
    // "ali" in lower case does not match the stored "Ali", so the name check is case-sensitive
    // here as well.
    EXPECT_FALSE(users::logInAs(db, prompter, QStringLiteral("ali"), QStringLiteral("pass123")));
    ASSERT_EQ(prompter.ids(), QList<int>{14010});
    EXPECT_EQ(prompter.shown().at(0).titleId, texts::TitleError);
    EXPECT_EQ(prompter.shown().at(0).icon, Icon::Stop);
    EXPECT_EQ(LoginState::current().groupId, 0);

    prompter.clear();
    ASSERT_TRUE(users::logInAs(db, prompter, QStringLiteral("Ali"), QStringLiteral("pass123")));
    EXPECT_TRUE(prompter.ids().isEmpty());
    const LoginState &s = LoginState::current();
    EXPECT_EQ(s.userId, 7);
    EXPECT_EQ(s.userName, QStringLiteral("Ali"));
    // Both the group ID and the group name come from the user's row, here group 5.
    EXPECT_EQ(s.groupId, 5);
    EXPECT_EQ(s.groupName, QStringLiteral("حسابدار"));
    // Printed pages name their issuer by the login name while the record has no name...
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tUsers SET Name = '', Family = ' ' WHERE ID = 7")));
    ASSERT_TRUE(users::logInAs(db, prompter, QStringLiteral("Ali"), QStringLiteral("pass123")));
    EXPECT_EQ(LoginState::current().issuerName(), QStringLiteral("Ali"));
    // ...and by the full name once it has one.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tUsers SET Name = ?, Family = ? WHERE ID = 7"),
                        {QStringLiteral("علی"), QStringLiteral("رضایی")}));
    ASSERT_TRUE(users::logInAs(db, prompter, QStringLiteral("Ali"), QStringLiteral("pass123")));
    // With both parts set, the issuer is the name and the family joined by one space.
    EXPECT_EQ(LoginState::current().issuerName(), QStringLiteral("علی رضایی"));
}

// With the users table dropped, the query fails and logInAs shows 14060 instead of the mismatch
// message.
TEST_P(AccountsTest, LoginWithoutAUsersTableShowsTheConnectionMessage)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    ASSERT_TRUE(tdb.db().exec(QStringLiteral("DROP TABLE tUsers")));
    ScriptedPrompter prompter;
    EXPECT_FALSE(users::logInAs(tdb.db(), prompter, QStringLiteral("Ali"), QStringLiteral("pass123")));
    EXPECT_EQ(prompter.ids(), QList<int>{14060});
}

// createUser runs its checks in a fixed order and stops at the first one that fails. That one
// message is shown, focus goes to the field at fault, and no row is written.
TEST_P(AccountsTest, CreateUserRefusesInOrder)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    putGroups(db);
    putUser(db, 7, QStringLiteral("Ali"), users::hashPassword(QStringLiteral("pass123")), 3);

    struct Case {
        const char *what;
        QString userName;
        QString password;
        QString confirmation;
        int messageId; // first and only message
        Field focus;
    };
    // Six characters is the shortest password the length check accepts; "abcde" in the cases below
    // is one short.
    const QString six = QStringLiteral("abcdef");
    const Case cases[] = {
        {"taken name before everything", QStringLiteral("Ali"), QStringLiteral("abc"), QStringLiteral("xyz"),
         14059, Field::UserName},
        {"mismatch before length", QStringLiteral("Sara"), QStringLiteral("abc"), QStringLiteral("abd"), 14012,
         Field::Confirmation},
        {"five characters", QStringLiteral("Sara"), QStringLiteral("abcde"), QStringLiteral("abcde"), 14013,
         Field::Password},
        {"length before empty name", QString(), QStringLiteral("abc"), QStringLiteral("abc"), 14013,
         Field::Password},
        {"empty name", QString(), six, six, 0, Field::UserName},
    };
    for (const Case &c : cases) {
        ScriptedPrompter prompter;
        users::UserFields f;
        f.userName = c.userName;
        // Group 5 exists, so no case below can be refused because of the group.
        f.groupId = 5;
        const users::Outcome out = users::createUser(db, prompter, f, c.password, c.confirmation);
        EXPECT_FALSE(out.ok) << c.what;
        EXPECT_EQ(out.focus, c.focus) << c.what;
        EXPECT_EQ(prompter.ids(), QList<int>{c.messageId}) << c.what;
        // The only row is the seeded "Ali", so any row written despite a refusal would show up
        // here.
        EXPECT_EQ(userCount(db), 1) << c.what;
        if (c.messageId == 14013) {
            // The length message has the minimum length in its text and a warning title, not an
            // error title.
            EXPECT_TRUE(prompter.shown().at(0).text.contains(QStringLiteral("دارای 6 حرف")))
                << prompter.shown().at(0).text.toStdString();
            EXPECT_EQ(prompter.shown().at(0).titleId, texts::TitleWarning);
        }
        // The empty-name refusal is recorded with ID 0, so it is identified by its text instead.
        if (c.messageId == 0) {
            EXPECT_EQ(prompter.shown().at(0).text, users::emptyUserNameText());
        }
    }
}

// Rows with IDs 7 and 2 give a new ID of 8, which is the largest ID plus one and not the count
// plus one (3). "ali" is accepted next to "Ali" because names are unique case-sensitively.
TEST_P(AccountsTest, CreateUserAppendsAfterTheLargestID)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    putGroups(db);
    putUser(db, 7, QStringLiteral("Ali"), users::hashPassword(QStringLiteral("pass123")), 3);
    putUser(db, 2, QStringLiteral("Reza"), users::hashPassword(QStringLiteral("pass123")), 1);

    ScriptedPrompter prompter;
    // The order of the fields, as the assertions below read them back: login name, name, family,
    // group ID, employee ID, description.
    users::UserFields f{QStringLiteral("ali"), QStringLiteral("علی"), QStringLiteral("رضایی"), 5, 42,
                        QStringLiteral("حسابداری")};
    const users::Outcome out = users::createUser(db, prompter, f, QStringLiteral("abcdef"), QStringLiteral("abcdef"));
    ASSERT_TRUE(out.ok);
    // A successful create still shows message 14014.
    EXPECT_EQ(prompter.ids(), QList<int>{14014});

    const UserRow row = storedUser(db, 8);
    EXPECT_EQ(row.UserName, QStringLiteral("ali"));
    EXPECT_EQ(row.Name, QStringLiteral("علی"));
    EXPECT_EQ(row.Family, QStringLiteral("رضایی"));
    EXPECT_EQ(row.Permission, 5);
    // MemberGroup is not in the fields; it is filled from the name of group 5.
    EXPECT_EQ(row.MemberGroup, QStringLiteral("حسابدار"));
    EXPECT_EQ(row.EmpID, 42);
    EXPECT_EQ(row.Description, QStringLiteral("حسابداری"));
    EXPECT_TRUE(users::isPasswordHash(row.PW));
    EXPECT_TRUE(users::authenticate(db, QStringLiteral("ali"), QStringLiteral("abcdef"), nullptr));
}

// With no users table, the insert fails and createUser reports 14018 instead of a validation
// message.
TEST_P(AccountsTest, CreateUserWithoutAWritableTableShowsTheResourceMessage)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    putGroups(db);
    ASSERT_TRUE(db.exec(QStringLiteral("DROP TABLE tUsers")));
    ScriptedPrompter prompter;
    users::UserFields f;
    f.userName = QStringLiteral("Ali");
    f.groupId = 1;
    EXPECT_FALSE(users::createUser(db, prompter, f, QStringLiteral("abcdef"), QStringLiteral("abcdef")).ok);
    EXPECT_EQ(prompter.ids(), QList<int>{14018});
}

// checkPasswordChange only validates: it checks the old password through the verifier first, then
// the confirmation, then the length. Storing is a separate call to setPassword.
TEST_P(AccountsTest, PasswordChangeRules)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    putUser(db, 1, QStringLiteral("Ali"), users::hashPassword(QStringLiteral("old-pass")), 3);
    putUser(db, 2, QStringLiteral("Reza"), QStringLiteral("plain66"), 1);

    struct Case {
        int userId;
        QString oldPassword;
        QString newPassword;
        QString confirmation;
        int messageId; // -1: accepted, nothing shown
        Field focus;
    };
    const Case cases[] = {
        {1, QStringLiteral("Old-pass"), QStringLiteral("abcdef"), QStringLiteral("abcdef"), 14022, Field::OldPassword},
        {1, QStringLiteral("old-pass"), QStringLiteral("abcdef"), QStringLiteral("abcdeg"), 14012, Field::Confirmation},
        {1, QStringLiteral("old-pass"), QStringLiteral("abcde"), QStringLiteral("abcde"), 14013, Field::NewPassword},
        {1, QStringLiteral("old-pass"), QStringLiteral("abcdef"), QStringLiteral("abcdef"), -1, Field::None},
        {2, QStringLiteral("plain66"), QStringLiteral("abcdef"), QStringLiteral("abcdef"), -1, Field::None},
        {2, QStringLiteral("plain6"), QStringLiteral("abcdef"), QStringLiteral("abcdef"), 14022, Field::OldPassword},
    };
    for (const Case &c : cases) {
        ScriptedPrompter prompter;
        // verifierFor ties the check to one user's stored password, so the dialogs can reuse
        // checkPasswordChange without knowing about the database.
        const users::Outcome out = users::checkPasswordChange(
            prompter, users::verifierFor(db, c.userId), c.oldPassword, c.newPassword, c.confirmation);
        const std::string what = c.oldPassword.toStdString() + " -> " + c.newPassword.toStdString();
        EXPECT_EQ(out.ok, c.messageId == -1) << what;
        EXPECT_EQ(out.focus, c.focus) << what;
        EXPECT_EQ(prompter.ids(), c.messageId == -1 ? QList<int>{} : QList<int>{c.messageId}) << what;
    }

    // After setPassword only the new password logs in, and the verifier built afterwards reads the
    // new hash.
    ASSERT_TRUE(users::setPassword(db, 1, QStringLiteral("abcdef")));
    EXPECT_TRUE(users::authenticate(db, QStringLiteral("Ali"), QStringLiteral("abcdef"), nullptr));
    EXPECT_FALSE(users::authenticate(db, QStringLiteral("Ali"), QStringLiteral("old-pass"), nullptr));
    EXPECT_TRUE(users::verifierFor(db, 1)(QStringLiteral("abcdef")));
    // A verifier for an ID that has no row rejects everything, even an empty string.
    EXPECT_FALSE(users::verifierFor(db, 99)(QString()));
}

// deleteUser refuses to remove the last user of the table or the only supervisor. Otherwise it
// asks a Yes/No question, 14004, and deletes only on Yes.
TEST_P(AccountsTest, DeleteKeepsTheLastUserAndTheOnlySupervisor)
{
    struct Case {
        const char *what;
        QList<int> groups; // one user per entry, IDs 1..
        int target;
        Answer answer;
        QList<int> messages;
        bool deleted;
    };
    // Group 3 is the supervisor group here. The refusals 14095 and 14020 are shown without the
    // question ever being asked.
    const Case cases[] = {
        {"only user, a supervisor", {3}, 1, Answer::Yes, {14095}, false},
        {"only user, not a supervisor", {1}, 1, Answer::Yes, {14020}, false},
        {"only supervisor among others", {3, 1}, 1, Answer::Yes, {14095}, false},
        {"one of two supervisors", {3, 3}, 2, Answer::Yes, {14004}, true},
        {"an ordinary user", {3, 1}, 2, Answer::Yes, {14004}, true},
        {"answered no", {3, 1}, 2, Answer::No, {14004}, false},
    };
    for (const Case &c : cases) {
        ZV_OPEN_TEMP_DB(tdb, GetParam());
        Database &db = tdb.db();
        // Users get IDs from 1 in list order, each in the group at its own position in the list.
        for (int i = 0; i < c.groups.size(); ++i)
            putUser(db, i + 1, QStringLiteral("u%1").arg(i + 1), QStringLiteral("plain66"), c.groups.at(i));
        ScriptedPrompter prompter({c.answer});
        EXPECT_EQ(users::deleteUser(db, prompter, c.target), c.deleted) << c.what;
        EXPECT_EQ(prompter.ids(), c.messages) << c.what;
        EXPECT_EQ(userCount(db), c.groups.size() - (c.deleted ? 1 : 0)) << c.what;
        // storedUser returns an ID of 0 when the row is gone, which is how a deletion is detected.
        EXPECT_EQ(storedUser(db, c.target).ID == 0, c.deleted) << c.what;
        // Only when the question was actually asked does this check that it offered Yes and No.
        if (c.messages == QList<int>{14004}) {
            EXPECT_EQ(prompter.shown().at(0).buttons, Buttons::YesNo) << c.what;
        }
    }
}

// updateUser keeps login names unique and keeps at least one supervisor. The cases run in order
// against the same two rows, so each saved case changes the row that the next case starts from.
TEST_P(AccountsTest, UpdateUserKeepsNamesUniqueAndASupervisor)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    putGroups(db);
    putUser(db, 1, QStringLiteral("Ali"), users::hashPassword(QStringLiteral("pass123")), 3, QStringLiteral("سرپرست"));
    putUser(db, 2, QStringLiteral("Reza"), users::hashPassword(QStringLiteral("pass123")), 1, QStringLiteral("مدیر"));

    struct Case {
        const char *what;
        int id;
        QString userName;
        int group;
        int messageId; // -1: saved
    };
    const Case cases[] = {
        {"another user's name", 2, QStringLiteral("Ali"), 1, 14059},
        {"empty name", 2, QString(), 1, 0},
        {"only supervisor leaves the group", 1, QStringLiteral("Ali"), 1, 14095},
        {"own name kept, another group", 2, QStringLiteral("Reza"), 5, -1},
        {"name differing in case only", 2, QStringLiteral("ali"), 5, -1},
    };
    for (const Case &c : cases) {
        ScriptedPrompter prompter;
        // The employee ID 3 and the names are the same for every case; only the login name and the
        // group vary.
        users::UserFields f{c.userName, QStringLiteral("نام"), QStringLiteral("خانواده"), c.group, 3, QString()};
        const users::Outcome out = users::updateUser(db, prompter, c.id, f);
        EXPECT_EQ(out.ok, c.messageId == -1) << c.what;
        EXPECT_EQ(prompter.ids(), c.messageId == -1 ? QList<int>{} : QList<int>{c.messageId}) << c.what;
    }
    // Reza's row holds the last saved case: the name "ali", group 5, and the group name that was
    // filled in from group 5.
    const UserRow reza = storedUser(db, 2);
    EXPECT_EQ(reza.UserName, QStringLiteral("ali"));
    EXPECT_EQ(reza.Permission, 5);
    EXPECT_EQ(reza.MemberGroup, QStringLiteral("حسابدار"));
    EXPECT_EQ(storedUser(db, 1).Permission, 3);

    ScriptedPrompter prompter;
    users::UserFields f{QStringLiteral("ali"), QString(), QString(), 5, 0, QString()};
    // The optional fifth argument also replaces the password, and the old password stops working.
    ASSERT_TRUE(users::updateUser(db, prompter, 2, f, QStringLiteral("newpass")).ok);
    EXPECT_TRUE(users::authenticate(db, QStringLiteral("ali"), QStringLiteral("newpass"), nullptr));
    EXPECT_FALSE(users::authenticate(db, QStringLiteral("ali"), QStringLiteral("pass123"), nullptr));
}

// listUsers orders users by login name, not by ID. listWorkGroups orders groups by ID, not by name
// or by the order they were inserted.
TEST_P(AccountsTest, ListsAreOrdered)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    putGroup(db, 5, QStringLiteral("ج"), QString());
    putGroup(db, 1, QStringLiteral("ب"), QString());
    putGroup(db, 3, QStringLiteral("الف"), QString());
    putUser(db, 1, QStringLiteral("zahra"), QStringLiteral("x"), 1);
    putUser(db, 2, QStringLiteral("Ali"), QStringLiteral("x"), 1);
    putUser(db, 3, QStringLiteral("mina"), QStringLiteral("x"), 1);

    bool ok = false;
    QStringList names;
    // The ok flag reports whether the query ran, separately from whether any rows came back.
    for (const UserRow &u : users::listUsers(db, &ok))
        names << u.UserName;
    EXPECT_TRUE(ok);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Ali"), QStringLiteral("mina"), QStringLiteral("zahra")}));

    QList<int> ids;
    for (const WorkGroupRow &g : users::listWorkGroups(db, &ok))
        ids << g.ID;
    EXPECT_TRUE(ok);
    EXPECT_EQ(ids, (QList<int>{1, 3, 5}));
}

ZV_USERS_BACKENDS(AccountsTest);

} // namespace
