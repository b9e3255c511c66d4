#pragma once
#include "base/installation_profile.h"
#include "dialect.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <memory>

// One connection to the main or the archive database, SQLite file or PostgreSQL server.
class QSqlError;
class RowCursor;
struct sqlite3_stmt;

class Database
{
public:
    enum class Role { Main, Archive };

    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Whether opening may make a new school's database. Only creating a school does; every other
    // open refuses a missing or empty database, and any database that is not a school's.
    enum class OpenMode { Existing, Create };

    // Why the last open or schema check refused the database.
    enum class Problem {
        None,
        Missing,    // no database there (missing file, empty file, missing or empty server database)
        NotASchool, // a database of some other program; it is left exactly as it was
        Newer,      // written by a newer version of this program
        Duplicates, // the upgrade met repeated IDs where they must be unique; nothing was changed
        Failed,     // cannot be reached or read, or a statement failed
    };

    // Opens the database an installation's profile names for role. SingleUser: the file
    // "velmora.db" or "archive.db" in databaseFolder. Network: the server named by the connect
    // string ("host=...;port=...;dbname=...;uid=...;pwd=..."; a data source name alone means the
    // local server and the databases "velmora" and "velmora_archive"). In Create mode a missing
    // file (readable by its owner only) or server database is created. A profile whose file
    // could not be read is refused with its problem, naming the key.
    bool open(const InstallationProfile &profile, Role role, const QString &databaseFolder,
              OpenMode mode = OpenMode::Existing);
    bool openSqlite(const QString &file, OpenMode mode = OpenMode::Existing);
    // The server's parts go to the driver each as its own value; the password never passes
    // through an option string.
    bool openPostgres(const ServerConnection &server, Role role = Role::Main, OpenMode mode = OpenMode::Existing);
    bool openPostgres(const QString &connectString, Role role = Role::Main,
                      OpenMode mode = OpenMode::Existing);
    void close();

    // Brings a school's database to the current schema: creates missing tables, upgrades an older
    // layout in place, keeping every row and every column it does not know. A database without
    // tables becomes a new school only in Create mode; one with tables of another program is
    // refused before anything is written.
    bool ensureSchema(Role role = Role::Main, OpenMode mode = OpenMode::Existing);

    Problem problem() const { return m_problem; }
    // The file or the server database, for messages ("/school/DB/velmora.db", "velmora on host").
    QString location() const { return m_location; }

    bool isOpen() const;
    DatabaseMode mode() const { return m_mode; }
    const Dialect &dialect() const { return *m_dialect; }
    QSqlDatabase handle() const;
    QString connectionName() const { return m_name; }

    // Runs one statement with bound values; on failure records the error and returns false.
    // A statement with values stays prepared on the connection and is used again by the next run
    // of the same text: SQLite keeps the compiled statement (those whose rows go to a caller are
    // compiled afresh, as the caller holds them); the server keeps a named prepared statement,
    // so each run is one EXECUTE, one round trip.
    bool exec(const QString &sql, const QVariantList &params = {}, QSqlQuery *result = nullptr);
    // Runs a query whose rows are read through cursor, straight from the engine's client library
    // (see RowCursor), for screens that read many rows. The statement stays prepared on the
    // connection as exec keeps its statements. False on failure (lastError).
    bool read(const QString &sql, const QVariantList &params, RowCursor *cursor);
    // The first column of the first row of a query, or an invalid value.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // Lets go of the statements kept prepared on this connection (after changing tables' columns,
    // so that no statement is kept for a shape that has gone). Done by ensureSchema and close.
    void forgetStatements();
    // How many statements this connection keeps prepared (for tests).
    int preparedStatementCount() const;
    bool tableExists(const QString &table);
    QStringList columnsOf(const QString &table);
    bool indexExists(const QString &index);
    // After a bulk load (a restore, an upgrade): the server's planner statistics made anew
    // (ANALYZE), so that its first plans are not made for empty tables. SQLite keeps none; true.
    bool refreshStatistics();
    // Tells the audit trail's triggers who makes the changes on this connection from now on: the
    // program user and the workstation (the server: settings of the session; SQLite: the one row
    // of zAuditSession, as one program at a time holds the file).
    bool setAuditUser(const QString &user, const QString &workstation);
    // The user and workstation the triggers name now (empty when none was set).
    bool auditUser(QString *user, QString *workstation);
    // The catalogue's type name of a column (Dialect::columnTypeQuery); empty where columns have
    // no fixed type (SQLite) or on an error.
    QString columnType(const QString &table, const QString &column);

