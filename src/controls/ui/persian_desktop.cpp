/*
 * Sets up the Qt application for Persian use. An application-wide event filter strips the maximize
 * and help buttons from each dialog as it is shown. Qt's Persian catalogues are searched for
 * across the translation folders. A final translator keeps the modifier key names in Latin
 * letters. Order matters: Qt asks the translator installed last first, so installPersianDesktop
 * adds LatinKeyNames after the catalogues.
 */
#include "persian_desktop.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSet>
#include <QTranslator>
#include <QWindow>

namespace controls {

namespace {

// Dialogs and message boxes keep their own size: the maximize button is taken away before a
// dialog's window first appears.
class DialogRule : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only Show events of top-level dialogs that already have a native window are touched. The
        // flags are rewritten only when they differ, so showing the same dialog again changes
        // nothing.
        if (event->type() == QEvent::Show) {
            auto *dialog = qobject_cast<QDialog *>(watched);
            if (dialog && dialog->isWindow() && dialog->windowHandle()) {
                QWindow *w = dialog->windowHandle();
                const Qt::WindowFlags flags = w->flags();
                // CustomizeWindowHint makes the listed title-bar hints the only ones used: title,
                // system menu and close are kept; maximize and context help are removed.
                const Qt::WindowFlags wanted = (flags | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
                                               & ~(Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint);
                if (flags != wanted)
                    w->setFlags(wanted);
            }
        }
        // Returning false lets every event, Show included, go on to the dialog.
        return false;
    }
};

} // namespace

// The order is the search priority: the installed share folder relative to the executable, then a
// translations folder beside it, then Qt's own translations.
QStringList translationFolders()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    return {programDir.filePath(QStringLiteral("../share/zorvand/translations")),
            programDir.filePath(QStringLiteral("translations")),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

QString persianTranslationFolder()
{
    for (const QString &folder : translationFolders())
        if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("qtbase_fa.qm"))))
            return folder;
    return QString();
}

void keepDialogsUnmaximized(QApplication &app)
{
    app.installEventFilter(new DialogRule(&app));
}

namespace {

// Qt's Persian catalogue writes the modifier keys out ("کنترل+O", "دگرساز+F4"); Persian desktop
// programs show them as printed on the keys: Ctrl, Alt, Shift. Installed after the catalogues,
// this translator is asked first and keeps those names.
class LatinKeyNames : public QTranslator
{
public:
    using QTranslator::QTranslator;
    // This translator loads no catalogue, so isEmpty is overridden to report that it has entries.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        static const QSet<QByteArray> kept = {"Ctrl", "Alt", "Shift", "Meta", "Num", "+"};
        // Only the QShortcut context and the listed words are answered, so "Ctrl" stays "Ctrl". A
        // null string for anything else lets Qt go on to the next translator.
        if (context && qstrcmp(context, "QShortcut") == 0 && sourceText && kept.contains(QByteArray(sourceText)))
            return QString::fromLatin1(sourceText);
        return QString();
    }
};

} // namespace

void keepLatinKeyNames(QApplication &app)
{
    app.installTranslator(new LatinKeyNames(&app));
}

bool installPersianDesktop(QApplication &app)
{
    keepDialogsUnmaximized(app);
    bool found = false;
    // Each catalogue is loaded from the first folder that has it; translators that fail to load
    // are deleted. found is true when either catalogue loaded.
    for (const char *catalogue : {"qtbase_fa", "qt_fa"}) {
        for (const QString &folder : translationFolders()) {
            auto *translator = new QTranslator(&app);
            if (translator->load(QLatin1String(catalogue), folder)) {
                app.installTranslator(translator);
                found = true;
                break;
            }
            delete translator;
        }
    }
    keepLatinKeyNames(app);
    return found;
}

} // namespace controls
