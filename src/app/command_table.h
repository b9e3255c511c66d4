#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// Every command of the main window as data: the menus, the tool bar, the keys and the option
// panel are built from these tables, and the main window binds each target to the window it
// opens. Nothing here is a widget, so the whole inventory can be checked without one.
namespace commands {

// One place where a command appears: an item of a menu or of an option panel page.
struct Command {
    QString target;          // what it runs, bound by the main window ("students.table")
    QString caption;         // the item's text, without its key
    QString hint;            // "description\nshort name"; the status bar shows the first line
    QString key;             // Latin key sequence ("Ctrl+W"), empty for none
    int right = -1;          // the right it needs (rights catalogue position), -1 none
    QString menu;            // the menu it is on; empty on panel items
    int panelPage = -1;      // the option panel page it is on (0..4); -1 on menu items
    bool separatorBefore = false;
    bool checkable = false;  // shows or hides a part of the window
};

// A button of the tool bar: a command of the menus under a shorter text. An empty target is a
// separator.
struct ToolButton {
    QString target;
    QString text;
};

// A table page of the main view and the option panel page that goes with it.
struct TablePage {
    int code;        // pages:: (base/table_pages.h)
    int panelPage;   // 0..4
    QString title;   // the page's title and the panel page's title
    int right;       // the right needed to see the page's table
};

const QVector<Command> &all();
// The menus in the order of the menu bar.
QStringList menuTitles();
QVector<Command> menuItems(const QString &menu);
// The items of an option panel page, in order; empty for a page number outside 0..4.
QVector<Command> panelItems(int page);
const QVector<ToolButton> &toolBar();
const QVector<TablePage> &tablePages();
// The page of a page code or of a panel page number; nullptr when there is none.
const TablePage *pageByCode(int code);
const TablePage *pageByPanel(int panelPage);
// The first command with that target; nullptr when no command runs it.
const Command *find(const QString &target);
// Every target of the tables, once each, in order of first appearance.
QStringList targets();

// The same key on the Persian keyboard ("Ctrl+W" -> "Ctrl+ص", "Ctrl+1" -> "Ctrl+۱"); empty when
// the key has no letter or digit that the Persian keyboard writes differently.
QString persianKey(const QString &latinKey);
// The hint of a menu item: its own hint, else its caption; with its key on the second line when
// the hint has no second line of its own.
QString statusTip(const Command &command);

// Size in pixels of the clock window for the ClockSize setting.
int clockPixels(int clockSizeSetting);
// AppVer written with points after its first and third digits (390006 -> "3.90.006").
QString versionText(int appVer);

} // namespace commands
