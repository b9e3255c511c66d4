#pragma once
#include "theory/student_theory.h"
#include "theory/ui/theory_widgets.h"

#include <QDialog>
#include <array>
#include <optional>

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

// "جلسه تئوری هنرجو": one theory-session row of a student. The sessions of the open classes can be
// picked to fill the fields; OK runs the row's checks and keeps the dialog open when one refuses.
class StudentSessionDialog : public QDialog
{
    Q_OBJECT
public:
    StudentSessionDialog(Database &db, Prompter &prompter, int studentId, const StudentSession *editing,
                         RightCheck allowed, QWidget *parent = nullptr);
    QComboBox *pickBox() const { return m_pick; }
    DateField *dateField() const { return m_date; }
    TimeField *startField() const { return m_start; }
    TimeField *endField() const { return m_end; }
    QComboBox *subjectBox() const { return m_subject; }
    QComboBox *stateBox() const { return m_state; }

public slots:
    void accept() override;

private:
    void pick(int index);

    Database &m_db;
    Prompter &m_prompter;
    int m_studentId;
    std::optional<StudentSession> m_editing;
    RightCheck m_allowed;
    QVector<SessionRow> m_offered;
    QComboBox *m_pick = nullptr;
    DateField *m_date = nullptr;
    TimeField *m_start = nullptr;
    TimeField *m_end = nullptr;
    QComboBox *m_subject = nullptr;
    QLineEdit *m_teacher = nullptr;
    QComboBox *m_state = nullptr;
};

// "ثبت در فهرست آزمون": the exam day and list a student is put on; OK puts him there through the
// list's checks and keeps the dialog open when one refuses.
class ExamEntryDialog : public QDialog
{
    Q_OBJECT
public:
    ExamEntryDialog(Database &db, Prompter &prompter, ExamKind kind, int studentId, RightCheck allowed,
                    QWidget *parent = nullptr);
    DateField *dateField() const { return m_date; }
    QComboBox *listBox() const { return m_list; }

public slots:
    void accept() override;

private:
    Database &m_db;
    Prompter &m_prompter;
    ExamKind m_kind;
    int m_studentId;
    RightCheck m_allowed;
    DateField *m_date = nullptr;
    QComboBox *m_list = nullptr;
};

// "کلاس تئوری و آزمون": one student's theory class, booking permission, acceptance stages, main
// educator, exam counts and theory-session rows, and the two exam lists.
class StudentTheoryWindow : public QDialog
{
    Q_OBJECT
public:
    StudentTheoryWindow(Database &db, Prompter &prompter, int studentId, QWidget *parent = nullptr);

    // Opens the window for the student (nothing when there is none).
    static void open(Database &db, Prompter &prompter, int studentId, QWidget *parent);

    bool isLoaded() const { return m_loaded; }
    void setRightCheck(RightCheck check) { m_allowed = std::move(check); }

    QComboBox *classBox() const { return m_class; }
    QCheckBox *bookingBox() const { return m_booking; }
    QCheckBox *stageBox(int i) const { return m_stageBoxes[i]; }
    DateField *stageDate(int i) const { return m_stageDates[i]; }
    QLineEdit *educatorEdit() const { return m_educator; }
    QLineEdit *theoryRetryEdit() const { return m_theoryRetry; }
    QLineEdit *practicalRetryEdit() const { return m_practicalRetry; }
    QTableView *sessionTable() const { return m_table; }
    const QVector<StudentSession> &sessions() const { return m_sessions; }
    const StudentTheory &shown() const { return m_shown; }

public slots:
    void reload();
    bool save();
    void addSession();
    void addCourse();
    void editSession();
    void removeSession();
    void removeAllSessions();
    void enterTheoryExam();
    void enterPracticalExam();

private:
    StudentTheoryInput input() const;
    bool unsaved() const;
    // Before a command that rereads the page: unsaved values saved or left, as the user says;
    // false when the command should not go on.
    bool settleUnsaved();
    void enterExam(ExamKind kind);
    void showEducatorName();
    const StudentSession *currentSession() const;

    Database &m_db;
    Prompter &m_prompter;
    int m_studentId;
    bool m_loaded = false;
    RightCheck m_allowed;
    StudentTheory m_shown;
    QLabel *m_heading = nullptr;
    QComboBox *m_class = nullptr;
    QCheckBox *m_booking = nullptr;
    std::array<QCheckBox *, StageCount> m_stageBoxes{};
    std::array<DateField *, StageCount> m_stageDates{};
    QLineEdit *m_educator = nullptr;
    QLabel *m_educatorName = nullptr;
    QLineEdit *m_theoryRetry = nullptr;
    QLineEdit *m_practicalRetry = nullptr;
    QTableView *m_table = nullptr;
    TextModel *m_model = nullptr;
    QVector<StudentSession> m_sessions;
};

} // namespace theory::ui
