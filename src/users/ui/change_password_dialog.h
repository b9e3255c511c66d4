#pragma once
#include "users/accounts.h"

#include <QDialog>

class Prompter;
class QLineEdit;

// "تغییر رمز عبور": old password, new password and its confirmation (64 characters each). The
// old password is checked by the verifier it is given; on OK the caller stores newPassword().
class ChangePasswordDialog : public QDialog
{
    Q_OBJECT
public:
    ChangePasswordDialog(Prompter &prompter, users::PasswordVerifier isCurrent, QWidget *parent = nullptr);
    ~ChangePasswordDialog() override;

    QString newPassword() const;

public slots:
    void accept() override;

private:
    Prompter &m_prompter;
    users::PasswordVerifier m_isCurrent;
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_confirm;
};
