#include "database.h"
#include "row_cursor.h"

#include "audit_schema.h"
#include "student_sums_schema.h"
#include "setting_rows.h"

#include <QDir>
#include <QHash>
#include <QMutex>
#include <QWaitCondition>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QThread>
#include <atomic>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <vector>

Q_LOGGING_CATEGORY(lcDb, "zorvand.db")

namespace {
std::atomic<int> g_serial{0};
Database *g_main = nullptr;
Database *g_archive = nullptr;

// The database a connection names, or the program's own name for the role.
QString databaseNameOf(const ServerConnection &server, Database::Role role)
{
    if (!server.dbname.isEmpty())
        return server.dbname;
    return (role == Database::Role::Archive || server.dsn == QLatin1String("DB10_ARCHZVD"))
               ? QStringLiteral("velmora_archive")
               : QStringLiteral("velmora");
}

QString fill(QString pattern, const QString &column, int def)
{
    return pattern.replace(QStringLiteral("%1"), column).replace(QStringLiteral("%2"),
                                                                 QString::number(def));
}

QString createStatement(const Dialect &d, const schema::Table &t)
{
    QStringList cols{d.rowKeyDefinition()};
    for (const schema::Column &c : t.columns)
        cols << QString::fromLatin1(c.name) + QLatin1Char(' ')
                    + fill(d.columnType(c.type), QString::fromLatin1(c.name), c.defaultValue);
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(QString::fromLatin1(t.name), cols.join(QStringLiteral(", ")));
}

} // namespace

Database::Database()
    : m_name(QStringLiteral("zv%1").arg(++g_serial)), m_dialect(&Dialect::sqlite())
{
}

Database::~Database()
{
    close();
    if (g_main == this)
        g_main = nullptr;
    if (g_archive == this)
        g_archive = nullptr;
}

void Database::close()
{
    // Kept statements go before their connection.
    m_prepared.clear();
    m_serverStatements.clear();
    dropRawStatements();
    if (QSqlDatabase::contains(m_name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    m_depth = 0;
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_name, false);
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_name) && handle().isOpen();
}

namespace {
// The failure as the database names it, on one line: the server's text goes on with the
// statement ("LINE 1: SELECT ..."), which stays in the log only.
QString failureText(const QSqlError &e)
{
    QString text = e.databaseText().section(QLatin1Char('\n'), 0, 0).trimmed();
    if (text.isEmpty())
        text = e.driverText();
    return text;
}
} // namespace

void Database::setError(const QString &error, const QString &statement)
{
    // What a user may be shown names the failure, never the statement; the log has both.
    m_error = error;
    if (statement.isEmpty())
        qCWarning(lcDb).noquote() << error;
    else
        qCWarning(lcDb).noquote() << statement << ':' << error;
}

void Database::setError(const QSqlError &error, const QString &statement)
{
    setError(failureText(error), statement);
}

bool Database::open(const InstallationProfile &profile, Role role, const QString &databaseFolder,
                    OpenMode mode)
{
    if (!profile.problem.isEmpty()) {
        close();
        m_problem = Problem::Failed;
        m_location = QString::fromLatin1(InstallationProfile::kFileName);
        setError(profile.problem);
        return false;
    }
    if (profile.databaseMode == DatabaseMode::Network)
        return openPostgres(role == Role::Main ? profile.mainServer() : profile.archiveServer(), role, mode);
    const QString file = QDir(databaseFolder)
                             .filePath(role == Role::Main ? QStringLiteral("velmora.db")
                                                          : QStringLiteral("archive.db"));
    return openSqlite(file, mode);
}

bool Database::openSqlite(const QString &file, OpenMode mode)
{
    // A statement whose triggers write (the audit trail) keeps a journal of its own while it
    // runs; the library sends it to a temporary file past 64 KiB, which a receipt with its audit
    // row passes: a file created and removed at every such write. Up to 1 MiB it stays in memory.
    // The library takes this before its first connection only; later it keeps its default.
    static const bool statementJournalInMemory = sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, 120 * 1024) == SQLITE_OK;
    Q_UNUSED(statementJournalInMemory);
    close();
    m_mode = DatabaseMode::SingleUser;
    m_dialect = &Dialect::sqlite();
    m_problem = Problem::None;
    const QFileInfo info(file);
    m_location = info.absoluteFilePath();
    if (!info.dir().exists()) {
        m_problem = Problem::Missing;
        setError(QStringLiteral("database folder missing: %1").arg(info.absolutePath()));
        return false;
    }
    if (!info.exists()) {
        if (mode == OpenMode::Existing) {
            m_problem = Problem::Missing;
            setError(QStringLiteral("no database file %1").arg(m_location));
            return false;
        }
        // The file holds password hashes and everyone's data: its owner alone may read it. The
        // journal files SQLite makes beside it take the same permissions.
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)
            || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            m_problem = Problem::Failed;
            setError(QStringLiteral("cannot create %1: %2").arg(m_location, f.errorString()));
            return false;
        }
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open()) {
        m_problem = Problem::Failed;
        setError(QStringLiteral("cannot open %1: %2").arg(file, db.lastError().text()));
        return false;
    }
    // A file that is not a database (or is damaged) fails here rather than on first use.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        m_problem = Problem::NotASchool;
        setError(QStringLiteral("%1 is not a readable database: %2").arg(file, q.lastError().text()));
        q.finish();
        db.close();
        return false;
    }
    q.finish();
    // Settings of this connection only; nothing here writes to the file. Deleted rows (a
    // password rehashed, a student removed) are overwritten in the file, not left in free pages.
    // NORMAL synchronisation is safe with the write-ahead log the schema check turns on.
    q.exec(QStringLiteral("PRAGMA secure_delete=ON"));
    q.finish();
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    return true;
}

