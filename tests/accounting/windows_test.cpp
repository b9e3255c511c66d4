/*
 * Drives the accounting windows through their widgets against a fresh temporary database per test
 * parameter, then checks what they show, store and print. Each test seeds rows with the fixture
 * helpers and opens a window with a ScriptedPrompter that records the id and text of every message
 * shown. It then clicks or sets widgets and compares the prompter's ids, the labels, the saved row
 * and the database. Printing tests copy a template from the source tree into a ReportFolders and
 * read the produced page back. The last test needs no database and runs once under a fixed clock.
 */
#include "accounting/codes.h"
#include "accounting/ui/balance_update_dialog.h"
#include "accounting/ui/cash_box_dialog.h"
#include "base/settings.h"
#include "accounting/ui/debtor_list_dialog.h"
#include "accounting/ui/kept_lists.h"
#include "accounting/ui/educator_payment_dialog.h"
#include "accounting/ui/institute_receipt_dialog.h"
#include "accounting/ui/sentence_dialog.h"
#include "accounting/sentences.h"
#include "accounting/ui/student_receipt_dialog.h"
#include "accounting_fixture.h"
#include "calendar/ui/date_field.h"
#include "reports/ui/report_viewer.h"
#include "reports/report_fixture.h"
#include "support/recording_navigator.h"
#include "support/scripted_prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QHeaderView>

using namespace accounting;

namespace {

// Screenshots for a person to look at, when ZV_SHOTS names a folder.
void shot(QWidget &w, const char *name)
{
    // Screenshots are opt-in: with the variable unset or empty the helper returns before touching
    // the widget, so ordinary runs write no files.
    const QByteArray dir = qgetenv("ZV_SHOTS");
    if (dir.isEmpty())
        return;
    // A window never shown has no settled size, so it is sized to its contents first; otherwise
    // grab() could capture an empty or cramped image.
    if (!w.isVisible())
        w.adjustSize();
    w.grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

QString readSource(const QString &relative)
{
    // ZV_SOURCE_DIR is pasted as a string literal, so templates are read from the source tree
    // rather than from the build folder.
    QFile f(QStringLiteral(ZV_SOURCE_DIR "/") + relative);
    // An unreadable file yields an empty string rather than an error, so a missing template shows
    // up later as failed page checks.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The balance update window's worker connection: another connection to the test's database.
BalanceUpdateDialog::Connect workerConnection(const TempDatabase &tdb)
{
    // The lambda keeps a reference to tdb, so the TempDatabase must outlive every dialog holding
    // this Connect. Each call opens a new connection, and one that fails to open becomes nullptr
    // for the dialog to handle.
    return [&tdb] {
        std::unique_ptr<Database> worker = tdb.connectAgain();
        return worker->isOpen() ? std::move(worker) : nullptr;
    };
}

} // namespace

// The fixture adds nothing of its own; TEST_P needs a named class so the cases can be
// parameterized over the backends.
class AccountingWindowsTest : public AccountingDbTest
{
};

// The window runs the update on a worker connection of its own and shows the counters as they
// come; the whole school ends with 14098, one student with no message.
TEST_P(AccountingWindowsTest, BalanceUpdateWindowRunsOffTheInterfaceThread)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    addStudent(db, 1, 1000000);
    // Student 1 gets two sessions and so ends with a debit; student 3 is created inactive, which
    // is why the labels split into two active and one inactive.
    addSessions(db, 1, 14050901, 1002, 2);
    addStudent(db, 2, 1000000);
    addStudent(db, 3, 1000000, false);
    addMoney(db, 3, 500000, SupplementarySessions, Received);

    // The worker opens its own connection, in its own thread.
    const BalanceUpdateDialog::Connect connect = workerConnection(tdb);

    ScriptedPrompter prompter;
    BalanceUpdateDialog dialog(connect, prompter);
    shot(dialog, "balance-update-before");
    QSignalSpy finished(&dialog, &BalanceUpdateDialog::finished);
    QTest::mouseClick(dialog.startButton(), Qt::LeftButton);
    // finished is emitted from the worker's run, so the test blocks up to 20 seconds. Its first
    // argument carries the UpdateResult as an int.
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(finished.first().first().toInt(), int(UpdateResult::Done));
    EXPECT_EQ(prompter.ids(), QList<int>{14098});
    EXPECT_EQ(dialog.progressLabel()->text(), QStringLiteral("3 / 3"));
    EXPECT_EQ(dialog.percentLabel()->text(), QStringLiteral("% 100"));
    EXPECT_EQ(dialog.activeLabel()->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog.inactiveLabel()->text(), QStringLiteral("1"));
    // The update rewrites tStudents.Debit, so the main connection sees the worker's result:
    // 4,000,000 for student 1.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Debit FROM tStudents WHERE ID = 1")).toLongLong(), 4000000);
    shot(dialog, "balance-update-after");

    ScriptedPrompter quiet;
    // The third argument limits the run to student 2. The active-only option is then disabled and
    // the counters read 1 / 1. Such a run shows no closing message, so quiet stays empty.
    BalanceUpdateDialog one(connect, quiet, 2);
    EXPECT_FALSE(one.activeOnlyBox()->isEnabled());
    QSignalSpy done(&one, &BalanceUpdateDialog::finished);
    QTest::mouseClick(one.startButton(), Qt::LeftButton);
    ASSERT_TRUE(done.wait(20000));
    EXPECT_TRUE(quiet.ids().isEmpty());
    EXPECT_EQ(one.progressLabel()->text(), QStringLiteral("1 / 1"));

    // Switching off afterwards replaces the success message; a refusal is said.
    ScriptedPrompter off;
    BalanceUpdateDialog powerOff(connect, off);
    bool asked = false;
    // The power-off callback reports whether switching off went ahead. Returning false stands for
    // a refusal, and the single id 0 is shown in place of 14098.
    powerOff.setPowerOff([&] { asked = true; return false; });
    powerOff.powerOffBox()->setChecked(true);
    QSignalSpy ended(&powerOff, &BalanceUpdateDialog::finished);
    QTest::mouseClick(powerOff.startButton(), Qt::LeftButton);
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_TRUE(asked);
    EXPECT_EQ(off.ids(), QList<int>{0});
}

// The student window writes the row its fields describe, shows the toman label, and prints the
// receipt through the report engine with every placeholder filled.
TEST_P(AccountingWindowsTest, StudentReceiptWindowSavesAndPrints)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    addStudent(db, 5, 1000000, true, 0, 0, QStringLiteral("سارا"), QStringLiteral("احمدی"), false);
    logIn(db);
    ReportFolders folders;
    ReportFolders::setInstituteName(QStringLiteral("آموزشگاه رانندگی نمونه"));
    folders.writeTemplate(QStringLiteral("stdrcpnosestmpl.etf"),
                          readSource(QStringLiteral("resources/templates/stdrcpnosestmpl.html")));

