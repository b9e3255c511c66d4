/*
 * Drives the user-management dialogs as real widgets against each backend: login, change password,
 * create and edit user, the users table, work groups and the rights editor. Tests find child
 * widgets by object name, send keys and clicks through QTest, and check the widget state together
 * with the messages the ScriptedPrompter recorded and the rows left in the database. A dialog that
 * a call opens modally is reached through onNextModal, which schedules an action that runs once
 * that dialog's own event loop is running. The fixture empties LoginState before each test and,
 * afterwards, clears the registered work group table and puts the saved login state back.
 */
#include "base/settings.h"
#include "base/texts.h"
#include "support/scripted_prompter.h"
#include "users/accounts.h"
#include "users/permissions.h"
#include "users/rights_catalogue.h"
#include "users/ui/change_password_dialog.h"
#include "users/ui/login_dialog.h"
#include "users/ui/rights_editor_dialog.h"
#include "users/ui/user_dialogs.h"
#include "users/ui/users_table_dialog.h"
#include "users/ui/work_group_dialog.h"
#include "users_fixtures.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Runs action on the modal dialog that opens next (or closes whatever modal is up after a
// while, so that a failing test cannot hang).
void onNextModal(std::function<void(QWidget *)> action)
{
    // A zero-delay timer fires only once an event loop runs. When the call under test opens a
    // modal dialog, that loop is the dialog's own exec, so the dialog is already the active modal
    // widget.
    QTimer::singleShot(0, [action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal)
            action(modal);
    });
    // A fallback after 3000 ms closes any modal dialog still open, so an action that never ran
    // ends the dialog instead of blocking the test forever.
    QTimer::singleShot(3000, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
}

// Looks up a child widget by object name. If it is missing, the test fails with that name in the
// message.
template <class T>
T *child(QWidget *w, const char *name)
{
    T *found = w->findChild<T *>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

class DialogTest : public UsersDbTest
{
protected:
    void SetUp() override
    {
        UsersDbTest::SetUp();
        m_saved = LoginState::current();
        // Starts every test logged out, so a group ID of zero means that no login has happened
        // yet.
        LoginState::current() = LoginState();
    }
    void TearDown() override
    {
        // A test registers a CWorkGroupSet that lives on its own stack; clearing it here keeps
        // later tests from using that object after it is gone.
        users::setWorkGroupTable(nullptr);
        LoginState::current() = m_saved;
    }

private:
    LoginState m_saved;
};

// Normal mode fills in the last user name from the settings and lets it be edited, and it has no
// cancel button. Relogin mode locks the name it was given, shows cancel and labels the exit button
// differently.
TEST_P(DialogTest, LoginModes)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    settings::setText(QStringLiteral("LastUserName"), QStringLiteral("Ali"));
    ScriptedPrompter prompter;

    LoginDialog normal(tdb.db(), prompter, LoginDialog::Mode::Normal);
    EXPECT_EQ(child<QLineEdit>(&normal, "userNameEdit")->text(), QStringLiteral("Ali"));
    EXPECT_TRUE(child<QLineEdit>(&normal, "userNameEdit")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(&normal, "cancelButton")->isHidden());
    EXPECT_EQ(child<QPushButton>(&normal, "exitButton")->text(), QStringLiteral("خروج"));
    EXPECT_EQ(normal.windowTitle(), QStringLiteral("ورود به سیستم"));
    EXPECT_EQ(normal.layoutDirection(), Qt::RightToLeft);

    LoginDialog again(tdb.db(), prompter, LoginDialog::Mode::Relogin, QStringLiteral("Reza"));
    EXPECT_EQ(child<QLineEdit>(&again, "userNameEdit")->text(), QStringLiteral("Reza"));
    EXPECT_FALSE(child<QLineEdit>(&again, "userNameEdit")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&again, "cancelButton")->isHidden());
    EXPECT_EQ(child<QPushButton>(&again, "exitButton")->text(), QStringLiteral("خروج برنامه"));
    EXPECT_EQ(child<QLineEdit>(&again, "passwordEdit")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(prompter.ids().isEmpty());
}

