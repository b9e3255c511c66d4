#pragma once
#include "sessions/work_shifts.h"

#include <QDialog>
#include <QVector>
#include <functional>

class Database;
class Prompter;
class QComboBox;
class QTableWidget;
class QToolButton;

// "شیفت کاری": the list of the educators' shifts, filtered by year, month and educator, in one of
// four orders, with the commands that add a shift and delete the selected one.
class ShiftWindow : public QDialog
{
    Q_OBJECT
public:
    // Opens the shift dialog for the filters' educator, year and month; true when it changed
    // something. The default shows ShiftDialog.
    using ShiftDialogOpener = std::function<bool(QWidget *parent, int educatorId, int year, int month)>;

    ShiftWindow(Database &db, Prompter &prompter, QWidget *parent = nullptr);

    void setShiftDialogOpener(ShiftDialogOpener opener) { m_openDialog = std::move(opener); }

    QComboBox *yearList() const { return m_years; }
    QComboBox *monthList() const { return m_months; }
    QComboBox *educatorList() const { return m_educators; }
    QComboBox *sortList() const { return m_sorts; }
    QTableWidget *grid() const { return m_grid; }
    const QVector<sessions::ShiftListRow> &rows() const { return m_rows; }

    void refresh();
    void addShift();
    void deleteSelected();

private:
    Database &m_db;
    Prompter &m_prompter;
    QComboBox *m_years = nullptr;
    QComboBox *m_months = nullptr;
    QComboBox *m_educators = nullptr;
    QComboBox *m_sorts = nullptr;
    QTableWidget *m_grid = nullptr;
    QVector<sessions::ShiftListRow> m_rows;
    ShiftDialogOpener m_openDialog;
};
