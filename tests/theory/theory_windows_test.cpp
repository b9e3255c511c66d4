/*
 * Drives the theory windows through QTest key clicks, button clicks and widget accessors against a
 * temporary database on each backend. A RecordingNavigator records the windows opened and the
 * report pages written, and ReportFolders receives the program's HTML templates copied from the
 * source tree, so printed pages can be read back and checked for leftover placeholders. When
 * ZV_THEORY_SHOTS names a folder, windows and rendered pages are also saved as pictures.
 */
#include "theory_fixture.h"
#include "reports/report_fixture.h"
#include "calendar/ui/date_field.h"
#include "theory/ui/classes_window.h"
#include "theory/ui/evaluation_windows.h"
#include "theory/ui/exam_list_window.h"
#include "theory/ui/post_list_window.h"
#include "support/export_platform.h"
#include "support/recording_navigator.h"

#include <QTemporaryDir>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>

using namespace theory;
using namespace theory::ui;

namespace {

// Set ZV_THEORY_SHOTS to a folder to keep a picture of each window for looking at.
void keepPicture(QWidget &w, const char *name)
{
    const QString folder = qEnvironmentVariable("ZV_THEORY_SHOTS");
    if (folder.isEmpty())
        return;
    // The widget must be shown and given a moment to paint before grab, or the picture may be
    // blank.
    w.show();
    QTest::qWait(50);
    w.grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// Shortcuts act only in the active window.
bool showActive(QWidget &w)
{
    // Returns whether the window became active in time; tests ASSERT on it because key shortcuts
    // would otherwise go nowhere.
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// A template of the program, packed into the test's template folder.
void installTemplate(const ReportFolders &folders, const QString &name)
{
    // ZV_SOURCE_DIR points at the source tree, so the template read here is the one the program
    // ships; it is written under the ".etf" name the windows look up.
    QFile f(QStringLiteral(ZV_SOURCE_DIR "/resources/templates/") + name + QStringLiteral(".html"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    folders.writeTemplate(name + QStringLiteral(".etf"), QString::fromUtf8(f.readAll()));
}

QString readPage(const QString &path)
{
    QFile f(path);
    // A page that cannot be opened reads as empty, which makes the content checks fail rather than
    // crash.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A printed page as the viewer shows it, kept with the windows' pictures.
void keepPage(const QString &path, const char *name)
{
    const QString folder = qEnvironmentVariable("ZV_THEORY_SHOTS");
    if (folder.isEmpty())
        return;
    QTextBrowser b;
    // Right-to-left layout is set so the picture matches how the page reads.
    b.setLayoutDirection(Qt::RightToLeft);
    b.setHtml(readPage(path));
    b.resize(900, 700);
    keepPicture(b, name);
}

// Whether a page still holds a placeholder of the program's templates.
bool holdsPlaceholder(const QString &page)
{
    // Matches a bracketed name of letters and underscores with an optional signed number, such as
    // "[Session101]" or "[Name1]"; "&#91;InstName]" does not match because its opening bracket is
    // escaped.
    static const QRegularExpression token(QStringLiteral("\\[[A-Za-z_]+(-?\\d+)?\\]"));
    return token.match(page).hasMatch();
}

QString cell(const QTableView *view, int row, int column)
{
    // Reads the display text the model gives for that cell.
    return view->model()->index(row, column).data().toString();
}

// The last report page the windows asked the navigator to show; empty when none.
QString lastReport(const RecordingNavigator &navigator)
{
    const QStringList files = navigator.reports();
    return files.isEmpty() ? QString() : files.last();
}

class TheoryWindowsTest : public TheoryDbTest
{
protected:
    // Student 42, theory passed, with educator 5 (رضا کاظمی) as main educator: ready for the
    // practical list.
    void addReadyStudent(Database &db, int retries)
    {
        // Educator 5 must exist before the student so the list can show the main educator's name.
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 5, true, true, QStringLiteral("رضا"), QStringLiteral("کاظمی")));
        Student s;
        s.id = 42;
        s.theoryPassed = true;
        s.mainEducator = 5;
        // With 1 retry the attempt column reads 2, one more than the stored retries.
        s.excRetry = retries;
        ASSERT_NO_FATAL_FAILURE(addStudent(db, s));
    }
};

} // namespace

// The practical list window: a code and Enter add the student; F3 sets the result and the counts
// follow; hidden results leave the column and the counts empty.
TEST_P(TheoryWindowsTest, PracticalListWindowAddsAndSetsResults)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(addReadyStudent(db, 1));
    ReportFolders folders;
    ASSERT_NO_FATAL_FAILURE(installTemplate(folders, QStringLiteral("1051-ExcExamlist")));
    ScriptedPrompter p;
    ExamListWindow w(db, p, ExamKind::Practical);
    // Every permission check is allowed, so no refusal message interrupts the list.
    w.setRightCheck([](int) { return true; });
    RecordingNavigator navigator;
    QString shown;
    ASSERT_TRUE(showActive(w));
    w.codeEdit()->setText(QStringLiteral("42"));
    // Return in the code field adds that student and clears the field.
    QTest::keyClick(w.codeEdit(), Qt::Key_Return);
    ASSERT_EQ(w.rows().size(), 1);
    EXPECT_EQ(cell(w.table(), 0, 5), QStringLiteral("بار 2"));
    EXPECT_EQ(cell(w.table(), 0, 6), QStringLiteral("مردود"));
    EXPECT_TRUE(w.codeEdit()->text().isEmpty());
    w.table()->setFocus();
    selectListRow(w.table(), 0);
    // F3 on the selected row sets the result, writes AcptFinal and updates the total label.
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(cell(w.table(), 0, 6), QStringLiteral("قبول"));
    EXPECT_EQ(w.totalLabel()->text(), QStringLiteral("تعداد کل: 1"));
    EXPECT_EQ(value(db, QStringLiteral("SELECT AcptFinal FROM tStudents WHERE ID = 42")).toInt(), 1);
    keepPicture(w, "practical-list");
    // Hiding results empties the result column and the total label at once.
    w.showResultsBox()->setChecked(false);
    EXPECT_TRUE(cell(w.table(), 0, 6).isEmpty());
    EXPECT_TRUE(w.totalLabel()->text().isEmpty());
    QTest::keyClick(&w, Qt::Key_F2);
    shown = lastReport(navigator);
    // F2 prints to a page whose file name ends in excexamlist.nrfx, showing no message.
    EXPECT_TRUE(shown.endsWith(QStringLiteral("excexamlist.nrfx"))) << shown.toStdString();
    EXPECT_TRUE(p.ids().isEmpty());
    const QString page = readPage(shown);
    EXPECT_TRUE(page.contains(QStringLiteral("رضایی")));
    // The main educator appears on the page as "(id) name family".
    EXPECT_TRUE(page.contains(QStringLiteral("(5) رضا کاظمی")));
    for (const char *token : {"[ListTable]", "[Footer]", "[InstName]", "[Date]", "[Name1]"})
        EXPECT_FALSE(page.contains(QLatin1String(token))) << token;
    keepPage(shown, "practical-office-form");
}

TEST_P(TheoryWindowsTest, TheoryListWindowSetsTheResultWithSpace)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    Student s;
    s.id = 7;
    s.male = false;
    ASSERT_NO_FATAL_FAILURE(addStudent(db, s));
    ScriptedPrompter p;
    ExamListWindow w(db, p, ExamKind::Theory);
    w.setRightCheck([](int) { return true; });
    ASSERT_TRUE(showActive(w));
    w.codeEdit()->setText(QStringLiteral("7"));
    QTest::keyClick(w.codeEdit(), Qt::Key_Return);
    ASSERT_EQ(w.rows().size(), 1);
    // A female student's name is shown with a prefix before name and family.
    EXPECT_EQ(cell(w.table(), 0, 2), QStringLiteral("خانم علی رضایی"));
    w.table()->setFocus();
    selectListRow(w.table(), 0);
    // Space on the selected row toggles the result and writes AcptTheory.
    QTest::keyClick(w.table(), Qt::Key_Space);
    EXPECT_TRUE(w.rows()[0].passed);
    EXPECT_EQ(value(db, QStringLiteral("SELECT AcptTheory FROM tStudents WHERE ID = 7")).toInt(), 1);
    keepPicture(w, "theory-list");

    // The list saved as CSV: the rows as shown, row and code as numbers.
    QTemporaryDir out;
    // ExportPlatform answers the save dialog with a file in the temporary folder and keeps the
    // chosen path.
    ExportPlatform platform(out.path());
    auto *csv = w.findChild<QAction *>(QStringLiteral("exportCsvAction"));
    ASSERT_NE(csv, nullptr);
    csv->trigger();
    QFile written(platform.lastChosen);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(written.readAll().mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("1,7,خانم علی رضایی,"))) << lines.at(1).toStdString();
}