TEST_P(DialogTest, LoginKeysAndButtons)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    putUser(tdb.db(), 5, QStringLiteral("Ali"), users::hashPassword(QStringLiteral("pass123")), 3,
            QStringLiteral("سرپرست"));
    ScriptedPrompter prompter;
    // Relogin fixes the name to "Ali", so only the password has to be typed.
    LoginDialog dialog(tdb.db(), prompter, LoginDialog::Mode::Relogin, QStringLiteral("Ali"));
    dialog.show();
    QLineEdit *password = child<QLineEdit>(&dialog, "passwordEdit");

    // Shift+Enter and Alt+Enter do nothing.
    QTest::keyClicks(password, QStringLiteral("wrong1"));
    QTest::keyClick(password, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(password, Qt::Key_Enter, Qt::AltModifier);
    EXPECT_TRUE(prompter.ids().isEmpty());
    EXPECT_TRUE(dialog.isVisible());

    // Enter on a wrong password: 14010, the dialog stays, the password is selected.
    QTest::keyClick(password, Qt::Key_Return);
    ASSERT_EQ(prompter.ids(), QList<int>{14010});
    EXPECT_EQ(prompter.shown().at(0).titleId, texts::TitleError);
    EXPECT_EQ(prompter.shown().at(0).icon, Icon::Stop);
    EXPECT_TRUE(dialog.isVisible());
    // After a refusal, focus returns to the password field with its text selected, so the next
    // keystrokes replace it.
    EXPECT_EQ(dialog.focusWidget(), password);
    EXPECT_EQ(password->selectedText(), QStringLiteral("wrong1"));
    EXPECT_EQ(LoginState::current().groupId, 0);

    // Typing replaces the selection; the keypad's Enter logs in.
    QTest::keyClicks(password, QStringLiteral("pass123"));
    QTest::keyClick(password, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(prompter.ids(), QList<int>{14010});
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.outcome(), LoginDialog::Outcome::Ok);
    EXPECT_EQ(LoginState::current().userId, 5);
    EXPECT_EQ(LoginState::current().groupId, 3);
    EXPECT_TRUE(password->text().isEmpty());

    struct Case {
        const char *button; // nullptr: Escape
        LoginDialog::Outcome outcome;
    };
    // The exit button ends with ExitProgram; the cancel button and Escape both end with Cancel.
    for (const Case &c : {Case{"exitButton", LoginDialog::Outcome::ExitProgram},
                          Case{"cancelButton", LoginDialog::Outcome::Cancel}, Case{nullptr, LoginDialog::Outcome::Cancel}}) {
        LoginDialog d(tdb.db(), prompter, LoginDialog::Mode::Relogin, QStringLiteral("Ali"));
        d.show();
        if (c.button)
            QTest::mouseClick(child<QPushButton>(&d, c.button), Qt::LeftButton);
        else
            QTest::keyClick(child<QLineEdit>(&d, "passwordEdit"), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible()) << (c.button ? c.button : "Escape");
        EXPECT_EQ(d.outcome(), c.outcome) << (c.button ? c.button : "Escape");
    }
}

