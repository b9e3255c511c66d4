/*
 * Collects a user name, a password with its confirmation, a name and a family name, and passes
 * them to users::createFirstSupervisor. The dialog stays open until creation succeeds or the user
 * leaves through the cancel button.
 */
#include "first_supervisor_dialog.h"

#include "base/prompter.h"
#include "base/texts.h"
#include "users/user_admin.h"

#include "controls/ui/dialog_buttons.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

FirstSupervisorDialog::FirstSupervisorDialog(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setObjectName(QStringLiteral("firstSupervisorDialog"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("تعریف سرپرست برنامه"));
    setMinimumWidth(420);
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("این آموزشگاه هنوز کاربری ندارد. سرپرست برنامه را تعریف کنید؛ "
                                            "سرپرست به همه بخش های برنامه دسترسی دارد."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *form = new QFormLayout;
    // Rows appear in the order this helper is called. Each field takes at most 64 characters, and
    // the secret ones echo as password dots.
    auto field = [this, form](const char *name, const QString &label, bool secret) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(64);
        if (secret)
            e->setEchoMode(QLineEdit::Password);
        form->addRow(label, e);
        return e;
    };
    m_userName = field("userNameEdit", QStringLiteral("شناسه:"), false);
    m_password = field("passwordEdit", QStringLiteral("رمز عبور:"), true);
    m_confirm = field("confirmEdit", QStringLiteral("تائید رمز عبور:"), true);
    m_name = field("nameEdit", QStringLiteral("نام:"), false);
    m_family = field("familyEdit", QStringLiteral("نام خانوادگی:"), false);
    layout->addLayout(form);
    layout->addLayout(okCancelRow(this, QStringLiteral("خروج")));
}

void FirstSupervisorDialog::accept()
{
    // The two passwords are compared before anything reaches the database. On a mismatch the
    // confirmation field is selected for retyping and the dialog stays open.
    if (m_password->text() != m_confirm->text()) {
        m_prompter.show(14012, texts::TitleWarning, Icon::Exclamation);
        m_confirm->setFocus();
        m_confirm->selectAll();
        return;
    }
    QString error;
    // Only the user name is trimmed; the password is passed exactly as typed, so surrounding
    // spaces count. On refusal the error text from createFirstSupervisor is shown and the fields
    // keep their contents.
    if (!users::createFirstSupervisor(m_db, m_userName->text().trimmed(), m_password->text(),
                                      m_name->text(), m_family->text(), &error)) {
        m_prompter.showText(error, texts::TitleWarning, Icon::Exclamation);
        return;
    }
    // The typed passwords are cleared from the fields before the success message appears and the
    // dialog closes.
    m_password->clear();
    m_confirm->clear();
    m_prompter.show(14014, texts::TitleInformation, Icon::Information);
    QDialog::accept();
}
