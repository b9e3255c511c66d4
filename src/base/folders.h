#pragma once
#include <QString>

// The folders of an installation, all derived from the installation folder (the current
// directory unless the program is given one).
struct Folders {
    QString installed;
    QString templates;
    QString reports;
    QString exports;
    QString help;
    QString plugIns;
    QString database;
    QString photos; // the StudentPhotoPath setting
    QString backup; // the BackupPath setting, or installed + "/Backup"

    static Folders fromInstallation(const QString &installFolder);
    // Writes the eight "\Folders" values and the "\Versions" values.
    void publish() const;
    // Creates the folders that do not exist yet; false when one cannot be made.
    bool ensureExist() const;

    static constexpr int kAppVer = 390006;
    static constexpr int kAppReleaseDate = 14050605;

    // The folders of the running program.
    static const Folders &current();
    static void setCurrent(const Folders &folders);
};