// The static logIn shows the dialog modally and returns its outcome. Without a users table it
// shows 14060 and returns Cancel.
TEST_P(DialogTest, LoginRunsModallyAndRefusesWithoutAUsersTable)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    putUser(tdb.db(), 5, QStringLiteral("Ali"), QStringLiteral("plain66"), 3);
    ScriptedPrompter prompter;
    // Scheduled before the call because logIn blocks until its modal dialog closes.
    onNextModal([](QWidget *w) {
        QTest::keyClicks(w->findChild<QLineEdit *>(QStringLiteral("userNameEdit")), QStringLiteral("Ali"));
        QTest::keyClicks(w->findChild<QLineEdit *>(QStringLiteral("passwordEdit")), QStringLiteral("plain66"));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    // An empty LastUserName leaves the name field blank, since keyClicks adds to any text already
    // there.
    settings::setText(QStringLiteral("LastUserName"), QString());
    EXPECT_EQ(LoginDialog::logIn(tdb.db(), prompter, LoginDialog::Mode::Normal), LoginDialog::Outcome::Ok);
    // A login through the dialog also rewrites a plain-text password row as a hash.
    EXPECT_TRUE(users::isPasswordHash(storedUser(tdb.db(), 5).PW));

    ASSERT_TRUE(tdb.db().exec(QStringLiteral("DROP TABLE tUsers")));
    EXPECT_EQ(LoginDialog::logIn(tdb.db(), prompter, LoginDialog::Mode::Normal), LoginDialog::Outcome::Cancel);
    EXPECT_EQ(prompter.ids(), QList<int>{14060});
}

// Each of the three fields accepts at most 64 characters. accept() runs checkPasswordChange and,
// on a refusal, keeps the dialog open with focus on the field at fault.
TEST_P(DialogTest, ChangePasswordDialogChecksTheOldPasswordAndLimitsLength)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    putUser(tdb.db(), 1, QStringLiteral("Ali"), users::hashPassword(QStringLiteral("old-pass")), 3);
    ScriptedPrompter prompter;
    ChangePasswordDialog dialog(prompter, users::verifierFor(tdb.db(), 1));
    dialog.show();
    QLineEdit *old = child<QLineEdit>(&dialog, "oldPasswordEdit");
    QLineEdit *fresh = child<QLineEdit>(&dialog, "newPasswordEdit");
    QLineEdit *confirm = child<QLineEdit>(&dialog, "confirmPasswordEdit");
    for (QLineEdit *e : {old, fresh, confirm})
        EXPECT_EQ(e->maxLength(), 64);

    old->setText(QStringLiteral("wrong"));
    fresh->setText(QStringLiteral("abcdef"));
    confirm->setText(QStringLiteral("abcdef"));
    dialog.accept();
    EXPECT_EQ(prompter.ids(), QList<int>{14022});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.focusWidget(), old);

    old->setText(QStringLiteral("old-pass"));
    confirm->setText(QStringLiteral("abcdeg"));
    dialog.accept();
    // The prompter's IDs add up across attempts, so the second refusal is the confirmation
    // mismatch after the old-password refusal.
    EXPECT_EQ(prompter.ids(), (QList<int>{14022, 14012}));
    EXPECT_EQ(dialog.focusWidget(), confirm);

    confirm->setText(QStringLiteral("abcdef"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // On success the dialog only hands back the new password through newPassword; storing it is up
    // to the caller.
    EXPECT_EQ(dialog.newPassword(), QStringLiteral("abcdef"));
}

TEST_P(DialogTest, CreateAndEditUserDialogs)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    putGroup(db, 3, QStringLiteral("سرپرست"), users::allRights());
    putGroup(db, 1, QStringLiteral("مدیر"), QString());
    putUser(db, 1, QStringLiteral("Ali"), users::hashPassword(QStringLiteral("pass123")), 3, QStringLiteral("سرپرست"));
    ScriptedPrompter prompter;

    CreateUserDialog create(db, prompter);
    create.show();
    QComboBox *group = child<QComboBox>(&create, "groupCombo");
    // The combo lists groups in ID order, so group 1 comes first even though it was inserted after
    // group 3.
    ASSERT_EQ(group->count(), 2);
    EXPECT_EQ(group->itemText(0), QStringLiteral("مدیر")); // ID order
    child<QLineEdit>(&create, "userNameEdit")->setText(QStringLiteral("Sara"));
    child<QLineEdit>(&create, "passwordEdit")->setText(QStringLiteral("abcdef"));
    child<QLineEdit>(&create, "confirmPasswordEdit")->setText(QStringLiteral("abcdeX"));
    child<QLineEdit>(&create, "empIdEdit")->setText(QStringLiteral("12"));
    // The mismatch keeps the dialog open, and the corrected confirmation then saves with message
    // 14014.
    create.accept();
    EXPECT_EQ(prompter.ids(), QList<int>{14012});
    EXPECT_EQ(create.focusWidget(), create.findChild<QLineEdit *>(QStringLiteral("confirmPasswordEdit")));
    child<QLineEdit>(&create, "confirmPasswordEdit")->setText(QStringLiteral("abcdef"));
    create.accept();
    EXPECT_EQ(prompter.ids(), (QList<int>{14012, 14014}));
    EXPECT_EQ(create.result(), QDialog::Accepted);
    // The new row takes ID 2, after the only existing ID 1. Its group comes from the first combo
    // entry and its employee ID is parsed from the text field.
    const UserRow sara = storedUser(db, 2);
    EXPECT_EQ(sara.UserName, QStringLiteral("Sara"));
    EXPECT_EQ(sara.Permission, 1);
    EXPECT_EQ(sara.EmpID, 12);

    // The user dialog: a new password through the change-password dialog, stored on OK.
    UserDialog edit(db, prompter, 2);
    ASSERT_TRUE(edit.isLoaded());
    EXPECT_EQ(child<QLineEdit>(&edit, "userNameEdit")->text(), QStringLiteral("Sara"));
    EXPECT_EQ(child<QComboBox>(&edit, "groupCombo")->currentData().toInt(), 1);
    // The edit dialog has no password field; a new password comes only through the change-password
    // button.
    EXPECT_EQ(edit.findChild<QLineEdit *>(QStringLiteral("passwordEdit")), nullptr);
    // Scheduled before the click because the button opens the change-password dialog modally.
    onNextModal([](QWidget *w) {
        w->findChild<QLineEdit *>(QStringLiteral("oldPasswordEdit"))->setText(QStringLiteral("abcdef"));
        w->findChild<QLineEdit *>(QStringLiteral("newPasswordEdit"))->setText(QStringLiteral("ghijkl"));
        w->findChild<QLineEdit *>(QStringLiteral("confirmPasswordEdit"))->setText(QStringLiteral("ghijkl"));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(&edit, "changePasswordButton"), Qt::LeftButton);
    // The new password is held by the edit dialog and is not stored until the edit dialog itself
    // is accepted.
    EXPECT_TRUE(users::authenticate(db, QStringLiteral("Sara"), QStringLiteral("abcdef"), nullptr)); // not yet
    // Index 1 is group 3 in the ID-ordered combo, which the check below then finds stored.
    child<QComboBox>(&edit, "groupCombo")->setCurrentIndex(1);
    edit.accept();
    EXPECT_EQ(edit.result(), QDialog::Accepted);
    EXPECT_TRUE(users::authenticate(db, QStringLiteral("Sara"), QStringLiteral("ghijkl"), nullptr));
    EXPECT_EQ(storedUser(db, 2).Permission, 3);
}

// Each command on the users table first checks the rights of the logged-in group, read through the
// registered work group table. A refusal shows 14062 and nothing changes.
TEST_P(DialogTest, UsersTableGuardsItsCommands)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    QString rights = users::noRights();
    // Group 1 gets a rights string with only this one position set.
    rights[121] = QLatin1Char('1');
    putGroup(db, 1, QStringLiteral("کاربر"), rights);
    putGroup(db, 3, QStringLiteral("سرپرست"), users::allRights());
    putUser(db, 1, QStringLiteral("zahra"), QStringLiteral("x"), 3, QStringLiteral("سرپرست"));
    putUser(db, 2, QStringLiteral("Ali"), QStringLiteral("x"), 1, QStringLiteral("کاربر"));
    CWorkGroupSet table(db);
    ASSERT_TRUE(table.Open());
    // The dialogs read group rights through this registered table; TearDown clears it again.
    users::setWorkGroupTable(&table);
    LoginState::current().groupId = 1;

    ScriptedPrompter prompter;
    UsersTableDialog dialog(db, prompter);
    QTableWidget *grid = dialog.grid();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), QStringLiteral("گروه عضو"));
    // Rows come in login-name order, so "Ali" (ID 2) is row 0 and "zahra" is row 1.
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Ali"));
    EXPECT_EQ(grid->item(1, 3)->text(), QStringLiteral("سرپرست"));

    grid->setCurrentCell(0, 0);
    EXPECT_EQ(dialog.selectedUserId(), 2);
    dialog.createUser();
    dialog.editUser();
    dialog.deleteUser();
    EXPECT_EQ(prompter.ids(), (QList<int>{14062, 14062, 14062}));
    EXPECT_EQ(userCount(db), 2);

    // As group 3, which has every right, the delete asks 14004, the queued Yes confirms it, and
    // the grid reloads with one row.
    LoginState::current().groupId = 3;
    prompter.clear();
    prompter.queue(Answer::Yes);
    dialog.deleteUser();
    EXPECT_EQ(prompter.ids(), QList<int>{14004});
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(userCount(db), 1);
}

