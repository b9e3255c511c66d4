// The status page window over a real database and a real template folder: what it shows, and
// what its commands write and recompute.
#include "accounting/accounting_fixture.h"
#include "accounting/codes.h"
#include "base/settings.h"
#include "reports/report_fixture.h"
#include "sessions/session_codes.h"
#include "students/ui/fee_page_dialog.h"
#include "students/ui/status_page_window.h"
#include "support/recording_navigator.h"
#include "support/scripted_prompter.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTableWidget>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

using namespace students;
using namespace students::ui;

namespace {

QString readSource(const QString &stem)
{
    QFile f(QStringLiteral(ZV_SOURCE_DIR "/resources/templates/") + stem + QStringLiteral(".html"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A written page drawn as the viewer lays it out, to look at.
void savePage(const QString &file, const QString &name)
{
    // Screenshots are taken only when ZV_SCREENSHOTS is set in the environment; in any other run
    // this returns at once and nothing is written to disk.
    if (!qEnvironmentVariableIsSet("ZV_SCREENSHOTS"))
        return;
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(readAll(file)));
    // The page is laid out at a fixed width of 900 pixels. The image height follows the laid-out
    // document but is capped at 2400, so a page 3000 pixels tall is cut off at 2400.
    doc.setTextWidth(900);
    QImage image(900, int(qMin<qreal>(doc.size().height(), 2400)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    doc.drawContents(&painter);
    image.save(QStringLiteral("/tmp/stud-form-%1.png").arg(name));
}

// The widget is shown before grab() so it is grabbed as it is laid out on screen. Like savePage,
// it does nothing unless ZV_SCREENSHOTS is set.
void save(QWidget *w, const char *name)
{
    if (qEnvironmentVariableIsSet("ZV_SCREENSHOTS")) {
        w->show();
        w->grab().save(QStringLiteral("/tmp/stud-%1.png").arg(QLatin1String(name)));
    }
}

class StatusWindowTest : public AccountingDbTest
{
protected:
    // The first test also uses kStudent + 1 (1302) for a second student.
    static constexpr int kStudent = 1301;

    // Every form template of the student pages, packed into the folder as the build packs them.
    static void packTemplates(const ReportFolders &folders)
    {
        // Every .html file in the source template folder is written into the report folder under
        // the same base name with an .etf suffix. If readSource cannot open a file, an empty
        // template is written.
        const QStringList stems = QDir(QStringLiteral(ZV_SOURCE_DIR "/resources/templates"))
                                      .entryList({QStringLiteral("*.html")}, QDir::Files);
        for (const QString &file : stems) {
            const QString stem = QFileInfo(file).completeBaseName();
            folders.writeTemplate(stem + QStringLiteral(".etf"), readSource(stem));
        }
    }

    // One student with two booked sessions, one of them made inactive, and two received payments
    // of 1,000,000 and 50,000. The later tests read these figures back, for example a total of
    // 1,050,000.
    static void student(Database &db)
    {
        addStudent(db, kStudent, 400000, true, 0, 0, QStringLiteral("زهرا"), QStringLiteral("احمدی"), false);
        addSessions(db, kStudent, 14050901, sessions::Booked, 2);
        // The row with ID kStudent * 1000 + 1 = 1301001 is switched off. The session label is
        // later expected to drop from 2 to 1 with the active-only box checked, so this ID must be
        // one of the two sessions added above.
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tTimeSheet SET Active = 0 WHERE ID = ?"), {kStudent * 1000 + 1}));
        addMoney(db, kStudent, 1000000, accounting::CitySessions, Received);
        addMoney(db, kStudent, 50000, accounting::PostalReceipt, Received);
    }

};

// The skill sheet of a student who owes needs right 16; one who does not owe gets it without,
// and the other forms of a debtor need no such right.
TEST_P(StatusWindowTest, ADebtorsSkillSheetNeedsItsRight)
{
    ZV_OPEN_TEMP_DB(main, GetParam());
    Database &db = main.db();
    // Each command this test expects to be refused reports prompter id 14062. The rights test gets
    // the same id when logged in with {5, 8, 15}.
    logIn(db, {16});
    // Student 1301 paid ahead for sessions to come; 1302 owes for two held and paid nothing.
    addStudent(db, kStudent, 400000, true, 0, 0, QStringLiteral("زهرا"), QStringLiteral("احمدی"), false);
    addMoney(db, kStudent, 1000000, accounting::CitySessions, Received);
    addStudent(db, kStudent + 1, 400000, true, 0, 0, QStringLiteral("علی"), QStringLiteral("رضایی"), true);
    addSessions(db, kStudent + 1, 14050901, sessions::Booked, 2);
    ReportFolders folders;
    packTemplates(folders);
    RecordingNavigator navigator;
    QStringList shownFiles;
    // Each report the window shows is recorded here. The size of shownFiles is how the test tells
    // whether a form was written and shown.
    navigator.reportShown = [&](const QString &file) { shownFiles << file; };

    ScriptedPrompter prompter;
    StatusPageWindow paid(db, nullptr, prompter, kStudent);
    ASSERT_TRUE(paid.isLoaded());
    ASSERT_FALSE(paid.status().balance.debtor());
    // Student 1301 holds 1,000,000 and has no sessions, so balance.debtor() is false. The skill
    // sheet is produced and exactly one file is shown.
    EXPECT_TRUE(paid.produceForm(StudentForm::SkillSheet));
    EXPECT_EQ(shownFiles.size(), 1);

    StatusPageWindow owes(db, nullptr, prompter, kStudent + 1);
    ASSERT_TRUE(owes.isLoaded());
    ASSERT_TRUE(owes.status().balance.debtor());
    // The prompter is cleared so that ids() holds only the messages of the refused call below.
    prompter.clear();
    // The debtor's skill sheet is refused with the single message 14062 and shows no file. The
    // record card of the same debtor is still produced, which raises the count to 2.
    EXPECT_FALSE(owes.produceForm(StudentForm::SkillSheet));
    EXPECT_EQ(prompter.ids(), QList<int>{14062});
    EXPECT_EQ(shownFiles.size(), 1);
    EXPECT_TRUE(owes.produceForm(StudentForm::RecordCard));
    EXPECT_EQ(shownFiles.size(), 2);
}

TEST_P(StatusWindowTest, ShowsTheStudentAndRecomputesAfterCommands)
{
    ZV_OPEN_TEMP_DB(main, GetParam());
    Database &db = main.db();
    logIn(db);
    student(db);
    ReportFolders folders;
    packTemplates(folders);
    ScriptedPrompter prompter;

    StatusPageWindow window(db, nullptr, prompter, kStudent);
    // If loading fails, the number of messages the prompter showed is printed with the failure.
    ASSERT_TRUE(window.isLoaded()) << prompter.ids().size();
    QStringList shownFiles;
    RecordingNavigator navigator;
    navigator.reportShown = [&](const QString &file) { shownFiles << file; };
    save(&window, "status-page");

    EXPECT_EQ(window.personalTable()->rowCount(), 19);
    EXPECT_EQ(window.personalTable()->item(12, 1)->text(), QStringLiteral(" مؤنث"));
    EXPECT_EQ(window.counterTable()->rowCount(), 12);
    EXPECT_EQ(window.acceptanceTable()->rowCount(), 8);
    EXPECT_EQ(window.financialTable()->rowCount(), 31);
    // Row 1 of the financial table is the total received, 1,000,000 + 50,000 = 1,050,000. Row 30
    // shows only the 50,000 postal receipt.
    EXPECT_EQ(window.financialTable()->item(1, 1)->text(), QStringLiteral("1,050,000"));
    EXPECT_EQ(window.financialTable()->item(30, 1)->text(), QStringLiteral("50,000"));
    EXPECT_EQ(window.paymentTable()->rowCount(), 2);
    EXPECT_EQ(window.sessionLabel()->text(), QStringLiteral("جلسات عملی (2)"));
    // Checking the active-only box recounts the sessions without reopening the window, so the
    // label goes from 2 to 1.
    window.activeOnlyBox()->setChecked(true);
    EXPECT_EQ(window.sessionLabel()->text(), QStringLiteral("جلسات عملی (1)"));

    // The record window changed the hourly fee: the page shows the new figures.
    navigator.recordEditor = [&db](int id) {
        return db.exec(QStringLiteral("UPDATE tStudents SET AmountFee = 900000 WHERE ID = ?"), {id});
    };
    window.openRecord();
    EXPECT_EQ(navigator.idsOf(QStringLiteral("studentRecord")), QList<int>{kStudent});
    EXPECT_EQ(window.financialTable()->item(12, 1)->text(), QStringLiteral("900,000"));

    // F4: the theory window gave the booking permission; the acceptance table shows it.
    EXPECT_EQ(window.acceptanceTable()->item(0, 1)->text(), QStringLiteral("ندارد"));
    navigator.theoryEditor = [&db](int id) {
        EXPECT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET TSAllow = 1 WHERE ID = ?"), {id}));
    };
    // The window must be shown and active for the F4 key click to reach its shortcut. The ASSERT
    // stops the test rather than sending the key to an inactive window.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F4);
    EXPECT_EQ(navigator.idsOf(QStringLiteral("studentTheory")), QList<int>{kStudent});
    EXPECT_EQ(window.acceptanceTable()->item(0, 1)->text(), QStringLiteral("دارد"));

    // The waiting list's button asks the navigator for the student's wish dialog.
    auto *waitingButton = window.findChild<QPushButton *>(QStringLiteral("waitingButton"));
    ASSERT_NE(waitingButton, nullptr);
    waitingButton->click();
    EXPECT_EQ(navigator.idsOf(QStringLiteral("wishDialog")), QList<int>{kStudent});

    // Deleting the selected document.
    window.paymentTable()->setCurrentCell(1, 0);
    prompter.queue(Answer::Yes);
    prompter.clear();
    window.deleteSelectedPayment();
    EXPECT_EQ(prompter.ids(), QList<int>{14004});
    EXPECT_EQ(window.paymentTable()->rowCount(), 1);
    EXPECT_EQ(window.financialTable()->item(1, 1)->text(), QStringLiteral("50,000"));

    // Every entry of the form list writes its page and shows it.
    for (const FormEntry &e : formList()) {
        shownFiles.clear();
        prompter.clear();
        EXPECT_TRUE(window.produceForm(e.form)) << e.text.toStdString();
        ASSERT_EQ(shownFiles.size(), 1) << e.text.toStdString();
        const QString page = QString::fromUtf8(readAll(shownFiles.first()));
        EXPECT_TRUE(page.contains(QStringLiteral("احمدی"))) << e.text.toStdString();
        savePage(shownFiles.first(), QString::number(int(e.form)));
        EXPECT_EQ(prompter.ids().contains(14174), e.form == StudentForm::RecordCardBothSides);
    }
    // The coupons, and the receipt of the selected document with the sessions.
    shownFiles.clear();
    // Coupons are shown first and the receipt second. The receipt is for row 0, the only document
    // left after the delete, and must contain the session heading.
    window.showCoupons();
    window.paymentTable()->setCurrentCell(0, 0);
    window.printReceiptWithSessions();
    ASSERT_EQ(shownFiles.size(), 2);
    savePage(shownFiles.at(0), QStringLiteral("coupons"));
    savePage(shownFiles.at(1), QStringLiteral("receipt"));
    EXPECT_TRUE(QString::fromUtf8(readAll(shownFiles.at(1))).contains(QStringLiteral("جلسات عملی")));

    // The boxes are kept for the next page.
    window.theoryOnStatementBox()->setChecked(true);
    window.reject();
    StatusPageWindow next(db, nullptr, prompter, kStudent);
    EXPECT_TRUE(next.theoryOnStatementBox()->isChecked());
    next.theoryOnStatementBox()->setChecked(false);
    next.reject();
}

TEST_P(StatusWindowTest, RightsAndMissingStudent)
{
    ZV_OPEN_TEMP_DB(main, GetParam());
    Database &db = main.db();
    logIn(db, {5, 8, 15});
    student(db);
    ScriptedPrompter prompter;
    {
        // Student 999 does not exist, so the window does not load and shows exactly one message.
        // The block destroys that window before the next one is built.
        StatusPageWindow none(db, nullptr, prompter, 999);
        EXPECT_FALSE(none.isLoaded());
        EXPECT_EQ(prompter.ids().size(), 1);
    }
    prompter.clear();
    StatusPageWindow window(db, nullptr, prompter, kStudent);
    RecordingNavigator navigator;
    window.openRecord();
    window.openReceipt();
    window.showCoupons();
    // None of the three commands reaches the navigator. Each is refused with its own 14062
    // message.
    const bool opened = !navigator.calls.isEmpty();
    EXPECT_FALSE(opened);
    EXPECT_EQ(prompter.ids(), (QList<int>{14062, 14062, 14062}));
}

// This test uses no database; the dialog reads and writes its values through settings.
TEST(FeePageWindow, TypedHoursRecomputeAndTabsKeepTheirValues)
{
    ScriptedPrompter prompter;
    {
        FeePageDialog dialog(prompter);
        QTest::keyClicks(dialog.field(GradeFees::ExcDuration), QStringLiteral("20"));
        // The price field is cleared first so that the typed digits replace its value instead of
        // being appended. Typing through QTest fires the edit signals, so the total is recomputed
        // as 20 × 1,000,000 = 20,000,000.
        dialog.field(GradeFees::ExcHourPrice)->clear();
        QTest::keyClicks(dialog.field(GradeFees::ExcHourPrice), QStringLiteral("1000000"));
        EXPECT_EQ(dialog.field(GradeFees::ExcTotalPrice)->text(), QStringLiteral("20,000,000"));
        EXPECT_EQ(dialog.field(GradeFees::DefSessionCount)->text(), QStringLiteral("10"));
        // Each tab keeps its own values, so the motorcycle tab shows its own total of 0, not the
        // 20,000,000 typed on the first tab.
        dialog.tabs()->setCurrentIndex(3); // motorcycle
        EXPECT_EQ(dialog.field(GradeFees::ExcTotalPrice)->text(), QStringLiteral("0"));
        // A non-numeric duration makes accept() refuse. The dialog stays on tab 3 and shows one
        // message, whose id is 0.
        dialog.field(GradeFees::TheoDuration)->setText(QStringLiteral("x"));
        dialog.accept();
        EXPECT_EQ(dialog.tabs()->currentIndex(), 3);
        EXPECT_EQ(prompter.ids(), QList<int>{0});
        dialog.field(GradeFees::TheoDuration)->setText(QStringLiteral("4"));
        save(&dialog, "fee-page");
        dialog.accept();
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    }
    // Settings on the first tab are stored without a prefix; those on the motorcycle tab carry the
    // "MO" prefix, as in MOTheoDuration.
    EXPECT_EQ(settings::number(QStringLiteral("ExcTotalPrice")), 20000000);
    EXPECT_EQ(settings::number(QStringLiteral("MOTheoDuration")), 4);
    // Every fee setting of every tab is set back to 0, so the values saved by this test do not
    // reach other tests.
    for (const FeeTab &t : feeTabs())
        for (int f = 0; f < GradeFees::FieldCount; ++f)
            settings::setNumber(feeSettingName(t.prefix, f), 0);
}

ZV_ACCOUNTING_BACKENDS(StatusWindowTest);

} // namespace
