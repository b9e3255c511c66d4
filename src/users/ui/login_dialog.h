#pragma once
#include <QDialog>

class Database;
class Prompter;
class QLineEdit;
class QPushButton;

// The login dialog. Normal mode (at start-up): no cancel button, the user name of the last
// session filled in. Re-login mode (after a temporary exit): the user name fixed, a cancel
// button, and the exit button ends the program. OK (or Enter) makes the matching user the
// current user; a mismatch shows 14010 and selects the password.
class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Normal, Relogin };
    enum class Outcome { Ok, Cancel, ExitProgram };

    // userName: the name shown in re-login mode (normal mode reads LastUserName).
    LoginDialog(Database &db, Prompter &prompter, Mode mode, const QString &userName = {},
                QWidget *parent = nullptr);

    // Checks that the users table can be read (14060 and Cancel when not), then shows the
    // dialog modally. On Ok the login state holds the user.
    Outcome run();
    Outcome outcome() const { return m_outcome; }

    // One call for the start-up code: builds the dialog and runs it.
    static Outcome logIn(Database &db, Prompter &prompter, Mode mode, const QString &userName = {},
                         QWidget *parent = nullptr);

public slots:
    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void exitProgram();

    Database &m_db;
    Prompter &m_prompter;
    Mode m_mode;
    Outcome m_outcome = Outcome::Cancel;
    QLineEdit *m_userName;
    QLineEdit *m_password;
    QPushButton *m_ok;
    QPushButton *m_exit;
    QPushButton *m_cancel;
};
