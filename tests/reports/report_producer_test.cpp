/*
 * Checks reports::writeReport, which takes a prompter, a template path, a fill function and an
 * output path. The table-driven test runs the success case and each failing step through a fill
 * that records its input. The second test shows that the fill is never called when the template is
 * missing.
 */
#include "report_fixture.h"

#include "base/texts.h"
#include "reports/report_producer.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

// The producer writes the filled page, and refuses with 14054 (and no file) whatever step fails:
// no template, a fill that gives nothing, no output path, a file that cannot be written.
TEST(WriteReport, WritesTheFilledPageOrRefusesWith14054)
{
    ReportFolders school;
    const QString templatePath = school.writeTemplate(QStringLiteral("page.etf"),
                                                      QStringLiteral("<html><body>[Name]</body></html>"));
    // Puts in a name with angle brackets; the success check expects them unchanged in the written
    // page, so the producer writes the fill's result as it is.
    const auto fillName = [](const QString &text) {
        QString page = text;
        return page.replace(QStringLiteral("[Name]"), QStringLiteral("علی <رضایی>"));
    };
    struct Case {
        const char *what;
        QString templatePath;
        reports::PageFill fill;
        QString outputPath;
        bool written;
    };
    const Case cases[] = {
        {"filled", templatePath, fillName, school.path(QStringLiteral("out.html")), true},
        {"no template", school.path(QStringLiteral("missing.etf")), fillName, school.path(QStringLiteral("a.html")),
         false},
        {"empty page", templatePath, [](const QString &) { return QString(); }, school.path(QStringLiteral("b.html")),
         false},
        {"no output path", templatePath, fillName, QString(), false},
        {"unwritable", templatePath, fillName, school.path(QStringLiteral("gone/c.html")), false},
    };
    for (const Case &c : cases) {
        ScriptedPrompter prompter;
        QStringList seen;
        // Wraps each case's fill so the test sees which texts the producer passed to it; in the
        // filled case that is the unpacked template text, exactly once.
        const reports::PageFill recording = [&](const QString &text) {
            seen << text;
            return c.fill(text);
        };
        EXPECT_EQ(reports::writeReport(prompter, c.templatePath, recording, c.outputPath), c.written) << c.what;
        if (c.written) {
            EXPECT_TRUE(prompter.ids().isEmpty()) << c.what;
            const QString page = QString::fromUtf8(readAll(c.outputPath));
            EXPECT_TRUE(page.contains(QStringLiteral("<body>علی <رضایی></body>"))) << c.what;
            EXPECT_EQ(seen, QStringList{QStringLiteral("<html><body>[Name]</body></html>")}) << c.what;
        } else {
            // An ASSERT here ends the case before shown().first() is read on an empty list.
            ASSERT_EQ(prompter.ids(), QList<int>{14054}) << c.what;
            EXPECT_EQ(prompter.shown().first().titleId, texts::TitleError) << c.what;
            EXPECT_EQ(prompter.shown().first().icon, Icon::Stop) << c.what;
            // With no output path there is no file to look for.
            if (!c.outputPath.isEmpty()) {
                EXPECT_FALSE(QFile::exists(c.outputPath)) << c.what;
            }
        }
    }
}

// Without a template the fill is never asked for a page.
TEST(WriteReport, NoTemplateNoFill)
{
    ReportFolders school;
    ScriptedPrompter prompter;
    int calls = 0;
    EXPECT_FALSE(reports::writeReport(
        prompter, school.path(QStringLiteral("missing.etf")),
        [&calls](const QString &t) {
            ++calls;
            return t;
        },
        school.path(QStringLiteral("out.html"))));
    EXPECT_EQ(calls, 0);
}
