#pragma once
// A small school for the waiting list: educator 1 (male, teaches women) and 2 (male, no permit
// for women) with a shift in the clock's month (7:00 start, one hour rest: position 4 rests),
// and the students the cases need. Runs on both engines like the session tests.
#include "sessions/sessions_fixture.h"
#include "sessions/work_shifts.h"
#include "support/scripted_prompter.h"
#include "waiting/waiting_list.h"

class WaitingDbTest : public SessionsDbTest
{
protected:
    static constexpr int kYear = 1405;
    static constexpr int kMonth = 2;

    void prepareSchool(Database &db)
    {
        ASSERT_NO_FATAL_FAILURE(logIn(db));
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 1, true, true));
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 2, true, false, QStringLiteral("مهدی"), QStringLiteral("نوری")));
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tEducators SET CarType = ? WHERE ID = 1"), {QStringLiteral("پیکان")}));
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tEducators SET CarType = ? WHERE ID = 2"), {QStringLiteral("پراید")}));
        for (int educator : {1, 2}) {
            ScriptedPrompter quiet;
            ASSERT_EQ(sessions::setShift(db, {educator, kYear, kMonth, 700, 1, false}, quiet),
                      sessions::ShiftResult::Done);
        }
    }

    // A wish stored with the clock moved to the given time of day (the list's order).
    int wish(Database &db, int student, QVector<int> educators, int hour, int remaining = 1,
             const QString &carType = QString(), int weekdays = 0, int positions = 0)
    {
        clock.setTime(QTime(hour, 0));
        waiting::Wish w;
        w.studentId = student;
        w.educatorIds = educators;
        w.carType = carType;
        w.weekdays = weekdays;
        w.positions = positions;
        w.wanted = remaining;
        const Outcome o = waiting::addWish(db, w);
        EXPECT_TRUE(o.ok()) << db.lastError().toStdString();
        clock.setTime(QTime(10, 0));
        return w.id;
    }

    // Educator's position 1 (7:00-9:00) on a date.
    waiting::FreeSlot slot(Database &db, int educator, int date, int position = 1)
    {
        waiting::FreeSlot s;
        EXPECT_TRUE(waiting::slotAt(db, educator, date, position, s));
        return s;
    }

    static QList<int> studentsOf(const QVector<waiting::Candidate> &candidates)
    {
        QList<int> out;
        for (const waiting::Candidate &c : candidates)
            out << c.studentId;
        return out;
    }

    QList<int> candidatesOf(Database &db, const waiting::FreeSlot &s)
    {
        QVector<QVector<waiting::Candidate>> found;
        EXPECT_TRUE(waiting::findCandidates(db, {s}, found)) << db.lastError().toStdString();
        return found.isEmpty() ? QList<int>() : studentsOf(found.first());
    }

    static int remainingOf(Database &db, int wishId)
    {
        const QVariant v = db.scalar(QStringLiteral("SELECT Remaining FROM tWaitList WHERE ID = ?"), {wishId});
        return v.isValid() ? v.toInt() : -1; // -1: the wish is gone
    }
};
