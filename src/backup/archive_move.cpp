#include "archive_move.h"

#include "accounting/balance.h"
#include "base/prompter.h"
#include "base/settings.h"
#include "base/texts.h"
#include "data/database.h"
#include "data/schema.h"
#include "students/student_search.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace backup {

namespace {

StepHook g_hook;

bool stepDone(Direction d, int step)
{
    return !g_hook || g_hook(d, step);
}

QString studentColumns()
{
    QStringList names;
    for (const schema::Column &c : schema::findMain(QStringLiteral("tStudents"))->columns)
        names << QString::fromLatin1(c.name);
    return names.join(QStringLiteral(", "));
}

int studentColumnCount()
{
    return int(schema::findMain(QStringLiteral("tStudents"))->columns.size());
}

QString insertStudentSql()
{
    QStringList marks;
    for (int i = 0; i < studentColumnCount(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO tStudents (%1) VALUES (%2)")
        .arg(studentColumns(), marks.join(QStringLiteral(", ")));
}

QString updateStudentSql()
{
    QStringList sets;
    for (const schema::Column &c : schema::findMain(QStringLiteral("tStudents"))->columns)
        sets << QString::fromLatin1(c.name) + QStringLiteral(" = ?");
    return QStringLiteral("UPDATE tStudents SET %1 WHERE ID = ?").arg(sets.join(QStringLiteral(", ")));
}

bool sameRow(const QVariantList &a, const QVariantList &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].toString() != b[i].toString())
            return false;
    return true;
}

QVariantList readRow(Database &db, int id, bool forUpdate, bool *failed)
{
    QSqlQuery q;
    QString sql = QStringLiteral("SELECT %1 FROM tStudents WHERE ID = ?").arg(studentColumns());
    if (forUpdate)
        sql += db.dialect().forUpdate();
    if (!db.exec(sql, {id}, &q)) {
        if (failed)
            *failed = true;
        return {};
    }
    if (failed)
        *failed = false;
    if (!q.next())
        return {};
    QVariantList row;
    for (int i = 0; i < studentColumnCount(); ++i)
        row << q.value(i);
    return row;
}

QString label(const QVariantList &row)
{
    // "(" + ID + ") " + Name + " " + Family
    return QStringLiteral("(%1) %2 %3").arg(row.value(0).toString(), row.value(1).toString(),
                                             row.value(2).toString());
}

// Settles one journal row under the claim of its student: the last steps of a move, or its undoing
// when the move never reached the other database. Safe to run any number of times.
bool settle(Database &main, Database &archive, int id)
{
    Transaction tx(main);
    if (!tx.ok() || !main.lock(Database::Lock::Students))
        return false;
    QSqlQuery j;
    if (!main.exec(QStringLiteral("SELECT Direction FROM zArchiveMove WHERE StudentID = ?"), {id}, &j))
        return false;
    if (!j.next())
        return tx.commit(); // settled meanwhile
    const int direction = j.value(0).toInt();
    j.finish();
    bool failed = false;
    const QVariantList here = readRow(main, id, true, &failed);
    if (failed)
        return false;
    const QVariantList there = readRow(archive, id, false, &failed);
    if (failed)
        return false;
    if (direction == int(Direction::ToArchive) && !here.isEmpty() && !there.isEmpty()) {
        // The archive holds the student: make it hold every column as the main row has it now,
        // then remove the main row. Edits made since the copy are kept.
        if (!sameRow(here, there)) {
            QVariantList params = here;
            params << id;
            if (!archive.exec(updateStudentSql(), params))
                return false;
        }
        if (!main.exec(QStringLiteral("DELETE FROM tStudents WHERE ID = ?"), {id}))
            return false;
    } else if (direction == int(Direction::FromArchive) && !here.isEmpty() && !there.isEmpty()) {
        // The main database has the student back: the archive's copy goes.
        if (!archive.exec(QStringLiteral("DELETE FROM tStudents WHERE ID = ?"), {id}))
            return false;
    }
    // Otherwise the move never reached the other database (or the student is in one database
    // only already): the journal row alone goes.
    if (!stepDone(Direction(direction), 3))
        return false;
    return main.exec(QStringLiteral("DELETE FROM zArchiveMove WHERE StudentID = ?"), {id}) && tx.commit();
}

bool settleAll(Database &main, Database &archive, QString *error)
{
    QSqlQuery q;
    if (!main.exec(QStringLiteral("SELECT StudentID FROM zArchiveMove ORDER BY StudentID"), {}, &q)) {
        if (error)
            *error = main.lastError();
        return false;
    }
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    q.finish();
    bool ok = true;
    for (int id : ids) {
        MoveClaim claim(main, id, MoveClaim::Mode::Try);
        if (!claim.held())
            continue; // another workstation is moving this student right now
        if (!settle(main, archive, id)) {
            ok = false;
            if (error)
                *error = main.lastError().isEmpty() ? archive.lastError() : main.lastError();
        }
    }
    return ok;
}

// Every commit of both connections reaches the disk before the next step begins: a step is
// made only on the other database's step being durable (the archive's copy before the main row
// goes, the main row back before the archive's copy goes), so a power loss between two steps
// leaves what the journal can finish or undo.
struct DurableMove {
    DurableMove(Database &main, Database &archive) : main(main), archive(archive) {}
    bool ok() const { return main.ok() && archive.ok(); }
    DurableCommits main;
    DurableCommits archive;
};

enum class Debt { None, Owes, Gone, Failed };

// The live balance decides whether a student owes money.
Debt debtOf(Database &main, int id, int today)
{
    accounting::StudentBalance b;
    bool missing = false;
    if (!accounting::balanceOfStudent(main, id, today, &b, &missing))
        return missing ? Debt::Gone : Debt::Failed;
    return b.summary[accounting::BalanceSummary::Debit] >= 1 ? Debt::Owes : Debt::None;
}

// Gone: the checks saw the student, and another workstation moved or deleted him meanwhile.
enum class Check { Pass, NotFound, Gone, Refused, Cancelled, Failed };

// The students another workstation took from the main table while this move was under way, in
// one message.
void tellGone(Prompter &prompter, const QStringList &labels)
{
    if (labels.isEmpty())
        return;
    prompter.showText(texts::get(15006).replace(QStringLiteral("STD"), labels.join(QLatin1Char('\n')) + QLatin1Char('\n')),
                      texts::TitleMessage, Icon::Information, Buttons::Ok, 15006);
}

// The checks of a move to the archive, made before anything is written (questions are never asked
// inside a transaction). seen receives the student's label once his row was read.
Check checkToArchive(Database &main, Database &archive, int id, Prompter &prompter, int today,
                     DebtorRule rule, QString *seen)
{
    bool failed = false;
    const QVariantList row = readRow(main, id, false, &failed);
    if (failed)
        return Check::Failed;
    if (row.isEmpty())
        return Check::NotFound;
    *seen = label(row);
    const QVariantList copy = readRow(archive, id, false, &failed);
    if (failed)
        return Check::Failed;
    if (!copy.isEmpty() && !sameRow(row, copy)) {
        prompter.show(14134, texts::TitleError, Icon::Stop);
        return Check::Refused;
    }
    if (!stepDone(Direction::ToArchive, 0))
        return Check::Failed;
    if (!settings::flag(QStringLiteral("MoveDebitStdToArchive"))) {
        const Debt debt = debtOf(main, id, today);
        if (debt == Debt::Gone)
            return Check::Gone;
        if (debt == Debt::Failed)
            return Check::Failed;
        if (debt == Debt::Owes) {
            if (rule == DebtorRule::Refuse) {
                prompter.showText(texts::get(14175).replace(QStringLiteral("STD"), label(row) + QLatin1Char('\n')),
                                  texts::TitleMessage, Icon::Stop, Buttons::Ok, 14175);
                return Check::Refused;
            }
            if (prompter.showText(texts::get(15001).replace(QStringLiteral("STD"), label(row) + QLatin1Char('\n')),
                                  texts::TitleQuestion, Icon::Question, Buttons::YesNo, 15001)
                != Answer::Yes)
                return Check::Cancelled;
        }
    }
    return Check::Pass;
}

// The three steps of a move to the archive, for a student whose checks passed.
MoveResult writeToArchive(Database &main, Database &archive, int id, Prompter &prompter)
{
    {
        // 1. The journal row, with the student read again and the archive looked at again.
        Transaction tx(main);
        if (!tx.ok() || !main.lock(Database::Lock::Students)) {
            prompter.databaseError();
            return MoveResult::Failed;
        }
        bool failed = false;
        const QVariantList row = readRow(main, id, true, &failed);
        if (failed) {
            prompter.databaseError();
            return MoveResult::Failed;
        }
        if (row.isEmpty())
            return MoveResult::NotFound;
        const QVariantList copy = readRow(archive, id, false, &failed);
        if (failed) {
            prompter.databaseError();
            return MoveResult::Failed;
        }
        if (!copy.isEmpty() && !sameRow(row, copy)) {
            prompter.show(14134, texts::TitleError, Icon::Stop);
            return MoveResult::Refused;
        }
        if (!main.exec(QStringLiteral("INSERT INTO zArchiveMove (StudentID, Direction) VALUES (?, ?)"),
                       {id, int(Direction::ToArchive)})
            || !tx.commit()) {
            prompter.databaseError();
            return MoveResult::Failed;
        }
    }
    if (!stepDone(Direction::ToArchive, 1))
        return MoveResult::Failed;
    {
        // 2. The archive gets the row (or keeps the identical copy an earlier attempt wrote).
        bool failed = false;
        const QVariantList row = readRow(main, id, false, &failed);
        const QVariantList copy = failed ? QVariantList() : readRow(archive, id, false, &failed);
        bool written = !failed;
        if (written && !row.isEmpty()) {
            QVariantList params = row;
            if (copy.isEmpty()) {
                written = archive.exec(insertStudentSql(), params);
            } else if (!sameRow(row, copy)) {
                params << id;
                written = archive.exec(updateStudentSql(), params);
            }
        }
        if (!written) {
            settle(main, archive, id); // undoes the journal row when the archive has nothing
            prompter.databaseError();
            return MoveResult::Failed;
        }
    }
    if (!stepDone(Direction::ToArchive, 2))
        return MoveResult::Failed;
    // 3. The main row and the journal row go together.
    if (!settle(main, archive, id)) {
        prompter.databaseError();
        return MoveResult::Failed;
    }
    return MoveResult::Moved;
}

} // namespace

