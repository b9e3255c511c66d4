// The backup command, the exit question and the archive window, over real SQLite files.
#include "backup_fixture.h"

#include "base/settings.h"
#include "backup/ui/backup_commands.h"
#include "support/recording_navigator.h"
#include "data/tables.h"
#include "students/ui/student_table_window.h"
#include "users/permissions.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <initializer_list>

namespace {

// Fixture for the backup windows. Each test gets a fresh temporary folder in out for its copies,
// and TearDown undoes the global state that tests change: the registered work-group table, the
// login, and the BackupPath and BackupOnExit settings.
class BackupWindows : public ::testing::Test
{
protected:
    // Owns the work-group table that logIn registers globally, so it has to stay alive for as long
    // as that registration stands.
    std::unique_ptr<CWorkGroupSet> groups;
    QTemporaryDir out;

    // Order matters here: the global registration is cleared before the set it points to is
    // destroyed, so that no global pointer is left to a freed table.
    void TearDown() override
    {
        users::setWorkGroupTable(nullptr);
        groups.reset();
        // A default-constructed LoginState logs the user out, so the next test starts with no user
        // or group.
        LoginState::current() = LoginState();
        // Both settings are blanked so that a later test never inherits this test's folder or its
        // exit question.
        settings::setText(QStringLiteral("BackupPath"), QString());
        settings::setNumber(QStringLiteral("BackupOnExit"), 0);
    }

    // Rebuilds the single work group 3 with a permission string of 170 '1' characters, turns off
    // the positions listed in missing, and logs in user 7 in that group. For example, logIn(main,
    // {143}) grants every right except position 143, which the tests use to get the 14062 refusal.
    void logIn(Database &db, std::initializer_list<int> missing = {})
    {
        // Every index in missing must lie in 0..169, the length of this string.
        QString rights(170, QLatin1Char('1'));
        for (int n : missing)
            rights[n] = QLatin1Char('0');
        // Deleting first lets logIn be called twice in one test, as the first test does, without a
        // second row carrying ID 3.
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM tWorkGroup")));
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tWorkGroup (ID, Name, Permission) VALUES (3, 'g', ?)"), {rights}));
        groups = std::make_unique<CWorkGroupSet>(db);
        ASSERT_TRUE(groups->Open());
        users::setWorkGroupTable(groups.get());
        LoginState::current().userId = 7;
        LoginState::current().groupId = 3;
    }

    // Returns only regular files, so a count of 2 means the two written copies. A folder that does
    // not exist gives an empty list.
    QStringList written(const QString &folder) { return QDir(folder).entryList(QDir::Files); }
};

TEST_F(BackupWindows, BackupCommandChecksItsRightAndNamesTheFileThatFailed)
{
    ZV_OPEN_PAIR(pair, Backend::Sqlite);
    Database &main = pair.main.db();
    const QString folder = out.filePath(QStringLiteral("copies"));
    settings::setText(QStringLiteral("BackupPath"), folder);

    // Without right 143 the command must refuse with 14062 and leave the folder without files.
    logIn(main, {143});
    ScriptedPrompter denied;
    EXPECT_FALSE(backup::ui::runBackup(main, pair.archive.db(), denied, false));
    EXPECT_EQ(denied.ids(), QList<int>{14062});
    EXPECT_TRUE(written(folder).isEmpty());

    logIn(main);
    ScriptedPrompter done;
    // Passing false as the last argument means no message on success, and two files appear: one
    // copy of the main database and one of the archive.
    EXPECT_TRUE(backup::ui::runBackup(main, pair.archive.db(), done, false));
    EXPECT_TRUE(done.ids().isEmpty());
    EXPECT_EQ(written(folder).size(), 2);

    // From the menu: the message names the folder and both files with their sizes, whether or
    // not a file manager shows the folder (none here).
    ScriptedPrompter told;
    EXPECT_TRUE(backup::ui::runBackup(main, pair.archive.db(), told, true));
    ASSERT_EQ(told.shown().size(), 1);
    const QString text = told.shown().first().text;
    // The message shows the folder as an absolute path with native separators, so the expectation
    // is built the same way.
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(QDir(folder).absolutePath()))) << text.toStdString();
    for (const QString &file : written(folder))
        EXPECT_TRUE(text.contains(QFileInfo(file).fileName() + QStringLiteral(" ("))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("مگابایت")));

    // A path under a file cannot be a folder: 14216 with the file it could not write.
    QFile blocker(out.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The first file written under a path whose parent is a regular file cannot be created, so the
    // backup fails.
    settings::setText(QStringLiteral("BackupPath"), blocker.fileName() + QStringLiteral("/x"));
    ScriptedPrompter failed;
    EXPECT_FALSE(backup::ui::runBackup(main, pair.archive.db(), failed, false));
    // ASSERT rather than EXPECT, so that shown().first() below is never called on an empty list.
    ASSERT_EQ(failed.ids(), QList<int>{14216});
    EXPECT_TRUE(failed.shown().first().text.contains(QStringLiteral("/x"))) << failed.shown().first().text.toStdString();
}

