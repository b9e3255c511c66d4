/*
 * Drives the journal window and the payment, receipt and document dialogs against a temporary
 * database. A scripted prompter answers their questions and records the ids shown, and a recording
 * navigator captures the file each print opens. Tests check what the widgets display, the rows
 * written or deleted, and the printed page: no placeholders left, texts escaped, amounts grouped
 * by thousands. When ZV_SHOTS names a folder, windows and printed pages are saved there as PNG
 * images for a person to look at; otherwise shot and shotPage do nothing.
 */
#include "accounting/codes.h"
#include "accounting/ui/document_dialog.h"
#include "accounting/ui/educator_payment_dialog.h"
#include "accounting/ui/employee_payment_dialog.h"
#include "accounting/ui/institute_receipt_dialog.h"
#include "accounting/ui/journal_window.h"
#include "accounting_fixture.h"
#include "reports/report_fixture.h"
#include "reports/ui/report_viewer.h"
#include "support/recording_navigator.h"
#include "support/scripted_prompter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace accounting;

namespace {

// A widget never shown is first given its preferred size, so the grab has a laid-out size.
void shot(QWidget &w, const char *name)
{
    const QByteArray dir = qgetenv("ZV_SHOTS");
    if (dir.isEmpty())
        return;
    if (!w.isVisible())
        w.adjustSize();
    w.grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// The printed page as the viewer shows it, for a person to look at.
void shotPage(const QString &file, const char *name)
{
    // Also skips when no page was viewed; the viewer gets a fixed size so the images match from
    // run to run.
    if (qgetenv("ZV_SHOTS").isEmpty() || file.isEmpty())
        return;
    ScriptedPrompter prompter;
    reports::ReportViewer viewer(file, prompter);
    viewer.resize(820, 560);
    shot(viewer, name);
}

// Every row gets time 101500, no employee, method 4 and no car; only the fields the window tests
// vary are parameters.
void addDoc(Database &db, int date, qint64 amount, int student, int educator, int user, int reason, bool paid,
            const QString &name)
{
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, EducatorID, EmployeeID, "
                                       "UserID, InteractResult, InteractType, OrderType, ReceiptNum, Description, Name, "
                                       "CarID) VALUES (?, 101500, ?, ?, ?, 0, ?, ?, ?, 4, '', '', ?, 0)"),
                        {date, amount, student, educator, user, reason, paid ? 1 : 0, name}))
        << db.lastError().toStdString();
}

// A set, so the checks ignore the sort order.
QSet<qint64> amountsShown(const JournalWindow &w)
{
    QSet<qint64> out;
    for (const JournalEntry &e : w.journal().entries)
        out.insert(e.row.Amount);
    return out;
}

} // namespace

class JournalWindowTest : public AccountingDbTest
{
protected:
    // Three rows fall in month 09 of 1405; 14050820 is month 08; the 900000 row was entered by
    // user 8, not kUser.
    void fill(Database &db)
    {
        addStudent(db, 5, 500000, true, 0, 0, QStringLiteral("سارا"), QStringLiteral("احمدی"), false);
        addDoc(db, 14050910, 3000000000LL, 5, 0, kUser, CitySessions, false, QStringLiteral("سارا احمدی"));
        addDoc(db, 14050915, 2000000, 0, 3, kUser, MonthlySalary, true, QStringLiteral("مهدی کریمی"));
        addDoc(db, 14050820, 700000, 5, 0, kUser, Book, false, QStringLiteral("سارا احمدی"));
        addDoc(db, 14050912, 900000, 0, 0, 8, OtherIncome, false, QStringLiteral("فروش"));
    }
};

