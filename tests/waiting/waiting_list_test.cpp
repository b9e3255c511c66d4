/*
 * Tests the waiting list's matching helpers and, on each database engine, how wishes are added,
 * listed, filtered, matched to free slots and booked. The plain tests build a FreeSlot by hand and
 * change one Wish rule at a time through wishFits, then round-trip the educator list text. The
 * database tests start from the fixture's school and store wishes at chosen clock hours, so the
 * list's oldest-first order is known. They then call findCandidates, the free-slot readers and
 * bookCandidate, and check the prompts recorded by a ScriptedPrompter and the rows left in
 * tWaitList and the time sheet. The last test uses a second connection to show that one freed slot
 * is booked only once.
 */
#include "waiting_fixture.h"

#include "base/texts.h"
#include "calendar/solar_date.h"
#include "sessions/rights.h"

#include <QSqlQuery>

using namespace waiting;
using sessions::AddOutcome;

namespace {

// The fit of a wish to a slot, one rule at a time.
TEST(WishFit, EachRuleOfTheWishNarrowsTheSlots)
{
    // The slot is filled in by hand with no database, so wishFits is tested on its own.
    FreeSlot s;
    s.educatorId = 3;
    s.carType = QStringLiteral("پيكان"); // stored with the Arabic letters
    s.date = 14050220;
    s.position = 2;
    // weekdayBit gives the date's weekday as one bit. The weekday cases need that bit and a
    // different one, so if the date falls on bit 1 the other day is bit 2, and otherwise it is bit
    // 1.
    const int dayBit = weekdayBit(s.date);
    ASSERT_NE(dayBit, 0);
    const int otherDay = dayBit == 1 ? 2 : 1;
    struct Case {
        const char *name;
        std::function<void(Wish &)> change;
        bool fits;
    };
    // A default Wish fits the slot, so each case changes only one rule from that baseline.
    // Position p is bit p-1 of the mask: 0b10 is position 2 and fits, while 0b101 (positions 1 and
    // 3) misses it.
    const QVector<Case> cases = {
        {"any educator, any day", [](Wish &) {}, true},
        {"listed educator", [](Wish &w) { w.educatorIds = {7, 3}; }, true},
        {"other educators only", [](Wish &w) { w.educatorIds = {7, 8}; }, false},
        {"car type in the other spelling", [](Wish &w) { w.carType = QStringLiteral(" پیکان "); }, true},
        {"other car type", [](Wish &w) { w.carType = QStringLiteral("پراید"); }, false},
        {"listed educator wins over the car type", [](Wish &w) { w.educatorIds = {3}; w.carType = QStringLiteral("پراید"); }, true},
        {"its weekday", [dayBit](Wish &w) { w.weekdays = dayBit; }, true},
        {"another weekday", [otherDay](Wish &w) { w.weekdays = otherDay; }, false},
        {"its position", [](Wish &w) { w.positions = 0b10; }, true},
        {"other positions", [](Wish &w) { w.positions = 0b101; }, false},
        {"range holding the date", [](Wish &w) { w.fromDate = 14050220; w.toDate = 14050220; }, true},
        {"range starting later", [](Wish &w) { w.fromDate = 14050221; }, false},
        {"range ended before", [](Wish &w) { w.toDate = 14050219; }, false},
        {"nothing remaining", [](Wish &w) { w.remaining = 0; }, false},
    };
    // Each case starts from a fresh default Wish, so no change carries over into the next case.
    for (const Case &c : cases) {
        Wish w;
        c.change(w);
        EXPECT_EQ(wishFits(w, s), c.fits) << c.name;
    }
}

TEST(WishFit, EducatorListReadsBackAsWritten)
{
    // The stored text wraps the ids in commas at both ends and keeps the order they were given in.
    EXPECT_EQ(educatorListText({3, 17}), QStringLiteral(",3,17,"));
    EXPECT_EQ(parseEducatorList(QStringLiteral(",3,17,")), (QVector<int>{3, 17}));
    // Parsing drops the non-number, the empty part, the negative id and the repeated 3, so
    // ",3,x,3,,-4,9" gives {3, 9}.
    EXPECT_EQ(parseEducatorList(QStringLiteral(",3,x,3,,-4,9")), (QVector<int>{3, 9}));
    // An empty list is stored as empty text, not as a lone pair of commas.
    EXPECT_TRUE(educatorListText({}).isEmpty());
}

class WaitingListTest : public WaitingDbTest
{
};

TEST_P(WaitingListTest, AddWishStoresTheWishWithItsTimeAndRefusesWhatCannotBeMet)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepareSchool(db));
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 10, true));
    struct Case {
        const char *name;
        int student, from, to, wanted, message;
    };
    // Each case must be refused with the message id it expects, and the check runs after every
    // call.
    for (const Case &c : QVector<Case>{{"no student", 0, 0, 0, 1, 15520},
                                       {"unknown student", 99, 0, 0, 1, 15520},
                                       {"range reversed", 10, 14050225, 14050221, 1, 15521},
                                       {"no session", 10, 0, 0, 0, 15522}}) {
        Wish w;
        w.studentId = c.student;
        w.fromDate = c.from;
        w.toDate = c.to;
        w.wanted = c.wanted;
        const Outcome o = addWish(db, w);
        EXPECT_FALSE(o.ok()) << c.name;
        EXPECT_EQ(o.message, c.message) << c.name;
    }
    // None of the refused wishes may leave a row behind.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tWaitList")).toInt(), 0);

    // The stored time is the clock's time of day written as hhmmss, so 14:25:07 reads back as
    // 142507.
    clock.setTime(QTime(14, 25, 7));
    Wish w;
    w.studentId = 10;
    // The educators are given as {2, 1} so that the read-back shows their order is kept and not
    // sorted.
    w.educatorIds = {2, 1};
    w.weekdays = 0b11;
    w.positions = 0b1001;
    w.fromDate = 14050221;
    w.toDate = 14050230;
    w.wanted = 3;
    w.note = QStringLiteral("صبح ها");
    // addWish writes the new row's id back into w.id.
    ASSERT_TRUE(addWish(db, w).ok()) << db.lastError().toStdString();
    EXPECT_GT(w.id, 0);
    QVector<WishRow> rows;
    ASSERT_TRUE(readWishes(db, WishFilter(), rows));
    ASSERT_EQ(rows.size(), 1);
    const Wish &r = rows.first().wish;
    EXPECT_EQ(r.educatorIds, (QVector<int>{2, 1}));
    EXPECT_EQ(r.weekdays, 0b11);
    EXPECT_EQ(r.positions, 0b1001);
    EXPECT_EQ(r.fromDate, 14050221);
    EXPECT_EQ(r.toDate, 14050230);
    EXPECT_EQ(r.wanted, 3);
    EXPECT_EQ(r.remaining, 3);
    EXPECT_EQ(r.note, QStringLiteral("صبح ها"));
    EXPECT_EQ(r.wishDate, today);
    EXPECT_EQ(r.wishTime, 142507);
    EXPECT_EQ(r.userId, kUser);
    // Student 10 was added without a name, so this is the default name that addStudent gives it,
    // joined into the row.
    EXPECT_EQ(rows.first().studentName, QStringLiteral("علی رضایی"));
}

