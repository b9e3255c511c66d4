/*
 * Tests the builders that turn a day's book into HTML: the paged daily programme of educators and
 * the tabular daily work report. The tests use no database. dayOf makes a DayBook in memory, and
 * sourceTemplate reads the real templates from the source tree, so a template that loses a marker
 * fails these tests. The checks cover splitting into pages, that no placeholder is left, escaping
 * of names that look like markup or placeholders, debtor marks with their footnote, and page
 * breaks set by the report layout, including zero or negative settings.
 */
#include "sessions_fixture.h"
#include "reports/tabular_report.h"
#include "sessions/daily_programme.h"

#include <QFile>
#include <QRegularExpression>

using namespace sessions;

namespace {

// A day of n educators with a shift of kind 0 from 6:00; educator i has a session of student
// 100 + i at 8:00, the first educator's student a debtor.
DayBook dayOf(int n, int date)
{
    DayBook book;
    book.date = date;
    MonthShift shift;
    shift.exists = true;
    shift.startIndex = 0;
    shift.startTime = 600;
    shift.restKind = 0;
    // Every row gets the same shift, and every cell is filled from that shift's bounds, label and
    // rest flag. This keeps the blocks as the builders expect and free of database quirks.
    for (int i = 1; i <= n; ++i) {
        DayBookRow r;
        r.educator.id = i;
        r.name = QStringLiteral("مربی");
        r.family = QString::number(i);
        r.shift = shift;
        for (int p = 1; p <= kPositions; ++p) {
            DayBookCell &c = r.cells[p - 1];
            c.position = p;
            c.startTime = shift.bounds(p).start;
            c.endTime = shift.bounds(p).end;
            c.label = shift.label(p);
            c.rest = shift.isRest(p);
        }
        // For kind 0 from 6:00, cells[1] is position 2, the "8-10" slot. Only educator 1 gets the
        // debtor flag, so the debtor mark should appear exactly once.
        DayBookCell &c = r.cells[1];
        c.key = i;
        c.studentId = 100 + i;
        c.studentName = QStringLiteral("هنرجو ") + QString::number(i);
        c.code = Booked;
        c.debtor = i == 1;
        book.rows.append(r);
    }
    return book;
}

QString sourceTemplate(const char *name)
{
    // ZV_SOURCE_DIR is joined to the path as adjacent string literals. If the file fails to open,
    // a non-fatal failure is recorded and the read gives an empty text.
    QFile f(QStringLiteral(ZV_SOURCE_DIR "/resources/templates/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(f.readAll());
}

} // namespace

TEST(DailyProgrammeTest, SeventeenEducatorsMakeThreePagesWithEveryPlaceholderFilled)
{
    const QString tmpl = sourceTemplate("1057-EduWorkProgram.html");
    // This guard makes the later check that the page-begin marker has vanished mean something.
    ASSERT_TRUE(tmpl.contains(programmePageBegin()));
    const DayBook book = dayOf(17, 14050221);
    const QString page = buildDailyProgramme(book, tmpl, {QStringLiteral("آموزشگاه نمونه"), QStringLiteral("10:00"), false});

    EXPECT_FALSE(page.contains(QStringLiteral("[HOURS")));
    EXPECT_FALSE(page.contains(QStringLiteral("[PAGES]")));
    EXPECT_FALSE(page.contains(programmePageBegin()));
    EXPECT_FALSE(page.contains(QStringLiteral("[Footnote]")));
    // With 17 educators the output fills three pages, so exactly two joining "*" separators are
    // expected.
    EXPECT_EQ(page.count(QStringLiteral("size='6'>*</font>")), 2); // three pages, two joins
    EXPECT_EQ(page.count(QStringLiteral("برنامه روزانه مربی<br/>")), 3);
    for (int i = 1; i <= 17; ++i)
        EXPECT_EQ(page.count(QStringLiteral("<b>(%1)&nbsp;").arg(i)), 1) << i;
    EXPECT_TRUE(page.contains(QStringLiteral("برنامه روزانه مربیان&nbsp;&nbsp;-&nbsp;&nbsp;1405/02/21")));
    // Seven bookable positions per block, the rest left out.
    const QString block = programmeBlock(book.rows.at(1), false);
    EXPECT_EQ(block.count(QStringLiteral("<br/>")), 8);
    EXPECT_FALSE(block.contains(QStringLiteral("<b>*:")));
    // The label is wrapped in left-to-right marks so that "8-10" keeps its order inside the
    // right-to-left text.
    EXPECT_TRUE(block.contains(QStringLiteral("<b>\u200E8-10\u200E:</b>&nbsp;&nbsp;(102) هنرجو 2<br/>")));

    // A day without educators: no pages, no stray placeholder.
    const QString empty = buildDailyProgramme(dayOf(0, 14050221), tmpl, {});
    // With zero rows the template's placeholders must still be replaced, not left as raw tokens.
    EXPECT_FALSE(empty.contains(QStringLiteral("[PAGES]")));
    EXPECT_FALSE(empty.contains(QStringLiteral("[HOURS")));
}

TEST(DailyProgrammeTest, DebtorsAndNamesThatLookLikeMarkup)
{
    DayBook book = dayOf(3, 14050221);
    // The family name holds a tag and a block placeholder, and a student name holds the page
    // placeholder. The expected output escapes '<' and '&' and writes '[' as "&#91;", so later
    // substitution cannot match them.
    book.rows[0].family = QStringLiteral("<b>[HOURS3]");
    book.rows[1].cells[1].studentName = QStringLiteral("[PAGES] & co");
    const QString page = buildDailyProgramme(book, QStringLiteral("<p>[PAGES]</p>[Footnote]"),
                                             {QStringLiteral("A<B"), QString(), true});
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;b&gt;&#91;HOURS3]")));
    EXPECT_TRUE(page.contains(QStringLiteral("&#91;PAGES] &amp; co")));
    // Exactly three "<b>(" headings prove that the injected "<b>" was escaped and that "[HOURS3]"
    // was not filled in as a third block.
    EXPECT_EQ(page.count(QStringLiteral("<b>(")), 3); // the third block stays where it is
    // The debtor's name underlined and starred, the footnote present.
    EXPECT_TRUE(page.contains(QStringLiteral("<u>(101) هنرجو 1</u>&nbsp;<font face=\"Times New Roman\">*</font><br/>")));
    EXPECT_FALSE(page.contains(QStringLiteral("<u>(102)")));
    EXPECT_TRUE(page.contains(QStringLiteral("هنرجویان بدهکار با خط زیر")));
}

TEST(DailyProgrammeTest, WorkReportBreaksPagesByItsLayoutAndFillsEveryToken)
{
    const QString row = sourceTemplate("dailyworkrow.html");
    const DayBook book = dayOf(7, 14050221);
    const QString breakTag = QLatin1String(reports::html::kPageBreak);
    struct Case {
        WorkReportLayout layout;
        int breaks;
    } cases[] = {
        {{3, 2}, 2},  // 3 + 2 + 2
        {{7, 2}, 0},  // all on the first page, no break after the last row
        {{1, 1}, 6},
        {{0, 0}, 0},  // missing settings: the defaults, never a loop
        {{-5, 0}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.layout.firstPageRows) + "/" + std::to_string(c.layout.pageRows));
        const QString tables = workReportTables(book, row, c.layout);
        EXPECT_EQ(tables.count(breakTag), c.breaks);
        // Whatever the layout, all seven educator rows must be present.
        EXPECT_EQ(tables.count(QStringLiteral("<TR><TD align=\"center\"><FONT face=\"kroya\" size=\"2\">")), 7);
    }
    const QString r = workReportRow(book.rows.at(1), book.date, row);
    EXPECT_FALSE(r.contains(QRegularExpression(QStringLiteral("\\[(eduid|eduname|shift|sespos|stdid|stdname)"))));
    EXPECT_TRUE(r.contains(QStringLiteral("8-10\u200E<br>102 هنرجو 2<br>") + codeName(Booked, book.date)));
    // The empty 6-8 slot still gets its label, followed by a blank student line.
    EXPECT_TRUE(r.contains(QStringLiteral("6-8\u200E<br>  <br></FONT>")));

    const QString page = buildWorkReport(book, sourceTemplate("report.html"), row,
                                         {QStringLiteral("آموزشگاه"), QStringLiteral("1405/02/21 - 10:00"), false},
                                         {}, QStringLiteral("file:///logo.gif"));
    for (const char *token : {"[maintable]", "[timedate]", "[instituename]", "[subject]", "[subtitle]", "[logopath]"})
        EXPECT_FALSE(page.contains(QLatin1String(token))) << token;
    EXPECT_TRUE(page.contains(workReportSubject()));
}
