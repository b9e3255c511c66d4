// The student's theory window "کلاس تئوری و آزمون" and the exam menu's course attendance list.
#include "theory_fixture.h"
#include "calendar/ui/date_field.h"
#include "support/recording_navigator.h"
#include "theory/student_theory.h"
#include "theory/ui/classes_window.h"
#include "theory/ui/evaluation_windows.h"
#include "theory/ui/student_theory_window.h"
#include "users/permissions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace theory;
using namespace theory::ui;

namespace {

constexpr int kStudent = 42, kEducator = 5;

// ZV_SCREENSHOT_DIR set: a picture of the window, to look at.
void shoot(QWidget &w, const char *name)
{
    const QString folder = qEnvironmentVariable("ZV_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        w.grab().save(folder + QStringLiteral("/") + QLatin1String(name) + QStringLiteral(".png"));
}

// The window's frame and its every button lie on the office screen.
void expectFitsTheScreen(QWidget &w)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(1366, 768));
    EXPECT_TRUE(screen.contains(w.frameGeometry())) << w.frameGeometry().width() << "x" << w.frameGeometry().height();
    EXPECT_LE(w.minimumSizeHint().width(), screen.width());
    EXPECT_LE(w.minimumSizeHint().height(), screen.height());
    for (QPushButton *b : w.findChildren<QPushButton *>()) {
        if (b->isVisibleTo(&w)) {
            EXPECT_TRUE(w.rect().contains(QRect(b->mapTo(&w, QPoint(0, 0)), b->size())))
                << b->objectName().toStdString();
        }
    }
}

class StudentTheoryWindowTest : public TheoryDbTest
{
protected:
    // An open and a closed class, each with one session on 1405/03/01 (8:00 to 10:00, and 10:00 to
    // 12:00); the student in the closed one.
    void school(Database &db, int *open, int *closed)
    {
        ScriptedPrompter p;
        ASSERT_TRUE(saveClass(db, p, 0, {QStringLiteral("کلاس صبح"), QStringLiteral("استاد رحیمی"), true}, open));
        ASSERT_TRUE(saveClass(db, p, 0, {QStringLiteral("کلاس قدیم"), QStringLiteral("استاد کریمی"), false}, closed));
        for (const int id : {*open, *closed}) {
            ClassRow c;
            c.id = id;
            c.name = id == *open ? QStringLiteral("کلاس صبح") : QStringLiteral("کلاس قدیم");
            SessionInput in;
            in.subject = Subject::Regulations;
            in.dateText = QStringLiteral("1405/03/01");
            in.startText = id == *open ? QStringLiteral("08:00") : QStringLiteral("10:00");
            in.endText = id == *open ? QStringLiteral("10:00") : QStringLiteral("12:00");
            in.teacher = id == *open ? QStringLiteral("استاد رحیمی") : QStringLiteral("استاد کریمی");
            ASSERT_TRUE(saveSession(db, p, c, in));
        }
        ASSERT_NO_FATAL_FAILURE(addEducator(db, kEducator, true, true, QStringLiteral("رضا"), QStringLiteral("کاظمی")));
        Student s;
        s.id = kStudent;
        s.classId = *closed;
        s.theoRetry = 1;
        ASSERT_NO_FATAL_FAILURE(addStudent(db, s));
    }
};

} // namespace

// The window shows the student's state (the own class even when closed), saves what was changed,
// adds the course's sessions after saving a new class, and fits the office screen.
TEST_P(StudentTheoryWindowTest, ShowsSavesAndAddsTheCourse)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    int open = 0, closed = 0;
    ASSERT_NO_FATAL_FAILURE(school(db, &open, &closed));
    ScriptedPrompter p;
    StudentTheoryWindow w(db, p, kStudent);
    w.setRightCheck([](int) { return true; });
    ASSERT_TRUE(w.isLoaded());
    EXPECT_EQ(w.classBox()->currentData().toInt(), closed);
    EXPECT_EQ(w.classBox()->count(), 3); // none, the open class, the student's closed one
    EXPECT_EQ(w.theoryRetryEdit()->text(), QStringLiteral("1"));
    EXPECT_FALSE(w.stageBox(StageEducator)->isChecked());

    w.classBox()->setCurrentIndex(w.classBox()->findData(open));
    w.bookingBox()->setChecked(true);
    w.stageBox(StageEducator)->click(); // takes today's date
    EXPECT_EQ(w.stageDate(StageEducator)->value(), SolarDate::TodayValue());
    w.educatorEdit()->setText(QStringLiteral("5"));
    // Adding the course first asks to save the changed page; Yes saves and adds.
    p.queue(Answer::Yes);
    w.findChild<QPushButton *>(QStringLiteral("addCourseButton"))->click();
    EXPECT_EQ(p.ids(), QList<int>{15438});
    StudentTheory stored;
    ASSERT_EQ(readStudentTheory(db, kStudent, &stored), 1);
    EXPECT_EQ(stored.classId, open);
    EXPECT_TRUE(stored.bookingAllowed);
    EXPECT_TRUE(stored.stages[StageEducator].passed);
    EXPECT_EQ(stored.stages[StageEducator].date, SolarDate::TodayValue());
    EXPECT_EQ(stored.mainEducator, kEducator);
    ASSERT_EQ(w.sessions().size(), 1);
    EXPECT_EQ(w.sessions()[0].classId, open);
    EXPECT_EQ(w.sessionTable()->model()->index(0, 4).data().toString().trimmed(), QStringLiteral("فعال"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("educatorNameLabel"))->text(), QStringLiteral("رضا کاظمی"));
    // The closed class is no longer offered once the student has left it.
    EXPECT_EQ(w.classBox()->findData(closed), -1);

    // A refused save selects its field and writes nothing.
    p.clear();
    w.educatorEdit()->setText(QStringLiteral("99"));
    w.findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    EXPECT_EQ(p.ids(), QList<int>{15431});
    ASSERT_EQ(readStudentTheory(db, kStudent, &stored), 1);
    EXPECT_EQ(stored.mainEducator, kEducator);

    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    expectFitsTheScreen(w);
    shoot(w, "student-theory-window");
}

