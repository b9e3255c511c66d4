#pragma once
#include "theory/theory_classes.h"
#include "theory/ui/theory_widgets.h"

#include <QDialog>

class Database;
class DateField;
class TimeField;
class Prompter;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace theory::ui {

// "تعریف کلاس تئوری": a class's name, teacher and open flag.
class ClassDialog : public QDialog
{
    Q_OBJECT
public:
    ClassDialog(int classNumber, const ClassInput &input, QWidget *parent = nullptr);
    ClassInput input() const;
    QLineEdit *nameEdit() const { return m_name; }

private:
    QLineEdit *m_name = nullptr;
    QLineEdit *m_teacher = nullptr;
    QCheckBox *m_active = nullptr;
};

// "جلسات تئوری": a session of a class; OK runs the session checks and keeps the dialog open when
// one refuses.
class SessionDialog : public QDialog
{
    Q_OBJECT
public:
    SessionDialog(Database &db, Prompter &prompter, const ClassRow &cls, const SessionRow *editing,
                  QWidget *parent = nullptr);
    DateField *dateField() const { return m_date; }
    QComboBox *subjectBox() const { return m_subject; }

public slots:
    void accept() override;

private:
    Database &m_db;
    Prompter &m_prompter;
    ClassRow m_class;
    qint64 m_key = 0;
    QLineEdit *m_teacher = nullptr;
    DateField *m_date = nullptr;
    TimeField *m_start = nullptr;
    TimeField *m_end = nullptr;
    QComboBox *m_subject = nullptr;
};

// "فهرست حاضرین در جلسه تئوری": the session's own students and the make-up students.
class AttendanceDialog : public QDialog
{
    Q_OBJECT
public:
    AttendanceDialog(Database &db, Prompter &prompter, const SessionRow &session, QWidget *parent = nullptr);
    QTableView *classTable() const { return m_upper; }
    QTableView *makeUpTable() const { return m_lower; }
    QCheckBox *padBox() const { return m_pad; }

public slots:
    void reload();
    void print();

private:
    Database &m_db;
    Prompter &m_prompter;
    SessionRow m_session;
    QTableView *m_upper = nullptr;
    QTableView *m_lower = nullptr;
    TextModel *m_upperModel = nullptr;
    TextModel *m_lowerModel = nullptr;
    QCheckBox *m_pad = nullptr;
    QVector<Attendee> m_inClass, m_makeUp;
};

// "ایجاد دوره تئوری": the classes, their sessions and students. As the course attendance list
// ("فهرست حاضرین دوره آییننامه و فنی", the exam menu's fourth entry, under the exam lists' right)
// it only shows: classes, sessions, the class list and each session's attendance, with no command
// that writes.
class ClassesWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Register, AttendanceOnly };
    ClassesWindow(Database &db, Prompter &prompter, QWidget *parent = nullptr)
        : ClassesWindow(db, prompter, Mode::Register, parent)
    {
    }
    ClassesWindow(Database &db, Prompter &prompter, Mode mode, QWidget *parent = nullptr);
    Mode mode() const { return m_mode; }

    QComboBox *filterBox() const { return m_filter; }
    QTableView *classTable() const { return m_classes; }
    QTableView *sessionTable() const { return m_sessions; }
    QLabel *countLabel() const { return m_count; }
    const QVector<ClassRow> &classes() const { return m_classRows; }
    const QVector<SessionRow> &sessions() const { return m_sessionRows; }

public slots:
    void reload();
    void showSessions();
    void newClass();
    void editClass();
    void removeClass();
    void newSession();
    void editSession();
    void removeSession();
    void printClassList();
    void showAttendance();

private:
    const ClassRow *currentClass() const;
    const SessionRow *currentSession() const;

    Database &m_db;
    Prompter &m_prompter;
    Mode m_mode = Mode::Register;
    QComboBox *m_filter = nullptr;
    QTableView *m_classes = nullptr;
    QTableView *m_sessions = nullptr;
    TextModel *m_classModel = nullptr;
    TextModel *m_sessionModel = nullptr;
    QLabel *m_count = nullptr;
    QVector<ClassRow> m_classRows;
    QVector<SessionRow> m_sessionRows;
};

} // namespace theory::ui