    ScriptedPrompter prompter;
    StudentReceiptDialog dialog(db, prompter, 5);
    dialog.setShowReport(false);
    // The date field starts on kToday without being set.
    EXPECT_EQ(dialog.dateField()->value(), kToday);
    // The label shows a tenth of the typed amount with thousands separators: 35,000,000,000 typed
    // gives 3,500,000,000 beside the toman unit. The saved Amount keeps the full 35,000,000,000.
    QTest::keyClicks(dialog.amountEdit(), QStringLiteral("35000000000"));
    EXPECT_EQ(dialog.amountLabel()->text(), QStringLiteral("3,500,000,000 تومان"));
    shot(dialog, "student-receipt-empty-lists");

    // Nothing chosen in the method list: refused, the window stays.
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    // With no payment method chosen, OK shows message 14049. result() stays 0, so the dialog was
    // not accepted and remains open.
    EXPECT_EQ(prompter.ids(), QList<int>{14049});
    EXPECT_EQ(dialog.result(), 0);

    // Index choices map to stored codes: method 0 is saved as Cash and reason 1 as CitySessions,
    // as the savedRow checks below confirm.
    dialog.methodList()->setCurrentIndex(0);
    dialog.reasonList()->setCurrentIndex(1);
    dialog.numberEdit()->setText(QStringLiteral("991"));
    shot(dialog, "student-receipt");
    prompter.clear();
    // The print button both saves and accepts. setShowReport(false) keeps the viewer from opening,
    // while printedFile() still names the written page.
    QTest::mouseClick(dialog.printButton(), Qt::LeftButton);
    EXPECT_EQ(prompter.ids(), QList<int>{0});
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.savedRow().Amount, 35000000000LL);
    EXPECT_EQ(dialog.savedRow().OrderType, int(Cash));
    EXPECT_EQ(dialog.savedRow().InteractResult, int(CitySessions));
    EXPECT_EQ(dialog.savedRow().Name, QStringLiteral("سارا احمدی"));

    ASSERT_FALSE(dialog.printedFile().isEmpty());
    const QString page = QString::fromUtf8(readAll(dialog.printedFile()));
    EXPECT_TRUE(page.contains(QStringLiteral("35,000,000,000"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("خانم سارا احمدی"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral(" بطور نقدی")));
    EXPECT_TRUE(page.contains(QStringLiteral("آموزشگاه رانندگی نمونه")));
    // Each bracketed token must be gone from the page, which proves the engine filled every
    // placeholder the template uses.
    for (const char *token : {"[InstitueName]", "[Title]", "[AmountFee]", "[StudentDesc]", "[TransactSpec]",
                              "[DateTime]", "[ResultType]", "[Description]", "[LogoPath]", "[Oprator]"})
        EXPECT_FALSE(page.contains(QLatin1String(token))) << token;
    reports::ReportViewer viewer(dialog.printedFile(), prompter);
    viewer.resize(800, 500);
    shot(viewer, "student-receipt-page");
}

// The window refuses an amount of 16 digits with the message naming the bound, stays open and
// writes nothing; 15 digits are saved.
TEST_P(AccountingWindowsTest, StudentReceiptWindowRefusesSixteenDigits)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    addStudent(db, 5, 1000000);
    logIn(db);
    ScriptedPrompter prompter;
    StudentReceiptDialog dialog(db, prompter, 5);
    dialog.setShowReport(false);
    dialog.methodList()->setCurrentIndex(0);
    dialog.reasonList()->setCurrentIndex(1);
    // Sixteen digits, one more than the fifteen-digit bound, are refused with message 15100. The
    // refusal text names the bound 15, and no tAccounting row is written.
    QTest::keyClicks(dialog.amountEdit(), QStringLiteral("1000000000000000"));
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    EXPECT_EQ(prompter.ids(), QList<int>{15100});
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.shown().first().text.contains(QStringLiteral("15"))) << prompter.shown().first().text.toStdString();
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tAccounting")).toInt(), 0);

    dialog.amountEdit()->clear();
    // The largest fifteen-digit amount passes and is stored exactly, so the bound counts digits
    // rather than a smaller value.
    QTest::keyClicks(dialog.amountEdit(), QStringLiteral("999999999999999"));
    prompter.clear();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.savedRow().Amount, 999999999999999LL);
}

