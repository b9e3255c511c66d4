/*
 * Shows the modal login window in one of two modes and reports how it was left as an Outcome
 * instead of the QDialog result code. run first checks that the users table opens, then runs the
 * dialog. accept, reject and exitProgram each clear the password and set m_outcome before closing.
 * keyPressEvent routes Enter to accept, so an unmodified Enter in either field tries the login.
 */
#include "login_dialog.h"

#include "base/prompter.h"
#include "base/settings.h"
#include "base/texts.h"
#include "data/tables.h"
#include "users/accounts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kTitle = 129; // "ورود به سیستم"
constexpr int kNoConnection = 14060;
constexpr int kFieldLength = 64;
} // namespace

LoginDialog::LoginDialog(Database &db, Prompter &prompter, Mode mode, const QString &userName,
                         QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_mode(mode)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(texts::get(kTitle));
    setModal(true);

    m_userName = new QLineEdit(this);
    m_userName->setObjectName(QStringLiteral("userNameEdit"));
    m_userName->setMaxLength(kFieldLength);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("passwordEdit"));
    m_password->setMaxLength(kFieldLength);
    m_password->setEchoMode(QLineEdit::Password);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("شناسه:"), m_userName);
    form->addRow(QStringLiteral("رمز عبور:"), m_password);

    m_ok = new QPushButton(QStringLiteral("تائید"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    // Only in re-login mode does the exit button get the longer label.
    m_exit = new QPushButton(mode == Mode::Relogin ? QStringLiteral("خروج برنامه") : QStringLiteral("خروج"), this);
    m_exit->setObjectName(QStringLiteral("exitButton"));
    m_cancel = new QPushButton(QStringLiteral("انصراف"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    // Enter is handled by the dialog itself (without Alt or Shift), not by a default button.
    for (QPushButton *b : {m_ok, m_exit, m_cancel})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_exit);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &LoginDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &LoginDialog::reject);
    connect(m_exit, &QPushButton::clicked, this, &LoginDialog::exitProgram);

    // Re-login fixes the given name and starts on the password. Normal mode hides cancel, falls
    // back to the LastUserName setting when no name is given, and focuses the name field only when
    // no name is filled in.
    if (mode == Mode::Relogin) {
        m_userName->setText(userName);
        m_userName->setEnabled(false);
        m_cancel->setVisible(true);
        m_password->setFocus();
    } else {
        m_cancel->setVisible(false);
        m_userName->setText(userName.isEmpty() ? settings::text(QStringLiteral("LastUserName")) : userName);
        if (m_userName->text().isEmpty())
            m_userName->setFocus();
        else
            m_password->setFocus();
    }
    setMinimumWidth(320);
}

LoginDialog::Outcome LoginDialog::run()
{
    // The users table is opened only to test the connection, and it is closed again before the
    // dialog runs. On failure the dialog is never shown and Cancel is returned.
    CUsersSet users(m_db);
    if (!users.Open()) {
        m_prompter.show(kNoConnection, texts::TitleError, Icon::Stop);
        m_outcome = Outcome::Cancel;
        return m_outcome;
    }
    users.Close();
    // The exec result is ignored. m_outcome, already set by the slot that closed the dialog, is
    // what counts.
    exec();
    return m_outcome;
}

LoginDialog::Outcome LoginDialog::logIn(Database &db, Prompter &prompter, Mode mode, const QString &userName,
                                        QWidget *parent)
{
    LoginDialog dialog(db, prompter, mode, userName, parent);
    return dialog.run();
}

void LoginDialog::accept()
{
    // A failed login keeps the user name and selects the password so it can be retyped.
    if (!users::logInAs(m_db, m_prompter, m_userName->text(), m_password->text())) {
        m_password->setFocus();
        m_password->selectAll();
        return;
    }
    m_password->clear();
    m_outcome = Outcome::Ok;
    QDialog::accept();
}

void LoginDialog::reject()
{
    m_password->clear();
    m_outcome = Outcome::Cancel;
    QDialog::reject();
}

void LoginDialog::exitProgram()
{
    m_password->clear();
    m_outcome = Outcome::ExitProgram;
    // done() is used instead of reject() because the overridden reject would overwrite ExitProgram
    // with Cancel.
    done(QDialog::Rejected);
}

void LoginDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter with Alt or Shift is swallowed without logging in. Both branches accept the event so
    // QDialog does not act on it too.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!(event->modifiers() & (Qt::AltModifier | Qt::ShiftModifier)))
            accept();
        event->accept();
        return;
    }
    // Other keys, including Escape, reach QDialog. Escape calls reject and so yields Cancel.
    QDialog::keyPressEvent(event);
}
