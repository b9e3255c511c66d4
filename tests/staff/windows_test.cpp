// The staff windows over a real database: what they show and what their commands write.
#include "payslip_school.h"
#include "staff_fixture.h"

#include "base/settings.h"
#include "calendar/ui/date_field.h"
#include "reports/report_fixture.h"
#include "reports/report_paths.h"
#include "reports/ui/report_document.h"
#include "reports/ui/report_viewer.h"
#include "sessions/ui/board_window.h"
#include "sessions/ui/book_commands.h"
#include "staff/educators.h"
#include "staff/cars.h"
#include "staff/ui/cars_window.h"
#include "staff/ui/document_alerts_window.h"
#include "accounting/ui/institute_receipt_dialog.h"
#include "staff/ui/educator_dialog.h"
#include "staff/ui/staff_commands.h"
#include "support/pdf_words.h"
#include "support/recording_navigator.h"
#include "staff/ui/educator_table_window.h"
#include "staff/ui/employee_windows.h"
#include "staff/ui/month_work_window.h"
#include "staff/ui/periodic_items_window.h"
#include "staff/ui/salary_terms_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QInputDialog>
#include <QApplication>
#include <QTimer>
#include <QLabel>
#include <QPrinter>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

using namespace staff;

namespace {

// Screenshots for a person to look at, when ZV_SHOTS names a folder.
void shot(QWidget &w, const char *name)
{
    // Nothing is saved unless the variable names a folder, so a normal test run never touches the
    // disk here.
    const QByteArray dir = qgetenv("ZV_SHOTS");
    if (dir.isEmpty())
        return;
    // Shown before grabbing and hidden afterwards, so later steps of the test see the widget
    // hidden again.
    w.show();
    w.grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    w.hide();
}

QString source(const QString &relative)
{
    // Reads from the source tree. A missing file yields an empty string, so later content checks
    // fail instead of crashing.
    QFile f(QStringLiteral(ZV_SOURCE_DIR "/") + relative);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class StaffWindowsTest : public StaffDbTest {};

TEST_P(StaffWindowsTest, EducatorDialogSavesAndKeepsTheNumberWhenEditing)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ScriptedPrompter p;
    {
        // An id of 0 opens the dialog for a new educator whose number is typed in.
        EducatorDialog dialog(db, p, 0, nullptr);
        dialog.numberEdit()->setText(QStringLiteral("31"));
        dialog.textField(QStringLiteral("Name"))->setText(QStringLiteral("حمید"));
        dialog.textField(QStringLiteral("Family"))->setText(QStringLiteral("صادقی"));
        // Month 13 is not a valid date, so the first accept must be refused.
        dialog.dateField(QStringLiteral("BirthDate"))->setText(QStringLiteral("1370/13/01"));
        dialog.accept();
        // Exactly one message, and the dialog stays open (not accepted).
        EXPECT_EQ(p.ids(), QList<int>{14003});
        EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
        dialog.dateField(QStringLiteral("BirthDate"))->setText(QStringLiteral("1370/12/01"));
        dialog.dateField(QStringLiteral("InsuranceDate"))->setText(QStringLiteral("1405/10/01"));
        dialog.moneyField(QStringLiteral("AmountFee"))->setText(QStringLiteral("1,500,000"));
        // Cleared so the checks below count only the messages from the second accept.
        p.clear();
        dialog.accept();
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        // Saved, then the insurance that runs out within 30 days is warned of.
        ASSERT_EQ(p.ids().size(), 2);
        EXPECT_EQ(p.ids().first(), 14016);
        shot(dialog, "staff-educator-dialog");
    }
    EducatorRow row;
    ASSERT_TRUE(readEducator(db, 31, &row));
    EXPECT_EQ(row.BirthDate, 13701201);
    EXPECT_EQ(row.AmountFee, 1500000);
    // Neither flag was set in the dialog; both come out true for a new educator.
    EXPECT_TRUE(row.Active);
    EXPECT_TRUE(row.AllowFemale);

    // Editing an existing educator locks the number field.
    EducatorDialog edit(db, p, 31, nullptr);
    EXPECT_TRUE(edit.numberEdit()->isReadOnly());
    EXPECT_EQ(edit.textField(QStringLiteral("Family"))->text(), QStringLiteral("صادقی"));
}

TEST_P(StaffWindowsTest, TableFiltersAndSearches)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // The table window runs for a logged-in group that has every right.
    logIn(db);
    EducatorRow a = educator(1, QStringLiteral("علی"), QStringLiteral("محمدی"));
    // Only the first educator has Sex set. The women filter below keeps the second one, so Sex
    // true counts as not a woman.
    a.Sex = true;
    EducatorRow b = educator(2, QStringLiteral("زهرا"), QStringLiteral("احمدی"));
    insertEducator(db, a);
    insertEducator(db, b);
    ScriptedPrompter p;
    EducatorTableWindow window(db, p);
    EXPECT_EQ(window.rows().size(), 2);
    window.filterList()->setCurrentIndex(2); // women
    window.refresh();
    ASSERT_EQ(window.rows().size(), 1);
    EXPECT_EQ(window.rows().first().ID, 2);
    window.filterList()->setCurrentIndex(0);
    // The search text carries its own % wildcards and matches on the family name, which the grid
    // shows in column 2.
    window.searchEdit()->setText(QStringLiteral("%محمد%"));
    window.refresh();
    ASSERT_EQ(window.rows().size(), 1);
    EXPECT_EQ(window.grid()->item(0, 2)->text(), QStringLiteral("محمدی"));
    shot(window, "staff-educator-table");
}

