// The installation profile reaches the engines as it was written: the password is one value
// whatever it holds, and a profile that cannot be read opens nothing.
#include "data/database.h"
#include "support/temp_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Skips a test when ZV_TEST_PG is not set, but fails it when postgresRequired() says the run needs
// the server, so such a run cannot pass by skipping. It is used inside a test body, because FAIL
// and GTEST_SKIP return from the function.
#define ZV_NEED_SERVER()                                                                           \
    if (!postgresConfigured()) {                                                                   \
        if (postgresRequired())                                                                    \
            FAIL() << "ZV_TEST_PG is not set";                                                     \
        GTEST_SKIP() << "ZV_TEST_PG is not set: no PostgreSQL server for this run";                \
    }

// A login role of the test server with a password that looks like connection options.
TEST(ServerPassword, APasswordHoldingOptionsIsOnePassword)
{
    ZV_NEED_SERVER();
    // The parsed host and port are used both to build the profile and to check the open handle.
    const ServerConnection server = parseConnectString(qEnvironmentVariable("ZV_TEST_PG"));
    Database admin;
    ASSERT_TRUE(admin.openPostgres(qEnvironmentVariable("ZV_TEST_PG") + QStringLiteral(";dbname=postgres")))
        << admin.lastError().toStdString();
    // The role name carries the process id, so test runs at the same time do not share a role.
    const QString role = QStringLiteral("zv_pw_%1").arg(QCoreApplication::applicationPid());
    // Drops the role whenever the test leaves, including the early return of a failed ASSERT.
    struct DropRole {
        Database &admin;
        QString role;
        ~DropRole() { admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role)); }
    } dropRole{admin, role};
    // Each password holds ';' and key=value pieces that a connect-string parser could take as
    // options; the third also has spaces around it that must be kept.
    const QString passwords[] = {QStringLiteral("p;host=evil.invalid;port=1"), QStringLiteral("p;dbname=nothere;uid=zorvand"),
                                 QStringLiteral(" p ; x= ")};
    for (const QString &password : passwords) {
        ASSERT_TRUE(admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role)));
        // No placeholder in a role statement: the passwords above hold no quote.
        ASSERT_TRUE(admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, password)))
            << admin.lastError().toStdString();
        InstallationProfile profile;
        profile.databaseMode = DatabaseMode::Network;
        // The connect string names the password only as "[pw]"; the real value is in
        // databasePassword, and the handle checks below require it to arrive whole.
        profile.connectString = QStringLiteral("ODBC;host=%1;port=%2;dbname=postgres;uid=%3;pwd=[pw]")
                                    .arg(server.host)
                                    .arg(server.port)
                                    .arg(role);
        profile.databasePassword = password;
        {
            Database db;
            ASSERT_TRUE(db.open(profile, Database::Role::Main, QString())) << password.toStdString() << ": "
                                                                           << db.lastError().toStdString();
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT current_user")).toString(), role);
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT current_database()")).toString(), QStringLiteral("postgres"));
            const QSqlDatabase h = db.handle();
            EXPECT_EQ(h.hostName(), server.host);
            EXPECT_EQ(h.port(), server.port);
            EXPECT_EQ(h.userName(), role);
            // The whole password reaches the driver as the password and is not copied into the
            // connect options.
            EXPECT_EQ(h.password(), password);
            EXPECT_FALSE(h.connectOptions().contains(password));
        }
        // The password is checked: a part of it is not enough.
        profile.databasePassword = password.section(QLatin1Char(';'), 0, 0);
        Database wrong;
        EXPECT_FALSE(wrong.open(profile, Database::Role::Main, QString())) << password.toStdString();
        // The part after the first ';', for example "host=evil.invalid;port=1", must not show up
        // in the error text.
        EXPECT_FALSE(wrong.lastError().contains(password.section(QLatin1Char(';'), 1))) << "no password in a message";
    }
}

class UnreadableProfile : public ::testing::TestWithParam<Backend>
{
};

// A value that cannot be read stops the opening before anything is made, with a message that
// names the key; in Create mode nothing is created in either engine.
TEST_P(UnreadableProfile, OpensNothingAndNamesTheKey)
{
    QTemporaryDir dir;
    const QString dbName = QStringLiteral("zv_unread_%1").arg(QCoreApplication::applicationPid());
    // On PostgreSQL the profile also names a new database, so Create mode would make it if opening
    // went on.
    QByteArray ini = "[Installation]\n";
    if (GetParam() == Backend::Postgres) {
        ZV_NEED_SERVER();
        ini += "DatabaseMode=Network\nConnectString=" + qEnvironmentVariable("ZV_TEST_PG").toUtf8() + ";dbname="
               + dbName.toUtf8() + "\n";
    }
    // The value opens a quote and never closes it, so the profile cannot read InstituteName.
    ini += "InstituteName=\"School, Tehran\n"; // a quote left open
    QFile f(dir.filePath(QStringLiteral("zorvand.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ini);
    f.close();

    const InstallationProfile profile = InstallationProfile::load(dir.path());
    const QString folder = dir.filePath(QStringLiteral("DB"));
    Database main, archive;
    QString error;
    // The returned error names the key, and main's lastError names the profile file.
    EXPECT_FALSE(openSchoolDatabases(profile, folder, main, archive, &error, Database::OpenMode::Create));
    EXPECT_TRUE(error.contains(QLatin1String("InstituteName"))) << error.toStdString();
    EXPECT_TRUE(main.lastError().contains(QLatin1String("zorvand.ini"))) << main.lastError().toStdString();
    EXPECT_FALSE(main.isOpen());
    // No SQLite file was made in the DB folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("velmora.db"))));
    if (GetParam() == Backend::Postgres) {
        Database admin;
        ASSERT_TRUE(admin.openPostgres(qEnvironmentVariable("ZV_TEST_PG") + QStringLiteral(";dbname=postgres")));
        // No database of that name exists on the server; the drop afterwards only cleans up if one
        // was made.
        EXPECT_EQ(admin.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {dbName}).toInt(), 0);
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(dbName));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, UnreadableProfile, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return backendName(info.param).toStdString(); });

} // namespace
