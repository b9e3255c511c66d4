#pragma once
#include "base/navigator.h"

class Database;
class QWidget;

// The program's navigator: each call opens the window that the menu command of the same name
// opens, after the same right (the command table's).
class ShellNavigator final : public Navigator
{
public:
    ShellNavigator(Database &main, Database *archive, Prompter &prompter, QWidget *frame);

    void openStatusPage(QWidget *parent, int studentId) override;
    bool openStudentRecord(QWidget *parent, int studentId) override;
    bool openStudentReceipt(QWidget *parent, int studentId) override;
    void openStudentTheory(QWidget *parent, int studentId) override;
    int pickStudent(QWidget *parent) override;
    void openEducatorRecord(QWidget *parent, int educatorId) override;
    void openEducatorPayment(QWidget *parent, int educatorId) override;
    void openBoard(QWidget *parent, int educatorId, int year, int month, bool viewOnly, int studentId) override;
    void openBoardNote(QWidget *parent, int educatorId, int year, int month) override;
    void openReport(QWidget *parent, const QString &reportFile, Prompter &prompter) override;
    bool moveToArchive(QWidget *parent, const QList<int> &studentIds, Prompter &prompter,
                       Debtors debtors) override;
    void saveCalendar(QWidget *parent, int educatorId, int studentId) override;
    void openWishDialog(QWidget *parent, int studentId) override;


private:
    QWidget *parentOr(QWidget *parent) const { return parent ? parent : m_frame; }
    // The right of a command of the command table (14062 when refused).
    bool allowed(const char *target) const;

    Database &m_main;
    Database *m_archive;
    Prompter &m_prompter;
    QWidget *m_frame;
};