TEST_P(TheoryWindowsTest, ClassesWindowListsClassesAndTheirSessions)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ScriptedPrompter p;
    int id = 0;
    // The out pointer gets the new class number, used below to put student 3 in that class.
    ASSERT_TRUE(saveClass(db, p, 0, {QStringLiteral("کلاس صبح"), QStringLiteral("استاد رحیمی"), true}, &id));
    ASSERT_TRUE(saveClass(db, p, 0, {QStringLiteral("کلاس بسته"), QString(), false}));
    SessionInput in;
    in.subject = Subject::Technique;
    in.dateText = QStringLiteral("1405/02/20");
    in.startText = QStringLiteral("08:00");
    in.endText = QStringLiteral("10:00");
    in.teacher = QStringLiteral("استاد رحیمی");
    QVector<ClassRow> classes;
    ASSERT_TRUE(listClasses(db, true, &classes));
    ASSERT_TRUE(saveSession(db, p, classes[0], in));
    Student st;
    st.id = 3;
    st.classId = id;
    ASSERT_NO_FATAL_FAILURE(addStudent(db, st));

    ReportFolders folders;
    for (const char *t : {"1070-theostdlist", "1071-theostdlisttable", "stdreadylist"})
        ASSERT_NO_FATAL_FAILURE(installTemplate(folders, QLatin1String(t)));
    ClassesWindow w(db, p);
    RecordingNavigator navigator;
    QString shown;
    // By default the window lists only open classes, so the closed one is missing and the open one
    // shows the mark in column 1.
    ASSERT_EQ(w.classes().size(), 1);
    EXPECT_EQ(cell(w.classTable(), 0, 1), QStringLiteral("§"));
    ASSERT_EQ(w.sessions().size(), 1);
    // The time column shows the end time before the start time.
    EXPECT_EQ(cell(w.sessionTable(), 0, 2), QStringLiteral(" 10:00 - 08:00"));
    EXPECT_EQ(cell(w.sessionTable(), 0, 3), QStringLiteral(" فنی"));
    EXPECT_EQ(w.countLabel()->text(), QStringLiteral("تعداد هنرجویان: 1"));
    keepPicture(w, "classes");
    w.printClassList();
    shown = lastReport(navigator);
    ASSERT_TRUE(shown.endsWith(QStringLiteral("clsstdlist.nrfx"))) << shown.toStdString();
    EXPECT_FALSE(holdsPlaceholder(readPage(shown)));
    // The session date appears on the printed list with a two-digit year.
    EXPECT_TRUE(readPage(shown).contains(QStringLiteral("05/02/20")));
    keepPage(shown, "class-list-page");
    // Filter index 1 with a reload lists closed classes too; the closed class's mark cell is
    // empty.
    w.filterBox()->setCurrentIndex(1);
    w.reload();
    ASSERT_EQ(w.classes().size(), 2);
    EXPECT_TRUE(cell(w.classTable(), 1, 1).isEmpty());

    // A default SessionRow is used if no session is selected, so the dialog can still be built.
    AttendanceDialog a(db, p, w.sessions().isEmpty() ? SessionRow() : w.sessions()[0]);
    // Padding fills the class table to 30 rows, though the class has one student.
    a.padBox()->setChecked(true);
    EXPECT_EQ(a.classTable()->model()->rowCount(), 30);
    keepPicture(a, "attendance");
    a.print();
    shown = lastReport(navigator);
    ASSERT_TRUE(shown.endsWith(QStringLiteral("stdrdylst.nrfx"))) << shown.toStdString();
    EXPECT_FALSE(holdsPlaceholder(readPage(shown)));
    keepPage(shown, "attendance-page");
}

