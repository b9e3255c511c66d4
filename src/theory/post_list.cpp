/*
 * Keeps the post list table: loads one day's rows, adds a student after checks on the student row
 * and on existing list rows, removes one row, and hands a whole list to an archive mover. Adding
 * reads the student's list rows twice: first without a lock, to refuse early, then inside a
 * transaction under the exam lock, so two sessions cannot both insert the same student. The
 * inserted row's ID comes from the post list counter. Refusals and database errors are shown
 * through the Prompter before the result is returned.
 */
#include "post_list.h"

#include "base/persian_text.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "data/database.h"
#include "data/tables.h"

#include <QSqlQuery>

namespace theory {

namespace {

// The day of the student's earlier post list row (before `today`), 0 when none; -1 on error.
// `onToday` tells whether the student is on today's list.
bool postEntries(Database &db, int studentId, int today, bool *onToday, int *earlier)
{
    QSqlQuery q;
    // The outputs are set only after the query succeeds, so on false they keep the caller's
    // values.
    if (!db.exec(QStringLiteral("SELECT Date FROM tPostList WHERE StudentID = ? ORDER BY Date"), {studentId}, &q))
        return false;
    *onToday = false;
    *earlier = 0;
    // Rows come in ascending date, so `earlier` ends as the smallest listed day other than
    // `today`; with rows on days 3 and 7 and today 9 it is 3.
    while (q.next()) {
        const int d = q.value(0).toInt();
        if (d == today)
            *onToday = true;
        else if (*earlier == 0)
            *earlier = d;
    }
    return true;
}

// Today's row takes precedence: 14188 alone, otherwise 14187 with {0} replaced by the other day as
// text. The result is always Refused, so both call sites return it directly.
AddResult refusePresent(Prompter &prompter, bool onToday, int earlier)
{
    if (onToday) {
        prompter.show(14188, texts::TitleError, Icon::Stop);
    } else {
        QString text = texts::get(14187);
        text.replace(QStringLiteral("{0}"), SolarDate::ToText(earlier));
        prompter.showText(text, texts::TitleError, Icon::Stop, Buttons::Ok, 14187);
    }
    return AddResult::Refused;
}

} // namespace

bool loadPostList(Database &db, int date, QVector<PostRow> *rows)
{
    // Cleared first, so after a failed query the caller holds an empty list along with false.
    rows->clear();
    QSqlQuery q;
    if (!db.exec(QStringLiteral("SELECT zkey, ID, Date, StudentID, StdName, StdFamily FROM tPostList "
                                "WHERE Date = ? ORDER BY zkey"),
                 {date}, &q))
        return false;
    while (q.next())
        rows->append({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                      q.value(4).toString(), q.value(5).toString()});
    return true;
}

AddResult addToPostList(Database &db, Prompter &prompter, int today, const QString &studentCode)
{
    bool isNumber = false;
    // Digits of either script are normalized first; a code that is not a whole number, or is zero
    // or negative, skips the query and falls to the not-found message below.
    const int studentId = normalizeDigits(studentCode.trimmed()).toInt(&isNumber);
    QSqlQuery q;
    if (isNumber && studentId > 0
        && !db.exec(QStringLiteral("SELECT Name, Family, AcptFinal, AcptTheory, Debit FROM tStudents WHERE ID = ?"),
                    {studentId}, &q)) {
        prompter.databaseError();
        return AddResult::Failed;
    }
    if (!isNumber || studentId <= 0 || !q.next()) {
        prompter.show(14193, texts::TitleError, Icon::Stop);
        return AddResult::NotFound;
    }
    const QString name = q.value(0).toString();
    const QString family = q.value(1).toString();
    const bool finalPassed = q.value(2).toLongLong() != 0;
    const bool theoryPassed = q.value(3).toLongLong() != 0;
    const qint64 debit = q.value(4).toLongLong();
    // Releases the query's result before further statements run.
    q.finish();
    if (!finalPassed) {
        prompter.show(14184, texts::TitleError, Icon::Stop);
        return AddResult::Refused;
    }
    if (!theoryPassed) {
        prompter.show(14191, texts::TitleError, Icon::Stop);
        return AddResult::Refused;
    }
    // Only a positive debit refuses; zero or a negative balance passes.
    if (debit > 0) {
        prompter.show(14185, texts::TitleAlert, Icon::Exclamation);
        return AddResult::Refused;
    }
    bool onToday = false;
    int earlier = 0;
    if (!postEntries(db, studentId, today, &onToday, &earlier)) {
        prompter.databaseError();
        return AddResult::Failed;
    }
    // This first check runs outside any transaction, so an already listed student is refused
    // without taking the exam lock.
    if (onToday || earlier)
        return refusePresent(prompter, onToday, earlier);

    bool present = false;
    {
        Transaction tx(db);
        // The duplicate check is repeated under the lock, because another session may have listed
        // the student since the first check.
        if (!tx.ok() || !db.lock(Database::Lock::Exams)
            || !postEntries(db, studentId, today, &onToday, &earlier)) {
            prompter.databaseError();
            return AddResult::Failed;
        }
        present = onToday || earlier;
        if (!present) {
            CSettingSet counters(db);
            const int rowId = counters.NextCounter(CSettingSet::CounterPostList);
            // A row ID of zero or below is treated as a database failure, like a failed insert or
            // commit.
            if (rowId <= 0
                || !db.exec(QStringLiteral("INSERT INTO tPostList (ID, Date, StudentID, StdName, StdFamily) "
                                           "VALUES (?, ?, ?, ?, ?)"),
                            {rowId, today, studentId, name, family})
                || !tx.commit()) {
                prompter.databaseError();
                return AddResult::Failed;
            }
        }
    }
    // The refusal is shown only after the transaction block has closed, using the values read
    // under the lock.
    if (present)
        return refusePresent(prompter, onToday, earlier);
    return AddResult::Added;
}

WriteOutcome removeFromPostList(Database &db, Prompter &prompter, qint64 key, int studentId)
{
    if (prompter.show(14186, texts::TitleQuestion, Icon::Question, Buttons::YesNo) != Answer::Yes)
        return WriteOutcome::Cancelled;
    QSqlQuery q;
    // Key and student must both match, so zero affected rows means the row was removed or changed
    // elsewhere.
    if (!db.exec(QStringLiteral("DELETE FROM tPostList WHERE zkey = ? AND StudentID = ?"), {key, studentId}, &q)) {
        prompter.databaseError();
        return WriteOutcome::Failed;
    }
    if (q.numRowsAffected() == 0) {
        prompter.show(14090, texts::TitleMessage, Icon::Information);
        return WriteOutcome::Gone;
    }
    return WriteOutcome::Done;
}

MoveOutcome moveListToArchive(Database &db, Prompter &prompter, const QVector<PostRow> &rows,
                              const RightCheck &allowed, const ArchiveMover &mover)
{
    // An empty RightCheck counts as no right.
    if (!(allowed && allowed(RightArchiveMove))) {
        prompter.accessDenied();
        return MoveOutcome::Denied;
    }
    if (rows.isEmpty()) {
        prompter.show(14165, texts::TitleError, Icon::Stop);
        return MoveOutcome::Empty;
    }
    if (prompter.show(14189, texts::TitleQuestion, Icon::Question, Buttons::YesNo) != Answer::Yes)
        return MoveOutcome::Cancelled;
    QVector<int> ids;
    for (const PostRow &r : rows) {
        // A student listed twice is checked and passed to the mover once; `ids` keeps the list's
        // order.
        if (ids.contains(r.studentId))
            continue;
        const QVariant debit = db.scalar(QStringLiteral("SELECT Debit FROM tStudents WHERE ID = ?"), {r.studentId});
        // A result that is not valid is not counted as a debt. The first positive debit stops the
        // whole move before the mover is called, so nothing is moved.
        if (debit.isValid() && debit.toLongLong() > 0) {
            QString text = texts::get(14175);
            text.replace(QStringLiteral("STD"), personLabel(r.studentId, r.name, r.family));
            prompter.showText(text, texts::TitleError, Icon::Stop, Buttons::Ok, 14175);
            return MoveOutcome::Debtor;
        }
        ids.append(r.studentId);
    }
    // A missing mover gives Failed without a message.
    if (!mover || !mover(ids, prompter))
        return MoveOutcome::Failed;
    return MoveOutcome::Moved;
}

} // namespace theory
