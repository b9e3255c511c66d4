#pragma once
#include "base/outcome.h"
#include "data/tables.h"

#include <QString>
#include <QVector>
#include <functional>

class Database;
class Prompter;

// The rules of user accounts: login, creating and editing users, changing a password, deleting
// a user. Each rule shows its own messages through the Prompter; a refused rule leaves the
// tables unchanged and names the field the dialog should select.
namespace users {

// The field a dialog selects after a refusal.
enum class Field { None, UserName, Password, Confirmation, OldPassword, NewPassword };

using Outcome = FormOutcome<Field>;

// The fields of a user row a dialog edits (the password apart).
struct UserFields {
    QString userName;
    QString name;
    QString family;
    int groupId = 0; // ID of the work group
    int empId = 0;
    QString description;
};

// The text shown for an empty user name (not numbered).
QString emptyUserNameText();
// Message 14013 with the minimum length filled in.
QString shortPasswordText();

// Login: the user row whose UserName equals userName exactly (case-sensitive) and whose stored
// password is password. A row still holding a plain password is given a hash here. False when
// no row matches or the table cannot be read (tableError is then set).
bool authenticate(Database &db, const QString &userName, const QString &password, UserRow *user,
                  bool *tableError = nullptr);
// The login dialog's OK: authenticate, then make the row the current user. Shows 14010 when
// nothing matches (and 14060 when the users table cannot be read).
bool logInAs(Database &db, Prompter &prompter, const QString &userName, const QString &password);

// Create user: refusals in this order: the users table cannot be written (14018), the user
// name is taken (14059), password and confirmation differ (14012), a password shorter than 6
// (14013), an empty user name; otherwise the row is appended (ID = largest + 1, Permission and
// MemberGroup from the group) and 14014 is shown.
Outcome createUser(Database &db, Prompter &prompter, const UserFields &fields,
                   const QString &password, const QString &confirmation);

// User dialog's OK for the user with ID id: the same name rules as creating (14059 for a name
// another user has, the empty-name text), then the row is updated. A non-empty newPassword (already
// checked by the change-password rule) is stored as a new hash.
Outcome updateUser(Database &db, Prompter &prompter, int id, const UserFields &fields,
                   const QString &newPassword = {});

// Answers whether a typed text is the user's current password (the change-password dialog
// never sees the stored value).
using PasswordVerifier = std::function<bool(const QString &)>;
PasswordVerifier verifierFor(Database &db, int userId);

// Change password: the old password is wrong (14022), new and confirmation differ (14012), a
// password shorter than 6 (14013); otherwise ok and the caller stores the new one.
Outcome checkPasswordChange(Prompter &prompter, const PasswordVerifier &isCurrent,
                            const QString &oldPassword, const QString &newPassword,
                            const QString &confirmation);
// Stores a new hash of password for the user with ID id.
bool setPassword(Database &db, int userId, const QString &password);

// Delete user id: refused when it is the only supervisor (14095) or the last user (14020);
// otherwise asks 14004 and deletes on yes. True when the row was deleted.
bool deleteUser(Database &db, Prompter &prompter, int userId);

// The users sorted by user name, and the work groups in ID order; ok (optional) is false when
// the table cannot be read.
QVector<UserRow> listUsers(Database &db, bool *ok = nullptr);
QVector<WorkGroupRow> listWorkGroups(Database &db, bool *ok = nullptr);

} // namespace users
