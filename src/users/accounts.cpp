#include "accounts.h"

#include "base/prompter.h"
#include "base/texts.h"
#include "passwords.h"
#include "permissions.h"
#include "rights_catalogue.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace users {
namespace {

constexpr int kNoMatch = 14010;
constexpr int kCannotSaveUser = 14018;
constexpr int kNameTaken = 14059;
constexpr int kPasswordsDiffer = 14012;
constexpr int kPasswordTooShort = 14013;
constexpr int kUserSaved = 14014;
constexpr int kWrongOldPassword = 14022;
constexpr int kOnlySupervisor = 14095;
constexpr int kLastUser = 14020;
constexpr int kAskDelete = 14004;
constexpr int kNoConnection = 14060;
constexpr int kNoRowToDelete = 14090;

// The group of ID id, or false when it is missing or the table cannot be read.
bool findGroup(Database &db, int id, WorkGroupRow *group)
{
    CWorkGroupSet set(db);
    set.SetFilter(QStringLiteral("ID = ?"), {id});
    if (!set.Open() || !set.FindByID(id))
        return false;
    *group = set.CurrentRow();
    return true;
}

int supervisorCount(const QVector<UserRow> &rows)
{
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const UserRow &r) {
        return r.Permission == kSupervisorGroup;
    }));
}

// True when a user other than the one of ID exceptId has userName (exactly, case-sensitive).
bool nameTaken(const QVector<UserRow> &rows, const QString &userName, int exceptId = 0)
{
    return std::any_of(rows.begin(), rows.end(), [&](const UserRow &r) {
        return r.ID != exceptId && r.UserName == userName;
    });
}

enum class EditRefusal { None, NameTaken, EmptyName, OnlySupervisor };

// The refusal of an edit of user id, whose row is the current row of set, in the order the
// rule checks: a name another user has, an empty name, the only supervisor leaving the group.
EditRefusal editRefusal(const CUsersSet &set, int id, const UserFields &fields, const WorkGroupRow &group)
{
    if (nameTaken(set.Rows(), fields.userName, id))
        return EditRefusal::NameTaken;
    if (fields.userName.isEmpty())
        return EditRefusal::EmptyName;
    if (set.Permission == kSupervisorGroup && group.ID != kSupervisorGroup
        && supervisorCount(set.Rows()) == 1)
        return EditRefusal::OnlySupervisor;
    return EditRefusal::None;
}

Outcome refuseEdit(Prompter &prompter, EditRefusal refusal)
{
    switch (refusal) {
    case EditRefusal::NameTaken:
        prompter.show(kNameTaken, texts::TitleWarning, Icon::Exclamation);
        return Outcome::refused(Field::UserName);
    case EditRefusal::EmptyName:
        prompter.showText(emptyUserNameText(), texts::TitleWarning, Icon::Exclamation);
        return Outcome::refused(Field::UserName);
    case EditRefusal::OnlySupervisor:
        prompter.show(kOnlySupervisor, texts::TitleWarning, Icon::Exclamation);
        return Outcome::refused();
    case EditRefusal::None:
        break;
    }
    return Outcome::done();
}

// Why the user at the current row of set may not be deleted: the only supervisor (14095), the
// last user (14020); 0 when it may.
int deleteRefusal(const CUsersSet &set)
{
    if (set.Permission == kSupervisorGroup && supervisorCount(set.Rows()) == 1)
        return kOnlySupervisor;
    if (set.GetRecordCount() < 2)
        return kLastUser;
    return 0;
}

// Starts the write of a users rule: a transaction holding the users lock, with set read again
// inside it so that every check sees the rows of the other workstations.
bool beginUsersWrite(Database &db, Transaction &tx, CUsersSet &set)
{
    return tx.ok() && db.lock(Database::Lock::Users) && set.Requery();
}

} // namespace

QString emptyUserNameText()
{
    return QStringLiteral("نام کاربری وارد شده قابل قبول نمی باشد");
}

QString shortPasswordText()
{
    return texts::get(kPasswordTooShort).replace(QLatin1String("%d"), QString::number(kMinPasswordLength));
}

bool authenticate(Database &db, const QString &userName, const QString &password, UserRow *user,
                  bool *tableError)
{
    if (tableError)
        *tableError = false;
    CUsersSet set(db);
    set.SetFilter(QStringLiteral("UserName = ?"), {userName});
    set.m_strSort = QStringLiteral("ID");
    if (!set.Open()) {
        if (tableError)
            *tableError = true;
        return false;
    }
    for (int i = 0; i < set.GetRecordCount(); ++i) {
        const UserRow &row = set.Rows().at(i);
        // The database's own comparison may ignore case or trailing spaces; the rule does not.
        if (row.UserName != userName)
            continue;
        bool rehash = false;
        if (!verifyPassword(row.PW, password, &rehash))
            continue;
        UserRow found = row;
        if (rehash) {
            // A plain (or outdated) password is replaced by a hash at this login; if the write
            // fails the login still stands and the next one tries again.
            const QString hash = hashPassword(password);
            set.MoveToIndex(i);
            if (!hash.isEmpty() && set.Edit()) {
                set.PW = hash;
                if (set.Update())
                    found.PW = hash;
            }
        }
        if (user)
            *user = found;
        return true;
    }
    return false;
}