TEST_P(WaitingListTest, ListFollowsWishOrderAndItsFilters)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepareSchool(db));
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 10, true));
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 11, true, 0, QStringLiteral("رضا"), QStringLiteral("کریمی")));
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 12, false, 0, QStringLiteral("مریم"), QStringLiteral("احمدی")));
    // The wishes are stored out of hour order (12, 9, 11, 8), so the list's order has to come from
    // the stored time and not from the insert order.
    wish(db, 11, {2}, 12);
    wish(db, 10, {1}, 9);
    wish(db, 12, {}, 11, 1, QStringLiteral("پيكان"));
    const int done = wish(db, 10, {}, 8);
    // Setting Remaining to 0 turns this 8:00 wish into a closed one, which the default filter
    // hides.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tWaitList SET Remaining = 0 WHERE ID = ?"), {done}));

    auto students = [&](const WishFilter &f) {
        QVector<WishRow> rows;
        EXPECT_TRUE(readWishes(db, f, rows));
        QList<int> out;
        for (const WishRow &r : rows)
            out << r.wish.studentId;
        return out;
    };
    // Open wishes only, oldest first: 9:00 (student 10), 11:00 (student 12), 12:00 (student 11).
    EXPECT_EQ(students(WishFilter()), (QList<int>{10, 12, 11}));
    WishFilter all;
    all.openOnly = false;
    // With openOnly off, the closed 8:00 wish of student 10 comes first.
    EXPECT_EQ(students(all), (QList<int>{10, 10, 12, 11}));
    WishFilter byEducator;
    // Student 10's wish names educator 1, and student 12's car-type wish matches educator 1's car;
    // student 11's wish names only educator 2.
    byEducator.educatorId = 1; // listed, or of its car type
    EXPECT_EQ(students(byEducator), (QList<int>{10, 12}));
    WishFilter byStudent;
    byStudent.studentId = 11;
    EXPECT_EQ(students(byStudent), (QList<int>{11}));
    WishFilter byText;
    byText.text = QStringLiteral("كريمي"); // either spelling
    EXPECT_EQ(students(byText), (QList<int>{11}));

    QVector<WishRow> rows;
    ASSERT_TRUE(readWishes(db, WishFilter(), rows));
    // The educators column shows a listed educator with its id in brackets, and a car-type wish by
    // its car type.
    EXPECT_TRUE(rows.at(0).educators.contains(QStringLiteral("(1)")));
    EXPECT_TRUE(rows.at(1).educators.contains(QStringLiteral("پيكان")));
    // Removing the first row deletes that wish, so the list drops to the two later ones.
    EXPECT_TRUE(removeWish(db, rows.at(0).wish.id));
    EXPECT_EQ(students(WishFilter()), (QList<int>{12, 11}));
}

