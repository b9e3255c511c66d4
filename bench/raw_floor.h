#pragma once
#include <QHash>
#include <QString>
#include <QVariantList>
#include <string>

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;

// The physical floor of a read: the same SQL through the engine's own client library (the SQLite
// C API, libpq) on a connection of its own, each text prepared once and kept, every column of
// every row read (numbers converted, texts touched). What any program must pay for the same rows,
// without QtSql's values and the program's own work.
class RawFloor
{
public:
    RawFloor() = default;
    RawFloor(const RawFloor &) = delete;
    RawFloor &operator=(const RawFloor &) = delete;
    ~RawFloor();

    bool openSqlite(const QString &file);
    // host, port, user and password as the program's connect string gives them; dbname the
    // database the program's connection uses.
    bool openPostgres(const QString &connect, const QString &dbname);

    // Runs sql ("?" marks, as the program writes it) with params; the rows read, or -1 with the
    // reason in error().
    qint64 read(const QString &sql, const QVariantList &params = {});
    const std::string &error() const { return m_error; }

private:
    qint64 readSqlite(const QString &sql, const QVariantList &params);
    qint64 readPostgres(const QString &sql, const QVariantList &params);

    sqlite3 *m_lite = nullptr;
    pg_conn *m_pg = nullptr;
    QHash<QString, sqlite3_stmt *> m_liteStatements;
    QHash<QString, QByteArray> m_pgStatements; // text -> prepared statement's name
    std::string m_error;
};
