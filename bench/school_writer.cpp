/*
 * Loads a generated school into an empty database as fast as the engines allow. BulkInsert
 * collects one table's rows and sends them as multi-row INSERT statements: a full-batch statement
 * is prepared once and reused, and the remainder goes through a statement sized to it. TableWriter
 * runs one BulkInsert per table and, on the server, commits every 100,000 rows, counted across all
 * tables. writeSchool first drops every non-primary index read by readIndexes, then writes all
 * tables in one transaction and recreates the indexes from their saved definitions. It then
 * rebuilds the students' sums, and on the server it vacuums, recording the time of the write phase
 * and of the index phase.
 */
#include "school_writer.h"

#include "school_generator.h"
#include "school_model.h"

#include "data/student_sums_schema.h"

#include <QElapsedTimer>
#include <QSqlError>

namespace benchschool {

namespace {
// Bound values per statement: far below both engines' limits, large enough that the statement
// overhead no longer counts.
constexpr int kValuesPerStatement = 2400;
// Counted over every table one TableWriter writes, not per table.
constexpr qint64 kRowsPerServerCommit = 100000;
} // namespace

// Rows per statement: 2400 values divided by the column count, kept between 1 and 250. With 12
// columns that gives 200 rows, with 5 columns 480 capped to 250, and with over 2400 columns 1.
BulkInsert::BulkInsert(Database &db, const schema::Table &table)
    : m_db(db), m_table(table), m_batch(qBound(1, kValuesPerStatement / int(table.columns.size()), 250)),
      m_full(db.handle())
{
    m_pending.reserve(m_batch * int(table.columns.size()));
}

bool BulkInsert::prepare(QSqlQuery &q, int rows)
{
    QStringList cols;
    for (const schema::Column &c : m_table.columns)
        cols << QString::fromLatin1(c.name);
    const QString one = QLatin1Char('(') + QStringList(QVector<QString>(cols.size(), QStringLiteral("?"))).join(QLatin1Char(',')) + QLatin1Char(')');
    const QString values = QStringList(QVector<QString>(rows, one)).join(QLatin1Char(','));
    if (!q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                       .arg(QString::fromLatin1(m_table.name), cols.join(QStringLiteral(", ")), values))) {
        m_error = QStringLiteral("%1: %2").arg(QLatin1String(m_table.name), q.lastError().text());
        return false;
    }
    return true;
}

bool BulkInsert::flush(QSqlQuery &q, int rows)
{
    // Placeholders are bound by position, so m_pending must hold exactly rows × columns values in
    // column order.
    const int n = rows * int(m_table.columns.size());
    for (int i = 0; i < n; ++i) {
        const QVariant &v = m_pending.at(i);
        // Texts are never NULL in the database: an unset text is stored empty.
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            q.bindValue(i, QString(QLatin1String("")));
        else
            q.bindValue(i, v);
    }
    if (!q.exec()) {
        m_error = QStringLiteral("%1: %2").arg(QLatin1String(m_table.name), q.lastError().text());
        return false;
    }
    m_rows += rows;
    // Cleared only on success, so a failed statement leaves the rows pending alongside the sticky
    // m_error.
    m_pending.clear();
    return true;
}

bool BulkInsert::add(const QVariantList &values)
{
    // Once any statement has failed, every later add and finish refuses without touching the
    // database.
    if (!m_error.isEmpty())
        return false;
    m_pending.append(values);
    // Flushes only when the pending count reaches exactly batch × columns, which holds only if
    // every add supplies one value per column.
    if (m_pending.size() < m_batch * int(m_table.columns.size()))
        return true;
    // The full-batch statement is prepared lazily on the first full batch and reused for every
    // later one.
    if (!m_fullReady) {
        if (!prepare(m_full, m_batch))
            return false;
        m_fullReady = true;
    }
    return flush(m_full, m_batch);
}

bool BulkInsert::finish()
{
    if (!m_error.isEmpty())
        return false;
    // Leftover rows fewer than a batch, e.g. 530 rows with a batch of 200 leave 130, sent through
    // a statement prepared for that count.
    const int rows = m_pending.size() / int(m_table.columns.size());
    if (rows == 0)
        return true;
    QSqlQuery q(m_db.handle());
    return prepare(q, rows) && flush(q, rows);
}

