/*
 * Carries the backup and archive commands from the main window to the backup functions and shows
 * their results. runBackup picks the folder from BackupPath, falling back to the school's Backup
 * folder, runs backupSchool under a wait cursor and turns the report's status into one message.
 * RestoreDialog lists the backup pairs of a folder and runs checkRestore before asking for
 * confirmation; it only records the chosen file, which chooseRestore hands back to its caller.
 * ArchiveWindow shows the archive's students, filtered by the stored search text, and keeps the
 * same student selected across each reload.
 */
#include "backup_commands.h"

#include "base/folders.h"
#include "base/installation_profile.h"
#include "base/number_text.h"
#include "base/prompter.h"
#include "base/settings.h"
#include "base/texts.h"
#include "backup/backup.h"
#include "calendar/solar_date.h"
#include "controls/ui/command_binder.h"
#include "data/database.h"
#include "users/permissions.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace backup::ui {

namespace {

// Sets the override cursor for as long as the object lives. The braces around each use end the
// wait cursor before any message box appears, and the destructor still restores the cursor if the
// call throws.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Returns true only for Status::Done. Every other status shows its message and returns false, so
// callers can tell whether a backup was written.
bool runBackup(Database &main, Database &archive, Prompter &prompter, bool openFolder)
{
    if (!users::require(143, prompter))
        return false;
    // Uses the same fallback as RestoreDialog's constructor, so the dialog opens on the folder
    // that backups are written to.
    QString folder = settings::text(QStringLiteral("BackupPath"));
    if (folder.isEmpty())
        folder = Folders::current().backup;
    Report r;
    {
        WaitCursor wait;
        // The file names come from today's solar day, so a second backup on the same day replaces
        // that day's pair.
        r = backupSchool(main, archive, folder, SolarDate::TodayValue());
    }
    switch (r.status) {
    case Status::Done:
        // On the server the folder is never opened and message 14083 is shown even when openFolder
        // is false. On SingleUser with openFolder false, success is silent.
        if (main.mode() == DatabaseMode::Network) {
            prompter.show(14083, texts::TitleMessage, Icon::Information);
        } else if (openFolder) {
            // The folder opens where a file manager is registered; the message says where the
            // files went in any case.
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
            prompter.showText(writtenText(r), texts::TitleMessage, Icon::Information);
        }
        return true;
    case Status::ToolMissing:
        prompter.show(15003, texts::TitleError, Icon::Stop);
        return false;
    // Message 15004 gets pg_dump's major version in {0} and the server's version in {1}.
    case Status::ToolTooOld:
        prompter.showText(texts::get(15004).replace(QStringLiteral("{0}"), r.toolVersion)
                              .replace(QStringLiteral("{1}"), r.serverVersion),
                          texts::TitleError, Icon::Stop, Buttons::Ok, 15004);
        return false;
    // Covers Failed and any other status: messages 14216 and 15005 on separate lines, followed by
    // the file that failed in native separators.
    default:
        prompter.showText(texts::get(14216) + QLatin1Char('\n') + texts::get(15005) + QLatin1Char('\n')
                              + QDir::toNativeSeparators(r.failedFile),
                          texts::TitleMessage, Icon::Stop, Buttons::Ok, 14216);
        return false;
    }
}

// Does nothing unless BackupOnExit is set. It passes openFolder as false, so a successful
// SingleUser backup at exit opens no folder and shows no message.
void backupOnExit(Database &main, Database &archive, Prompter &prompter)
{
    if (!settings::flag(QStringLiteral("BackupOnExit")))
        return;
    if (prompter.show(14133, texts::TitleQuestion, Icon::Question, Buttons::YesNo) == Answer::Yes)
        runBackup(main, archive, prompter, false);
}

RestoreDialog::RestoreDialog(Database &main, Database &archive, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_main(main), m_archive(archive), m_prompter(prompter)
{
    setObjectName(QStringLiteral("restoreDialog"));
    setWindowTitle(QStringLiteral("بازیابی اطلاعات از نسخه پشتیبان"));
    setLayoutDirection(Qt::RightToLeft);
    using C = RowTableModel<BackupPair>::Column;
    const Qt::Alignment lead = Qt::AlignLeading | Qt::AlignVCenter;
    // Each column turns a pair into text through its lambda. For example, a size of 3,670,016
    // bytes divided by 1,048,576 gives "3.5" in the megabyte column.
    m_model = new RowTableModel<BackupPair>(
        {
            C(QStringLiteral("روز نسخه پشتیبان"), 1600, lead,
              [](const BackupPair &p) { return SolarDate::ToText(p.date); }),
            C(QStringLiteral("زمان نوشتن"), 2000, lead,
              [](const BackupPair &p) {
                  // written is a Gregorian timestamp; its date is converted to a solar day and
                  // shown with the hour and minute.
                  const QDate d = p.written.date();
                  const SolarDate day = SolarDate::FromGregorian(d.year(), d.month(), d.day());
                  return SolarDate::ToText(day.Value()) + QStringLiteral("  ")
                         + p.written.time().toString(QStringLiteral("HH:mm"));
              }),
            C(QStringLiteral("حجم (مگابایت)"), 1400, Qt::AlignTrailing | Qt::AlignVCenter,
              [](const BackupPair &p) { return QString::number(double(p.size) / (1024.0 * 1024.0), 'f', 1); }),
            C(QStringLiteral("پرونده ها"), 4200, lead,
              [](const BackupPair &p) {
                  return QFileInfo(p.mainFile).fileName() + QStringLiteral(" ، ") + QFileInfo(p.archiveFile).fileName();
              }),
        },
        this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("pairList"));
    showAsList(m_view, m_model);

    m_folderLabel = new QLabel(this);
    m_folderLabel->setObjectName(QStringLiteral("folder"));
    m_folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *pick = new QPushButton(QStringLiteral("انتخاب پوشه ..."), this);
    auto *restore = new QPushButton(QStringLiteral("بازیابی"), this);
    restore->setObjectName(QStringLiteral("restore"));
    restore->setToolTip(QStringLiteral("جایگزینی اطلاعات فعلی با نسخه پشتیبان انتخاب شده"));
    auto *cancel = new QPushButton(QStringLiteral("انصراف"), this);

    auto *where = new QHBoxLayout;
    where->addWidget(new QLabel(QStringLiteral("پوشه:"), this));
    where->addWidget(m_folderLabel, 1);
    where->addWidget(pick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(restore);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(where);
    layout->addWidget(m_view, 1);
    // The note below the list depends on the mode: 15010 for the server, 15009 otherwise.
    layout->addWidget(new QLabel(main.mode() == DatabaseMode::Network ? texts::get(15010) : texts::get(15009), this));
    layout->addLayout(buttons);

    connect(pick, &QPushButton::clicked, this, [this] {
        // The picker starts at the folder currently shown. It returns an empty string on cancel,
        // so the list stays as it was.
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("پوشه نسخه های پشتیبان"), m_folder);
        if (!folder.isEmpty())
            setFolder(folder);
    });
    // The button and a double click both go through restoreChosen, so each path runs the same
    // check and confirmation.
    connect(restore, &QPushButton::clicked, this, [this] { restoreChosen(); });
    connect(m_view, &QTableView::doubleClicked, this, [this] { restoreChosen(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    QString folder = settings::text(QStringLiteral("BackupPath"));
    if (folder.isEmpty())
        folder = Folders::current().backup;
    setFolder(folder);
    resize(900, 480);
}

// Stores the folder, shows it and refills the list from backupPairs, which returns the newest day
// first; selecting row 0 therefore picks the newest pair.
void RestoreDialog::setFolder(const QString &folder)
{
    m_folder = folder;
    m_folderLabel->setText(QDir::toNativeSeparators(folder));
    const QList<BackupPair> pairs = backupPairs(folder, m_main.mode());
    m_model->setRows(QVector<BackupPair>(pairs.begin(), pairs.end()));
    selectListRow(m_view, 0);
}

const BackupPair *RestoreDialog::pairAt(int row) const
{
    return m_model->rowAt(m_model->index(row, 0));
}

void RestoreDialog::choose(int row)
{
    selectListRow(m_view, row);
}

void RestoreDialog::restoreChosen()
{
    const BackupPair *pair = m_model->rowAt(m_view->currentIndex());
    // With no row selected the folder itself is passed, and checkRestore then looks at that
    // folder's newest pair.
    const QString from = pair ? pair->mainFile : m_folder;
    Report check;
    {
        WaitCursor wait;
        // The check runs while the school is still open, so a refusal leaves everything in place.
        // restoreMessage supplies both the text and the message number shown.
        check = checkRestore(InstallationProfile::current(), m_main, m_archive, from);
    }
    if (check.status != Status::Done) {
        const RestoreMessage m = restoreMessage(check, from);
        m_prompter.showText(m.text, texts::TitleError, Icon::Stop, Buttons::Ok, m.id);
        return;
    }
    // {0} in message 15008 becomes the chosen pair's solar day.
    const QString question = texts::get(15008).replace(QStringLiteral("{0}"), SolarDate::ToText(pair->date));
    if (m_prompter.showText(question, texts::TitleQuestion, Icon::Exclamation, Buttons::YesNo, 15008) != Answer::Yes)
        return;
    // m_chosen is set only after the user answers Yes, so chosenFile() stays empty for a refusal,
    // a No or a cancel.
    m_chosen = pair->mainFile;
    accept();
}

// Returns an empty string when right 143 is missing or the dialog is not accepted; otherwise it
// returns the main file of the confirmed pair.
QString chooseRestore(Database &main, Database &archive, Prompter &prompter, QWidget *parent)
{
    if (!users::require(143, prompter))
        return {};
    RestoreDialog dialog(main, archive, prompter, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.chosenFile() : QString();
}

bool moveChosenToArchive(Database &main, Database &archive, const QList<int> &studentIds,
                         Prompter &prompter)
{
    if (!users::require(13, prompter))
        return false;
    // An empty selection shows message 14129 and moves nothing.
    if (studentIds.isEmpty()) {
        prompter.show(14129, texts::TitleMessage, Icon::Information);
        return false;
    }
    BatchOutcome out;
    {
        // DebtorRule::Ask passes the question about debtors to the prompter. The result counts as
        // success only when out.moved holds at least one student.
        out = moveAllToArchive(main, archive, studentIds, prompter, SolarDate::TodayValue(), DebtorRule::Ask);
    }
    return !out.moved.isEmpty();
}

// The balance column shows credit minus debit through numbertext, and a registration day of 0 is
// shown as "-".
ArchiveWindow::ArchiveWindow(Database &main, Database &archive, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_main(main), m_archive(archive), m_prompter(prompter)
{
    setWindowTitle(QStringLiteral("بایگانی"));
    setLayoutDirection(Qt::RightToLeft);
    using C = RowTableModel<ArchivedStudent>::Column;
    const Qt::Alignment lead = Qt::AlignLeading | Qt::AlignVCenter;
    m_model = new RowTableModel<ArchivedStudent>(
        {
            C(QStringLiteral("فعال"), 500, Qt::AlignCenter,
              [](const ArchivedStudent &s) { return s.active ? QStringLiteral("✓") : QString(); }),
            C(QStringLiteral("کد"), 900, lead, [](const ArchivedStudent &s) { return QString::number(s.id); }),
            C(QStringLiteral("ثبت نام"), 1300, lead,
              [](const ArchivedStudent &s) { return s.regDate == 0 ? QStringLiteral("-") : SolarDate::ToText(s.regDate); }),
            C(QStringLiteral("نام"), 1600, lead, [](const ArchivedStudent &s) { return s.name; }),
            C(QStringLiteral("نام خانوادگی"), 2000, lead, [](const ArchivedStudent &s) { return s.family; }),
            C(QStringLiteral("تلفن"), 1500, lead, [](const ArchivedStudent &s) { return s.tel; }),
            C(QStringLiteral("حساب عملی"), 1500, Qt::AlignTrailing | Qt::AlignVCenter,
              [](const ArchivedStudent &s) { return numbertext::format(s.credit - s.debit); }),
        },
        this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("archiveList"));
    showAsList(m_view, m_model);

    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setPlaceholderText(QStringLiteral("کد، نام، نام خانوادگی، تلفن، کد ملی ..."));
    auto *searchButton = new QPushButton(QStringLiteral("جستجو"), this);
    searchButton->setToolTip(QStringLiteral("جستجو\nF7"));
    auto *jumpButton = new QPushButton(QStringLiteral("پرش"), this);
    jumpButton->setToolTip(QStringLiteral("پرش به هنرجوی دلخواه\nF9"));
    auto *backButton = new QPushButton(QStringLiteral("انتقال به جدول هنرجویان"), this);
    backButton->setObjectName(QStringLiteral("moveBack"));
    backButton->setToolTip(QStringLiteral("انتقال هنرجوی انتخاب شده از بایگانی به جدول هنرجویان\nEnter"));
    auto *closeButton = new QPushButton(QStringLiteral("بستن"), this);

    auto *tools = new QHBoxLayout;
    tools->addWidget(new QLabel(QStringLiteral("جستجو:"), this));
    tools->addWidget(m_searchField, 1);
    tools->addWidget(searchButton);
    tools->addWidget(jumpButton);
    tools->addWidget(backButton);
    tools->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_view, 1);

    connect(searchButton, &QPushButton::clicked, this, [this] { search(m_searchField->text()); });
    connect(m_searchField, &QLineEdit::returnPressed, this, [this] { search(m_searchField->text()); });
    connect(backButton, &QPushButton::clicked, this, [this] { moveBack(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_view, &QTableView::doubleClicked, this, [this] { moveBack(); });
    // Each shortcut is parented to the window, so it fires only while this window has focus and is
    // deleted with it.
    auto key = [this](const QKeySequence &k, std::function<void()> f) {
        auto *s = new QShortcut(k, this);
        connect(s, &QShortcut::activated, this, std::move(f));
    };
    key(QKeySequence(Qt::Key_F7), [this] {
        m_searchField->setFocus();
        m_searchField->selectAll();
    });
    key(QKeySequence(Qt::Key_F9), [this] {
        bool ok = false;
        // Accepts codes from 0 to the largest int. A code that is not in the list shows message
        // 14193 and leaves the selection unchanged.
        const int id = QInputDialog::getInt(this, QStringLiteral("پرش"), QStringLiteral("کد هنرجو:"), 0, 0,
                                            2147483647, 1, &ok);
        if (ok && !jumpTo(id))
            m_prompter.show(14193, texts::TitleMessage, Icon::Information);
    });
    key(QKeySequence(QStringLiteral("Ctrl+Q")), [this] { reload(); });
    // Enter in the list moves the chosen student back; in the search field it searches.
    key(QKeySequence(Qt::Key_Return), [this] {
        if (m_view->hasFocus())
            moveBack();
    });
    resize(900, 560);
    // Fills the list only after all the widgets exist, because reload reads the view's current
    // row.
    reload();
}

// If archivedStudents fails, the old rows stay and only the database error is shown.
void ArchiveWindow::reload()
{
    // Remembers the selected student so the same row can be selected again after the rows are
    // replaced; with no selection this is 0.
    const int keep = currentId();
    QList<ArchivedStudent> rows;
    if (!archivedStudents(m_archive, m_search, &rows)) {
        m_prompter.databaseError();
        return;
    }
    m_model->setRows(QVector<ArchivedStudent>(rows.begin(), rows.end()));
    // Falls back to the first row when the remembered student is no longer listed.
    if (!jumpTo(keep))
        selectListRow(m_view, 0);
}

void ArchiveWindow::search(const QString &text)
{
    // The trimmed text is stored, so later reloads (Ctrl+Q or after a move back) keep the same
    // filter.
    m_search = text.trimmed();
    reload();
}

bool ArchiveWindow::jumpTo(int id)
{
    // findRow gives a negative row when no student has that code.
    const int row = m_model->findRow([id](const ArchivedStudent &s) { return s.id == id; });
    if (row < 0)
        return false;
    selectListRow(m_view, row);
    return true;
}

int ArchiveWindow::currentId() const
{
    const ArchivedStudent *s = m_model->rowAt(m_view->currentIndex());
    return s ? s->id : 0;
}

void ArchiveWindow::moveBack()
{
    const int id = currentId();
    // A code of 0 means no row is selected, so Enter or a double click on an empty list does
    // nothing.
    if (id <= 0)
        return;
    const MoveResult r = moveFromArchive(m_main, m_archive, id, m_prompter);
    // Reloads after any outcome except a cancel, so the student moved back leaves the list and the
    // selection falls back to the first row.
    if (r != MoveResult::Cancelled)
        reload();
}

// Binds only backup and archive. The archive window runs modally on the stack, parented to the
// main window, and is destroyed when exec returns.
void bindCommands(CommandBinder &b, const CommandServices &s)
{
    QWidget *frame = b.mainWindow();
    b.bind(QStringLiteral("file.backup"), [s] { runBackup(s.main, s.archive, s.prompter); });
    b.bind(QStringLiteral("file.archive"), [s, frame] {
        ArchiveWindow window(s.main, s.archive, s.prompter, frame);
        window.exec();
    });
}

} // namespace backup::ui
