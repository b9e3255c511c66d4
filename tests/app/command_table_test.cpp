#include "app/command_table.h"
#include "app/startup_rules.h"
#include "command_rights.h"
#include "users/rights_catalogue.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QKeySequence>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using commands::Command;

// Every right a command asks for is a right of the catalogue (a "-" slot can never be granted by
// the rights editor, so a command behind it would be closed to everyone but the supervisor).
TEST(CommandTable, RightsAreCatalogueEntriesAndOneTargetHasOneRight)
{
    QHash<QString, int> rightOf;
    for (const Command &c : commands::all()) {
        ASSERT_FALSE(c.target.isEmpty()) << c.caption.toStdString();
        EXPECT_TRUE(c.right == -1 || (c.right >= 0 && !users::isEmptyRight(c.right)))
            << c.target.toStdString() << " right " << c.right;
        EXPECT_NE(c.menu.isEmpty(), c.panelPage < 0) << c.target.toStdString() << ": on a menu or a panel page";
        if (rightOf.contains(c.target)) {
            EXPECT_EQ(rightOf.value(c.target), c.right) << c.target.toStdString() << " differs between its places";
        }
        rightOf.insert(c.target, c.right);
    }
}

// The rights the window's commands are written with, and those taken from the catalogue where
// no right was written for the command.
TEST(CommandTable, CommandsCarryTheirRights)
{
    const std::pair<const char *, int> cases[] = {
        {"file.settings", 141},        {"file.balanceUpdate", 142}, {"file.backup", 143},
        {"file.restore", 143},
        {"file.archive", 144},         {"file.editor", 146},        {"file.logOff", 147},
        {"view.notes", 148},           {"view.planner", 149},       {"view.holidays", 150},
        {"view.phoneBook", 151},       {"file.cashBox", -1},        {"file.exit", -1},
        {"students.register", 1},      {"students.theory", 2},      {"students.status", 3},
        {"students.edit", 5},          {"students.receipt", 8},     {"students.delete", 10},
        {"educators.hire", 47},        {"educators.board", 50},     {"sessions.shifts", 58},
        {"accounting.instituteReceipt", 72}, {"accounting.creditors", 75}, {"journal.general", 78},
        {"sessions.workReport", 80},   {"accounting.periodEnd", 86}, {"theory.exams", 87},
        {"employees.payment", 106},    {"users.create", 122},       {"users.workGroups", 125},
        {"page.students", -1},         {"page.users", -1},
    };
    for (const auto &[target, right] : cases) {
        const Command *c = commands::find(QLatin1String(target));
        ASSERT_NE(c, nullptr) << target;
        EXPECT_EQ(c->right, right) << target;
    }
}

TEST(CommandTable, PersianKeysAreTheSameKeysOfThePersianKeyboard)
{
    const std::pair<const char *, QString> cases[] = {
        {"Ctrl+W", QStringLiteral("Ctrl+ص")}, {"Ctrl+L", QStringLiteral("Ctrl+م")}, {"Ctrl+D", QStringLiteral("Ctrl+ی")},
        {"Ctrl+C", QStringLiteral("Ctrl+ز")}, {"Ctrl+R", QStringLiteral("Ctrl+ق")}, {"Ctrl+J", QStringLiteral("Ctrl+ت")},
        {"Ctrl+O", QStringLiteral("Ctrl+خ")}, {"Ctrl+1", QStringLiteral("Ctrl+۱")}, {"Ctrl+5", QStringLiteral("Ctrl+۵")},
        {"F11", QString()},                   {"Ctrl+F12", QString()},              {"Alt+F4", QString()},
        {"", QString()},
    };
    for (const auto &[latin, persian] : cases)
        EXPECT_EQ(commands::persianKey(QLatin1String(latin)), persian) << latin;
}

