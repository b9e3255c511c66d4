/*
 * Reads one statement's result a value at a time from either engine: a SQLite statement is stepped
 * live, while a libpq result is walked by row index. finish releases either source, after which
 * the cursor reads as empty.
 */
#include "row_cursor.h"

#include "database.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdlib>

RowCursor::~RowCursor()
{
    finish();
}

void RowCursor::finish()
{
    if (m_lite) {
        // Reset and unbind so the prepared statement's next run starts clean; only a statement the
        // cursor owns is finalized.
        sqlite3_reset(m_lite);
        sqlite3_clear_bindings(m_lite);
        if (m_owned)
            sqlite3_finalize(m_lite);
        m_lite = nullptr;
    }
    if (m_pg) {
        PQclear(m_pg);
        m_pg = nullptr;
    }
    m_owned = false;
    m_row = -1;
    m_rows = 0;
}

bool RowCursor::next()
{
    if (m_lite) {
        const int rc = sqlite3_step(m_lite);
        if (rc == SQLITE_ROW)
            return true;
        // SQLITE_DONE is the normal end; any other code marks the cursor failed and records the
        // engine's message.
        if (rc != SQLITE_DONE) {
            m_ok = false;
            if (m_db)
                m_db->setError(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_lite))));
        }
        finish();
        return false;
    }
    // m_row starts at -1, so with 3 rows next returns true for rows 0, 1, 2 and then false.
    if (m_pg && m_row + 1 < m_rows) {
        ++m_row;
        return true;
    }
    return false;
}

bool RowCursor::isNull(int column) const
{
    if (m_lite)
        return sqlite3_column_type(m_lite, column) == SQLITE_NULL;
    // Without a result, every column reads as NULL.
    return !m_pg || PQgetisnull(m_pg, m_row, column);
}

qint64 RowCursor::integer(int column) const
{
    if (m_lite)
        return sqlite3_column_int64(m_lite, column);
    if (!m_pg || m_row < 0)
        return 0;
    const char *v = PQgetvalue(m_pg, m_row, column);
    // Booleans come as "t" / "f"; numbers as their digits (a numeric's fraction is dropped).
    if (*v == 't')
        return 1;
    // Non-digit text such as "f" parses to 0.
    return std::strtoll(v, nullptr, 10);
}

QString RowCursor::text(int column) const
{
    if (m_lite) {
        // The stored UTF-8 decoded by Qt: SQLite's own UTF-16 conversion allocates and converts
        // a character at a time inside the statement.
        const unsigned char *p = sqlite3_column_text(m_lite, column);
        return p ? QString::fromUtf8(reinterpret_cast<const char *>(p), sqlite3_column_bytes(m_lite, column))
                 : QString();
    }
    if (!m_pg || m_row < 0)
        return QString();
    return QString::fromUtf8(PQgetvalue(m_pg, m_row, column), PQgetlength(m_pg, m_row, column));
}
