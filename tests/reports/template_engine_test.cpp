/*
 * Tests the helpers that turn a template into a report file: filling placeholders in one pass,
 * escaping text for HTML, declaring a UTF-8 charset, writing the file, composing the report paths,
 * formatting the time and date, and adapting old markup for rich text. Tests that touch the disk
 * first create a ReportFolders, then read ReportPaths::current(). The path tests check that those
 * paths are composed from school.folders() and follow them when the folders change.
 */
#include "report_fixture.h"

#include "base/clock.h"
#include "reports/report_paths.h"
#include "reports/template_engine.h"
#include "reports/viewer_html.h"

#include <gtest/gtest.h>

using reports::fill;

TEST(Placeholders, EveryOccurrenceCaseSensitiveUnfilledStay)
{
    // The second token differs from the first only in letter case, and [other] is never given a
    // value. Both must come through unchanged, and every occurrence of the matching token is
    // replaced.
    QString page = QStringLiteral("[instituename] / [InstitueName] / [instituename] / [other]");
    fill(page, QStringLiteral("[instituename]"), QStringLiteral("آموزشگاه"));
    EXPECT_EQ(page, QStringLiteral("آموزشگاه / [InstitueName] / آموزشگاه / [other]"));
    // A token the page does not hold changes nothing.
    fill(page, QStringLiteral("[absent]"), QStringLiteral("x"));
    EXPECT_EQ(page, QStringLiteral("آموزشگاه / [InstitueName] / آموزشگاه / [other]"));
}

// Every placeholder of the template is filled in one pass: an inserted value is printed as it
// is, whatever tokens it holds.
TEST(Placeholders, OnePassOverTheTemplate)
{
    struct Case {
        const char *what;
        QList<QPair<QString, QString>> values;
        QString text;
        QString out;
    };
    // Turns the UTF-8 source literals into QStrings so the Persian cases compare as text.
    const auto s = [](const char *t) { return QString::fromUtf8(t); };
    // Each case lists the token-value pairs in the order set() receives them. The expected texts
    // describe one left-to-right scan in which inserted text is never scanned again, so "[a]"
    // becomes "<[b]>" and stays that way. Where two tokens start at the same place, the one set
    // first wins: "[ab" set before "[ab]" turns "[ab]" into "1]". A second set() of a token keeps
    // the first value, and an empty token never matches.
    const QList<Case> cases = {
        {"a value holding a token set later", {{s("[a]"), s("<[b]>")}, {s("[b]"), s("B")}}, s("[a] [b]"),
         s("<[b]> B")},
        {"a value holding a token set earlier", {{s("[a]"), s("A")}, {s("[b]"), s("[a]")}}, s("[b] [a]"),
         s("[a] A")},
        {"a value holding its own token", {{s("[a]"), s("x[a]y")}}, s("[a][a]"), s("x[a]yx[a]y")},
        {"adjacent tokens", {{s("[a]"), s("1")}, {s("[b]"), s("2")}}, s("[a][b][a]"), s("121")},
        {"a value and the text after it forming a token", {{s("[a]"), s("[")}, {s("[b]"), s("B")}},
         s("[a]b] [b]"), s("[b] B")},
        {"a token repeated", {{s("[a]"), s("آ")}}, s("[a], [a] و [a]"), s("آ, آ و آ")},
        {"an unknown token left as it is", {{s("[a]"), s("A")}}, s("[a] [c] [A] [a"), s("A [c] [A] [a")},
        {"a token set twice keeps its first value", {{s("[a]"), s("1")}, {s("[a]"), s("2")}}, s("[a]"),
         s("1")},
        {"at one place the token set first wins", {{s("[ab"), s("1")}, {s("[ab]"), s("2")}}, s("[ab]"),
         s("1]")},
        {"at one place the token set first wins (longer first)", {{s("[ab]"), s("2")}, {s("[ab"), s("1")}},
         s("[ab] [ab"), s("2 1")},
        {"a token inside brackets of the text", {{s("[a]"), s("A")}}, s("[[a]]"), s("[A]")},
        {"an empty token is never found", {{QString(), s("X")}, {s("[a]"), s("A")}}, s("[a]"), s("A")},
        {"no placeholders", {}, s("[a]"), s("[a]")},
    };
    // A fresh Placeholders for each case keeps values from one case out of the next.
    for (const Case &c : cases) {
        reports::Placeholders p;
        for (const auto &tv : c.values)
            p.set(tv.first, tv.second);
        EXPECT_EQ(p.applyTo(c.text), c.out) << c.what;
    }
}