// The window opens on this month; its lists narrow the rows, the totals follow them, a typed
// code picks the person, and the row shown is the one opened, printed and deleted.
TEST_P(JournalWindowTest, ListsNarrowAndTheShownRowIsActedOn)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    logIn(db);
    fill(db);
    ReportFolders folders;
    ReportFolders::setInstituteName(QStringLiteral("آموزشگاه نمونه"));
    // The template is written under the .etf name, the file the report is printed from.
    folders.writeTemplate(QStringLiteral("accrep.etf"), templateSource("accrep.html"));

    // The single Yes answers the delete confirmation later in the test.
    ScriptedPrompter prompter({Answer::Yes});
    JournalWindow window(db, prompter);
    QString viewed;
    RecordingNavigator navigator;
    navigator.reportShown = [&](const QString &file) { viewed = file; };
    AccountingRow opened;
    // The opener only records the row, so no document dialog opens.
    window.setDocumentOpener([&](const AccountingRow &row, QWidget *) { opened = row; });
    EXPECT_EQ(window.yearList()->currentText(), QStringLiteral("1405"));
    EXPECT_EQ(window.monthList()->currentText(), QStringLiteral("آذر"));
    EXPECT_EQ(amountsShown(window), (QSet<qint64>{3000000000LL, 2000000, 900000}));
    // Received 3,000,000,000 + 900,000 = 3,000,900,000, paid 2,000,000, remaining 2,998,900,000.
    EXPECT_EQ(window.totalsLabel()->text(),
              QStringLiteral("جمع کل دریافتی: 3,000,900,000    جمع کل پرداختی: 2,000,000    مانده: 2,998,900,000"));
    window.show();
    shot(window, "journal");

    window.monthList()->setCurrentIndex(0); // every month
    window.partyList()->setCurrentIndex(1); // students
    // setCurrentIndex does not emit activated, so the signal is raised by hand to make the window
    // react.
    emit window.partyList()->activated(1);
    EXPECT_EQ(window.titleLabel()->text(), QStringLiteral("جدول دریافتی ها و پرداختی های هنرجویان"));
    EXPECT_EQ(amountsShown(window), (QSet<qint64>{3000000000LL, 700000}));
    window.codeEdit()->setText(QStringLiteral("5"));
    window.jumpToCode();
    EXPECT_EQ(window.personList()->currentData().toInt(), 5);
    window.ledgerList()->setCurrentIndex(1); // received
    window.sortList()->setCurrentIndex(1);   // by amount
    // Ledger and sort changes take effect only when the window reloads.
    window.reload();
    ASSERT_EQ(window.journal().entries.size(), 2);
    EXPECT_EQ(window.journal().entries[0].row.Amount, 3000000000LL);

    window.showReport();
    ASSERT_FALSE(viewed.isEmpty());
    const QString page = QString::fromUtf8(readAll(viewed));
    EXPECT_TRUE(templateTokens(page).isEmpty()) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("جدول دریافتی های هنرجویان")));
    EXPECT_TRUE(page.contains(QStringLiteral("(5) سارا احمدی")));
    // The received total of the two student rows, 3,000,000,000 + 700,000.
    EXPECT_TRUE(page.contains(QStringLiteral("3,000,700,000")));
    shotPage(viewed, "journal-page");

    // The second row is selected: it is the one opened and deleted.
    window.table()->setCurrentIndex(window.table()->model()->index(1, 0));
    window.showDocument();
    EXPECT_EQ(opened.Amount, 700000);
    window.deleteDocument();
    // Exactly one prompt, the delete confirmation, which the scripted Yes answers.
    EXPECT_EQ(prompter.ids(), QList<int>{14004});
    EXPECT_EQ(amountsShown(window), QSet<qint64>{3000000000LL});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tAccounting")).toInt(), 3);
}