// The balance update window names the students whose rows cannot be summed after the others
// are updated.
TEST_P(AccountingWindowsTest, BalanceUpdateWindowNamesTheStudentsItCouldNotSum)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    addStudent(db, 1, 1000000);
    addSessions(db, 1, 14050901, 1002, 2);
    addStudent(db, 8, 1000000);
    // Two receipts of 5,000,000,000,000,000,000 sum to 10^19, beyond the signed 64-bit maximum of
    // about 9.22×10^18. Student 8's rows therefore cannot be summed.
    addMoney(db, 8, 5000000000000000000LL, SupplementarySessions, Received);
    addMoney(db, 8, 5000000000000000000LL, SupplementarySessions, Received);
    const BalanceUpdateDialog::Connect connect = workerConnection(tdb);
    ScriptedPrompter prompter;
    BalanceUpdateDialog dialog(connect, prompter);
    QSignalSpy finished(&dialog, &BalanceUpdateDialog::finished);
    QTest::mouseClick(dialog.startButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(finished.first().first().toInt(), int(UpdateResult::Done));
    // The run still ends Done. After the usual 14098 it shows 15101, whose text ends with the id
    // of the student left unsummed; student 1 is updated to 4,000,000 regardless.
    EXPECT_EQ(prompter.ids(), (QList<int>{14098, 15101}));
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_TRUE(prompter.shown().at(1).text.endsWith(QStringLiteral(": 8"))) << prompter.shown().at(1).text.toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Debit FROM tStudents WHERE ID = 1")).toLongLong(), 4000000);
}

