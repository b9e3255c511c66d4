#pragma once
#include "controls/ui/command_binder.h"
#include "data/tables.h"

#include <QDialog>
#include <QVector>
#include <functional>

class Database;
class Prompter;
class QComboBox;
class QLineEdit;
class QTableWidget;

namespace reports {
struct GridReportRequest;
}

// "جدول مربیان": the educators with the filter and sort lists and the search, and the commands
// on the selected educator (add, edit, delete, work programme, monthly work), each under its
// right. Keys: Ctrl+F2 print, Ctrl+Q refresh, F9 jump to a number.
class EducatorTableWindow : public QDialog, public RowPage
{
    Q_OBJECT
public:
    // Windows opened for an educator (set by the main window; a command without one does nothing).
    using EducatorOpener = std::function<void(QWidget *parent, int educatorId)>;

    EducatorTableWindow(Database &db, Prompter &prompter, QWidget *parent = nullptr);

    void setMonthWorkOpener(EducatorOpener o) { m_openMonthWork = std::move(o); }

    QTableWidget *grid() const { return m_grid; }
    QComboBox *filterList() const { return m_filter; }
    QComboBox *sortList() const { return m_sort; }
    QLineEdit *searchEdit() const { return m_search; }
    const QVector<EducatorRow> &rows() const { return m_rows; }
    int selectedId() const;
    int chosenRowId() const override { return selectedId(); }
    bool selectId(int id);

public slots:
    void refresh();
    void addEducator();
    void editEducator();
    void deleteEducator();
    void print();
    void jump();

private:
    reports::GridReportRequest reportRequest() const; // the list's print right and title
    Database &m_db;
    Prompter &m_prompter;
    QComboBox *m_filter = nullptr;
    QComboBox *m_sort = nullptr;
    QLineEdit *m_search = nullptr;
    QTableWidget *m_grid = nullptr;
    QVector<EducatorRow> m_rows;
    EducatorOpener m_openMonthWork;
};
