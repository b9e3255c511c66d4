// Moving students between the main database and the archive, on both engines: every column kept,
// the debt question from the live balance, the journal settled after a failure at each step, and
// two workstations moving the same student.
#include "backup_fixture.h"

#include "accounting/balance.h"
#include "accounting/sums_check.h"
#include "base/settings.h"

#include <QThread>
#include <atomic>
#include <thread>
#include <vector>

using backup::Direction;
using backup::MoveResult;

namespace {

class ArchiveMove : public ::testing::TestWithParam<Backend>
{
protected:
    void TearDown() override
    {
        backup::setStepHook({});
        settings::setNumber(QStringLiteral("MoveDebitStdToArchive"), 0);
    }
};

TEST_P(ArchiveMove, StudentGoesAndComesBackWithEveryColumn)
{
    ZV_OPEN_PAIR(pair, GetParam());
    Database &main = pair.main.db();
    Database &archive = pair.archive.db();
    ASSERT_TRUE(pair.addStudent(main, 1001));
    ASSERT_TRUE(pair.addStudent(main, 1002));
    const QStringList before = asText(pair.row(main, 1001));

    ScriptedPrompter prompter({Answer::Yes});
    EXPECT_EQ(backup::moveToArchive(main, archive, 1001, prompter, kToday), MoveResult::Moved);
    EXPECT_TRUE(prompter.ids().isEmpty()) << "a student without debt moves without a question";
    EXPECT_EQ(pair.count(main, 1001), 0);
    EXPECT_EQ(asText(pair.row(archive, 1001)), before);
    EXPECT_EQ(pair.count(main, 1002), 1) << "only the chosen student moves";

    EXPECT_EQ(backup::moveFromArchive(main, archive, 1001, prompter), MoveResult::Moved);
    EXPECT_EQ(prompter.ids(), QList<int>{14132});
    EXPECT_EQ(pair.count(archive, 1001), 0);
    EXPECT_EQ(asText(pair.row(main, 1001)), before);
    EXPECT_EQ(pair.journalRows(), 0);

    // No is an answer: the student stays in the archive.
    ASSERT_EQ(backup::moveToArchive(main, archive, 1001, prompter, kToday), MoveResult::Moved);
    ScriptedPrompter no({Answer::No});
    EXPECT_EQ(backup::moveFromArchive(main, archive, 1001, no), MoveResult::Cancelled);
    EXPECT_EQ(pair.count(archive, 1001), 1);
    EXPECT_EQ(pair.count(main, 1001), 0);

    // A student no longer there is said to be missing, not moved.
    ScriptedPrompter gone;
    EXPECT_EQ(backup::moveToArchive(main, archive, 1001, gone, kToday), MoveResult::NotFound);
    EXPECT_EQ(gone.ids(), QList<int>{14129});
}

// The debt is the live balance (one past session unpaid), not the stored Debit.
// A move takes only the student's row: the sums the triggers keep stay with the sessions and money
// left in the main tables, the whole school's check finds nothing to repair while the student is
// away, and the student comes back with the same balance.
TEST_P(ArchiveMove, TheStudentsSumsStayWithTheRowsThroughAMove)
{
    ZV_OPEN_PAIR(pair, GetParam());
    Database &main = pair.main.db();
    Database &archive = pair.archive.db();
    ASSERT_TRUE(pair.addStudent(main, 1001, true));
    ASSERT_TRUE(main.exec(QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, InteractResult, "
                                         "InteractType, OrderType) VALUES (13990102, 1, 50000, 1001, 16, 0, 4)")));
    accounting::StudentBalance before;
    ASSERT_TRUE(accounting::balanceOfStudent(main, 1001, kToday, &before)) << main.lastError().toStdString();
    ASSERT_EQ(before.summary[accounting::BalanceSummary::Debit], 150000); // one session at 200,000, 50,000 paid

    ScriptedPrompter yes({Answer::Yes, Answer::Yes});
    ASSERT_EQ(backup::moveToArchive(main, archive, 1001, yes, kToday), MoveResult::Moved);
    QVector<int> differing;
    ASSERT_TRUE(accounting::checkStudentSums(main, {}, &differing)) << main.lastError().toStdString();
    EXPECT_TRUE(differing.isEmpty()) << differing.size();
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT ReceivedLo FROM zStudentSums WHERE StudentID = 1001")).toLongLong(), 50000);

