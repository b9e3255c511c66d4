#pragma once
#include <QDialog>

class Database;
class Prompter;
class QTableWidget;

// "گروه کاری": the work groups in ID order; Enter or a double click opens the rights editor of
// the group on that row.
class WorkGroupDialog : public QDialog
{
    Q_OBJECT
public:
    WorkGroupDialog(Database &db, Prompter &prompter, QWidget *parent = nullptr);

    void reload();
    void editRights(int row);
    QTableWidget *grid() const { return m_grid; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Database &m_db;
    Prompter &m_prompter;
    QTableWidget *m_grid;
};