bool Database::openPostgres(const QString &connectString, Role role, OpenMode mode)
{
    return openPostgres(parseConnectString(connectString), role, mode);
}

bool Database::openPostgres(const ServerConnection &server, Role role, OpenMode mode)
{
    close();
    m_mode = DatabaseMode::Network;
    m_dialect = &Dialect::postgres();
    m_problem = Problem::None;
    ServerConnection p = server;
    p.dbname = databaseNameOf(server, role);
    m_location = QStringLiteral("%1 on %2").arg(p.dbname, p.host);
    auto connect = [&](const QString &dbname) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(p.host);
        db.setPort(p.port);
        db.setDatabaseName(dbname);
        db.setUserName(p.user);
        db.setPassword(p.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
        if (!db.open())
            return false;
        // The program's reads are short: compiling a plan to machine code, which the server does
        // for any plan it estimates costly, took longer than the read itself (60 of a debtor
        // list's 190 ms). A server without that compiler refuses the setting; nothing else changes.
        QSqlQuery(db).exec(QStringLiteral("SET jit = off"));
        return true;
    };
    if (connect(p.dbname))
        return true;
    QString err = handle().lastError().text();
    close();
    const bool missing = err.contains(QStringLiteral("does not exist"));
    static const QRegularExpression safeName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (missing && mode == OpenMode::Existing) {
        m_problem = Problem::Missing;
        setError(QStringLiteral("no database %1 on %2").arg(p.dbname, p.host));
        return false;
    }
    if (missing && safeName.match(p.dbname).hasMatch()) {
        // A missing database is created, on the same server as the same user. Workstations
        // starting together race here: the losers find the database made and open it.
        if (connect(QStringLiteral("postgres"))) {
            QSqlQuery q(handle());
            const bool created = q.exec(QStringLiteral("CREATE DATABASE %1").arg(p.dbname));
            const QString createErr = q.lastError().text();
            q.finish();
            close();
            for (int attempt = 0; attempt < 50; ++attempt) {
                if (connect(p.dbname))
                    return true;
                err = handle().lastError().text();
                close();
                if (created)
                    break;
                // The winner's CREATE DATABASE may not have committed yet.
                QThread::msleep(100);
            }
            if (!created)
                err = createErr + QStringLiteral("; ") + err;
        } else {
            err = handle().lastError().text();
            close();
        }
    }
    // The error text of the driver never holds the password; the connect string is not logged.
    m_problem = Problem::Failed;
    setError(QStringLiteral("cannot reach database %1 on %2: %3").arg(p.dbname, p.host, err));
    return false;
}

bool Database::exec(const QString &sql, const QVariantList &params, QSqlQuery *result)
{
    if (!isOpen()) {
        setError(QStringLiteral("database is not open"));
        return false;
    }
    // A result query given again lets its earlier statement go first: released after the new
    // statement ran, the server driver would take the new result's first row with it.
    if (result)
        *result = QSqlQuery();
    // Statements without values run directly (the server cannot prepare every statement).
    if (params.isEmpty()) {
        QSqlQuery q(handle());
        q.setForwardOnly(true);
        if (!q.exec(sql)) {
            setError(failureText(q.lastError()), sql);
            return false;
        }
        if (result)
            *result = std::move(q);
        return true;
    }
    return m_mode == DatabaseMode::Network ? execOnServer(sql, params, result) : execPrepared(sql, params, result);
}

namespace {

// Texts are never NULL in the database: an unset text is stored empty.
QVariant storedValue(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString && v.toString().isNull())
        return QString(QLatin1String(""));
    return v;
}

// The statement with its positional marks numbered for the server ("?" -> "$1", "$2", ...);
// marks inside quoted literals and quoted names are text, not marks.
QString numberedMarks(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++n);
        } else {
            out += c;
        }
    }
    return out;
}

constexpr int kKeptStatements = 256; // per connection; the program uses a few hundred texts at most

// Lets go of every statement the server keeps for a connection, exec's and read's, outside a
// transaction only (the names are forgotten only once the server forgot them).
void deallocateServerStatements(const QSqlDatabase &db, int depth, QHash<QString, QString> &kept,
                                QHash<QString, QByteArray> &read)
{
    if (depth != 0 || (kept.isEmpty() && read.isEmpty()))
        return;
    QSqlQuery d(db);
    if (d.exec(QStringLiteral("DEALLOCATE ALL"))) {
        kept.clear();
        read.clear();
    }
}

void finalizeAll(QHash<QString, sqlite3_stmt *> &statements)
{
    for (sqlite3_stmt *s : qAsConst(statements))
        sqlite3_finalize(s);
    statements.clear();
}

} // namespace

