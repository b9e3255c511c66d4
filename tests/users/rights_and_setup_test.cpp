/*
 * Covers the rights editor and first-run setup. The editor loads a group's stored text, shows one
 * row per catalogue slot, and saves a 170-character text of '0' and '1'. Setup seeds the default
 * work groups and creates the first supervisor account. RightsEditor changes only memory until
 * save, which writes to the database and reports refusals through the prompter. The database tests
 * run per backend and rely on group 3 being the supervisor group with every right.
 */
#include "base/texts.h"
#include "support/scripted_prompter.h"
#include "users/accounts.h"
#include "users/rights_catalogue.h"
#include "users/rights_editor.h"
#include "users/user_admin.h"
#include "users_fixtures.h"

#include <QSet>

namespace {

// Loading "1010x1" grants positions 0, 2 and 5; the 'x' at 4 and every position past the text read
// as not granted.
TEST(RightsEditor, ShowsTheStoredTextAndTogglesVisibleRows)
{
    users::RightsEditor editor;
    editor.load(1, QStringLiteral("1010x1"));
    ASSERT_EQ(users::RightsEditor::rowCount(), 170);
    EXPECT_TRUE(editor.isGranted(0));
    EXPECT_FALSE(editor.isGranted(1));
    EXPECT_TRUE(editor.isGranted(2));
    EXPECT_FALSE(editor.isGranted(4)); // anything but "1" is not granted
    EXPECT_TRUE(editor.isGranted(5));
    EXPECT_FALSE(editor.isGranted(6)); // beyond the stored text
    // 6 + 164 = 170: on the way out the text becomes only '0' and '1' and is padded to the
    // catalogue's length.
    EXPECT_EQ(editor.rightsText(), QStringLiteral("101001") + QString(164, QLatin1Char('0')));

    // The row text is the catalogue description indented by four spaces.
    EXPECT_EQ(users::RightsEditor::descriptionText(122), QStringLiteral("    کاربر - ایجاد"));
    EXPECT_TRUE(users::RightsEditor::isHidden(17));
    EXPECT_FALSE(users::RightsEditor::isHidden(16));

    // Toggling 1 then 0 turns "101001" into "011001"; toggling hidden slot 17 and empty slot 169
    // leaves both at '0'.
    editor.toggle(1);
    editor.toggle(0);
    editor.toggle(17); // hidden: no mark to flip
    editor.toggle(169);
    const QString text = editor.rightsText();
    ASSERT_EQ(text.size(), 170);
    EXPECT_EQ(text.left(6), QStringLiteral("011001"));
    EXPECT_EQ(text.at(17), QLatin1Char('0'));
    EXPECT_EQ(text.at(169), QLatin1Char('0')); // 169 is an empty slot too

    // A text longer than the catalogue is cut to 170, so 200 ones load as exactly allRights.
    editor.load(2, QString(200, QLatin1Char('1')));
    EXPECT_EQ(editor.rightsText(), users::allRights());
}

class RightsSaveTest : public UsersDbTest
{
};

TEST_P(RightsSaveTest, SupervisorGroupIsNeverChanged)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    putGroup(db, 1, QStringLiteral("مدیر"), QStringLiteral("11"));
    putGroup(db, 3, QStringLiteral("سرپرست"), users::allRights());

    users::RightsEditor supervisor;
    // Even after a change, saving group 3 is refused with message 14138, and its stored row stays
    // allRights.
    supervisor.load(3, users::allRights());
    supervisor.toggle(0);
    ScriptedPrompter prompter;
    EXPECT_FALSE(supervisor.save(db, prompter));
    EXPECT_EQ(prompter.ids(), QList<int>{14138});

    users::RightsEditor manager;
    manager.load(1, QStringLiteral("11"));
    manager.toggle(0);
    manager.toggle(122);
    prompter.clear();
    EXPECT_TRUE(manager.save(db, prompter));
    EXPECT_TRUE(prompter.ids().isEmpty());

    QMap<int, QString> stored;
    for (const WorkGroupRow &g : users::listWorkGroups(db))
        stored.insert(g.ID, g.Permission);
    EXPECT_EQ(stored.value(3), users::allRights());
    // For group 1, "11" with 0 and 122 toggled gives "01", then 120 zeros for positions 2 to 121,
    // '1' at 122, and 47 zeros to reach 170.
    const QString expected = QStringLiteral("01") + QString(120, QLatin1Char('0')) + QLatin1Char('1') +
                             QString(47, QLatin1Char('0'));
    EXPECT_EQ(stored.value(1), expected);
}

