#include "zorvand_view.h"

#include "users/permissions.h"

#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

CZorvandView::CZorvandView(Database &main, Database &archive, QWidget *parent)
    : QWidget(parent), m_main(main), m_archive(archive)
{
    setObjectName(QStringLiteral("zorvandView"));
    m_students = std::make_unique<CStudentsSet>(main);
    m_educators = std::make_unique<CEducatorsSet>(main);
    m_users = std::make_unique<CUsersSet>(main);
    m_timeSheet = std::make_unique<CTimeSheetSet>(main);
    m_workTime = std::make_unique<CWorkTimeSet>(main);
    m_holydays = std::make_unique<CHolydaysSet>(main);
    m_accounting = std::make_unique<CAccountingSet>(main);
    m_employees = std::make_unique<CEmployeesSet>(main);
    m_meetTime = std::make_unique<CMeetTimeSet>(main);
    m_phoneBook = std::make_unique<CPhoneBookSet>(main);
    m_eduSalary = std::make_unique<CEduSalarySet>(main);
    m_theorySession = std::make_unique<CTheorySessionSet>(main);
    m_archStudents = std::make_unique<CArchStudentSet>(archive);
    m_workGroups = std::make_unique<CWorkGroupSet>(main);
    m_setting = std::make_unique<CSettingSet>(main);
    m_cars = std::make_unique<CCarsSet>(main);
    m_stdTheoSession = std::make_unique<CStdTheoSessionSet>(main);
    m_excList = std::make_unique<CExcListSet>(main);
    m_theoList = std::make_unique<CTheoListSet>(main);
    // The order the tables are opened in at start.
    m_all = {m_students.get(),      m_educators.get(),     m_users.get(),    m_timeSheet.get(),
             m_workTime.get(),      m_holydays.get(),      m_accounting.get(), m_employees.get(),
             m_meetTime.get(),      m_phoneBook.get(),     m_eduSalary.get(), m_theorySession.get(),
             m_archStudents.get(),  m_workGroups.get(),    m_setting.get(),  m_cars.get(),
             m_stdTheoSession.get(), m_excList.get(),      m_theoList.get()};

    auto *layout = new QVBoxLayout(this);
    layout->addStretch(2);
    const QPixmap logo(QDir(Folders::current().installed).filePath(QStringLiteral("logo.gif")));
    if (!logo.isNull()) {
        auto *picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("logoLabel"));
        picture->setAlignment(Qt::AlignCenter);
        picture->setPixmap(logo.scaledToHeight(qMin(logo.height(), 160), Qt::SmoothTransformation));
        layout->addWidget(picture);
    }
    auto *welcome = new QLabel(this);
    welcome->setObjectName(QStringLiteral("welcomeLabel"));
    welcome->setAlignment(Qt::AlignCenter);
    welcome->setStyleSheet(QStringLiteral("font-size: 28pt; color: #4a6d8c;"));
    welcome->setText(InstallationProfile::current().instituteName.isEmpty()
                         ? QStringLiteral("ولمورا")
                         : InstallationProfile::current().instituteName);
    layout->addWidget(welcome);
    auto *product = new QLabel(QStringLiteral("ولمورا - سامانه مدیریت آموزشگاه رانندگی"), this);
    product->setAlignment(Qt::AlignCenter);
    product->setStyleSheet(QStringLiteral("font-size: 12pt; color: #6b7b8c;"));
    layout->addWidget(product);
    layout->addStretch(3);

    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &CZorvandView::tick);
}

CZorvandView::~CZorvandView()
{
    users::setWorkGroupTable(nullptr);
}

void CZorvandView::initialise(const Folders &folders)
{
    // A table that cannot be opened stays closed; the commands that use it report 14001. The
    // tables that grow with every student, lesson and payment open empty: their users always set
    // their own filter before a requery (the student screens run their own narrow queries), and
    // reading all of them would slow the start on a large school.
    const std::vector<RecordSet *> large = {m_students.get(),   m_archStudents.get(), m_timeSheet.get(),
                                            m_accounting.get(), m_stdTheoSession.get(), m_eduSalary.get(),
                                            m_meetTime.get(), m_phoneBook.get()};
    for (RecordSet *t : m_all) {
        if (std::find(large.begin(), large.end(), t) != large.end())
            t->OpenEmpty();
        else
            t->Open();
    }
    users::setWorkGroupTable(m_workGroups.get());
    reloadSettings();
    m_folders = folders;
    m_folders.publish();
    m_timer.start();
}

void CZorvandView::reloadSettings()
{
    m_settings = settings::loadHubSettings();
    // The photo and backup folders come from the settings: take them again and publish them.
    if (m_folders.installed.isEmpty())
        return;
    const Folders fresh = Folders::fromInstallation(m_folders.installed);
    m_folders.photos = fresh.photos;
    m_folders.backup = fresh.backup;
    Folders::setCurrent(m_folders);
    m_folders.publish();
}

void CZorvandView::closeTables()
{
    m_timer.stop();
    for (RecordSet *t : m_all)
        t->Close();
}

QStringList CZorvandView::closedTables() const
{
    QStringList out;
    for (RecordSet *t : m_all)
        if (!t->IsOpen())
            out << QString::fromLatin1(t->table().name);
    return out;
}
