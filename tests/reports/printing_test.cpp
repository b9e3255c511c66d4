/*
 * Tests printing report pages and grids. printReportFileDirectly sends a page file to a PDF
 * printer, and the PDF is checked through pdfWords word boxes and a page count taken from the raw
 * bytes. readReportPage and setReportPage show how a page file is decoded and laid out in a
 * QTextDocument. printGrid checks a right, through a callback or the logged-in user, writes the
 * page, and asks the navigator to open it. Each test builds its own ReportFolders, so the report
 * paths point into that test's folder.
 */
#include "report_fixture.h"

#include "base/texts.h"
#include "reports/report_paths.h"
#include "reports/tabular_report.h"
#include "reports/template_engine.h"
#include "reports/ui/grid_printing.h"
#include "reports/ui/report_document.h"
#include "support/pdf_words.h"
#include "support/recording_navigator.h"
#include "support/scripted_prompter.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTextDocument>
#include <QTextTable>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

int pdfPageCount(const QByteArray &pdf)
{
    // Page objects are "/Type /Page" (the tree is "/Type /Pages").
    int count = 0;
    // The match is 11 characters long, so at + 11 is the character after it, which is 's' only for
    // the tree node. The search resumes one byte further on so every match is seen.
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1))
        if (pdf.at(at + 11) != 's')
            ++count;
    return count;
}

QList<QStringList> sampleGrid(int rows)
{
    // The grid is a header row plus numbered rows, so sampleGrid(3) gives the 4 rows the tabular
    // test expects.
    QList<QStringList> grid = {{QStringLiteral("ردیف"), QStringLiteral("نام"), QStringLiteral("نام خانوادگی")}};
    for (int r = 1; r <= rows; ++r)
        grid << QStringList{QString::number(r), QStringLiteral("علی"), QStringLiteral("محمدی")};
    return grid;
}

} // namespace

// A right-to-left table prints right to left: its first cell is the right-most of its row in the
// PDF itself, with spanning cells, widths, nested tables and a table without its own direction;
// a table marked left to right keeps its order.
TEST(PrintReportDirectly, RightToLeftTablesReadRightToLeftInThePdf)
{
    ReportFolders school;
    const QString path = ReportPaths::current().reports.stdRcp;
    const QString page = QStringLiteral(
        "<html dir=\"rtl\"><body dir=\"rtl\">"
        "<table dir=\"rtl\" border=\"1\" width=\"100%\">"
        "<tr><td width=\"10%\">ردیف</td><td width=\"30%\">HEADB</td><td width=\"60%\">HEADC</td></tr>"
        "<tr><td colspan=\"2\">SPANAB</td><td align=\"left\">ROWC</td></tr>"
        "<tr><td rowspan=\"2\">TALLA</td><td>MIDB</td><td>"
        "<table border=\"1\"><tr><td>INNERA</td><td>INNERB</td></tr></table></td></tr>"
        "<tr><td>LOWB</td><td>LOWC</td></tr>"
        "</table>"
        "<table><tr><td>AUTOA</td><td>AUTOB</td></tr></table>"
        "<table dir=\"ltr\" border=\"1\"><tr><td>LTRA</td><td>LTRB</td></tr></table>"
        "</body></html>");
    // The page is written to the stdRcp report path and printed from there to a high-resolution
    // PDF.
    ASSERT_TRUE(reports::WriteReportFile(page, path));
    const QString pdfPath = school.path(QStringLiteral("rtl.pdf"));
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(pdfPath);
    ASSERT_TRUE(reports::printReportFileDirectly(path, &pdf));

    const QList<PdfWord> words = pdfWords(pdfPath);
    // Word positions come from pdftotext; without it the list is empty and the test stops here.
    ASSERT_FALSE(words.isEmpty()) << "pdftotext could not read the PDF";
    // A missing word fails the check but returns a default PdfWord, so the remaining comparisons
    // still run and report.
    auto word = [&](const char *text) -> PdfWord {
        const std::optional<PdfWord> w = findWord(words, QString::fromUtf8(text));
        EXPECT_TRUE(w.has_value()) << text;
        return w.value_or(PdfWord{});
    };
    // Each pair: the first must lie wholly to the right of the second.
    const std::pair<const char *, const char *> rightOf[] = {
        {"ردیف", "HEADB"}, {"HEADB", "HEADC"},  {"SPANAB", "ROWC"},   {"TALLA", "MIDB"},
        {"MIDB", "INNERA"},    {"INNERA", "INNERB"}, {"TALLA", "LOWB"}, {"LOWB", "LOWC"},
        {"AUTOA", "AUTOB"},    {"LTRB", "LTRA"},
    };
    // A lying right of b means a's left edge exceeds b's right edge. The table without its own
    // direction follows the right-to-left body (AUTOA right of AUTOB), while the ltr table reads
    // left to right (LTRB right of LTRA).
    for (const auto &[a, b] : rightOf)
        EXPECT_GT(word(a).left, word(b).right) << a << " should be right of " << b;
    // The widest column (60%) is now the left-most: the gap between the header's second and third
    // words is the larger one.
    EXPECT_GT(word("HEADB").left - word("HEADC").right, word("ردیف").left - word("HEADB").right);
    // The tall cell spans its two rows on the right.
    EXPECT_LT(word("TALLA").top, word("LOWB").top);
}

