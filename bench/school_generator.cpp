/*
 * Turns a Size into a written school. build() makes every row in memory through buildSchool.
 * generate() then writes SQLite files and generatePostgres() writes server databases: each creates
 * an empty archive and the main database with the program's schema, then hands the rows to
 * writeWithoutAudit. That function loads them with the audit and student-sum triggers dropped,
 * puts the sums triggers back, runs the program's balance update and only then reinstalls the
 * audit triggers. Stats is reset at the start of each run and gathers timings and counts along the
 * way. The remaining functions parse sizes and rewrite connect strings.
 */
#include "school_generator.h"

#include "accounting/balance_update.h"

#include "school_model.h"
#include "school_writer.h"

#include "calendar/solar_date.h"
#include "data/database.h"
#include "data/audit_schema.h"
#include "data/student_sums_schema.h"
#include "data/schema.h"
#include "sessions/work_shifts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace benchschool {

// The match ignores case, so any spelling of a written table's name finds it. A table that was not
// written gives 0 rather than an error.
qint64 Stats::rows(const QString &table) const
{
    for (const TableRows &t : tables)
        if (t.table.compare(table, Qt::CaseInsensitive) == 0)
            return t.rows;
    return 0;
}

Size smallSchool()
{
    return Size();
}

Size largeSchool()
{
    // 240 months from 1384/01 end with 1403/12, the same last month as the small school, so both
    // book into 1404/01.
    Size s;
    s.students = 60000;
    s.educators = 50;
    s.months = 240;
    s.startYear = 1384;
    s.startMonth = 1;
    return s;
}

bool parseSize(const QString &text, Size &size)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("small")) {
        size = smallSchool();
        return true;
    }
    if (t == QLatin1String("large")) {
        size = largeSchool();
        return true;
    }
    // Anything other than the two names must be three colon-separated integers, each at least one,
    // for example "720:5:24".
    const QStringList parts = t.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return false;
    bool a = false, b = false, c = false;
    Size s;
    s.students = parts[0].toInt(&a);
    s.educators = parts[1].toInt(&b);
    s.months = parts[2].toInt(&c);
    if (!a || !b || !c || s.students < 1 || s.educators < 1 || s.months < 1)
        return false;
    // The data ends with the month before 1404/01 whatever its length.
    const int first = 1404 * 12 - s.months;
    // Worked: 24 months gives first = 16848 − 24 = 16824, so startYear = 1402 and startMonth =
    // 16824 % 12 + 1 = 1, which is the small school's start. 240 months gives 16608, which is
    // 1384/01.
    s.startYear = first / 12;
    s.startMonth = first % 12 + 1;
    // The derived start can still fall before the calendar's first weekday year. checkSize's
    // reason is dropped here and the parse simply fails.
    QString error;
    if (!checkSize(s, error))
        return false;
    size = s;
    return true;
}

bool checkSize(const Size &size, QString &error)
{
    if (size.students < 1 || size.educators < 1 || size.months < 1) {
        error = QStringLiteral("the school needs at least one student, educator and month");
        return false;
    }
    // Months are counted as year·12 + month − 1. Adding the history length lands on the booking
    // month after the last one: 1402/01 with 24 months gives 16848, which is 1404/01. That year
    // must not pass kLastShiftYear.
    const int next = size.startYear * 12 + size.startMonth - 1 + size.months; // the booking month
    if (size.startYear < SolarDate::kFirstWeekdayYear || next / 12 > sessions::kLastShiftYear) {
        error = QStringLiteral("the months must lie between %1/01 and %2/11")
                    .arg(SolarDate::kFirstWeekdayYear)
                    .arg(sessions::kLastShiftYear);
        return false;
    }
    return true;
}

QString mainDatabaseFile(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("DB/velmora.db"));
}

int monthDate(const Size &size, int i, int day)
{
    // m0 may exceed 11, and the division carries the excess into the year. With startMonth 11 and
    // i = 3, m0 is 13, giving the next year and month 2.
    const int m0 = size.startMonth - 1 + i;
    return SolarDate::MakeValue(size.startYear + m0 / 12, m0 % 12 + 1, day);
}