void setStepHook(StepHook hook)
{
    g_hook = std::move(hook);
}

QVariantList readStudent(Database &db, int studentId, bool *failed)
{
    return readRow(db, studentId, false, failed);
}

MoveClaim::MoveClaim(Database &main, int studentId, Mode mode) : m_main(main), m_id(studentId)
{
    // A running backup refuses new moves rather than freezing the window for its length.
    if (!main.lockSession(Database::SessionLock::Backup, 0, Database::Access::Shared, Database::Wait::Try)) {
        m_backupRunning = true;
        return;
    }
    m_shared = true;
    m_held = main.lockSession(Database::SessionLock::ArchiveMove, studentId, Database::Access::Exclusive,
                              mode == Mode::Wait ? Database::Wait::Block : Database::Wait::Try);
}

MoveClaim::~MoveClaim()
{
    if (m_held)
        m_main.unlockSession(Database::SessionLock::ArchiveMove, m_id, Database::Access::Exclusive);
    if (m_shared)
        m_main.unlockSession(Database::SessionLock::Backup, 0, Database::Access::Shared);
}

BackupGuard::BackupGuard(Database &main) : m_main(main)
{
    m_held = main.lockSession(Database::SessionLock::Backup, 0, Database::Access::Exclusive, Database::Wait::Block);
}

