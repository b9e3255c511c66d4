#pragma once
#include <QDialog>
#include <QList>

#include "backup/archive_move.h"
#include "controls/ui/row_table_model.h"

class CommandBinder;
struct CommandServices;
class Database;
class Prompter;
class QLineEdit;
class QTableView;
class QWidget;

namespace backup::ui {

// The backup command (right 143): both databases into BackupPath (the school's Backup folder when
// it is empty) under the wait cursor. Success opens the folder (SingleUser, when openFolder) or
// shows 14083 (server); a failure names the file that was not written. True when it succeeded.
bool runBackup(Database &main, Database &archive, Prompter &prompter, bool openFolder = true);

// At exit: with BackupOnExit set, question 14133 and on Yes the backup. Called before the tables
// close.
void backupOnExit(Database &main, Database &archive, Prompter &prompter);

// The restore command of the menu: restoring is the administrator's tool's work (14085).
void showRestoreNote(Prompter &prompter);

// Moves the chosen students of a list to the archive (right 13): debtors are asked about. True
// when any student moved (the list reloads).
bool moveChosenToArchive(Database &main, Database &archive, const QList<int> &studentIds,
                         Prompter &prompter);

// "بایگانی": the archived students, newest code first; move back (Enter), search (F7), jump to a
// code (F9), reload (Ctrl+Q). Read-only otherwise.
class ArchiveWindow : public QDialog
{
public:
    ArchiveWindow(Database &main, Database &archive, Prompter &prompter, QWidget *parent = nullptr);

    void reload();
    // The commands, also for tests.
    void moveBack();
    void search(const QString &text);
    bool jumpTo(int id);
    int currentId() const;
    int rowCount() const { return m_model->rowCount(); }

private:
    Database &m_main;
    Database &m_archive;
    Prompter &m_prompter;
    QString m_search;
    RowTableModel<ArchivedStudent> *m_model;
    QTableView *m_view;
    QLineEdit *m_searchField;
};

// The main window's backup, restore note and archive commands.
void bindCommands(CommandBinder &binder, const CommandServices &services);

} // namespace backup::ui