QString databaseNameOf(const QString &connect)
{
    QString name;
    // Parts are split on ';' and their keys are compared trimmed and lower-cased. When dbname or
    // database appears more than once, the last value wins. A string with neither gives "".
    for (const QString &part : connect.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = part.section(QLatin1Char('='), 0, 0).trimmed().toLower();
        if (key == QLatin1String("dbname") || key == QLatin1String("database"))
            name = part.section(QLatin1Char('='), 1).trimmed();
    }
    return name;
}

QString withDatabaseName(const QString &connect, const QString &name)
{
    QStringList kept;
    // Every dbname or database part is removed, in any case, and one "dbname=" part is appended.
    // For example, "host=h;DATABASE=a" with the name "b" becomes "host=h;dbname=b".
    for (const QString &part : connect.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = part.section(QLatin1Char('='), 0, 0).trimmed().toLower();
        if (key != QLatin1String("dbname") && key != QLatin1String("database"))
            kept << part;
    }
    kept << QStringLiteral("dbname=") + name;
    return kept.join(QLatin1Char(';'));
}

namespace {

bool build(const Size &size, SchoolData &school, Stats &stats, QString &error)
{
    // The size is checked before anything is made, so an out-of-range size fails at once with
    // checkSize's reason. buildSeconds times only the in-memory build.
    if (!checkSize(size, error))
        return false;
    QElapsedTimer timer;
    timer.start();
    buildSchool(size, school);
    stats.buildSeconds = timer.elapsed() / 1000.0;
    stats.today = school.today;
    stats.lastSessionId = school.lastSessionId;
    stats.overbooked = school.overbooked;
    return true;
}

// Drops the tables the program's schema holds in a server database, so that ensureSchema
// makes them afresh.
bool dropServerTables(Database &db, Database::Role role, QString &error)
{
    // The server's message level is lowered first, so that DROP TABLE IF EXISTS on tables that are
    // absent stays quiet. The first failed statement stops the run with the connection's last
    // error.
    if (!db.exec(QStringLiteral("SET client_min_messages = warning"))) {
        error = db.lastError();
        return false;
    }
    // zschema and zaudit are dropped for either role. The main role adds every main table of the
    // schema; the archive role adds only its students table.
    QStringList names{QStringLiteral("zschema"), QStringLiteral("zaudit")};
    if (role == Database::Role::Main)
        for (const schema::Table *t : schema::mainTables())
            names << QString::fromLatin1(t->name);
    else
        names << QString::fromLatin1(schema::archiveStudents().name);
    for (const QString &n : names)
        if (!db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(n))) {
            error = db.lastError();
            return false;
        }
    return true;
}

// Finishes the school as an office would: the program's own balance update sets every
// student's Active, Debit and Credit from the rows written, so that measurements taken before
// and after a first update in the program see the same school.
bool updateBalances(Database &db, Stats &stats, QString &error)
{
    QElapsedTimer timer;
    timer.start();
    // The update runs with default options and the built school's today, not the clock's date, so
    // the balances match the day the rows were made around.
    const accounting::UpdateResult r = accounting::updateBalances(db, accounting::UpdateOptions(), stats.today);
    stats.balanceSeconds = timer.elapsed() / 1000.0;
    // Only Failed counts as an error. activeStudents takes the update's own count.
    if (r.status == accounting::UpdateResult::Failed) {
        error = QStringLiteral("the balance update failed: %1").arg(db.lastError());
        return false;
    }
    stats.activeStudents = r.active;
    return true;
}

// The made-up history is written, and its balances set, with the audit trail's triggers away:
// the trail records what users change, and starts empty like a real school's after its upgrade.
bool writeWithoutAudit(Database &db, const SchoolData &school, Stats &stats, QString &error)
{
    // server selects the dialect of the trigger statements.
    const bool server = db.mode() == DatabaseMode::Network;
    // The students' sums are made once after the load (writeSchool), not row by row.
    for (const QString &sql : audit_schema::dropTriggerStatements(server) + student_sums_schema::dropTriggerStatements(server))
        if (!db.exec(sql)) {
            error = db.lastError();
            return false;
        }
    // The order matters. The triggers are dropped first so the bulk insert fires none. The sums
    // triggers return before the balance update. The audit triggers return only after it, so the
    // update's own writes leave the trail empty.
    if (!writeSchool(db, school, stats, error))
        return false;
    for (const QString &sql : student_sums_schema::installStatements(server))
        if (!db.exec(sql)) {
            error = db.lastError();
            return false;
        }
    if (!updateBalances(db, stats, error))
        return false;
    for (const QString &sql : audit_schema::installStatements(server))
        if (!db.exec(sql)) {
            error = db.lastError();
            return false;
        }
    return true;
}

} // namespace

