#pragma once
#include "users/accounts.h"

#include <QDialog>

class Database;
class Prompter;
class QComboBox;
class QFormLayout;
class QLineEdit;

namespace users::ui {

// The fields both user dialogs share: user name, name, family, member group (the work groups in
// ID order), employee number, description.
class UserFieldsForm
{
public:
    UserFieldsForm(QWidget *owner, Database &db, QFormLayout *form, bool withPasswords);

    users::UserFields fields() const;
    void setFields(const users::UserFields &fields);
    QString password() const;
    QString confirmation() const;
    // Gives the field a refusal names the focus, its text selected.
    void select(users::Field field);
    void clearPasswords();

    QLineEdit *userName;
    QLineEdit *password1 = nullptr;
    QLineEdit *password2 = nullptr;
    QLineEdit *name;
    QLineEdit *family;
    QComboBox *group;
    QLineEdit *empId;
    QLineEdit *description;
};

} // namespace users::ui

// "ایجاد کاربر": a new user with a password and its confirmation.
class CreateUserDialog : public QDialog
{
    Q_OBJECT
public:
    CreateUserDialog(Database &db, Prompter &prompter, QWidget *parent = nullptr);
    ~CreateUserDialog() override;

public slots:
    void accept() override;

private:
    Database &m_db;
    Prompter &m_prompter;
    users::ui::UserFieldsForm *m_form;
};

// "کاربر": the fields of an existing user; "تغییر رمز عبور" asks for the current password and a
// new one, stored with the rest on OK.
class UserDialog : public QDialog
{
    Q_OBJECT
public:
    UserDialog(Database &db, Prompter &prompter, int userId, QWidget *parent = nullptr);
    ~UserDialog() override;

    // False when the user's row could not be read (14001 was shown).
    bool isLoaded() const { return m_loaded; }

public slots:
    void accept() override;

private:
    void changePassword();

    Database &m_db;
    Prompter &m_prompter;
    int m_userId;
    bool m_loaded = false;
    QString m_newPassword;
    users::ui::UserFieldsForm *m_form;
};