    ASSERT_EQ(backup::moveFromArchive(main, archive, 1001, yes), MoveResult::Moved);
    accounting::StudentBalance after;
    ASSERT_TRUE(accounting::balanceOfStudent(main, 1001, kToday, &after));
    EXPECT_EQ(after.summary.v, before.summary.v);
    EXPECT_EQ(after.sessions.given, 1);
}

TEST_P(ArchiveMove, DebtorIsAskedOrRefusedUnlessTheSettingAllows)
{
    struct Case {
        const char *what;
        bool debtor;
        int setting;
        backup::DebtorRule rule;
        Answer answer;
        MoveResult result;
        QList<int> ids;
    } cases[] = {
        {"stored Debit 500 but nothing owed", false, 0, backup::DebtorRule::Ask, Answer::No, MoveResult::Moved, {}},
        {"debtor answered No", true, 0, backup::DebtorRule::Ask, Answer::No, MoveResult::Cancelled, {15001}},
        {"debtor answered Yes", true, 0, backup::DebtorRule::Ask, Answer::Yes, MoveResult::Moved, {15001}},
        {"debtor refused", true, 0, backup::DebtorRule::Refuse, Answer::Yes, MoveResult::Refused, {14175}},
        {"debtors allowed", true, 1, backup::DebtorRule::Refuse, Answer::No, MoveResult::Moved, {}},
    };
    ZV_OPEN_PAIR(pair, GetParam());
    Database &main = pair.main.db();
    Database &archive = pair.archive.db();
    int id = 2000;
    for (const Case &c : cases) {
        ++id;
        ASSERT_TRUE(pair.addStudent(main, id, c.debtor));
        settings::setNumber(QStringLiteral("MoveDebitStdToArchive"), c.setting);
        ScriptedPrompter prompter({c.answer});
        EXPECT_EQ(backup::moveToArchive(main, archive, id, prompter, kToday, c.rule), c.result) << c.what;
        EXPECT_EQ(prompter.ids(), c.ids) << c.what;
        const bool moved = c.result == MoveResult::Moved;
        EXPECT_EQ(pair.count(main, id), moved ? 0 : 1) << c.what;
        EXPECT_EQ(pair.count(archive, id), moved ? 1 : 0) << c.what;
        if (!prompter.shown().isEmpty() && c.debtor) {
            // The student's label replaces STD.
            EXPECT_TRUE(prompter.shown().first().text.startsWith(QStringLiteral("[%1] (%2) ").arg(c.ids.first()).arg(id)))
                << prompter.shown().first().text.toStdString();
            EXPECT_FALSE(prompter.shown().first().text.contains(QStringLiteral("STD")));
        }
    }
}

// A batch checks every student before moving any: one refused debtor keeps them all; asked
// debtors answered No stay, the others go.
TEST_P(ArchiveMove, BatchChecksEveryStudentFirst)
{
    ZV_OPEN_PAIR(pair, GetParam());
    Database &main = pair.main.db();
    Database &archive = pair.archive.db();
    ASSERT_TRUE(pair.addStudent(main, 3001));
    ASSERT_TRUE(pair.addStudent(main, 3002, true));
    ASSERT_TRUE(pair.addStudent(main, 3003));

    ScriptedPrompter refuse;
    const backup::BatchOutcome refused =
        backup::moveAllToArchive(main, archive, {3001, 3002, 3003}, refuse, kToday, backup::DebtorRule::Refuse);
    EXPECT_EQ(refused.result, MoveResult::Refused);
    EXPECT_TRUE(refused.moved.isEmpty());
    EXPECT_EQ(refuse.ids(), QList<int>{14175});
    for (int id : {3001, 3002, 3003})
        EXPECT_EQ(pair.count(main, id), 1) << id;

    ScriptedPrompter ask({Answer::No});
    const backup::BatchOutcome asked =
        backup::moveAllToArchive(main, archive, {3001, 3002, 3003, 3999}, ask, kToday, backup::DebtorRule::Ask);
    EXPECT_EQ(asked.result, MoveResult::Moved);
    EXPECT_EQ(asked.moved, (QList<int>{3001, 3003}));
    EXPECT_EQ(asked.skipped, (QList<int>{3002, 3999}));
    EXPECT_EQ(pair.count(main, 3002), 1);
    EXPECT_EQ(pair.count(archive, 3001) + pair.count(archive, 3003), 2);
}

