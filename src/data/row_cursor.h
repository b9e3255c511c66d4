#pragma once
#include <QString>
#include <QtGlobal>

struct sqlite3_stmt;
struct pg_result;
class Database;

// The rows of one statement read straight from the engine's client library (the SQLite C API,
// libpq), a value at a time in the type the reader asks for, without a QVariant per value:
// what a screen that reads many rows pays for the reading alone. Filled by Database::read; the
// statement stays prepared on its connection and is let go of (reset) when the cursor is done.
// Columns count from 0; a NULL reads as 0 or an empty text. A cursor is read and done with before
// its connection's schema check or close (a local of the reading function).
class RowCursor
{
public:
    RowCursor() = default;
    RowCursor(const RowCursor &) = delete;
    RowCursor &operator=(const RowCursor &) = delete;
    ~RowCursor();

    // Moves to the next row; false after the last (or when nothing was read).
    bool next();
    qint64 integer(int column) const;
    int number(int column) const { return int(integer(column)); }
    bool flag(int column) const { return integer(column) != 0; }
    QString text(int column) const;
    bool isNull(int column) const;
    // False when stepping failed past the first row (SQLite reads rows as it goes); the reason is
    // then the database's lastError.
    bool ok() const { return m_ok; }
    // Ends the read now (the statement is reset for its next run).
    void finish();

private:
    friend class Database;
    Database *m_db = nullptr;
    sqlite3_stmt *m_lite = nullptr;
    pg_result *m_pg = nullptr;
    int m_row = -1;
    int m_rows = 0;
    bool m_ok = true;
    bool m_owned = false; // a statement of its own, finalized when done
};
