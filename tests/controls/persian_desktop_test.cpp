#include "controls/ui/persian_desktop.h"

#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

TEST(PersianDesktop, DialogsAndMessageBoxesCannotBeMaximized)
{
    controls::keepDialogsUnmaximized(*qApp);
    QDialog dialog;
    dialog.setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    dialog.show();
    ASSERT_NE(dialog.windowHandle(), nullptr);
    EXPECT_FALSE(dialog.windowHandle()->flags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(dialog.windowHandle()->flags() & Qt::WindowCloseButtonHint);

    Qt::WindowFlags boxFlags;
    QTimer::singleShot(0, [&boxFlags] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            boxFlags = box->windowHandle()->flags();
            box->close();
        }
    });
    QMessageBox::information(nullptr, QStringLiteral("پیام"), QStringLiteral("متن"));
    EXPECT_FALSE(boxFlags & Qt::WindowMaximizeButtonHint);
}

// Qt's own words (buttons of its dialogs, the text fields' menu) come in Persian where the
// translations are installed (qt6-translations-l10n).
TEST(PersianDesktop, QtsPersianTranslationIsFoundAndTranslatesItsWidgets)
{
    const QString folder = controls::persianTranslationFolder();
    if (folder.isEmpty())
        GTEST_SKIP() << "Qt's Persian translations are not installed";
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral("qtbase_fa"), folder));
    const QString undo = translator.translate("QLineEdit", "&Undo");
    EXPECT_FALSE(undo.isEmpty());
    EXPECT_NE(undo, QStringLiteral("&Undo"));
}

// Keys read as printed on them, even over a translation that writes the modifiers out: a
// stand-in for Qt's Persian catalogue turns "Ctrl" into "کنترل"; with the keeper installed
// after it, menus show "Ctrl+O" and "Alt+F4".
class SpelledOutModifiers : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "QShortcut") != 0)
            return QString();
        if (qstrcmp(source, "Ctrl") == 0)
            return QStringLiteral("کنترل");
        if (qstrcmp(source, "Alt") == 0)
            return QStringLiteral("دگرساز");
        if (qstrcmp(source, "Shift") == 0)
            return QStringLiteral("تبدیل");
        return QString();
    }
};

TEST(PersianDesktop, ModifierKeysKeepTheNamesPrintedOnThem)
{
    SpelledOutModifiers spelled;
    ASSERT_TRUE(QApplication::installTranslator(&spelled));
    const QKeySequence keys(QStringLiteral("Ctrl+Shift+O"));
    EXPECT_TRUE(keys.toString(QKeySequence::NativeText).contains(QStringLiteral("کنترل"))); // the stand-in works
    controls::keepLatinKeyNames(*qApp);
    EXPECT_EQ(keys.toString(QKeySequence::NativeText), QStringLiteral("Ctrl+Shift+O"));
    EXPECT_EQ(QKeySequence(QStringLiteral("Alt+F4")).toString(QKeySequence::NativeText), QStringLiteral("Alt+F4"));
    QApplication::removeTranslator(&spelled);
}

} // namespace