// Kept sums changed behind the triggers' back are repaired by the update, and the window names
// those students after its own message; a second run finds nothing to name.
TEST_P(AccountingWindowsTest, BalanceUpdateWindowNamesTheStudentsWhoseSumsItRepaired)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    for (int id : {1, 4, 9}) {
        addStudent(db, id, 1000000);
        addSessions(db, id, 14050901, 1002, 2);
    }
    // Writing zStudentSums directly bypasses the triggers that keep it in step, leaving Booked at
    // 7 for students 4 and 9 against their two sessions.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE zStudentSums SET Booked = 7 WHERE StudentID IN (9, 4)")));
    const BalanceUpdateDialog::Connect connect = workerConnection(tdb);
    // The same window runs twice on the same database. The first run repairs and names the
    // students, and the second must find nothing, proving the repair was stored.
    for (const bool repaired : {true, false}) {
        SCOPED_TRACE(repaired ? "first run" : "second run");
        ScriptedPrompter prompter;
        BalanceUpdateDialog dialog(connect, prompter);
        QSignalSpy finished(&dialog, &BalanceUpdateDialog::finished);
        QTest::mouseClick(dialog.startButton(), Qt::LeftButton);
        ASSERT_TRUE(finished.wait(20000));
        EXPECT_EQ(finished.first().first().toInt(), int(UpdateResult::Done));
        EXPECT_EQ(prompter.ids(), repaired ? (QList<int>{14098, 15103}) : QList<int>{14098});
        if (repaired) {
            ASSERT_EQ(prompter.shown().size(), 2);
            // The named ids come out ascending, 4 then 9, separated by the Arabic comma, even
            // though the UPDATE listed them as 9, 4.
            EXPECT_TRUE(prompter.shown().at(1).text.endsWith(QStringLiteral(": 4، 9"))) << prompter.shown().at(1).text.toStdString();
        }
        // After either run the kept Booked value is back to 2, matching the two sessions added.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT Booked FROM zStudentSums WHERE StudentID = 9")).toInt(), 2);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT Debit FROM tStudents WHERE ID = 9")).toLongLong(), 4000000);
    }
}

// The list switches between debtors and creditors (the latter under its own right), sums the
// amounts shown and prints the grid it shows.
TEST_P(AccountingWindowsTest, DebtorListShowsBothModesAndPrints)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    addStudent(db, 1, 1000000, true, 0, 0, QStringLiteral("رضا"), QStringLiteral("نوری"));
    addSessions(db, 1, 14050901, 1002, 2);
    addStudent(db, 2, 1000000, true, 0, 0, QStringLiteral("مینا"), QStringLiteral("صادقی"), false);
    addMoney(db, 2, 3000000000LL, SupplementarySessions, Received);
    addStudent(db, 3, 1500000000LL, true, 0, 0, QStringLiteral("نادر"), QStringLiteral("امینی"));
    addSessions(db, 3, 14050902, 1002, 1);
    logIn(db, {75});
    ReportFolders folders;
    folders.writeTemplate(QStringLiteral("report.etf"), readSource(QStringLiteral("resources/templates/report.html")));

    ScriptedPrompter prompter;
    DebtorListDialog dialog(db, prompter);
    QString shown;
    RecordingNavigator navigator;
    navigator.reportShown = [&](const QString &file) { shown = file; };
    EXPECT_EQ(dialog.titleLabel()->text(), QStringLiteral("جدول هنرجویان بدهکار"));
    ASSERT_EQ(dialog.table()->model()->rowCount(), 2);
    EXPECT_EQ(dialog.table()->model()->index(1, 6).data().toString(), QStringLiteral("3,000,000,000"));
    // The total sums the amount column of the shown rows. Row 1 holds 3,000,000,000, so the
    // remaining 4,000,000 belongs to student 1; student 2 has paid without sessions and is absent
    // from the debtor mode.
    EXPECT_EQ(dialog.totalLabel()->text(), QStringLiteral("جمع کل: 3,004,000,000"));
    dialog.show();
    shot(dialog, "debtor-list");

    // Without right 75 the creditors stay hidden.
    dialog.modeList()->setCurrentIndex(1);
    // setCurrentIndex does not emit QComboBox::activated, which only user interaction raises, so
    // the signal is emitted by hand to drive the dialog's handler.
    dialog.modeList()->activated(1);
    EXPECT_EQ(prompter.ids(), QList<int>{14062});
    // After refusing with message 14062, the dialog puts the mode list back to debtors and keeps
    // the debtor title.
    EXPECT_EQ(dialog.modeList()->currentIndex(), 0);
    EXPECT_EQ(dialog.titleLabel()->text(), QStringLiteral("جدول هنرجویان بدهکار"));

    // Every work group's permission string becomes 170 '1' characters, after which the same switch
    // is allowed.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tWorkGroup SET Permission = ?"), {QString(170, QLatin1Char('1'))}));
    dialog.modeList()->setCurrentIndex(1);
    dialog.modeList()->activated(1);
    EXPECT_EQ(dialog.titleLabel()->text(), QStringLiteral("جدول هنرجویان بستانکار"));
    ASSERT_EQ(dialog.table()->model()->rowCount(), 1);
    // In creditor mode column 6 gets a different header, and the only row is student 2 with
    // 3,000,000,000.
    EXPECT_EQ(dialog.table()->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("مانده"));
    EXPECT_EQ(dialog.totalLabel()->text(), QStringLiteral("جمع کل: 3,000,000,000"));

    // The report button hands the written page to the navigator's reportShown callback, which
    // keeps the file path for reading back.
    QTest::mouseClick(dialog.reportButton(), Qt::LeftButton);
    ASSERT_FALSE(shown.isEmpty());
    const QString page = QString::fromUtf8(readAll(shown));
    EXPECT_TRUE(page.contains(QStringLiteral("جدول هنرجویان بستانکاران")));
    EXPECT_TRUE(page.contains(QStringLiteral("صادقی")));
    EXPECT_TRUE(page.contains(QStringLiteral("3,000,000,000")));
}

