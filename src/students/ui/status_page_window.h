#pragma once
#include "reports/report_producer.h"
#include "reports/ui/grid_printing.h"
#include "students/student_forms.h"
#include "students/student_status.h"

#include <QDialog>
#include <functional>

class Database;
class Prompter;
class QCheckBox;
class QLabel;
class QListWidget;
class QTableWidget;

namespace students::ui {

// "وضعیت هنرجو": everything about one student over the core page model. The commands: Ctrl+F2
// the statement, F3 a receipt (right 8), F5 the record (right 5), F6 the practice coupons
// (right 15), Shift+P the receipt of the selected document with the practical sessions, F2
// the record card, "انتخاب فرم ها" the form list, "حذف سند مالی هنرجو" (right 83); Ctrl+Q
// reloads. Every command that may change data recomputes the page.
class StatusPageWindow : public QDialog
{
    Q_OBJECT
public:
    StatusPageWindow(Database &main, Database *archive, Prompter &prompter, int studentId,
                     QWidget *parent = nullptr);
    ~StatusPageWindow() override;

    // Opens the page of a student, or says there is none.
    static void open(Database &main, Database *archive, Prompter &prompter, int studentId, QWidget *parent);


    bool isLoaded() const { return m_loaded; }
    const StudentStatus &status() const { return m_status; }
    QTableWidget *personalTable() const { return m_personal; }
    QTableWidget *counterTable() const { return m_counters; }
    QTableWidget *acceptanceTable() const { return m_acceptance; }
    QTableWidget *financialTable() const { return m_financial; }
    QTableWidget *paymentTable() const { return m_payments; }
    QTableWidget *sessionTable() const { return m_sessions; }
    QTableWidget *theoryTable() const { return m_theory; }
    QLabel *sessionLabel() const { return m_sessionLabel; }
    QCheckBox *activeOnlyBox() const { return m_activeOnly; }
    QCheckBox *dayNamesBox() const { return m_dayNames; }
    QCheckBox *theoryOnStatementBox() const { return m_theoryOnStatement; }
    QCheckBox *couponHeaderBox() const { return m_couponHeader; }
    QCheckBox *couponSlipBox() const { return m_couponSlip; }

public slots:
    void reload();
    void showStatement();
    void openReceipt();
    void openRecord();
    // The student's theory classes and exams (F4), through the navigator (right 2 there).
    void openTheory();
    void showCoupons();
    void printReceiptWithSessions();
    void chooseForms();
    void deleteSelectedPayment();
    // Builds a form of the form list, writes it and shows it; false when it was not shown.
    bool produceForm(StudentForm form);

protected:
    void done(int result) override;

private:
    void fillTables();
    void fillSessions();
    PageHeader header() const;
    bool writeAndShow(const QString &templatePath, const reports::PageFill &fill, const QString &file);

    Database &m_main;
    Database *m_archive;
    Prompter &m_prompter;
    int m_studentId;
    bool m_loaded = false;
    StudentStatus m_status;

    QLabel *m_heading = nullptr;
    QTableWidget *m_personal = nullptr;
    QTableWidget *m_counters = nullptr;
    QTableWidget *m_acceptance = nullptr;
    QTableWidget *m_financial = nullptr;
    QTableWidget *m_payments = nullptr;
    QTableWidget *m_sessions = nullptr;
    QTableWidget *m_theory = nullptr;
    QLabel *m_sessionLabel = nullptr;
    QCheckBox *m_activeOnly = nullptr;
    QCheckBox *m_dayNames = nullptr;
    QCheckBox *m_theoryOnStatement = nullptr;
    QCheckBox *m_couponHeader = nullptr;
    QCheckBox *m_couponSlip = nullptr;

};

// "انتخاب فرم ها": the six forms of the list; the chosen one, or none.
class FormListDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FormListDialog(QWidget *parent = nullptr);
    // The form of the selected entry; false when nothing is selected.
    bool chosen(StudentForm *form) const;
    static bool pick(QWidget *parent, StudentForm *form);

private:
    QListWidget *m_list = nullptr;
};

} // namespace students::ui