TEST_P(StaffWindowsTest, MonthWorkShowsTheHandComputedMonthAndWritesEveryPlaceholderOfTheSlip)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_TRUE(payslip_school::write(db));
    // The name gets markup and a placeholder-like token so the slip's escaping can be seen in the
    // written page.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tEducators SET Name = '<i>[title]' WHERE ID = 5")));
    ReportFolders folders;
    ReportFolders::setInstituteName(QStringLiteral("آموزشگاه نمونه"));
    // Both templates are copied from the source tree into the report folder, where writeSlip looks
    // for them.
    folders.writeTemplate(QStringLiteral("edusaltmpl.etf"), source(QStringLiteral("resources/templates/edusaltmpl.html")));
    folders.writeTemplate(QStringLiteral("1055-edusettrec.etf"),
                          source(QStringLiteral("resources/templates/1055-edusettrec.html")));

    ScriptedPrompter p;
    MonthWorkWindow window(db, p, payslip_school::kEducator, payslip_school::kYear, payslip_school::kMonth);
    EXPECT_EQ(window.figure(QStringLiteral("payable"))->text(), QStringLiteral("3,440,000"));
    EXPECT_EQ(window.figure(QStringLiteral("credits"))->text(), QStringLiteral("5,310,000"));
    EXPECT_EQ(window.figure(QStringLiteral("hours"))->text(), QStringLiteral("10"));
    // One row per day of the month plus three rows after them. Row 32 is the last, and its balance
    // column equals the payable figure.
    ASSERT_EQ(window.sheet()->rowCount(), 30 + 3);
    EXPECT_EQ(window.sheet()->item(32, 8)->text(), QStringLiteral("3,440,000"));
    // Day 5's absence hours appear in square brackets, as balanceText does for negatives.
    EXPECT_EQ(window.sheet()->item(4, 2)->text(), QStringLiteral("[2]"));
    // The periodic item on day 15 is shown between angle brackets.
    EXPECT_EQ(window.sheet()->item(14, 7)->text(), QStringLiteral("<70,000>"));
    shot(window, "staff-month-work");

    // Both slip variants are written, and each must fill every placeholder.
    for (bool printVariant : {false, true}) {
        QString path;
        ASSERT_TRUE(window.writeSlip(printVariant, &path));
        const QString page = QString::fromUtf8(readAll(path));
        EXPECT_TRUE(page.contains(QStringLiteral("3,440,000")));
        EXPECT_TRUE(page.contains(QStringLiteral("&lt;i&gt;&#91;title] کریمی")));
        EXPECT_TRUE(page.contains(QStringLiteral("آموزشگاه نمونه")));
        // Every placeholder of the template is filled (the comment naming them aside).
        const QString body = page.mid(page.indexOf(QStringLiteral("-->")));
        EXPECT_FALSE(body.contains(QRegularExpression(QStringLiteral("\\[[a-z_]+\\]")))) << printVariant;
        if (!printVariant) {
            reports::ReportViewer viewer(path, p);
            viewer.resize(900, 900);
            shot(viewer, "staff-pay-slip");
            // On paper each label reads before its amount, right to left, and the hours' heading
            // runs from work on the right to repairs on the left.
            const QString pdfPath = folders.path(QStringLiteral("slip.pdf"));
            // The slip is printed to a PDF so its word positions can be checked with pdftotext.
            QPrinter pdf(QPrinter::HighResolution);
            pdf.setOutputFormat(QPrinter::PdfFormat);
            pdf.setOutputFileName(pdfPath);
            ASSERT_TRUE(reports::printReportFileDirectly(path, &pdf));
            const QList<PdfWord> words = pdfWords(pdfPath);
            ASSERT_FALSE(words.isEmpty()) << "pdftotext could not read the slip";
            const QStringList faults = rightToLeftFaults(
                words, {{QStringLiteral("پایه"), QStringLiteral("بیمه")},
                        {QStringLiteral("کارکرد"), QStringLiteral("مالیات")},
                        {QStringLiteral("لغو"), QStringLiteral("تعمیر")},
                        {QStringLiteral("پایه"), QStringLiteral("3,440,000")}});
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
    }
    // The whole test ran without a single prompt or message.
    EXPECT_TRUE(p.ids().isEmpty());
}

