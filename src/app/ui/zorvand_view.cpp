#include "zorvand_view.h"

#include "app/command_table.h"
#include "app/startup_rules.h"
#include "users/permissions.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QStackedWidget>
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

    // The empty background: the school's name and logo, and why a page is not shown.
    m_background = new QWidget(this);
    m_background->setObjectName(QStringLiteral("viewBackground"));
    auto *layout = new QVBoxLayout(m_background);
    layout->addStretch(2);
    const QPixmap logo(QDir(Folders::current().installed).filePath(QStringLiteral("logo.gif")));
    if (!logo.isNull()) {
        auto *picture = new QLabel(m_background);
        picture->setObjectName(QStringLiteral("logoLabel"));
        picture->setAlignment(Qt::AlignCenter);
        picture->setPixmap(logo.scaledToHeight(qMin(logo.height(), 160), Qt::SmoothTransformation));
        layout->addWidget(picture);
    }
    auto *welcome = new QLabel(m_background);
    welcome->setObjectName(QStringLiteral("welcomeLabel"));
    welcome->setAlignment(Qt::AlignCenter);
    welcome->setStyleSheet(QStringLiteral("font-size: 28pt; color: #4a6d8c;"));
    welcome->setText(InstallationProfile::current().instituteName.isEmpty()
                         ? QStringLiteral("ولمورا")
                         : InstallationProfile::current().instituteName);
    layout->addWidget(welcome);
    auto *product = new QLabel(QStringLiteral("ولمورا - سامانه مدیریت آموزشگاه رانندگی"), m_background);
    product->setAlignment(Qt::AlignCenter);
    product->setStyleSheet(QStringLiteral("font-size: 12pt; color: #6b7b8c;"));
    layout->addWidget(product);
    m_refusal = new QLabel(m_background);
    m_refusal->setObjectName(QStringLiteral("refusalLabel"));
    m_refusal->setAlignment(Qt::AlignCenter);
    m_refusal->setWordWrap(true);
    m_refusal->setStyleSheet(QStringLiteral("font-size: 11pt; color: #b71c1c;"));
    layout->addWidget(m_refusal);
    layout->addStretch(3);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("pageStack"));
    m_stack->addWidget(m_background);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_stack);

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
    // tables that grow with the school's history (students, lessons, payments, shifts, theory
    // classes, exam lists, appointments) open empty: their users always set their own filter
    // before a requery (the screens run their own narrow queries), and reading all of them would
    // take seconds at every login on a large school.
    const QStringList read = startup::tablesReadAtLogin();
    for (RecordSet *t : m_all) {
        if (read.contains(QLatin1String(t->table().name)))
            t->Open();
        else
            t->OpenEmpty();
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

void CZorvandView::setPageHooks(int code, PageHooks hooks)
{
    m_hooks.insert(code, std::move(hooks));
}

namespace {
// A page whose window this version does not have yet.
QWidget *missingPage(const QString &title, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(title + QStringLiteral("\n\nاین جدول در این نسخه از برنامه در دسترس نیست."), page);
    label->setObjectName(QStringLiteral("missingPageLabel"));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("font-size: 14pt; color: #6b7b8c;"));
    layout->addWidget(label);
    return page;
}
} // namespace

void CZorvandView::setPage(int code)
{
    m_page = code;
    const commands::TablePage *page = commands::pageByCode(code);
    // The right first: a page the user may not see is neither made nor read.
    if (!page || !users::hasPermission(page->right)) {
        m_refusal->setText(page ? QStringLiteral("شما مجوز دسترسی به «%1» را ندارید.").arg(page->title) : QString());
        m_stack->setCurrentWidget(m_background);
        return;
    }
    m_refusal->clear();
    QPointer<QWidget> &widget = m_pages[code];
    const PageHooks hooks = m_hooks.value(code);
    if (!widget) {
        widget = hooks.create ? hooks.create(m_stack) : missingPage(page->title, m_stack);
        widget->setWindowFlags(Qt::Widget);
        m_stack->addWidget(widget);
        // A page that is a dialog closes itself with its leave button or Escape: the
        // background shows again, and the page is shown again by its command.
        if (auto *dialog = qobject_cast<QDialog *>(widget.data()))
            connect(dialog, &QDialog::finished, this, [this] { m_stack->setCurrentWidget(m_background); });
    } else if (hooks.refresh) {
        hooks.refresh(widget);
    }
    m_stack->setCurrentWidget(widget);
    widget->show();
    widget->setFocus();
}

QWidget *CZorvandView::pageWidget(int code) const
{
    return m_pages.value(code).data();
}

bool CZorvandView::pageShown() const
{
    return m_stack->currentWidget() != m_background;
}

void CZorvandView::refreshPage()
{
    if (!pageShown())
        return;
    const PageHooks hooks = m_hooks.value(m_page);
    if (hooks.refresh && m_pages.value(m_page))
        hooks.refresh(m_pages.value(m_page));
}
