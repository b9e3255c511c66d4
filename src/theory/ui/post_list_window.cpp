/*
 * Runs the post list window, the students entered on a dated post list and shown for the date in
 * the field. Additions always go to today's list and switch the field to today. Removal, archiving
 * and printing work on the rows loaded for the shown date. Each change is followed by reload,
 * which rereads m_rows from the database and rebuilds the numbered grid, so grid row i is
 * m_rows[i].
 */
#include "post_list_window.h"

#include "base/navigator.h"
#include "base/folders.h"
#include "base/installation_profile.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/ui/date_field.h"
#include "reports/report_paths.h"
#include "reports/template_engine.h"
#include "theory/exam_forms.h"
#include "users/permissions.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace theory::ui {

namespace {

// Same helper as in the exam list window. Auto-default is off, so a focused button never becomes
// the dialog's default for Enter.
QPushButton *button(QWidget *parent, const QString &text, const QString &tip, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setToolTip(tip);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The right check starts as users::hasPermission and is passed to moveListToArchive.
PostListWindow::PostListWindow(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_allowed(&users::hasPermission)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("فهرست پست"));
    setObjectName(QStringLiteral("postListWindow"));
    m_date = new DateField(this);
    m_date->setObjectName(QStringLiteral("dateField"));
    m_date->setValue(SolarDate::TodayValue());
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("codeEdit"));
    // Four columns: row number, code, name and family name.
    m_model = textModel({QStringLiteral("ردیف"), QStringLiteral("کد"), QStringLiteral("نام"), QStringLiteral("نام خانوادگی")},
                        {600, 900, 2000, 2600}, this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("postTableView"));
    showAsList(m_table, m_model);

    auto *add = button(this, QStringLiteral("افزودن"), QStringLiteral("افزودن هنرجو به فهرست پست امروز\nEnter"), "addButton");
    auto *search = button(this, QStringLiteral("جستجو"), QStringLiteral("جستجوی هنرجو\nF7"), "searchButton");
    auto *remove = button(this, QStringLiteral("حذف"), QStringLiteral("حذف هنرجوی انتخاب شده از فهرست پست"), "removeButton");
    auto *status = button(this, QStringLiteral("صفحه وضعیت"), QStringLiteral("نمایش صفحه وضعیت هنرجو\nF6"), "statusButton");
    auto *archive = button(this, QStringLiteral("انتقال به بایگانی"), QStringLiteral("انتقال تمامی هنرجویان این فهرست به بایگانی"), "archiveButton");
    auto *print = button(this, QStringLiteral("چاپ فهرست"), QStringLiteral("نمایش و چاپ فهرست پست\nF2"), "printButton");
    auto *close = button(this, QStringLiteral("خروج"), QString(), "cancelButton");

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("تاریخ فهرست:"), this));
    top->addWidget(m_date);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("کد هنرجو:"), this));
    top->addWidget(m_code);
    top->addStretch();
    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {add, search, remove, status, archive, print})
        commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    layout->addLayout(commands);

    connect(add, &QPushButton::clicked, this, &PostListWindow::addStudent);
    connect(m_code, &QLineEdit::returnPressed, this, &PostListWindow::addStudent);
    connect(remove, &QPushButton::clicked, this, &PostListWindow::removeSelected);
    connect(archive, &QPushButton::clicked, this, &PostListWindow::moveToArchive);
    connect(print, &QPushButton::clicked, this, &PostListWindow::print);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The date is the only filter here, so only its text change reloads.
    connect(m_date, &DateField::textChanged, this, &PostListWindow::reload);
    connect(search, &QPushButton::clicked, this, [this] {
        const int id = Navigator::current().pickStudent(this);
        if (id > 0) {
            m_code->setText(QString::number(id));
            addStudent();
        }
    });
    connect(status, &QPushButton::clicked, this, [this] {
        const int id = selectedStudent();
        if (id > 0)
            Navigator::current().openStatusPage(this, id);
    });
    // this-> is needed because the local button named print would otherwise be named inside a
    // lambda that does not capture it.
    new QShortcut(QKeySequence(Qt::Key_F2), this, [this] { this->print(); });
    new QShortcut(QKeySequence(Qt::Key_F6), this, [status] { status->click(); });
    new QShortcut(QKeySequence(Qt::Key_F7), this, [search] { search->click(); });
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), this, [this] { reload(); });
    resize(760, 520);
    reload();
    m_code->setFocus();
}

// On a failed read, the grid keeps its old rows and a database error is shown.
void PostListWindow::reload()
{
    if (!loadPostList(m_db, m_date->value(), &m_rows)) {
        m_prompter.databaseError();
        return;
    }
    QVector<QStringList> rows;
    for (int i = 0; i < m_rows.size(); ++i)
        rows.append({QString::number(i + 1), QString::number(m_rows[i].studentId), m_rows[i].name, m_rows[i].family});
    m_model->setRows(rows);
}

// Unlike the exam window, a missing selection here shows prompt 14165 before returning 0.
int PostListWindow::selectedStudent()
{
    const int row = selectedRow(m_table);
    if (row < 0 || row >= m_rows.size()) {
        m_prompter.show(14165, texts::TitleError, Icon::Stop);
        return 0;
    }
    return m_rows[row].studentId;
}

// Entries always go on today's list whatever date is shown. On success the field is moved to today
// so the new entry is visible, and the last row of the reloaded list is selected.
void PostListWindow::addStudent()
{
    const int today = SolarDate::TodayValue();
    const AddResult r = addToPostList(m_db, m_prompter, today, m_code->text());
    if (r == AddResult::Added) {
        if (m_date->value() != today)
            m_date->setValue(today);
        reload();
        selectListRow(m_table, m_rows.size() - 1);
    }
    m_code->clear();
    m_code->setFocus();
}

void PostListWindow::removeSelected()
{
    // Without a selected row, prompt 14165 is shown and nothing is removed.
    const int row = selectedRow(m_table);
    if (row < 0 || row >= m_rows.size()) {
        m_prompter.show(14165, texts::TitleError, Icon::Stop);
        return;
    }
    removeFromPostList(m_db, m_prompter, m_rows[row].key, m_rows[row].studentId);
    reload();
}

void PostListWindow::moveToArchive()
{
    // Debtors were refused by the list's own check; the move takes all of the students or none.
    moveListToArchive(m_db, m_prompter, m_rows, m_allowed, [this](const QVector<int> &ids, Prompter &prompter) {
        // The callback converts the ids to a QList and has the navigator move them, asking it to
        // refuse debtors.
        return Navigator::current().moveToArchive(this, QList<int>(ids.begin(), ids.end()), prompter,
                                                  Navigator::Debtors::Refuse);
    });
    // Reloads whatever the archive call decided.
    reload();
}

void PostListWindow::print()
{
    const ReportPaths &paths = ReportPaths::current();
    // The logo is the PostLogo.gif file in the installed folder, passed by path to the form.
    const QString logo = QDir(Folders::current().installed).filePath(QStringLiteral("PostLogo.gif"));
    showPage(this, m_prompter,
             postListForm(reports::LoadTemplate(paths.templates.postList), InstallationProfile::current().instituteName,
                          dateTimeText(), m_date->value(), logo, m_rows),
             paths.reports.postList);
}

} // namespace theory::ui
