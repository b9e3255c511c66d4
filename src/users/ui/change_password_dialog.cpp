/*
 * Builds a modal dialog with three masked password fields and hands all checking to
 * users::checkPasswordChange, together with the verifier given at construction. OK keeps the
 * dialog open, with the field named by the refusal selected, until the check passes. On success
 * only the old password is cleared, so the caller can still read newPassword() after exec returns.
 * The destructor empties all three fields.
 */
#include "change_password_dialog.h"
#include "controls/ui/dialog_buttons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kFieldLength = 64;

QLineEdit *passwordEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(kFieldLength);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}
} // namespace

ChangePasswordDialog::ChangePasswordDialog(Prompter &prompter, users::PasswordVerifier isCurrent,
                                           QWidget *parent)
    : QDialog(parent), m_prompter(prompter), m_isCurrent(std::move(isCurrent))
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("تغییر رمز عبور"));
    setModal(true);

    m_old = passwordEdit(this, "oldPasswordEdit");
    m_new = passwordEdit(this, "newPasswordEdit");
    m_confirm = passwordEdit(this, "confirmPasswordEdit");
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("رمز عبور قبلی:"), m_old);
    form->addRow(QStringLiteral("رمز عبور جدید:"), m_new);
    form->addRow(QStringLiteral("تائید رمز عبور جدید:"), m_confirm);

    auto *buttons = okCancelRow(this, QStringLiteral("انصراف"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(340);
}

// Empties each field before its widget is destroyed along with the dialog.
ChangePasswordDialog::~ChangePasswordDialog()
{
    m_old->clear();
    m_new->clear();
    m_confirm->clear();
}

QString ChangePasswordDialog::newPassword() const
{
    return m_new->text();
}

void ChangePasswordDialog::accept()
{
    const users::Outcome out =
        users::checkPasswordChange(m_prompter, m_isCurrent, m_old->text(), m_new->text(), m_confirm->text());
    if (!out.ok) {
        // The refusal's focus picks the field: OldPassword selects the old field, Confirmation the
        // confirmation field, and any other value the new password field.
        QLineEdit *field = out.focus == users::Field::OldPassword   ? m_old
                           : out.focus == users::Field::Confirmation ? m_confirm
                                                                     : m_new;
        field->setFocus();
        field->selectAll();
        return;
    }
    // m_new is kept because the caller reads newPassword() after exec returns Accepted.
    m_old->clear();
    QDialog::accept();
}
