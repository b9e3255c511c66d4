#pragma once
#include "theory/post_list.h"
#include "theory/ui/theory_widgets.h"

#include <QDialog>

class Database;
class DateField;
class Prompter;
class QLineEdit;
class QTableView;

namespace theory::ui {

// "فهرست پست": the students whose files are sent by post; today's list takes new students, any
// day's list can be shown, printed or moved to the archive.
class PostListWindow : public QDialog
{
    Q_OBJECT
public:
    PostListWindow(Database &db, Prompter &prompter, QWidget *parent = nullptr);

    DateField *dateField() const { return m_date; }
    QLineEdit *codeEdit() const { return m_code; }
    QTableView *table() const { return m_table; }
    const QVector<PostRow> &rows() const { return m_rows; }
    void setRightCheck(RightCheck check) { m_allowed = std::move(check); }

public slots:
    void reload();
    void addStudent();
    void removeSelected();
    void moveToArchive();
    void print();

private:
    int selectedStudent();

    Database &m_db;
    Prompter &m_prompter;
    RightCheck m_allowed;
    DateField *m_date = nullptr;
    QLineEdit *m_code = nullptr;
    QTableView *m_table = nullptr;
    TextModel *m_model = nullptr;
    QVector<PostRow> m_rows;
};

} // namespace theory::ui
