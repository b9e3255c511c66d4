#pragma once
#include "schema.h"

#include <QString>

// What differs between the two database engines in SQL: column types, the surrogate key, the
// fragments that pick the year, month or day out of a yyyymmdd column in a filter, row locks, the
// key of an inserted row and the catalogue queries. (The locks that are no SQL fragment, for a
// transaction or a session, are Database::lock and Database::lockSession.)
class Dialect
{
public:
    virtual ~Dialect() = default;
    virtual QString name() const = 0;
    virtual QString columnType(schema::Type type) const = 0;
    virtual QString rowKeyDefinition() const = 0;

    // "year equals", " AND month equals", " AND day equals" for a date column; the caller
    // appends the number in plain digits.
    virtual QString yearEquals(const QString &column = QStringLiteral("DATE")) const = 0;
    virtual QString monthEquals(const QString &column = QStringLiteral("DATE")) const = 0;
    virtual QString dayEquals(const QString &column = QStringLiteral("DATE")) const = 0;
    // A column as text, for matching numbers with LIKE ("CAST(ID AS TEXT) LIKE ?").
    QString asText(const QString &column) const;
    // The pattern match of typed search text; case-insensitive in both engines.
    virtual QString like() const = 0;
    // A text column as it compares with typed text that went through normalizeText(): rows
    // written with the Arabic yeh, alef maksura or kaf read with the Persian letters. The same
    // SQL on both engines: searchable("Name") + " " + like() + " ?".
    QString searchable(const QString &column) const;
    // searchable(column) as the prefix indexes hold it, compared character by character (code
    // point order): prefixes are ranges on it ("key >= ? AND key < ?"), which an index on the
    // same expression serves. SQLite's texts compare so already; the server adds COLLATE "C", as
    // its database's own collation may order texts otherwise.
    virtual QString searchKey(const QString &column) const = 0;
    // Appended to a SELECT whose rows the transaction will change: " FOR UPDATE" on the server,
    // nothing in SQLite, whose write transaction holds the whole file from its start.
    virtual QString forUpdate() const = 0;
    // A GROUP BY key on column that leaves the plan free of its index's order: "+column" in
    // SQLite, whose planner would otherwise walk a whole index on column to group in order
    // rather than a narrower index of the WHERE; the column itself on the server.
    virtual QString groupKeyWithoutIndexOrder(const QString &column) const = 0;
    // The statement that makes the planner's statistics anew after a bulk load: ANALYZE on the
    // server; empty in SQLite, whose planner the program leaves without statistics.
    virtual QString refreshStatistics() const = 0;
    // Appended to an INSERT so that it yields the new row's hidden key as its one row; empty in
    // SQLite, where the query's last insert ID is the key.
    virtual QString returningKey() const = 0;
    // How a connection's commits wait for the disk. SQLite: PRAGMA synchronous (NORMAL, 1, with
    // the write-ahead log leaves the latest commits to the next checkpoint, so a power loss may
    // take them; FULL, 2, syncs the log at every commit). The server: synchronous_commit ("off"
    // answers before the commit's log record is flushed; every other level waits for it).
    // The query gives the connection's level as one value; durableCommits is the level that
    // waits for the disk; setCommitLevel is the statement that gives the connection a level
    // read from commitLevelQuery or durableCommits.
    virtual QString commitLevelQuery() const = 0;
    virtual bool commitsReachDisk(const QString &level) const = 0;
    virtual QString durableCommits() const = 0;
    virtual QString setCommitLevel(const QString &level) const = 0;
    // A query of one bound value, the index name, counting the indexes of that name.
    virtual QString indexExistsQuery() const = 0;
    // A query of two bound values, table and column (as the catalogue spells them), giving the
    // column's type name; empty in SQLite, whose columns have no fixed type (its integers are
    // all 64-bit).
    virtual QString columnTypeQuery() const = 0;
    // The name columnTypeQuery gives a Money column's type, and the statement that gives an
    // existing column that type (empty where columnTypeQuery is).
    virtual QString moneyTypeName() const = 0;
    virtual QString widenToMoney(const QString &table, const QString &column) const = 0;

    // The year and month condition of a date column.
    QString yearMonth(int year, int month, const QString &column = QStringLiteral("DATE")) const;

    static const Dialect &sqlite();
    static const Dialect &postgres();
};