// A key runs one command: two targets on one key (or on the same Persian key) would make both
// ambiguous and neither would run.
TEST(CommandTable, NoTwoTargetsShareAKey)
{
    QHash<QString, QString> owner;
    for (const Command &c : commands::all()) {
        if (c.key.isEmpty())
            continue;
        for (const QString &key : {c.key, commands::persianKey(c.key)}) {
            if (key.isEmpty())
                continue;
            EXPECT_TRUE(!owner.contains(key) || owner.value(key) == c.target)
                << key.toStdString() << ": " << owner.value(key).toStdString() << " and " << c.target.toStdString();
            owner.insert(key, c.target);
        }
    }
    // The keys the main view handles.
    for (const auto &[key, target] : {std::pair<const char *, const char *>{"Ctrl+1", "page.students"},
                                      {"Ctrl+5", "page.users"}, {"Ctrl+C", "view.planner"}, {"Ctrl+D", "view.notes"},
                                      {"Ctrl+R", "view.holidays"}, {"Ctrl+O", "file.settings"},
                                      {"Ctrl+W", "file.cashBox"}, {"Ctrl+J", "view.phoneBook"},
                                      {"Ctrl+F12", "view.sideBar"}, {"Ctrl+L", "file.logOff"}, {"F11", "view.clock"}})
        EXPECT_EQ(owner.value(QLatin1String(key)), QLatin1String(target)) << key;
}

TEST(CommandTable, PanelPagesAndTablePages)
{
    const int itemCounts[] = {11, 12, 15, 5, 4};
    const int codes[] = {1024, 1028, 1064, 1032, 1048};
    const int rights[] = {0, 46, 71, 101, 121};
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(commands::panelItems(n).size(), itemCounts[n]) << n;
        const commands::TablePage *page = commands::pageByPanel(n);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->code, codes[n]);
        EXPECT_EQ(page->right, rights[n]);
        EXPECT_EQ(commands::pageByCode(codes[n]), page);
    }
    EXPECT_TRUE(commands::panelItems(5).isEmpty());
    EXPECT_TRUE(commands::panelItems(-1).isEmpty());
    EXPECT_EQ(commands::pageByCode(0), nullptr);
    // Items that share a caption on several pages run different commands.
    EXPECT_EQ(commands::panelItems(1).at(2).target, QStringLiteral("educators.edit"));
    EXPECT_EQ(commands::panelItems(3).at(1).target, QStringLiteral("employees.edit"));
    EXPECT_EQ(commands::panelItems(4).at(1).target, QStringLiteral("users.edit"));
}

TEST(CommandTable, ToolBarRunsMenuCommands)
{
    QStringList texts;
    for (const commands::ToolButton &b : commands::toolBar()) {
        texts << b.text;
        if (b.target.isEmpty())
            continue;
        const Command *c = commands::find(b.target);
        ASSERT_NE(c, nullptr) << b.target.toStdString();
        EXPECT_FALSE(c->menu.isEmpty()) << b.target.toStdString();
    }
    EXPECT_EQ(texts.first(), QStringLiteral("هنرجویان"));
    EXPECT_EQ(texts.size(), 13);
    EXPECT_EQ(commands::menuTitles().first(), QStringLiteral("پرونده"));
    EXPECT_EQ(commands::menuTitles().last(), QStringLiteral("راهنما"));
}

TEST(CommandTable, StatusTipAddsTheKeyOnlyWhereTheHintHasNoSecondLine)
{
    Command c;
    c.caption = QStringLiteral("نوسازی");
    c.hint = QStringLiteral("نوسازی جدول");
    c.key = QStringLiteral("Ctrl+Q");
    EXPECT_EQ(commands::statusTip(c), QStringLiteral("نوسازی جدول \nCtrl+Q"));
    c.hint = QStringLiteral("نمایش دفترچه تلفن\nدفترچه");
    EXPECT_EQ(commands::statusTip(c), c.hint);
    c.hint.clear();
    c.key.clear();
    EXPECT_EQ(commands::statusTip(c), QStringLiteral("نوسازی"));
}

TEST(CommandTable, ClockSizesAndVersionText)
{
    const std::pair<int, int> sizes[] = {{0, 30}, {1, 50}, {2, 75}, {3, 115}, {4, 150}, {5, 75}, {-1, 75}};
    for (const auto &[setting, pixels] : sizes)
        EXPECT_EQ(commands::clockPixels(setting), pixels) << setting;
    EXPECT_EQ(commands::versionText(390006), QStringLiteral("3.90.006"));
    EXPECT_EQ(commands::versionText(412345), QStringLiteral("4.12.345"));
}

