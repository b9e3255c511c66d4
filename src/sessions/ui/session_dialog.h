#pragma once
#include "sessions/session_editor.h"

#include <QDialog>

class Database;
class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;

// "مشخصات جلسه": one slot of an educator (date, the position's bounds), opened from the board or
// the daily book. Adds a session to an empty slot or edits the one it holds; a refusal keeps the
// dialog open. After exec(), outcome() tells the screen whether to rebuild.
class SessionDialog : public QDialog
{
    Q_OBJECT
public:
    SessionDialog(Database &db, Prompter &prompter, int educatorId, int date, int startTime,
                  int endTime, const sessions::ActiveStudent &student, QWidget *parent = nullptr);

    // False when the slot could not be read (reported); the dialog should not be shown then.
    bool loaded() const { return m_loaded; }
    const sessions::SessionEditor &editor() const { return m_editor; }
    sessions::SessionEditor::Confirm outcome() const { return m_outcome; }
    // Whether the screen that opened the dialog should be rebuilt from the database.
    bool needsRefresh() const
    {
        return m_outcome == sessions::SessionEditor::Confirm::Saved
               || m_outcome == sessions::SessionEditor::Confirm::Failed;
    }

    QLineEdit *studentField() const { return m_student; }
    QLabel *studentNameLabel() const { return m_studentName; }
    QComboBox *statusList() const { return m_status; }
    QComboBox *startList() const { return m_start; }
    QComboBox *endList() const { return m_end; }
    QLineEdit *delayField() const { return m_delay; }
    QLineEdit *descriptionField() const { return m_description; }

public slots:
    void accept() override;

private:
    void showFields(const sessions::SessionFields &f);
    void updateStudentName();
    static void selectTime(QComboBox *list, int time);

    Database &m_db;
    Prompter &m_prompter;
    sessions::SessionEditor m_editor;
    bool m_loaded = false;
    sessions::SessionEditor::Confirm m_outcome = sessions::SessionEditor::Confirm::Unchanged;
    QLineEdit *m_student = nullptr;
    QLabel *m_studentName = nullptr;
    QComboBox *m_status = nullptr;
    QComboBox *m_start = nullptr;
    QComboBox *m_end = nullptr;
    QLineEdit *m_delay = nullptr;
    QLineEdit *m_description = nullptr;
};