TEST(HtmlText, EscapesMarkupCharacters)
{
    // All five characters are escaped: < and > become &lt; and &gt;, & becomes &amp;, the double
    // quote becomes &quot; and the single quote becomes &#39;. Persian text passes through
    // untouched.
    EXPECT_EQ(reports::htmlText(QStringLiteral("<b>\"علی\" & 'رضا'</b>")),
              QStringLiteral("&lt;b&gt;&quot;علی&quot; &amp; &#39;رضا&#39;&lt;/b&gt;"));
}

TEST(WithUtf8Charset, DeclaresUtf8Once)
{
    struct Case {
        QString in;
        QString out;
    };
    const QString meta =
        QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
    // An existing charset in a meta tag has only its value replaced, whatever the tag's letter
    // case and whether the value is quoted. Without one, a Content-Type meta goes right after the
    // opening head tag. With no head tag it goes after the html tag, and with neither it goes at
    // the very start. "charset=" in body text is never treated as a declaration.
    const QList<Case> cases = {
        {QStringLiteral("<html><head><META http-equiv=\"Content-Type\" content=\"text/html; "
                        "charset=windows-1256\"></head></html>"),
         QStringLiteral("<html><head><META http-equiv=\"Content-Type\" content=\"text/html; "
                        "charset=utf-8\"></head></html>")},
        {QStringLiteral("<head><meta charset='windows-1256'><title>t</title></head>"),
         QStringLiteral("<head><meta charset='utf-8'><title>t</title></head>")},
        {QStringLiteral("<HTML dir=rtl><HEAD lang=fa><p>x</p>"),
         QStringLiteral("<HTML dir=rtl><HEAD lang=fa>") + meta + QStringLiteral("<p>x</p>")},
        {QStringLiteral("<html dir=\"rtl\"><p>x</p>"),
         QStringLiteral("<html dir=\"rtl\">") + meta + QStringLiteral("<p>x</p>")},
        {QStringLiteral("<p>charset=windows-1256</p>"),
         meta + QStringLiteral("<p>charset=windows-1256</p>")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(reports::withUtf8Charset(c.in), c.out) << c.in.toStdString();
}

TEST(WriteReportFile, WritesUtf8AndReplacesTheEarlierOutput)
{
    ReportFolders school;
    const QString path = ReportPaths::current().reports.students;
    // The first page is long, 500 copies of one letter, and the second is short. If the second
    // write did not replace the whole file, that letter would still be in it, and the last check
    // looks for exactly that.
    ASSERT_TRUE(reports::WriteReportFile(QStringLiteral("<html><head></head>") +
                                             QString(500, u'ا') + QStringLiteral("</html>"),
                                         path));
    const QString second = QStringLiteral("<html><head></head><p>دوم</p></html>");
    ASSERT_TRUE(reports::WriteReportFile(second, path));
    const QByteArray bytes = readAll(path);
    // The file begins with the three-byte UTF-8 byte order mark. What follows is the page after
    // withUtf8Charset, not the text as passed in.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)), reports::withUtf8Charset(second));
    EXPECT_FALSE(bytes.contains(QStringLiteral("ا").toUtf8()));
}

TEST(WriteReportFile, FailsWhenTheFileCannotBeCreated)
{
    ReportFolders school;
    // Three ways to fail: a parent folder that does not exist, an empty path, and a path naming an
    // existing folder. Each must make WriteReportFile return false.
    EXPECT_FALSE(reports::WriteReportFile(QStringLiteral("x"),
                                          school.path(QStringLiteral("no/such/dir/a.nrfx"))));
    EXPECT_FALSE(reports::WriteReportFile(QStringLiteral("x"), QString()));
    // A folder in the way of the file.
    EXPECT_FALSE(reports::WriteReportFile(QStringLiteral("x"), school.folders().reports));
}

TEST(ReportPaths, ComposedFromTheFolders)
{
    ReportFolders school;
    const ReportPaths &p = ReportPaths::current();
    const QDir templates(school.folders().templates);
    const QDir out(school.folders().reports);
    const QDir exports(school.folders().exports);
    // Templates, outputs and exports each sit under their own folder from school.folders(), with
    // fixed file names. The logo comes from the installed folder.
    EXPECT_EQ(p.templates.report, templates.filePath(QStringLiteral("report.etf")));
    EXPECT_EQ(p.templates.repCardSpecial, templates.filePath(QStringLiteral("1040-11-StdRepCardVIJ.etf")));
    EXPECT_EQ(p.templates.note, templates.filePath(QStringLiteral("note.esf")));
    EXPECT_EQ(p.reports.bothSideRptCard, out.filePath(QStringLiteral("Bothsiderptcard.nrfx")));
    EXPECT_EQ(p.exports.spreadsheet, exports.filePath(QStringLiteral("export.xls")));
    EXPECT_EQ(p.exports.wordProcessor, exports.filePath(QStringLiteral("export.doc")));
    EXPECT_EQ(p.logo, QDir(school.folders().installed).filePath(QStringLiteral("logo.gif")));
}

TEST(ReportPaths, FollowTheFoldersWhenTheyChange)
{
    QString first;
    {
        // a goes out of scope before b is created. The second read of ReportPaths::current() must
        // therefore reflect b's folders, not paths kept from a.
        ReportFolders a;
        first = ReportPaths::current().reports.students;
    }
    ReportFolders b;
    EXPECT_NE(ReportPaths::current().reports.students, first);
    EXPECT_TRUE(ReportPaths::current().reports.students.startsWith(b.folders().reports));
}

TEST(TimeDate, ClockTimeThenLongSolarDate)
{
    // ClockOverride makes the code read the FixedClock. The text is then fully known: the time as
    // hh:mm:ss with leading zeros, " - ", and then the long solar date with its weekday name.
    FixedClock clock(QDate(2026, 12, 12), QTime(9, 5, 3));
    ClockOverride use(clock);
    const QString text = reports::currentTimeDateText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("09:05:03 - "))) << text.toStdString();
    // 12 December 2026 is Saturday 21 Azar 1405.
    EXPECT_TRUE(text.contains(QStringLiteral("21 آذر 1405"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("شنبه"))) << text.toStdString();
}

TEST(AdaptForRichText, FixesBareColoursAndPageBreaks)
{
    struct Case {
        QString in;
        QString out;
    };
    const QString block = QStringLiteral("<div style=\"page-break-before:always\"></div>");
    // A bare hex colour of three or six digits gets a "#", quoted or not. Colour names, values
    // that already start with "#" and a seven-digit value are left as they are. A br carrying
    // page-break-before:always becomes an empty div with that style, while plain br tags stay.
    const QList<Case> cases = {
        {QStringLiteral("<TD bgcolor=\"000000\">"), QStringLiteral("<TD bgcolor=\"#000000\">")},
        {QStringLiteral("<td bgcolor=C0C0C0 x>"), QStringLiteral("<td bgcolor=#C0C0C0 x>")},
        {QStringLiteral("<font color='fff'>"), QStringLiteral("<font color='#fff'>")},
        {QStringLiteral("<font color=\"#FFFFFF\">"), QStringLiteral("<font color=\"#FFFFFF\">")},
        {QStringLiteral("<td bgcolor=\"black\">"), QStringLiteral("<td bgcolor=\"black\">")},
        {QStringLiteral("<td bgcolor=\"0000001\">"), QStringLiteral("<td bgcolor=\"0000001\">")},
        {QStringLiteral("a<br clear=all style='mso-special-character:line-break;"
                        "page-break-before:always'>b"),
         QStringLiteral("a") + block + QStringLiteral("b")},
        {QStringLiteral("a<br>b<BR/>"), QStringLiteral("a<br>b<BR/>")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(reports::adaptForRichText(c.in), c.out) << c.in.toStdString();
}
