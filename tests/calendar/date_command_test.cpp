// The administrator's date converter and calendar import, through their command entry points.
#include "cli/date_command.cpp"

#include "formats/kcf_file.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Collects the exit status and everything the command wrote to its two streams.
struct CommandRun {
    int status = 0;
    QString out, err;
};

// Feeds the input through an in-memory QTextStream. Both output streams are flushed before
// returning, because QTextStream buffers and the strings could otherwise be incomplete.
CommandRun runDate(const QStringList &args, const QString &input = QString())
{
    QString inText = input;
    CommandRun r;
    QTextStream in(&inText, QIODevice::ReadOnly);
    QTextStream out(&r.out), err(&r.err);
    r.status = runDateCommand(args, in, out, err);
    out.flush();
    err.flush();
    return r;
}

} // namespace

TEST(DateCommand, ConvertsGregorianLines)
{
    // Each output line is the solar date followed by a number, and blank input lines give no
    // output. The 1991 and 1900 lines still convert, but their second number is -1.
    const CommandRun r = runDate({QStringLiteral("g2s")},
                          QStringLiteral("2005-03-21\n2015-08-03\n\n2025-03-20\n2025-03-21\n"
                                         "2029-03-20\n1991-03-21\n1900-01-01\n"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.toStdString(), QStringLiteral("1384/01/01 2\n1394/05/12 2\n1403/12/30 5\n1404/01/01 6\n"
                                    "1408/01/01 3\n1370/01/01 -1\n1278/10/11 -1\n").toStdString());
    EXPECT_TRUE(r.err.isEmpty());
}

TEST(DateCommand, ReportsBadLinesAndKeepsGoing)
{
    const CommandRun r = runDate({QStringLiteral("g2s")},
                          QStringLiteral("2005-03-21\n2005-02-30\nyesterday\n1850-01-01\n"
                                         "2090-01-01\n2005/03/21\n0005-03-22\n2005-03-22\n"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.toStdString(), "1384/01/01 2\n1384/01/02 3\n");
    EXPECT_EQ(r.err.count(QLatin1Char('\n')), 6);
    // Dates outside the calendar are refused with the calendar's own range, as "months" states it.
    EXPECT_TRUE(r.err.contains(QStringLiteral("line 4: outside the calendar, which covers the solar years 1250 to 1450")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("line 5: outside the calendar")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("line 7: outside the calendar")));
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("line 2:")));
}

TEST(DateCommand, MonthLengths)
{
    // months prints the twelve month lengths of a solar year: 1403 and 1408 end Esfand with 30
    // days, and 1404 and 1407 with 29. Year 1451 exits with 1, and a non-number exits with the
    // usage status 2.
    const struct {
        const char *year;
        int status;
        const char *out;
    } cases[] = {
        {"1403", 0, "31 31 31 31 31 31 30 30 30 30 30 30\n"},
        {"1404", 0, "31 31 31 31 31 31 30 30 30 30 30 29\n"},
        {"1407", 0, "31 31 31 31 31 31 30 30 30 30 30 29\n"},
        {"1408", 0, "31 31 31 31 31 31 30 30 30 30 30 30\n"},
        {"1451", 1, ""},
        {"abc", 2, ""},
    };
    for (const auto &c : cases) {
        const CommandRun r = runDate({QStringLiteral("months"), QString::fromLatin1(c.year)});
        EXPECT_EQ(r.status, c.status) << c.year;
        EXPECT_EQ(r.out, QString::fromLatin1(c.out)) << c.year;
    }
}

TEST(DateCommand, UsageErrors)
{
    // No subcommand, an unknown subcommand, months without a year, and g2s with an extra argument
    // each exit 2 with usage text on the error stream.
    const QStringList bad[] = {{}, {QStringLiteral("s2g")}, {QStringLiteral("months")},
                               {QStringLiteral("g2s"), QStringLiteral("extra")}};
    for (const QStringList &args : bad) {
        const CommandRun r = runDate(args);
        EXPECT_EQ(r.status, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("usage:")));
    }
}

TEST(ImportCalendarCommand, ReplacesTheHolidaysOfAnInstallation)
{
    QTemporaryDir install;
    ASSERT_TRUE(QDir(install.path()).mkpath(QStringLiteral("DB")));
    // The importer is given the installation folder and finds the database under it at
    // DB/velmora.db.
    const QString dbFile = QDir(install.path()).filePath(QStringLiteral("DB/velmora.db"));
    {
        Database db;
        ASSERT_TRUE(db.openSqlite(dbFile, Database::OpenMode::Create)
                    && db.ensureSchema(Database::Role::Main, Database::OpenMode::Create))
            << db.lastError().toStdString();
        // A school holiday with ID 77 is stored before any import, so the checks can see whether
        // it survives.
        CHolydaysSet set(db);
        set.AddNew();
        set.ID = 77;
        set.Date = 14040215;
        set.Type = 4;
        ASSERT_TRUE(set.Update());
    }
    KcfFile f;
    f.dates = {14040101, 14040102};
    const QString good = install.filePath(QStringLiteral("1404.kcf"));
    ASSERT_TRUE(kcf::writeFile(good, f));
    // The same dates under signature 1 make a file the importer must reject.
    f.signature = 1;
    const QString bad = install.filePath(QStringLiteral("bad.kcf"));
    ASSERT_TRUE(kcf::writeFile(bad, f));

    auto run = [&](const QString &file, const QString &folder, CommandRun &r) {
        QTextStream out(&r.out), err(&r.err);
        r.status = runImportCalendar(file, folder, out, err);
    };
    auto dates = [&]() {
        Database db;
        EXPECT_TRUE(db.openSqlite(dbFile));
        CHolydaysSet set(db);
        set.m_strSort = QStringLiteral("Date");
        EXPECT_TRUE(set.Open());
        QList<int> out;
        for (const HolydayRow &row : set.Rows())
            out << row.Date * 10 + row.Type;
        return out;
    };

    CommandRun wrong;
    run(bad, install.path(), wrong);
    EXPECT_EQ(wrong.status, 1);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("[14170]")));
    // A rejected file reports message 14170 and leaves the earlier row in place.
    EXPECT_EQ(dates(), QList<int>{140402154});

    CommandRun nowhere;
    QTemporaryDir empty;
    // A folder with no database fails, and the failure creates no database file.
    run(good, empty.path(), nowhere);
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_FALSE(QFileInfo::exists(QDir(empty.path()).filePath(QStringLiteral("DB/velmora.db"))));

    CommandRun ok;
    run(good, install.path(), ok);
    EXPECT_EQ(ok.status, 0) << ok.err.toStdString();
    // Success first prints the count of imported dates, and the file's two official days replace
    // the old row.
    EXPECT_TRUE(ok.out.startsWith(QStringLiteral("2 ")));
    EXPECT_EQ(dates(), (QList<int>{140401012, 140401022}));
}
