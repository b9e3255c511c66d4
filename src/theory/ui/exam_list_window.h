/*
 * Declares the participants window for one exam kind. The accessors expose its fields, grid,
 * results box, total label and loaded rows. The slots are the commands the constructor wires to
 * buttons, shortcuts and field changes.
 */
#pragma once
#include "theory/exam_forms.h"
#include "theory/exam_lists.h"
#include "theory/ui/theory_widgets.h"

#include <QDialog>

class Database;
class DateField;
class Prompter;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace theory::ui {

// "تعیین شرکت کنندگان آزمون عملی" (practical) and "فهرست شرکت کنندگان در آزمون تئوری" (theory):
// the participants of one exam day and list name, their results and the printed forms.
class ExamListWindow : public QDialog
{
    Q_OBJECT
public:
    ExamListWindow(Database &db, Prompter &prompter, ExamKind kind, QWidget *parent = nullptr);

    DateField *dateField() const { return m_date; }
    QLineEdit *listNameEdit() const { return m_listName; }
    QLineEdit *codeEdit() const { return m_code; }
    QComboBox *listChoice() const { return m_lists; }
    QTableView *table() const { return m_table; }
    QCheckBox *showResultsBox() const { return m_showResults; }
    QLabel *totalLabel() const { return m_total; }
    // The loaded entries in grid order, so a selected grid row indexes this directly.
    const QVector<ExamRow> &rows() const { return m_rows; }
    // Replaces the right check handed to addToExamList, which is users::hasPermission by default.
    void setRightCheck(RightCheck check) { m_allowed = std::move(check); }

public slots:
    void reload();
    void addStudent();
    void removeSelected();
    void toggleResult();
    void printList();
    void printScoreForm();
    void saveSignatories();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int selectedStudent() const;
    ListPageHeader pageHeader() const;

    Database &m_db;
    Prompter &m_prompter;
    ExamKind m_kind;
    RightCheck m_allowed;
    DateField *m_date = nullptr;
    QLineEdit *m_listName = nullptr;
    QComboBox *m_lists = nullptr;
    QLineEdit *m_code = nullptr;
    QTableView *m_table = nullptr;
    TextModel *m_model = nullptr;
    QCheckBox *m_showResults = nullptr;
    // Null for the theory kind.
    QCheckBox *m_oldForm = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_passed = nullptr;
    QLabel *m_failed = nullptr;
    // Eight edits for the practical kind, in signatory field order; empty for theory.
    QVector<QLineEdit *> m_signatories;
    QVector<ExamRow> m_rows;
};

} // namespace theory::ui
