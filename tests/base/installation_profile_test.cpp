// zorvand.ini read as a person writes it, written so that it reads back, and refused by key
// where a value cannot be read.
#include "base/installation_profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes the raw bytes as the profile file in dir, truncating any earlier content, and returns its
// path. The QFile closes and flushes when it goes out of scope. EXPECT is used rather than ASSERT
// because this helper returns a value.
QString writeProfile(const QTemporaryDir &dir, const QByteArray &text)
{
    QFile f(QDir(dir.path()).filePath(QString::fromLatin1(InstallationProfile::kFileName)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    return f.fileName();
}

// The temporary folder lives only for this call; load reads the file before the folder is removed,
// and ok receives load's result.
InstallationProfile loadText(const QByteArray &text, bool *ok)
{
    QTemporaryDir dir;
    writeProfile(dir, text);
    return InstallationProfile::load(dir.path(), ok);
}

// Maps a key name to the matching field, so the case table can compare plain strings. DatabaseMode
// is turned back into its name, and an unknown key fails the test.
QString valueOf(const InstallationProfile &p, const char *key)
{
    const QString k = QString::fromLatin1(key);
    if (k == QLatin1String("ConnectString"))
        return p.connectString;
    if (k == QLatin1String("ArchiveConnectString"))
        return p.archiveConnectString;
    if (k == QLatin1String("DatabasePassword"))
        return p.databasePassword;
    if (k == QLatin1String("BackupDeviceName"))
        return p.backupDeviceName;
    if (k == QLatin1String("InstituteName"))
        return p.instituteName;
    if (k == QLatin1String("DatabaseMode"))
        return p.databaseMode == DatabaseMode::Network ? QStringLiteral("Network") : QStringLiteral("SingleUser");
    ADD_FAILURE() << key;
    return {};
}

TEST(InstallationProfileFile, ValuesAreReadAsAPersonWritesThem)
{
    struct Case {
        const char *lines; // after "[Installation]\n"
        const char *key;
        const char *expected;
    };
    const Case cases[] = {
        // the shipped file's own hint, copied without quotes
        {"ConnectString=ODBC;host=SERVER;port=5432;dbname=velmora;uid=admin;pwd=[pw]\n", "ConnectString",
         "ODBC;host=SERVER;port=5432;dbname=velmora;uid=admin;pwd=[pw]"},
        {"InstituteName=Driving School, Tehran\n", "InstituteName", "Driving School, Tehran"},
        {"InstituteName = آموزشگاه رانندگی ; شعبه ۲ \n", "InstituteName", "آموزشگاه رانندگی ; شعبه ۲"},
        {"DatabasePassword=a\\b\\c\n", "DatabasePassword", "a\\b\\c"},
        {"DatabasePassword=p;host=evil\n", "DatabasePassword", "p;host=evil"},
        {"DatabasePassword=#not;a,comment\n", "DatabasePassword", "#not;a,comment"},
        {"DatabasePassword=;x\n", "DatabasePassword", ";x"},
        {"DatabasePassword=@@x\n", "DatabasePassword", "@@x"},
        {"DatabasePassword=x=y\n", "DatabasePassword", "x=y"},
        {"DatabasePassword=\"  q \\\"x\\\" \\\\ ;, \" \n", "DatabasePassword", "  q \"x\" \\ ;, "},
        {"DatabasePassword=\"C:\\dir\\n\"\n", "DatabasePassword", "C:\\dir\\n"},
        {"DatabasePassword=\"\"\n", "DatabasePassword", ""},
        {"BackupDeviceName=C:\\Backup\\Velmora\n", "BackupDeviceName", "C:\\Backup\\Velmora"},
        {"; DatabasePassword=commented\n  # DatabasePassword=also\nDatabasePassword=real\n", "DatabasePassword", "real"},
        {"databasepassword=any case\n", "DatabasePassword", "any case"},
        {"DatabaseMode=network\n", "DatabaseMode", "Network"},
        {"DatabaseMode=4\n", "DatabaseMode", "Network"},
        {"DatabaseMode=SingleUser\n", "DatabaseMode", "SingleUser"},
        {"DatabasePassword=crlf;x\r\nInstituteName=b\r\n", "DatabasePassword", "crlf;x"},
        {"[Other]\nDatabasePassword=elsewhere\n[Installation]\nDatabasePassword=here\n", "DatabasePassword", "here"},
    };
    for (const Case &c : cases) {
        bool ok = false;
        // Each case is placed under its own section header, and success requires both ok and an
        // empty problem.
        const InstallationProfile p = loadText(QByteArray("[Installation]\n") + c.lines, &ok);
        EXPECT_TRUE(ok) << c.lines << p.problem.toStdString();
        EXPECT_TRUE(p.problem.isEmpty()) << c.lines;
        EXPECT_EQ(valueOf(p, c.key), QString::fromUtf8(c.expected)) << c.lines;
    }
    // A byte-order mark before the section is no part of it.
    bool ok = false;
    // Only with the UTF-8 byte-order mark skipped is the header recognised, so the key inside is
    // read.
    EXPECT_EQ(loadText("\xEF\xBB\xBF[Installation]\nInstituteName=x,y\n", &ok).instituteName, QStringLiteral("x,y"));
    EXPECT_TRUE(ok);
}

// A value is refused when a quote is left open, when the closing quote is itself escaped, when any
// text follows a closing quote (even a comment), when the mode is not an exact known name, when a
// key is repeated, or when the bytes are not UTF-8. A line without '=' is named by its own text.
// Each problem also names the file.
TEST(InstallationProfileFile, AValueThatCannotBeReadIsRefusedByItsKey)
{
    struct Case {
        const char *lines;
        const char *named; // the problem names it
    };
    const Case cases[] = {
        {"DatabasePassword=\"open\n", "DatabasePassword"},
        {"DatabasePassword=\"ends\\\"\n", "DatabasePassword"},
        {"InstituteName=\"a\" b\n", "InstituteName"},
        {"InstituteName=\"a\" ; comment\n", "InstituteName"},
        {"DatabaseMode=Networks\n", "DatabaseMode"},
        {"DatabaseMode=Network;\n", "DatabaseMode"},
        {"ConnectString=a\nConnectString=b\n", "ConnectString"},
        {"InstituteName=\xE1\xE6\xD4\n", "InstituteName"}, // Windows-1256, not UTF-8
        {"DatabasePassword=x\ngarbage line\n", "garbage line"},
    };
    for (const Case &c : cases) {
        bool ok = true;
        const InstallationProfile p = loadText(QByteArray("[Installation]\n") + c.lines, &ok);
        EXPECT_FALSE(ok) << c.lines;
        EXPECT_TRUE(p.problem.contains(QLatin1String(c.named))) << c.lines << ": " << p.problem.toStdString();
        EXPECT_TRUE(p.problem.contains(QLatin1String(InstallationProfile::kFileName))) << c.lines;
    }
    // A missing file is no problem: the defaults.
    QTemporaryDir empty;
    bool ok = true;
    // A missing file leaves problem empty but sets ok to false, which keeps "no file" apart from
    // "a file refused".
    EXPECT_TRUE(InstallationProfile::load(empty.path(), &ok).problem.isEmpty());
    EXPECT_FALSE(ok);
}

// What save() writes reads back as it was, whatever the value holds; the file's comments and
// unknown lines stay; a file written by the earlier program (its own quoting) reads the same.
TEST(InstallationProfileFile, SavedValuesReadBackAndCommentsStay)
{
    QTemporaryDir dir;
    // The file mixes CRLF endings, a comment before any section, a comment in Windows-1256 bytes,
    // a key that save does not write, an unknown key and a second section, all of which must
    // survive every save.
    const QString path = writeProfile(dir, "; the school's own note\r\n[Installation]\r\n# kept \xE1\xE6\xD4\r\nDatabaseName=Velmora\r\n"
                                           "Unknown=kept too\r\n[Other]\r\nKey=v\r\n");
    // Each value exercises one quoting rule: pairs inside a password, leading or trailing spaces,
    // a starting quote, backslashes, comment characters, an empty value, and Persian text with a
    // comma.
    const QString values[] = {QStringLiteral("p;host=evil"), QStringLiteral(" lead"), QStringLiteral("trail "),
                              QStringLiteral("\"starts"), QStringLiteral("a\\b"), QStringLiteral("x\"y\\"),
                              QStringLiteral("#c"), QStringLiteral(";c"), QString(),
                              QStringLiteral("آموزشگاه, تهران")};
    for (const QString &v : values) {
        InstallationProfile p;
        p.connectString = QStringLiteral("ODBC;host=h;uid=u;pwd=[pw]") + v;
        p.databasePassword = v;
        p.instituteName = v;
        p.backupDeviceName = v;
        p.databaseMode = DatabaseMode::Network;
        // Saving ten times into the same file must replace the values rather than append them,
        // because load refuses a repeated key.
        ASSERT_TRUE(p.save(dir.path())) << v.toStdString();
        bool ok = false;
        const InstallationProfile back = InstallationProfile::load(dir.path(), &ok);
        ASSERT_TRUE(ok) << v.toStdString() << back.problem.toStdString();
        EXPECT_EQ(back.connectString, p.connectString);
        EXPECT_EQ(back.databasePassword, v);
        EXPECT_EQ(back.instituteName, v);
        EXPECT_EQ(back.backupDeviceName, v);
        EXPECT_EQ(back.databaseMode, DatabaseMode::Network);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // After all the saves, the foreign lines are still present byte for byte, CRLF included.
    for (const char *kept : {"; the school's own note\r\n", "# kept \xE1\xE6\xD4\r\n", "Unknown=kept too\r\n", "[Other]\r\nKey=v\r\n"})
        EXPECT_TRUE(text.contains(kept)) << kept;
    EXPECT_EQ(text.count("DatabaseName="), 1);
    // the values of the section stay in it, before the next section
    EXPECT_LT(text.indexOf("DatabasePassword="), text.indexOf("[Other]"));

    // As the earlier program wrote a profile (Qt's own INI quoting).
    bool ok = false;
    // The earlier quoting wraps a value with ';' or ',' in quotes and doubles backslashes inside
    // them, so "a\\b, c" reads as a\b, c.
    const InstallationProfile old = loadText("[Installation]\nConnectString=\"ODBC;host=db;dbname=school1;uid=u;pwd=[pw]\"\n"
                                             "DatabaseMode=Network\nDatabasePassword=mK%4t_q7~LX[\n"
                                             "InstituteName=آموزشگاه آزمون\nBackupDeviceName=\"a\\\\b, c\"\n",
                                             &ok);
    ASSERT_TRUE(ok) << old.problem.toStdString();
    EXPECT_EQ(old.connectString, QStringLiteral("ODBC;host=db;dbname=school1;uid=u;pwd=[pw]"));
    EXPECT_EQ(old.databasePassword, QStringLiteral("mK%4t_q7~LX["));
    EXPECT_EQ(old.instituteName, QStringLiteral("آموزشگاه آزمون"));
    EXPECT_EQ(old.backupDeviceName, QStringLiteral("a\\b, c"));
    EXPECT_EQ(old.databaseMode, DatabaseMode::Network);
}

// The password is a value of its own: whatever it holds, the connection's other parts come from
// their own keys.
TEST(InstallationProfileFile, ThePasswordNeverChoosesTheServer)
{
    // These passwords look like connect-string pairs or braces and must stay part of the password.
    const QString passwords[] = {QStringLiteral("p;host=evil"), QStringLiteral("p;port=1;dbname=other;uid=root"),
                                 QStringLiteral("{p}};host=evil"), QStringLiteral(" spaced ;")};
    for (const QString &pw : passwords) {
        InstallationProfile p;
        p.databasePassword = pw;
        p.connectString = QStringLiteral("ODBC;host=db.school;port=6543;dbname=school1;uid=clerk;pwd=[pw]");
        // Both servers take host, port and user from connectString and take the password verbatim
        // from databasePassword; the pwd=[pw] written in the string is not used. The archive
        // database name is the main name plus "_archive".
        for (const ServerConnection &c : {p.mainServer(), p.archiveServer()}) {
            EXPECT_EQ(c.host, QStringLiteral("db.school")) << pw.toStdString();
            EXPECT_EQ(c.port, 6543);
            EXPECT_EQ(c.user, QStringLiteral("clerk"));
            EXPECT_EQ(c.password, pw);
        }
        EXPECT_EQ(p.mainServer().dbname, QStringLiteral("school1"));
        EXPECT_EQ(p.archiveServer().dbname, QStringLiteral("school1_archive"));
    }
    // A password written in the connect string itself may hold ";" in braces.
    const ServerConnection braced = parseConnectString(QStringLiteral("host=h;pwd={a;b}}c};uid=u"));
    EXPECT_EQ(braced.password, QStringLiteral("a;b}c"));
    EXPECT_EQ(braced.user, QStringLiteral("u"));
    EXPECT_EQ(braced.host, QStringLiteral("h"));
}

} // namespace