bool readIndexes(Database &db, QVector<IndexDefinition> &out, QString &error)
{
    out.clear();
    QSqlQuery q;
    const bool server = db.mode() == DatabaseMode::Network;
    // The server query skips indexes whose names end in pkey. The SQLite query skips indexes with
    // NULL sql, which are the engine's automatic ones and cannot be replayed.
    const QString sql = server ? QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = "
                                                "current_schema() AND indexname NOT LIKE '%pkey' ORDER BY indexname")
                               : QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS "
                                                "NOT NULL ORDER BY name");
    if (!db.exec(sql, {}, &q)) {
        error = db.lastError();
        return false;
    }
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return true;
}

namespace {

class TableWriter
{
public:
    TableWriter(Database &db, Stats &stats, QString &error) : m_db(db), m_stats(stats), m_error(error) {}

    template <class Row>
    bool write(const QVector<Row> &rows)
    {
        BulkInsert insert(m_db, Row::schemaTable());
        for (const Row &r : rows) {
            if (!insert.add(r.values())) {
                m_error = insert.error();
                return false;
            }
            // On the server, once 100,000 rows have been added, the pending rows are written,
            // committed and a new transaction is opened, keeping each transaction bounded.
            if (m_db.mode() == DatabaseMode::Network && ++m_sinceCommit >= kRowsPerServerCommit) {
                if (!insert.finish() || !m_db.commit() || !m_db.begin()) {
                    // Reports the insert's error if it has one, otherwise the database's error
                    // from commit or begin.
                    m_error = insert.error().isEmpty() ? m_db.lastError() : insert.error();
                    return false;
                }
                m_sinceCommit = 0;
            }
        }
        if (!insert.finish()) {
            m_error = insert.error();
            return false;
        }
        m_stats.tables.append({QString::fromLatin1(Row::schemaTable().name), qint64(rows.size())});
        return true;
    }

private:
    Database &m_db;
    Stats &m_stats;
    QString &m_error;
    qint64 m_sinceCommit = 0;
};

} // namespace

bool writeSchool(Database &db, const SchoolData &s, Stats &stats, QString &error)
{
    QElapsedTimer timer;
    timer.start();
    QVector<IndexDefinition> indexes;
    if (!readIndexes(db, indexes, error))
        return false;
    // Indexes are dropped before the transaction opens, so they stay dropped if the load fails.
    for (const IndexDefinition &ix : indexes)
        if (!db.exec(QStringLiteral("DROP INDEX %1").arg(ix.name))) {
            error = db.lastError();
            return false;
        }

    if (!db.begin()) {
        error = db.lastError();
        return false;
    }
    TableWriter w(db, stats, error);
    // Evaluation stops at the first failing table, whose message the writer has already put into
    // error.
    const bool written = w.write(s.holidays) && w.write(s.educators) && w.write(s.cars) && w.write(s.shifts)
                         && w.write(s.employees) && w.write(s.students) && w.write(s.theorySessions)
                         && w.write(s.theoryAttendance) && w.write(s.theoryExams) && w.write(s.practicalExams)
                         && w.write(s.sessions) && w.write(s.accounting) && w.write(s.salaries)
                         && w.write(s.phoneBook) && w.write(s.meetings);
    if (!written) {
        db.rollback();
        return false;
    }
    // The session counters continue after the last session written.
    for (int id : {100, 106, 108})
        if (!db.exec(QStringLiteral("UPDATE tSetting SET intValue = ? WHERE ID = ?"), {s.lastSessionId, id})) {
            error = db.lastError();
            db.rollback();
            return false;
        }
    if (!db.commit()) {
        error = db.lastError();
        return false;
    }
    // restart returns the write time and restarts the timer, so indexSeconds covers only index
    // creation, the sums and the vacuum.
    stats.writeSeconds = timer.restart() / 1000.0;

    for (const IndexDefinition &ix : indexes)
        if (!db.exec(ix.sql)) {
            error = db.lastError();
            return false;
        }
    // The students' sums of the loaded rows, in one grouped pass (the triggers were away).
    if (!db.begin()) {
        error = db.lastError();
        return false;
    }
    for (const QString &sql : student_sums_schema::buildStatements())
        if (!db.exec(sql)) {
            error = db.lastError();
            db.rollback();
            return false;
        }
    if (!db.commit()) {
        error = db.lastError();
        return false;
    }
    // A server vacuums and gathers statistics after a load by itself sooner or later; do it now
    // so that measurements see that steady state rather than depend on when it happens.
    if (db.mode() == DatabaseMode::Network && !db.exec(QStringLiteral("VACUUM ANALYZE"))) {
        error = db.lastError();
        return false;
    }
    stats.indexSeconds = timer.elapsed() / 1000.0;
    return true;
}

} // namespace benchschool