    // The last error: what failed, as the database said it, without the statement (the admin
    // tool prints it beside message 14001; the program shows 14001 alone). The log (category
    // zorvand.db) has the statement too.
    QString lastError() const { return m_error; }
    void setError(const QString &error, const QString &statement = QString());
    // A statement's failure, run on this connection's handle: the reason only (as the database
    // names it, on one line) becomes lastError; the statement goes to the log.
    void setError(const QSqlError &error, const QString &statement);

    // Transactions nest: only the outermost one talks to the database; an inner failure makes
    // the outer one roll back.
    bool begin();
    // The same for reads that must see one state of the books (Transaction::Snapshot): SQLite's deferred
    // transaction, whose first read fixes what it sees and holds no writer up; on the server a
    // read-only transaction at repeatable read. Inside a transaction, that transaction's.
    bool beginSnapshot();
    bool commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }

    // What a writer serialises on: every check that guards a write (is the number free, is this
    // the last supervisor) runs after taking the lock of its kind, inside the write's transaction.
    enum class Lock : int {
        Schema = 8611222,
        Users = 1,
        Students = 2,
        Educators = 3,
        Employees = 4,
        Holidays = 5,
        Salaries = 6,
        Accounting = 7,
        Theory = 8,
        Exams = 9,
        Tools = 10,
    };
    // Takes the lock until the transaction ends (must be called inside one). On the server this is
    // a transaction-scoped advisory lock; a SQLite transaction already holds the file's write
    // lock from its start (BEGIN IMMEDIATE), so nothing more is needed there.
    bool lock(Lock which);

    // Locks that outlive transactions, for work that spans several (moving a student between
    // the databases, a backup's dumps): held from lockSession until unlockSession. Each (kind,
    // id) is held exclusively or shared by many. On the server this is a session advisory lock
    // that every workstation sees (a workstation that dies releases it); in SingleUser mode one
    // program uses the school (the school lock), so the lock is kept within the process, keyed by
    // the database file, and windows and threads of the program take turns. (The server's keys
    // are the two-number form, apart from the one-number keys of Lock.)
    enum class SessionLock : int {
        ArchiveMove = 861, // (kind, student ID): the student being moved
        Backup = 862,      // (kind, 0): shared by moves, exclusive for a backup
    };
    enum class Access { Exclusive, Shared };
    enum class Wait { Block, Try };
    // True when taken; with Wait::Try false at once when another holder is in the way.
    bool lockSession(SessionLock kind, int id, Access access, Wait wait);
    void unlockSession(SessionLock kind, int id, Access access);

    // The databases the running program uses (owned by the main view or the tool).
    static Database *main();
    static Database *archive();
    static void setMain(Database *db);
    static void setArchive(Database *db);

