#include "waiting_fixture.h"

#include "base/texts.h"
#include "calendar/solar_date.h"
#include "sessions/rights.h"
#include "sessions/session_codes.h"

#include <algorithm>
#include <ostream>

using namespace waiting;

namespace {

// Smart allocation from the waiting list over the fixture's school: educator 2's shift starts at
// 7:00 with the rest at position 4 (7-9, 9-11, 11-13, rest, 14-16, 16-18, 18-20, 20-22).
class WaitingFillTest : public WaitingDbTest
{
protected:
    struct Booked {
        int date, start, student;
        bool operator==(const Booked &o) const { return date == o.date && start == o.start && student == o.student; }
        friend void PrintTo(const Booked &b, std::ostream *os)
        {
            *os << b.date << ' ' << b.start << " student " << b.student;
        }
    };

    static QList<Booked> booked(Database &db, int educator)
    {
        QList<Booked> out;
        for (const TimeSheetRow &r : allSessions(db))
            if (r.EducatorID == educator && r.TransactID == int(sessions::Temporary))
                out << Booked{r.Date, r.StartTime, r.StudentID};
        std::sort(out.begin(), out.end(), [](const Booked &a, const Booked &b) {
            return a.date != b.date ? a.date < b.date : a.start < b.start;
        });
        return out;
    }
};

} // namespace

namespace {

// Each slot in date and position order goes to the oldest wish that fits and has sessions left
// in the run; the wishes count down and go at zero; wishes for another educator stay.
TEST_P(WaitingFillTest, FillBooksTheOldestFittingWishesIntoTheFreeSlotsInOrder)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepareSchool(db));
    for (int id : {10, 11, 12, 13})
        ASSERT_NO_FATAL_FAILURE(addStudent(db, id, true));
    const int ten = wish(db, 10, {2}, 9, 3);
    const int eleven = wish(db, 11, {2}, 8, 2, QString(), 0, 0b1); // position 1 only, oldest
    const int twelve = wish(db, 12, {}, 10, 1, QStringLiteral("پراید"));
    const int thirteen = wish(db, 13, {1}, 7, 1); // the other educator
    const int dayAfter = SolarDate::NextDay(tomorrow);
    addSession(db, session(40, 0, 2, tomorrow, sessions::TimeRestriction, 1100, 1300)); // position 3 taken

    ScriptedPrompter p;
    const FillResult r = fillFromWaitingList(db, 2, tomorrow, dayAfter, false, p);
    EXPECT_EQ(r.status, FillResult::Status::Done);
    EXPECT_EQ(r.booked, 6);
    EXPECT_TRUE(p.ids().isEmpty()) << ::testing::PrintToString(p.ids());
    const QList<Booked> expected{{tomorrow, 700, 11},  {tomorrow, 900, 10},  {tomorrow, 1400, 10},
                                 {tomorrow, 1600, 10}, {tomorrow, 1800, 12}, {dayAfter, 700, 11}};
    EXPECT_EQ(booked(db, 2), expected);
    for (int w : {ten, eleven, twelve})
        EXPECT_EQ(remainingOf(db, w), -1) << "wish " << w << " used up";
    EXPECT_EQ(remainingOf(db, thirteen), 1);
    EXPECT_TRUE(booked(db, 1).isEmpty());
}

// A period starting in the past books from today on; a period wholly past books nothing.
TEST_P(WaitingFillTest, FillNeverBooksADayBeforeToday)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepareSchool(db));
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 10, true));
    const int w = wish(db, 10, {2}, 8, 5, QString(), 0, 0b1);
    const int before = SolarDate::PrevDay(yesterday);

    ScriptedPrompter p;
    EXPECT_EQ(fillFromWaitingList(db, 2, before, yesterday, false, p).booked, 0);
    EXPECT_TRUE(booked(db, 2).isEmpty());
    const FillResult r = fillFromWaitingList(db, 2, before, tomorrow, false, p);
    EXPECT_EQ(r.booked, 2);
    EXPECT_EQ(booked(db, 2), (QList<Booked>{{today, 700, 10}, {tomorrow, 700, 10}}));
    EXPECT_EQ(remainingOf(db, w), 3);
    EXPECT_TRUE(p.ids().isEmpty());
}

// Slots of two educators at the same hour: the student given the first is not booked into the
// second (the booking's overlap question never comes up); the next candidate takes it.
TEST_P(WaitingFillTest, AStudentIsNeverBookedIntoTwoOverlappingSlots)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepareSchool(db));
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 10, true));
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 11, true));
    const int any = wish(db, 10, {}, 8, 2); // any educator, two sessions
    wish(db, 11, {2}, 9, 1);

    ScriptedPrompter p;
    const FillResult r = fillSlots(db, {slot(db, 1, tomorrow), slot(db, 2, tomorrow)}, false, p);
    EXPECT_EQ(r.booked, 2);
    EXPECT_TRUE(p.shown().isEmpty()) << ::testing::PrintToString(p.ids());
    EXPECT_EQ(booked(db, 1), (QList<Booked>{{tomorrow, 700, 10}}));
    EXPECT_EQ(booked(db, 2), (QList<Booked>{{tomorrow, 700, 11}}));
    EXPECT_EQ(remainingOf(db, any), 1);
}

