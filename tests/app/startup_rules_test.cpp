/*
 * Tests the start-up rules and the settings, folder and profile layers beneath the application.
 * The rules covered are the screen and date warnings, network-path detection, the start page a
 * Startup number picks and the right it needs, idle log-off timing and the single-instance lock.
 * The layers covered are typed settings values stored through RegistryKey, folders derived from
 * the installation folder, and the installation profile with its connection strings. Each settings
 * test points RegistryKey at an ini file in a temporary folder with useFile and puts the previous
 * override back at its end, so values written by one test never reach another.
 */
#include "base/folders.h"
#include "base/installation_profile.h"
#include "base/registry_key.h"
#include "base/settings.h"
#include "app/single_instance.h"
#include "app/startup_rules.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(StartupRules, ScreenSizeWarning)
{
    // Each case is a width, a height and the message id screenWarning must return, 0 meaning no
    // warning.
    struct Case {
        int w, h, msg;
    } cases[] = {{1024, 600, 14120}, {1280, 1024, 0}, {1024, 768, 0}, {1000, 800, 14120},
                 {800, 767, 14120}, {1920, 1080, 0}};
    // The table pins the edges: 1024x768 passes, 1000x800 warns on width alone, 1024x600 warns on
    // height alone and 800x767 warns on both, so either side being short is enough for the
    // warning.
    for (const Case &c : cases)
        EXPECT_EQ(startup::screenWarning(c.w, c.h), c.msg) << c.w << "x" << c.h;
}

TEST(StartupRules, DateSanityAndNetworkPaths)
{
    // dateWarning takes the date as one number: 14050604 gives 14169, while 14050605 (the value
    // Folders publishes as AppReleaseDate below) and anything after it give 0.
    EXPECT_EQ(startup::dateWarning(14050604), 14169);
    EXPECT_EQ(startup::dateWarning(14050605), 0);
    EXPECT_EQ(startup::dateWarning(14050921), 0);
    // Both the backslash and forward-slash double-leading forms count as network paths, while a
    // plain absolute path or a drive-letter path does not.
    EXPECT_TRUE(startup::isNetworkPath(QStringLiteral("\\\\server\\share")));
    EXPECT_TRUE(startup::isNetworkPath(QStringLiteral("//server/share")));
    EXPECT_FALSE(startup::isNetworkPath(QStringLiteral("/home/school")));
    EXPECT_FALSE(startup::isNetworkPath(QStringLiteral("C:\\Zorvand")));
}

TEST(StartupRules, StartPageAndItsRight)
{
    // Each Startup number maps to a page and to the index of the right it needs in a user's rights
    // string: 0 needs 149, 1 needs 148, and 2, the balance-update page, needs 142.
    EXPECT_EQ(startup::startPageFor(0).right, 149);
    EXPECT_EQ(startup::startPageFor(1).right, 148);
    EXPECT_EQ(startup::startPageFor(2).right, 142);
    EXPECT_EQ(startup::startPageFor(2).kind, startup::StartPage::BalanceUpdate);
    // Numbers outside 0..2, negative ones included, choose no start page at all.
    for (int v : {3, -1, 7})
        EXPECT_EQ(startup::startPageFor(v).kind, startup::StartPage::None) << v;
}

TEST(StartupRules, IdleLogOff)
{
    startup::IdleTracker idle;
    EXPECT_FALSE(idle.logOffDue(10'000'000, 5)); // no activity stamp yet
    // Times are in milliseconds and the limit is in minutes: 5 minutes after the stamp of 1000 is
    // 301000, so exactly 301000 is not yet due and 301001 is.
    idle.touch(1000);
    EXPECT_FALSE(idle.logOffDue(1000 + 300000, 5));
    EXPECT_TRUE(idle.logOffDue(1000 + 300001, 5));
    EXPECT_FALSE(idle.logOffDue(1000 + 99'000'000, 0)); // 0 never logs off
    // clear drops the activity stamp, putting the tracker back in its fresh state where nothing is
    // due.
    idle.clear();
    EXPECT_FALSE(idle.logOffDue(1000 + 99'000'000, 5));
}

TEST(StartupRules, OneCopyAtATime)
{
    // Both objects name one lock path inside a temporary folder; the second acquire fails while
    // the first object still holds it.
    QTemporaryDir dir;
    const QString lock = dir.filePath(QStringLiteral("zorvand.lock"));
    SingleInstance first(lock);
    ASSERT_TRUE(first.acquire());
    SingleInstance second(lock);
    EXPECT_FALSE(second.acquire());
}