// The cases share one folder and run in order, so the file counts add up. The first two cases
// write nothing, which is why the last case expects exactly 2. When BackupOnExit is 0, nothing is
// asked even though a Yes is scripted.
TEST_F(BackupWindows, ExitQuestionBacksUpOnlyOnYes)
{
    ZV_OPEN_PAIR(pair, Backend::Sqlite);
    Database &main = pair.main.db();
    logIn(main);
    const QString folder = out.filePath(QStringLiteral("exit"));
    settings::setText(QStringLiteral("BackupPath"), folder);
    struct Case {
        int setting;
        Answer answer;
        QList<int> ids;
        int files;
    } cases[] = {
        {0, Answer::Yes, {}, 0},
        {1, Answer::No, {14133}, 0},
        {1, Answer::Yes, {14133}, 2},
    };
    for (const Case &c : cases) {
        settings::setNumber(QStringLiteral("BackupOnExit"), c.setting);
        // One scripted answer per case, used for the 14133 question when it is asked.
        ScriptedPrompter prompter({c.answer});
        backup::ui::backupOnExit(main, pair.archive.db(), prompter);
        EXPECT_EQ(prompter.ids(), c.ids) << c.setting;
        EXPECT_EQ(written(folder).size(), c.files) << c.setting;
    }
}

TEST_F(BackupWindows, ArchiveWindowSearchesAndMovesTheChosenStudentBack)
{
    ZV_OPEN_PAIR(pair, Backend::Sqlite);
    Database &main = pair.main.db();
    Database &archive = pair.archive.db();
    // Three archived students; 8103 is the highest code.
    for (int id : {8001, 8002, 8103})
        ASSERT_TRUE(pair.addStudent(archive, id));
    // The practical balance is credit less debit: here a debt of 500.
    ASSERT_TRUE(archive.exec(QStringLiteral("UPDATE tStudents SET Credit = 0")));
    // The single Yes answers the 14132 question that moveBack asks.
    ScriptedPrompter prompter({Answer::Yes});
    backup::ui::ArchiveWindow window(main, archive, prompter);
    EXPECT_EQ(window.rowCount(), 3);
    // The list is ordered by descending code, so the current row starts on 8103.
    EXPECT_EQ(window.currentId(), 8103) << "newest code first";
    auto *view = window.findChild<QTableView *>(QStringLiteral("archiveList"));
    ASSERT_NE(view, nullptr);
    // Column 6 shows the balance. With Credit set to 0 it reads -500, the debit left by
    // addStudent.
    EXPECT_EQ(view->model()->index(0, 6).data().toString(), QStringLiteral("-500"));

    // "80" appears in 8001 and 8002 but not in 8103, which leaves two rows.
    window.search(QStringLiteral("80"));
    EXPECT_EQ(window.rowCount(), 2);
    ASSERT_TRUE(window.jumpTo(8001));
    // Showing the window and saving a picture to /tmp gives a visual record; no assertion depends
    // on it.
    window.show();
    window.grab().save(QStringLiteral("/tmp/bk-archive-window.png"));
    // Once Yes is given, 8001 leaves the archive for the main database and drops out of the
    // filtered list.
    window.moveBack();
    EXPECT_EQ(prompter.ids(), QList<int>{14132});
    EXPECT_EQ(window.rowCount(), 1);
    EXPECT_EQ(pair.count(main, 8001), 1);
    EXPECT_EQ(pair.count(archive, 8001), 0);

    // An empty search lists the whole archive again (8002 and 8103), and 8001 can no longer be
    // found there.
    window.search(QString());
    EXPECT_EQ(window.rowCount(), 2);
    EXPECT_FALSE(window.jumpTo(8001));
}

// The student table's command moves the chosen student (by code) and reloads; a debtor is asked.
TEST_F(BackupWindows, StudentTableMovesTheChosenStudentToTheArchive)
{
    ZV_OPEN_PAIR(pair, Backend::Sqlite);
    Database &main = pair.main.db();
    Database &archive = pair.archive.db();
    logIn(main);
    ASSERT_TRUE(pair.addStudent(main, 1001));
    // The true argument makes 1002 the debtor that the 15001 question is about.
    ASSERT_TRUE(pair.addStudent(main, 1002, true));
    // Both students are marked active, so the table lists two rows.
    ASSERT_TRUE(main.exec(QStringLiteral("UPDATE tStudents SET Active = 1")));
    ScriptedPrompter prompter({Answer::No});
    RecordingNavigator navigator;
    // The navigator records each archive request, and the lambda performs the real move over this
    // test's two databases, captured by reference.
    navigator.archiveMover = [&](const QList<int> &ids, Prompter &p) {
        return backup::ui::moveChosenToArchive(main, archive, ids, p);
    };
    students::ui::StudentTableWindow table(main, &archive, prompter);
    ASSERT_EQ(table.rowCount(), 2);
    auto *command = table.findChild<QPushButton *>(QStringLiteral("archiveButton"));
    ASSERT_NE(command, nullptr);

    ASSERT_TRUE(table.selectCode(1002));
    command->click();
    // Answering No to 15001 keeps the debtor in the main database.
    EXPECT_EQ(prompter.ids(), QList<int>{15001}) << "the debtor is asked, and No keeps him";
    EXPECT_EQ(pair.count(main, 1002), 1);

    ASSERT_TRUE(table.selectCode(1001));
    table.show();
    table.grab().save(QStringLiteral("/tmp/bk-student-table.png"));
    command->click();
    EXPECT_EQ(pair.count(main, 1001), 0);
    EXPECT_EQ(pair.count(archive, 1001), 1);
    EXPECT_EQ(table.rowCount(), 1);
    EXPECT_FALSE(table.selectCode(1001));
    // There is one recorded call per click, the refused one included; the second call carries only
    // code 1001.
    ASSERT_EQ(navigator.calls.size(), 2);
    EXPECT_EQ(navigator.calls[1].ids, QList<int>{1001});
}

} // namespace

