#pragma once
#include "controls/ui/command_binder.h"
#include "students/search_condition.h"
#include "students/student_search.h"

#include <QDialog>
#include <QTimer>

class Database;
class DateField;
class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace reports {
struct GridReportRequest;
}

namespace students::ui {

class StudentPagesModel;

// "جدول هنرجویان": every student through the filters of the table (search text, view type,
// class, registration period) in one of its sorts. Only the list's columns are read, and only
// when the window is shown.
class StudentTableWindow : public QDialog, public RowPage
{
public:
    StudentTableWindow(Database &main, Database *archive, Prompter &prompter, QWidget *parent = nullptr);
    ~StudentTableWindow() override;

    TableFilter filter() const;
    // Reads the rows again with the filter and sort shown, keeping the current student.
    void requery();
    // Makes the student with that code the current row; false when the list lacks it.
    bool selectCode(int id);
    const StudentListRow *currentRow() const;
    int chosenRowId() const override { return currentRow() ? currentRow()->id : 0; }
    int rowCount() const;
    // Applies a condition of the advanced search on top of the other filters (cleared by the reset).
    void applyAdvanced(const ParsedCondition &condition);

    // The commands on the table's student (the main window's option panel runs them too).
    void registerStudent();
    void editStudent();
    void quickSearch();
    void showInfo();

private:
    void viewChosen(int index);
    void resetFilters();
    void advancedSearch();
    void report();
    reports::GridReportRequest reportRequest() const; // the list's print right and title
    void jump();

    Database &m_main;
    Database *m_archive;
    Prompter &m_prompter;
    StudentPagesModel *m_model = nullptr;
    QTableView *m_view = nullptr;
    QLineEdit *m_search = nullptr;
    QComboBox *m_viewType = nullptr, *m_class = nullptr, *m_sort = nullptr, *m_period = nullptr;
    DateField *m_from = nullptr, *m_to = nullptr;
    QLabel *m_count = nullptr;
    QTimer m_typing;
    bool m_quiet = false;
    ParsedCondition m_advanced; // the advanced search's condition, while it is applied
};

} // namespace students::ui