TEST_P(ArchiveMove, ArchiveCopyIsNeverDuplicatedNorOverwritten)
{
    ZV_OPEN_PAIR(pair, GetParam());
    Database &main = pair.main.db();
    Database &archive = pair.archive.db();
    // A copy an older program left behind, identical to the student: the move completes it.
    ASSERT_TRUE(pair.addStudent(main, 4001));
    ASSERT_TRUE(pair.addStudent(archive, 4001));
    ScriptedPrompter prompter;
    EXPECT_EQ(backup::moveToArchive(main, archive, 4001, prompter, kToday), MoveResult::Moved);
    EXPECT_EQ(pair.count(archive, 4001), 1);
    EXPECT_EQ(pair.count(main, 4001), 0);

    // A different archived student under the same code: refused, both left alone.
    ASSERT_TRUE(pair.addStudent(main, 4002));
    QVariantList other = fullStudent(4002);
    other[1] = QStringLiteral("دیگری");
    ASSERT_TRUE(archive.exec(studentInsert(), other));
    ScriptedPrompter refused;
    EXPECT_EQ(backup::moveToArchive(main, archive, 4002, refused, kToday), MoveResult::Refused);
    EXPECT_EQ(refused.ids(), QList<int>{14134});
    EXPECT_EQ(pair.count(main, 4002), 1);
    EXPECT_EQ(pair.row(archive, 4002).value(1).toString(), QStringLiteral("دیگری"));

    // Back from the archive while the code is taken in the main database: 14131, nothing moves.
    ScriptedPrompter back({Answer::Yes});
    EXPECT_EQ(backup::moveFromArchive(main, archive, 4002, back), MoveResult::Refused);
    EXPECT_EQ(back.ids(), (QList<int>{14132, 14131}));
    EXPECT_EQ(pair.count(main, 4002), 1);
    EXPECT_EQ(pair.count(archive, 4002), 1);
    EXPECT_EQ(pair.journalRows(), 0);
}

// A crash after each committed step (the hook stops the move as a kill would), then the recovery
// pass: the student is in exactly one database with every column, and the journal is empty.
TEST_P(ArchiveMove, JournalIsSettledAfterAFailureAtEachStep)
{
    struct Case {
        Direction direction;
        int step;
        bool endsInArchive;
    } cases[] = {
        {Direction::ToArchive, 1, false},  // only the journal was written: undone
        {Direction::ToArchive, 2, true},   // the archive has the row: finished
        {Direction::ToArchive, 3, true},   // the archive written, the main row not yet gone
        {Direction::FromArchive, 1, false}, // the main row and the journal: finished
        {Direction::FromArchive, 3, false}, // the archive row gone, the journal not yet
    };
    ZV_OPEN_PAIR(pair, GetParam());
    Database &main = pair.main.db();
    Database &archive = pair.archive.db();
    int id = 5000;
    for (const Case &c : cases) {
        ++id;
        const QString what = QStringLiteral("direction %1 step %2").arg(int(c.direction)).arg(c.step);
        ASSERT_TRUE(pair.addStudent(c.direction == Direction::ToArchive ? main : archive, id));
        const QStringList before = asText(pair.row(c.direction == Direction::ToArchive ? main : archive, id));
        backup::setStepHook([&](Direction d, int step) { return !(d == c.direction && step == c.step); });
        ScriptedPrompter prompter({Answer::Yes});
        const MoveResult r = c.direction == Direction::ToArchive
                                 ? backup::moveToArchive(main, archive, id, prompter, kToday)
                                 : backup::moveFromArchive(main, archive, id, prompter);
        backup::setStepHook({});
        ASSERT_EQ(r, MoveResult::Failed) << what.toStdString();
        ASSERT_EQ(pair.journalRows(), 1) << what.toStdString();

        // Another workstation's recovery (a new connection, as after a restart).
        std::unique_ptr<Database> main2 = pair.main.connectAgain();
        std::unique_ptr<Database> archive2 = pair.archive.connectAgain();
        QString error;
        ASSERT_TRUE(backup::recoverMoves(*main2, *archive2, &error)) << error.toStdString();
        EXPECT_EQ(pair.journalRows(), 0) << what.toStdString();
        EXPECT_EQ(pair.count(main, id), c.endsInArchive ? 0 : 1) << what.toStdString();
        EXPECT_EQ(pair.count(archive, id), c.endsInArchive ? 1 : 0) << what.toStdString();
        EXPECT_EQ(asText(pair.row(c.endsInArchive ? archive : main, id)), before) << what.toStdString();
        // A second pass changes nothing.
        ASSERT_TRUE(backup::recoverMoves(*main2, *archive2, &error));
        EXPECT_EQ(pair.count(main, id) + pair.count(archive, id), 1) << what.toStdString();
    }
}

