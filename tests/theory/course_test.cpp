// A student's whole course through the core services the windows call, on both engines: register,
// class and attendance, theory exam list and result, practical sessions on the board, held,
// practical exam list and result, post list, archive.
#include "theory_fixture.h"

#include "backup/archive_move.h"
#include "base/settings.h"
#include "sessions/booking.h"
#include "sessions/code_change.h"
#include "sessions/session_codes.h"
#include "students/student_record.h"
#include "theory/post_list.h"
#include "theory/student_theory.h"
#include "users/permissions.h"

using namespace theory;

namespace {

constexpr int kEducator = 7;
constexpr int kGroup = 1;

class CourseTest : public TheoryDbTest
{
protected:
    void TearDown() override
    {
        users::setWorkGroupTable(nullptr);
        m_groups.reset();
        LoginState::current() = LoginState();
    }

    // A user whose group holds every right.
    void logIn(Database &db)
    {
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tWorkGroup (ID, Name, Permission) VALUES (?, ?, ?)"),
                            {kGroup, QStringLiteral("گروه"), QString(170, QLatin1Char('1'))}));
        m_groups = std::make_unique<CWorkGroupSet>(db);
        ASSERT_TRUE(m_groups->Open());
        users::setWorkGroupTable(m_groups.get());
        LoginState::current().userId = 1;
        LoginState::current().groupId = kGroup;
    }

    std::unique_ptr<CWorkGroupSet> m_groups;
};

} // namespace