// A user without right 93 sees only what he entered and is not offered the users' list.
TEST_P(JournalWindowTest, WithoutRight93OnlyOwnDocuments)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // The second argument lists rights the user lacks, here 93.
    logIn(db, {93});
    fill(db);
    ScriptedPrompter prompter;
    JournalWindow window(db, prompter);
    EXPECT_EQ(window.partyList()->findText(QStringLiteral("کاربران")), -1);
    window.monthList()->setCurrentIndex(0);
    window.reload();
    // All months are shown, yet user 8's row is hidden; the three rows are those entered by kUser.
    EXPECT_EQ(amountsShown(window), (QSet<qint64>{3000000000LL, 2000000, 700000}));
    // Only the two received rows count: 3,000,000,000 + 700,000.
    EXPECT_EQ(window.journal().totals.received, 3000700000LL);
}

// The employee window shows this month's figures and prints the payment.
TEST_P(JournalWindowTest, EmployeePaymentWindow)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    logIn(db);
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tEmployees (ID, Name, Family, salBase, salInsurance) "
                                       "VALUES (2, 'زهرا', 'نوری', 30000000, 2000000)")));
    // A payment of 8,000,000 already made to employee 2 in month 09 of 1405.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, EducatorID, EmployeeID, "
                                       "UserID, InteractResult, InteractType, OrderType, ReceiptNum, Description, Name, "
                                       "CarID) VALUES (14050901, 90000, 8000000, 0, 0, 2, 1, 8, 1, 4, '', '', '', 0)")));
    ReportFolders folders;
    folders.writeTemplate(QStringLiteral("eduemprcp.etf"), templateSource("eduemprcp.html"));
    ScriptedPrompter prompter;
    EmployeePaymentDialog dialog(db, prompter, 2);
    QString viewed;
    RecordingNavigator navigator;
    navigator.reportShown = [&](const QString &file) { viewed = file; };
    EXPECT_EQ(dialog.figure(QStringLiteral("paidThisMonthLabel"))->text(), QStringLiteral("8,000,000"));
    // The payable figure matches base 30,000,000 less insurance 2,000,000 less the 8,000,000
    // already paid.
    EXPECT_EQ(dialog.figure(QStringLiteral("payableLabel"))->text(), QStringLiteral("20,000,000"));
    dialog.amountEdit()->setText(QStringLiteral("20000000"));
    shot(dialog, "employee-payment");
    dialog.saveAndPrint();
    // Saving and printing shows exactly one prompt, with id 0.
    EXPECT_EQ(prompter.ids(), QList<int>{0});
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    const QString page = QString::fromUtf8(readAll(viewed));
    EXPECT_TRUE(templateTokens(page).isEmpty()) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("آقای/خانم زهرا نوری")));
    EXPECT_TRUE(page.contains(QStringLiteral("20,000,000")));
}