// The session dialog offers the open classes' sessions; picking one fills the row, and a session
// of a class not the student's becomes a make-up row.
TEST_P(StudentTheoryWindowTest, SessionDialogPicksAClassSession)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    int open = 0, closed = 0;
    ASSERT_NO_FATAL_FAILURE(school(db, &open, &closed));
    ScriptedPrompter p;
    StudentSessionDialog d(db, p, kStudent, nullptr, [](int) { return true; });
    ASSERT_EQ(d.pickBox()->count(), 2); // the prompt and the open class's one session
    d.pickBox()->setCurrentIndex(1);
    emit d.pickBox()->activated(1);
    EXPECT_EQ(d.dateField()->value(), 14050301);
    EXPECT_EQ(d.subjectBox()->currentIndex(), 0);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    expectFitsTheScreen(d);
    shoot(d, "student-session-dialog");
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    QVector<StudentSession> rows;
    ASSERT_TRUE(studentSessions(db, kStudent, &rows));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].classId, 0); // the student is in the closed class: a make-up
    EXPECT_EQ(rows[0].teacher, QStringLiteral("استاد رحیمی"));
}

// The exam menu's fourth entry opens the course attendance list, which only shows: for a user
// with the exam lists' right 87 and not the classes' right 81 there is no way to make, change or
// delete a class or a session there, by button or key.
TEST_P(StudentTheoryWindowTest, ExamMenuAttendanceListCannotChangeClasses)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    int open = 0, closed = 0;
    ASSERT_NO_FATAL_FAILURE(school(db, &open, &closed));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tWorkGroup (ID, Name, Permission) VALUES (1, 'g', ?)"),
                        {QString(87, QLatin1Char('0')) + QLatin1Char('1') + QString(82, QLatin1Char('0'))}));
    CWorkGroupSet groups(db);
    ASSERT_TRUE(groups.Open());
    users::setWorkGroupTable(&groups);
    LoginState::current().userId = 1;
    LoginState::current().groupId = 1;
    ASSERT_TRUE(users::hasPermission(87));
    ASSERT_FALSE(users::hasPermission(81));
    const int rowsBefore = value(db, QStringLiteral("SELECT COUNT(*) FROM tTheorySession")).toInt();

    ScriptedPrompter p({}, Answer::Yes); // any question would be answered Yes
    ExamMenuDialog menu(db, p);
    QStringList seen;
    // A window the list should never open (a class or session dialog) is recorded and closed, so
    // that the test fails instead of waiting on it.
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&seen] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && !qobject_cast<ClassesWindow *>(modal) && !qobject_cast<ExamMenuDialog *>(modal)) {
            seen << QStringLiteral("opened ") + modal->objectName();
            modal->close();
        }
    });
    watch.start();
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<ClassesWindow *>(QApplication::activeModalWidget());
        if (!w) {
            seen << QStringLiteral("no list");
            return;
        }
        seen << w->objectName();
        EXPECT_EQ(w->mode(), ClassesWindow::Mode::AttendanceOnly);
        for (const char *name : {"newClassButton", "editClassButton", "deleteClassButton", "newSessionButton",
                                 "editSessionButton", "deleteSessionButton"})
            EXPECT_EQ(w->findChild<QPushButton *>(QLatin1String(name)), nullptr) << name;
        EXPECT_NE(w->findChild<QPushButton *>(QStringLiteral("attendanceButton")), nullptr);
        EXPECT_FALSE(w->classes().isEmpty());
        selectListRow(w->classTable(), 0);
        shoot(*w, "course-attendance-list");
        QTest::keyClick(w, Qt::Key_Insert, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Insert);
        QTest::keyClick(w, Qt::Key_Delete);
        // The register's slots, called as a stray signal would, do nothing here either.
        for (const char *slot : {"newClass", "editClass", "removeClass", "newSession", "editSession", "removeSession"})
            QMetaObject::invokeMethod(w, slot);
        seen << (QApplication::activeModalWidget() == w ? QStringLiteral("still the list") : QStringLiteral("other"));
        w->reject();
    });
    menu.open(3);
    watch.stop();
    users::setWorkGroupTable(nullptr);
    LoginState::current() = LoginState();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("courseAttendanceWindow"), QStringLiteral("still the list")}));
    EXPECT_TRUE(p.ids().isEmpty());
    EXPECT_EQ(value(db, QStringLiteral("SELECT COUNT(*) FROM tTheorySession")).toInt(), rowsBefore);
    EXPECT_EQ(value(db, QStringLiteral("SELECT COUNT(*) FROM tStudents WHERE ClassID = ?"), {closed}).toInt(), 1);
}

ZV_THEORY_BACKENDS(StudentTheoryWindowTest);
