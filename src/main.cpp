// The desktop program.
#include "base/registry_key.h"
#include "app/ui/main_frame.h"
#include "app/ui/zorvand_app.h"
#include "controls/ui/persian_desktop.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QProcess>

// The settings file is chosen before the prompter and CZorvandApp are constructed, so it is in
// place ahead of anything they do through RegistryKey.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zorvand"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    controls::installPersianDesktop(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Zorvand driving school management"));
    parser.addHelpOption();
    const QCommandLineOption home(QStringLiteral("home"),
                                  QStringLiteral("Installation folder (default: the current directory)."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption noSplash(QStringLiteral("no-splash"), QStringLiteral("Skip the start-up window."));
    const QCommandLineOption settingsFile(QStringLiteral("settings"),
                                          QStringLiteral("Keep per-user settings in this INI file."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save the main window to FILE once shown, then quit."),
                                        QStringLiteral("FILE"));
    parser.addOptions({home, noSplash, settingsFile, screenshot});
    // QCommandLineParser::process answers --help, and reports an unknown option or one missing its
    // value, by exiting the process itself; past this line every option has been parsed.
    parser.process(app);

    if (parser.isSet(settingsFile))
        RegistryKey::useFile(parser.value(settingsFile));

    WidgetPrompter prompter;
    CZorvandApp zorvand(prompter);
    StartOptions options;
    // parser.value returns an empty string for an option that was not given, and home and
    // screenshot pass that on unchanged.
    options.home = parser.value(home);
    options.splash = !parser.isSet(noSplash);
    options.screenshot = parser.value(screenshot);
    // A failed start ends the program with exit code 1 before the event loop runs.
    if (!zorvand.InitInstance(options))
        return 1;
    prompter.setParent(zorvand.mainFrame());
    const int rc = app.exec();
    zorvand.ExitInstance();
    if (zorvand.restorePending()) {
        // The main window is gone: the restore's messages stand on their own.
        prompter.setParent(nullptr);
        // The program relaunches only when runPendingRestore returns true; the new process gets
        // the same arguments without argv[0], since mid(1) drops it. This process still returns
        // the event loop's rc.
        if (zorvand.runPendingRestore())
            QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    }
    return rc;
}
