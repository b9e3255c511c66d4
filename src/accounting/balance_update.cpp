/*
 * Recomputes the stored Active, Debit and Credit of the selected students in one transaction and,
 * when asked, deactivates the educators with no work-time row in today's month. updateBalances
 * first runs the sums check, which repairs the kept sums and hands back the recomputed ones. It
 * then passes that map to forEachStudentBalance so the balances are built from it, and buffers
 * every student before any write. Only the students whose values differ are written, through
 * batched multi-row UPDATE statements. Every early return leaves without committing and with
 * status Failed. Two small helpers read the Startup setting and record LateUpdateDate.
 */
#include "balance_update.h"

#include "base/settings.h"
#include "base/start_page.h"

#include "balance.h"
#include "sums_check.h"
#include "data/database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace accounting {

namespace {

// One student's new values, keyed by tStudents.zkey because the batched UPDATE matches rows on
// zkey, not on the student ID.
struct Change {
    qint64 key;
    bool active;
    qint64 debit;
    qint64 credit;
};

} // namespace

UpdateResult updateBalances(Database &db, const UpdateOptions &options, int today,
                            const UpdateProgress &progress)
{
    // The status starts as Failed, so every early return below reports failure; only the end of
    // the function sets Done.
    UpdateResult result;
    Transaction tx(db);
    if (!tx.ok())
        return result;

    // The filter stays All unless a student or activeOnly is given; a nonzero studentId wins over
    // activeOnly.
    StudentFilter filter;
    if (options.studentId != 0) {
        filter.kind = StudentFilter::One;
        filter.studentId = options.studentId;
    } else if (options.activeOnly) {
        filter.kind = StudentFilter::ActiveOnly;
    }

    filter.names = false; // the update writes balances only
    // The balances are computed from the sums the check recomputes from the rows (what the stored
    // sums hold once repaired), so the sums are not read again.
    QHash<int, StoredSums> sums;
    // Besides reporting the differing students, the check fills sums, which the read below uses in
    // place of the stored sums.
    if (!checkStudentSums(db, filter, &result.sumsDiffering, &sums))
        return result;
    result.sumsDifferences = int(result.sumsDiffering.size());

    std::vector<Change> changes;
    // The students are buffered first, so the total is known before the first progress report.
    std::vector<StudentBalance> rows;
    const bool read = forEachStudentBalance(db, filter, today, sums, [&](const StudentBalance &b) {
        rows.push_back(b);
        return true;
    });
    if (!read)
        return result;
    // An empty selection returns NoStudents without committing; nothing has been written by then.
    if (rows.empty()) {
        result.status = UpdateResult::NoStudents;
        return result;
    }

    const int total = int(rows.size());
    // Progress is reported about every hundredth of the students, e.g. total 250 gives step 2
    // (reports at 2, 4 … 250); total 40 gives 40 / 100 = 0, raised to 1, so every student is
    // reported.
    const int step = qMax(1, total / 100);
    int done = 0;
    for (const StudentBalance &b : rows) {
        ++done;
        const BalanceSummary &s = b.summary;
        // A student that cannot be summed is left out of every count and not written, but a report
        // is still sent when he is the last one, so the final done == total report always arrives.
        if (!s.fits) {
            result.unsummed.push_back(b.id);
            if (progress && done == total)
                progress(done, total, result.active, result.inactive);
            continue;
        }
        const bool active = s[BalanceSummary::Remaining] != 0 || s[BalanceSummary::Credit] != 0
                            || s.debtor() || b.sessions.future != 0;
        (active ? result.active : result.inactive)++;
        ++result.students;
        const qint64 debit = s[BalanceSummary::Debit];
        const qint64 credit = s[BalanceSummary::Credit];
        // Only differing students are queued, so an update that changes nothing writes no row.
        if (active != b.active || debit != b.storedDebit || credit != b.storedCredit)
            changes.push_back({b.key, active, debit, credit});
        if (progress && (done % step == 0 || done == total))
            progress(done, total, result.active, result.inactive);
    }

    // The changed rows go in batches of one statement each (few round trips to a server); a
    // statement is prepared once per batch size.
    constexpr int kBatch = 500;
    QSqlQuery q(db.handle());
    int prepared = 0;
    // For example, 1203 changes go as batches of 500, 500 and 203, so the statement is prepared
    // twice.
    for (std::size_t first = 0; first < changes.size(); first += kBatch) {
        const int n = int(qMin<std::size_t>(kBatch, changes.size() - first));
        // The placeholder count is four per row, so a new statement is needed only when the batch
        // size changes, in practice for the last, shorter batch.
        if (n != prepared) {
            QStringList rows;
            for (int i = 0; i < n; ++i)
                rows << QStringLiteral("(CAST(? AS BIGINT), CAST(? AS INTEGER), CAST(? AS BIGINT), CAST(? AS BIGINT))");
            const QString sql = QStringLiteral("UPDATE tStudents SET Active = v.column2, Debit = v.column3, "
                                               "Credit = v.column4 FROM (VALUES %1) AS v "
                                               "WHERE tStudents.zkey = v.column1")
                                    .arg(rows.join(QLatin1Char(',')));
            if (!q.prepare(sql)) {
                db.setError(q.lastError(), sql);
                return result;
            }
            prepared = n;
        }
        for (int i = 0; i < n; ++i) {
            const Change &c = changes[first + std::size_t(i)];
            // Placeholders 4i to 4i+3 take key, active, debit and credit, in the order of the
            // columns of each VALUES tuple.
            q.bindValue(4 * i, c.key);
            q.bindValue(4 * i + 1, c.active ? 1 : 0);
            q.bindValue(4 * i + 2, c.debit);
            q.bindValue(4 * i + 3, c.credit);
        }
        if (!q.exec()) {
            db.setError(q.lastError(), q.lastQuery());
            return result; // the transaction rolls back
        }
    }
    result.written = int(changes.size());

    // The educators are handled only in a whole-school run. Year and month come from today as
    // yyyymmdd, e.g. 14030715 gives 14030715 / 10000 = 1403 and 14030715 / 100 % 100 = 7.
    if (options.educators && options.studentId == 0) {
        const int year = today / 10000;
        const int month = today / 100 % 100;
        QSqlQuery q(db.handle());
        if (!db.exec(QStringLiteral("UPDATE tEducators SET Active = 0 WHERE Active <> 0 AND NOT EXISTS "
                                    "(SELECT 1 FROM tEduWorkTime w WHERE w.EducatorID = tEducators.ID "
                                    "AND w.Year = ? AND w.Month = ?)"),
                     {year, month}, &q))
            return result;
        // Only educators still active are matched, so the affected-row count is the number
        // actually deactivated.
        result.educatorsDeactivated = q.numRowsAffected();
    }

    // The educators' statement and every student write become visible only here, together.
    if (!tx.commit())
        return result;
    result.status = UpdateResult::Done;
    return result;
}

// True when the start page mapped from the numeric Startup setting is the balance update.
bool balanceUpdateDueAtStart()
{
    return startup::startPageFor(int(settings::number(QStringLiteral("Startup")))).kind
           == startup::StartPage::BalanceUpdate;
}

// Stores today under LateUpdateDate and returns whether the setting was written.
bool recordLateUpdate(int today) { return settings::setNumber(QStringLiteral("LateUpdateDate"), today); }

} // namespace accounting
