#pragma once
#include "sessions/session_lists.h"

#include <QDialog>
#include <functional>
#include <optional>

class Database;
class Prompter;
class QComboBox;
class QLabel;
class QTableView;
namespace reports {
struct GridReportRequest;
}
template <class Row>
class RowTableModel;

// "جلسات - name": every session of one student, by date or by code, with the effective and total
// counts below; "حذف جلسه" deletes the row shown, "چاپ جلسات" prints the list.
class StudentSessionsWindow : public QDialog
{
    Q_OBJECT
public:
    StudentSessionsWindow(Database &db, Prompter &prompter, int studentId, const QString &studentName,
                          QWidget *parent = nullptr);

    QTableView *view() const { return m_view; }
    QComboBox *orderList() const { return m_order; }
    QLabel *footer() const { return m_footer; }
    const QVector<sessions::SessionListRow> &rows() const;

    void reload();
    void selectRow(int row);
    void deleteSelected();
    void print();
    reports::GridReportRequest reportRequest() const; // the list's title for printing and export

private:
    const sessions::SessionListRow *selected() const;

    Database &m_db;
    Prompter &m_prompter;
    int m_studentId;
    QString m_studentName;
    QTableView *m_view = nullptr;
    RowTableModel<sessions::SessionListRow> *m_model = nullptr;
    QComboBox *m_order = nullptr;
    QLabel *m_footer = nullptr;
};

// "نمایش جلسات": the sessions of the school or of one educator in a month (or one day of it),
// with their filters and orders; the selected row's code can be changed ("تغییر جلسه") or the
// row deleted.
class EducatorSessionsWindow : public QDialog
{
    Q_OBJECT
public:
    // Asks for the new code of a session; the default shows ChangeSessionDialog.
    using CodePicker = std::function<std::optional<int>(QWidget *parent)>;

    EducatorSessionsWindow(Database &db, Prompter &prompter, int educatorId = 0,
                           QWidget *parent = nullptr);

    void setCodePicker(CodePicker f) { m_pickCode = std::move(f); }

    QTableView *view() const { return m_view; }
    QComboBox *yearList() const { return m_year; }
    QComboBox *monthList() const { return m_month; }
    QComboBox *dayList() const { return m_day; }
    QComboBox *startList() const { return m_start; }
    QComboBox *cancelledList() const { return m_cancelled; }
    QComboBox *excludedList() const { return m_excluded; }
    QComboBox *educatorList() const { return m_educator; }
    QComboBox *orderList() const { return m_order; }
    const QVector<sessions::SessionListRow> &rows() const;
    sessions::SessionListFilter filter() const;

    void reloadEducators();
    void reload();
    void selectRow(int row);
    void changeSelectedCode();
    void deleteSelected();
    void print();
    reports::GridReportRequest reportRequest() const; // the list's title for printing and export

private:
    const sessions::SessionListRow *selected() const;
    void updateTitle();

    Database &m_db;
    Prompter &m_prompter;
    QTableView *m_view = nullptr;
    RowTableModel<sessions::SessionListRow> *m_model = nullptr;
    QComboBox *m_year = nullptr;
    QComboBox *m_month = nullptr;
    QComboBox *m_day = nullptr;
    QComboBox *m_start = nullptr;
    QComboBox *m_cancelled = nullptr;
    QComboBox *m_excluded = nullptr;
    QComboBox *m_educator = nullptr;
    QComboBox *m_order = nullptr;
    QLabel *m_count = nullptr;
    CodePicker m_pickCode;
};
