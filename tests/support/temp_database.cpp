/*
 * Builds throwaway databases for tests: a SQLite file in the object's temporary folder, or a
 * uniquely named PostgreSQL database created through an admin connection to the server's postgres
 * database. The constructor opens the database and lays down the schema, recording ok and the
 * error text. The destructor closes the connection before dropping the server database.
 * connectAgain opens a second connection from the kept file or connect string.
 */
#include "temp_database.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace {
// Numbers the server databases of one process so two TempDatabases in the same run get different
// names.
std::atomic<int> g_counter{0};

QString adminConnect(const QString &base)
{
    return base + QStringLiteral(";dbname=postgres");
}

// Each call opens its own admin connection; error, when given, receives that connection's last
// error on failure.
bool runOnServer(const QString &sql, QString *error)
{
    Database admin;
    if (!admin.openPostgres(adminConnect(qEnvironmentVariable("ZV_TEST_PG")))) {
        if (error)
            *error = admin.lastError();
        return false;
    }
    if (!admin.exec(sql)) {
        if (error)
            *error = admin.lastError();
        return false;
    }
    return true;
}
} // namespace

QString backendName(Backend b)
{
    return b == Backend::Sqlite ? QStringLiteral("Sqlite") : QStringLiteral("Postgres");
}

bool postgresConfigured(QString *why)
{
    if (qEnvironmentVariableIsEmpty("ZV_TEST_PG")) {
        if (why)
            *why = QStringLiteral("ZV_TEST_PG is not set: no PostgreSQL server for this run");
        return false;
    }
    return true;
}

bool postgresRequired()
{
    return qEnvironmentVariable("ZV_REQUIRE_PG") == QLatin1String("1");
}

TempDatabase::TempDatabase(Backend backend, Database::Role role)
    : m_backend(backend), m_role(role), m_db(std::make_unique<Database>())
{
    if (backend == Backend::Sqlite) {
        // Main and archive roles get different file names in the same temporary folder.
        m_file = m_dir.filePath(role == Database::Role::Main ? QStringLiteral("velmora.db")
                                                             : QStringLiteral("archive.db"));
        m_ok = m_db->openSqlite(m_file, Database::OpenMode::Create)
               && m_db->ensureSchema(role, Database::OpenMode::Create);
        if (!m_ok)
            m_error = m_db->lastError();
        return;
    }
    if (!postgresConfigured(&m_error))
        return;
    // Example: pid 4321 and the third database of the run give zvtest_4321_3; the drop first
    // clears any database already under that name, so CREATE can succeed.
    m_dbName = QStringLiteral("zvtest_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_counter);
    runOnServer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_dbName), nullptr);
    if (!runOnServer(QStringLiteral("CREATE DATABASE %1").arg(m_dbName), &m_error))
        return;
    // The server settings with this database's name appended, kept so connectAgain reaches the
    // same database.
    m_connect = qEnvironmentVariable("ZV_TEST_PG") + QStringLiteral(";dbname=") + m_dbName;
    m_ok = m_db->openPostgres(m_connect, role)
           && m_db->ensureSchema(role, Database::OpenMode::Create);
    if (!m_ok)
        m_error = m_db->lastError();
}

TempDatabase::~TempDatabase()
{
    // The connection is released first so no session from this object is left on the database
    // being dropped.
    m_db.reset();
    if (!m_dbName.isEmpty())
        runOnServer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_dbName), nullptr);
}

std::unique_ptr<Database> TempDatabase::connectAgain() const
{
    auto db = std::make_unique<Database>();
    if (m_backend == Backend::Sqlite)
        db->openSqlite(m_file);
    else
        db->openPostgres(m_connect, m_role);
    return db;
}