// The main window's kept balances are read ahead on a worker connection; the list opened then
// shows what another workstation wrote meanwhile, having read only that student. A worker that
// cannot connect leaves nothing kept.
TEST_P(AccountingWindowsTest, DebtorListReadAheadShowsAnotherWorkstationsReceipt)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    addStudent(db, 1, 1000000, true, 0, 0, QStringLiteral("رضا"), QStringLiteral("نوری"));
    addSessions(db, 1, 14050901, 1002, 2);
    addStudent(db, 2, 1000000, true, 0, 0, QStringLiteral("مینا"), QStringLiteral("صادقی"), false);
    addSessions(db, 2, 14050901, 1002, 1);
    logIn(db);
    ScriptedPrompter prompter;
    ui::KeptLists lists;
    // warmUp reads every student's balance for kToday on a second connection. A full read sets
    // lastReadWhole and keeps one entry per student, two here.
    lists.warmUp([&tdb] { return tdb.connectAgain(); }, kToday);
    KeptBalances *kept = lists.balances();
    EXPECT_TRUE(kept->lastReadWhole());
    EXPECT_EQ(kept->entries().size(), 2u);

    std::unique_ptr<Database> other = tdb.connectAgain();
    // The receipt is written through a separate connection, so it is something the kept balances
    // have not seen.
    addMoney(*other, 1, 4000000, CitySessions, Received);
    // Given the kept balances, the dialog rereads only changed students, so lastReadWhole turns
    // false. Student 1's 4,000,000 receipt clears the debt and leaves student 2 alone with
    // 2,000,000.
    DebtorListDialog dialog(db, prompter, nullptr, lists.balances());
    EXPECT_FALSE(kept->lastReadWhole());
    EXPECT_GE(kept->lastChanged(), 1); // on the server, more while other transactions run there
    ASSERT_EQ(dialog.table()->model()->rowCount(), 1);
    EXPECT_EQ(dialog.table()->model()->index(0, 3).data().toString(), QStringLiteral("صادقی"));
    EXPECT_EQ(dialog.totalLabel()->text(), QStringLiteral("جمع کل: 2,000,000"));
    EXPECT_TRUE(prompter.ids().isEmpty());

    ui::KeptLists unreachable;
    // A connector that returns no database leaves nextStamp at -1, the value checked for a warm-up
    // that kept nothing.
    unreachable.warmUp([] { return std::unique_ptr<Database>(); }, kToday);
    EXPECT_EQ(unreachable.balances()->nextStamp(), -1);
}

