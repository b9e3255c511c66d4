#include "database.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <atomic>

Q_LOGGING_CATEGORY(lcDb, "zorvand.db")

namespace {
std::atomic<int> g_serial{0};
Database *g_main = nullptr;
Database *g_archive = nullptr;

struct ServerParams {
    QString host = QStringLiteral("localhost");
    int port = 5432;
    QString dbname;
    QString user;
    QString password;
    QString options;
};

// Parses "key=value;key=value" (an "ODBC;" prefix and unknown keys are ignored).
ServerParams parseConnect(const QString &connect, Database::Role role)
{
    ServerParams p;
    QString dsn;
    for (const QString &part : connect.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = part.left(eq).trimmed().toLower();
        const QString value = part.mid(eq + 1);
        if (key == QLatin1String("dsn"))
            dsn = value.trimmed();
        else if (key == QLatin1String("host") || key == QLatin1String("server"))
            p.host = value.trimmed();
        else if (key == QLatin1String("port"))
            p.port = value.trimmed().toInt();
        else if (key == QLatin1String("dbname") || key == QLatin1String("database"))
            p.dbname = value.trimmed();
        else if (key == QLatin1String("uid") || key == QLatin1String("user"))
            p.user = value.trimmed();
        else if (key == QLatin1String("pwd") || key == QLatin1String("password"))
            p.password = value;
        else if (key == QLatin1String("options"))
            p.options = value.trimmed();
    }
    if (p.dbname.isEmpty())
        p.dbname = (role == Database::Role::Archive || dsn == QLatin1String("DB10_ARCHZVD"))
                       ? QStringLiteral("velmora_archive")
                       : QStringLiteral("velmora");
    return p;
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

// Indexes for the lookups the program makes most.
const char *const kIndexes[] = {
    "CREATE INDEX IF NOT EXISTS ix_timesheet_edu_date ON tTimeSheet (EducatorID, Date)",
    "CREATE INDEX IF NOT EXISTS ix_timesheet_student ON tTimeSheet (StudentID)",
    "CREATE INDEX IF NOT EXISTS ix_timesheet_date ON tTimeSheet (Date)",
    "CREATE INDEX IF NOT EXISTS ix_accounting_student ON tAccounting (StudentID)",
    "CREATE INDEX IF NOT EXISTS ix_accounting_date ON tAccounting (Date)",
    "CREATE INDEX IF NOT EXISTS ix_worktime_edu ON tEduWorkTime (EducatorID, Year, Month)",
    "CREATE INDEX IF NOT EXISTS ix_stdtheo_student ON tStdTheoSession (StudentID)",
};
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

void Database::setError(const QString &error)
{
    m_error = error;
    qCWarning(lcDb).noquote() << error;
}

bool Database::open(const InstallationProfile &profile, Role role, const QString &databaseFolder)
{
    if (profile.databaseMode == DatabaseMode::Network)
        return openPostgres(role == Role::Main ? profile.mainConnect() : profile.archiveConnect(),
                            role);
    const QString file = QDir(databaseFolder)
                             .filePath(role == Role::Main ? QStringLiteral("velmora.db")
                                                          : QStringLiteral("archive.db"));
    return openSqlite(file);
}

bool Database::openSqlite(const QString &file)
{
    close();
    m_mode = DatabaseMode::SingleUser;
    m_dialect = &Dialect::sqlite();
    const QFileInfo info(file);
    if (!info.dir().exists()) {
        setError(QStringLiteral("database folder missing: %1").arg(info.absolutePath()));
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open()) {
        setError(QStringLiteral("cannot open %1: %2").arg(file, db.lastError().text()));
        return false;
    }
    // A file that is not a database (or is damaged) fails here rather than on first use.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        setError(QStringLiteral("%1 is not a readable database: %2").arg(file, q.lastError().text()));
        q.finish();
        db.close();
        return false;
    }
    q.finish();
    // One workstation uses the file: a write-ahead log keeps commits cheap, and NORMAL
    // synchronisation is safe with it (a power cut can lose at most the last commits, never
    // corrupt the file). A backup copies the file after a checkpoint.
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.finish();
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    return true;
}

bool Database::openPostgres(const QString &connectString, Role role)
{
    close();
    m_mode = DatabaseMode::Network;
    m_dialect = &Dialect::postgres();
    const ServerParams p = parseConnect(connectString, role);
    auto connect = [&](const QString &dbname) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(p.host);
        db.setPort(p.port);
        db.setDatabaseName(dbname);
        db.setUserName(p.user);
        db.setPassword(p.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
        return db.open();
    };
    if (connect(p.dbname))
        return true;
    QString err = handle().lastError().text();
    close();
    // A missing database is created, on the same server as the same user.
    static const QRegularExpression safeName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (err.contains(QStringLiteral("does not exist")) && safeName.match(p.dbname).hasMatch()) {
        if (connect(QStringLiteral("postgres"))) {
            QSqlQuery q(handle());
            const bool created = q.exec(QStringLiteral("CREATE DATABASE %1").arg(p.dbname));
            const QString createErr = q.lastError().text();
            q.finish();
            close();
            if (created && connect(p.dbname))
                return true;
            err = created ? handle().lastError().text() : createErr;
            close();
        }
    }
    // The error text of the driver never holds the password; the connect string is not logged.
    setError(QStringLiteral("cannot reach database %1 on %2: %3").arg(p.dbname, p.host, err));
    return false;
}

bool Database::exec(const QString &sql, const QVariantList &params, QSqlQuery *result)
{
    if (!isOpen()) {
        setError(QStringLiteral("database is not open"));
        return false;
    }
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    // Statements without values run directly (the server cannot prepare every statement).
    if (params.isEmpty()) {
        if (!q.exec(sql)) {
            setError(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
            return false;
        }
        if (result)
            *result = std::move(q);
        return true;
    }
    if (!q.prepare(sql)) {
        setError(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
        return false;
    }
    for (const QVariant &v : params) {
        // Texts are never NULL in the database: an unset text is stored empty.
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            q.addBindValue(QString(QLatin1String("")));
        else
            q.addBindValue(v);
    }
    if (!q.exec()) {
        setError(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
        return false;
    }
    if (result)
        *result = std::move(q);
    return true;
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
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

bool Database::begin()
{
    if (!isOpen()) {
        setError(QStringLiteral("database is not open"));
        return false;
    }
    if (m_depth++ > 0)
        return true;
    m_failed = false;
    const bool ok = exec(m_mode == DatabaseMode::SingleUser ? QStringLiteral("BEGIN IMMEDIATE")
                                                            : QStringLiteral("BEGIN"));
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

bool Database::ensureSchema(Role role)
{
    if (!exec(QStringLiteral("CREATE TABLE IF NOT EXISTS zschema (version INTEGER NOT NULL)")))
        return false;
    const QVariant stored = scalar(QStringLiteral("SELECT MAX(version) FROM zschema"));
    const int version = stored.isNull() ? 0 : stored.toInt();
    if (version > schema::kVersion) {
        setError(QStringLiteral("database schema %1 is newer than this program (%2)")
                     .arg(version)
                     .arg(schema::kVersion));
        return false;
    }
    if (version == schema::kVersion)
        return true;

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
        // schema made and change nothing.
        if (!exec(QStringLiteral("SELECT pg_advisory_xact_lock(8611222)")))
            return false;
        const QVariant now = scalar(QStringLiteral("SELECT MAX(version) FROM zschema"));
        if (!now.isNull() && now.toInt() >= schema::kVersion)
            return tx.commit();
    }
    for (const schema::Table *t : tables) {
        const QString name = QString::fromLatin1(t->name);
        if (!tableExists(name)) {
            if (!exec(createStatement(*m_dialect, *t)))
                return false;
            if (name == QLatin1String("tSetting")) {
                // The numbered rows exist from the start, so counters are only ever updated.
                for (int id : {100, 106, 108, 110})
                    if (!exec(QStringLiteral("INSERT INTO tSetting (ID, Name, intValue, strValue) "
                                             "VALUES (?, ?, 0, '')"),
                              {id, QStringLiteral("S%1").arg(id)}))
                        return false;
            }
            continue;
        }
        // An older layout: keep every row, add what is missing.
        QStringList have = columnsOf(name);
        auto has = [&](const QString &c) {
            return have.contains(c, Qt::CaseInsensitive);
        };
        if (!has(QString::fromLatin1(schema::kRowKey))) {
            if (m_mode == DatabaseMode::Network) {
                if (!exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN zkey BIGSERIAL PRIMARY KEY").arg(name)))
                    return false;
            } else {
                QStringList common;
                for (const schema::Column &c : t->columns)
                    if (has(QString::fromLatin1(c.name)))
                        common << QString::fromLatin1(c.name);
                const QString old = name + QStringLiteral("_old");
                const QString list = common.join(QStringLiteral(", "));
                if (!exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(name, old))
                    || !exec(createStatement(*m_dialect, *t))
                    || !exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(name, list, old))
                    || !exec(QStringLiteral("DROP TABLE %1").arg(old)))
                    return false;
                continue;
            }
        }
        for (const schema::Column &c : t->columns) {
            const QString col = QString::fromLatin1(c.name);
            if (has(col))
                continue;
            if (!exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                          .arg(name, col, fill(m_dialect->columnType(c.type), col, c.defaultValue))))
                return false;
        }
        if (m_mode == DatabaseMode::Network) {
            // Money was once held in 32-bit columns; widen them.
            for (const schema::Column &c : t->columns) {
                if (c.type != schema::Type::Money)
                    continue;
                const QVariant type = scalar(
                    QStringLiteral("SELECT data_type FROM information_schema.columns WHERE "
                                   "table_schema = current_schema() AND table_name = ? AND column_name = ?"),
                    {name.toLower(), QString::fromLatin1(c.name).toLower()});
                if (type.toString() != QLatin1String("bigint")
                    && !exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE BIGINT").arg(name, QString::fromLatin1(c.name))))
                    return false;
            }
        }
    }
    if (role == Role::Main)
        for (const char *ix : kIndexes)
            if (!exec(QString::fromLatin1(ix)))
                return false;
    // New IDs are the largest ID plus one: an index keeps that cheap on large tables.
    for (const schema::Table *t : tables)
        if (t->hasId()
            && !exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_id ON %2 (ID)")
                         .arg(QString::fromLatin1(t->name).toLower(), QString::fromLatin1(t->name))))
            return false;
    if (!exec(QStringLiteral("DELETE FROM zschema"))
        || !exec(QStringLiteral("INSERT INTO zschema (version) VALUES (?)"), {schema::kVersion}))
        return false;
    return tx.commit();
}

bool openSchoolDatabases(const InstallationProfile &profile, const QString &databaseFolder,
                         Database &main, Database &archive, QString *error)
{
    if (profile.databaseMode == DatabaseMode::SingleUser)
        QDir().mkpath(databaseFolder);
    for (auto [db, role] : {std::pair{&main, Database::Role::Main}, std::pair{&archive, Database::Role::Archive}}) {
        if (!db->open(profile, role, databaseFolder) || !db->ensureSchema(role)) {
            if (error)
                *error = QStringLiteral("%1 database: %2")
                             .arg(role == Database::Role::Main ? QStringLiteral("main") : QStringLiteral("archive"),
                                  db->lastError());
            return false;
        }
    }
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
