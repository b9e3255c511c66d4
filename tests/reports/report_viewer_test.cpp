/*
 * Exercises reports::ReportViewer over a report file that SetUp writes. RecordingPlatform stands
 * in for printing, preview, page setup, save dialogs and opening documents, so each test can
 * compare the list of outside calls the viewer made. The tests cover the caption and direction,
 * the font-size setting, keyboard shortcuts, a viewer without a file, the spreadsheet and
 * word-processor hand-overs, saving as HTML or PDF, and mouse clicks on the page. The last test
 * checks the file name proposed for an export.
 */
#include "report_fixture.h"

#include "base/settings.h"
#include "base/texts.h"
#include "reports/report_paths.h"
#include "calendar/solar_date.h"
#include "base/folders.h"
#include "reports/template_engine.h"
#include "reports/ui/report_viewer.h"
#include "support/scripted_prompter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPrinter>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Records what the viewer asked of the outside world; opens no dialog.
class RecordingPlatform : public reports::ViewerPlatform
{
public:
    // Each call appends one entry, with save and open entries carrying their path, so a test
    // compares the whole sequence in one step.
    QStringList calls;
    QString saveAnswer; // what the save dialog "returns"

    bool choosePrinter(QPrinter *, QWidget *) override
    {
        calls << QStringLiteral("print");
        // Returns false, as a dialog the user cancelled would.
        return false;
    }
    void preview(QPrinter *, QWidget *, const std::function<void(QPrinter *)> &) override
    {
        calls << QStringLiteral("preview");
    }
    void pageSetup(QPrinter *, QWidget *) override { calls << QStringLiteral("pageSetup"); }
    QString saveFileName(QWidget *, const QString &proposed, const QString &, const QString &) override
    {
        calls << QStringLiteral("save:") + proposed;
        // An empty saveAnswer plays a cancelled dialog.
        return saveAnswer;
    }
    bool openDocument(const QString &path) override
    {
        calls << QStringLiteral("open:") + path;
        return true;
    }
};

// A right-to-left page with a table, so the direction and text checks have Persian content to
// find.
const QString kPage = QStringLiteral(
    "<html dir=\"rtl\"><head></head><body><p>گزارش نمونه</p>"
    "<TABLE border=\"1\"><TR><TD bgcolor=\"000000\"><FONT color=\"#FFFFFF\">نام</FONT></TD></TR>"
    "<TR><TD>علی</TD></TR></TABLE></body></html>");

struct ViewerTest : ::testing::Test {
    ReportFolders school;
    ScriptedPrompter prompter;
    RecordingPlatform platform;
    QString file;

    void SetUp() override
    {
        // The page is written to the current students report path before each test, so every
        // viewer opens the same page.
        file = ReportPaths::current().reports.students;
        ASSERT_TRUE(reports::WriteReportFile(kPage, file));
    }
};

} // namespace

TEST_F(ViewerTest, ShowsTheReportRightToLeftUnderItsCaption)
{
    reports::ReportViewer viewer(file, prompter, nullptr, &platform);
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("گزارش"));
    EXPECT_EQ(viewer.layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(viewer.browser()->toPlainText().contains(QStringLiteral("علی")));
    EXPECT_EQ(viewer.browser()->document()->defaultTextOption().textDirection(), Qt::RightToLeft);
    auto *print = viewer.findChild<QToolButton *>(QStringLiteral("printButton"));
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->toolTip(), QStringLiteral("چاپ\nP"));
    EXPECT_TRUE(platform.calls.isEmpty());
}

TEST_F(ViewerTest, FontSizeSettingSetsTheBaseSize)
{
    // The setting is stored before each viewer is built, and setting it back to 0 must not leave
    // the size at 17.
    ASSERT_TRUE(settings::setNumber(QStringLiteral("IEFontSize"), 17));
    reports::ReportViewer big(file, prompter, nullptr, &platform);
    EXPECT_EQ(big.browser()->document()->defaultFont().pointSize(), 17);
    ASSERT_TRUE(settings::setNumber(QStringLiteral("IEFontSize"), 0));
    reports::ReportViewer plain(file, prompter, nullptr, &platform);
    EXPECT_NE(plain.browser()->document()->defaultFont().pointSize(), 17);
}