// The institute window follows its reason: the car list only for a car expense, whose direction
// is paid and locked; the row written carries the chosen car.
TEST_P(AccountingWindowsTest, InstituteReceiptWindow)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    logIn(db);
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tCars (ID, Name, Color, CarNumber) VALUES (4, 'پراید', '', '12ب345')")));
    ScriptedPrompter prompter;
    InstituteReceiptDialog dialog(db, prompter);
    EXPECT_FALSE(dialog.carList()->isEnabled());
    // The direction list starts at index 1 before any reason is picked.
    EXPECT_EQ(dialog.directionList()->currentIndex(), 1);
    dialog.reasonList()->setCurrentIndex(6); // other income
    EXPECT_EQ(dialog.directionList()->currentIndex(), 0);
    EXPECT_TRUE(dialog.directionList()->isEnabled());
    // Reason 5 enables the car list, forces direction index 1 and disables the direction list.
    // Reason 6 just before had moved direction to 0 and left it editable.
    dialog.reasonList()->setCurrentIndex(5); // car expense
    EXPECT_TRUE(dialog.carList()->isEnabled());
    EXPECT_FALSE(dialog.directionList()->isEnabled());
    EXPECT_EQ(dialog.directionList()->currentIndex(), 1);
    dialog.amountEdit()->setText(QStringLiteral("800000"));
    dialog.methodList()->setCurrentIndex(0);
    shot(dialog, "institute-receipt");
    // accept() is called directly instead of clicking OK. The saved row takes car 4, the only row
    // in tCars, with InteractType true.
    dialog.accept();
    EXPECT_EQ(prompter.ids(), QList<int>{0});
    EXPECT_EQ(dialog.savedRow().CarID, 4);
    EXPECT_TRUE(dialog.savedRow().InteractType);
    EXPECT_EQ(dialog.savedRow().InteractResult, int(CarExpense));
}

TEST_P(AccountingWindowsTest, EducatorPaymentWindow)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    logIn(db);
    // The educator row is inserted by SQL, and the dialog is opened for that id; reason 1 is saved
    // as Advance and method 1 as Cheque.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tEducators (ID, Name, Family, Active) VALUES (3, 'حسن', 'مربی', 1)")));
    ScriptedPrompter prompter;
    EducatorPaymentDialog dialog(db, prompter, 3);
    dialog.amountEdit()->setText(QStringLiteral("12000000"));
    dialog.reasonList()->setCurrentIndex(1);
    dialog.methodList()->setCurrentIndex(1);
    shot(dialog, "educator-payment");
    dialog.accept();
    EXPECT_EQ(prompter.ids(), QList<int>{0});
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.savedRow().EducatorID, 3);
    EXPECT_EQ(dialog.savedRow().InteractResult, int(Advance));
    EXPECT_EQ(dialog.savedRow().OrderType, int(Cheque));
}

// The sentences: numbered rows, an in-place edit and the typed sentence both stored at once,
// and the selected one returned.
TEST_P(AccountingWindowsTest, PredefinedSentences)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // Slots run from 0 to 19, so writing slot 2 succeeds and slot 20 is refused.
    ASSERT_TRUE(writeSentence(db, 2, QStringLiteral("قسط سوم")));
    EXPECT_FALSE(writeSentence(db, 20, QStringLiteral("x")));

    ScriptedPrompter prompter;
    SentenceDialog dialog(db, prompter);
    // Rows are numbered from 1 in the vertical header with leading spaces, so row 19 reads "  20".
    EXPECT_EQ(dialog.table()->verticalHeaderItem(19)->text(), QStringLiteral("  20"));
    EXPECT_EQ(dialog.table()->item(2, 0)->text(), QStringLiteral("قسط سوم"));
    dialog.table()->setCurrentCell(5, 0);
    // The typed sentence has surrounding spaces, and both the stored slot 5 and sentence() hold it
    // trimmed.
    dialog.sentenceEdit()->setText(QStringLiteral("  پیش پرداخت  "));
    dialog.putTypedSentence();
    // This in-place edit of row 0 is stored without any further call, as the readSentences check
    // below shows.
    dialog.table()->item(0, 0)->setText(QStringLiteral("بیعانه"));
    EXPECT_EQ(dialog.sentence(), QStringLiteral("پیش پرداخت"));
    dialog.show();
    shot(dialog, "sentences");
    EXPECT_TRUE(prompter.ids().isEmpty());

    QStringList stored;
    // Reading back yields all 20 slots. Ones never written are empty strings, as slot 19 shows.
    ASSERT_TRUE(readSentences(db, &stored));
    ASSERT_EQ(stored.size(), 20);
    EXPECT_EQ(stored[0], QStringLiteral("بیعانه"));
    EXPECT_EQ(stored[2], QStringLiteral("قسط سوم"));
    EXPECT_EQ(stored[5], QStringLiteral("پیش پرداخت"));
    EXPECT_TRUE(stored[19].isEmpty());
}