TEST(PrintReportDirectly, HonoursPageBreaks)
{
    ReportFolders school;
    // Three kPageBreak markers between four parts must give exactly four PDF pages, whether a part
    // ends in a table or in text.
    const QString br = QString::fromLatin1(reports::html::kPageBreak);
    const QString path = ReportPaths::current().reports.stdRcp;
    // Pages of a multi-page document end in a table or in text.
    const QString table = QStringLiteral("<table border=\"1\"><tr><td>یک</td></tr></table>");
    ASSERT_TRUE(reports::WriteReportFile(QStringLiteral("<html><body>") + table + br + table + br
                                             + QStringLiteral("<p>دو</p>") + br
                                             + QStringLiteral("<p>سه</p></body></html>"),
                                         path));
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(school.path(QStringLiteral("receipt.pdf")));
    ASSERT_TRUE(reports::printReportFileDirectly(path, &pdf));
    EXPECT_EQ(pdfPageCount(readAll(school.path(QStringLiteral("receipt.pdf")))), 4);

    // A page file that does not exist makes the print return false.
    EXPECT_FALSE(reports::printReportFileDirectly(school.path(QStringLiteral("none.nrfx")), &pdf));
}

TEST(ReportDocument, ReadsTheCharsetTheFileDeclares)
{
    ReportFolders school;
    // A page saved elsewhere in Windows-1256, declaring it.
    const QByteArray legacy = "<html><head><meta http-equiv=\"Content-Type\" "
                              "content=\"text/html; charset=windows-1256\"></head><body>\xD3\xE1\xC7\xE3</body></html>";
    QFile f(school.path(QStringLiteral("old.htm")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(legacy);
    f.close();
    // The declared windows-1256 charset is what decodes the body bytes into readable text.
    EXPECT_TRUE(reports::readReportPage(f.fileName()).contains(QStringLiteral("سلام")));
    // Our own output: UTF-8.
    const QString ours = ReportPaths::current().reports.acc;
    // WriteReportFile writes UTF-8, which readReportPage reads back unchanged.
    ASSERT_TRUE(reports::WriteReportFile(QStringLiteral("<p>سلام</p>"), ours));
    EXPECT_TRUE(reports::readReportPage(ours).contains(QStringLiteral("<p>سلام</p>")));
}

TEST(ReportDocument, TabularHeaderRowRepeatsOnEveryPage)
{
    ReportFolders school;
    // The template holds only the [maintable] placeholder, so the document's one top-level table
    // is the built table.
    school.writeTemplate(QStringLiteral("report.etf"), QStringLiteral("<html><body>[maintable]</body></html>"));
    QTextDocument doc;
    reports::setReportPage(doc, reports::tabularFromGrid(sampleGrid(3), QString()).Build(), QString());
    QList<QTextTable *> tables;
    // Only the root frame's direct children are scanned for tables.
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            tables << t;
    ASSERT_EQ(tables.size(), 1);
    // Four rows are the header and three data rows. A header row count of 1 is what makes
    // QTextDocument repeat that row on each printed page.
    EXPECT_EQ(tables.first()->rows(), 4);
    EXPECT_EQ(tables.first()->columns(), 3);
    EXPECT_EQ(tables.first()->format().headerRowCount(), 1);
    // The header's bare "000000" is read as black.
    EXPECT_EQ(tables.first()->cellAt(0, 0).format().background().color(), QColor(Qt::black));
    // Cells without their own vertical alignment are centred, as browsers show them.
    EXPECT_EQ(tables.first()->cellAt(2, 1).format().verticalAlignment(),
              QTextCharFormat::AlignMiddle);
}

TEST(PrintGrid, DeniedShowsTheRightsMessageAndWritesNothing)
{
    ReportFolders school;
    ScriptedPrompter prompter;
    RecordingNavigator opened;
    reports::GridReportRequest request;
    // The callback records which right it was asked about and refuses it, so the check must pass
    // 12 through.
    request.right = 12;
    request.outputPath = ReportPaths::current().reports.educators;
    QStandardItemModel model(1, 1);
    int asked = 0;
    EXPECT_FALSE(reports::printGrid(nullptr, prompter, request, model,
                                    [&asked](int n) { asked = n; return false; }));
    EXPECT_EQ(asked, 12);
    EXPECT_EQ(prompter.ids(), QList<int>{14062});
    // The refusal is shown under the alert title, no report is opened, and no output file is
    // created.
    EXPECT_EQ(prompter.shown().first().titleId, texts::TitleAlert);
    EXPECT_TRUE(opened.reports().isEmpty());
    EXPECT_FALSE(QFile::exists(request.outputPath));
}

TEST(PrintGrid, WriteFailureShowsMessage14054AndNoViewer)
{
    ReportFolders school;
    ScriptedPrompter prompter;
    RecordingNavigator opened;
    reports::GridReportRequest request;
    // The folder does not exist, so writing fails and the message has the error title and the stop
    // icon.
    request.outputPath = school.path(QStringLiteral("gone/educators.nrfx"));
    EXPECT_FALSE(reports::printGrid(nullptr, prompter, request, sampleGrid(1),
                                    [](int) { return true; }));
    EXPECT_EQ(prompter.ids(), QList<int>{14054});
    EXPECT_EQ(prompter.shown().first().titleId, texts::TitleError);
    EXPECT_EQ(prompter.shown().first().icon, Icon::Stop);
    EXPECT_TRUE(opened.reports().isEmpty());
}

TEST(PrintGrid, ModelBecomesThePageAndTheViewerOpensOnIt)
{
    ReportFolders school;
    // The template's [subject] and [maintable] placeholders receive the request's subject and the
    // model's table.
    school.writeTemplate(QStringLiteral("report.etf"),
                         QStringLiteral("<html><body><h1>[subject]</h1>[maintable]</body></html>"));
    ScriptedPrompter prompter;
    RecordingNavigator opened;
    QStandardItemModel model(1, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("کد"), QStringLiteral("نام مربی")});
    model.setItem(0, 0, new QStandardItem(QStringLiteral("7")));
    reports::GridReportRequest request;
    request.right = 5;
    request.subject = QStringLiteral("ارزیابی و آمار قبولی مربیان");
    request.outputPath = ReportPaths::current().reports.eduAppr;
    // With a permitting callback no message is shown and the navigator is asked to open exactly
    // the output path.
    EXPECT_TRUE(reports::printGrid(nullptr, prompter, request, model, [](int) { return true; }));
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(opened.reports(), QStringList{request.outputPath});
    const QString page = reports::readReportPage(request.outputPath);
    EXPECT_TRUE(page.contains(QStringLiteral("<h1>ارزیابی و آمار قبولی مربیان</h1>")));
    // Header cells are written with a white font colour and body cells at font size 2.
    EXPECT_TRUE(page.contains(QStringLiteral("color=\"#FFFFFF\">نام مربی</FONT>")));
    EXPECT_TRUE(page.contains(QStringLiteral("size=\"2\">7</FONT>")));
    // The empty second cell of the row prints as "-".
    EXPECT_TRUE(page.contains(QStringLiteral("size=\"2\">-</FONT>")));
}

TEST(PrintGrid, ByDefaultAsksTheLoggedInUsersRights)
{
    // Nobody is logged in: the rights check refuses every right, so no viewer opens.
    ReportFolders school;
    // The login state is reset to its default, with nobody logged in. The reset lasts beyond this
    // test.
    LoginState::current() = LoginState();
    ScriptedPrompter prompter;
    reports::GridReportRequest request;
    request.right = 3;
    request.outputPath = ReportPaths::current().reports.employees;
    QStandardItemModel model(1, 1);
    // With no callback, printGrid checks the right against the logged-in user, which refuses it
    // here.
    EXPECT_FALSE(reports::printGrid(nullptr, prompter, request, model));
    EXPECT_EQ(prompter.ids(), QList<int>{14062});
    EXPECT_FALSE(QFile::exists(request.outputPath));
}