// An edit made while the student sat half-way is what the archive ends with; and the next move
// of anyone settles the journal first.
TEST_P(ArchiveMove, NextMoveFinishesAnInterruptedOneWithTheLatestEdit)
{
    ZV_OPEN_PAIR(pair, GetParam());
    Database &main = pair.main.db();
    Database &archive = pair.archive.db();
    ASSERT_TRUE(pair.addStudent(main, 6001));
    ASSERT_TRUE(pair.addStudent(main, 6002));
    backup::setStepHook([](Direction, int step) { return step != 2; });
    ScriptedPrompter prompter;
    ASSERT_EQ(backup::moveToArchive(main, archive, 6001, prompter, kToday), MoveResult::Failed);
    backup::setStepHook({});
    ASSERT_TRUE(main.exec(QStringLiteral("UPDATE tStudents SET Tel = ? WHERE ID = ?"), {QStringLiteral("0912"), 6001}));

    EXPECT_EQ(backup::moveToArchive(main, archive, 6002, prompter, kToday), MoveResult::Moved);
    EXPECT_EQ(pair.journalRows(), 0);
    EXPECT_EQ(pair.count(main, 6001), 0);
    EXPECT_EQ(pair.row(archive, 6001).value(3).toString(), QStringLiteral("0912"));
}

// Two workstations move the same student at once: one moves it, the other finds it gone; the
// archive holds one row.
TEST_P(ArchiveMove, TwoWorkstationsMovingTheSameStudent)
{
    ZV_OPEN_PAIR(pair, GetParam());
    for (int id = 7001; id <= 7010; ++id)
        ASSERT_TRUE(pair.addStudent(pair.main.db(), id));
    struct Workstation : QThread {
        SchoolPair *pair = nullptr;
        QList<MoveResult> results;
        QString error;
        void run() override
        {
            std::unique_ptr<Database> main = pair->main.connectAgain();
            std::unique_ptr<Database> archive = pair->archive.connectAgain();
            if (!main->isOpen() || !archive->isOpen()) {
                error = main->lastError() + archive->lastError();
                return;
            }
            for (int id = 7001; id <= 7010; ++id) {
                ScriptedPrompter prompter;
                results << backup::moveToArchive(*main, *archive, id, prompter, kToday);
            }
        }
    } a, b;
    a.pair = b.pair = &pair;
    a.start();
    b.start();
    a.wait();
    b.wait();
    ASSERT_TRUE(a.error.isEmpty() && b.error.isEmpty()) << (a.error + b.error).toStdString();
    for (int i = 0; i < 10; ++i) {
        const int id = 7001 + i;
        const QList<MoveResult> both{a.results.value(i), b.results.value(i)};
        EXPECT_EQ(both.count(MoveResult::Moved), 1) << id;
        EXPECT_EQ(both.count(MoveResult::NotFound), 1) << id;
        EXPECT_EQ(pair.count(pair.main.db(), id), 0) << id;
        EXPECT_EQ(pair.count(pair.archive.db(), id), 1) << id;
    }
    EXPECT_EQ(pair.journalRows(), 0);
}