// The statistics windows open on the current month; a reversed range empties the grid at once.
TEST_P(TheoryWindowsTest, EvaluationWindowsComputeTheirRange)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(addEducator(db, 1, true, true, QStringLiteral("احمد"), QStringLiteral("کریمی")));
    ASSERT_NO_FATAL_FAILURE(addEducator(db, 2, false, true, QStringLiteral("مریم"), QStringLiteral("صالحی")));
    // Two exam results for educator 1 on one day: a pass for a male student and a fail for a
    // female one.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tExcList (ID, Date, ListName, StudentID, Retry, Result, EducatorID, StdSex) "
                                       "VALUES (1, 14050210, 'x', 1, 0, 1, 1, 1), (2, 14050210, 'x', 2, 0, 0, 1, 0)")));
    ReportFolders folders;
    for (const char *t : {"eduappraisal", "instappraisal"})
        ASSERT_NO_FATAL_FAILURE(installTemplate(folders, QLatin1String(t)));
    RecordingNavigator navigator;
    QString shown;
    ScriptedPrompter p;
    InstituteEvaluationWindow inst(db, p);
    // Both fields start on the first and last day of the fixed clock's month, and the grid has one
    // row per day, 31.
    EXPECT_EQ(inst.fromField()->value(), 14050201);
    EXPECT_EQ(inst.toField()->value(), 14050231);
    EXPECT_EQ(inst.table()->model()->rowCount(), 31);
    keepPicture(inst, "institute-evaluation");
    inst.printForm();
    shown = lastReport(navigator);
    ASSERT_TRUE(shown.endsWith(QStringLiteral("instappr.nrfx"))) << shown.toStdString();
    EXPECT_FALSE(holdsPlaceholder(readPage(shown)));
    keepPage(shown, "institute-form");
    // Moving the start past the end makes the range reversed, and the grid is empty after
    // recompute.
    inst.fromField()->setValue(14050301);
    inst.recompute();
    EXPECT_EQ(inst.table()->model()->rowCount(), 0);

    EducatorEvaluationWindow edu(db, p);
    edu.manThreshold()->setValue(60);
    edu.womanThreshold()->setValue(40);
    // Both educators are listed, even educator 2 with no results.
    ASSERT_EQ(edu.evaluation().rows.size(), 2);
    // One pass out of two results gives 50%.
    EXPECT_EQ(cell(edu.table(), 0, 6), QStringLiteral("50%"));
    // With these thresholds both rows get the same rating text.
    EXPECT_EQ(cell(edu.table(), 0, 3), QStringLiteral("ضعیف"));
    EXPECT_EQ(cell(edu.table(), 1, 3), QStringLiteral("ضعیف"));
    keepPicture(edu, "educator-evaluation");
    edu.printForm();
    shown = lastReport(navigator);
    ASSERT_TRUE(shown.endsWith(QStringLiteral("eduappr.nrfx"))) << shown.toStdString();
    const QString form = readPage(shown);
    EXPECT_FALSE(holdsPlaceholder(form));
    EXPECT_TRUE(form.contains(QStringLiteral("احمد کریمی")));
    EXPECT_TRUE(form.contains(QStringLiteral("مریم صالحی")));
    keepPage(shown, "educator-form");
    // No message was shown by either window.
    EXPECT_TRUE(p.ids().isEmpty());
}