TEST(Settings, MissingValuesGiveDefaultsAndNothingIsWritten)
{
    QTemporaryDir dir;
    // RegistryKey reads and writes go to the ini file named by useFile; the override in force is
    // saved here and restored at the end.
    const QString previous = RegistryKey::overrideFile();
    RegistryKey::useFile(dir.filePath(QStringLiteral("fresh.ini")));
    // A missing number reads as 0, and a missing text reads as its catalogue default, here a date
    // mask for DiffColorDate and empty for InstitueAddress.
    EXPECT_EQ(settings::number(QStringLiteral("Startup")), 0);
    EXPECT_EQ(settings::text(QStringLiteral("DiffColorDate")), QStringLiteral("____/__/__"));
    EXPECT_TRUE(settings::text(QStringLiteral("InstitueAddress")).isEmpty());
    // Every catalogued value that is not text must read as 0 on a fresh file.
    for (const settings::Value &v : settings::catalogue()) {
        if (v.kind != settings::Kind::Text) {
            EXPECT_EQ(settings::number(v.name), 0) << v.name.toStdString();
        }
    }
    // Reading defaults must not create the settings file.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("fresh.ini"))));

    // The 64 price values of the eight grades.
    int grades = 0;
    // Every prefix joined with every suffix must name a catalogued value, and the count of hits is
    // compared with the expected total.
    for (const QString &p : settings::gradePrefixes())
        for (const QString &s : settings::gradeSuffixes())
            grades += settings::find(p + s) != nullptr;
    EXPECT_EQ(grades, 64);
    EXPECT_NE(settings::find(QStringLiteral("VHWDefSessionCount")), nullptr);

    // value starts at a non-zero sentinel so the failed read can be seen not to touch it.
    int value = 42;
    RegistryKey key;
    EXPECT_FALSE(key.readDword(QStringLiteral("Startup"), value));
    EXPECT_EQ(value, 42); // left as it was
    // setNumber writes Startup where a default-constructed RegistryKey reads it, so the settings
    // layer and the raw key share one location.
    ASSERT_TRUE(settings::setNumber(QStringLiteral("Startup"), 3));
    EXPECT_TRUE(key.readDword(QStringLiteral("Startup"), value));
    EXPECT_EQ(value, 3);
    // PayName is stored under the \Setting\Info subkey, and the non-Latin text must come back
    // unchanged.
    ASSERT_TRUE(settings::setText(QStringLiteral("PayName"), QStringLiteral("حسن")));
    QString text;
    EXPECT_TRUE(RegistryKey(QStringLiteral("\\Setting\\Info")).readText(QStringLiteral("PayName"), text));
    EXPECT_EQ(text, QStringLiteral("حسن"));
    // The report font size lives under the browser's key.
    ASSERT_TRUE(settings::setNumber(QStringLiteral("IEFontSize"), 3));
    // settings::number still finds the value, so it reads from that other key rather than the
    // default one.
    EXPECT_FALSE(key.exists(QStringLiteral("IEFontSize")));
    EXPECT_EQ(settings::number(QStringLiteral("IEFontSize")), 3);
    RegistryKey::useFile(previous);
}

