/*
 * Checks how a group's rights text maps to single rights: position n grants right n only when it
 * holds '1'. hasPermission reads the row of the logged-in user's group through a work-group table
 * registered with setWorkGroupTable. So each database test opens a table, registers it, and clears
 * it in TearDown. AsGroup swaps the global login state for one scope, and a catalogue test checks
 * which slots have names.
 */
#include "base/texts.h"
#include "support/scripted_prompter.h"
#include "users/permissions.h"
#include "users/rights_catalogue.h"
#include "users_fixtures.h"

namespace {

// One rightsGrant case: the rights text, the position asked about and the expected answer.
struct GrantCase {
    const char *rights;
    int n;
    bool granted;
};

class RightsGrantTest : public ::testing::TestWithParam<GrantCase>
{
};

TEST_P(RightsGrantTest, PositionMustExistAndHoldOne)
{
    const GrantCase c = GetParam();
    EXPECT_EQ(users::rightsGrant(QString::fromLatin1(c.rights), c.n), c.granted)
        << "rights=\"" << c.rights << "\" n=" << c.n;
}

// Traced cases: "" has no position 0; "01" grants 1 but not 0; 'x' and ' ' are not '1'; -1 is
// refused even though the text is all ones.
INSTANTIATE_TEST_SUITE_P(Cases, RightsGrantTest,
                         ::testing::Values(GrantCase{"", 0, false}, GrantCase{"1", 0, true},
                                           GrantCase{"1", 1, false}, GrantCase{"01", 0, false},
                                           GrantCase{"01", 1, true}, GrantCase{"1x", 1, false},
                                           GrantCase{"11", -1, false}, GrantCase{"1 ", 1, false}));

// Sets the login state for one test and puts it back afterwards.
class AsGroup
{
public:
    // The whole current state is copied before groupId changes, so the destructor restores every
    // field, not only the group.
    explicit AsGroup(int group) : m_saved(LoginState::current()) { LoginState::current().groupId = group; }
    ~AsGroup() { LoginState::current() = m_saved; }

private:
    LoginState m_saved;
};

class PermissionTest : public UsersDbTest
{
protected:
    // The registered table lives on the test's stack, so the pointer is cleared or it would dangle
    // into later tests.
    void TearDown() override { users::setWorkGroupTable(nullptr); }
};

// Groups: 1 short text "111", 2 empty text, 3 every right, 4 only the last right.
void putTestGroups(Database &db)
{
    putGroup(db, 1, QStringLiteral("کوتاه"), QStringLiteral("111"));
    putGroup(db, 2, QStringLiteral("خالی"), QString());
    putGroup(db, 3, QStringLiteral("سرپرست"), users::allRights());
    QString last = users::noRights();
    // Position 169 is the last slot of the 170-position catalogue, so group 4 grants only the
    // final right.
    last[169] = QLatin1Char('1');
    putGroup(db, 4, QStringLiteral("آخر"), last);
}

TEST_P(PermissionTest, FollowsTheGroupRowOfTheCurrentUser)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    putTestGroups(tdb.db());
    // The table is opened before it is registered; an unopened table refuses every right.
    CWorkGroupSet table(tdb.db());
    ASSERT_TRUE(table.Open());
    users::setWorkGroupTable(&table);

    struct Case {
        int group;
        int n;
        bool granted;
    };
    // Group 1's "111" covers rights 0 to 2 only, so right 3 needs a fourth character. Group 3
    // grants every catalogue right, but 170 lies past the catalogue. Group 0 means no login, and
    // group 9 has no row.
    const Case cases[] = {
        {0, 0, false},   {0, 122, false}, // nobody logged in
        {1, 2, true},    {1, 3, false},    {1, 169, false}, // text shorter than n + 1
        {2, 0, false},                                      // empty text
        {3, 0, true},    {3, 169, true},   {3, 170, false}, // beyond the catalogue
        {4, 168, false}, {4, 169, true},
        {9, 0, false}, // no row for the group
    };
    for (const Case &c : cases) {
        // AsGroup is scoped to one case, so each case starts from the saved login state.
        AsGroup as(c.group);
        EXPECT_EQ(users::hasPermission(c.n), c.granted) << "group " << c.group << " right " << c.n;
    }
}

TEST_P(PermissionTest, RefusedWithoutAnOpenTable)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    putTestGroups(tdb.db());
    AsGroup as(3);
    // A null table is a valid registration that refuses everything.
    users::setWorkGroupTable(nullptr);
    EXPECT_FALSE(users::hasPermission(0));

    CWorkGroupSet table(tdb.db());
    users::setWorkGroupTable(&table); // never opened
    EXPECT_FALSE(users::hasPermission(0));
    ASSERT_TRUE(table.Open());
    EXPECT_TRUE(users::hasPermission(0));
    // After Close the same pointer refuses again, so the check depends on the table being open at
    // call time, not at registration.
    table.Close();
    EXPECT_FALSE(users::hasPermission(0));
}