BackupGuard::~BackupGuard()
{
    if (m_held)
        m_main.unlockSession(Database::SessionLock::Backup, 0, Database::Access::Exclusive);
}

bool recoverMoves(Database &main, Database &archive, QString *error)
{
    const DurableMove durable(main, archive);
    if (!durable.ok()) {
        if (error)
            *error = main.lastError().isEmpty() ? archive.lastError() : main.lastError();
        return false;
    }
    return settleAll(main, archive, error);
}

MoveResult moveToArchive(Database &main, Database &archive, int studentId, Prompter &prompter,
                         int today, DebtorRule rule)
{
    const BatchOutcome out = moveAllToArchive(main, archive, {studentId}, prompter, today, rule);
    return out.result;
}

BatchOutcome moveAllToArchive(Database &main, Database &archive, const QList<int> &studentIds,
                              Prompter &prompter, int today, DebtorRule rule)
{
    BatchOutcome out;
    const DurableMove durable(main, archive);
    if (!durable.ok() || !settleAll(main, archive, nullptr)) {
        prompter.databaseError();
        out.result = MoveResult::Failed;
        return out;
    }
    QList<int> passed;
    QHash<int, QString> labels;
    QStringList gone; // seen by the checks, then moved or deleted by another workstation
    int notFound = 0;
    for (int id : studentIds) {
        QString seen;
        switch (checkToArchive(main, archive, id, prompter, today, rule, &seen)) {
        case Check::Pass:
            passed << id;
            labels.insert(id, seen);
            break;
        case Check::NotFound:
            ++notFound;
            out.skipped << id;
            break;
        case Check::Gone:
            ++notFound;
            out.skipped << id;
            gone << seen;
            break;
        case Check::Cancelled:
            out.skipped << id;
            break;
        case Check::Refused:
            if (rule == DebtorRule::Refuse || studentIds.size() == 1) {
                out.result = MoveResult::Refused;
                out.skipped = studentIds;
                return out;
            }
            out.skipped << id;
            break;
        case Check::Failed:
            prompter.databaseError();
            out.result = MoveResult::Failed;
            out.skipped = studentIds;
            return out;
        }
    }
    if (passed.isEmpty()) {
        // Nothing left to move: say what became of the students another workstation took, or
        // that none was there at all.
        tellGone(prompter, gone);
        if (notFound == studentIds.size()) {
            if (gone.isEmpty())
                prompter.show(14129, texts::TitleMessage, Icon::Information);
            out.result = MoveResult::NotFound;
        } else {
            out.result = MoveResult::Cancelled;
        }
        return out;
    }
    for (int id : passed) {
        MoveClaim claim(main, id, MoveClaim::Mode::Wait);
        if (claim.backupRunning()) {
            prompter.show(15002, texts::TitleMessage, Icon::Information);
            out.result = MoveResult::Busy;
            break;
        }
        if (!claim.held()) {
            prompter.databaseError();
            out.result = MoveResult::Failed;
            break;
        }
        const MoveResult r = writeToArchive(main, archive, id, prompter);
        if (r == MoveResult::Moved) {
            out.moved << id;
        } else if (r == MoveResult::NotFound) {
            out.skipped << id; // another workstation moved or deleted the student first
            gone << labels.value(id);
        } else {
            out.result = r;
            break;
        }
    }
    tellGone(prompter, gone);
    if (out.result == MoveResult::Moved && out.moved.isEmpty())
        out.result = MoveResult::NotFound; // every student went elsewhere meanwhile
    return out;
}

