#pragma once
#include "accounting/debtors.h"
#include "controls/ui/row_table_model.h"

#include <QDialog>

class Database;
class Prompter;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
namespace accounting {
class KeptBalances;
}
namespace reports {
struct GridReportRequest;
}

// "دفتر حسابداری آموزشگاه": the active students who owe, or who have paid ahead, with the total.
class DebtorListDialog : public QDialog
{
    Q_OBJECT
public:
    // With kept, the list is read through it (kept by the main window from one opening to the next).
    DebtorListDialog(Database &db, Prompter &prompter, QWidget *parent = nullptr,
                     accounting::KeptBalances *kept = nullptr);

    // The rights to see the debtors and the creditors.
    static constexpr int kRightDebtors = 74;
    static constexpr int kRightCreditors = 75;

    QComboBox *modeList() const { return m_mode; }
    QTableView *table() const { return m_table; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *totalLabel() const { return m_total; }
    QPushButton *reportButton() const { return m_report; }
    const accounting::DebtorList &list() const { return m_list; }
    // Tests keep the viewer closed.

public slots:
    void reload();
    void showReport();

private:
    reports::GridReportRequest reportRequest() const; // the list's title for printing and export
    accounting::DebtorMode mode() const;

    Database &m_db;
    Prompter &m_prompter;
    accounting::KeptBalances *m_kept = nullptr;
    QComboBox *m_mode = nullptr;
    QLabel *m_title = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_total = nullptr;
    QPushButton *m_report = nullptr;
    RowTableModel<accounting::DebtorRow> *makeModel(const QString &amountHeader);
    RowTableModel<accounting::DebtorRow> *m_debtModel = nullptr;
    RowTableModel<accounting::DebtorRow> *m_creditModel = nullptr;
    accounting::DebtorList m_list;
    int m_shownMode = 0;
};