// The sheet says when the month's terms are not its own but handed on from an earlier month.
TEST_P(StaffWindowsTest, MonthWorkSaysWhenItsTermsComeFromAMonthBefore)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_TRUE(payslip_school::write(db));
    ScriptedPrompter p;
    MonthWorkWindow own(db, p, payslip_school::kEducator, payslip_school::kYear, payslip_school::kMonth);
    // Empty when the month has its own terms row.
    auto *source = own.findChild<QLabel *>(QStringLiteral("termsSourceLabel"));
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->text().isEmpty());
    // Two months later has no row of its own. The label names 1399/07 as the month the terms were
    // saved in.
    MonthWorkWindow next(db, p, payslip_school::kEducator, payslip_school::kYear, payslip_school::kMonth + 2);
    source = next.findChild<QLabel *>(QStringLiteral("termsSourceLabel"));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->text(), QStringLiteral("حقوق و مزایای این ماه: از ماه قبل (ثبت شده در 1399/07)"));
    shot(next, "staff-month-work-carried");
    EXPECT_TRUE(p.ids().isEmpty());
}

TEST_P(StaffWindowsTest, TermsDialogLoadsTheChosenMonthAndSavesOneRow)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_TRUE(payslip_school::write(db));
    ScriptedPrompter p;
    SalaryTermsDialog dialog(db, p, payslip_school::kEducator, 1399, 7);
    // The dialog opens on 1399/07 and loads that month's row, including its carry-fee flag.
    EXPECT_EQ(dialog.field(QStringLiteral("AmountFee"))->text(), QStringLiteral("150,000"));
    EXPECT_TRUE(dialog.carryFeeBox()->isChecked());
    // Index is month minus one, so index 5 shows 1399/06 and reloads the fields.
    dialog.monthList()->setCurrentIndex(5); // 1399/06
    EXPECT_EQ(dialog.field(QStringLiteral("AmountFee"))->text(), QStringLiteral("100,000"));
    dialog.field(QStringLiteral("Reward"))->setText(QStringLiteral("9,000"));
    ASSERT_TRUE(dialog.save());
    // Two rows for the educator after saving, so the save wrote only 1399/06's row alongside
    // 1399/07's.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM tEduSalary WHERE EducatorID = 5")), 2);
    EXPECT_EQ(count(db, QStringLiteral("SELECT Reward FROM tEduSalary WHERE EducatorID = 5 AND Month = 6")), 9000);
    // Index 0 is 1399/01: there is no row and nothing is carried into it, so every field reads
    // zero.
    dialog.monthList()->setCurrentIndex(0); // no row: all zero
    EXPECT_EQ(dialog.field(QStringLiteral("BaseSalary"))->text(), QStringLiteral("0"));
    shot(dialog, "staff-salary-terms");
}