TEST_P(CourseTest, AStudentsWholeCourse)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    TempDatabase archiveDb(GetParam(), Database::Role::Archive);
    ASSERT_TRUE(archiveDb.ok()) << archiveDb.error().toStdString();
    Database &archive = archiveDb.db();
    ASSERT_NO_FATAL_FAILURE(logIn(db));
    ASSERT_NO_FATAL_FAILURE(addEducator(db, kEducator, true));
    const RightCheck all = [](int n) { return users::hasPermission(n); };
    const int today = SolarDate::TodayValue();
    const QString list = QStringLiteral("فهرست اول");
    ScriptedPrompter p;

    // Registration.
    students::StudentFields f;
    f.id = 1001;
    f.name = QStringLiteral("علی");
    f.family = QStringLiteral("رضایی");
    f.regDate = SolarDate::ToText(today);
    f.classCode = 24;
    f.male = true;
    int student = 0;
    ASSERT_TRUE(students::registerStudent(db, &archive, p, f, &student).ok) << p.ids().size();
    ASSERT_EQ(student, 1001);

    // A class with two sessions; the student joins it and takes its sessions.
    int cls = 0;
    ASSERT_TRUE(saveClass(db, p, 0, {QStringLiteral("دوره بهار"), QStringLiteral("مدرس"), true}, &cls));
    ClassRow classRow;
    classRow.id = cls;
    classRow.name = QStringLiteral("دوره بهار");
    for (const int day : {SolarDate::NextDay(today), SolarDate::NextDay(SolarDate::NextDay(today))}) {
        SessionInput in;
        in.subject = Subject::Regulations;
        in.dateText = SolarDate::ToText(day);
        in.startText = QStringLiteral("16:00");
        in.endText = QStringLiteral("18:00");
        in.teacher = QStringLiteral("مدرس");
        ASSERT_TRUE(saveSession(db, p, classRow, in));
    }
    StudentTheory shown;
    ASSERT_EQ(readStudentTheory(db, student, &shown), 1);
    StudentTheoryInput in;
    in.classId = cls;
    in.bookingAllowed = true;
    in.theoryRetry = QStringLiteral("0");
    in.practicalRetry = QStringLiteral("0");
    ASSERT_TRUE(saveStudentTheory(db, p, shown, in, all).ok);
    int added = 0;
    ASSERT_TRUE(addCourseSessions(db, student, all, &added).ok());
    EXPECT_EQ(added, 2);
    QVector<SessionRow> sessions;
    ASSERT_TRUE(classSessions(db, cls, &sessions));
    ASSERT_EQ(sessions.size(), 2);
    QVector<Attendee> inClass, makeUp;
    ASSERT_TRUE(sessionAttendance(db, sessions[1], &inClass, &makeUp));
    ASSERT_EQ(inClass.size(), 1);
    EXPECT_EQ(inClass[0].studentId, student);
    QVector<ClassStudent> members;
    ASSERT_TRUE(classStudents(db, cls, &members));
    EXPECT_EQ(members.size(), 1);

    // Theory exam list, passed.
    ASSERT_EQ(enterExamList(db, p, ExamKind::Theory, today, list, student, all), AddResult::Added);
    QVector<ExamRow> rows;
    ASSERT_TRUE(loadExamList(db, ExamKind::Theory, today, list, false, &rows));
    ASSERT_EQ(rows.size(), 1);
    ASSERT_EQ(setExamResult(db, p, ExamKind::Theory, rows[0].key, student, true), WriteOutcome::Done);

    // Practical sessions on the board: booked, then held.
    sessions::ActiveStudent active;
    ASSERT_TRUE(sessions::readActiveStudent(db, student, active));
    sessions::BoardCell cell;
    ASSERT_TRUE(sessions::readEducatorInfo(db, kEducator, cell.educator));
    cell.date = SolarDate::NextDay(today);
    cell.startTime = 800;
    cell.endTime = 1000;
    const sessions::AddResult booked = sessions::addFromBoard(db, active, cell, sessions::BoardState(), p);
    ASSERT_EQ(booked.outcome, sessions::AddOutcome::Added) << p.ids().size();
    sessions::ShownSession slot;
    slot.educatorId = kEducator;
    slot.date = cell.date;
    slot.startTime = cell.startTime;
    slot.studentId = student;
    slot.cellText = active.fullName();
    slot.rowId = booked.sessionId;
    ASSERT_EQ(sessions::changeSessionCode(db, slot, sessions::Held, p), sessions::CodeChange::Changed);
    EXPECT_EQ(value(db, QStringLiteral("SELECT TransactID FROM tTimeSheet WHERE StudentID = ?"), {student}).toInt(),
              int(sessions::Held));

    // The practical list wants a main educator, which the student's theory window gives.
    p.clear();
    EXPECT_EQ(enterExamList(db, p, ExamKind::Practical, today, list, student, all), AddResult::Refused);
    EXPECT_EQ(p.ids(), QList<int>{14168});
    ASSERT_EQ(readStudentTheory(db, student, &shown), 1);
    EXPECT_TRUE(shown.stages[StageTheory].passed);
    EXPECT_EQ(shown.stages[StageTheory].date, today);
    StudentTheoryInput withEducator;
    withEducator.classId = shown.classId;
    withEducator.bookingAllowed = shown.bookingAllowed;
    for (int i = 0; i < StageCount; ++i) {
        withEducator.passed[i] = shown.stages[i].passed;
        withEducator.dateTexts[i] = SolarDate::ToText(shown.stages[i].date);
    }
    withEducator.passed[StageEducator] = true; // the educator's acceptance ("کاردکس")
    withEducator.dateTexts[StageEducator] = SolarDate::ToText(today);
    withEducator.mainEducator = QString::number(kEducator);
    withEducator.theoryRetry = QString::number(shown.theoryRetry);
    withEducator.practicalRetry = QString::number(shown.practicalRetry);
    ASSERT_TRUE(saveStudentTheory(db, p, shown, withEducator, all).ok);
    ASSERT_EQ(enterExamList(db, p, ExamKind::Practical, today, list, student, all), AddResult::Added);
    ASSERT_TRUE(loadExamList(db, ExamKind::Practical, today, list, false, &rows));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].educatorId, kEducator);
    ASSERT_EQ(setExamResult(db, p, ExamKind::Practical, rows[0].key, student, true), WriteOutcome::Done);

    // Post list, then the whole list to the archive.
    ASSERT_EQ(addToPostList(db, p, today, QString::number(student)), AddResult::Added) << p.ids().size();
    QVector<PostRow> post;
    ASSERT_TRUE(loadPostList(db, today, &post));
    ASSERT_EQ(post.size(), 1);
    p.clear();
    p.queue(Answer::Yes);
    const ArchiveMover mover = [&](const QVector<int> &ids, Prompter &prompter) {
        const backup::BatchOutcome out = backup::moveAllToArchive(db, archive, QList<int>(ids.begin(), ids.end()), prompter,
                                                                  today, backup::DebtorRule::Refuse);
        return out.result == backup::MoveResult::Moved;
    };
    ASSERT_EQ(moveListToArchive(db, p, post, all, mover), MoveOutcome::Moved) << p.ids().size();
    EXPECT_EQ(value(db, QStringLiteral("SELECT COUNT(*) FROM tStudents WHERE ID = ?"), {student}).toInt(), 0);
    QSqlQuery q;
    ASSERT_TRUE(archive.exec(QStringLiteral("SELECT ClassID, MainEduID, AcptTheory, AcptEdu, AcptFinal, TheoRetry, "
                                            "ExcRetry, TSAllow FROM tStudents WHERE ID = ?"),
                             {student}, &q));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), cls);
    EXPECT_EQ(q.value(1).toInt(), kEducator);
    for (int i = 2; i <= 4; ++i)
        EXPECT_NE(q.value(i).toInt(), 0) << i;
    EXPECT_EQ(q.value(5).toInt(), 1);
    EXPECT_EQ(q.value(6).toInt(), 1);
    EXPECT_NE(q.value(7).toInt(), 0);
}

ZV_THEORY_BACKENDS(CourseTest);
