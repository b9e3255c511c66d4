#pragma once
#include "accounting/journal.h"
#include "controls/ui/row_table_model.h"
#include "reports/ui/grid_printing.h"

#include <QDialog>
#include <functional>

class Database;
class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// "جدول دریافتی ها و پرداختی ها": the documents of a day, month or year with their totals; the
// school's own receipts are entered from here, a document is shown, printed or deleted.
class JournalWindow : public QDialog
{
    Q_OBJECT
public:
    JournalWindow(Database &db, Prompter &prompter, QWidget *parent = nullptr);

    QComboBox *yearList() const { return m_year; }
    QComboBox *monthList() const { return m_month; }
    QComboBox *dayList() const { return m_day; }
    QComboBox *partyList() const { return m_party; }
    QComboBox *personList() const { return m_person; }
    QComboBox *reasonList() const { return m_reason; }
    QComboBox *ledgerList() const { return m_ledger; }
    QComboBox *methodList() const { return m_method; }
    QComboBox *sortList() const { return m_sort; }
    QLineEdit *codeEdit() const { return m_code; }
    QTableView *table() const { return m_table; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *totalsLabel() const { return m_totals; }
    const accounting::Journal &journal() const { return m_journal; }
    // The filter the lists stand for.
    accounting::JournalFilter filter() const;
    // The entry of the selected grid row (nullptr when none).
    const accounting::JournalEntry *selectedEntry() const;

    // Tests replace the windows this one opens.
    void setInstituteOpener(std::function<bool(QWidget *)> opener) { m_openInstitute = std::move(opener); }
    void setDocumentOpener(std::function<void(const AccountingRow &, QWidget *)> opener)
    {
        m_openDocument = std::move(opener);
    }

public slots:
    void reload();
    void showReport();
    void openInstituteReceipt();
    void showDocument();
    void deleteDocument();
    void jumpToCode();

private:
    void fillPersons();
    bool ledgerAllowed(int index);

    Database &m_db;
    Prompter &m_prompter;
    QComboBox *m_year = nullptr;
    QComboBox *m_month = nullptr;
    QComboBox *m_day = nullptr;
    QComboBox *m_party = nullptr;
    QComboBox *m_person = nullptr;
    QComboBox *m_reason = nullptr;
    QComboBox *m_ledger = nullptr;
    QComboBox *m_method = nullptr;
    QComboBox *m_sort = nullptr;
    QLineEdit *m_code = nullptr;
    QLabel *m_title = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_totals = nullptr;
    RowTableModel<accounting::JournalEntry> *m_model = nullptr;
    accounting::Journal m_journal;
    int m_shownLedger = 0;
    int m_onlyUser = 0;
    std::function<bool(QWidget *)> m_openInstitute;
    std::function<void(const AccountingRow &, QWidget *)> m_openDocument;
};