TEST_P(StaffWindowsTest, PeriodicAndEmployeeWindows)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    logIn(db);
    insertEducator(db, educator(9));
    ScriptedPrompter p;
    PeriodicItemsWindow periodic(db, p, 9);
    periodic.amountEdit()->setText(QStringLiteral("25,000"));
    periodic.titleEdit()->setText(QStringLiteral("قسط وام"));
    // Adds a periodic item from the two edits. The grid shows the amount again with thousands
    // separators.
    periodic.addItem();
    ASSERT_EQ(periodic.grid()->rowCount(), 1);
    EXPECT_EQ(periodic.grid()->item(0, 1)->text(), QStringLiteral("25,000"));
    // The heading names the educator; "رضا" is the default name from educator().
    EXPECT_TRUE(periodic.heading()->text().contains(QStringLiteral("رضا")));
    shot(periodic, "staff-periodic");

    EmployeeRow e;
    e.ID = 3;
    e.Name = QStringLiteral("نرگس");
    e.BirthDate = 13650505;
    CEmployeesSet set(db);
    set.AddNew();
    set.CurrentRow() = e;
    ASSERT_TRUE(set.Update());
    EmployeeTableWindow employees(db, p);
    ASSERT_EQ(employees.grid()->rowCount(), 1);
    // The birth date 13650505 is shown as yy/mm/dd. Column 10 holds an unset date and shows zeros
    // in the same format.
    EXPECT_EQ(employees.grid()->item(0, 7)->text(), QStringLiteral("65/05/05"));
    EXPECT_EQ(employees.grid()->item(0, 10)->text(), QStringLiteral("00/00/00"));
    shot(employees, "staff-employees");
}

TEST_P(StaffWindowsTest, EveryPreparedBoardOpensTheEducatorsRecordWithF12)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    insertEducator(db, educator(6));
    ScriptedPrompter p;
    // Records the windows the commands ask to open, which is how the F12 click below is checked.
    RecordingNavigator navigator;
    BoardWindow board(db, p, sessions::ActiveStudent(), 6, 1405, 9, BoardWindow::Mode::ViewOnly);
    // Wires the board's key buttons to the session commands.
    sessions::commands::prepareBoard(board, db, p);
    auto *f12 = board.findChild<QToolButton *>(QStringLiteral("key_F12"));
    ASSERT_TRUE(f12);
    EXPECT_TRUE(f12->isEnabled());
    f12->click();
    EXPECT_EQ(navigator.idsOf(QStringLiteral("educatorRecord")), QList<int>{6});
    // A view-only board refuses the keys that book.
    EXPECT_FALSE(board.findChild<QToolButton *>(QStringLiteral("key_F2"))->isEnabled());
}

// The payments from the menu ask for the person's code: a code of nobody is said and gives 0, a
// code of an educator or an employee is given back, a question left gives 0 without a message.
TEST_P(StaffWindowsTest, PaymentCodesAreAskedAndLookedUp)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    insertEducator(db, educator(6));
    EmployeeRow e;
    e.ID = 3;
    e.Name = QStringLiteral("نرگس");
    CEmployeesSet set(db);
    set.AddNew();
    set.CurrentRow() = e;
    ASSERT_TRUE(set.Update());

    // Types a code in the question, or leaves it (0).
    const auto answer = [](int code) {
        // askPersonCode blocks in a modal input dialog, so a parentless timer polls every 10 ms
        // from inside that dialog's event loop. It stops and deletes itself once the dialog is
        // found.
        auto *timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, code] {
            if (auto *question = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                // A code of 0 leaves the question, as cancelling would.
                if (code == 0) {
                    question->reject();
                } else {
                    question->setIntValue(code);
                    question->accept();
                }
            }
        });
        timer->start();
    };
    const QString noEducator = QStringLiteral("مربی با این کد وجود ندارد.");
    const QString noEmployee = QStringLiteral("کارمندی با این کد وجود ندارد.");
    struct Case {
        bool employee;
        int typed;
        int result;
        QString message;
    } cases[] = {
        {false, 6, 6, QString()}, {false, 3, 0, noEducator}, {false, 0, 0, QString()},
        {true, 3, 3, QString()},  {true, 6, 0, noEmployee},  {true, 0, 0, QString()},
    };
    for (const Case &c : cases) {
        ScriptedPrompter p;
        // Armed before the blocking call so it is already running when the question opens.
        answer(c.typed);
        const int id = staff::commands::askPersonCode(db, p, nullptr,
                                                      c.employee ? PersonKind::Employee : PersonKind::Educator,
                                                      QStringLiteral("t"));
        EXPECT_EQ(id, c.result) << c.employee << " " << c.typed;
        // An unknown code shows exactly one message. A found code, or a question left unanswered,
        // shows none.
        EXPECT_EQ(p.shown().size(), c.message.isEmpty() ? 0 : 1) << c.employee << " " << c.typed;
        if (!c.message.isEmpty() && !p.shown().isEmpty()) {
            EXPECT_EQ(p.shown().first().text, c.message);
        }
    }
}

