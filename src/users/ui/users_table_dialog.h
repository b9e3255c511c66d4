#pragma once
#include <QDialog>

class Database;
class Prompter;
class QTableWidget;

// "جدول کاربران": the users sorted by user name, with creating (right 122), editing (123) and
// deleting (124) the selected user. Ctrl+Q reloads the list.
class UsersTableDialog : public QDialog
{
    Q_OBJECT
public:
    UsersTableDialog(Database &db, Prompter &prompter, QWidget *parent = nullptr);

    void reload();
    void createUser();
    void editUser();
    void deleteUser();

    // The ID of the user on the selected row, 0 when none.
    int selectedUserId() const;
    QTableWidget *grid() const { return m_grid; }

private:
    Database &m_db;
    Prompter &m_prompter;
    QTableWidget *m_grid;
};