TEST_P(RightsSaveTest, NewSchoolGroupsAndFirstSupervisor)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    bool ok = false;
    // ok tells whether the question could be answered, so false with ok true means an empty users
    // table, not a failed query.
    EXPECT_FALSE(users::hasAnyUser(db, &ok));
    EXPECT_TRUE(ok);

    QString error;
    ASSERT_TRUE(users::seedWorkGroups(db, &error)) << error.toStdString();
    // A second seeding must add no rows; the count checked below equals the default list.
    ASSERT_TRUE(users::seedWorkGroups(db, &error)) << error.toStdString(); // no second copy
    const QVector<WorkGroupRow> groups = users::listWorkGroups(db);
    ASSERT_GE(groups.size(), 3);
    EXPECT_EQ(groups.size(), users::defaultWorkGroups().size());
    QSet<QString> names;
    for (int i = 0; i < groups.size(); ++i) {
        const WorkGroupRow &g = groups.at(i);
        // IDs follow the order of defaultWorkGroups from 1, which is how group 3 is known as the
        // supervisor group.
        EXPECT_EQ(g.ID, i + 1);
        EXPECT_EQ(g.Permission.size(), 170) << g.ID;
        names.insert(g.Name);
        if (g.ID == 3) {
            EXPECT_EQ(g.Name, QStringLiteral("سرپرست"));
            EXPECT_EQ(g.Permission, users::allRights());
            continue;
        }
        int granted = 0;
        for (int n = 0; n < 170; ++n) {
            if (g.Permission.at(n) != QLatin1Char('1'))
                continue;
            ++granted;
            // A seeded group may grant only named rights, never an empty slot.
            EXPECT_FALSE(users::isEmptyRight(n)) << "group " << g.ID << " right " << n;
        }
        EXPECT_GT(granted, 0) << g.ID;
        // Only supervisors manage accounts and groups.
        for (int n : {122, 123, 124, 125})
            EXPECT_EQ(g.Permission.at(n), QLatin1Char('0')) << "group " << g.ID << " right " << n;
    }
    EXPECT_EQ(names.size(), groups.size());

    struct Refusal {
        QString userName;
        QString password;
    };
    // The refusals are an empty user name, and a password one character shorter than the one
    // accepted later; each sets an error text and creates no user.
    for (const Refusal &r : {Refusal{QString(), QStringLiteral("abcdef")},
                             Refusal{QStringLiteral("admin"), QStringLiteral("abcde")}}) {
        EXPECT_FALSE(users::createFirstSupervisor(db, r.userName, r.password, {}, {}, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_FALSE(users::hasAnyUser(db));

    ASSERT_TRUE(users::createFirstSupervisor(db, QStringLiteral("admin"), QStringLiteral("abcdef"),
                                             QStringLiteral("مدیر"), QStringLiteral("مدرسه"), &error))
        << error.toStdString();
    EXPECT_TRUE(users::hasAnyUser(db));
    // Once any user exists, another first supervisor is refused with text 14059, even with a new
    // password.
    EXPECT_FALSE(users::createFirstSupervisor(db, QStringLiteral("admin"), QStringLiteral("abcdefg"), {}, {}, &error));
    EXPECT_EQ(error, texts::get(14059));

    UserRow row;
    // The stored password must be a hash, and the returned row carries group 3 and that group's
    // name.
    ASSERT_TRUE(users::authenticate(db, QStringLiteral("admin"), QStringLiteral("abcdef"), &row));
    EXPECT_EQ(row.Permission, 3);
    EXPECT_EQ(row.MemberGroup, QStringLiteral("سرپرست"));
    EXPECT_TRUE(users::isPasswordHash(row.PW));
    EXPECT_EQ(userCount(db), 1);
}

TEST_P(RightsSaveTest, FirstSupervisorSeedsTheGroupsOfAnEmptySchool)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    QString error;
    // Without seeding first, createFirstSupervisor must add the default groups itself.
    ASSERT_TRUE(users::createFirstSupervisor(tdb.db(), QStringLiteral("admin"), QStringLiteral("abcdef"), {}, {},
                                             &error))
        << error.toStdString();
    EXPECT_EQ(users::listWorkGroups(tdb.db()).size(), users::defaultWorkGroups().size());
}

ZV_USERS_BACKENDS(RightsSaveTest);

} // namespace