TEST(HelpFile, SchoolFolderFirstThenTheProgramsOwn)
{
    QTemporaryDir school, program;
    const QString programHelp = program.filePath(QStringLiteral("share/zorvand/Help"));
    ASSERT_TRUE(QDir().mkpath(programHelp));
    const QString schoolHelp = school.filePath(QStringLiteral("Help"));
    ASSERT_TRUE(QDir().mkpath(schoolHelp));
    EXPECT_TRUE(startup::helpFile(schoolHelp, program.path(), QStringLiteral("help.htm")).isEmpty());
    auto touch = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    };
    ASSERT_TRUE(touch(programHelp + QStringLiteral("/help.htm")));
    EXPECT_EQ(startup::helpFile(schoolHelp, program.path(), QStringLiteral("help.htm")),
              QFileInfo(programHelp + QStringLiteral("/help.htm")).absoluteFilePath());
    ASSERT_TRUE(touch(schoolHelp + QStringLiteral("/help.htm")));
    EXPECT_EQ(startup::helpFile(schoolHelp, program.path(), QStringLiteral("help.htm")),
              QFileInfo(schoolHelp + QStringLiteral("/help.htm")).absoluteFilePath());
    EXPECT_TRUE(startup::helpFile(schoolHelp, program.path(), QStringLiteral("KeyboardShortcut.htm")).isEmpty());
}

// Each guarded command asks for the right whose catalogue text names what it does, in every
// place it appears: a command moved to a neighbouring number would open the window to the wrong
// group of users. The expected rights are the catalogue's words, not numbers taken from the table.
TEST(CommandTable, EachCommandAsksForTheCatalogueRightNamedForIt)
{
    const QHash<QString, QString> rightText = expectedRightTexts();
    QSet<QString> seen;
    for (const Command &c : commands::all()) {
        if (c.right < 0) {
            EXPECT_FALSE(rightText.contains(c.target)) << c.target.toStdString() << " is open to everyone";
            continue;
        }
        ASSERT_TRUE(rightText.contains(c.target)) << c.target.toStdString() << " has no expected right here";
        EXPECT_EQ(users::rightDescription(c.right), rightText.value(c.target))
            << c.target.toStdString() << " asks for right " << c.right;
        seen.insert(c.target);
    }
    for (auto it = rightText.cbegin(); it != rightText.cend(); ++it)
        EXPECT_TRUE(seen.contains(it.key())) << it.key().toStdString() << " is not in the command table";
}