// Runs the car dialog the next modal window opens as: fills the four fields (an empty text left as
// it is) and confirms; a dialog still open after that is left with cancel.
void fillCarDialog(const QString &number, const QString &name, const QString &color, const QString &plate,
                   QList<int> *refusals = nullptr, ScriptedPrompter *prompter = nullptr)
{
    // The same polling pattern as answer above, aimed at the car dialog that the next window
    // command opens modally.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto *dialog = qobject_cast<CarDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        const std::pair<QLineEdit *, QString> fields[] = {
            {dialog->numberEdit(), number}, {dialog->nameEdit(), name}, {dialog->colorEdit(), color}, {dialog->plateEdit(), plate}};
        for (const auto &[edit, text] : fields)
            if (!text.isNull() && !edit->isReadOnly())
                edit->setText(text);
        dialog->accept();
        // Still visible after accept means the dialog refused the input. The prompter's ids are
        // saved, then the dialog is rejected so the window command returns.
        if (dialog->isVisible()) {
            if (refusals && prompter)
                *refusals = prompter->ids();
            dialog->reject();
        }
    });
    timer->start();
}

TEST_P(StaffWindowsTest, CarsPageAddsEditsAndDeletesAndTheReceiptOffersTheCar)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    logIn(db);
    ScriptedPrompter p;
    CarsWindow window(db, p, nullptr);
    EXPECT_EQ(window.grid()->rowCount(), 0);

    fillCarDialog(QStringLiteral("5"), QStringLiteral("پژو 405"), QStringLiteral("نقره ای"), QStringLiteral("22ی333"));
    window.addCar();
    fillCarDialog(QStringLiteral("2"), QStringLiteral("پراید"), QString(), QString());
    window.addCar();
    // The same number again: refused, nothing added.
    QList<int> refusals;
    // Number 5 is already taken, so this dialog is refused and then cancelled by the helper.
    fillCarDialog(QStringLiteral("5"), QStringLiteral("سمند"), QString(), QString(), &refusals, &p);
    window.addCar();
    EXPECT_EQ(refusals, QList<int>{14069});
    ASSERT_EQ(window.grid()->rowCount(), 2);
    // The grid is ordered by number: car 2 comes first although it was added second.
    EXPECT_EQ(window.grid()->item(0, 0)->text(), QStringLiteral("2"));
    // Column 3 holds the plate of car 5.
    EXPECT_EQ(window.grid()->item(1, 3)->text(), QStringLiteral("22ی333"));

    // Edit keeps the number and writes the colour.
    ASSERT_TRUE(window.selectId(5));
    ASSERT_EQ(window.selectedId(), 5) << window.grid()->currentRow();
    // The "9" is ignored because the number field is read-only when editing. The name is null and
    // so stays as stored.
    fillCarDialog(QStringLiteral("9"), QString(), QStringLiteral("سفید"), QString());
    window.editCar();
    CarRow five;
    ASSERT_TRUE(readCar(db, 5, &five));
    EXPECT_EQ(five.Color, QStringLiteral("سفید"));
    EXPECT_EQ(five.Name, QStringLiteral("پژو 405"));
    shot(window, "staff-cars-window");
    {
        // An existing car's dialog locks the number and loads the stored plate.
        CarDialog edit(db, p, 5, nullptr);
        EXPECT_TRUE(edit.numberEdit()->isReadOnly());
        EXPECT_EQ(edit.plateEdit()->text(), QStringLiteral("22ی333"));
        shot(edit, "staff-car-dialog");
    }

    // The institute's receipt offers the cars for "هزینه خودرو".
    {
        InstituteReceiptDialog receipt(db, p, nullptr);
        auto *cars = receipt.findChild<QComboBox *>(QStringLiteral("carComboBox"));
        ASSERT_TRUE(cars);
        QStringList offered;
        for (int i = 0; i < cars->count(); ++i)
            offered << cars->itemText(i);
        // Each entry reads "(id) name plate". Car 2 has no plate, so its entry ends with the name.
        EXPECT_EQ(offered, (QStringList{QStringLiteral("(2) پراید"), QStringLiteral("(5) پژو 405 22ی333")}));
    }

    // A car an educator drives is kept and named; a free one goes after the question.
    EducatorRow e = educator(12);
    // Linking car 5 to an educator makes the delete below refuse it. Car 5 is still the selected
    // row.
    e.CarID = 5;
    insertEducator(db, e);
    p.clear();
    p.queue(Answer::Yes);
    window.deleteCar();
    // Two messages for a car in use, and the grid still holds both cars afterwards.
    EXPECT_EQ(p.ids(), (QList<int>{14004, 15402}));
    ASSERT_TRUE(window.selectId(2));
    p.clear();
    // Answering No keeps car 2.
    p.queue(Answer::No);
    window.deleteCar();
    EXPECT_EQ(window.grid()->rowCount(), 2);
    // Answering Yes deletes car 2, leaving only car 5.
    p.queue(Answer::Yes);
    window.deleteCar();
    ASSERT_EQ(window.grid()->rowCount(), 1);
    EXPECT_EQ(window.rows().first().ID, 5);
}

