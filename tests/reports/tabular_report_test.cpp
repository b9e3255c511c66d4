/*
 * Checks the tabular report path. A grid of texts, whose first row is the header, becomes a
 * TabularReport. Its BuildTable emits an HTML table, and its Build unpacks report.etf from the
 * template folder and fills the placeholders. Other tests cover escaping, the clock default,
 * refusal without folders or a valid template, reading a model into a grid, and writeGridReport
 * asking for a right before it writes.
 */
#include "report_fixture.h"

#include "base/clock.h"
#include "reports/grid_report.h"
#include "reports/report_paths.h"
#include "reports/tabular_report.h"
#include "reports/template_engine.h"

#include <QStandardItemModel>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The literal pieces, spelled out here on their own so that a change in the engine shows.
const QString kTable = QStringLiteral(
    "<TABLE dir=\"rtl\" border = \"1\" width = \"100%\" cellpadding = \"0\" bordercolorlight = "
    "\"#C0C0C0\" cellspacing = \"0\" alight = \"center\" style=\"border-collapse: collapse\">\n");
// A header cell: bold white text on a black background.
QString head(const QString &t)
{
    return QStringLiteral("<TD align=\"center\" dir =\"ltr\" bgcolor=\"000000\"><b><FONT "
                          "face=\"kroya\" size=\"2\" color=\"#FFFFFF\">")
           + t + QStringLiteral("</FONT></b></TD>\n");
}
// A body cell: the same alignment and font as a header cell, but with no background colour and no
// bold.
QString body(const QString &t)
{
    return QStringLiteral("<TD align=\"center\" dir =\"ltr\"><FONT face=\"kroya\" size=\"2\">") + t
           + QStringLiteral("</FONT></TD>\n");
}
const QString kRow = QStringLiteral("<TR>\n");
const QString kEndRow = QStringLiteral("</TR>\n");
const QString kEnd = QStringLiteral("</TABLE>");

// Every placeholder but [maintable] is wrapped in braces so a test can find exactly what replaced
// it; the bare [maintable] lets the table be compared whole.
const QString kPage = QStringLiteral(
    "<html><head></head><body>{[instituename]}{[subject]}{[subtitle]}{[timedate]}{[logopath]}"
    "[maintable]</body></html>");

} // namespace

TEST(TabularReport, TableOfAGridWithEmptyTexts)
{
    // Every text empty, the header's too: all cells print "-".
    const TabularReport r = reports::tabularFromGrid({{QString(), QString()}, {QString(), QString()},
                                                      {QString(), QString()}},
                                                     QStringLiteral("s"));
    const QString dash = QStringLiteral("-");
    EXPECT_EQ(r.BuildTable(), kTable + kRow + head(dash) + head(dash) + kEndRow + kRow + body(dash)
                                  + body(dash) + kEndRow + kRow + body(dash) + body(dash) + kEndRow
                                  + kEnd);
}

TEST(TabularReport, OneRowIsTheHeaderAlone)
{
    TabularReport r;
    r.setColumnCount(3);
    // With a single row, that row is the header, so the table has no body rows.
    r.setRowCount(1);
    for (const char *t : {"کد", "نام", "تلفن"})
        r.AddCell(QString::fromUtf8(t));
    EXPECT_EQ(r.BuildTable(), kTable + kRow + head(QStringLiteral("کد")) + head(QStringLiteral("نام"))
                                  + head(QStringLiteral("تلفن")) + kEndRow + kEnd);
}

TEST(TabularReport, CellsTakenInTheOrderAdded)
{
    TabularReport r;
    r.setColumnCount(2);
    r.setRowCount(2);
    // Numbers are informative; order of adding decides.
    r.AddCell(ReportCell{5, 5, QStringLiteral("A")});
    r.AddCell(ReportCell{0, 0, QStringLiteral("B")});
    r.AddCell(ReportCell{1, 1, QStringLiteral("C<D")});
    r.AddCell(ReportCell{1, 0, QStringLiteral("E")});
    EXPECT_EQ(r.BuildTable(), kTable + kRow + head(QStringLiteral("A")) + head(QStringLiteral("B"))
                                  + kEndRow + kRow + body(QStringLiteral("C&lt;D"))
                                  + body(QStringLiteral("E")) + kEndRow + kEnd);
}

TEST(TabularReport, AMissingCellEmptiesTheWholeTable)
{
    struct Case {
        quint32 rows, columns;
        int cells;
    };
    // The cases are 2x2 with 3 cells, 1x3 with 2 and 3x1 with none; any shortfall gives an empty
    // string, not a partial table.
    for (const Case &c : {Case{2, 2, 3}, Case{1, 3, 2}, Case{3, 1, 0}}) {
        TabularReport r;
        r.setRowCount(c.rows);
        r.setColumnCount(c.columns);
        for (int i = 0; i < c.cells; ++i)
            r.AddCell(QStringLiteral("x"));
        EXPECT_TRUE(r.BuildTable().isEmpty()) << c.rows << "x" << c.columns << " " << c.cells;
    }
}

