#pragma once
#include "data/database.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// The two engines every data test runs against.
enum class Backend { Sqlite, Postgres };
QString backendName(Backend b);

// The PostgreSQL server of the test run, from ZV_TEST_PG ("host=...;port=...;uid=...;pwd=...").
// Tests on that backend are skipped with a reason when it is not set, unless ZV_REQUIRE_PG=1
// (set by the test script), in which case they fail.
bool postgresConfigured(QString *why = nullptr);
bool postgresRequired();

// A fresh database with the current schema: a SQLite file in a temporary folder, or a new
// database on the test server that is dropped afterwards.
class TempDatabase
{
public:
    explicit TempDatabase(Backend backend, Database::Role role = Database::Role::Main);
    ~TempDatabase();

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    Database &db() { return *m_db; }
    Backend backend() const { return m_backend; }
    // A second, independent connection to the same database (another workstation).
    std::unique_ptr<Database> connectAgain() const;
    QString folder() const { return m_dir.path(); }
    QString sqliteFile() const { return m_file; }
    QString serverConnect() const { return m_connect; }

private:
    Backend m_backend;
    Database::Role m_role;
    QTemporaryDir m_dir;
    QString m_file;
    QString m_connect;
    QString m_dbName;
    std::unique_ptr<Database> m_db;
    bool m_ok = false;
    QString m_error;
};

// Use in a test body: sets up `tdb` or skips/fails with the reason.
#define ZV_OPEN_TEMP_DB(tdb, backend)                                                              \
    TempDatabase tdb(backend);                                                                     \
    if (!tdb.ok()) {                                                                               \
        if (backend == Backend::Postgres && !postgresRequired() && !postgresConfigured())          \
            GTEST_SKIP() << tdb.error().toStdString();                                             \
        FAIL() << tdb.error().toStdString();                                                       \
    }