// The candidates of a slot pass the booking's checks: sex rule, debt rule, the student's own
// overlapping rows, the right to add sessions and no past day; the oldest wish comes first.
TEST_P(WaitingListTest, CandidatesAreTheWishesThatFitAndPassTheBookingChecks)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepareSchool(db));
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 10, true));                 // fits, newest
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 11, true));                 // fits, oldest
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 12, false));                // woman: educator 2 has no permit
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 13, true, 5000));           // debtor
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 14, true));                 // busy elsewhere at that time
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 15, true));                 // wants another position
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 16, true));                 // cancelled row only: free
    // The wish hours set the order: student 11 at 8:00 is the oldest and student 10 at 15:00 is
    // the newest.
    wish(db, 10, {1, 2}, 15);
    wish(db, 11, {2}, 8);
    wish(db, 12, {2}, 9);
    wish(db, 13, {}, 10, 1, QStringLiteral("پراید"));
    wish(db, 14, {2}, 11);
    wish(db, 15, {2}, 12, 1, QString(), 0, 0b10);
    wish(db, 16, {2}, 13);
    // Student 14 has a booked session with educator 1 from 8:00 to 10:00, which overlaps the
    // 7:00-9:00 slot. Student 16's only row is cancelled, so it does not count as busy.
    addSession(db, session(40, 14, 1, tomorrow, sessions::Booked, 800, 1000));
    addSession(db, session(41, 16, 1, tomorrow, sessions::CancelledByEducator, 700, 900));

    const FreeSlot s = slot(db, 2, tomorrow);
    ASSERT_EQ(s.startTime, 700);
    // Student 11 (8:00), student 13 (10:00, whose car type matches educator 2) and student 16
    // (13:00) come before student 10 (15:00). Student 12 fails the sex rule, student 14 the
    // overlap, and student 15 its position mask.
    EXPECT_EQ(candidatesOf(db, s), (QList<int>{11, 13, 16, 10}));

    setDebtFlags(true, false); // debts only warned: the debtor stays
    EXPECT_EQ(candidatesOf(db, s), (QList<int>{11, 13, 16, 10}));
    // Turning the debt rule to forbid drops only student 13, whose debt is 5000, and keeps the
    // others in order.
    setDebtFlags(false, true); // debts forbidden: the debtor drops out
    EXPECT_EQ(candidatesOf(db, s), (QList<int>{11, 16, 10}));
    setDebtFlags(false, false);

    // Educator 1 teaches women; only the wishes that name it or any educator.
    EXPECT_EQ(candidatesOf(db, slot(db, 1, tomorrow)), (QList<int>{10}));
    // A slot can still be built for yesterday, but a past day gets no candidates.
    EXPECT_TRUE(candidatesOf(db, slot(db, 2, yesterday)).isEmpty()) << "a past day takes no booking";
    setMissingRights(db, {sessions::RightAddSession});
    // Without the right to add sessions, the ordinary check empties the list.
    EXPECT_TRUE(candidatesOf(db, s).isEmpty());
    QVector<QVector<Candidate>> found;
    // RightCheck::AdminTool does not need that right and returns the full list in the same order.
    ASSERT_TRUE(findCandidates(db, {s}, found, RightCheck::AdminTool));
    EXPECT_EQ(studentsOf(found.first()), (QList<int>{11, 13, 16, 10}));
}