TEST_P(StaffWindowsTest, EducatorRecordAddsACarAndLinksIt)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // Logs in with right 85 turned off.
    logIn(db, {85});
    insertEducator(db, educator(31));
    // The lambda is called at once to build the row that addCar stores.
    ASSERT_TRUE(addCar(db, [] {
                    CarRow c;
                    c.ID = 3;
                    c.Name = QStringLiteral("پراید");
                    c.Color = QStringLiteral("سفید");
                    return c;
                }())
                    .ok());
    ScriptedPrompter p;
    EducatorDialog dialog(db, p, 31, nullptr);
    // One "none" entry plus car 3. None is chosen because the educator has no car yet.
    ASSERT_EQ(dialog.carList()->count(), 2); // none, car 3
    EXPECT_EQ(dialog.carList()->currentData().toInt(), 0);

    // Without the cars' right the car dialog does not open.
    dialog.addCar();
    EXPECT_EQ(p.ids(), QList<int>{14062});
    EXPECT_EQ(dialog.carList()->count(), 2);

    // Grants every right, and Requery makes the group table read the new permission string.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tWorkGroup SET Permission = ?"), {QString(170, QLatin1Char('1'))}));
    ASSERT_TRUE(groups->Requery());
    p.clear();
    fillCarDialog(QStringLiteral("7"), QStringLiteral("پژو پارس"), QStringLiteral("مشکی"), QStringLiteral("44د555"));
    // The new car is added, then selected in the list. Its name and colour are copied into the
    // model and colour fields.
    dialog.addCar();
    EXPECT_TRUE(p.ids().isEmpty());
    EXPECT_EQ(dialog.carList()->currentData().toInt(), 7);
    EXPECT_EQ(dialog.carList()->currentText(), QStringLiteral("(7) پژو پارس 44د555"));
    EXPECT_EQ(dialog.textField(QStringLiteral("CarModel"))->text(), QStringLiteral("پژو پارس"));
    EXPECT_EQ(dialog.textField(QStringLiteral("CarColor"))->text(), QStringLiteral("مشکی"));
    // Switches tabs only so the screenshot shows the car page.
    if (auto *tabs = dialog.findChild<QTabWidget *>())
        tabs->setCurrentIndex(3);
    shot(dialog, "staff-educator-car");
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EducatorRow row;
    ASSERT_TRUE(readEducator(db, 31, &row));
    EXPECT_EQ(row.CarID, 7);
    EXPECT_EQ(row.CarModel, QStringLiteral("پژو پارس"));

    // Reopened, the linked car is chosen; choosing none unlinks it.
    EducatorDialog again(db, p, 31, nullptr);
    EXPECT_EQ(again.carList()->currentData().toInt(), 7);
    // Index 0 is the "none" entry, so accepting writes CarID 0.
    again.carList()->setCurrentIndex(0);
    again.accept();
    ASSERT_TRUE(readEducator(db, 31, &row));
    EXPECT_EQ(row.CarID, 0);
}

ZV_STAFF_BACKENDS(StaffWindowsTest);