bool generate(const QString &dir, const Size &size, Stats &stats, QString &error)
{
    QElapsedTimer timer;
    timer.start();
    // stats is reset so that figures from an earlier run on the same object never carry over.
    stats = Stats();
    SchoolData school;
    if (!build(size, school, stats, error))
        return false;

    const QString dbFolder = QDir(dir).filePath(QStringLiteral("DB"));
    if (!QDir().mkpath(dbFolder)) {
        error = QStringLiteral("cannot create %1").arg(dbFolder);
        return false;
    }
    const QString file = mainDatabaseFile(dir);
    const QString archiveFile = QDir(dbFolder).filePath(QStringLiteral("archive.db"));
    // Each file is removed together with its -journal, -wal and -shm companions, so nothing from
    // an earlier database stays beside the new one. A file that exists but cannot be removed stops
    // the run.
    for (const QString &base : {file, archiveFile})
        for (const char *suffix : {"", "-journal", "-wal", "-shm"}) {
            const QString f = base + QLatin1String(suffix);
            if (QFile::exists(f) && !QFile::remove(f)) {
                error = QStringLiteral("cannot replace %1").arg(f);
                return false;
            }
        }
    {
        // The archive gets its schema in its own scope, so it is closed before the main database
        // opens. It stays empty.
        Database archive;
        if (!archive.openSqlite(archiveFile, Database::OpenMode::Create)
            || !archive.ensureSchema(Database::Role::Archive, Database::OpenMode::Create)) {
            error = archive.lastError();
            return false;
        }
    }
    Database db;
    if (!db.openSqlite(file, Database::OpenMode::Create)
        || !db.ensureSchema(Database::Role::Main, Database::OpenMode::Create)) {
        error = db.lastError();
        return false;
    }
    // The file is written once by this process: no journal while it is built, and a large
    // page cache for making the indexes.
    db.exec(QStringLiteral("PRAGMA journal_mode = OFF"));
    db.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    db.exec(QStringLiteral("PRAGMA cache_size = -262144"));
    if (!writeWithoutAudit(db, school, stats, error))
        return false;
    // Left as the program keeps it.
    db.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    // The WAL switch comes before close, and the file size is read only after close, when the file
    // is complete.
    db.close();
    stats.seconds = timer.elapsed() / 1000.0;
    stats.fileBytes = QFileInfo(file).size();
    return true;
}

bool generatePostgres(const QString &connect, const Size &size, Stats &stats, QString &error)
{
    QElapsedTimer timer;
    timer.start();
    stats = Stats();
    SchoolData school;
    if (!build(size, school, stats, error))
        return false;

    const QString name = databaseNameOf(connect);
    // A connect string naming "school" gives main "school" and archive "school_archive". Without a
    // name, the two fixed defaults are used.
    const QString mainConnect = withDatabaseName(connect, name.isEmpty() ? QStringLiteral("velmora") : name);
    const QString archiveConnect =
        withDatabaseName(connect, name.isEmpty() ? QStringLiteral("velmora_archive") : name + QStringLiteral("_archive"));
    {
        Database archive;
        if (!archive.openPostgres(archiveConnect, Database::Role::Archive, Database::OpenMode::Create)
            || !dropServerTables(archive, Database::Role::Archive, error)
            || !archive.ensureSchema(Database::Role::Archive, Database::OpenMode::Create)) {
            // dropServerTables fills error itself. The open and ensureSchema calls do not, so the
            // connection's lastError is used only when error is still empty.
            if (error.isEmpty())
                error = archive.lastError();
            return false;
        }
    }
    Database db;
    if (!db.openPostgres(mainConnect, Database::Role::Main, Database::OpenMode::Create) || !dropServerTables(db, Database::Role::Main, error)
        || !db.ensureSchema(Database::Role::Main, Database::OpenMode::Create)) {
        if (error.isEmpty())
            error = db.lastError();
        return false;
    }
    if (!writeWithoutAudit(db, school, stats, error))
        return false;
    db.close();
    stats.seconds = timer.elapsed() / 1000.0;
    return true;
}

} // namespace benchschool