TEST_P(WaitingListTest, FreeSlotsOfTheDayAndTheMonthLeaveOutTakenAndRestPositions)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepareSchool(db));
    // These rows are for student 0. The time restriction takes position 1, while the cancelled row
    // at 9:00 leaves position 2 free.
    addSession(db, session(40, 0, 2, tomorrow, sessions::TimeRestriction, 700, 900));
    addSession(db, session(41, 0, 2, tomorrow, sessions::CancelledByEducator, 900, 1100)); // frees its slot
    QVector<FreeSlot> day;
    ASSERT_TRUE(freeSlotsOfDay(db, tomorrow, day));
    QList<int> positions2;
    for (const FreeSlot &s : day)
        if (s.educatorId == 2)
            positions2 << s.position;
    // Position 1 is restricted and position 4 is the shift's rest hour, which leaves 2, 3 and 5 to
    // 8.
    EXPECT_EQ(positions2, (QList<int>{2, 3, 5, 6, 7, 8}));

    QVector<FreeSlot> month;
    // The month reader covers only educator 2, so every slot carries that educator's car type.
    ASSERT_TRUE(freeSlotsOfMonth(db, 2, kYear, kMonth, month));
    int tomorrowCount = 0;
    for (const FreeSlot &s : month) {
        EXPECT_GE(s.date, today) << "no past day";
        EXPECT_EQ(s.carType, QStringLiteral("پراید"));
        tomorrowCount += s.date == tomorrow;
    }
    // Tomorrow in the month list has the same six free positions as the day list.
    EXPECT_EQ(tomorrowCount, 6);
}

// The chosen candidate is booked through the board's add procedure; the wish counts down and
// goes at zero, all in the booking's transaction.
TEST_P(WaitingListTest, BookingTheCandidateStoresTheSessionAndCountsTheWishDown)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepareSchool(db));
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 10, true));
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 11, true));
    // Student 10 wants two sessions (8:00) and student 11 wants one (9:00).
    const int twice = wish(db, 10, {2}, 8, 2);
    const int once = wish(db, 11, {2}, 9, 1);

    ScriptedPrompter p;
    // Booking position 1 of tomorrow for the two-session wish raises no prompt, and its count goes
    // from 2 to 1.
    const sessions::AddResult a = bookCandidate(db, slot(db, 2, tomorrow, 1), twice, p);
    EXPECT_EQ(a.outcome, AddOutcome::Added);
    EXPECT_TRUE(p.ids().isEmpty());
    EXPECT_EQ(remainingOf(db, twice), 1);
    const QVector<TimeSheetRow> rows = allSessions(db);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().StudentID, 10);
    EXPECT_EQ(rows.first().EducatorID, 2);
    EXPECT_EQ(rows.first().Date, tomorrow);
    EXPECT_EQ(rows.first().StartTime, 700);
    // A booking made from the list is stored with the Temporary transaction type, and its row id
    // is returned in the result.
    EXPECT_EQ(rows.first().TransactID, int(sessions::Temporary));
    EXPECT_EQ(rows.first().ID, a.sessionId);

    // Position 2 uses up student 11's only session, so the wish row is deleted.
    EXPECT_EQ(bookCandidate(db, slot(db, 2, tomorrow, 2), once, p).outcome, AddOutcome::Added);
    EXPECT_EQ(remainingOf(db, once), -1) << "the wish went with its last session";
    // Booking again on the deleted wish is refused with one prompt and writes no third session.
    EXPECT_EQ(bookCandidate(db, slot(db, 2, tomorrow, 3), once, p).outcome, AddOutcome::Refused);
    EXPECT_EQ(p.ids(), QList<int>{15523});
    EXPECT_EQ(allSessions(db).size(), 2);
}

TEST_P(WaitingListTest, ARefusedBookingLeavesTheWishAsItWas)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepareSchool(db));
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 12, false));
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 13, true, 5000));
    const int woman = wish(db, 12, {2}, 8, 2);
    const int debtor = wish(db, 13, {2}, 9, 2);
    ScriptedPrompter p;
    // Student 12 is a woman and educator 2 has no permit for women, so the board's sex-rule
    // message is raised.
    EXPECT_EQ(bookCandidate(db, slot(db, 2, tomorrow), woman, p).outcome, AddOutcome::Refused);
    EXPECT_EQ(p.ids(), QList<int>{14137}); // the sex rule, as the board says it
    // With debts only warned, the board asks its question, and the No answer refuses the booking.
    setDebtFlags(true, false);
    ScriptedPrompter no({Answer::No});
    EXPECT_EQ(bookCandidate(db, slot(db, 2, tomorrow), debtor, no).outcome, AddOutcome::Refused);
    EXPECT_EQ(no.ids(), QList<int>{14204}); // the board's own debt question
    // Neither refusal lowers the count or writes a session.
    EXPECT_EQ(remainingOf(db, woman), 2);
    EXPECT_EQ(remainingOf(db, debtor), 2);
    EXPECT_TRUE(allSessions(db).isEmpty());
}

