/*
 * Runs read queries directly through the SQLite and libpq C interfaces to time the database
 * itself. One of openSqlite or openPostgres is called first; read then goes to the open handle,
 * preferring SQLite, and returns -1 when neither is open. Each backend prepares a statement once
 * per distinct SQL text and caches it for later calls. Every value of every row is folded into a
 * sum handed to benchmark::DoNotOptimize, so the rows are really fetched. The result is the row
 * count, or -1 with m_error set.
 */
#include "raw_floor.h"

#include "base/installation_profile.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdlib>
#include <vector>

namespace {

// "?" marks outside quotes as $1, $2, ... for the server.
QString numbered(const QString &sql)
{
    // Each single quote toggles quoted, so a doubled '' inside a literal toggles twice and stays
    // inside. For example, "a = ? AND b = 'x?'" becomes "a = $1 AND b = 'x?'".
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    bool quoted = false;
    for (const QChar c : sql) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (c == QLatin1Char('?') && !quoted)
            out += QLatin1Char('$') + QString::number(++n);
        else
            out += c;
    }
    return out;
}

QByteArray textOf(const QVariant &v)
{
    // Parameters go to the server as text. Booleans become 1 and 0, integer types become decimal
    // through toLongLong, and anything else becomes its string form in UTF-8.
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? "1" : "0";
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QByteArray::number(v.toLongLong());
    default:
        return v.toString().toUtf8();
    }
}

// The server's integer types: int8, int2, int4.
bool integerType(Oid type)
{
    return type == 20 || type == 21 || type == 23;
}

} // namespace

RawFloor::~RawFloor()
{
    // Statements are finalized before the connection is closed, because sqlite3_close refuses to
    // close while prepared statements remain.
    for (sqlite3_stmt *s : qAsConst(m_liteStatements))
        sqlite3_finalize(s);
    if (m_lite)
        sqlite3_close(m_lite);
    if (m_pg)
        PQfinish(m_pg);
}

bool RawFloor::openSqlite(const QString &file)
{
    // The file is opened read-write without SQLITE_OPEN_CREATE, so a missing file is an error
    // rather than a new empty database.
    if (sqlite3_open_v2(file.toUtf8().constData(), &m_lite, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        m_error = m_lite ? sqlite3_errmsg(m_lite) : "cannot open";
        return false;
    }
    // Waits up to 10 seconds on a locked database instead of failing at once.
    sqlite3_busy_timeout(m_lite, 10000);
    return true;
}

bool RawFloor::openPostgres(const QString &connect, const QString &dbname)
{
    const ServerConnection c = parseConnectString(connect);
    const QByteArray host = c.host.toUtf8(), port = QByteArray::number(c.port), user = c.user.toUtf8(),
                     password = c.password.toUtf8(), db = dbname.toUtf8();
    const char *keys[] = {"host", "port", "user", "password", "dbname", nullptr};
    const char *values[] = {host.constData(), port.constData(), user.constData(), password.constData(), db.constData(),
                            nullptr};
    // With expand_dbname 0, dbname is used as a plain name. On failure m_pg stays set and is freed
    // by the destructor.
    m_pg = PQconnectdbParams(keys, values, 0);
    if (PQstatus(m_pg) != CONNECTION_OK) {
        m_error = PQerrorMessage(m_pg);
        return false;
    }
    return true;
}

qint64 RawFloor::read(const QString &sql, const QVariantList &params)
{
    return m_lite ? readSqlite(sql, params) : m_pg ? readPostgres(sql, params) : -1;
}

qint64 RawFloor::readSqlite(const QString &sql, const QVariantList &params)
{
    // Statements are cached by exact SQL text and prepared as persistent because they are reused
    // across many calls.
    sqlite3_stmt *s = m_liteStatements.value(sql);
    if (!s) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v3(m_lite, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr)
            != SQLITE_OK) {
            m_error = sqlite3_errmsg(m_lite);
            return -1;
        }
        m_liteStatements.insert(sql, s);
    }
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &v = params.at(i);
        switch (v.metaType().id()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            sqlite3_bind_int64(s, i + 1, v.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(s, i + 1, v.toDouble());
            break;
        default: {
            const QByteArray t = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text, since t is destroyed at the end of this
            // block.
            sqlite3_bind_text(s, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        }
    }
    qint64 rows = 0, sum = 0;
    const int n = sqlite3_column_count(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            // Text columns add their length plus their first byte. Every other type adds its int64
            // value, so doubles are truncated.
            if (sqlite3_column_type(s, i) == SQLITE_TEXT)
                sum += sqlite3_column_bytes(s, i) + *sqlite3_column_text(s, i);
            else
                sum += sqlite3_column_int64(s, i);
        }
        ++rows;
    }
    // The statement is reset and its bindings cleared before the error check, so the cached
    // statement is ready for the next call on both paths.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) {
        m_error = sqlite3_errmsg(m_lite);
        return -1;
    }
    benchmark::DoNotOptimize(sum);
    return rows;
}

qint64 RawFloor::readPostgres(const QString &sql, const QVariantList &params)
{
    QByteArray name = m_pgStatements.value(sql);
    if (name.isEmpty()) {
        // Names run floor_1, floor_2 and so on, by cache size. A failed prepare is not cached, so
        // the next call retries under the same name.
        name = "floor_" + QByteArray::number(m_pgStatements.size() + 1);
        PGresult *p = PQprepare(m_pg, name.constData(), numbered(sql).toUtf8().constData(), 0, nullptr);
        const bool ok = PQresultStatus(p) == PGRES_COMMAND_OK;
        if (!ok)
            m_error = PQresultErrorMessage(p);
        PQclear(p);
        if (!ok)
            return -1;
        m_pgStatements.insert(sql, name);
    }
    std::vector<QByteArray> texts;
    std::vector<const char *> values;
    // reserve keeps texts from reallocating while values holds pointers into its elements.
    texts.reserve(size_t(params.size()));
    for (const QVariant &v : params) {
        texts.push_back(textOf(v));
        values.push_back(texts.back().constData());
    }
    // Null lengths and formats send every parameter as text, and the result also comes back as
    // text.
    PGresult *r = PQexecPrepared(m_pg, name.constData(), int(values.size()), values.data(), nullptr, nullptr, 0);
    // COMMAND_OK is accepted for statements that return no rows; these then report 0.
    if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK) {
        m_error = PQresultErrorMessage(r);
        PQclear(r);
        return -1;
    }
    const int rows = PQntuples(r), n = PQnfields(r);
    std::vector<bool> integer(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        integer[size_t(i)] = integerType(PQftype(r, i));
    qint64 sum = 0;
    for (int row = 0; row < rows; ++row)
        for (int i = 0; i < n; ++i) {
            const char *v = PQgetvalue(r, row, i);
            // Integer columns are parsed back to numbers. Other columns add their length plus
            // their first byte, which is 0 for an empty or null field because libpq returns an
            // empty string for nulls.
            sum += integer[size_t(i)] ? std::strtoll(v, nullptr, 10) : PQgetlength(r, row, i) + *v;
        }
    PQclear(r);
    benchmark::DoNotOptimize(sum);
    return rows;
}
