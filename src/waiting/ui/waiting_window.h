#pragma once
#include "reports/grid_report.h"
#include "waiting/waiting_list.h"

#include <QDialog>
#include <QVector>

class Database;
class Prompter;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace waiting::ui {

// "لیست انتظار": the waiting students in wish order (oldest first), filtered by student, by an
// educator who can meet the wish and by a part of the name or note; adds, removes, prints
// (printGrid) and exports (addExportCommands) the list as shown.
class WaitingWindow : public QDialog
{
    Q_OBJECT
public:
    WaitingWindow(Database &db, Prompter &prompter, QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }
    QLineEdit *studentFilter() const { return m_student; }
    QComboBox *educatorFilter() const { return m_educator; }
    QLineEdit *textFilter() const { return m_text; }
    QCheckBox *openOnlyBox() const { return m_openOnly; }
    const QVector<WishRow> &rows() const { return m_rows; }

    void reload();
    // Removes the wish of the selected row after question 15516; true when removed.
    bool removeSelected();
    void addWish();
    void print();

private:
    reports::GridReportRequest reportRequest() const;

    Database &m_db;
    Prompter &m_prompter;
    QLineEdit *m_student = nullptr;
    QComboBox *m_educator = nullptr;
    QLineEdit *m_text = nullptr;
    QCheckBox *m_openOnly = nullptr;
    QTableWidget *m_table = nullptr;
    QVector<WishRow> m_rows;
};

} // namespace waiting::ui