TEST_F(ViewerTest, KeysRunTheirCommandsOnlyWithoutShiftOrAlt)
{
    const QString xls = ReportPaths::current().exports.spreadsheet;
    const QString doc = ReportPaths::current().exports.wordProcessor;
    // Saved copies are proposed in the school's exports folder; a PDF is named after the
    // document's title and the day.
    const QString exports = Folders::current().exports;
    ASSERT_FALSE(exports.isEmpty());
    // The expected PDF name uses an empty title and today's date.
    const QString pdfName = reports::exportFileName(QString(), SolarDate::TodayValue(), QStringLiteral("pdf"));
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList calls;
    };
    // Plain P prints, and Ctrl with P, S, E, W, H or D runs preview, page setup, the two
    // hand-overs and the two saves. Shift or Alt in any combination, plain S and Ctrl+Q must make
    // no outside call.
    const QList<Case> cases = {
        {Qt::Key_P, Qt::NoModifier, {QStringLiteral("print")}},
        {Qt::Key_P, Qt::ControlModifier, {QStringLiteral("preview")}},
        {Qt::Key_S, Qt::ControlModifier, {QStringLiteral("pageSetup")}},
        {Qt::Key_E, Qt::ControlModifier, {QStringLiteral("open:") + xls}},
        {Qt::Key_W, Qt::ControlModifier, {QStringLiteral("open:") + doc}},
        {Qt::Key_H, Qt::ControlModifier, {QStringLiteral("save:") + QDir(exports).filePath(QStringLiteral("HTMLExport.htm"))}},
        {Qt::Key_D, Qt::ControlModifier, {QStringLiteral("save:") + QDir(exports).filePath(pdfName)}},
        {Qt::Key_P, Qt::ShiftModifier, {}},
        {Qt::Key_P, Qt::AltModifier, {}},
        {Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier, {}},
        {Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, {}},
        {Qt::Key_S, Qt::NoModifier, {}},
        {Qt::Key_Q, Qt::ControlModifier, {}},
    };
    // One viewer serves every case, so the recorded calls are cleared before each key press.
    reports::ReportViewer viewer(file, prompter, nullptr, &platform);
    for (const Case &c : cases) {
        platform.calls.clear();
        // Keys reach the page (the focused child) as well as the buttons.
        QTest::keyClick(viewer.browser(), c.key, c.modifiers);
        EXPECT_EQ(platform.calls, c.calls) << int(c.key) << " " << int(c.modifiers);
        platform.calls.clear();
        // The same key sent to a toolbar button must run the same command, so shortcuts do not
        // depend on which child has focus.
        QTest::keyClick(viewer.findChild<QToolButton *>(QStringLiteral("spreadsheetButton")),
                        c.key, c.modifiers);
        EXPECT_EQ(platform.calls, c.calls) << int(c.key) << " " << int(c.modifiers);
    }
    // With saveAnswer empty the saves end at the dialog, so no case may raise a prompt.
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(ViewerTest, WithoutAReportFileEveryCommandDoesNothing)
{
    reports::ReportViewer viewer(QString(), prompter, nullptr, &platform);
    // Each command slot is called directly through a member pointer and a key is then pressed, to
    // show that neither route reaches the platform or the prompter when the file name is empty.
    for (auto slot : {&reports::ReportViewer::print, &reports::ReportViewer::preview,
                      &reports::ReportViewer::pageSetup, &reports::ReportViewer::sendToSpreadsheet,
                      &reports::ReportViewer::sendToWordProcessor,
                      &reports::ReportViewer::saveAsHtml, &reports::ReportViewer::saveAsPdf})
        (viewer.*slot)();
    QTest::keyClick(viewer.browser(), Qt::Key_P);
    EXPECT_TRUE(platform.calls.isEmpty());
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_FALSE(QFile::exists(ReportPaths::current().exports.spreadsheet));
}

TEST_F(ViewerTest, HandOverCopiesTheReportEachTime)
{
    const QString xls = ReportPaths::current().exports.spreadsheet;
    {
        // The first viewer lives in its own block, so it is destroyed before a second viewer is
        // built over another report.
        reports::ReportViewer viewer(file, prompter, nullptr, &platform);
        viewer.sendToSpreadsheet();
    }
    EXPECT_EQ(readAll(xls), readAll(file));
    // A second report sent later replaces the first hand-over file.
    const QString other = ReportPaths::current().reports.educators;
    ASSERT_TRUE(reports::WriteReportFile(QStringLiteral("<p>مربیان</p>"), other));
    reports::ReportViewer viewer(other, prompter, nullptr, &platform);
    viewer.sendToSpreadsheet();
    viewer.sendToWordProcessor();
    EXPECT_EQ(readAll(xls), readAll(other));
    EXPECT_EQ(readAll(ReportPaths::current().exports.wordProcessor), readAll(other));
    // Each hand-over records one open call, and both spreadsheet hand-overs open the same fixed
    // path, which the second copy overwrites.
    EXPECT_EQ(platform.calls,
              (QStringList{QStringLiteral("open:") + xls, QStringLiteral("open:") + xls,
                           QStringLiteral("open:") + ReportPaths::current().exports.wordProcessor}));
}