bool logInAs(Database &db, Prompter &prompter, const QString &userName, const QString &password)
{
    UserRow row;
    bool tableError = false;
    if (!authenticate(db, userName, password, &row, &tableError)) {
        prompter.show(tableError ? kNoConnection : kNoMatch, texts::TitleError, Icon::Stop);
        return false;
    }
    logIn({row.ID, row.UserName, row.Permission, row.MemberGroup, row.Name + QLatin1Char(' ') + row.Family});
    return true;
}

Outcome createUser(Database &db, Prompter &prompter, const UserFields &fields,
                   const QString &password, const QString &confirmation)
{
    CUsersSet set(db);
    WorkGroupRow group;
    if (!set.Open() || !findGroup(db, fields.groupId, &group)) {
        prompter.show(kCannotSaveUser, texts::TitleError, Icon::Stop);
        return Outcome::refused();
    }
    if (nameTaken(set.Rows(), fields.userName)) {
        prompter.show(kNameTaken, texts::TitleWarning, Icon::Exclamation);
        return Outcome::refused(Field::UserName);
    }
    if (password != confirmation) {
        prompter.show(kPasswordsDiffer, texts::TitleWarning, Icon::Exclamation);
        return Outcome::refused(Field::Confirmation);
    }
    if (password.size() < kMinPasswordLength || confirmation.size() < kMinPasswordLength) {
        prompter.showText(shortPasswordText(), texts::TitleWarning, Icon::Exclamation, Buttons::Ok,
                          kPasswordTooShort);
        return Outcome::refused(Field::Password);
    }
    if (fields.userName.isEmpty()) {
        prompter.showText(emptyUserNameText(), texts::TitleWarning, Icon::Exclamation);
        return Outcome::refused(Field::UserName);
    }

    // The hash takes a while: it is made before the users lock is taken.
    const QString hash = hashPassword(password);
    if (hash.isEmpty()) {
        prompter.show(kCannotSaveUser, texts::TitleError, Icon::Stop);
        return Outcome::refused();
    }
    // The name and the number are decided under the users lock, in the transaction that
    // writes the row: two workstations adding at once take turns.
    Transaction tx(db);
    if (!beginUsersWrite(db, tx, set) || !findGroup(db, fields.groupId, &group)) {
        prompter.show(kCannotSaveUser, texts::TitleError, Icon::Stop);
        return Outcome::refused();
    }
    if (nameTaken(set.Rows(), fields.userName)) {
        prompter.show(kNameTaken, texts::TitleWarning, Icon::Exclamation);
        return Outcome::refused(Field::UserName);
    }
    set.AddNew();
    set.ID = set.NextID();
    set.UserName = fields.userName;
    set.Name = fields.name;
    set.Family = fields.family;
    set.PW = hash;
    set.Permission = group.ID;
    set.MemberGroup = group.Name;
    set.EmpID = fields.empId;
    set.Description = fields.description;
    if (!set.Update() || !tx.commit()) {
        prompter.show(kCannotSaveUser, texts::TitleError, Icon::Stop);
        return Outcome::refused();
    }
    prompter.show(kUserSaved, texts::TitleInformation, Icon::Information);
    return Outcome::done();
}

Outcome updateUser(Database &db, Prompter &prompter, int id, const UserFields &fields,
                   const QString &newPassword)
{
    CUsersSet set(db);
    WorkGroupRow group;
    if (!set.Open() || !findGroup(db, fields.groupId, &group) || !set.FindByID(id)) {
        prompter.databaseError();
        return Outcome::refused();
    }
    if (const EditRefusal refusal = editRefusal(set, id, fields, group); refusal != EditRefusal::None)
        return refuseEdit(prompter, refusal);

    QString hash;
    if (!newPassword.isEmpty()) {
        hash = hashPassword(newPassword);
        if (hash.isEmpty()) {
            prompter.databaseError();
            return Outcome::refused();
        }
    }
    // The same checks again under the users lock, against the rows as they are now: another
    // workstation may have taken the name or moved the other supervisor meanwhile.
    Transaction tx(db);
    if (!beginUsersWrite(db, tx, set) || !findGroup(db, fields.groupId, &group) || !set.FindByID(id)) {
        prompter.databaseError();
        return Outcome::refused();
    }
    if (const EditRefusal refusal = editRefusal(set, id, fields, group); refusal != EditRefusal::None)
        return refuseEdit(prompter, refusal);
    if (!set.Edit()) {
        prompter.databaseError();
        return Outcome::refused();
    }
    set.UserName = fields.userName;
    set.Name = fields.name;
    set.Family = fields.family;
    set.Permission = group.ID;
    set.MemberGroup = group.Name;
    set.EmpID = fields.empId;
    set.Description = fields.description;
    if (!hash.isEmpty())
        set.PW = hash;
    if (!set.Update() || !tx.commit()) {
        prompter.databaseError();
        return Outcome::refused();
    }
    return Outcome::done();
}