TEST_P(DialogTest, WorkGroupsOpenTheRightsEditor)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    putGroup(db, 3, QStringLiteral("سرپرست"), users::allRights());
    putGroup(db, 1, QStringLiteral("مدیر"), QStringLiteral("1"));
    ScriptedPrompter prompter;

    WorkGroupDialog groups(db, prompter);
    groups.show();
    QTableWidget *grid = groups.grid();
    ASSERT_EQ(grid->rowCount(), 2);
    // Cells are shown with a leading space, and rows are in ID order.
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral(" 1"));
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral(" مدیر"));
    EXPECT_EQ(grid->columnWidth(0), 53);
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("نام گروه کاربری"));

    // Enter on the first row: the editor of group 1; grant right 1 with the space bar and save.
    grid->setCurrentCell(0, 0);
    // Return on the grid opens the editor of the current row's group. The action marks row 1 with
    // Space and accepts the editor.
    onNextModal([](QWidget *w) {
        auto *editor = qobject_cast<RightsEditorDialog *>(w);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->editor().groupId(), 1);
        editor->grid()->setCurrentCell(1, 0);
        QTest::keyClick(editor->grid(), Qt::Key_Space);
        editor->accept();
    });
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(prompter.ids().isEmpty());
    // Group 1 started with rights "1"; after saving, the stored string has positions 0 and 1 set
    // and position 2 clear.
    EXPECT_EQ(users::listWorkGroups(db).at(0).Permission.left(3), QStringLiteral("110"));
    // After the editor closes, the grid reloads its rows, and the rights string kept in the row's
    // UserRole + 1 data now has 170 characters.
    EXPECT_EQ(grid->item(0, 0)->data(Qt::UserRole + 1).toString().size(), 170); // reloaded
}