MoveResult moveFromArchive(Database &main, Database &archive, int studentId, Prompter &prompter)
{
    if (studentId <= 0)
        return MoveResult::NotFound;
    if (prompter.show(14132, texts::TitleQuestion, Icon::Question, Buttons::YesNo) != Answer::Yes)
        return MoveResult::Cancelled;
    const DurableMove durable(main, archive);
    if (!durable.ok()) {
        prompter.databaseError();
        return MoveResult::Failed;
    }
    if (!stepDone(Direction::FromArchive, 0))
        return MoveResult::Failed;
    if (!settleAll(main, archive, nullptr)) {
        prompter.databaseError();
        return MoveResult::Failed;
    }
    MoveClaim claim(main, studentId, MoveClaim::Mode::Wait);
    if (claim.backupRunning()) {
        prompter.show(15002, texts::TitleMessage, Icon::Information);
        return MoveResult::Busy;
    }
    if (!claim.held()) {
        prompter.databaseError();
        return MoveResult::Failed;
    }
    {
        // 1. The main row and the journal row together, the archive row read again here.
        Transaction tx(main);
        if (!tx.ok() || !main.lock(Database::Lock::Students)) {
            prompter.databaseError();
            return MoveResult::Failed;
        }
        bool failed = false;
        const QVariantList row = readRow(archive, studentId, false, &failed);
        if (failed) {
            prompter.databaseError();
            return MoveResult::Failed;
        }
        if (row.isEmpty()) {
            // Another workstation moved the student back (or the archive lost him) since the
            // list was shown.
            prompter.show(15007, texts::TitleMessage, Icon::Information);
            return MoveResult::NotFound;
        }
        const QVariant here = main.scalar(QStringLiteral("SELECT COUNT(*) FROM tStudents WHERE ID = ?"), {studentId});
        if (!here.isValid()) {
            prompter.databaseError();
            return MoveResult::Failed;
        }
        if (here.toInt() > 0) {
            prompter.show(14131, texts::TitleError, Icon::Stop);
            return MoveResult::Refused;
        }
        if (!main.exec(insertStudentSql(), row)) {
            prompter.show(14000, texts::TitleError, Icon::Stop);
            return MoveResult::Failed;
        }
        if (!main.exec(QStringLiteral("INSERT INTO zArchiveMove (StudentID, Direction) VALUES (?, ?)"),
                       {studentId, int(Direction::FromArchive)})
            || !tx.commit()) {
            prompter.databaseError();
            return MoveResult::Failed;
        }
    }
    if (!stepDone(Direction::FromArchive, 1))
        return MoveResult::Failed;
    // 2 and 3. The archive row goes, then the journal row.
    if (!settle(main, archive, studentId)) {
        prompter.databaseError();
        return MoveResult::Failed;
    }
    return MoveResult::Moved;
}

bool archivedStudents(Database &archive, const QString &search, QList<ArchivedStudent> *out)
{
    out->clear();
    const students::Condition c = students::textSearchCondition(archive.dialect(), search.trimmed());
    QString sql = QStringLiteral("SELECT ID, Active, RegDate, Name, Family, Tel, Debit, Credit FROM tStudents");
    if (!c.isEmpty())
        sql += QStringLiteral(" WHERE ") + c.sql;
    sql += QStringLiteral(" ORDER BY ID DESC");
    QSqlQuery q;
    if (!archive.exec(sql, c.params, &q))
        return false;
    while (q.next()) {
        ArchivedStudent s;
        s.id = q.value(0).toInt();
        s.active = q.value(1).toInt() != 0;
        s.regDate = q.value(2).toInt();
        s.name = q.value(3).toString();
        s.family = q.value(4).toString();
        s.tel = q.value(5).toString();
        s.debit = q.value(6).toLongLong();
        s.credit = q.value(7).toLongLong();
        out->append(s);
    }
    return true;
}

} // namespace backup