PasswordVerifier verifierFor(Database &db, int userId)
{
    return [&db, userId](const QString &typed) {
        CUsersSet set(db);
        set.SetFilter(QStringLiteral("ID = ?"), {userId});
        return set.Open() && set.FindByID(userId) && verifyPassword(set.PW, typed);
    };
}

Outcome checkPasswordChange(Prompter &prompter, const PasswordVerifier &isCurrent,
                            const QString &oldPassword, const QString &newPassword,
                            const QString &confirmation)
{
    if (!isCurrent || !isCurrent(oldPassword)) {
        prompter.show(kWrongOldPassword, texts::TitleError, Icon::Stop);
        return Outcome::refused(Field::OldPassword);
    }
    if (newPassword != confirmation) {
        prompter.show(kPasswordsDiffer, texts::TitleError, Icon::Stop);
        return Outcome::refused(Field::Confirmation);
    }
    if (newPassword.size() < kMinPasswordLength || confirmation.size() < kMinPasswordLength) {
        prompter.showText(shortPasswordText(), texts::TitleWarning, Icon::Exclamation, Buttons::Ok,
                          kPasswordTooShort);
        return Outcome::refused(Field::NewPassword);
    }
    return Outcome::done();
}

bool setPassword(Database &db, int userId, const QString &password)
{
    const QString hash = hashPassword(password);
    if (hash.isEmpty())
        return false;
    CUsersSet set(db);
    set.SetFilter(QStringLiteral("ID = ?"), {userId});
    if (!set.Open() || !set.FindByID(userId) || !set.Edit())
        return false;
    set.PW = hash;
    return set.Update();
}

bool deleteUser(Database &db, Prompter &prompter, int userId)
{
    CUsersSet set(db);
    if (!set.Open()) {
        prompter.databaseError();
        return false;
    }
    if (!set.FindByID(userId)) {
        prompter.show(kNoRowToDelete, texts::TitleWarning, Icon::Exclamation);
        return false;
    }
    if (const int refusal = deleteRefusal(set)) {
        prompter.show(refusal, texts::TitleWarning, Icon::Exclamation);
        return false;
    }
    if (prompter.show(kAskDelete, texts::TitleQuestion, Icon::Question, Buttons::YesNo) != Answer::Yes)
        return false;

    // While the question was open another workstation may have deleted this user or the other
    // supervisor: the checks run again under the users lock, in the deleting transaction.
    Transaction tx(db);
    if (!beginUsersWrite(db, tx, set)) {
        prompter.databaseError();
        return false;
    }
    if (!set.FindByID(userId)) {
        prompter.show(kNoRowToDelete, texts::TitleWarning, Icon::Exclamation);
        return false;
    }
    if (const int refusal = deleteRefusal(set)) {
        prompter.show(refusal, texts::TitleWarning, Icon::Exclamation);
        return false;
    }
    if (!set.Delete() || !tx.commit()) {
        prompter.databaseError();
        return false;
    }
    return true;
}

QVector<UserRow> listUsers(Database &db, bool *ok)
{
    CUsersSet set(db);
    set.m_strSort = QStringLiteral("UserName");
    const bool opened = set.Open();
    if (ok)
        *ok = opened;
    QVector<UserRow> rows = set.Rows();
    // The engines collate text differently; sort here so that every workstation shows one order.
    QCollator collator(QLocale(QLocale::Persian, QLocale::Iran));
    std::stable_sort(rows.begin(), rows.end(), [&collator](const UserRow &a, const UserRow &b) {
        return collator.compare(a.UserName, b.UserName) < 0;
    });
    return rows;
}

QVector<WorkGroupRow> listWorkGroups(Database &db, bool *ok)
{
    CWorkGroupSet set(db);
    set.m_strSort = QStringLiteral("ID");
    const bool opened = set.Open();
    if (ok)
        *ok = opened;
    return set.Rows();
}

} // namespace users