// The editor shows one row per right position; rows for which isEmptyRight is true are hidden, and
// "§" marks a granted right. Saving the supervisor group is refused with 14138 and leaves its
// rights unchanged.
TEST_P(DialogTest, RightsEditorMarksHidesAndRefusesTheSupervisorGroup)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    putGroup(db, 3, QStringLiteral("سرپرست"), users::allRights());
    ScriptedPrompter prompter;
    RightsEditorDialog dialog(db, prompter, 3, users::allRights());
    dialog.show();
    QTableWidget *grid = dialog.grid();
    ASSERT_EQ(grid->rowCount(), 170);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("    شرح"));
    EXPECT_EQ(grid->columnWidth(0), 414);
    EXPECT_EQ(grid->item(122, 0)->text(), QStringLiteral("    کاربر - ایجاد"));
    for (int r : {0, 17, 122, 169}) {
        EXPECT_EQ(grid->isRowHidden(r), users::isEmptyRight(r)) << r;
        EXPECT_EQ(grid->item(r, 1)->text(), QStringLiteral("§")) << r;
    }
    grid->setCurrentCell(122, 0);
    // Space toggles the mark on the current row. One press clears it; two more presses set it
    // again and then clear it.
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_TRUE(grid->item(122, 1)->text().isEmpty());
    QTest::keyClick(grid, Qt::Key_Space);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_TRUE(grid->item(122, 1)->text().isEmpty());

    // The refusal keeps the dialog open, and the stored rights still equal allRights despite the
    // cleared mark.
    dialog.accept();
    EXPECT_EQ(prompter.ids(), QList<int>{14138});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(users::listWorkGroups(db).at(0).Permission, users::allRights());
}

ZV_USERS_BACKENDS(DialogTest);

} // namespace