// Every placeholder of the page filled in one pass: the texts typed in the subject, subtitle
// and cells are printed as typed, tokens or not.
TEST(TabularReport, BuildFillsThePageInOnePass)
{
    ReportFolders school;
    school.writeTemplate(QStringLiteral("report.etf"), kPage);
    // Angle brackets in the institute name are escaped, while square-bracket tokens typed into the
    // subject, subtitle or cells stay as written because filling takes a single pass.
    ReportFolders::setInstituteName(QStringLiteral("آموزشگاه <نمونه>"));
    TabularReport r = reports::tabularFromGrid({{QStringLiteral("نام")}, {QStringLiteral("[subject]")},
                                                {QStringLiteral("[timedate][maintable]")}},
                                               QStringLiteral("فهرست [timedate]"),
                                               QStringLiteral("زیر [subject]"));
    // A fixed time-date text can be counted, and it must appear once, so the [timedate] typed into
    // the subject and a cell was not filled in.
    r.setTimeDate(QStringLiteral("10:00:00 - امروز"));
    const QString page = r.Build();
    EXPECT_TRUE(page.contains(QStringLiteral("{آموزشگاه &lt;نمونه&gt;}")));
    EXPECT_TRUE(page.contains(QStringLiteral("{فهرست [timedate]}")));
    EXPECT_TRUE(page.contains(QStringLiteral("{زیر [subject]}")));
    EXPECT_TRUE(page.contains(QStringLiteral("{10:00:00 - امروز}")));
    // The logo placeholder becomes the file URL of the current report paths' logo.
    EXPECT_TRUE(page.contains(QLatin1Char('{')
                              + QUrl::fromLocalFile(ReportPaths::current().logo).toString()
                              + QLatin1Char('}')));
    EXPECT_TRUE(page.contains(kTable + kRow + head(QStringLiteral("نام")) + kEndRow + kRow
                              + body(QStringLiteral("[subject]")) + kEndRow + kRow
                              + body(QStringLiteral("[timedate][maintable]")) + kEndRow + kEnd))
        << page.toStdString();
    EXPECT_EQ(page.count(QStringLiteral("10:00:00")), 1);
}