// A power loss keeps the steps in order only when each step's commit is on the disk before the
// next step begins: every step of both directions, and the recovery, runs with commits that wait
// for the disk on both connections, and each connection gets its own level back afterwards.
TEST_P(ArchiveMove, EveryStepCommitsToTheDisk)
{
    ZV_OPEN_PAIR(pair, GetParam());
    Database &main = pair.main.db();
    Database &archive = pair.archive.db();
    // Before the move: SQLite's synchronous NORMAL (1), as the program opens the files; a server
    // whose synchronous_commit was turned off for these connections.
    const bool server = GetParam() == Backend::Postgres;
    const QString query = server ? QStringLiteral("SHOW synchronous_commit") : QStringLiteral("PRAGMA synchronous");
    const QString loose = server ? QStringLiteral("off") : QStringLiteral("1");
    const QString durable = server ? QStringLiteral("on") : QStringLiteral("2");
    if (server) {
        ASSERT_TRUE(main.exec(QStringLiteral("SET synchronous_commit TO off")));
        ASSERT_TRUE(archive.exec(QStringLiteral("SET synchronous_commit TO off")));
    }
    auto levels = [&] {
        return (main.scalar(query).toString() + QLatin1Char('/') + archive.scalar(query).toString()).toStdString();
    };
    const std::string before = (loose + QLatin1Char('/') + loose).toStdString();
    const QString during = durable + QLatin1Char('/') + durable;
    ASSERT_EQ(levels(), before);
    ASSERT_TRUE(pair.addStudent(main, 9001));

    QStringList seen;
    backup::setStepHook([&](Direction d, int step) {
        seen << QStringLiteral("%1.%2 %3").arg(int(d)).arg(step).arg(QString::fromStdString(levels()));
        return true;
    });
    ScriptedPrompter prompter({Answer::Yes});
    ASSERT_EQ(backup::moveToArchive(main, archive, 9001, prompter, kToday), MoveResult::Moved);
    EXPECT_EQ(levels(), before);
    ASSERT_EQ(backup::moveFromArchive(main, archive, 9001, prompter), MoveResult::Moved);
    EXPECT_EQ(levels(), before);
    const QStringList moves{QStringLiteral("1.0 ") + during, QStringLiteral("1.1 ") + during,
                            QStringLiteral("1.2 ") + during, QStringLiteral("1.3 ") + during,
                            QStringLiteral("2.0 ") + during, QStringLiteral("2.1 ") + during,
                            QStringLiteral("2.3 ") + during};
    EXPECT_EQ(seen.join(QLatin1Char(',')).toStdString(), moves.join(QLatin1Char(',')).toStdString());

    // A move stopped after the archive got the row, finished by the recovery pass.
    seen.clear();
    backup::setStepHook([&](Direction d, int step) {
        seen << QStringLiteral("%1.%2 %3").arg(int(d)).arg(step).arg(QString::fromStdString(levels()));
        return step != 2;
    });
    ASSERT_EQ(backup::moveToArchive(main, archive, 9001, prompter, kToday), MoveResult::Failed);
    EXPECT_EQ(levels(), before);
    QString error;
    ASSERT_TRUE(backup::recoverMoves(main, archive, &error)) << error.toStdString();
    EXPECT_EQ(levels(), before);
    EXPECT_EQ(seen.value(3).toStdString(), (QStringLiteral("1.3 ") + during).toStdString())
        << seen.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(pair.count(archive, 9001), 1);
    EXPECT_EQ(pair.journalRows(), 0);
}