// Amounts of rials pass 2^31 easily; every price and amount keeps all 64 bits, and the small
// numbers stay 32-bit values.
TEST(Settings, MoneyKeepsSixtyFourBits)
{
    // A file of its own keeps these money values apart from the previous test's.
    QTemporaryDir dir;
    const QString previous = RegistryKey::overrideFile();
    RegistryKey::useFile(dir.filePath(QStringLiteral("money.ini")));

    // Named amounts and fees, plus five price suffixes for each grade prefix, make up the values
    // that must all be of kind Money.
    QStringList money = {QStringLiteral("MelkiAmount"), QStringLiteral("TabloyeeAmount"),
                         QStringLiteral("B2ExcHourPrice"), QStringLiteral("B2TheoTotalPrice"),
                         QStringLiteral("StudentAmount"), QStringLiteral("TheoryFee")};
    for (const QString &p : settings::gradePrefixes())
        for (const char *s : {"ExcHourPrice", "ExcTotalPrice", "TheoHourPrice", "TheoTotalPrice",
                              "TotalPrice"})
            money << p + QLatin1String(s);
    // Starting at 2^62 + 7 and replacing the value with -value / 3 each round alternates the sign
    // and shrinks the magnitude, truncating toward zero. The first writes are therefore far beyond
    // 32 bits and the later ones smaller.
    qint64 value = (qint64(1) << 62) + 7;
    for (const QString &name : money) {
        ASSERT_NE(settings::find(name), nullptr) << name.toStdString();
        EXPECT_EQ(settings::find(name)->kind, settings::Kind::Money) << name.toStdString();
        ASSERT_TRUE(settings::setNumber(name, value)) << name.toStdString();
        EXPECT_EQ(settings::number(name), value) << name.toStdString();
        value = -value / 3; // negative and positive values alike
    }
    // loadHubSettings must carry 5'000'000'000 and 2^32 through intact, and neither fits in 32
    // bits.
    ASSERT_TRUE(settings::setNumber(QStringLiteral("ExcHourPrice"), 5'000'000'000));
    ASSERT_TRUE(settings::setNumber(QStringLiteral("MelkiAmount"), 4'294'967'296));
    const settings::HubSettings hub = settings::loadHubSettings();
    EXPECT_EQ(hub.excHourPrice, 5'000'000'000);
    EXPECT_EQ(hub.melkiAmount, 4'294'967'296);

    // Hours, counts and flags stay DWORD values: a number beyond 32 bits is refused unwritten.
    for (const char *name : {"ExcDuration", "VHWDefSessionCount", "Startup", "AutoAgreeDiff"}) {
        // Each Dword value refuses 2^32 by returning false, keeps -12 and reads it back signed.
        const QString n = QLatin1String(name);
        EXPECT_EQ(settings::find(n)->kind, settings::Kind::Dword) << name;
        EXPECT_FALSE(settings::setNumber(n, qint64(1) << 32)) << name;
        EXPECT_TRUE(settings::setNumber(n, -12)) << name;
        EXPECT_EQ(settings::number(n), -12) << name;
    }
    RegistryKey::useFile(previous);
}

TEST(Folders, DerivedFromTheInstallationFolderAndPublished)
{
    // One temporary folder stands for the installation, and the other holds the settings file that
    // publish writes into.
    QTemporaryDir dir, settingsDir;
    const QString previous = RegistryKey::overrideFile();
    RegistryKey::useFile(settingsDir.filePath(QStringLiteral("r.ini")));
    // Without a BackupPath setting, each folder is a fixed subfolder of the installation path.
    const Folders f = Folders::fromInstallation(dir.path());
    EXPECT_EQ(f.templates, dir.path() + QStringLiteral("/templates"));
    EXPECT_EQ(f.database, dir.path() + QStringLiteral("/DB"));
    EXPECT_EQ(f.backup, dir.path() + QStringLiteral("/Backup"));
    // publish writes the database folder under \Folders and the release number under \Versions.
    f.publish();
    QString v;
    EXPECT_TRUE(RegistryKey(QStringLiteral("\\Folders")).readText(QStringLiteral("DatabaseFolder"), v));
    EXPECT_EQ(v, f.database);
    int ver = 0;
    EXPECT_TRUE(RegistryKey(QStringLiteral("\\Versions")).readDword(QStringLiteral("AppReleaseDate"), ver));
    EXPECT_EQ(ver, 14050605);
    // Once BackupPath is set, a later fromInstallation uses it for the backup folder instead of
    // the derived one.
    settings::setText(QStringLiteral("BackupPath"), QStringLiteral("/srv/backup"));
    EXPECT_EQ(Folders::fromInstallation(dir.path()).backup, QStringLiteral("/srv/backup"));
    RegistryKey::useFile(previous);
}

TEST(InstallationProfile, ReadsItsFileAndReplacesThePasswordToken)
{
    QTemporaryDir dir;
    bool ok = true;
    // With no zorvand.ini in the folder, load reports failure through ok yet still returns a
    // usable default profile.
    InstallationProfile def = InstallationProfile::load(dir.path(), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(def.databaseMode, DatabaseMode::SingleUser);
    EXPECT_TRUE(def.databasePassword.isEmpty()); // no password is built in

    // ZV_SOURCE_DIR is a string-literal macro, so the source path is joined to the resource path
    // at compile time.
    QFile::copy(QStringLiteral(ZV_SOURCE_DIR "/resources/default-profile.ini"),
                dir.filePath(QStringLiteral("zorvand.ini")));
    InstallationProfile p = InstallationProfile::load(dir.path(), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(p.databasePassword, QStringLiteral("mK%4t_q7~LX["));
    // parts flattens a ServerConnection into its six fields so a whole connection compares in one
    // check.
    const auto parts = [](const ServerConnection &c) {
        return QStringList{c.dsn, c.host, QString::number(c.port), c.dbname, c.user, c.password};
    };
    // From the default profile, the main and archive connections differ only in their DSN.
    EXPECT_EQ(parts(p.mainServer()),
              (QStringList{"DB10_MNXZVD", "localhost", "5432", "", "admin", QStringLiteral("mK%4t_q7~LX[")}));
    EXPECT_EQ(parts(p.archiveServer()),
              (QStringList{"DB10_ARCHZVD", "localhost", "5432", "", "admin", QStringLiteral("mK%4t_q7~LX[")}));
    // A bare connect string with no pwd token gives an empty DSN and password, and the missing
    // port reads as 5432.
    p.connectString = QStringLiteral("host=db;uid=u");
    EXPECT_EQ(parts(p.mainServer()), (QStringList{"", "db", "5432", "", "u", ""})); // no token: no password
    // With dbname=school1 the archive's database becomes school1_archive, and the pwd=[pw] token
    // takes the profile's password.
    p.connectString = QStringLiteral("ODBC;host=db;dbname=school1;uid=u;pwd=[pw]");
    EXPECT_EQ(parts(p.archiveServer()),
              (QStringList{"", "db", "5432", "school1_archive", "u", QStringLiteral("mK%4t_q7~LX[")}));
    p.databaseMode = DatabaseMode::Network;
    p.instituteName = QStringLiteral("آموزشگاه");
    // save writes zorvand.ini into the folder, and load must read back the mode, the non-Latin
    // institute name and the password unchanged.
    ASSERT_TRUE(p.save(dir.path()));
    const InstallationProfile back = InstallationProfile::load(dir.path());
    EXPECT_EQ(back.databaseMode, DatabaseMode::Network);
    EXPECT_EQ(back.instituteName, QStringLiteral("آموزشگاه"));
    EXPECT_EQ(back.databasePassword, p.databasePassword);
}
