#pragma once
#include <QString>
#include <QVector>

class Database;

// The users part of a new school: its work groups and its first supervisor. A new school has no
// built-in user or password; the administrator's tool (or the desktop program, finding no user)
// creates the first supervisor.
namespace users {

struct GroupSeed {
    int id;
    QString name;
    QString permission; // 170 characters
};

// The work groups of a new school, IDs 1.. without gaps; group 3 is the supervisor group
// ("سرپرست") with every right.
QVector<GroupSeed> defaultWorkGroups();

// Writes the default groups into an empty tWorkGroup (in one transaction). A table that already
// has groups is left as it is. False with error set when the table cannot be written.
bool seedWorkGroups(Database &db, QString *error = nullptr);

// Adds a user of the supervisor group with the given name and password (stored as a hash),
// seeding the groups first when there are none. Refuses an empty or taken user name and a
// password shorter than 6 characters; error gets the reason (the program's own text).
bool createFirstSupervisor(Database &db, const QString &userName, const QString &password,
                           const QString &name, const QString &family, QString *error = nullptr);

// True when tUsers has at least one row; ok (optional) is false when it cannot be read.
bool hasAnyUser(Database &db, bool *ok = nullptr);

} // namespace users