namespace {

// The restore dialog over a folder of three days' pairs: listed newest day first; a damaged pair
// is refused before anything is asked; a good one is asked about (15008) and chosen only on Yes.
TEST_F(BackupWindows, RestoreDialogChecksThePairBeforeItAsks)
{
    ZV_OPEN_PAIR(pair, Backend::Sqlite);
    Database &main = pair.main.db();
    logIn(main);
    const QString folder = out.filePath(QStringLiteral("copies"));
    // Each day is a YYYYMMDD number; 14030930 gives the pair Velmora-1403_9_30.db and
    // Archive-1403_9_30.db.
    for (const int day : {14030930, 14031103, 14021229})
        ASSERT_EQ(backup::backupSchool(main, pair.archive.db(), folder, day).status, backup::Status::Done);
    // The newest day's archive file spoilt, and half a pair that does not count.
    ASSERT_TRUE(writeFile(QDir(folder).filePath(QStringLiteral("Archive-1403_11_3.db")), QByteArray(4096, 'z')));
    // A main copy for 14040101 with no archive partner is half a pair and must not be counted,
    // which keeps pairCount at 3.
    ASSERT_TRUE(QFile::copy(QDir(folder).filePath(QStringLiteral("Velmora-1403_9_30.db")),
                            QDir(folder).filePath(QStringLiteral("Velmora-1404_1_1.db"))));

    // The answers are used in order: No for the first 15008 question and Yes for the second.
    ScriptedPrompter prompter({Answer::No, Answer::Yes});
    backup::ui::RestoreDialog dialog(main, pair.archive.db(), prompter);
    dialog.setFolder(folder);
    ASSERT_EQ(dialog.pairCount(), 3);
    QList<int> days;
    for (int row = 0; row < dialog.pairCount(); ++row)
        days << dialog.pairAt(row)->date;
    // Rows run newest day first, and the damaged pair is still listed at row 0.
    EXPECT_EQ(days, (QList<int>{14031103, 14030930, 14021229}));
    EXPECT_GT(dialog.pairAt(1)->size, 0);

    // The damaged pair is refused with 15012, naming the spoilt archive file, before any question
    // is asked, and nothing is chosen.
    dialog.choose(0);
    dialog.restoreChosen();
    ASSERT_EQ(prompter.ids(), QList<int>{15012});
    EXPECT_TRUE(prompter.shown().first().text.contains(QStringLiteral("Archive-1403_11_3.db")));
    EXPECT_TRUE(dialog.chosenFile().isEmpty());

    // Row 1 is 14030930. Its question shows the date as 1403/09/30, and only the Yes answer sets
    // chosenFile to the main copy and accepts the dialog.
    dialog.choose(1);
    dialog.restoreChosen(); // No
    dialog.restoreChosen(); // Yes
    EXPECT_EQ(prompter.ids(), (QList<int>{15012, 15008, 15008}));
    EXPECT_TRUE(prompter.shown()[1].text.contains(QStringLiteral("1403/09/30"))) << prompter.shown()[1].text.toStdString();
    EXPECT_EQ(dialog.chosenFile(), QDir(folder).filePath(QStringLiteral("Velmora-1403_9_30.db")));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // An empty folder: the button says there is nothing to restore.
    ScriptedPrompter empty;
    backup::ui::RestoreDialog none(main, pair.archive.db(), empty);
    // A folder that does not exist has no pairs, so restoring reports 15011.
    none.setFolder(out.filePath(QStringLiteral("nothing")));
    none.restoreChosen();
    EXPECT_EQ(empty.ids(), QList<int>{15011});

    // Without the backup right the dialog does not open.
    logIn(main, {143});
    ScriptedPrompter denied;
    // chooseRestore returns an empty path and shows only 14062 when right 143 is missing.
    EXPECT_TRUE(backup::ui::chooseRestore(main, pair.archive.db(), denied, nullptr).isEmpty());
    EXPECT_EQ(denied.ids(), QList<int>{14062});
}

} // namespace
