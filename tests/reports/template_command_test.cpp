// The "template" command of zorvand-admin, compiled into this test program on its own.
#include "cli/template_command.cpp"

#include "reports/template_engine.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Holds the exit code of one runTemplateCommand call and everything it wrote to its two streams.
struct CommandRun {
    int code = 0;
    QString out;
    QString err;
};

// Binds both QTextStreams to strings inside r so the command's output can be compared as text. The
// flushes push anything still buffered in the streams into r.out and r.err before r is returned by
// copy.
CommandRun run(const QStringList &args)
{
    CommandRun r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.code = runTemplateCommand(args, out, err);
    out.flush();
    err.flush();
    return r;
}

// Writes the bytes exactly as given, so a test can hand the command input that is not valid UTF-8.
// It returns the path even when opening fails; the EXPECT records that failure without stopping
// the test.
QString writeBytes(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

} // namespace

TEST(TemplateCommand, PackThenUnpackGivesTheTextBack)
{
    QTemporaryDir dir;
    const QString html = QStringLiteral("<html dir=\"rtl\">\n<p>[instituename] - گزارش</p>\n</html>\n");
    const QString in = writeBytes(dir, QStringLiteral("report.html"), html.toUtf8());
    const QString etf = dir.filePath(QStringLiteral("report.etf"));

    // pack takes an input path and an output path. The packed file must load back through
    // reports::LoadTemplate as the same text, Persian letters and newlines included.
    const CommandRun packed = run({QStringLiteral("pack"), in, etf});
    EXPECT_EQ(packed.code, 0) << packed.err.toStdString();
    EXPECT_EQ(reports::LoadTemplate(etf), html);

    const CommandRun unpacked = run({QStringLiteral("unpack"), etf});
    EXPECT_EQ(unpacked.code, 0);
    EXPECT_EQ(unpacked.out, html);
}

TEST(TemplateCommand, RefusesTextTheCodePageCannotHold)
{
    QTemporaryDir dir;
    // The third line holds a character the code page cannot encode. pack must exit with 1, name
    // that line in its error, and write no output file at all.
    const QString in = writeBytes(dir, QStringLiteral("bad.html"),
                                  QStringLiteral("<p>\nok\n\u20B9</p>").toUtf8());
    const QString etf = dir.filePath(QStringLiteral("bad.etf"));
    const CommandRun r = run({QStringLiteral("pack"), in, etf});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("line 3"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(etf));

    // Bytes that are not UTF-8 are not guessed at.
    const QString latin = writeBytes(dir, QStringLiteral("latin.html"), QByteArray("caf\xE9"));
    EXPECT_EQ(run({QStringLiteral("pack"), latin, etf}).code, 1);
    EXPECT_FALSE(QFile::exists(etf));
}

TEST(TemplateCommand, UnpackNamesWhatIsWrongWithAFile)
{
    QTemporaryDir dir;
    // Starts from a valid image made by etf::pack and changes one header byte, so the file is
    // readable and only that field is wrong.
    QByteArray other = etf::pack(QStringLiteral("x")).image;
    other[8] = char(0x5E); // identifier 862
    struct Case {
        QByteArray bytes;
        const char *says;
    };
    // Each case pairs the file's bytes with text the error must contain. left(12) cuts the image
    // short enough to be rejected before its fields are read.
    for (const Case &c : {Case{other, "862"}, Case{other.left(12), "too short"}}) {
        const QString path = writeBytes(dir, QStringLiteral("f.etf"), c.bytes);
        const CommandRun r = run({QStringLiteral("unpack"), path});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
    }
    EXPECT_EQ(run({QStringLiteral("unpack"), dir.filePath(QStringLiteral("none.etf"))}).code, 1);
}

TEST(TemplateCommand, UsageErrors)
{
    // The argument lists are empty, have too few paths for their subcommand, or name an unknown
    // subcommand. Each must exit with 2 and print usage.
    for (const QStringList &args :
         {QStringList{}, QStringList{QStringLiteral("pack"), QStringLiteral("a.html")},
          QStringList{QStringLiteral("unpack")}, QStringList{QStringLiteral("list")}}) {
        const CommandRun r = run(args);
        EXPECT_EQ(r.code, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("usage")));
    }
}
