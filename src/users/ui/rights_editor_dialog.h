#pragma once
#include "users/rights_editor.h"

#include <QDialog>

class Database;
class Prompter;
class QTableWidget;

// "تعیین دسترسی": one row per right of the catalogue (empty slots hidden), "§" on granted rows;
// the space bar toggles the current row; OK stores the group's rights (never those of the
// supervisor group).
class RightsEditorDialog : public QDialog
{
    Q_OBJECT
public:
    RightsEditorDialog(Database &db, Prompter &prompter, int groupId, const QString &permission,
                       QWidget *parent = nullptr);

    const users::RightsEditor &editor() const { return m_editor; }
    QTableWidget *grid() const { return m_grid; }
    void toggleRow(int row);

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showMark(int row);

    Database &m_db;
    Prompter &m_prompter;
    users::RightsEditor m_editor;
    QTableWidget *m_grid;
};