// The booking's questions wait with nothing of the database held: the debt question is asked
// outside any transaction, and the session and the wish's count are written together after it.
TEST_P(WaitingListTest, TheDebtQuestionIsAskedOutsideTheWritesTransaction)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepareSchool(db));
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 13, true, 5000));
    const int debtor = wish(db, 13, {2}, 9, 2);
    setDebtFlags(true, false);
    // Watching records whether the database is inside a transaction each time a question is asked,
    // then answers Yes from the script.
    class Watching : public ScriptedPrompter
    {
    public:
        explicit Watching(Database &db) : ScriptedPrompter({Answer::Yes}), m_db(db) {}
        QList<bool> inTransaction;

    protected:
        Answer ask(const Prompt &prompt) override
        {
            inTransaction << m_db.inTransaction();
            return ScriptedPrompter::ask(prompt);
        }

    private:
        Database &m_db;
    } yes(db);
    EXPECT_EQ(bookCandidate(db, slot(db, 2, tomorrow), debtor, yes).outcome, AddOutcome::Added);
    EXPECT_EQ(yes.ids(), QList<int>{14204});
    // The single debt question was asked while no transaction was open.
    EXPECT_EQ(yes.inTransaction, QList<bool>{false});
    // The Yes answer lets the booking through: one session is written and the count goes from 2 to
    // 1.
    EXPECT_EQ(remainingOf(db, debtor), 1);
    EXPECT_EQ(allSessions(db).size(), 1);
}

// Two workstations offer the same freed slot to different students: the first booking takes it,
// the second is told the slot was filled and writes nothing, and its wish keeps its count.
TEST_P(WaitingListTest, TwoWorkstationsOfferingOneSlotBookItOnce)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepareSchool(db));
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 10, true));
    ASSERT_NO_FATAL_FAILURE(addStudent(db, 11, true));
    const int first = wish(db, 10, {2}, 8);
    const int second = wish(db, 11, {2}, 9);
    // connectAgain opens a second connection to the same temporary database, acting as the second
    // workstation.
    auto other = tdb.connectAgain();
    ASSERT_TRUE(other && other->isOpen());

    // Both see the freed slot with both candidates before either books.
    const FreeSlot s = slot(db, 2, tomorrow);
    FreeSlot s2;
    // Each connection reads the slot and its candidates before either one books.
    ASSERT_TRUE(slotAt(*other, 2, tomorrow, 1, s2));
    EXPECT_EQ(candidatesOf(db, s), (QList<int>{10, 11}));
    QVector<QVector<Candidate>> seen;
    ASSERT_TRUE(findCandidates(*other, {s2}, seen));
    EXPECT_EQ(studentsOf(seen.first()), (QList<int>{10, 11}));

    ScriptedPrompter p1, p2;
    // The first booking commits. The second one runs on the other connection with a slot read
    // before that commit, and finds the 7:00 row already taken.
    EXPECT_EQ(bookCandidate(db, s, first, p1).outcome, AddOutcome::Added);
    const sessions::AddResult late = bookCandidate(*other, s2, second, p2);
    EXPECT_EQ(late.outcome, AddOutcome::SlotTaken);
    // SlotTaken raises one prompt and writes nothing, so only one 7:00 session exists for educator
    // 2 tomorrow.
    EXPECT_EQ(p2.ids(), QList<int>{14026});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tTimeSheet WHERE EducatorID = 2 AND Date = ? "
                                       "AND StartTime = 700"),
                        {tomorrow})
                  .toInt(),
              1);
    // The first wish wanted only one session and is deleted; the second keeps its count of 1.
    EXPECT_EQ(remainingOf(db, first), -1);
    EXPECT_EQ(remainingOf(db, second), 1);
    // The slot is no longer free for either workstation.
    QVector<FreeSlot> day;
    // The other connection also sees the committed row, so position 1 is no longer free there.
    ASSERT_TRUE(freeSlotsOfDay(*other, tomorrow, day));
    for (const FreeSlot &f : day)
        EXPECT_FALSE(f.educatorId == 2 && f.position == 1);
}

} // namespace

// Runs the suite on each database engine the session tests use.
ZV_SESSION_BACKENDS(WaitingListTest);