// Registers the parameterized cases above with the backends the macro supplies; each case opens
// its database through GetParam().
ZV_ACCOUNTING_BACKENDS(AccountingWindowsTest);

// The cash-box receipt fills its page (blanks to write on where nothing was typed) and remembers
// the two people for the next time.
TEST(CashBoxWindow, PrintsAndRemembersThePeople)
{
    // The clock is fixed so the time printed on the page is known, and ClockOverride applies it
    // for the rest of the test.
    FixedClock clock{QDate(2026, 12, 12), QTime(9, 15, 30)};
    ClockOverride guard(clock);
    ReportFolders folders;
    // The angle brackets in the institute name must reach the HTML page escaped as entities.
    ReportFolders::setInstituteName(QStringLiteral("آموزشگاه <نمونه>"));
    folders.writeTemplate(QStringLiteral("cashbxrcp.etf"), readSource(QStringLiteral("resources/templates/cashbxrcp.html")));
    // Clearing the remembered people first keeps values left by earlier runs out of the form and
    // out of the final checks.
    for (const char *name : {"PayTitle", "PayName", "PayFamily", "RecTitle", "RecName", "RecFamily"})
        settings::setText(QLatin1String(name), QString());

    ScriptedPrompter prompter;
    {
        CashBoxDialog dialog(prompter);
        dialog.setShowReport(false);
        dialog.payerTitleList()->setCurrentText(QStringLiteral("مسئول صندوق"));
        dialog.payerNameEdit()->setText(QStringLiteral("حسین"));
        dialog.payerFamilyEdit()->setText(QStringLiteral("کاظمی"));
        shot(dialog, "cash-box");
        dialog.print();
        ASSERT_FALSE(dialog.printedFile().isEmpty());
        const QString page = QString::fromUtf8(readAll(dialog.printedFile()));
        EXPECT_TRUE(page.contains(QStringLiteral("مسئول صندوق حسین کاظمی"))) << page.toStdString();
        // With no amount typed, ten underscores stand in its place just before the closing bold
        // tag. Twenty underscores mark the receiver, whom nobody typed.
        EXPECT_TRUE(page.contains(QString(10, QLatin1Char('_')) + QStringLiteral("</b>"))); // no amount
        EXPECT_TRUE(page.contains(QString(20, QLatin1Char('_')))); // nobody received it
        EXPECT_TRUE(page.contains(QStringLiteral("آموزشگاه &lt;نمونه&gt;")));
        EXPECT_TRUE(page.contains(QStringLiteral("1405/09/21 - 09:15:30")));
        for (const char *token : {"[instituename]", "[timedate]", "[transdate]", "[amount]", "[payertitle]",
                                  "[payername]", "[rectitle]", "[recname]"})
            EXPECT_FALSE(page.contains(QLatin1String(token))) << token;
        EXPECT_TRUE(prompter.ids().isEmpty());

        // Printing again after typing an amount rewrites the page, which now shows 2,500,000,000
        // with separators.
        dialog.amountEdit()->setText(QStringLiteral("2500000000"));
        dialog.print();
        EXPECT_TRUE(QString::fromUtf8(readAll(dialog.printedFile())).contains(QStringLiteral("2,500,000,000")));
        // The dialog is rejected and destroyed at the end of this scope, yet the new one below
        // still shows the payer typed here.
        dialog.reject();
    }
    CashBoxDialog again(prompter);
    EXPECT_EQ(again.payerNameEdit()->text(), QStringLiteral("حسین"));
    EXPECT_EQ(again.payerTitleList()->currentText(), QStringLiteral("مسئول صندوق"));
    // The receiver was never typed, so nothing is remembered for it.
    EXPECT_TRUE(again.receiverNameEdit()->text().isEmpty());
}
