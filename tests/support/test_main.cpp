// Every test program runs inside a QApplication under the offscreen platform so that widget
// tests work; core tests do not mind.
#include "base/registry_key.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Per-user values go to a throwaway file, never to the tester's own settings.
    QTemporaryDir settingsDir;
    RegistryKey::useFile(settingsDir.filePath(QStringLiteral("registry.ini")));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
