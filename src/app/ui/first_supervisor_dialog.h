#pragma once
#include <QDialog>

class Database;
class Prompter;
class QLineEdit;

// Shown when a school has no user yet: creates its first supervisor.
class FirstSupervisorDialog : public QDialog
{
    Q_OBJECT
public:
    FirstSupervisorDialog(Database &db, Prompter &prompter, QWidget *parent = nullptr);
    void accept() override;

private:
    Database &m_db;
    Prompter &m_prompter;
    QLineEdit *m_userName;
    QLineEdit *m_password;
    QLineEdit *m_confirm;
    QLineEdit *m_name;
    QLineEdit *m_family;
};
