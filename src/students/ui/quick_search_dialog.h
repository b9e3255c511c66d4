#pragma once
#include "students/student_search.h"

#include <QDialog>
#include <QTimer>

class Database;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
template <class Row>
class RowTableModel;

namespace students::ui {

// "جستجوی هنرجو": nine fields matched as beginnings of their columns; "انتخاب" returns the code of
// the chosen student.
class QuickSearchDialog : public QDialog
{
    Q_OBJECT
public:
    explicit QuickSearchDialog(Database &main, QWidget *parent = nullptr);
    // The search as a picker: the chosen student's code, 0 when none was chosen.
    static int pick(Database &main, QWidget *parent);
    ~QuickSearchDialog() override;

    SearchFields fields() const;
    void setFields(const SearchFields &f);
    void search();
    int resultCount() const;
    // The code of the chosen student (0 before "انتخاب").
    int chosenId() const { return m_chosen; }

    void accept() override;

private:
    Database &m_main;
    QLineEdit *m_edits[9] = {};
    QComboBox *m_sort = nullptr;
    QCheckBox *m_familyFirst = nullptr, *m_sync = nullptr;
    QLabel *m_count = nullptr;
    QTableView *m_view = nullptr;
    RowTableModel<StudentListRow> *m_model = nullptr;
    QTimer m_typing;
    int m_chosen = 0;
};

} // namespace students::ui