// Without right 108 the salary's figures are hidden; the payment can still be made.
TEST_P(JournalWindowTest, EmployeeSalaryFiguresNeedTheirRight)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // Without right 108, each salary figure shows as asterisks.
    logIn(db, {108});
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tEmployees (ID, Name, Family, salBase, salInsurance) "
                                       "VALUES (2, 'زهرا', 'نوری', 30000000, 2000000)")));
    ScriptedPrompter prompter;
    EmployeePaymentDialog dialog(db, prompter, 2);
    for (const char *name : {"baseLabel", "insuranceLabel", "payableLabel", "paidThisMonthLabel"}) {
        ASSERT_NE(dialog.figure(QLatin1String(name)), nullptr) << name;
        EXPECT_EQ(dialog.figure(QLatin1String(name))->text(), QStringLiteral("*****")) << name;
    }
    dialog.amountEdit()->setText(QStringLiteral("1000000"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    // The payment is still saved: exactly one row for employee 2.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tAccounting WHERE EmployeeID = 2")).toInt(), 1);
}

// The educator and the school print what they saved.
TEST_P(JournalWindowTest, EducatorAndSchoolReceiptsPrint)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    logIn(db);
    // The educator's Sex value decides the title printed before her name.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tEducators (ID, Name, Family, Sex, Active) VALUES (3, 'مینا', 'راد', 0, 1)")));
    ReportFolders folders;
    folders.writeTemplate(QStringLiteral("eduemprcp.etf"), templateSource("eduemprcp.html"));
    folders.writeTemplate(QStringLiteral("instrcpt.etf"), templateSource("instrcpt.html"));
    ScriptedPrompter prompter;
    QString viewed;
    RecordingNavigator navigator;
    navigator.reportShown = [&](const QString &file) { viewed = file; };

    EducatorPaymentDialog educator(db, prompter, 3);
    educator.amountEdit()->setText(QStringLiteral("5000000"));
    educator.saveAndPrint();
    QString page = QString::fromUtf8(readAll(viewed));
    EXPECT_TRUE(templateTokens(page).isEmpty()) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("خانم مینا راد")));
    EXPECT_TRUE(page.contains(QStringLiteral("رسید مربی")));
    shotPage(viewed, "educator-receipt-page");

    viewed.clear();
    InstituteReceiptDialog school(db, prompter);
    school.amountEdit()->setText(QStringLiteral("900000"));
    // Index 6 is the other-income reason, which is received.
    school.reasonList()->setCurrentIndex(6); // other income: received
    school.methodList()->setCurrentIndex(0);
    // Angle brackets in the title must be escaped on the page.
    school.titleEdit()->setText(QStringLiteral("فروش <کتاب>"));
    shot(school, "institute-receipt");
    school.saveAndPrint();
    page = QString::fromUtf8(readAll(viewed));
    EXPECT_TRUE(templateTokens(page).isEmpty()) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("رسید دریافتی")));
    EXPECT_TRUE(page.contains(QStringLiteral("فروش &lt;کتاب&gt;")));
    shotPage(viewed, "institute-receipt-page");
    // Each save shows one prompt with id 0.
    EXPECT_EQ(prompter.ids(), (QList<int>{0, 0}));
}

ZV_ACCOUNTING_BACKENDS(JournalWindowTest);

// The document view shows the row as the journal names it and prints it.
TEST(DocumentWindow, ShowsAndPrintsTheRow)
{
    // The clock is fixed so that the page printed does not depend on when the test runs.
    FixedClock clock{QDate(2026, 12, 12), QTime(10, 0)};
    ClockOverride guard(clock);
    ReportFolders folders;
    folders.writeTemplate(QStringLiteral("TransRep.etf"), templateSource("TransRep.html"));
    AccountingRow row;
    row.Date = 14050910;
    row.Time = 101500;
    row.Amount = 3000000000LL;
    row.EducatorID = 3;
    row.InteractResult = Advance;
    row.InteractType = true;
    row.OrderType = CardToCard;
    row.ReceiptNum = QStringLiteral("4411");
    row.Name = QStringLiteral("مهدی کریمی");
    ScriptedPrompter prompter;
    // The dialog gets the row itself, with no database.
    DocumentDialog dialog(prompter, row);
    QString viewed;
    RecordingNavigator navigator;
    navigator.reportShown = [&](const QString &file) { viewed = file; };
    // The party follows EducatorID, and InteractType true shows as paid.
    EXPECT_EQ(dialog.valueLabel(QStringLiteral("partyLabel"))->text(), QStringLiteral("مربی"));
    EXPECT_EQ(dialog.valueLabel(QStringLiteral("nameLabel"))->text(), QStringLiteral("(3) مهدی کریمی"));
    EXPECT_EQ(dialog.valueLabel(QStringLiteral("directionLabel"))->text(), QStringLiteral("پرداختی"));
    EXPECT_EQ(dialog.valueLabel(QStringLiteral("amountLabel"))->text(), QStringLiteral("3,000,000,000"));
    shot(dialog, "document");
    dialog.print();
    const QString page = QString::fromUtf8(readAll(viewed));
    EXPECT_TRUE(templateTokens(page).isEmpty()) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("کارت به کارت")));
    shotPage(viewed, "document-page");
    // Showing and printing asks the user nothing.
    EXPECT_TRUE(prompter.ids().isEmpty());
}
