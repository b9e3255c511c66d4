/*
 * Gives report tests a temporary installation that lasts as long as the fixture. The constructor
 * makes the temporary folder's subfolders, installs them as the current folders and saves the
 * current installation profile. The destructor clears the current folders and restores the saved
 * profile, so an institute name set during a test does not outlive it. writeTemplate packs text
 * into the template folder, and readAll reads a written file back.
 */
#pragma once
// A throwaway installation folder for report tests: its folders become the current ones, and
// its template folder gets the templates a test writes.
#include "base/folders.h"
#include "base/installation_profile.h"
#include "formats/etf_format.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class ReportFolders
{
public:
    ReportFolders()
    {
        m_folders = Folders::fromInstallation(m_dir.path());
        EXPECT_TRUE(m_folders.ensureExist());
        Folders::setCurrent(m_folders);
        m_savedProfile = InstallationProfile::current();
    }
    ~ReportFolders()
    {
        Folders::setCurrent(Folders());
        InstallationProfile::setCurrent(m_savedProfile);
    }
    // Copying is deleted because each copy would reset the current folders and profile when
    // destroyed.
    ReportFolders(const ReportFolders &) = delete;
    ReportFolders &operator=(const ReportFolders &) = delete;

    const Folders &folders() const { return m_folders; }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Packs text into a template file of the template folder.
    QString writeTemplate(const QString &fileName, const QString &text) const
    {
        const etf::PackResult packed = etf::pack(text);
        EXPECT_TRUE(packed.ok());
        const QString path = QDir(m_folders.templates).filePath(fileName);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(packed.image);
        return path;
    }

    static void setInstituteName(const QString &name)
    {
        InstallationProfile p = InstallationProfile::current();
        p.instituteName = name;
        InstallationProfile::setCurrent(p);
    }

private:
    QTemporaryDir m_dir;
    Folders m_folders;
    InstallationProfile m_savedProfile;
};

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so a missing output compares equal to
    // an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