// The documents list: active educators only, a row per document within 30 days or ended, sorted
// by the numbers behind dates and days left, printable; put away for the day, it stays away at
// the next login of the day and comes back the next day.
TEST_P(StaffWindowsTest, DocumentAlertsListActiveEducatorsAndCanBePutAwayForTheDay)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ReportFolders folders;
    // A minimal report template whose only placeholder is the table that print fills in.
    folders.writeTemplate(QStringLiteral("report.etf"), QStringLiteral("<html><body>[maintable]</body></html>"));
    ASSERT_NO_FATAL_FAILURE(logIn(db));
    // Resets the stored seen date so an earlier run cannot hide the window at login.
    settings::setNumber(QStringLiteral("DocAlertsSeenDate"), 0);
    EducatorRow a = educator(1, QStringLiteral("رضا"), QStringLiteral("کریمی"));
    // Today is 1405/09/21, so 1405/10/10 is 9 days to the end of the month plus 10, which makes 19
    // days.
    a.InsuranceDate = 14051010; // 19 days left
    a.EndEduCardDate = 14050901; // ended 20 days ago
    EducatorRow b = educator(2, QStringLiteral("سارا"), QStringLiteral("نوری"));
    b.InspectionDate = kToday; // ends today
    EducatorRow gone = educator(3);
    gone.Active = false;
    gone.EndEduCardDate = 13910101;
    EducatorRow later = educator(4);
    later.InsuranceDate = 14060101;
    for (const EducatorRow &r : {a, b, gone, later})
        insertEducator(db, r);

    ScriptedPrompter p;
    RecordingNavigator navigator;
    staff::ui::DocumentAlertsWindow window(db, p);
    QTableWidget *grid = window.grid();
    auto column = [grid](int c) {
        QStringList cells;
        for (int r = 0; r < grid->rowCount(); ++r)
            cells << grid->item(r, c)->text();
        return cells;
    };
    // Sorted by end date: a's card (1405/09/01), b's inspection (today), then a's insurance
    // (1405/10/10). The inactive educator and the one more than 30 days away are left out.
    EXPECT_EQ(column(0), (QStringList{"1", "2", "1"})); // by end date
    EXPECT_EQ(column(2), (QStringList{"کارت مربیگری", "معاینه فنی", "بیمه نامه"}));
    EXPECT_EQ(column(4), (QStringList{"ابطال شده (20 روز پیش)", "امروز", "19 روز"}));
    // A document that has already ended is drawn in red.
    EXPECT_EQ(grid->item(0, 4)->foreground().color(), QColor(Qt::red));
    // Descending by days left: 19, then 0, then -20. Sorting by text would put the rows in another
    // order.
    grid->sortItems(4, Qt::DescendingOrder); // by days left, not by their text
    EXPECT_EQ(column(4), (QStringList{"19 روز", "امروز", "ابطال شده (20 روز پیش)"}));
    shot(window, "staff-document-alerts");

    // Print writes the page to the educators report path and asks the navigator to show it.
    window.print();
    ASSERT_EQ(navigator.reports(), QStringList{ReportPaths::current().reports.educators});
    const QString page = QString::fromUtf8(readAll(ReportPaths::current().reports.educators));
    EXPECT_TRUE(page.contains(QStringLiteral("سارا"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("19 روز")));

    // At login: shown over the main window until put away for the day.
    QWidget main;
    staff::ui::DocumentAlertsWindow *shown = staff::ui::DocumentAlertsWindow::openAtLogin(db, p, &main);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->parentWidget(), &main);
    EXPECT_TRUE(shown->isVisible());
    // Checking the box and closing the window stores today as seen. processEvents runs the events
    // queued by close before the next login check.
    shown->notAgainToday()->setChecked(true);
    shown->close();
    QApplication::processEvents();
    EXPECT_EQ(staff::ui::DocumentAlertsWindow::openAtLogin(db, p, &main), nullptr);
    // The next day the stored date no longer matches, so the window opens again.
    clock.setDate(QDate(2026, 12, 13));
    shown = staff::ui::DocumentAlertsWindow::openAtLogin(db, p, &main);
    ASSERT_NE(shown, nullptr);
    shown->close(); // closed without the box: the next login shows it again
    QApplication::processEvents();
    EXPECT_NE(staff::ui::DocumentAlertsWindow::openAtLogin(db, p, &main), nullptr);

    // Nothing to show: no window.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tEducators SET Active = 0")));
    EXPECT_EQ(staff::ui::DocumentAlertsWindow::openAtLogin(db, p, &main), nullptr);
    EXPECT_TRUE(p.shown().isEmpty());
}
