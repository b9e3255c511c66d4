#pragma once
#include "audit/audit_trail.h"
#include "controls/ui/row_table_model.h"
#include "reports/grid_report.h"

#include <QDialog>

class Database;
class DateField;
class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QPlainTextEdit;

namespace audit::ui {

// "سابقه تغییرات" (right 152): the audit trail of a period, filtered by user, kind of record,
// student or educator; the chosen entry's changes below the list; its row's whole history
// (Enter or double-click); print.
class AuditWindow : public QDialog
{
    Q_OBJECT
public:
    AuditWindow(Database &db, Prompter &prompter, QWidget *parent = nullptr);

    // The filters as the fields hold them; false (with the message shown) for a date that is no day.
    bool readFilter(Filter *out);
    void reload();
    // Shows the chosen entry's row only, oldest change first; showAll goes back to the filters.
    void showHistory();
    void showAll();
    void print();

    int rowCount() const { return m_model->rowCount(); }
    const Entry *entryAt(int row) const;
    void choose(int row);
    DateField *fromField() const { return m_from; }
    DateField *toField() const { return m_to; }
    QComboBox *userBox() const { return m_user; }
    QComboBox *kindBox() const { return m_kind; }
    QLineEdit *studentField() const { return m_student; }
    QLineEdit *educatorField() const { return m_educator; }
    QPlainTextEdit *detail() const { return m_detail; }

private:
    void showDetail();
    reports::GridReportRequest reportRequest() const;

    Database &m_db;
    Prompter &m_prompter;
    DateField *m_from;
    DateField *m_to;
    QComboBox *m_user;
    QComboBox *m_kind;
    QLineEdit *m_student;
    QLineEdit *m_educator;
    QLabel *m_scope;
    RowTableModel<Entry> *m_model;
    QTableView *m_view;
    QPlainTextEdit *m_detail;
    Filter m_history; // the row shown by showHistory (table empty: the filters apply)
};

} // namespace audit::ui
