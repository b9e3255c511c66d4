/*
 * UserFieldsForm adds the shared user rows to a caller's form layout, and CreateUserDialog and
 * UserDialog each own one. The form's widgets are children of the owner dialog, while the form
 * object itself is deleted by the dialog's destructor. Each dialog's accept hands the fields to a
 * users:: function, and on refusal uses the outcome's focus to select the offending field.
 * UserDialog keeps a pending new password from ChangePasswordDialog until OK stores it with the
 * rest.
 */
#include "user_dialogs.h"
#include "controls/ui/dialog_buttons.h"

#include "base/prompter.h"
#include "change_password_dialog.h"
#include "data/tables.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace users::ui {
namespace {

QLineEdit *lineEdit(QWidget *owner, const char *objectName, int maxLength = 64)
{
    auto *edit = new QLineEdit(owner);
    edit->setObjectName(QLatin1String(objectName));
    edit->setMaxLength(maxLength);
    return edit;
}

} // namespace

// UserFieldsForm only holds pointers; rows appear in the order added here, with the passwords
// right after the user name.
UserFieldsForm::UserFieldsForm(QWidget *owner, Database &db, QFormLayout *form, bool withPasswords)
{
    userName = lineEdit(owner, "userNameEdit");
    form->addRow(QStringLiteral("نام کاربری:"), userName);
    // Without passwords, password1 and password2 stay null: password() and confirmation() then
    // return empty text, and select leaves the focus alone.
    if (withPasswords) {
        password1 = lineEdit(owner, "passwordEdit");
        password1->setEchoMode(QLineEdit::Password);
        password2 = lineEdit(owner, "confirmPasswordEdit");
        password2->setEchoMode(QLineEdit::Password);
        form->addRow(QStringLiteral("رمز عبور:"), password1);
        form->addRow(QStringLiteral("تائید رمز عبور:"), password2);
    }
    name = lineEdit(owner, "nameEdit");
    family = lineEdit(owner, "familyEdit");
    group = new QComboBox(owner);
    group->setObjectName(QStringLiteral("groupCombo"));
    // Each combo item carries the group ID as data, which fields() and setFields() use instead of
    // the visible name.
    for (const WorkGroupRow &g : users::listWorkGroups(db))
        group->addItem(g.Name, g.ID);
    empId = lineEdit(owner, "empIdEdit", 10);
    // The validator keeps the number within int range, so toInt() succeeds, and empty text becomes
    // 0.
    empId->setValidator(new QIntValidator(0, 999999999, empId));
    empId->setLayoutDirection(Qt::LeftToRight);
    description = lineEdit(owner, "descriptionEdit", 255);
    form->addRow(QStringLiteral("نام:"), name);
    form->addRow(QStringLiteral("نام خانوادگی:"), family);
    form->addRow(QStringLiteral("گروه عضو:"), group);
    form->addRow(QStringLiteral("کد کارمندی:"), empId);
    form->addRow(QStringLiteral("توضیحات:"), description);
}

users::UserFields UserFieldsForm::fields() const
{
    users::UserFields f;
    f.userName = userName->text();
    f.name = name->text();
    f.family = family->text();
    f.groupId = group->currentData().toInt();
    f.empId = empId->text().toInt();
    f.description = description->text();
    return f;
}

void UserFieldsForm::setFields(const users::UserFields &f)
{
    userName->setText(f.userName);
    name->setText(f.name);
    family->setText(f.family);
    // An ID not in the list gives index -1, which leaves no group selected; fields() then reads
    // groupId 0.
    group->setCurrentIndex(group->findData(f.groupId));
    // An employee number of 0 is shown as empty, mirroring fields(), which turns empty text back
    // into 0.
    empId->setText(f.empId ? QString::number(f.empId) : QString());
    description->setText(f.description);
}

QString UserFieldsForm::password() const
{
    return password1 ? password1->text() : QString();
}