// Another workstation takes the student while this move is under way (between the checks and
// the writing; through its own connections): nothing failed, so no 14001; the user is told the
// student was moved meanwhile, and the student is where the other workstation put him.
TEST_P(ArchiveMove, AStudentMovedMeanwhileIsToldSo)
{
    enum class Other { MovesToArchive, Deletes, MovesBack };
    struct Case {
        const char *what;
        Direction direction;
        bool debtorsMoveFreely; // MoveDebitStdToArchive: no balance read in the checks
        Other other;
        QList<int> messages;
        bool endsInArchive;
    } cases[] = {
        {"moved to the archive during the balance read", Direction::ToArchive, false, Other::MovesToArchive, {15006}, true},
        {"moved to the archive before the journal row", Direction::ToArchive, true, Other::MovesToArchive, {15006}, true},
        {"deleted during the checks", Direction::ToArchive, false, Other::Deletes, {15006}, false},
        {"moved back before this move back", Direction::FromArchive, false, Other::MovesBack, {14132, 15007}, false},
    };
    ZV_OPEN_PAIR(pair, GetParam());
    Database &main = pair.main.db();
    Database &archive = pair.archive.db();
    std::unique_ptr<Database> main2 = pair.main.connectAgain();
    std::unique_ptr<Database> archive2 = pair.archive.connectAgain();
    int id = 9100;
    for (const Case &c : cases) {
        ++id;
        settings::setNumber(QStringLiteral("MoveDebitStdToArchive"), c.debtorsMoveFreely ? 1 : 0);
        ASSERT_TRUE(pair.addStudent(c.direction == Direction::ToArchive ? main : archive, id));
        bool done = false;
        MoveResult otherResult = MoveResult::Failed;
        backup::setStepHook([&](Direction d, int step) {
            if (done || d != c.direction || step != 0)
                return true;
            done = true;
            ScriptedPrompter other({Answer::Yes});
            switch (c.other) {
            case Other::MovesToArchive:
                otherResult = backup::moveToArchive(*main2, *archive2, id, other, kToday);
                break;
            case Other::MovesBack:
                otherResult = backup::moveFromArchive(*main2, *archive2, id, other);
                break;
            case Other::Deletes:
                otherResult = main2->exec(QStringLiteral("DELETE FROM tStudents WHERE ID = ?"), {id})
                                  ? MoveResult::Moved
                                  : MoveResult::Failed;
                break;
            }
            return true;
        });
        ScriptedPrompter prompter({Answer::Yes});
        const MoveResult r = c.direction == Direction::ToArchive
                                 ? backup::moveToArchive(main, archive, id, prompter, kToday)
                                 : backup::moveFromArchive(main, archive, id, prompter);
        backup::setStepHook({});
        ASSERT_TRUE(done) << c.what;
        EXPECT_EQ(otherResult, MoveResult::Moved) << c.what;
        EXPECT_EQ(r, MoveResult::NotFound) << c.what;
        EXPECT_EQ(prompter.ids(), c.messages) << c.what;
        if (c.direction == Direction::ToArchive) {
            EXPECT_TRUE(prompter.shown().value(0).text.contains(QStringLiteral("(%1)").arg(id))) << c.what;
        }
        EXPECT_EQ(pair.count(archive, id), c.endsInArchive ? 1 : 0) << c.what;
        EXPECT_EQ(pair.count(main, id), !c.endsInArchive && c.other != Other::Deletes ? 1 : 0) << c.what;
        EXPECT_EQ(pair.journalRows(), 0) << c.what;
    }
}

