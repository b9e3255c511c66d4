#pragma once
#include <QString>

class CWorkGroupSet;
class Prompter;

// The login state of the running program and the rights check.
struct LoginState {
    int userId = 0;
    int groupId = 0; // 0: nobody is logged in, every right is refused
    QString userName;
    QString groupName;
    QString fullName; // the user's first and family name, when the record has them
    bool temporarilyExited = false;

    // The name a printed page gives its issuer: the full name, else the login name.
    QString issuerName() const { return fullName.trimmed().isEmpty() ? userName : fullName.trimmed(); }

    static LoginState &current();
};

namespace users {

// Tells whether the current user's work group holds right n: the group ID is not 0, the
// work-group table is open, after a requery the group's row is found, its rights text is not
// empty, n is within the text and the character at n is "1".
bool hasPermission(int n);

// The work-group table the rights check reads (owned by the main view; tests set their own).
void setWorkGroupTable(CWorkGroupSet *table);

// Rights-string rule alone: position n of rights is "1".
bool rightsGrant(const QString &rights, int n);

// The guard of a command: true when the current user holds right n; otherwise shows message
// 14062 ("هشدار", exclamation) and returns false, and the command does nothing else.
bool require(int n, Prompter &prompter);

// Makes the user of row the current user (ID, name, group ID and the group name saved with it).
struct UserIdentity {
    int id = 0;
    QString userName;
    int groupId = 0;
    QString groupName;
    QString fullName;
};
void logIn(const UserIdentity &user);

} // namespace users
