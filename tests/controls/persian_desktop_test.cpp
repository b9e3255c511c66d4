#include "controls/ui/persian_desktop.h"

#include <QApplication>
#include <QDialog>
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

} // namespace