// Two workstations move one student to and from the archive at the same moments, round after
// round, each on its own connections: no move fails, a move that finds the student gone says so,
// and the student is always in exactly one database, where the moves that happened put him.
TEST_P(ArchiveMove, TwoWorkstationsMovingToAndFromTheArchiveAtOnce)
{
    ZV_OPEN_PAIR(pair, GetParam());
    constexpr int kId = 9201;
    ASSERT_TRUE(pair.addStudent(pair.main.db(), kId));
    // Per round what each workstation does: both to the archive, both back, or one each way.
    const Direction plans[][2] = {
        {Direction::ToArchive, Direction::ToArchive},
        {Direction::FromArchive, Direction::FromArchive},
        {Direction::ToArchive, Direction::FromArchive},
        {Direction::FromArchive, Direction::ToArchive},
    };
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        const bool inArchiveBefore = pair.count(pair.archive.db(), kId) == 1;
        const Direction *plan = plans[round % 4];
        std::atomic<int> ready{0};
        MoveResult results[2] = {MoveResult::Failed, MoveResult::Failed};
        QList<int> messages[2];
        QString errors[2];
        std::vector<std::thread> threads;
        for (int w = 0; w < 2; ++w) {
            threads.emplace_back([&, w] {
                std::unique_ptr<Database> main = pair.main.connectAgain();
                std::unique_ptr<Database> archive = pair.archive.connectAgain();
                ++ready;
                while (ready.load() < 2)
                    std::this_thread::yield();
                if (!main->isOpen() || !archive->isOpen()) {
                    errors[w] = main->lastError() + archive->lastError();
                    return;
                }
                ScriptedPrompter prompter({}, Answer::Yes);
                results[w] = plan[w] == Direction::ToArchive
                                 ? backup::moveToArchive(*main, *archive, kId, prompter, kToday)
                                 : backup::moveFromArchive(*main, *archive, kId, prompter);
                messages[w] = prompter.ids();
                messages[w].removeAll(14132);
            });
        }
        for (std::thread &t : threads)
            t.join();
        int moved = 0;
        for (int w = 0; w < 2; ++w) {
            ASSERT_TRUE(errors[w].isEmpty()) << errors[w].toStdString();
            const QString what = QStringLiteral("round %1 workstation %2").arg(round).arg(w);
            ASSERT_TRUE(results[w] == MoveResult::Moved || results[w] == MoveResult::NotFound)
                << what.toStdString() << " result " << int(results[w]);
            if (results[w] == MoveResult::Moved) {
                ++moved;
                EXPECT_TRUE(messages[w].isEmpty()) << what.toStdString();
            } else {
                // The student was not (any more) where this move looked: one message says so.
                const QList<int> told = plan[w] == Direction::FromArchive ? QList<int>{15007}
                                                                           : QList<int>{14129};
                const QList<int> toldGone = plan[w] == Direction::FromArchive ? QList<int>{15007}
                                                                               : QList<int>{15006};
                EXPECT_TRUE(messages[w] == told || messages[w] == toldGone) << what.toStdString();
            }
        }
        const bool inArchive = pair.count(pair.archive.db(), kId) == 1;
        ASSERT_EQ(pair.count(pair.main.db(), kId) + pair.count(pair.archive.db(), kId), 1) << "round " << round;
        EXPECT_EQ(inArchive, moved % 2 == 1 ? !inArchiveBefore : inArchiveBefore) << "round " << round;
        if (plan[0] == plan[1]) {
            EXPECT_EQ(moved, (plan[0] == Direction::ToArchive) != inArchiveBefore ? 1 : 0) << "round " << round;
        }
        EXPECT_EQ(pair.journalRows(), 0) << "round " << round;
    }
}

TEST_P(ArchiveMove, ArchiveListSearchesNineColumnsNewestFirst)
{
    ZV_OPEN_PAIR(pair, GetParam());
    Database &archive = pair.archive.db();
    for (int id : {8001, 8002, 8103})
        ASSERT_TRUE(pair.addStudent(archive, id));
    // A name written with the Arabic yeh and kaf is found by the Persian letters.
    ASSERT_TRUE(archive.exec(QStringLiteral("UPDATE tStudents SET Family = ? WHERE ID = 8002"),
                             {QStringLiteral("\u0643\u0631\u064A\u0645\u06CC")}));
    struct Case {
        QString search;
        QList<int> ids;
    } cases[] = {
        {QString(), {8103, 8002, 8001}},
        {QStringLiteral("80"), {8002, 8001}},
        {QStringLiteral("کریم"), {8002}},
        {QStringLiteral("' OR 1=1 --"), {}},
    };
    for (const Case &c : cases) {
        QList<backup::ArchivedStudent> rows;
        ASSERT_TRUE(backup::archivedStudents(archive, c.search, &rows)) << archive.lastError().toStdString();
        QList<int> ids;
        for (const backup::ArchivedStudent &s : rows)
            ids << s.id;
        EXPECT_EQ(ids, c.ids) << c.search.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ArchiveMove, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return backendName(info.param).toStdString(); });

} // namespace