bool Database::execPrepared(const QString &sql, const QVariantList &params, QSqlQuery *result, QVariant *first)
{
    // Taken out while it runs: a statement of the same text started inside this one (by a
    // caller reading rows) gets its own.
    const bool kept = m_prepared.contains(sql);
    QSqlQuery q = kept ? m_prepared.take(sql) : QSqlQuery(handle());
    if (!kept) {
        q.setForwardOnly(true);
        if (!q.prepare(sql)) {
            setError(failureText(q.lastError()), sql);
            return false;
        }
    }
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, storedValue(params.at(i)));
    if (!q.exec()) {
        setError(failureText(q.lastError()), sql);
        return false;
    }
    if (q.isSelect()) {
        if (first && q.next())
            *first = q.value(0);
        // Rows a caller reads: his to hold; the statement is compiled afresh next time.
        if (result) {
            *result = std::move(q);
            return true;
        }
        q.finish();
    } else if (result) {
        // What a caller reads of a write (rows changed, the new row's key) is the connection's,
        // as of the write: sharing the kept statement is safe. (Copies of a query are discouraged
        // because a copy shares its rows; a finished write has none.)
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        *result = q;
        QT_WARNING_POP
    }
    if (m_prepared.size() >= kKeptStatements)
        m_prepared.clear();
    m_prepared.insert(sql, std::move(q));
    return true;
}

bool Database::execOnServer(const QString &sql, const QVariantList &params, QSqlQuery *result)
{
    QString name = m_serverStatements.value(sql);
    if (name.isEmpty()) {
        if (m_serverStatements.size() + m_rawServerStatements.size() >= kKeptStatements)
            deallocateServerStatements(handle(), m_depth, m_serverStatements, m_rawServerStatements);
        name = QStringLiteral("zv_stmt_%1").arg(++m_statementSerial);
        QSqlQuery p(handle());
        if (!p.exec(QStringLiteral("PREPARE %1 AS %2").arg(name, numberedMarks(sql)))) {
            setError(failureText(p.lastError()), sql);
            return false;
        }
        m_serverStatements.insert(sql, name);
    }
    // The values go with the EXECUTE as literals written by the driver itself (its quoting and
    // escaping, as the driver's own prepared queries send them): one round trip.
    const QSqlDriver *driver = handle().driver();
    QString call = QStringLiteral("EXECUTE ") + name + QStringLiteral(" (");
    for (int i = 0; i < params.size(); ++i) {
        const QVariant v = storedValue(params.at(i));
        QSqlField f(QString(), v.metaType());
        if (v.isNull())
            f.clear();
        else
            f.setValue(v);
        if (i > 0)
            call += QStringLiteral(", ");
        call += driver->formatValue(f);
    }
    call += QLatin1Char(')');
    // The whole result comes in one piece (not row by row, as the driver streams forward-only
    // statements): a caller may run other statements between reading two rows, which would
    // cut a stream short.
    QSqlQuery q(handle());
    if (!q.exec(call)) {
        setError(failureText(q.lastError()), sql);
        return false;
    }
    if (result)
        *result = std::move(q);
    return true;
}

void Database::forgetStatements()
{
    m_prepared.clear();
    finalizeAll(m_rawStatements);
    if (isOpen())
        deallocateServerStatements(handle(), m_depth, m_serverStatements, m_rawServerStatements);
}

void Database::dropRawStatements()
{
    finalizeAll(m_rawStatements);
    m_rawServerStatements.clear();
}

namespace {

// The client library's own handle under a Qt connection ("sqlite3*"; "PGconn*" or, as Qt 6
// names the type, "pg_conn*"), or null.
template <class T>
T *driverHandle(const QSqlDatabase &db, std::initializer_list<const char *> typeNames)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid())
        return nullptr;
    for (const char *name : typeNames)
        if (qstrcmp(v.typeName(), name) == 0)
            return *static_cast<T *const *>(v.constData());
    return nullptr;
}

// A value as the server reads a text parameter; null for NULL.
QByteArray serverText(const QVariant &v, bool *isNull)
{
    *isNull = v.isNull() && v.typeId() != QMetaType::QString;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? "1" : "0";
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QByteArray::number(v.toLongLong());
    case QMetaType::Double:
        return QByteArray::number(v.toDouble(), 'g', 17);
    default:
        return v.toString().toUtf8();
    }
}

} // namespace

