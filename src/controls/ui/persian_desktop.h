#pragma once
#include <QString>
#include <QStringList>

class QApplication;

// The desktop in Persian: Qt's own dialogs, menus and buttons translated, and every dialog and
// message box at its own size (never maximized).
namespace controls {

// The folders searched for Qt's Persian translations: beside the installed program first, then
// Qt's own folder.
QStringList translationFolders();
// The folder holding Qt's Persian translation of its widgets ("qtbase_fa.qm"); empty when none.
QString persianTranslationFolder();
// Takes the maximize button away from every dialog and message box before it appears.
void keepDialogsUnmaximized(QApplication &app);
// Keeps the modifier keys' names as printed on the keys (Ctrl, Alt, Shift) in menus and hints,
// whatever translation of Qt is installed: installed last, it is asked first.
void keepLatinKeyNames(QApplication &app);
// Both, and Qt's Persian translations ("qtbase_fa", "qt_fa") installed; false when no translation
// was found (the program still runs).
bool installPersianDesktop(QApplication &app);

} // namespace controls