TEST_P(TheoryWindowsTest, PostListWindowAddsToTodaysList)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    Student s;
    s.id = 8;
    s.theoryPassed = true;
    s.finalPassed = true;
    ASSERT_NO_FATAL_FAILURE(addStudent(db, s));
    ScriptedPrompter p;
    PostListWindow w(db, p);
    w.codeEdit()->setText(QStringLiteral("8"));
    // A student with both passes can be added by code; Return adds the row without any prompt.
    QTest::keyClick(w.codeEdit(), Qt::Key_Return);
    ASSERT_EQ(w.rows().size(), 1);
    EXPECT_EQ(cell(w.table(), 0, 1), QStringLiteral("8"));
    keepPicture(w, "post-list");
    EXPECT_TRUE(p.ids().isEmpty());
}

// The lists' student commands go through the navigator: F7 picks the student to add, F4 the
// student's theory and exams, F6 the status page; the post list's move takes all of its students
// or none (debtors were refused by the list itself).
TEST_P(TheoryWindowsTest, ListsOpenTheStudentsWindowsThroughTheNavigator)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(addReadyStudent(db, 0));
    Student posted;
    posted.id = 8;
    posted.theoryPassed = true;
    posted.finalPassed = true;
    ASSERT_NO_FATAL_FAILURE(addStudent(db, posted));
    ScriptedPrompter p;
    RecordingNavigator navigator;
    // The search button asks the navigator to pick a student, and this makes the pick return 42.
    navigator.pickedStudent = 42;
    {
        ExamListWindow w(db, p, ExamKind::Practical);
        w.setRightCheck([](int) { return true; });
        ASSERT_TRUE(showActive(w));
        w.findChild<QPushButton *>(QStringLiteral("searchButton"))->click();
        ASSERT_EQ(w.rows().size(), 1) << p.ids().size();
        EXPECT_EQ(w.rows()[0].studentId, 42);
        selectListRow(w.table(), 0);
        w.findChild<QPushButton *>(QStringLiteral("examsButton"))->click();
        w.findChild<QPushButton *>(QStringLiteral("statusButton"))->click();
        EXPECT_EQ(navigator.windows(),
                  (QStringList{QStringLiteral("pickStudent"), QStringLiteral("studentTheory"), QStringLiteral("statusPage")}));
        EXPECT_EQ(navigator.idsOf(QStringLiteral("studentTheory")), QList<int>{42});
        EXPECT_EQ(navigator.idsOf(QStringLiteral("statusPage")), QList<int>{42});
    }
    // Clearing the calls leaves only the post list's calls for the checks below.
    navigator.calls.clear();
    navigator.pickedStudent = 8;
    PostListWindow post(db, p);
    post.setRightCheck([](int) { return true; });
    post.findChild<QPushButton *>(QStringLiteral("searchButton"))->click();
    ASSERT_EQ(post.rows().size(), 1);
    // The archive move reports success, and the queued Yes answers the window's confirmation.
    navigator.archiveMover = [](const QList<int> &, Prompter &) { return true; };
    p.queue(Answer::Yes);
    post.findChild<QPushButton *>(QStringLiteral("archiveButton"))->click();
    ASSERT_EQ(navigator.windows(), (QStringList{QStringLiteral("pickStudent"), QStringLiteral("archive")}));
    EXPECT_EQ(navigator.calls.last().ids, QList<int>{8});
    // All of the list's students go in one archive call, with debtors set to be refused.
    EXPECT_TRUE(navigator.calls.last().debtors == Navigator::Debtors::Refuse);
}

ZV_THEORY_BACKENDS(TheoryWindowsTest);