namespace {

const char *const kHelpPages[] = {"help.htm", "KeyboardShortcut.htm"};

QString helpPage(const QString &name)
{
    QFile f(QStringLiteral(ZV_SOURCE_DIR "/resources/help/") + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QSet<QString> idsOf(const QString &html)
{
    static const QRegularExpression id(QStringLiteral("\\bid=\"([^\"]+)\""));
    QSet<QString> out;
    for (auto it = id.globalMatch(html); it.hasNext();)
        out.insert(it.next().captured(1));
    return out;
}

} // namespace

// Every picture and every link of the help names a file of resources/help (the help window reads
// only the packaged pages), and every "#anchor" an id of the page it points into.
TEST(HelpPages, EveryPictureAndLinkNamesAFileAndAnAnchorThatExist)
{
    static const QRegularExpression reference(QStringLiteral("<(img|a)\\b[^>]*\\b(src|href)=\"([^\"]*)\""));
    int count = 0;
    for (const char *page : kHelpPages) {
        const QString html = helpPage(QLatin1String(page));
        ASSERT_FALSE(html.isEmpty()) << page;
        for (auto it = reference.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(3);
            ++count;
            const QString file = target.section(QLatin1Char('#'), 0, 0);
            const QString anchor = target.section(QLatin1Char('#'), 1);
            const QString into = file.isEmpty() ? QString::fromLatin1(page) : file;
            const QString path = QStringLiteral(ZV_SOURCE_DIR "/resources/help/") + into;
            EXPECT_TRUE(!into.contains(QLatin1Char(':')) && QFileInfo(path).isFile())
                << page << ": \"" << target.toStdString() << "\" names no file of the help";
            if (!anchor.isEmpty()) {
                EXPECT_TRUE(idsOf(helpPage(into)).contains(anchor))
                    << page << ": \"" << target.toStdString() << "\" names no id of " << into.toStdString();
            }
        }
    }
    EXPECT_GT(count, 0) << "no link read at all: the pattern no longer matches the markup";
}

// Every key combination with Ctrl, Alt or Shift the help names is a command's key in the table
// (Latin or the same key on the Persian keyboard), or one of the keys windows bind themselves,
// each checked in its window's code: a help key that does nothing is a false statement.
TEST(HelpPages, EveryModifiedKeyOfTheHelpIsBound)
{
    const QStringList windowKeys{
        QStringLiteral("Ctrl+F2"),     // the tables, board, classes, month work, status page: the report
        QStringLiteral("Ctrl+Return"), // daily book: book a session for the active student
        QStringLiteral("Ctrl+P"),      // report viewer: print preview
        QStringLiteral("Ctrl+S"),      // report viewer: page set-up
        QStringLiteral("Ctrl+H"),      // report viewer: save as HTML
        QStringLiteral("Ctrl+Ins"),    // theory classes: new class
        QStringLiteral("Ctrl+Home"),   // board: previous year
        QStringLiteral("Ctrl+End"),    // board: next year
        QStringLiteral("Ctrl+F"),      // student table: to the archive
        QStringLiteral("Shift+P"),     // status page: receipt with sessions
    };
    QList<QKeySequence> bound;
    for (const Command &c : commands::all()) {
        if (c.key.isEmpty())
            continue;
        bound << QKeySequence(c.key);
        const QString persian = commands::persianKey(c.key);
        if (!persian.isEmpty())
            bound << QKeySequence(persian);
    }
    for (const QString &k : windowKeys)
        bound << QKeySequence(k);

    static const QRegularExpression kbd(QStringLiteral("<kbd>([^<]*)</kbd>"));
    static const QRegularExpression modified(QStringLiteral("^(Ctrl|Alt|Shift)\\+"));
    int count = 0;
    for (const char *page : kHelpPages) {
        const QString html = helpPage(QLatin1String(page));
        ASSERT_FALSE(html.isEmpty()) << page;
        for (auto it = kbd.globalMatch(html); it.hasNext();) {
            QString key = it.next().captured(1).simplified();
            if (!modified.match(key).hasMatch())
                continue;
            ++count;
            key.replace(QStringLiteral("Enter"), QStringLiteral("Return"));
            const QKeySequence sequence(key);
            EXPECT_FALSE(sequence.isEmpty()) << page << ": \"" << key.toStdString() << "\" is no key";
            EXPECT_TRUE(bound.contains(sequence)) << page << ": " << key.toStdString() << " is bound to nothing";
        }
    }
    EXPECT_GT(count, 0) << "no key with Ctrl read at all: the pattern no longer matches the markup";
}

// Every "menu ← command" the help names is a command of that menu, under that caption (the
// menu's trailing "..." aside): a help that sends the user to a menu item the program lacks is
// caught here.
TEST(CommandTable, EveryMenuPathOfTheHelpExists)
{
    for (const char *page : {"resources/help/help.htm", "resources/help/KeyboardShortcut.htm"}) {
        QFile f(QStringLiteral(ZV_SOURCE_DIR "/") + QLatin1String(page));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << page;
        const QString html = QString::fromUtf8(f.readAll());
        static const QRegularExpression span(QStringLiteral("<span class=\"menu\">([^<]*)</span>"));
        for (auto it = span.globalMatch(html); it.hasNext();) {
            const QString path = it.next().captured(1).simplified();
            const QStringList parts = path.split(QStringLiteral("←"));
            ASSERT_EQ(parts.size(), 2) << page << ": " << path.toStdString();
            const QString menu = parts.at(0).trimmed();
            const auto bare = [](QString text) {
                while (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char(' ')))
                    text.chop(1);
                return text;
            };
            const QString caption = bare(parts.at(1).trimmed());
            bool found = false;
            for (const Command &c : commands::all())
                found = found || (c.menu == menu && bare(c.caption) == caption);
            EXPECT_TRUE(found) << page << ": no command \"" << caption.toStdString() << "\" on the menu \""
                               << menu.toStdString() << "\"";
        }
    }
}
