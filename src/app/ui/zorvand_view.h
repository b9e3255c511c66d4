#pragma once
#include "base/folders.h"
#include "base/settings.h"
#include "controls/ui/command_binder.h"
#include "data/database.h"
#include "data/tables.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QStackedWidget;

// The hub of the program: owns both database connections, the table objects of the whole run,
// the folders, the settings it keeps and the one-second timer. It shows one of the five table
// pages (students, educators, institute, employees, users) or its empty background.
class CZorvandView : public QWidget
{
    Q_OBJECT
public:
    CZorvandView(Database &main, Database &archive, QWidget *parent = nullptr);
    ~CZorvandView() override;

    // Opens the tables, loads the settings it keeps, publishes the folders, starts the timer.
    void initialise(const Folders &folders);
    void reloadSettings();
    void closeTables();

    const Folders &folders() const { return m_folders; }
    const settings::HubSettings &hubSettings() const { return m_settings; }
    Database &mainDb() { return m_main; }
    Database &archiveDb() { return m_archive; }

    CStudentsSet &students() { return *m_students; }
    CEducatorsSet &educators() { return *m_educators; }
    CUsersSet &users() { return *m_users; }
    CTimeSheetSet &timeSheet() { return *m_timeSheet; }
    CWorkTimeSet &workTime() { return *m_workTime; }
    CHolydaysSet &holydays() { return *m_holydays; }
    CAccountingSet &accounting() { return *m_accounting; }
    CEmployeesSet &employees() { return *m_employees; }
    CMeetTimeSet &meetTime() { return *m_meetTime; }
    CPhoneBookSet &phoneBook() { return *m_phoneBook; }
    CEduSalarySet &eduSalary() { return *m_eduSalary; }
    CTheorySessionSet &theorySession() { return *m_theorySession; }
    CArchStudentSet &archStudents() { return *m_archStudents; }
    CWorkGroupSet &workGroups() { return *m_workGroups; }
    CSettingSet &settingRows() { return *m_setting; }
    CCarsSet &cars() { return *m_cars; }
    CStdTheoSessionSet &stdTheoSession() { return *m_stdTheoSession; }
    CExcListSet &excList() { return *m_excList; }
    CTheoListSet &theoList() { return *m_theoList; }
    // The names of the tables that could not be opened at start.
    QStringList closedTables() const;

    // How a table page is made (once, the first time it is shown) and read again.
    using PageHooks = CommandBinder::PageHooks;
    void setPageHooks(int code, PageHooks hooks);
    // SetPage: the page's right first; a page refused is neither made nor read, and the
    // background shows instead. Otherwise the page is made or refreshed, shown and focused.
    // Every code is remembered, the refused ones too.
    void setPage(int code);
    int currentPage() const { return m_page; }
    // The page of a code once it has been made; nullptr before.
    QWidget *pageWidget(int code) const;
    // True while a table page is shown (false on the background).
    bool pageShown() const;
    // Reads the shown page again (Ctrl+Q); nothing on the background.
    void refreshPage();

signals:
    void tick();

private:
    Database &m_main;
    Database &m_archive;
    Folders m_folders;
    settings::HubSettings m_settings;
    QTimer m_timer;
    std::unique_ptr<CStudentsSet> m_students;
    std::unique_ptr<CEducatorsSet> m_educators;
    std::unique_ptr<CUsersSet> m_users;
    std::unique_ptr<CTimeSheetSet> m_timeSheet;
    std::unique_ptr<CWorkTimeSet> m_workTime;
    std::unique_ptr<CHolydaysSet> m_holydays;
    std::unique_ptr<CAccountingSet> m_accounting;
    std::unique_ptr<CEmployeesSet> m_employees;
    std::unique_ptr<CMeetTimeSet> m_meetTime;
    std::unique_ptr<CPhoneBookSet> m_phoneBook;
    std::unique_ptr<CEduSalarySet> m_eduSalary;
    std::unique_ptr<CTheorySessionSet> m_theorySession;
    std::unique_ptr<CArchStudentSet> m_archStudents;
    std::unique_ptr<CWorkGroupSet> m_workGroups;
    std::unique_ptr<CSettingSet> m_setting;
    std::unique_ptr<CCarsSet> m_cars;
    std::unique_ptr<CStdTheoSessionSet> m_stdTheoSession;
    std::unique_ptr<CExcListSet> m_excList;
    std::unique_ptr<CTheoListSet> m_theoList;
    std::vector<RecordSet *> m_all;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_background = nullptr;
    QLabel *m_refusal = nullptr;
    QHash<int, PageHooks> m_hooks;
    QHash<int, QPointer<QWidget>> m_pages;
    int m_page = 0;
};
