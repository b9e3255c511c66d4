#pragma once
#include <QDialog>
#include <QList>

#include "backup/archive_move.h"
#include "backup/backup.h"
#include "controls/ui/row_table_model.h"

class CommandBinder;
struct CommandServices;
class Database;
class Prompter;
class QLabel;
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

// "بازیابی اطلاعات از نسخه پشتیبان": the backup pairs of the backup folder (or of a folder the
// user picks), newest day first, with their size and when they were written. "بازیابی" checks the
// chosen pair while the school is still open (a refusal closes nothing), then asks 15008; on Yes
// the dialog is accepted and chosenFile() names the pair. The restore itself runs once the
// program has closed the school (the shell's work).
class RestoreDialog : public QDialog
{
public:
    RestoreDialog(Database &main, Database &archive, Prompter &prompter, QWidget *parent = nullptr);

    void setFolder(const QString &folder);
    QString folder() const { return m_folder; }
    int pairCount() const { return m_model->rowCount(); }
    const BackupPair *pairAt(int row) const;
    void choose(int row);
    // The command of the "بازیابی" button.
    void restoreChosen();
    QString chosenFile() const { return m_chosen; }

private:
    Database &m_main;
    Database &m_archive;
    Prompter &m_prompter;
    QString m_folder;
    QString m_chosen;
    RowTableModel<BackupPair> *m_model;
    QTableView *m_view;
    QLabel *m_folderLabel;
};

// The restore command: right 143, then the dialog. The backup file to restore from once checked
// and confirmed; empty when the user cancelled or the check refused.
QString chooseRestore(Database &main, Database &archive, Prompter &prompter, QWidget *parent);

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

// The main window's backup and archive commands (restore is bound by the shell, which closes the
// school for it).
void bindCommands(CommandBinder &binder, const CommandServices &services);

} // namespace backup::ui
