#pragma once
#include <QStringList>

class QApplication;

// The desktop in Persian: Qt's own dialogs, menus and buttons translated, and every dialog and
// message box at its own size (never maximized).
namespace controls {

// The folders searched for Qt's Persian translations: beside the installed program first, then
// Qt's own folder.
QStringList translationFolders();
// Loads Qt's Persian translations ("qtbase_fa", "qt_fa") found in those folders and installs the
// dialog rule; false when no translation was found (the program still runs).
bool installPersianDesktop(QApplication &app);

} // namespace controls