// The page template the program ships, as the build packs it.
QString shippedReportTemplate()
{
    // ZV_SOURCE_DIR must expand to a string literal, since it is joined to the relative path at
    // compile time.
    QFile f(QStringLiteral(ZV_SOURCE_DIR "/resources/templates/report.html"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

// The shipped page holds the filled table once: none of its placeholders sits in a comment
// where filling would copy the table a second time.
TEST(TabularReport, ShippedTemplateHoldsTheTableOnce)
{
    ReportFolders school;
    school.writeTemplate(QStringLiteral("report.etf"), shippedReportTemplate());
    QList<QStringList> grid = {{QStringLiteral("نام"), QStringLiteral("کد")}};
    // 200 body rows make the table large, so a second copy of it would break the size bound below.
    for (int i = 0; i < 200; ++i)
        grid << QStringList{QStringLiteral("هنرجو %1").arg(i), QString::number(1000 + i)};
    TabularReport r = reports::tabularFromGrid(grid, QStringLiteral("فهرست"), QStringLiteral("همه"));
    r.setTimeDate(QStringLiteral("10:00:00 - امروز"));
    const QString page = r.Build();
    const QString table = r.BuildTable();
    ASSERT_FALSE(table.isEmpty());
    EXPECT_EQ(page.count(table), 1);
    EXPECT_EQ(page.count(QStringLiteral("هنرجو 199")), 1);
    // The page may exceed the template plus one table by less than 1000 characters, which leaves
    // room for the heading texts but not for a second table.
    EXPECT_LT(page.size(), table.size() + shippedReportTemplate().size() + 1000);
    for (const char *token : {"[instituename]", "[subject]", "[subtitle]", "[timedate]",
                              "[logopath]", "[maintable]"})
        EXPECT_FALSE(page.contains(QLatin1String(token))) << token;
}

// The subject, subtitle and institute name are plain text wherever the page shows them.
TEST(TabularReport, HeadingTextsAreEscaped)
{
    ReportFolders school;
    school.writeTemplate(QStringLiteral("report.etf"), shippedReportTemplate());
    ReportFolders::setInstituteName(QStringLiteral("<i>آموزشگاه</i>"));
    TabularReport r = reports::tabularFromGrid({{QStringLiteral("a")}},
                                               QStringLiteral("A & B <script>x</script>"),
                                               QStringLiteral("\"C\" > 'D'"));
    r.setTimeDate(QStringLiteral("<t>"));
    const QString page = r.Build();
    // The subject stands in the window title and in the heading.
    EXPECT_EQ(page.count(QStringLiteral("A &amp; B &lt;script&gt;x&lt;/script&gt;")), 2);
    EXPECT_EQ(page.count(QStringLiteral("&quot;C&quot; &gt; &#39;D&#39;")), 1);
    EXPECT_EQ(page.count(QStringLiteral("&lt;i&gt;آموزشگاه&lt;/i&gt;")), 1);
    EXPECT_EQ(page.count(QStringLiteral("&lt;t&gt;")), 1);
    // None of the raw texts may appear unescaped anywhere in the page.
    for (const char *raw : {"<script>", "A & B", "\"C\"", "'D'", "<i>", "<t>"})
        EXPECT_FALSE(page.contains(QString::fromUtf8(raw))) << raw;
}

TEST(TabularReport, TimeDateDefaultsToTheClock)
{
    ReportFolders school;
    school.writeTemplate(QStringLiteral("report.etf"), QStringLiteral("<p>[timedate]</p>"));
    // ClockOverride makes the fixed clock current for this scope, so currentTimeDateText and Build
    // read the same instant, printed as 23:59:01 before the separator.
    FixedClock clock(QDate(2026, 3, 21), QTime(23, 59, 1));
    ClockOverride use(clock);
    const TabularReport r = reports::tabularFromGrid({{QStringLiteral("a")}}, QString());
    EXPECT_EQ(r.Build(), QStringLiteral("<p>") + reports::currentTimeDateText()
                             + QStringLiteral("</p>"));
    EXPECT_TRUE(r.Build().startsWith(QStringLiteral("<p>23:59:01 - ")));
}

TEST(TabularReport, EmptyWithoutTemplateOrWithoutFolders)
{
    const TabularReport r = reports::tabularFromGrid({{QStringLiteral("a")}}, QStringLiteral("s"));
    EXPECT_TRUE(r.Build().isEmpty()); // no installation folders known
    ReportFolders school;             // folders, but no report.etf
    EXPECT_TRUE(r.Build().isEmpty());
    // A template made by another application counts as missing.
    QByteArray image = etf::pack(QStringLiteral("[maintable]")).image;
    image[8] = char(0x5E); // 862
    QFile f(ReportPaths::current().templates.report);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(image);
    f.close();
    EXPECT_TRUE(r.Build().isEmpty());
}

TEST(GridFromModel, HeaderTextsThenRows)
{
    // Two data rows and three columns with an empty third header label; cells never set come back
    // as empty strings.
    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("کد"), QStringLiteral("نام"), QString()});
    model.setItem(0, 0, new QStandardItem(QStringLiteral("12")));
    model.setItem(0, 1, new QStandardItem(QStringLiteral("رضا")));
    model.setItem(1, 2, new QStandardItem(QStringLiteral("0912")));
    // The grid holds the header labels first, then one list per model row with one text per
    // column.
    const QList<QStringList> grid = reports::gridFromModel(model);
    ASSERT_EQ(grid.size(), 3);
    EXPECT_EQ(grid[0], (QStringList{QStringLiteral("کد"), QStringLiteral("نام"), QString()}));
    EXPECT_EQ(grid[1], (QStringList{QStringLiteral("12"), QStringLiteral("رضا"), QString()}));
    EXPECT_EQ(grid[2], (QStringList{QString(), QString(), QStringLiteral("0912")}));
}

TEST(GridReport, RightFirstThenWrite)
{
    ReportFolders school;
    school.writeTemplate(QStringLiteral("report.etf"), kPage);
    const QString out = ReportPaths::current().reports.students;
    reports::GridReportRequest request;
    request.right = 37;
    request.subject = QStringLiteral("فهرست هنرجویان");
    request.outputPath = out;
    QList<int> asked;
    // Both callbacks record the right they were asked about, so the test sees that request.right
    // is checked before anything is written.
    auto refuse = [&asked](int n) { asked << n; return false; };
    auto grant = [&asked](int n) { asked << n; return true; };

    const QList<QStringList> first = {{QStringLiteral("نام")}, {QStringLiteral("اول")}};
    EXPECT_EQ(reports::writeGridReport(first, request, refuse), reports::GridReportStatus::Denied);
    EXPECT_EQ(asked, QList<int>{37});
    EXPECT_FALSE(QFile::exists(out));

    EXPECT_EQ(reports::writeGridReport(first, request, grant), reports::GridReportStatus::Written);
    EXPECT_TRUE(QString::fromUtf8(readAll(out)).contains(QStringLiteral("اول")));
    // Running the list again rewrites its file from scratch.
    const QList<QStringList> second = {{QStringLiteral("نام")}, {QStringLiteral("دوم")}};
    EXPECT_EQ(reports::writeGridReport(second, request, grant), reports::GridReportStatus::Written);
    const QString text = QString::fromUtf8(readAll(out));
    EXPECT_TRUE(text.contains(QStringLiteral("دوم")));
    EXPECT_FALSE(text.contains(QStringLiteral("اول")));

    // An output path inside a folder that does not exist gives WriteFailed.
    request.outputPath = school.path(QStringLiteral("missing/students.nrfx"));
    EXPECT_EQ(reports::writeGridReport(second, request, grant),
              reports::GridReportStatus::WriteFailed);
}