QString UserFieldsForm::confirmation() const
{
    return password2 ? password2->text() : QString();
}

void UserFieldsForm::select(users::Field field)
{
    QLineEdit *edit = nullptr;
    switch (field) {
    case users::Field::UserName:
        edit = userName;
        break;
    // Both password kinds map to the first password field. Fields with no case here, and a null
    // password1, leave the focus unchanged.
    case users::Field::Password:
    case users::Field::NewPassword:
        edit = password1;
        break;
    case users::Field::Confirmation:
        edit = password2;
        break;
    default:
        break;
    }
    if (edit) {
        edit->setFocus();
        edit->selectAll();
    }
}

void UserFieldsForm::clearPasswords()
{
    if (password1)
        password1->clear();
    if (password2)
        password2->clear();
}

} // namespace users::ui

namespace {

QHBoxLayout *okCancel(QDialog *dialog)
{
    return okCancelRow(dialog, QStringLiteral("انصراف"));
}

} // namespace

CreateUserDialog::CreateUserDialog(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("ایجاد کاربر"));
    setModal(true);
    auto *form = new QFormLayout;
    m_form = new users::ui::UserFieldsForm(this, db, form, true);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancel(this));
    setMinimumWidth(380);
}

// The form is a plain object, not a QObject child, so it is deleted here; its widgets go with the
// dialog.
CreateUserDialog::~CreateUserDialog()
{
    m_form->clearPasswords();
    delete m_form;
}

void CreateUserDialog::accept()
{
    // The dialog stays open on refusal; the passwords are cleared only after a successful create.
    const users::Outcome out =
        users::createUser(m_db, m_prompter, m_form->fields(), m_form->password(), m_form->confirmation());
    if (!out.ok) {
        m_form->select(out.focus);
        return;
    }
    m_form->clearPasswords();
    QDialog::accept();
}

UserDialog::UserDialog(Database &db, Prompter &prompter, int userId, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_userId(userId)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("کاربر"));
    setModal(true);
    auto *form = new QFormLayout;
    m_form = new users::ui::UserFieldsForm(this, db, form, false);

    auto *change = new QPushButton(QStringLiteral("تغییر رمز عبور"), this);
    change->setObjectName(QStringLiteral("changePasswordButton"));
    change->setAutoDefault(false);
    connect(change, &QPushButton::clicked, this, &UserDialog::changePassword);
    form->addRow(QString(), change);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancel(this));
    setMinimumWidth(380);

    CUsersSet set(db);
    set.SetFilter(QStringLiteral("ID = ?"), {userId});
    if (set.Open() && set.FindByID(userId)) {
        m_form->setFields({set.UserName, set.Name, set.Family, set.Permission, set.EmpID, set.Description});
        m_loaded = true;
    } else {
        // A read failure leaves m_loaded false. The caller is expected to check isLoaded before
        // exec, and accept then only rejects.
        prompter.databaseError();
    }
}

UserDialog::~UserDialog()
{
    // The pending password is overwritten with spaces before the string is released.
    m_newPassword.fill(QLatin1Char(' '));
    delete m_form;
}

void UserDialog::changePassword()
{
    // The verifier is bound to this user's ID. A cancelled change keeps any password chosen
    // earlier, and nothing reaches the database until OK.
    ChangePasswordDialog dialog(m_prompter, users::verifierFor(m_db, m_userId), this);
    if (dialog.exec() == QDialog::Accepted)
        m_newPassword = dialog.newPassword();
}

void UserDialog::accept()
{
    if (!m_loaded) {
        QDialog::reject();
        return;
    }
    // Passes the pending password, which is empty unless a change dialog was accepted; it is
    // cleared only after the update succeeds.
    const users::Outcome out = users::updateUser(m_db, m_prompter, m_userId, m_form->fields(), m_newPassword);
    if (!out.ok) {
        m_form->select(out.focus);
        return;
    }
    m_newPassword.clear();
    QDialog::accept();
}