TEST_F(ViewerTest, SaveAsHtmlCopiesAsksAndOpensOnYes)
{
    struct Case {
        QString chosen;  // what the save dialog returns
        QString written; // where the copy lands
        Answer answer;
        bool opened;
    };
    const QList<Case> cases = {
        {school.path(QStringLiteral("a.htm")), school.path(QStringLiteral("a.htm")), Answer::Yes,
         true},
        {school.path(QStringLiteral("b.html")), school.path(QStringLiteral("b.html")), Answer::No,
         false},
        // Only a page extension is kept, so opening it cannot start anything else.
        {school.path(QStringLiteral("c.bat")), school.path(QStringLiteral("c.bat.htm")),
         Answer::Yes, true},
    };
    for (const Case &c : cases) {
        // Each case gets its own prompter, holding the scripted answer, and its own platform, so
        // recorded calls do not mix between cases.
        ScriptedPrompter asked({c.answer});
        RecordingPlatform outside;
        outside.saveAnswer = c.chosen;
        reports::ReportViewer viewer(file, asked, nullptr, &outside);
        viewer.saveAsHtml();
        EXPECT_EQ(readAll(c.written), readAll(file)) << c.chosen.toStdString();
        // Exactly one prompt, 14099, a Yes/No question under the message title; its answer decides
        // whether the saved copy is opened.
        ASSERT_EQ(asked.ids(), QList<int>{14099});
        EXPECT_EQ(asked.shown().first().titleId, texts::TitleMessage);
        EXPECT_EQ(asked.shown().first().buttons, Buttons::YesNo);
        EXPECT_EQ(outside.calls.contains(QStringLiteral("open:") + c.written), c.opened);
    }
    EXPECT_FALSE(QFile::exists(school.path(QStringLiteral("c.bat"))));
}

TEST_F(ViewerTest, CancelledSaveCopiesNothingAndAsksNothing)
{
    platform.saveAnswer.clear();
    reports::ReportViewer viewer(file, prompter, nullptr, &platform);
    viewer.saveAsHtml();
    viewer.saveAsPdf();
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(platform.calls.size(), 2);
    for (const QString &c : platform.calls)
        EXPECT_TRUE(c.startsWith(QStringLiteral("save:")));
}

TEST_F(ViewerTest, SaveAsPdfWritesAPdf)
{
    ScriptedPrompter asked({Answer::No});
    // The chosen name has no extension, and the file is expected at out.pdf with the PDF signature
    // at its start, so the extension is appended.
    platform.saveAnswer = school.path(QStringLiteral("out"));
    reports::ReportViewer viewer(file, asked, nullptr, &platform);
    viewer.saveAsPdf();
    EXPECT_TRUE(readAll(school.path(QStringLiteral("out.pdf"))).startsWith("%PDF"));
    EXPECT_EQ(asked.ids(), QList<int>{14099});
}

TEST_F(ViewerTest, RightClickAndDoubleClickGoToThePrintButton)
{
    reports::ReportViewer viewer(file, prompter, nullptr, &platform);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
    auto *print = viewer.findChild<QToolButton *>(QStringLiteral("printButton"));
    QWidget *page = viewer.browser()->viewport();

    // No menu may open; should one appear, close it so the test ends and fails.
    bool menuShown = false;
    // The timer polls for a popup every 50 ms, and the 120 ms wait at the end lets it fire at
    // least twice before menuShown is checked.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&menuShown] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
        }
    });
    guard.start(50);

    viewer.browser()->setFocus();
    ASSERT_FALSE(print->hasFocus());
    // A right click, a context-menu event sent directly and the Menu key are tried in turn, and
    // each must move focus to the print button instead of opening a menu.
    QTest::mouseClick(page, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(print->hasFocus());
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(20, 20), page->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(page, &menuEvent);
    QTest::keyClick(viewer.browser(), Qt::Key_Menu);
    EXPECT_TRUE(print->hasFocus());

    // Focus goes back to the page first, so the double click is what must move it again.
    viewer.browser()->setFocus();
    QTest::mouseDClick(page, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(print->hasFocus());
    QTest::qWait(120);
    EXPECT_FALSE(menuShown);
    EXPECT_TRUE(platform.calls.isEmpty());
}

// The name proposed for a saved document: its title made fit for a file name, and the day.
TEST(ExportFileName, TitleAndDayMadeFitForAFileName)
{
    // Runs of spaces become one dash and edge spaces drop. Path parts and characters not allowed
    // in file names become dashes. A title left empty falls back to the default word, and the day
    // 14050922 is written as 1405-09-22.
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"رسید 4000", u"رسید-4000-1405-09-22.pdf"},
        {u"  کارنامه   علی احمدی ", u"کارنامه-علی-احمدی-1405-09-22.pdf"},
        {u"../../etc/passwd", u"etc-passwd-1405-09-22.pdf"},
        {u"a:b*c?d\"e<f>g|h\\i", u"a-b-c-d-e-f-g-h-i-1405-09-22.pdf"},
        {u"", u"گزارش-1405-09-22.pdf"},
        {u" / ", u"گزارش-1405-09-22.pdf"},
    };
    for (const auto &[title, name] : cases)
        EXPECT_EQ(reports::exportFileName(QString::fromUtf16(title), 14050922, QStringLiteral("pdf")),
                  QString::fromUtf16(name));
    // A 200-letter title is cut to 60 letters before the day and extension are added.
    EXPECT_EQ(reports::exportFileName(QString(200, QChar(0x0628)), 14050922, QStringLiteral("pdf")),
              QString(60, QChar(0x0628)) + QStringLiteral("-1405-09-22.pdf"));
}