TEST_P(PermissionTest, SeesChangesOfAnotherWorkstationAndLeavesTheBorrowersFilter)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    putTestGroups(tdb.db());
    CWorkGroupSet table(tdb.db());
    // This filter and sort play another user of the same table. hasPermission must still find
    // group 4 despite the filter on ID 1, and must leave these settings as they were.
    table.SetFilter(QStringLiteral("ID = ?"), {1});
    table.m_strSort = QStringLiteral("Name");
    ASSERT_TRUE(table.Open());
    users::setWorkGroupTable(&table);
    AsGroup as(4);
    EXPECT_FALSE(users::hasPermission(5));

    // A second connection stands for another workstation. The update does not pass through table,
    // so the next lookup must reread the row instead of using what it read before.
    auto other = tdb.connectAgain();
    ASSERT_TRUE(other->exec(QStringLiteral("UPDATE tWorkGroup SET Permission = ? WHERE ID = 4"),
                            {QStringLiteral("000001")}));
    // "000001" grants only position 5; 169 now lies past the text and is refused.
    EXPECT_TRUE(users::hasPermission(5));
    EXPECT_FALSE(users::hasPermission(169));

    // The lookup must hand back the caller's filter, parameters and sort unchanged, and a Requery
    // must still return the single filtered row.
    EXPECT_EQ(table.m_strFilter, QStringLiteral("ID = ?"));
    EXPECT_EQ(table.m_params, QVariantList{1});
    EXPECT_EQ(table.m_strSort, QStringLiteral("Name"));
    ASSERT_TRUE(table.Requery());
    ASSERT_EQ(table.GetRecordCount(), 1);
    EXPECT_EQ(table.ID, 1);
}

TEST_P(PermissionTest, RequireShowsTheRefusalOnlyWhenRefused)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    putTestGroups(tdb.db());
    CWorkGroupSet table(tdb.db());
    ASSERT_TRUE(table.Open());
    users::setWorkGroupTable(&table);

    {
        AsGroup as(1);
        // The scripted prompter records the id of each message shown, so an empty list proves a
        // granted require shows nothing.
        ScriptedPrompter prompter;
        EXPECT_TRUE(users::require(1, prompter));
        EXPECT_TRUE(prompter.ids().isEmpty());
        EXPECT_FALSE(users::require(122, prompter));
        // A refusal shows exactly one message, id 14062, as an alert with the exclamation icon.
        ASSERT_EQ(prompter.ids(), QList<int>{14062});
        EXPECT_EQ(prompter.shown().at(0).titleId, texts::TitleAlert);
        EXPECT_EQ(prompter.shown().at(0).icon, Icon::Exclamation);
    }
    {
        // With nobody logged in, even right 0 is refused with the same message.
        AsGroup as(0);
        ScriptedPrompter prompter;
        EXPECT_FALSE(users::require(0, prompter));
        EXPECT_EQ(prompter.ids(), QList<int>{14062});
    }
}

// Runs PermissionTest once per backend, each instance named by backendName.
ZV_USERS_BACKENDS(PermissionTest);

TEST(RightsCatalogue, HasNamedAndEmptySlots)
{
    // Every slot, named or empty, has a text at kRightTextBase + n.
    for (int n = 0; n < users::kRightCount; ++n)
        EXPECT_TRUE(texts::has(users::kRightTextBase + n)) << "right " << n;
    EXPECT_EQ(users::rightDescription(0), QStringLiteral("هنرجو - نمایش جدول"));
    EXPECT_EQ(users::rightDescription(122), QStringLiteral("کاربر - ایجاد"));
    EXPECT_EQ(users::rightDescription(151), QStringLiteral("دفترچه تلفن"));
    // The empty list includes 170 and -1, so isEmptyRight also answers true for numbers outside
    // the catalogue.
    for (int n : {17, 25, 42, 64, 94, 109, 127, 168, 169, 170, -1})
        EXPECT_TRUE(users::isEmptyRight(n)) << n;
    for (int n : {0, 16, 41, 63, 93, 108, 126, 141, 151, 152, 153, 154, 155})
        EXPECT_FALSE(users::isEmptyRight(n)) << n;
    int named = 0;
    for (int n = 0; n < users::kRightCount; ++n)
        named += users::isEmptyRight(n) ? 0 : 1;
    // The catalogue's own rights, the audit trail's (152), the lesson reminders' (153), the
    // waiting list's (154) and the figures' (155).
    EXPECT_EQ(named, 17 + 16 + 18 + 23 + 8 + 6 + 11 + 4);
    // allRights is exactly 170 '1' characters, one per slot, empty slots included.
    EXPECT_EQ(users::allRights(), QString(170, QLatin1Char('1')));
}

} // namespace