private:
    bool ensureSchemaNow(Role role, OpenMode mode);
    bool beginWith(const QString &statement); // the outermost transaction's first statement
    bool execPrepared(const QString &sql, const QVariantList &params, QSqlQuery *result, QVariant *first = nullptr);
    bool execOnServer(const QString &sql, const QVariantList &params, QSqlQuery *result);
    bool upgrade(Role role);
    bool upgradeTable(const schema::Table &table);
    bool rebuildWithRowKey(const schema::Table &table);

    QString m_name;
    DatabaseMode m_mode = DatabaseMode::SingleUser;
    const Dialect *m_dialect;
    QString m_error;
    QString m_location;
    Problem m_problem = Problem::None;
    int m_depth = 0;
    bool m_failed = false;
    // SQLite: compiled statements by their text, none of them in the middle of its rows.
    QHash<QString, QSqlQuery> m_prepared;
    // The server: the names of this connection's prepared statements by their text.
    QHash<QString, QString> m_serverStatements;
    // Statements of read(): SQLite's compiled statements and the server's prepared names.
    QHash<QString, sqlite3_stmt *> m_rawStatements;
    QHash<QString, QByteArray> m_rawServerStatements;
    int m_statementSerial = 0;
    void dropRawStatements();
    friend class RowCursor;
};

// Registers a school's data sources: opens its main and archive databases as the profile says
// (in databaseFolder for SingleUser mode) and brings both to the current schema. Only Create mode
// makes a new school; an existing school whose archive is missing gets an empty one. False with
// the failing database's error in error and its problem in problem.
bool openSchoolDatabases(const InstallationProfile &profile, const QString &databaseFolder,
                         Database &main, Database &archive, QString *error = nullptr,
                         Database::OpenMode mode = Database::OpenMode::Existing,
                         Database::Problem *problem = nullptr, QString *location = nullptr);

// Commits at commit(), rolls back when it goes out of scope without one. A Snapshot transaction
// holds reads that must see one state of the books (Database::beginSnapshot).
class Transaction
{
public:
    enum Kind { Write, Snapshot };
    explicit Transaction(Database &db, Kind kind = Write)
        : m_db(db), m_ok(kind == Snapshot ? db.beginSnapshot() : db.begin())
    {
    }
    ~Transaction()
    {
        if (m_ok && !m_done)
            m_db.rollback();
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool ok() const { return m_ok; }
    bool commit()
    {
        if (!m_ok || m_done)
            return false;
        m_done = true;
        return m_db.commit();
    }

private:
    Database &m_db;
    bool m_ok;
    bool m_done = false;
};

// For commits that must survive a power loss in the order they were made (a student moved
// between the two databases, whose steps cannot share a transaction): while it lives, every
// commit of the connection returns only once it is on the disk (Dialect::durableCommits: SQLite's
// synchronous FULL, the server's synchronous_commit not off). The connection's own level comes
// back at the end; a connection already at such a level is left as it is. Not inside a
// transaction.
class DurableCommits
{
public:
    explicit DurableCommits(Database &db);
    ~DurableCommits();
    DurableCommits(const DurableCommits &) = delete;
    DurableCommits &operator=(const DurableCommits &) = delete;

    bool ok() const { return m_ok; }

private:
    Database &m_db;
    QString m_restore; // the level to put back; empty when nothing was changed
    bool m_ok = false;
};

// Runs the queries of its lifetime without writing, stopped once their time is up (the advanced
// search's typed conditions): on the server a read-only transaction whose statements stop after
// limitMs (at least 1 ms), rolled back at the end; in SQLite the connection refuses writes
// (query_only) and the SQLite library's progress handler interrupts a statement once limitMs
// have passed since the run began.
class ReadOnlyRun
{
public:
    ReadOnlyRun(Database &db, int limitMs);
    ~ReadOnlyRun();
    ReadOnlyRun(const ReadOnlyRun &) = delete;
    ReadOnlyRun &operator=(const ReadOnlyRun &) = delete;

    bool ok() const { return m_ok; }
    // Whether the run's time ran out, given whether the caller's queries finished (on the server
    // a finished run never did; in SQLite an interrupted statement may end like a short result,
    // so the handler's word counts).
    bool timedOut(bool finished) const;

private:
    static int progress(void *self);
    Database &m_db;
    std::unique_ptr<Transaction> m_tx;
    void *m_sqlite = nullptr; // the connection's sqlite3 handle while the handler is set
    QDeadlineTimer m_deadline;
    bool m_ok = false;
    bool m_expired = false;
};
