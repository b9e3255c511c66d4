// Every test program runs inside a QApplication under the offscreen platform so that widget
// tests work; core tests do not mind. The offscreen screen is the office screen the windows are
// made for: 1366 x 768 at 96 dpi.
#include "base/registry_key.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QTemporaryDir platformDir(QDir::tempPath() + QStringLiteral("/zv-screen-XXXXXX"));
    const QString screenFile = platformDir.filePath(QStringLiteral("screen.json"));
    QFile screen(screenFile);
    if (platformDir.isValid() && screen.open(QIODevice::WriteOnly)) {
        screen.write(R"({"screens": [{"name": "office", "x": 0, "y": 0, "width": 1366, "height": 768,)"
                     R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screen.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screenFile));
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // Per-user values go to a throwaway file, never to the tester's own settings.
    QTemporaryDir settingsDir;
    RegistryKey::useFile(settingsDir.filePath(QStringLiteral("registry.ini")));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