bool Database::read(const QString &sql, const QVariantList &params, RowCursor *cursor)
{
    cursor->finish();
    cursor->m_ok = true;
    if (!isOpen()) {
        setError(QStringLiteral("database is not open"));
        return false;
    }
    if (m_mode == DatabaseMode::SingleUser) {
        sqlite3 *lite = driverHandle<sqlite3>(handle(), {"sqlite3*"});
        if (!lite) {
            setError(QStringLiteral("the SQLite driver gives no handle"));
            return false;
        }
        // A statement of the same text still being read (a read inside another's rows) gets its
        // own, let go of when its cursor is done.
        sqlite3_stmt *s = m_rawStatements.value(sql);
        const bool kept = s && !sqlite3_stmt_busy(s);
        if (!kept) {
            const QByteArray text = sql.toUtf8();
            s = nullptr;
            if (sqlite3_prepare_v3(lite, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr)
                != SQLITE_OK) {
                setError(QString::fromUtf8(sqlite3_errmsg(lite)), sql);
                sqlite3_finalize(s);
                return false;
            }
            if (!m_rawStatements.contains(sql)) {
                // Past the limit the statements nobody is reading go.
                if (m_rawStatements.size() >= kKeptStatements)
                    for (auto it = m_rawStatements.begin(); it != m_rawStatements.end();) {
                        if (sqlite3_stmt_busy(it.value())) {
                            ++it;
                        } else {
                            sqlite3_finalize(it.value());
                            it = m_rawStatements.erase(it);
                        }
                    }
                m_rawStatements.insert(sql, s);
            } else {
                cursor->m_owned = true;
            }
        }
        for (int i = 0; i < params.size(); ++i) {
            const QVariant v = storedValue(params.at(i));
            int rc;
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(s, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(s, i + 1, v.toDouble());
                break;
            default:
                if (v.isNull()) {
                    rc = sqlite3_bind_null(s, i + 1);
                } else {
                    const QString t = v.toString();
                    rc = sqlite3_bind_text16(s, i + 1, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
                }
            }
            if (rc != SQLITE_OK) {
                setError(QString::fromUtf8(sqlite3_errmsg(lite)), sql);
                sqlite3_reset(s);
                if (cursor->m_owned)
                    sqlite3_finalize(s);
                cursor->m_owned = false;
                return false;
            }
        }
        cursor->m_db = this;
        cursor->m_lite = s;
        return true;
    }

    PGconn *pg = driverHandle<PGconn>(handle(), {"PGconn*", "pg_conn*"});
    if (!pg) {
        setError(QStringLiteral("the PostgreSQL driver gives no handle"));
        return false;
    }
    QByteArray name = m_rawServerStatements.value(sql);
    if (name.isEmpty()) {
        if (m_serverStatements.size() + m_rawServerStatements.size() >= kKeptStatements)
            deallocateServerStatements(handle(), m_depth, m_serverStatements, m_rawServerStatements);
        name = "zv_read_" + QByteArray::number(++m_statementSerial);
        PGresult *p = PQprepare(pg, name.constData(), numberedMarks(sql).toUtf8().constData(), 0, nullptr);
        const bool ok = PQresultStatus(p) == PGRES_COMMAND_OK;
        if (!ok)
            setError(QString::fromUtf8(PQresultErrorMessage(p)).trimmed(), sql);
        PQclear(p);
        if (!ok)
            return false;
        m_rawServerStatements.insert(sql, name);
    }
    std::vector<QByteArray> texts(size_t(params.size()));
    std::vector<const char *> values(size_t(params.size()));
    for (int i = 0; i < params.size(); ++i) {
        bool isNull = false;
        texts[size_t(i)] = serverText(storedValue(params.at(i)), &isNull);
        values[size_t(i)] = isNull ? nullptr : texts[size_t(i)].constData();
    }
    PGresult *r = PQexecPrepared(pg, name.constData(), int(values.size()), values.data(), nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        setError(QString::fromUtf8(PQresultErrorMessage(r)).trimmed(), sql);
        PQclear(r);
        return false;
    }
    cursor->m_db = this;
    cursor->m_pg = r;
    cursor->m_rows = PQntuples(r);
    return true;
}

int Database::preparedStatementCount() const
{
    return m_mode == DatabaseMode::Network ? m_serverStatements.size() : m_prepared.size();
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    // The one value read here, the statement can stay compiled.
    if (!params.isEmpty() && m_mode == DatabaseMode::SingleUser && isOpen()) {
        QVariant value;
        return execPrepared(sql, params, nullptr, &value) ? value : QVariant();
    }
    QSqlQuery q;
    if (!exec(sql, params, &q) || !q.next())
        return {};
    return q.value(0);
}

bool Database::tableExists(const QString &table)
{
    const QStringList tables = handle().tables();
    for (const QString &t : tables)
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList Database::columnsOf(const QString &table)
{
    QStringList out;
    const QSqlRecord rec = handle().record(m_mode == DatabaseMode::Network ? table.toLower() : table);
    for (int i = 0; i < rec.count(); ++i)
        out << rec.fieldName(i);
    return out;
}

bool Database::indexExists(const QString &index)
{
    return scalar(m_dialect->indexExistsQuery(), {index}).toInt() > 0;
}

QString Database::columnType(const QString &table, const QString &column)
{
    const QString query = m_dialect->columnTypeQuery();
    if (query.isEmpty())
        return {};
    return scalar(query, {table.toLower(), column.toLower()}).toString();
}

bool Database::begin()
{
    return beginWith(m_mode == DatabaseMode::SingleUser ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
}

bool Database::beginSnapshot()
{
    return beginWith(m_mode == DatabaseMode::SingleUser ? QStringLiteral("BEGIN DEFERRED")
                                                        : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
}

bool Database::beginWith(const QString &statement)
{
    if (!isOpen()) {
        setError(QStringLiteral("database is not open"));
        return false;
    }
    if (m_depth++ > 0)
        return true;
    m_failed = false;
    const bool ok = exec(statement);
    if (!ok)
        m_depth = 0;
    return ok;
}

bool Database::commit()
{
    if (m_depth <= 0)
        return false;
    if (--m_depth > 0)
        return !m_failed;
    if (m_failed) {
        exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    if (exec(QStringLiteral("COMMIT")))
        return true;
    exec(QStringLiteral("ROLLBACK"));
    return false;
}

void Database::rollback()
{
    if (m_depth <= 0)
        return;
    if (--m_depth > 0) {
        m_failed = true;
        return;
    }
    exec(QStringLiteral("ROLLBACK"));
}

bool Database::lock(Lock which)
{
    if (m_depth <= 0) {
        setError(QStringLiteral("lock %1 taken outside a transaction").arg(int(which)));
        return false;
    }
    if (m_mode == DatabaseMode::SingleUser)
        return true;
    return exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(int(which)));
}

namespace {

// The session locks of SingleUser mode: one table for the process, keyed by database file, kind
// and ID; the count is the number of shared holders, or -1 for an exclusive one.
QMutex g_sessionLockMutex;
QWaitCondition g_sessionLockFreed;
QHash<QString, int> g_sessionLocks;

} // namespace

bool Database::lockSession(SessionLock kind, int id, Access access, Wait wait)
{
    const bool shared = access == Access::Shared;
    if (m_mode == DatabaseMode::Network) {
        const QString sql = QStringLiteral("SELECT pg_%1advisory_lock%2(%3, %4)")
                                .arg(wait == Wait::Try ? QStringLiteral("try_") : QString(),
                                     shared ? QStringLiteral("_shared") : QString())
                                .arg(int(kind))
                                .arg(id);
        // The waiting form returns nothing useful: it returns once the lock is held.
        return wait == Wait::Block ? exec(sql) : scalar(sql).toBool();
    }
    const QString key = QStringLiteral("%1#%2#%3").arg(m_location).arg(int(kind)).arg(id);
    QMutexLocker locker(&g_sessionLockMutex);
    for (;;) {
        const int holders = g_sessionLocks.value(key, 0);
        if (shared ? holders >= 0 : holders == 0) {
            g_sessionLocks.insert(key, shared ? holders + 1 : -1);
            return true;
        }
        if (wait == Wait::Try)
            return false;
        g_sessionLockFreed.wait(&g_sessionLockMutex);
    }
}

void Database::unlockSession(SessionLock kind, int id, Access access)
{
    const bool shared = access == Access::Shared;
    if (m_mode == DatabaseMode::Network) {
        scalar(QStringLiteral("SELECT pg_advisory_unlock%1(%2, %3)")
                   .arg(shared ? QStringLiteral("_shared") : QString())
                   .arg(int(kind))
                   .arg(id));
        return;
    }
    const QString key = QStringLiteral("%1#%2#%3").arg(m_location).arg(int(kind)).arg(id);
    QMutexLocker locker(&g_sessionLockMutex);
    const int holders = g_sessionLocks.value(key, 0);
    if (shared && holders > 1)
        g_sessionLocks.insert(key, holders - 1);
    else
        g_sessionLocks.remove(key);
    g_sessionLockFreed.wakeAll();
}

namespace {

bool containsTable(const QStringList &tables, const char *name)
{
    for (const QString &t : tables)
        if (t.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The value a known column takes where an older table held NULL.
QString columnOrDefault(const schema::Column &c)
{
    const QString name = QString::fromLatin1(c.name);
    if (c.type == schema::Type::Text)
        return QStringLiteral("COALESCE(%1, '')").arg(name);
    return QStringLiteral("COALESCE(%1, %2)").arg(name).arg(c.defaultValue);
}

} // namespace

bool Database::refreshStatistics()
{
    const QString sql = m_dialect ? m_dialect->refreshStatistics() : QString();
    return sql.isEmpty() || exec(sql);
}

bool Database::setAuditUser(const QString &user, const QString &workstation)
{
    if (m_mode == DatabaseMode::Network)
        return exec(QStringLiteral("SELECT set_config('zorvand.user', ?, false), set_config('zorvand.workstation', ?, false)"),
                    {user, workstation});
    Transaction tx(*this);
    return tx.ok() && exec(QStringLiteral("DELETE FROM zAuditSession"))
           && exec(QStringLiteral("INSERT INTO zAuditSession (UserName, Workstation) VALUES (?, ?)"), {user, workstation})
           && tx.commit();
}

bool Database::auditUser(QString *user, QString *workstation)
{
    QSqlQuery q(handle());
    const QString sql = m_mode == DatabaseMode::Network
                            ? QStringLiteral("SELECT COALESCE(current_setting('zorvand.user', true), ''), "
                                             "COALESCE(current_setting('zorvand.workstation', true), '')")
                            : QStringLiteral("SELECT UserName, Workstation FROM zAuditSession LIMIT 1");
    if (!exec(sql, {}, &q))
        return false;
    const bool any = q.next();
    *user = any ? q.value(0).toString() : QString();
    *workstation = any ? q.value(1).toString() : QString();
    return true;
}

bool Database::ensureSchema(Role role, OpenMode mode)
{
    const bool ok = ensureSchemaNow(role, mode);
    // An upgrade may have changed tables that kept statements were prepared against.
    forgetStatements();
    return ok;
}

bool Database::ensureSchemaNow(Role role, OpenMode mode)
{
    m_problem = Problem::None;
    if (!isOpen()) {
        m_problem = Problem::Failed;
        setError(QStringLiteral("database is not open"));
        return false;
    }
    // What is this database? Nothing is written before the answer is known.
    QStringList present = handle().tables(QSql::Tables);
    present.removeIf([](const QString &t) { return t.startsWith(QLatin1String("sqlite_")); });
    const bool ours = containsTable(present, "zschema");
    // Databases of the older program carry no version table but always hold the students.
    const bool older = !ours && containsTable(present, "tStudents");
    if (!ours && !older) {
        if (!present.isEmpty()) {
            m_problem = Problem::NotASchool;
            setError(QStringLiteral("%1 is not a school's database (it holds other tables, e.g. %2); "
                                    "it was left as it was")
                         .arg(m_location, present.first()));
            return false;
        }
        if (mode == OpenMode::Existing) {
            m_problem = Problem::Missing;
            setError(QStringLiteral("%1 is empty: no school's database there").arg(m_location));
            return false;
        }
    }
    int version = 0;
    if (ours) {
        const QVariant stored = scalar(QStringLiteral("SELECT MAX(version) FROM zschema"));
        version = stored.isNull() ? 0 : stored.toInt();
    }
    if (version > schema::kVersion) {
        m_problem = Problem::Newer;
        setError(QStringLiteral("database schema %1 is newer than this program (%2)")
                     .arg(version)
                     .arg(schema::kVersion));
        return false;
    }
    if (version < schema::kVersion && !upgrade(role)) {
        if (m_problem == Problem::None)
            m_problem = Problem::Failed;
        return false;
    }
    if (m_mode == DatabaseMode::SingleUser) {
        // One workstation uses the file: a write-ahead log keeps commits cheap. A backup copies
        // the file after a checkpoint.
        QSqlQuery q(handle());
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    return true;
}

bool Database::upgrade(Role role)
{
    std::vector<const schema::Table *> tables;
    if (role == Role::Main)
        tables = schema::mainTables();
    else
        tables = {&schema::archiveStudents()};

    Transaction tx(*this);
    if (!tx.ok())
        return false;
    if (m_mode == DatabaseMode::Network) {
        // Workstations starting together on a new server take turns; the later ones find the
        // schema made and change nothing. The lock comes before anything is created.
        if (!lock(Lock::Schema))
            return false;
    }
    if (!exec(QStringLiteral("CREATE TABLE IF NOT EXISTS zschema (version INTEGER NOT NULL)")))
        return false;
    const QVariant now = scalar(QStringLiteral("SELECT MAX(version) FROM zschema"));
    if (!now.isNull() && now.toInt() >= schema::kVersion)
        return tx.commit();

    for (const schema::Table *t : tables)
        if (!upgradeTable(*t))
            return false;
    if (role == Role::Main) {
        for (const schema::RowCounter &c : schema::rowCounters()) {
            if (scalar(QStringLiteral("SELECT COUNT(*) FROM tSetting WHERE ID = ?"), {c.id}).toInt() > 0)
                continue;
            if (!exec(QStringLiteral("INSERT INTO tSetting (ID, Name, intValue, strValue) "
                                     "SELECT ?, ?, COALESCE(MAX(ID), 0), '' FROM %1")
                          .arg(QString::fromLatin1(c.table)),
                      {c.id, QStringLiteral("S%1").arg(c.id)}))
                return false;
        }
    }

    // Repeated IDs where they must be unique are reported, and nothing is changed: the school's
    // staff decide which row is right.
    QStringList repeated;
    for (const schema::Index &ix : schema::indexes(role == Role::Main)) {
        if (!ix.unique)
            continue;
        QSqlQuery q;
        if (!exec(QStringLiteral("SELECT %1, COUNT(*) FROM %2 GROUP BY %1 HAVING COUNT(*) > 1 ORDER BY %1")
                      .arg(QString::fromLatin1(ix.columns), QString::fromLatin1(ix.table)),
                  {}, &q))
            return false;
        const int n = QString::fromLatin1(ix.columns).count(QLatin1Char(',')) + 1;
        while (q.next() && repeated.size() < 50) {
            QStringList key;
            for (int i = 0; i < n; ++i)
                key << q.value(i).toString();
            repeated << QStringLiteral("%1 %2 = %3 (%4 rows)")
                            .arg(QString::fromLatin1(ix.table), QString::fromLatin1(ix.columns),
                                 key.join(QStringLiteral(", ")), q.value(n).toString());
        }
    }
    if (!repeated.isEmpty()) {
        m_problem = Problem::Duplicates;
        setError(QStringLiteral("%1: repeated values where they must be unique; nothing was changed: %2")
                     .arg(m_location, repeated.join(QStringLiteral("; "))));
        return false;
    }
    for (const char *old : schema::droppedIndexes()) {
        if (indexExists(QString::fromLatin1(old))
            && !exec(QStringLiteral("DROP INDEX %1").arg(QString::fromLatin1(old))))
            return false;
    }
    for (const schema::Index &ix : schema::indexes(role == Role::Main))
        if (!exec(QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)%5")
                      .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(),
                           QString::fromLatin1(ix.name), QString::fromLatin1(ix.table),
                           ix.searchKey ? m_dialect->searchKey(QString::fromLatin1(ix.columns))
                                        : QString::fromLatin1(ix.columns),
                           ix.where ? QStringLiteral(" WHERE ") + QLatin1String(ix.where) : QString())))
            return false;
    // The audit trail of the main database: its table and the triggers that write it.
    if (role == Role::Main)
        for (const QString &sql : audit_schema::installStatements(m_mode == DatabaseMode::Network))
            if (!exec(sql))
                return false;
    // Each student's running sums and the triggers that keep them; a school that had no sums
    // table gets its sums from its rows, in this transaction.
    if (role == Role::Main) {
        const bool sumsNew = !tableExists(QStringLiteral("zStudentSums"));
        // Sums kept before their rows carried stamps: every row stamped 0, older than any reading.
        if (!sumsNew && !columnsOf(QStringLiteral("zStudentSums")).contains(QStringLiteral("zStamp"), Qt::CaseInsensitive)
            && !exec(student_sums_schema::addStampColumn()))
            return false;
        for (const QString &sql : student_sums_schema::installStatements(m_mode == DatabaseMode::Network))
            if (!exec(sql))
                return false;
        if (sumsNew)
            for (const QString &sql : student_sums_schema::buildStatements())
                if (!exec(sql))
                    return false;
    }
    if (!exec(QStringLiteral("DELETE FROM zschema"))
        || !exec(QStringLiteral("INSERT INTO zschema (version) VALUES (?)"), {schema::kVersion}))
        return false;
    if (!tx.commit())
        return false;
    // The upgrade may have rebuilt tables and indexes; a failed ANALYZE is logged, not fatal.
    refreshStatistics();
    return true;
}

bool Database::upgradeTable(const schema::Table &t)
{
    const QString name = QString::fromLatin1(t.name);
    if (!tableExists(name)) {
        if (!exec(createStatement(*m_dialect, t)))
            return false;
        if (name == QLatin1String("tSetting")) {
            // The numbered rows exist from the start, so counters are only ever updated.
            for (int id : {SettingRows::CounterActivated, SettingRows::CounterNew, SettingRows::CounterBlocking,
                           SettingRows::PeriodEnd})
                if (!exec(QStringLiteral("INSERT INTO tSetting (ID, Name, intValue, strValue) "
                                         "VALUES (?, ?, 0, '')"),
                          {id, QStringLiteral("S%1").arg(id)}))
                    return false;
        }
        return true;
    }
    // An older layout: keep every row and every column, add what is missing.
    QStringList have = columnsOf(name);
    auto has = [&](const QString &c) { return have.contains(c, Qt::CaseInsensitive); };
    if (!has(QString::fromLatin1(schema::kRowKey))) {
        if (m_mode == DatabaseMode::Network) {
            if (!exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN zkey BIGSERIAL PRIMARY KEY").arg(name)))
                return false;
        } else if (!rebuildWithRowKey(t)) {
            return false;
        }
        have = columnsOf(name);
    }
    for (const schema::Column &c : t.columns) {
        const QString col = QString::fromLatin1(c.name);
        if (has(col))
            continue;
        if (!exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                      .arg(name, col, fill(m_dialect->columnType(c.type), col, c.defaultValue))))
            return false;
    }
    if (!m_dialect->columnTypeQuery().isEmpty()) {
        // Money was once held in 32-bit columns; widen them (where columns have a fixed type).
        for (const schema::Column &c : t.columns) {
            if (c.type != schema::Type::Money)
                continue;
            const QString col = QString::fromLatin1(c.name);
            if (columnType(name, col) != m_dialect->moneyTypeName()
                && !exec(m_dialect->widenToMoney(name, col)))
                return false;
        }
    }
    return true;
}

// SQLite cannot add a key column to a table: the table is built again with the hidden key, the
// known columns (NULLs of the older program become the defaults) and every column this program
// does not know, with its declared type and its values.
bool Database::rebuildWithRowKey(const schema::Table &t)
{
    const QString name = QString::fromLatin1(t.name);
    const QString old = name + QStringLiteral("_old");
    QSqlQuery info;
    if (!exec(QStringLiteral("PRAGMA table_info(%1)").arg(name), {}, &info))
        return false;
    QStringList oldColumns;
    QStringList extraDefs;
    QStringList extras;
    while (info.next()) {
        const QString col = info.value(1).toString();
        oldColumns << col;
        if (t.indexOf(col) < 0) {
            extras << col;
            extraDefs << QStringLiteral("\"%1\" %2").arg(QString(col).replace(QLatin1Char('"'), QStringLiteral("\"\"")),
                                                         info.value(2).toString());
        }
    }
    info.finish();
    QStringList targets;
    QStringList sources;
    for (const schema::Column &c : t.columns) {
        if (!oldColumns.contains(QString::fromLatin1(c.name), Qt::CaseInsensitive))
            continue;
        targets << QString::fromLatin1(c.name);
        sources << columnOrDefault(c);
    }
    for (const QString &e : extras) {
        const QString quoted = QStringLiteral("\"%1\"").arg(QString(e).replace(QLatin1Char('"'), QStringLiteral("\"\"")));
        targets << quoted;
        sources << quoted;
    }
    // Indexes of the old table go with it; the current ones are made again after the upgrade.
    QSqlQuery ix;
    if (!exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                             "AND sql IS NOT NULL"),
              {name}, &ix))
        return false;
    QStringList oldIndexes;
    while (ix.next())
        oldIndexes << ix.value(0).toString();
    ix.finish();
    for (const QString &i : oldIndexes)
        if (!exec(QStringLiteral("DROP INDEX \"%1\"").arg(QString(i).replace(QLatin1Char('"'), QStringLiteral("\"\"")))))
            return false;
    QString create = createStatement(*m_dialect, t);
    if (!extraDefs.isEmpty()) {
        create.chop(1); // the closing parenthesis
        create += QStringLiteral(", ") + extraDefs.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(name, old)) && exec(create)
           && (targets.isEmpty()
               || exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                           .arg(name, targets.join(QStringLiteral(", ")),
                                sources.join(QStringLiteral(", ")), old)))
           && exec(QStringLiteral("DROP TABLE %1").arg(old));
}

bool openSchoolDatabases(const InstallationProfile &profile, const QString &databaseFolder,
                         Database &main, Database &archive, QString *error,
                         Database::OpenMode mode, Database::Problem *problem, QString *location)
{
    auto fail = [&](Database &db, const char *which) {
        if (error)
            *error = QStringLiteral("%1 database: %2").arg(QLatin1String(which), db.lastError());
        if (problem)
            *problem = db.problem();
        if (location)
            *location = db.location();
        return false;
    };
    if (profile.databaseMode == DatabaseMode::SingleUser && mode == Database::OpenMode::Create)
        QDir().mkpath(databaseFolder);
    if (!main.open(profile, Database::Role::Main, databaseFolder, mode)
        || !main.ensureSchema(Database::Role::Main, mode))
        return fail(main, "main");
    // The archive belongs to the school: a school whose archive is missing or empty gets one.
    if (!archive.open(profile, Database::Role::Archive, databaseFolder, mode)
        || !archive.ensureSchema(Database::Role::Archive, mode)) {
        if (archive.problem() != Database::Problem::Missing)
            return fail(archive, "archive");
        if (!archive.open(profile, Database::Role::Archive, databaseFolder, Database::OpenMode::Create)
            || !archive.ensureSchema(Database::Role::Archive, Database::OpenMode::Create))
            return fail(archive, "archive");
    }
    if (problem)
        *problem = Database::Problem::None;
    return true;
}

Database *Database::main()
{
    return g_main;
}

Database *Database::archive()
{
    return g_archive;
}

void Database::setMain(Database *db)
{
    g_main = db;
}

void Database::setArchive(Database *db)
{
    g_archive = db;
}

DurableCommits::DurableCommits(Database &db) : m_db(db)
{
    const Dialect &d = db.dialect();
    const QVariant level = db.scalar(d.commitLevelQuery());
    if (!level.isValid())
        return;
    if (d.commitsReachDisk(level.toString())) {
        m_ok = true;
        return;
    }
    if (!db.exec(d.setCommitLevel(d.durableCommits())))
        return;
    m_restore = level.toString();
    m_ok = true;
}

DurableCommits::~DurableCommits()
{
    if (!m_restore.isEmpty())
        m_db.exec(m_db.dialect().setCommitLevel(m_restore));
}

ReadOnlyRun::ReadOnlyRun(Database &db, int limitMs) : m_db(db)
{
    if (db.mode() == DatabaseMode::Network) {
        m_tx = std::make_unique<Transaction>(db);
        m_ok = m_tx->ok() && db.exec(QStringLiteral("SET TRANSACTION READ ONLY"))
               && db.exec(QStringLiteral("SET LOCAL statement_timeout = %1").arg(qMax(1, limitMs)));
        return;
    }
    if (!db.exec(QStringLiteral("PRAGMA query_only = 1")))
        return;
    m_ok = true;
    const QVariant h = db.handle().driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        m_sqlite = *static_cast<sqlite3 *const *>(h.data());
    if (!m_sqlite)
        return;
    m_deadline = QDeadlineTimer(limitMs);
    // SQLite calls the handler every few thousand virtual-machine steps; non-zero stops the statement.
    sqlite3_progress_handler(static_cast<sqlite3 *>(m_sqlite), 1000, &ReadOnlyRun::progress, this);
}

ReadOnlyRun::~ReadOnlyRun()
{
    if (m_db.mode() == DatabaseMode::Network)
        return; // nothing to keep: the transaction rolls back
    if (m_sqlite)
        sqlite3_progress_handler(static_cast<sqlite3 *>(m_sqlite), 0, nullptr, nullptr);
    if (m_ok)
        m_db.exec(QStringLiteral("PRAGMA query_only = 0"));
}

int ReadOnlyRun::progress(void *self)
{
    auto *run = static_cast<ReadOnlyRun *>(self);
    if (run->m_deadline.hasExpired())
        run->m_expired = true;
    return run->m_expired ? 1 : 0;
}

bool ReadOnlyRun::timedOut(bool finished) const
{
    if (m_db.mode() != DatabaseMode::Network)
        return m_expired;
    // The server's text for a cancelled statement ("canceling statement due to statement
    // timeout", SQLSTATE 57014).
    const QString e = m_db.lastError();
    return !finished && (e.contains(QLatin1String("57014")) || e.contains(QLatin1String("statement timeout")));
}
