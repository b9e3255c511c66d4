#pragma once
#include "data/tables.h"
#include "staff/salary.h"

#include <QDialog>
#include <QMap>
#include <functional>

class Database;
class Prompter;
class QComboBox;
class QLabel;
class QTableWidget;
namespace reports {
struct GridReportRequest;
}

// "کارکرد ماهانه مربی": one educator's month as the day sheet, the carry-over and the labelled
// totals, all recomputed from the database whenever the educator or the month changes.
// Keys: Ctrl+F2 the sheet as a report, P print the slip, F5 show the slip, F3 payment, F6 terms,
// F12 the educator's record.
class MonthWorkWindow : public QDialog
{
    Q_OBJECT
public:
    using EducatorOpener = std::function<void(QWidget *parent, int educatorId)>;

    MonthWorkWindow(Database &db, Prompter &prompter, int educatorId, int year, int month, QWidget *parent = nullptr);

    // The payment window (F3); the others are the staff windows themselves.

    QTableWidget *sheet() const { return m_sheet; }
    QComboBox *educatorList() const { return m_educators; }
    QComboBox *monthList() const { return m_months; }
    QComboBox *yearList() const { return m_years; }
    QLabel *figure(const QString &name) const { return m_figures.value(name); }
    const staff::MonthWork &work() const { return m_work; }
    int educatorId() const;

    // Writes the slip (shown: edusal.nrfx for the viewer; printed: edusal.htm in the exports).
    // False (14054 shown) when the template is missing or the file cannot be written.
    bool writeSlip(bool printVariant, QString *path);

public slots:
    void fill();
    void showSlip();
    void printSlip();
    void showSettlement();
    void printSheet();
    void step(int delta);

private:
    reports::GridReportRequest sheetRequest() const; // the sheet's right and title for printing and export
    Database &m_db;
    Prompter &m_prompter;
    QComboBox *m_educators = nullptr;
    QComboBox *m_months = nullptr;
    QComboBox *m_years = nullptr;
    QTableWidget *m_sheet = nullptr;
    QLabel *m_carry = nullptr;
    QLabel *m_termsSource = nullptr; // where the month's terms come from when it has no row
    QMap<QString, QLabel *> m_figures;
    staff::MonthWork m_work;
    EducatorRow m_educator;
};