// Candidates the booking refuses (each with its own message, shown once: no permission to book,
// the debt question answered No) give way to the next candidate of the slot and are not proposed
// again in the run; their wishes keep their counts.
TEST_P(WaitingFillTest, ARefusedCandidateGivesWayToTheNext)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepareSchool(db));
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 10, true));       // no permission to book
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 13, true, 5000)); // debtor
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 11, true));
    const int noPermission = wish(db, 10, {2}, 7, 2, QString(), 0, 0b1);
    const int debtor = wish(db, 13, {2}, 8, 2, QString(), 0, 0b1);
    const int next = wish(db, 11, {2}, 9, 1, QString(), 0, 0b1);
    settings::setNumber(QStringLiteral("AllowTS"), 1);
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET TSAllow = CASE WHEN ID = 10 THEN 0 ELSE 1 END")));
    setDebtFlags(true, false);

    ScriptedPrompter p({Answer::No});
    const FillResult r = fillFromWaitingList(db, 2, tomorrow, SolarDate::NextDay(tomorrow), false, p);
    EXPECT_EQ(r.status, FillResult::Status::Done);
    EXPECT_EQ(r.booked, 1);
    EXPECT_EQ(p.ids(), (QList<int>{15420, 14204}));
    EXPECT_EQ(booked(db, 2), (QList<Booked>{{tomorrow, 700, 11}}));
    EXPECT_EQ(remainingOf(db, noPermission), 2);
    EXPECT_EQ(remainingOf(db, debtor), 2);
    EXPECT_EQ(remainingOf(db, next), -1);
}

// With confirm every proposal is asked with the student, the date and the time: Yes books, No
// offers the next candidate, Cancel ends the run with what was booked.
TEST_P(WaitingFillTest, ConfirmAsksEachProposalAndCancelEndsTheRun)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepareSchool(db));
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 10, true));
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 11, true, 0, QStringLiteral("رضا"), QStringLiteral("کریمی")));
    const int first = wish(db, 10, {2}, 8, 3);
    const int second = wish(db, 11, {2}, 9, 3);

    ScriptedPrompter p({Answer::Yes, Answer::No, Answer::Cancel});
    const FillResult r = fillFromWaitingList(db, 2, tomorrow, tomorrow, true, p);
    EXPECT_EQ(r.status, FillResult::Status::Ended);
    EXPECT_EQ(r.booked, 1);
    ASSERT_EQ(p.ids(), (QList<int>{15541, 15541, 15541}));
    struct Asked {
        QString student;
        int start, end;
    };
    const QVector<Asked> asked{{QStringLiteral("علی رضایی"), 700, 900},
                               {QStringLiteral("علی رضایی"), 900, 1100},
                               {QStringLiteral("رضا کریمی"), 900, 1100}};
    for (int i = 0; i < asked.size(); ++i) {
        const Prompt &q = p.shown().at(i);
        EXPECT_EQ(q.buttons, Buttons::YesNoCancel);
        EXPECT_EQ(q.text, texts::get(15541).arg(asked[i].student, SolarDate::ToText(tomorrow),
                                                sessions::clockText(asked[i].start),
                                                sessions::clockText(asked[i].end)))
            << i;
    }
    EXPECT_EQ(booked(db, 2), (QList<Booked>{{tomorrow, 700, 10}}));
    EXPECT_EQ(remainingOf(db, first), 2);
    EXPECT_EQ(remainingOf(db, second), 3);
}

// A slot another workstation filled after the candidates were read is skipped without a message
// and the run goes on; without the list's right or the right to add sessions nothing runs.
TEST_P(WaitingFillTest, ASlotTakenMeanwhileIsSkippedAndTheRightsAreChecked)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepareSchool(db));
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 10, true));
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 12, true));
    const int w = wish(db, 10, {2}, 8, 1);
    const QVector<FreeSlot> freeSlots{slot(db, 2, tomorrow, 1), slot(db, 2, tomorrow, 2)};

    for (int right : {int(kRight), int(sessions::RightAddSession)}) {
        setMissingRights(db, {right});
        ScriptedPrompter p;
        const FillResult r = fillSlots(db, freeSlots, false, p);
        EXPECT_EQ(r.status, FillResult::Status::Refused) << right;
        EXPECT_EQ(p.ids(), QList<int>{14062}) << right;
        EXPECT_TRUE(booked(db, 2).isEmpty()) << right;
    }
    setMissingRights(db, {});

    auto other = tdb.connectAgain();
    ASSERT_TRUE(other && other->isOpen());
    addSession(*other, session(50, 12, 2, tomorrow, sessions::Booked, 700, 900));
    ScriptedPrompter p;
    const FillResult r = fillSlots(db, freeSlots, false, p);
    EXPECT_EQ(r.status, FillResult::Status::Done);
    EXPECT_EQ(r.booked, 1);
    EXPECT_TRUE(p.ids().isEmpty()) << ::testing::PrintToString(p.ids());
    EXPECT_EQ(booked(db, 2), (QList<Booked>{{tomorrow, 900, 10}}));
    EXPECT_EQ(remainingOf(db, w), -1);
}

} // namespace

ZV_SESSION_BACKENDS(WaitingFillTest);
