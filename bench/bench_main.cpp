// zorvand-bench: speed and memory of the data layer and the calendar on generated schools.
//
// Every data benchmark also runs its plain SQL floor after it: the same statement straight
// through QSqlQuery, every column read into a value of its type and nothing kept, with the same
// arguments and as many times. Counters: floor_us (the floor's wall time per iteration) and
// x_floor (the benchmark's wall time over the floor's, from the same run).
//
// Environment:
//   ZV_BENCH_SCHOOLS  comma list of schools to measure: small, large or STUDENTS:EDUCATORS:MONTHS
//                     (default "small,large")
//   ZV_BENCH_DIR      folder that keeps the generated schools between runs (a school whose
//                     database is already there is reused); by default a temporary folder that
//                     is removed at exit
//   ZV_BENCH_PG       a PostgreSQL server ("host=...;port=...;uid=...;pwd=..."): each school is
//                     also loaded there (database zvbench_<school>, kept and reused) and the
//                     server benchmarks run on it
//   ZV_BENCH_EXPLAIN  when set, prints each engine's plan for the filters measured here
// Google Benchmark's own flags (--benchmark_filter, --benchmark_min_time, ...) apply.
#include "raw_floor.h"
#include "school_generator.h"
#include "base/registry_key.h"
#include "app/settings_form.h"
#include "tools/planner.h"
#include "sessions/booking.h"
#include "sessions/code_change.h"
#include "sessions/daily_book.h"
#include "sessions/session_lists.h"

#include "accounting/balance.h"
#include "accounting/balance_update.h"
#include "accounting/journal.h"
#include "accounting/receipts.h"
#include "accounting/debtors.h"
#include "accounting/kept_balances.h"
#include "app/startup_rules.h"
#include "app/ui/main_frame.h"
#include "app/ui/zorvand_app.h"
#include "app/ui/zorvand_view.h"
#include "base/prompter.h"
#include "base/settings.h"
#include "staff/ui/document_alerts_window.h"
#include "users/permissions.h"
#include "calendar/solar_date.h"
#include "data/audit_schema.h"
#include "data/database.h"
#include "data/date_range.h"
#include "data/student_sums_schema.h"
#include "data/tables.h"
#include "sessions/allocation.h"
#include "sessions/board_month.h"
#include "staff/educators.h"
#include "staff/salary.h"
#include "students/search_condition.h"
#include "students/student_search.h"
#include "students/student_status.h"
#include "students/ui/student_table_window.h"
#include "formats/spreadsheet.h"
#include "reports/grid_export.h"
#include "theory/exam_statistics.h"
#include "figures/figures.h"
#include "waiting/waiting_list.h"
#include "base/clock.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QWidget>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- memory -------------------------------------------------------------------------------

// A line of /proc/self/status in kB ("VmHWM", "VmRSS"); 0 where there is no /proc.
long statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(key) + ':';
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &line : lines)
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Lowers the peak RSS mark to the current RSS (Linux 4.0 and later), so that VmHWM afterwards
// is the peak of what follows alone.
void resetPeakRss()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// ---- the schools --------------------------------------------------------------------------

struct School {
    QString label;
    benchschool::Size size;
    benchschool::Stats stats;
    QString folder;
    std::unique_ptr<Database> db;     // the SQLite file
    std::unique_ptr<Database> server; // the same school on the server, when one is given
    QString serverConnect;            // its connect string
};

// One school on one engine, with what the benchmarks pick their arguments from.
struct Target {
    School *school = nullptr;
    Database *db = nullptr;
    std::string label; // "large", "large/pg"
    struct EducatorMonth {
        int educator, year, month, shiftTime;
    };
    std::vector<EducatorMonth> educatorMonths; // every shift row, in month order
    std::vector<std::pair<int, int>> months;   // every month with shifts
    int firstStudent = 0, lastStudent = 0;

    bool server() const { return db->mode() == DatabaseMode::Network; }
    // A spread-out walk over the lists from the middle of the school's history: neighbouring
    // iterations touch different months, and the same n always gives the same month.
    const EducatorMonth &educatorMonth(qint64 n) const
    {
        const qint64 size = qint64(educatorMonths.size());
        return educatorMonths.at(size_t((size / 2 + n * 7919) % size));
    }
    std::pair<int, int> month(qint64 n) const
    {
        const qint64 size = qint64(months.size());
        return months.at(size_t((size / 2 + n * 37) % size));
    }
    int student(qint64 n) const { return firstStudent + int((n * 7919) % (lastStudent - firstStudent + 1)); }
    // The same school through the engine's own client library, for the floors.
    std::unique_ptr<RawFloor> raw;
};

// The floor connection of a program's connection (a target's), or null.
RawFloor *rawFloorOf(const Database &db);
qint64 readStatement(Database &db, const QString &sql, const QVariantList &params);
int schoolToday(const Target *t);

std::unique_ptr<QTemporaryDir> g_tempRoot;
std::vector<std::unique_ptr<School>> g_schools;
std::vector<std::unique_ptr<Target>> g_targets;

RawFloor *rawFloorOf(const Database &db)
{
    for (const auto &t : g_targets)
        if (t->db == &db)
            return t->raw.get();
    return nullptr;
}

QString folderName(const benchschool::Size &s)
{
    return QStringLiteral("school-%1s-%2e-%3m-%4%5-%6")
        .arg(s.students)
        .arg(s.educators)
        .arg(s.months)
        .arg(s.startYear)
        .arg(s.startMonth, 2, 10, QLatin1Char('0'))
        .arg(s.seed);
}

void printStats(const benchschool::Stats &st, QTextStream &err)
{
    err << "  " << st.rows(QStringLiteral("tTimeSheet")) << " sessions, " << st.rows(QStringLiteral("tAccounting"))
        << " accounting rows, ";
    if (st.fileBytes > 0)
        err << QString::number(st.fileBytes / 1048576.0, 'f', 1) << " MB, ";
    err << QString::number(st.seconds, 'f', 1) << " s (today " << st.today << ")" << Qt::endl;
}

// What marks a school written completely by this version of the generator; a school an older
// generator wrote is made again.
QString completeMark()
{
    return QStringLiteral("zorvand bench school, complete, generator %1").arg(benchschool::kGeneratorVersion);
}

bool prepareSchool(School &school, const QString &root, QTextStream &err)
{
    school.folder = QDir(root).filePath(folderName(school.size));
    const QString file = benchschool::mainDatabaseFile(school.folder);
    const QString mark = school.folder + QStringLiteral("/complete");
    QFile markFile(mark);
    const bool current = markFile.open(QIODevice::ReadOnly) && markFile.readAll() == completeMark().toUtf8();
    markFile.close();
    if (!QFile::exists(file) || !current) {
        QFile::remove(mark);
        QString error;
        err << "generating the " << school.label << " school (" << school.size.students << " students, "
            << school.size.educators << " educators, " << school.size.months << " months) ..." << Qt::endl;
        if (!benchschool::generate(school.folder, school.size, school.stats, error)) {
            err << "cannot generate the school: " << error << Qt::endl;
            return false;
        }
        printStats(school.stats, err);
        QFile f(mark);
        if (f.open(QIODevice::WriteOnly))
            f.write(completeMark().toUtf8());
    } else {
        err << "using the " << school.label << " school in " << school.folder << Qt::endl;
    }
    school.db = std::make_unique<Database>();
    if (!school.db->openSqlite(file) || !school.db->ensureSchema()) {
        err << "cannot open " << file << ": " << school.db->lastError() << Qt::endl;
        return false;
    }
    return true;
}

// The school on the server: database zvbench_<school>, loaded once and marked complete with a
// comment on the database.
bool prepareServerSchool(School &school, const QString &server, QTextStream &err)
{
    const QString name = QStringLiteral("zvbench_") + folderName(school.size).mid(7).replace(QLatin1Char('-'), QLatin1Char('_'));
    const QString connect = benchschool::withDatabaseName(server, name);
    const QString complete = completeMark();
    auto db = std::make_unique<Database>();
    if (!db->openPostgres(connect, Database::Role::Main, Database::OpenMode::Create)
        || !db->exec(QStringLiteral("SET client_min_messages = warning"))) {
        err << "cannot reach the server: " << db->lastError() << Qt::endl;
        return false;
    }
    const QString comment =
        db->scalar(QStringLiteral("SELECT shobj_description(oid, 'pg_database') FROM pg_database WHERE datname = current_database()"))
            .toString();
    if (comment != complete) {
        db->close();
        err << "loading the " << school.label << " school into " << name << " ..." << Qt::endl;
        benchschool::Stats stats;
        QString error;
        if (!benchschool::generatePostgres(connect, school.size, stats, error)) {
            err << "cannot load the school: " << error << Qt::endl;
            return false;
        }
        printStats(stats, err);
        err << "  (insert " << QString::number(stats.writeSeconds, 'f', 1) << " s, indexes and statistics "
            << QString::number(stats.indexSeconds, 'f', 1) << " s)" << Qt::endl;
        if (!db->openPostgres(connect) || !db->exec(QStringLiteral("SET client_min_messages = warning"))
            || !db->exec(QStringLiteral("COMMENT ON DATABASE %1 IS '%2'").arg(name, complete))) {
            err << "cannot mark the school complete: " << db->lastError() << Qt::endl;
            return false;
        }
    } else {
        err << "using the " << school.label << " school in server database " << name << Qt::endl;
    }
    if (!db->ensureSchema()) {
        err << db->lastError() << Qt::endl;
        return false;
    }
    school.server = std::move(db);
    school.serverConnect = connect;
    return true;
}

bool loadTarget(Target &t, QTextStream &err)
{
    QSqlQuery q;
    if (!t.db->exec(QStringLiteral("SELECT EducatorID, Year, Month, Time FROM tEduWorkTime ORDER BY Year, Month, EducatorID"), {},
                    &q)) {
        err << t.db->lastError() << Qt::endl;
        return false;
    }
    while (q.next()) {
        const Target::EducatorMonth m{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()};
        t.educatorMonths.push_back(m);
        if (t.months.empty() || t.months.back() != std::make_pair(m.year, m.month))
            t.months.emplace_back(m.year, m.month);
    }
    QSqlQuery s;
    if (!t.db->exec(QStringLiteral("SELECT MIN(ID), MAX(ID) FROM tStudents"), {}, &s) || !s.next()) {
        err << t.db->lastError() << Qt::endl;
        return false;
    }
    t.firstStudent = s.value(0).toInt();
    t.lastStudent = s.value(1).toInt();
    t.raw = std::make_unique<RawFloor>();
    const bool rawOpen = t.server() ? t.raw->openPostgres(t.school->serverConnect,
                                                           t.db->scalar(QStringLiteral("SELECT current_database()")).toString())
                                    : t.raw->openSqlite(t.db->handle().databaseName());
    if (!rawOpen) {
        err << "floor connection: " << QString::fromStdString(t.raw->error()) << Qt::endl;
        return false;
    }
    if (t.educatorMonths.empty() || t.lastStudent < t.firstStudent) {
        err << "the " << QString::fromStdString(t.label) << " school holds no shifts or students" << Qt::endl;
        return false;
    }
    return true;
}

// ---- floors and ratios --------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The SELECT a table class makes for a filter and sort, run straight through QSqlQuery.
class SqlFloor
{
public:
    SqlFloor(Database &db, const schema::Table &table) : m_db(db), m_table(table) {}

    QString selectSql(const QString &filter, const QString &sort) const
    {
        QStringList cols{QString::fromLatin1(schema::kRowKey)};
        for (const schema::Column &c : m_table.columns)
            cols << QString::fromLatin1(c.name);
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), QLatin1String(m_table.name));
        if (!filter.isEmpty())
            sql += QStringLiteral(" WHERE (%1)").arg(filter);
        return sql + QStringLiteral(" ORDER BY ") + (sort.isEmpty() ? QString::fromLatin1(schema::kRowKey) : sort);
    }

    // Rows read, -1 on failure.
    qint64 run(const QString &filter, const QVariantList &params, const QString &sort = QString())
    {
        const QString sql = selectSql(filter, sort);
        if (RawFloor *raw = rawFloorOf(m_db)) {
            const qint64 rows = raw->read(sql, params);
            if (rows < 0)
                m_error = raw->error();
            return rows;
        }
        QSqlQuery q(m_db.handle());
        q.setForwardOnly(true);
        bool ok = false;
        if (params.isEmpty()) {
            ok = q.exec(sql);
        } else if (q.prepare(sql)) {
            for (const QVariant &v : params)
                q.addBindValue(v);
            ok = q.exec();
        }
        if (!ok) {
            m_error = q.lastError().text().toStdString();
            return -1;
        }
        return readAll(q);
    }

    // Reads every column of every row into a value of its type; -1 as soon as stop says so.
    qint64 readAll(QSqlQuery &q, const std::function<bool(const QSqlQuery &)> &stop = {})
    {
        const int n = int(m_table.columns.size());
        qint64 rows = 0, sum = 0;
        while (q.next()) {
            if (stop && stop(q))
                return -1;
            sum += q.value(0).toLongLong();
            for (int i = 0; i < n; ++i) {
                if (m_table.columns[size_t(i)].type == schema::Type::Text)
                    sum += q.value(i + 1).toString().size();
                else
                    sum += q.value(i + 1).toLongLong();
            }
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        return rows;
    }

    const std::string &error() const { return m_error; }

private:
    Database &m_db;
    const schema::Table &m_table;
    std::string m_error;
};

// The floor of each iteration runs right after it, with the benchmark's clocks stopped, so that
// both see the same load on the machine. The iteration's wall time is taken by hand (the
// benchmarks use manual time), so the floor and the pause cost nothing in the reported time.
struct FloorClock {
    double opSeconds = 0, floorSeconds = 0;
    qint64 iterations = 0;

    void report(benchmark::State &state) const
    {
        state.counters["floor_us"] = iterations > 0 ? floorSeconds * 1e6 / double(iterations) : 0;
        state.counters["x_floor"] = floorSeconds > 0 ? opSeconds / floorSeconds : 0;
    }
};

// Runs op(n) as iteration n (it returns the rows it read, or -1 with the reason in error) and
// floor(n) beside it; reports the average rows, the floor's time per iteration and the ratio.
// prepare(n), before each iteration, and settle(), right after each call, run outside both times.
void measureWithFloor(benchmark::State &state, const std::function<qint64(qint64)> &op,
                      const std::function<qint64(qint64)> &floor, const std::function<std::string()> &error,
                      const std::function<bool(qint64)> &prepare = {}, const std::function<void()> &settle = {})
{
    FloorClock clock;
    qint64 rows = 0;
    // Whichever runs second finds the pages the first one read in the caches (the server's buffers
    // above all), so the two take turns: every other iteration the floor runs before the call.
    const auto runFloor = [&](qint64 n) {
        state.PauseTiming();
        const auto f0 = Clock::now();
        const qint64 f = floor(n);
        clock.floorSeconds += secondsSince(f0);
        state.ResumeTiming();
        if (f < 0)
            state.SkipWithError(("floor: " + error()).c_str());
        return f >= 0;
    };
    for (auto _ : state) {
        const qint64 n = clock.iterations++;
        // What the iteration works on (another workstation's writes), outside both times.
        if (prepare) {
            state.PauseTiming();
            const bool prepared = prepare(n);
            state.ResumeTiming();
            if (!prepared) {
                state.SkipWithError(("prepare: " + error()).c_str());
                return;
            }
        }
        const bool floorFirst = n % 2 == 1;
        if (floorFirst && !runFloor(n))
            return;
        const auto t0 = Clock::now();
        const qint64 r = op(n);
        const double dt = secondsSince(t0);
        // What the call leaves running or open is ended before the floor and outside both times.
        if (settle) {
            state.PauseTiming();
            settle();
            state.ResumeTiming();
        }
        state.SetIterationTime(dt);
        clock.opSeconds += dt;
        if (r < 0) {
            state.SkipWithError(error().c_str());
            return;
        }
        rows += r;
        if (!floorFirst && !runFloor(n))
            return;
    }
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
    clock.report(state);
    state.SetItemsProcessed(rows);
}

// A time-sheet filter measured through CTimeSheetSet (requery) and through the floor.
struct Filter {
    QString where;
    QVariantList params;
};

void timeSheetFilter(benchmark::State &state, Target *t, const QString &sort, const std::function<Filter(qint64)> &pick)
{
    CTimeSheetSet set(*t->db);
    set.m_strSort = sort;
    SqlFloor floor(*t->db, TimeSheetRow::schemaTable());
    measureWithFloor(
        state,
        [&](qint64 n) -> qint64 {
            const Filter f = pick(n);
            set.SetFilter(f.where, f.params);
            return set.Requery() ? set.GetRecordCount() : -1;
        },
        [&](qint64 n) {
            const Filter f = pick(n);
            return floor.run(f.where, f.params, sort);
        },
        [&] { return set.lastError().toStdString() + floor.error(); });
}

// ---- the time-sheet benchmarks ------------------------------------------------------------

// One educator's month, as the board, the salary and the shift checks read it: the date range
// bound as two integers, which the (EducatorID, Date) index serves.
void EducatorMonthRange(benchmark::State &state, Target *t)
{
    timeSheetFilter(state, t, QStringLiteral("Date,StartTime"), [t](qint64 n) {
        const auto &m = t->educatorMonth(n);
        const DateRange r = DateRange::month(m.year, m.month);
        return Filter{QStringLiteral("EducatorID = ? AND ") + r.condition(), QVariantList{m.educator} + r.params()};
    });
}

// The same rows through the dialect's year and month fragments (computed for every row of the
// educator).
void EducatorMonthFragment(benchmark::State &state, Target *t)
{
    timeSheetFilter(state, t, QStringLiteral("Date,StartTime"), [t](qint64 n) {
        const auto &m = t->educatorMonth(n);
        return Filter{t->db->dialect().yearMonth(m.year, m.month) + QStringLiteral(" AND EducatorID = ?"), {m.educator}};
    });
}

// The educator board's month as the board window fills it: the educator's shift of the month,
// the educator's rows (each student's fields on the days the cells use them) and the model of
// every cell; the floor is the plain read of the columns the board reads of the same rows.
void BoardMonthFill(benchmark::State &state, Target *t)
{
    const int today = schoolToday(t);
    QString failure;
    measureWithFloor(
        state,
        [&](qint64 n) -> qint64 {
            const auto &m = t->educatorMonth(n);
            bool ok = false;
            const sessions::MonthShift shift = sessions::educatorMonthShift(*t->db, m.educator, m.year, m.month, &ok);
            const sessions::BoardOptions options;
            QVector<sessions::BoardRow> rows;
            if (!ok
                || !sessions::readBoardRows(*t->db, m.educator, m.year, m.month, rows,
                                            sessions::StudentFieldDays::forBoard(options, today))) {
                failure = t->db->lastError();
                return -1;
            }
            const sessions::BoardMonth month = sessions::buildBoardMonth(m.educator, m.year, m.month, shift, rows,
                                                                         options, today);
            benchmark::DoNotOptimize(month.cells.data());
            return rows.size();
        },
        [&](qint64 n) {
            // The board's two reads: the educator's shift of the month, and the month's rows with
            // their students looked up on the days the cells use them.
            const auto &m = t->educatorMonth(n);
            const DateRange r = DateRange::month(m.year, m.month);
            const sessions::StudentFieldDays days = sessions::StudentFieldDays::forBoard(sessions::BoardOptions(), today);
            const qint64 shift = readStatement(*t->db,
                                               QStringLiteral("SELECT EducatorID, ID, Time, Description FROM tEduWorkTime "
                                                              "WHERE EducatorID = ? AND Year = ? AND Month = ? ORDER BY zkey"),
                                               {m.educator, m.year, m.month});
            const qint64 rows = readStatement(
                *t->db,
                QStringLiteral("SELECT t.zkey, t.ID, t.StudentID, t.Date, t.StartTime, t.EndTime, t.TransactID, t.Active, "
                               "t.Delay, t.Description, t.StudentName, t.UserID, s.Debit, s.RestAdd, s.RegDate "
                               "FROM tTimeSheet t LEFT JOIN tStudents s ON s.ID = CASE WHEN t.Date BETWEEN ? AND ? "
                               "THEN t.StudentID END AND t.StudentID <> 0 WHERE t.EducatorID = ? AND ")
                    + r.condition(QStringLiteral("t.Date")),
                QVariantList{days.from, days.to, m.educator} + r.params());
            return shift < 0 || rows < 0 ? -1 : rows;
        },
        [&] { return failure.toStdString() + t->db->lastError().toStdString(); });
}

// The allocation window's educator list for a year: the educators and their loads in one grouped
// query; the floor is the grouped count alone.
void AllocationEducatorsYear(benchmark::State &state, Target *t)
{
    measureWithFloor(
        state,
        [&](qint64 n) -> qint64 {
            const int year = t->month(n).first;
            QVector<sessions::AllocationEducator> list;
            if (!sessions::listAllocationEducators(*t->db, QString(), 0, year * 10000 + 101, year * 10000 + 1229, 0,
                                                   2400, list))
                return -1;
            return list.size();
        },
        [&](qint64 n) -> qint64 {
            const int year = t->month(n).first;
            return readStatement(*t->db,
                                 QStringLiteral("SELECT EducatorID, COUNT(*) FROM tTimeSheet WHERE Date BETWEEN ? AND ? "
                                                "GROUP BY EducatorID"),
                                 {year * 10000 + 101, year * 10000 + 1229});
        },
        [&] { return t->db->lastError().toStdString(); });
}

// The figures' charts, each one grouped query over a solar year; the floor counts the same
// year's rows of the same table through the same date range (the least any reading of them costs).
qint64 countYearRows(Target *t, const QString &table, const QString &column, int year)
{
    const DateRange r = DateRange::year(year);
    return readStatement(*t->db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, r.condition(column)), r.params());
}

void figureYear(benchmark::State &state, Target *t, const std::function<bool(int year)> &op,
                const QStringList &tables, const QString &column = QStringLiteral("Date"))
{
    measureWithFloor(
        state, [&](qint64 n) -> qint64 { return op(t->month(n).first) ? 1 : -1; },
        [&](qint64 n) -> qint64 {
            qint64 rows = 0;
            for (const QString &table : tables) {
                const qint64 r = countYearRows(t, table, column, t->month(n).first);
                if (r < 0)
                    return -1;
                rows += r;
            }
            return rows;
        },
        [&] { return t->db->lastError().toStdString(); });
}

void FiguresMoneyYear(benchmark::State &state, Target *t)
{
    figureYear(state, t, [t](int year) { figures::MoneyByMonth m; return figures::moneyByMonth(*t->db, year, &m); },
               {QStringLiteral("tAccounting")});
}

void FiguresLessonsYear(benchmark::State &state, Target *t)
{
    figureYear(state, t,
               [t](int year) {
                   QMap<int, figures::LessonsByMonth> m;
                   return figures::lessonsByMonth(*t->db, year, year * 10000 + 701, &m);
               },
               {QStringLiteral("tTimeSheet")});
}

void FiguresPassesYear(benchmark::State &state, Target *t)
{
    figureYear(state, t, [t](int year) { figures::ExamPasses p; return figures::examPasses(*t->db, year, &p); },
               {QStringLiteral("tTheoList"), QStringLiteral("tExcList")});
}

void FiguresRegistrationsYear(benchmark::State &state, Target *t)
{
    figureYear(state, t,
               [t](int year) {
                   QMap<int, figures::Months<quint32>> m;
                   return figures::registrationsByMonth(*t->db, year, &m);
               },
               {QStringLiteral("tStudents")}, QStringLiteral("RegDate"));
}

// Every session of one month (the session list of all educators, the month's reports).
void SchoolMonthRange(benchmark::State &state, Target *t)
{
    timeSheetFilter(state, t, QStringLiteral("Date,StartTime"), [t](qint64 n) {
        const auto m = t->month(n);
        const DateRange r = DateRange::month(m.first, m.second);
        return Filter{r.condition(), r.params()};
    });
}

void SchoolMonthFragment(benchmark::State &state, Target *t)
{
    timeSheetFilter(state, t, QStringLiteral("Date,StartTime"), [t](qint64 n) {
        const auto m = t->month(n);
        return Filter{t->db->dialect().yearMonth(m.first, m.second), {}};
    });
}

// Every active session of one day (the daily book).
void SchoolDay(benchmark::State &state, Target *t)
{
    timeSheetFilter(state, t, QStringLiteral("EducatorID,StartTime"), [t](qint64 n) {
        const auto m = t->month(n);
        return Filter{QStringLiteral("ACTIVE <> 0 AND Date = ?"), {SolarDate::MakeValue(m.first, m.second, 1 + int(n % 28))}};
    });
}

// One slot of one educator (the session editor's look-up): the second position of the shift.
void EducatorSlot(benchmark::State &state, Target *t)
{
    timeSheetFilter(state, t, QString(), [t](qint64 n) {
        const auto &m = t->educatorMonth(n);
        return Filter{QStringLiteral("(TRANSACTID <> 2048 AND TRANSACTID <> 2050) AND EducatorID = ? AND DATE = ? "
                                     "AND STARTTIME = ?"),
                      {m.educator, SolarDate::MakeValue(m.year, m.month, 1 + int(n % 28)), m.shiftTime + 200}};
    });
}

void StudentSessions(benchmark::State &state, Target *t)
{
    timeSheetFilter(state, t, QStringLiteral("Date,StartTime"),
                    [t](qint64 n) { return Filter{QStringLiteral("StudentID = ?"), {t->student(n)}}; });
}

// A student's sessions that are not cancelled (the overlap check before booking).
void StudentLiveSessions(benchmark::State &state, Target *t)
{
    timeSheetFilter(state, t, QString(), [t](qint64 n) {
        return Filter{QStringLiteral("StudentID = ? AND TransactID NOT BETWEEN 2000 AND 2999"), {t->student(n)}};
    });
}

// A student's session list as it reads (the session list, the status page): its columns with
// each educator's name, in its order.
QString studentSessionsFloorSql()
{
    return QStringLiteral("SELECT t.zkey, t.ID, t.StudentID, t.StudentName, t.EducatorID, e.Name, e.Family, t.Date, "
                          "t.StartTime, t.EndTime, t.TransactID, t.Active FROM tTimeSheet t LEFT JOIN tEducators e "
                          "ON e.ID = t.EducatorID WHERE t.StudentID = ? ORDER BY t.Date, t.StartTime, t.EducatorID, "
                          "t.TransactID DESC, t.zkey");
}

// The daily book of one day: the active educators, the month's shifts and the day's live
// sessions with each student's debit, laid out by shift position (floor: the book's three
// statements, read plainly).
void dailyBook(benchmark::State &state, Target *t, bool debtors)
{
    sessions::BookFilter filter;
    filter.debtors = debtors;
    auto dateOf = [t](qint64 n) {
        const auto m = t->month(n);
        return SolarDate::MakeValue(m.first, m.second, 1 + int(n % 28));
    };
    measureWithFloor(
        state,
        [&](qint64 n) -> qint64 {
            sessions::DayBook book;
            if (!sessions::loadDayBook(*t->db, dateOf(n), filter, book))
                return -1;
            qint64 cells = 0;
            for (const auto &r : book.rows)
                for (const auto &c : r.cells)
                    cells += c.hasSession() ? 1 : 0;
            return cells;
        },
        [&](qint64 n) {
            // The book's own reads: the active educators with their shift of the month, the day's
            // holiday, and the day's live sessions (with each student's debit for the marks).
            const int date = dateOf(n);
            const qint64 educators = readStatement(
                *t->db,
                QStringLiteral("SELECT e.ID, e.Name, e.Family, e.Sex, e.AllowFemale, w.ID, w.Time, w.Description "
                               "FROM tEducators e LEFT JOIN tEduWorkTime w ON w.EducatorID = e.ID AND w.Year = ? "
                               "AND w.Month = ? WHERE e.Active <> 0 ORDER BY e.ID, w.zkey"),
                {date / 10000, date / 100 % 100});
            const qint64 holiday = readStatement(
                *t->db, QStringLiteral("SELECT Description FROM tHolydays WHERE Date = ? ORDER BY zkey"), {date});
            const qint64 sessions = readStatement(
                *t->db,
                debtors ? QStringLiteral("SELECT t.zkey, t.ID, t.EducatorID, t.StartTime, t.StudentID, t.StudentName, "
                                         "t.TransactID, t.Delay, s.Debit FROM tTimeSheet t LEFT JOIN tStudents s ON "
                                         "s.ID = t.StudentID AND t.StudentID <> 0 WHERE t.Date = ? AND t.Active <> 0 "
                                         "ORDER BY t.zkey")
                        : QStringLiteral("SELECT zkey, ID, EducatorID, StartTime, StudentID, StudentName, TransactID, "
                                         "Delay FROM tTimeSheet WHERE Date = ? AND Active <> 0 ORDER BY zkey"),
                {date});
            return educators < 0 || holiday < 0 || sessions < 0 ? -1 : sessions;
        },
        [&] { return t->db->lastError().toStdString(); });
}

void DailyBookDay(benchmark::State &state, Target *t)
{
    dailyBook(state, t, true);
}

// The same book without the debtor marks (HighlightDebits off): the students are not looked up.
void DailyBookDayNoMarks(benchmark::State &state, Target *t)
{
    dailyBook(state, t, false);
}

// A student's session list with the educators' names; the floor reads the list's columns of the
// same rows in the list's order.
void StudentSessionList(benchmark::State &state, Target *t)
{
    measureWithFloor(
        state,
        [&](qint64 n) -> qint64 {
            QVector<sessions::SessionListRow> rows;
            return sessions::readStudentSessions(*t->db, t->student(n), sessions::StudentSessionOrder::ByDate, rows)
                       ? rows.size()
                       : -1;
        },
        [&](qint64 n) { return readStatement(*t->db, studentSessionsFloorSql(), {t->student(n)}); },
        [&] { return t->db->lastError().toStdString(); });
}

// One educator's sessions of a whole year in the educators' session list.
void EducatorYearList(benchmark::State &state, Target *t)
{
    SqlFloor floor(*t->db, TimeSheetRow::schemaTable());
    measureWithFloor(
        state,
        [&](qint64 n) -> qint64 {
            const auto &m = t->educatorMonth(n);
            sessions::SessionListFilter f;
            f.year = m.year;
            f.educatorId = m.educator;
            QVector<sessions::SessionListRow> rows;
            return sessions::readSessionList(*t->db, f, sessions::SessionListOrder::DateStart, rows) ? rows.size() : -1;
        },
        [&](qint64 n) {
            const auto &m = t->educatorMonth(n);
            const DateRange r = DateRange::year(m.year);
            return floor.run(QStringLiteral("EducatorID = ? AND ") + r.condition()
                                 + QStringLiteral(" AND TransactID NOT IN (2048, 2050, 2052)"),
                             QVariantList{m.educator} + r.params(), QStringLiteral("Date,StartTime"));
        },
        [&] { return t->db->lastError().toStdString() + floor.error(); });
}

// ---- counts, IDs, counters ----------------------------------------------------------------

void ScanCountAndMaxID(benchmark::State &state, Target *t, bool filtered)
{
    CTimeSheetSet set(*t->db);
    const auto &m = t->educatorMonth(0);
    const DateRange r = DateRange::month(m.year, m.month);
    if (filtered)
        set.SetFilter(QStringLiteral("EducatorID = ? AND ") + r.condition(), QVariantList{m.educator} + r.params());
    if (!set.Requery()) {
        state.SkipWithError(set.lastError().toStdString().c_str());
        return;
    }
    SqlFloor floor(*t->db, TimeSheetRow::schemaTable());
    std::string error;
    int count = 0, maxId = 0;
    measureWithFloor(
        state,
        [&](qint64) -> qint64 { return set.ScanCountAndMaxID(count, maxId) ? 1 : -1; },
        [&](qint64) -> qint64 {
            if (readStatement(*t->db, QStringLiteral("SELECT (SELECT COUNT(*) FROM tTimeSheet), (SELECT MAX(ID) FROM tTimeSheet)"), {})
                != 1) {
                error = t->db->lastError().toStdString();
                return -1;
            }
            return filtered ? floor.run(set.m_strFilter, set.m_params) : 1;
        },
        [&] { return set.lastError().toStdString() + error + floor.error(); });
    state.counters.erase("rows");
    state.counters["table_rows"] = count;
}

// NextID of a table (largest ID + 1 over the whole table, whatever the selection).
template <class Set>
void NextID(benchmark::State &state, Target *t)
{
    Set set(*t->db);
    set.SetFilter(QStringLiteral("ID = ?"), {1}); // the selection does not matter to NextID
    set.Requery();
    const QString sql = QStringLiteral("SELECT MAX(ID) FROM %1").arg(QLatin1String(set.table().name));
    std::string error;
    int id = 0;
    measureWithFloor(
        state, [&](qint64) -> qint64 { return (id = set.NextID()) > 0 ? 1 : -1; },
        [&](qint64) -> qint64 {
            if (readStatement(*t->db, sql, {}) != 1) {
                error = t->db->lastError().toStdString();
                return -1;
            }
            return 1;
        },
        [&] { return set.lastError().toStdString() + error; });
    state.counters.erase("rows");
    state.counters["next_id"] = id;
}

// Each call is its own committed transaction.
void NextCounter(benchmark::State &state, Target *t)
{
    CSettingSet set(*t->db);
    Database &db = *t->db;
    std::string error;
    int v = 0;
    measureWithFloor(
        state, [&](qint64) -> qint64 { return (v = set.NextCounter(CSettingSet::CounterBlocking)) > 0 ? 1 : -1; },
        [&](qint64) -> qint64 {
            QSqlQuery begin(db.handle()), update(db.handle()), commit(db.handle());
            bool ok = begin.exec(QLatin1String(db.mode() == DatabaseMode::Network ? "BEGIN" : "BEGIN IMMEDIATE"))
                      && update.prepare(QStringLiteral("UPDATE tSetting SET intValue = intValue + 1 WHERE ID = ? "
                                                       "RETURNING intValue"));
            if (ok) {
                update.addBindValue(int(CSettingSet::CounterBlocking));
                ok = update.exec() && update.next();
            }
            if (ok)
                benchmark::DoNotOptimize(update.value(0).toInt());
            update.finish();
            if (!ok || !commit.exec(QStringLiteral("COMMIT"))) {
                error = (begin.lastError().text() + update.lastError().text() + commit.lastError().text()).toStdString();
                return -1;
            }
            return 1;
        },
        [&] { return set.lastError().toStdString() + error; });
    state.counters.erase("rows");
    state.counters["last_value"] = v;
}

// ---- students -----------------------------------------------------------------------------

void StudentsFull(benchmark::State &state, Target *t)
{
    CStudentsSet set(*t->db);
    SqlFloor floor(*t->db, StudentRow::schemaTable());
    measureWithFloor(
        state, [&](qint64) -> qint64 { return set.Requery() ? set.GetRecordCount() : -1; },
        [&](qint64) { return floor.run(QString(), {}); }, [&] { return set.lastError().toStdString() + floor.error(); });
}

// A national code that nobody has: every row of the selection is compared (in network mode
// after requerying the table). The floor compares the same column straight over the snapshot
// (or, on the server, while reading the same SELECT).
void IsValueFreeNationalID(benchmark::State &state, Target *t)
{
    CStudentsSet set(*t->db);
    if (!set.Requery()) {
        state.SkipWithError(set.lastError().toStdString().c_str());
        return;
    }
    const QString absent = QStringLiteral("0000000000");
    const int column = StudentRow::schemaTable().indexOf(QStringLiteral("NationalID")) + 1;
    SqlFloor floor(*t->db, StudentRow::schemaTable());
    const QString selectAll = floor.selectSql(QString(), QString());
    std::string error;
    measureWithFloor(
        state, [&](qint64) -> qint64 { return set.IsValueFree(absent) ? set.GetRecordCount() : -1; },
        [&](qint64) -> qint64 {
            bool found = false;
            if (t->server()) {
                // The requery's SELECT, comparing the column as the rows are read.
                QSqlQuery q(t->db->handle());
                q.setForwardOnly(true);
                if (!q.exec(selectAll)) {
                    error = q.lastError().text().toStdString();
                    return -1;
                }
                found = floor.readAll(q, [&](const QSqlQuery &row) { return row.value(column).toString() == absent; }) < 0;
            } else {
                for (const StudentRow &r : set.Rows())
                    if (r.NationalID == absent) {
                        found = true;
                        break;
                    }
            }
            return found ? -1 : set.GetRecordCount();
        },
        [&] { return set.lastError().toStdString() + error + " (or the absent code was found)"; });
}

void FindStudentByID(benchmark::State &state, Target *t)
{
    CStudentsSet set(*t->db);
    if (!set.Requery()) {
        state.SkipWithError(set.lastError().toStdString().c_str());
        return;
    }
    const int last = t->lastStudent;
    measureWithFloor(
        state, [&](qint64) -> qint64 { return set.FindByID(last) ? 1 : -1; },
        [&](qint64) -> qint64 {
            const QVector<StudentRow> &rows = set.Rows();
            for (int i = 0; i < rows.size(); ++i)
                if (rows.at(i).ID == last) {
                    benchmark::DoNotOptimize(i);
                    return 1;
                }
            return -1;
        },
        [] { return std::string("the last student was not found"); });
    state.counters.erase("rows");
}

// ---- whole tables and memory --------------------------------------------------------------

// The record sets the main view opens at login, in its order; the archive's student table among
// them when archive is given.
std::vector<std::unique_ptr<RecordSet>> loginSets(Database &main, Database *archive = nullptr)
{
    std::vector<std::unique_ptr<RecordSet>> sets;
    sets.emplace_back(new CStudentsSet(main));
    sets.emplace_back(new CEducatorsSet(main));
    sets.emplace_back(new CUsersSet(main));
    sets.emplace_back(new CTimeSheetSet(main));
    sets.emplace_back(new CWorkTimeSet(main));
    sets.emplace_back(new CHolydaysSet(main));
    sets.emplace_back(new CAccountingSet(main));
    sets.emplace_back(new CEmployeesSet(main));
    sets.emplace_back(new CMeetTimeSet(main));
    sets.emplace_back(new CPhoneBookSet(main));
    sets.emplace_back(new CEduSalarySet(main));
    sets.emplace_back(new CTheorySessionSet(main));
    if (archive)
        sets.emplace_back(new CArchStudentSet(*archive));
    sets.emplace_back(new CWorkGroupSet(main));
    sets.emplace_back(new CSettingSet(main));
    sets.emplace_back(new CCarsSet(main));
    sets.emplace_back(new CStdTheoSessionSet(main));
    sets.emplace_back(new CExcListSet(main));
    sets.emplace_back(new CTheoListSet(main));
    return sets;
}

// Opens sets, measuring the time and what the load added to the process's peak memory; the
// floor reads the same tables through their plain SELECTs.
void loadTables(benchmark::State &state, Target *t, bool allTables)
{
    Database archive;
    if (allTables && !archive.openSqlite(QDir(t->school->folder).filePath(QStringLiteral("DB/archive.db")))) {
        state.SkipWithError("cannot open the archive");
        return;
    }
    Database &main = *t->db;
    // The floor: the same SELECTs, values read and dropped.
    std::vector<std::pair<Database *, const schema::Table *>> tables;
    if (allTables) {
        for (const schema::Table *table : schema::mainTables())
            tables.emplace_back(&main, table);
        tables.emplace_back(&archive, &schema::archiveStudents());
    } else {
        tables.emplace_back(&main, &TimeSheetRow::schemaTable());
    }
    FloorClock clock;
    qint64 rows = 0;
    long peakKb = 0, growthKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeakRss();
        const long before = statusKb("VmRSS");
        state.ResumeTiming();
        {
            const auto t0 = Clock::now();
            std::vector<std::unique_ptr<RecordSet>> sets;
            if (allTables) {
                sets = loginSets(main, &archive);
            } else {
                sets.emplace_back(new CTimeSheetSet(main));
            }
            for (auto &s : sets) {
                if (!s->Open()) {
                    state.SkipWithError(s->lastError().toStdString().c_str());
                    return;
                }
                rows += s->GetRecordCount();
            }
            const double dt = secondsSince(t0);
            state.SetIterationTime(dt);
            clock.opSeconds += dt;
            ++clock.iterations;
            state.PauseTiming();
            peakKb = qMax(peakKb, statusKb("VmHWM"));
            growthKb = qMax(growthKb, statusKb("VmHWM") - before);
        } // the snapshots are released while the clock is stopped
        const auto f0 = Clock::now();
        for (const auto &[db, table] : tables)
            if (SqlFloor f(*db, *table); f.run(QString(), {}) < 0) {
                state.SkipWithError(("floor: " + f.error()).c_str());
                return;
            }
        clock.floorSeconds += secondsSince(f0);
        state.ResumeTiming();
    }
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
    state.counters["peak_rss_MB"] = double(peakKb) / 1024.0;
    state.counters["load_MB"] = double(growthKb) / 1024.0;
    if (rows > 0)
        state.counters["bytes_per_row"] = double(growthKb) * 1024.0 * double(clock.iterations) / double(rows);
    clock.report(state);
}

void TimeSheetSnapshot(benchmark::State &state, Target *t)
{
    loadTables(state, t, false);
}

// What the main view once did at start: every table opened without a filter, in its order.
void OpenAllTables(benchmark::State &state, Target *t)
{
    loadTables(state, t, true);
}

// What the main view reads when it opens at login: the small tables whole, every table that grows
// with the school's history opened empty (the archive's student table, also opened empty, is
// left out); the floor is the plain SELECT of the tables read.
void LoginTables(benchmark::State &state, Target *t)
{
    Database &main = *t->db;
    const QStringList read = startup::tablesReadAtLogin();
    auto makeSets = [&main] { return loginSets(main); };
    std::vector<const schema::Table *> floorTables;
    for (const auto &s : makeSets())
        if (read.contains(QLatin1String(s->table().name)))
            floorTables.push_back(&s->table());
    measureWithFloor(
        state,
        [&](qint64) -> qint64 {
            qint64 rows = 0;
            for (auto &s : makeSets()) {
                const bool ok = read.contains(QLatin1String(s->table().name)) ? s->Open() : s->OpenEmpty();
                if (!ok)
                    return -1;
                rows += s->GetRecordCount();
            }
            return rows;
        },
        [&](qint64) -> qint64 {
            qint64 rows = 0;
            for (const schema::Table *table : floorTables) {
                SqlFloor f(main, *table);
                const qint64 r = f.run(QString(), {});
                if (r < 0)
                    return -1;
                rows += r;
            }
            return rows;
        },
        [&] { return main.lastError().toStdString(); });
}

// ---- calendar -----------------------------------------------------------------------------

// Every Gregorian day of a century, 1921-03-21 .. 2021-03-20 (solar 1300 .. 1399).
void SolarFromGregorianCentury(benchmark::State &state)
{
    struct Ymd {
        int y, m, d;
    };
    std::vector<Ymd> days;
    for (QDate d(1921, 3, 21); d < QDate(2021, 3, 21); d = d.addDays(1))
        days.push_back({d.year(), d.month(), d.day()});
    for (auto _ : state) {
        int sum = 0;
        for (const Ymd &g : days)
            sum += SolarDate::FromGregorian(g.y, g.m, g.d).Value();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(qint64(state.iterations()) * qint64(days.size()));
}

// Steps day by day through a century of solar dates.
void SolarNextDayCentury(benchmark::State &state)
{
    qint64 steps = 0;
    for (auto _ : state) {
        int v = 13000101;
        int n = 0;
        while (v < 14000101) {
            v = SolarDate::NextDay(v);
            ++n;
        }
        benchmark::DoNotOptimize(v);
        steps += n;
    }
    state.SetItemsProcessed(steps);
}

// Weekday of every day from 1384 to 1449.
void SolarWeekdays(benchmark::State &state)
{
    std::vector<int> values;
    for (int v = 13840101; v < 14500101; v = SolarDate::NextDay(v))
        values.push_back(v);
    for (auto _ : state) {
        int sum = 0;
        for (int v : values)
            sum += SolarDate::Weekday(v);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(qint64(state.iterations()) * qint64(values.size()));
}

void SolarAddDays(benchmark::State &state)
{
    const int days = int(state.range(0));
    int v = 0;
    for (auto _ : state) {
        v = SolarDate::AddDays(14030101, days);
        benchmark::DoNotOptimize(v);
    }
}

void SolarDaysBetween(benchmark::State &state)
{
    int n = 0;
    for (auto _ : state) {
        n = SolarDate::DaysBetween(13000101, 14000101);
        benchmark::DoNotOptimize(n);
    }
    state.counters["days"] = n;
}

// Typed dates: complete, short year, Persian digits, empty mask, bad month, no separator.
void SolarParseText(benchmark::State &state)
{
    const std::vector<QString> texts = {
        QStringLiteral("1403/05/12"), QStringLiteral("03/05/12"),  QStringLiteral("۱۴۰۳/۰۵/۱۲"),
        QStringLiteral("13  /  /  "), QStringLiteral("1403/13/01"), QStringLiteral("1403-05-12"),
        QStringLiteral("1399/12/30"), QStringLiteral("1404/7/31"),
    };
    int ok = 0;
    for (auto _ : state) {
        for (const QString &t : texts)
            ok += SolarDate::ParseText(t).ok();
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(qint64(state.iterations()) * qint64(texts.size()));
}

// ---- registration -------------------------------------------------------------------------

constexpr int kEducatorMonths = 200;
constexpr int kSchoolMonths = 24;

// ---- accounting ---------------------------------------------------------------------------

// The school's "today": the 15th of its last month.
int schoolToday(const Target *t)
{
    const benchschool::Size &z = t->school->size;
    const int last = z.startYear * 12 + z.startMonth - 1 + z.months - 1;
    return ((last / 12) * 100 + last % 12 + 1) * 100 + 15;
}

// Reads every column of every row of a statement: through the client library on the target's
// floor connection, or through QtSql for a connection of the benchmark's own; the rows read, or -1.
qint64 readStatement(Database &db, const QString &sql, const QVariantList &params)
{
    if (RawFloor *raw = rawFloorOf(db)) {
        const qint64 rows = raw->read(sql, params);
        if (rows < 0)
            db.setError(QString::fromStdString(raw->error()));
        return rows;
    }
    QSqlQuery q(db.handle());
    if (!db.exec(sql, params, &q))
        return -1;
    qint64 rows = 0, sum = 0;
    const int n = q.record().count();
    while (q.next()) {
        for (int i = 0; i < n; ++i)
            sum += q.value(i).toLongLong();
        ++rows;
    }
    benchmark::DoNotOptimize(sum);
    return rows;
}

// The floor of the whole-school balance: one grouped pass over the sessions and one over the
// student money, as plain statements with the same sums, every value read and nothing kept.
qint64 groupedBalanceFloor(Database &db, int today, const QString &studentCondition, const QVariantList &student)
{
    QString money = QStringLiteral("CAST(SUM(CASE WHEN InteractType = 0 THEN Amount ELSE 0 END) AS BIGINT)");
    for (int r : {1, 136, 146, 138, 140, 160, 162, 164, 166, 168, 170, 32})
        money += QStringLiteral(", CAST(SUM(CASE WHEN InteractType = 0 AND InteractResult = %1 THEN Amount ELSE 0 END) AS BIGINT)").arg(r);
    money += QStringLiteral(", CAST(SUM(CASE WHEN InteractType <> 0 AND InteractResult = 32 THEN Amount ELSE 0 END) AS BIGINT)"
                            ", CAST(SUM(CASE WHEN InteractType = 0 AND InteractResult = 96 THEN Amount ELSE 0 END) AS BIGINT)"
                            ", CAST(SUM(CASE WHEN InteractType <> 0 AND InteractResult = 96 THEN Amount ELSE 0 END) AS BIGINT)"
                            ", CAST(SUM(CASE WHEN InteractType <> 0 AND InteractResult NOT IN (1,136,146,138,140,160,162,164,166,168,170,32,96) THEN Amount ELSE 0 END) AS BIGINT)");
    const QString sessions = QStringLiteral(
        "SUM(CASE WHEN TransactID IN (1002,1012) AND Date < ? THEN 1 ELSE 0 END), "
        "SUM(CASE WHEN TransactID = 3001 THEN 1 ELSE 0 END), "
        "SUM(CASE WHEN TransactID IN (1002,1024,3001,1012) THEN 1 ELSE 0 END), "
        "SUM(CASE WHEN TransactID IN (1002,1012) AND Date >= ? THEN 1 ELSE 0 END)");
    const qint64 a = readStatement(db, QStringLiteral("SELECT StudentID, %1 FROM tTimeSheet WHERE %2 AND TransactID IN (1002,1024,3001,1012) GROUP BY StudentID")
                                           .arg(sessions, studentCondition),
                                   QVariantList{today, today} + student);
    const qint64 b = readStatement(db, QStringLiteral("SELECT StudentID, %1 FROM tAccounting WHERE %2 GROUP BY StudentID").arg(money, studentCondition),
                                   student);
    return a < 0 || b < 0 ? -1 : a + b;
}

// The balance update of every student (one transaction; after the first iteration nothing
// changes, so later iterations write nothing) beside the grouped pass.
void BalanceUpdateAll(benchmark::State &state, Target *t)
{
    const int today = schoolToday(t);
    measureWithFloor(
        state,
        [&](qint64) -> qint64 {
            const accounting::UpdateResult r = accounting::updateBalances(*t->db, {}, today);
            return r.status == accounting::UpdateResult::Done ? r.students : -1;
        },
        [&](qint64) { return groupedBalanceFloor(*t->db, today, QStringLiteral("StudentID > 0"), {}); },
        [&] { return t->db->lastError().toStdString(); });
}

// One student's balance as the status page and the withdrawal check read it.
void StudentBalanceOne(benchmark::State &state, Target *t)
{
    const int today = schoolToday(t);
    measureWithFloor(
        state,
        [&](qint64 n) -> qint64 {
            accounting::StudentBalance b;
            return accounting::balanceOfStudent(*t->db, t->student(n), today, &b) ? 1 : -1;
        },
        [&](qint64 n) { return groupedBalanceFloor(*t->db, today, QStringLiteral("StudentID = ?"), {t->student(n)}); },
        [&] { return t->db->lastError().toStdString(); });
}

// The debtor list of the active students.
void DebtorList(benchmark::State &state, Target *t)
{
    const int today = schoolToday(t);
    measureWithFloor(
        state,
        [&](qint64) -> qint64 {
            accounting::DebtorList list;
            return accounting::debtorList(*t->db, accounting::DebtorMode::Debtors, today, &list) ? list.rows.size() : -1;
        },
        // The floor runs the list's own statement (the active students with their kept sums, on the
        // server the items summed, and their sessions from today on), every value read.
        [&](qint64) {
            accounting::StudentFilter filter{accounting::StudentFilter::ActiveOnly, 0};
            filter.itemsApart = !t->server(); // as debtorList reads them
            QVariantList params;
            const QString sql = accounting::studentBalanceStatement(*t->db, filter, today, &params);
            return readStatement(*t->db, sql, params);
        },
        [&] { return t->db->lastError().toStdString(); });
}

// The debtor list opened again through the balances the main window keeps, after ten receipts
// written since the last opening (committed, as another workstation's; removed at the end). The
// floor runs the reading's own statements through the client library, in one snapshot as the
// reading does: the next stamp, the changed students' codes, and those students with their sums
// and sessions from today on.
void DebtorListKept(benchmark::State &state, Target *t)
{
    Database &db = *t->db;
    const int today = schoolToday(t);
    const QString mark = QStringLiteral("bench: kept list");
    const auto removeReceipts = [&] { return db.exec(QStringLiteral("DELETE FROM tAccounting WHERE Description = ?"), {mark}); };
    std::vector<int> active;
    {
        RowCursor c;
        if (!removeReceipts() || !db.read(QStringLiteral("SELECT ID FROM tStudents WHERE Active <> 0 ORDER BY ID"), {}, &c)) {
            state.SkipWithError(db.lastError().toStdString().c_str());
            return;
        }
        while (c.next())
            active.push_back(c.number(0));
    }
    accounting::KeptBalances kept;
    accounting::DebtorList warm;
    if (active.empty() || !accounting::debtorList(db, accounting::DebtorMode::Debtors, today, &warm, &kept)) {
        state.SkipWithError(("no active students, or " + db.lastError().toStdString()).c_str());
        return;
    }
    qint64 since = kept.nextStamp();
    const bool server = db.mode() == DatabaseMode::Network;
    measureWithFloor(
        state,
        [&](qint64) -> qint64 {
            accounting::DebtorList list;
            return accounting::debtorList(db, accounting::DebtorMode::Debtors, today, &list, &kept) ? list.rows.size()
                                                                                                   : -1;
        },
        [&](qint64) {
            accounting::StudentFilter filter{accounting::StudentFilter::Changed, 0};
            filter.since = since;
            filter.itemsApart = !server;
            QVariantList params;
            const QString sql = accounting::studentBalanceStatement(db, filter, today, &params);
            // In one snapshot, as the reading takes them.
            const qint64 begin = readStatement(db, server ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                                                          : QStringLiteral("BEGIN DEFERRED"), {});
            const qint64 a = readStatement(db, student_sums_schema::nextStampQuery(server), {});
            const qint64 b = readStatement(db, student_sums_schema::changedStudentsQuery(), {since, since});
            const qint64 c = readStatement(db, sql, params);
            const qint64 end = readStatement(db, QStringLiteral("COMMIT"), {});
            return begin < 0 || a < 0 || b < 0 || c < 0 || end < 0 ? -1 : a + b + c;
        },
        [&] { return db.lastError().toStdString(); },
        [&](qint64 n) {
            since = kept.nextStamp();
            for (int i = 0; i < 10; ++i)
                if (!db.exec(QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, EducatorID, EmployeeID, "
                                            "UserID, InteractResult, InteractType, OrderType, ReceiptNum, Description, "
                                            "Name, CarID) VALUES (?, 100000, 150000, ?, 0, 0, 1, 1, 0, 4, '', ?, '', 0)"),
                             {today, active[std::size_t((n * 10 + i) * 7919 % qint64(active.size()))], mark}))
                    return false;
            return true;
        });
    if (!removeReceipts())
        state.SkipWithError(db.lastError().toStdString().c_str());
}

// ---- the waiting list -----------------------------------------------------------------------

// The candidates of one freed slot with 2,000 open wishes: students spread over the school, a
// third naming one or two educators, a third a car type, the rest any educator; half with chosen
// weekdays and positions. Each iteration asks for one free slot of the day after the school's
// today. The wishes are written in a transaction rolled back at the end. The floor is the plain
// read of the same open wishes with their students and of the day's rows of students, every
// value read.
void WaitingCandidates(benchmark::State &state, Target *t)
{
    Database &db = *t->db;
    const int today = schoolToday(t);
    const SolarDate solarToday(today);
    FixedClock fixed(QDate(solarToday.GregorianYear(), solarToday.GregorianMonth(), solarToday.GregorianDay()));
    ClockOverride useClock(fixed);
    const int day = SolarDate::NextDay(today);

    QVector<waiting::FreeSlot> freeSlots;
    QStringList carTypes;
    {
        QSqlQuery q(db.handle());
        if (db.exec(QStringLiteral("SELECT DISTINCT CarType FROM tEducators WHERE Active <> 0 AND CarType <> ''"), {}, &q))
            while (q.next())
                carTypes << q.value(0).toString();
    }
    std::vector<int> educators;
    for (const auto &m : t->educatorMonths)
        if (std::make_pair(m.year, m.month) == t->months.back())
            educators.push_back(m.educator);
    if (!waiting::freeSlotsOfDay(db, day, freeSlots) || freeSlots.isEmpty() || educators.empty() || carTypes.isEmpty()) {
        state.SkipWithError("no free slot, educator or car type on the day after the school's today");
        return;
    }
    if (!db.begin()) {
        state.SkipWithError(db.lastError().toStdString().c_str());
        return;
    }
    for (int i = 0; i < 2000; ++i) {
        waiting::Wish w;
        w.studentId = t->student(i);
        if (i % 3 == 0) {
            w.educatorIds << educators.at(size_t(i) % educators.size());
            if (i % 2 == 0)
                w.educatorIds << educators.at(size_t(i * 7 + 1) % educators.size());
        } else if (i % 3 == 1) {
            w.carType = carTypes.at(i % carTypes.size());
        }
        if (i % 2 == 0) {
            w.weekdays = 0x7F & ~(1 << (i % 7));
            w.positions = 0xFF & ~(1 << (i % 8));
        }
        w.wanted = 1 + i % 4;
        if (!waiting::addWish(db, w).ok()) {
            db.rollback();
            state.SkipWithError(("adding a wish: " + db.lastError()).toStdString().c_str());
            return;
        }
    }
    measureWithFloor(
        state,
        [&](qint64 n) -> qint64 {
            QVector<QVector<waiting::Candidate>> out;
            const QVector<waiting::FreeSlot> one{freeSlots.at(int(n % freeSlots.size()))};
            if (!waiting::findCandidates(db, one, out, waiting::RightCheck::AdminTool))
                return -1;
            return out.at(0).size();
        },
        [&](qint64) -> qint64 {
            const qint64 a = readStatement(db, QStringLiteral("SELECT w.ID, w.StudentID, w.EducatorIDs, w.CarType, w.Weekdays, "
                                                              "w.Positions, w.FromDate, w.ToDate, w.Wanted, w.Remaining, "
                                                              "w.Description, w.WishDate, w.WishTime, w.UserID, s.Name, "
                                                              "s.Family, s.Sex, s.Debit FROM tWaitList w JOIN tStudents s "
                                                              "ON s.ID = w.StudentID WHERE w.Remaining > 0 ORDER BY "
                                                              "w.WishDate, w.WishTime, w.ID"),
                                           {});
            const qint64 b = readStatement(db, QStringLiteral("SELECT StudentID, Date, StartTime, EndTime FROM tTimeSheet "
                                                              "WHERE Date = ? AND StudentID > 0 AND TransactID NOT BETWEEN 2000 AND 2999"),
                                           {day});
            return a < 0 || b < 0 ? -1 : a + b;
        },
        [&] { return db.lastError().toStdString(); });
    db.rollback();
}

// ---- staff --------------------------------------------------------------------------------

// The educator of iteration n in the school's last month (the month the office works in).
const Target::EducatorMonth &currentEducatorMonth(Target *t, qint64 n)
{
    static std::vector<const Target::EducatorMonth *> last;
    static const Target *of = nullptr;
    if (of != t) {
        last.clear();
        for (const auto &m : t->educatorMonths)
            if (std::make_pair(m.year, m.month) == t->months.back())
                last.push_back(&m);
        of = t;
    }
    return *last.at(size_t(n) % last.size());
}

// The floor of an educator's history: the session rows and the salary payments from 1384/01 to
// the month, each summed in one plain statement.
qint64 historyFloor(Database &db, int educator, int lastDate)
{
    // The carry-over needs each month's counts of four codes, with the charged ones split at today:
    // the cheapest plain read of that is the counts by day and code in the index's order.
    const qint64 a = readStatement(db, QStringLiteral("SELECT Date, TransactID, COUNT(*) FROM tTimeSheet WHERE EducatorID = ? "
                                                      "AND Date BETWEEN 13840100 AND ? AND TransactID IN (1002, 1012, 3001, 3002) "
                                                      "GROUP BY Date, TransactID"),
                                   {educator, lastDate});
    const qint64 b = readStatement(db, QStringLiteral("SELECT SUM(Amount) FROM tAccounting WHERE EducatorID = ? AND Date BETWEEN "
                                                      "13840100 AND ? AND InteractResult IN (4, 8, 142)"),
                                   {educator, lastDate});
    return a < 0 || b < 0 ? -1 : a + b;
}

// One educator's carry-over for the current month: every earlier month with its own terms.
void StaffCarryOver(benchmark::State &state, Target *t)
{
    const int today = schoolToday(t);
    measureWithFloor(
        state,
        [&](qint64 n) -> qint64 {
            const auto &m = currentEducatorMonth(t, n);
            qint64 carry = 0;
            return staff::carryOver(*t->db, m.educator, m.year, m.month, today, &carry) ? 1 : -1;
        },
        [&](qint64 n) {
            const auto &m = currentEducatorMonth(t, n);
            return historyFloor(*t->db, m.educator, (m.year * 100 + m.month) * 100);
        },
        [&] { return t->db->lastError().toStdString(); });
}

// A month of the journal (every counterpart, newest first) with its two totals, beside the plain
// SELECT of the same rows in the same order and the same SUM.
void JournalMonth(benchmark::State &state, Target *t)
{
    measureWithFloor(
        state,
        [&](qint64 n) -> qint64 {
            const auto m = t->month(n);
            accounting::JournalFilter f;
            f.year = m.first;
            f.month = m.second;
            accounting::Journal j;
            return accounting::readJournal(*t->db, f, 0, &j) ? j.entries.size() : -1;
        },
        [&](qint64 n) -> qint64 {
            const auto m = t->month(n);
            const DateRange r = DateRange::month(m.first, m.second);
            const qint64 rows = readStatement(*t->db,
                                              QStringLiteral("SELECT zkey, Date, Time, Amount, StudentID, EducatorID, EmployeeID, "
                                                             "UserID, InteractResult, InteractType, OrderType, CarID, Name, "
                                                             "ReceiptNum, Description FROM tAccounting WHERE ")
                                                  + r.condition() + QStringLiteral(" ORDER BY Date Desc, Time Desc"),
                                              r.params());
            const qint64 sums = readStatement(*t->db,
                                              QStringLiteral("SELECT CAST(SUM(CASE WHEN InteractType = 0 THEN Amount ELSE 0 END) "
                                                             "AS BIGINT), CAST(SUM(CASE WHEN InteractType <> 0 THEN Amount "
                                                             "ELSE 0 END) AS BIGINT) FROM tAccounting WHERE ")
                                                  + r.condition(),
                                              r.params());
            return rows < 0 || sums < 0 ? -1 : rows;
        },
        [&] { return t->db->lastError().toStdString(); });
}

// The monthly work sheet of an educator (terms, carry-over, the month's sessions and payments by
// day); the floor is the carry-over's floor and the plain read of the month's rows.
void StaffMonthSheet(benchmark::State &state, Target *t)
{
    const int today = schoolToday(t);
    SqlFloor floor(*t->db, TimeSheetRow::schemaTable());
    measureWithFloor(
        state,
        [&](qint64 n) -> qint64 {
            const auto &m = currentEducatorMonth(t, n);
            staff::MonthWork w;
            return staff::monthWork(*t->db, m.educator, m.year, m.month, today, &w) ? w.work / 2 : -1;
        },
        [&](qint64 n) {
            const auto &m = currentEducatorMonth(t, n);
            const DateRange r = DateRange::month(m.year, m.month);
            const qint64 a = historyFloor(*t->db, m.educator, r.first);
            const qint64 b = floor.run(QStringLiteral("EducatorID = ? AND ") + r.condition(), QVariantList{m.educator} + r.params(),
                                       QStringLiteral("Date"));
            return a < 0 || b < 0 ? -1 : a + b;
        },
        [&] { return t->db->lastError().toStdString() + floor.error(); });
}

// Deleting an educator with all his sessions, shifts, payments and terms, rolled back after
// each iteration so that the school stays whole; the floor deletes the sessions alone the same way.
void StaffDeleteEducator(benchmark::State &state, Target *t)
{
    Database &db = *t->db;
    auto educator = [t](qint64 n) { return currentEducatorMonth(t, n).educator; };
    measureWithFloor(
        state,
        [&](qint64 n) -> qint64 {
            const int id = educator(n);
            const qint64 rows = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tTimeSheet WHERE EducatorID = ?"), {id}).toLongLong();
            if (!db.begin())
                return -1;
            const bool ok = staff::deleteEducatorRows(db, id);
            db.rollback();
            return ok ? rows : -1;
        },
        [&](qint64 n) -> qint64 {
            if (!db.begin())
                return -1;
            const bool ok = db.exec(QStringLiteral("DELETE FROM tTimeSheet WHERE EducatorID = ?"), {educator(n)});
            db.rollback();
            return ok ? 1 : -1;
        },
        [&] { return db.lastError().toStdString(); });
}

// The grouped rows of an exam table over a range, as a plain query: the floor of the statistics.
qint64 examGroupsFloor(Database &db, const QString &table, const QString &key, int from, int to)
{
    return readStatement(db,
                         QStringLiteral("SELECT %1, Result, Retry, StdSex, COUNT(*) FROM %2 WHERE Date BETWEEN ? AND ? "
                                        "GROUP BY %1, Result, Retry, StdSex")
                             .arg(key, table),
                         {from, to});
}

// The institute evaluation of a whole year (one row per day, both exam tables).
void InstituteEvaluationYear(benchmark::State &state, Target *t)
{
    measureWithFloor(
        state,
        [&](qint64 n) -> qint64 {
            const int year = t->month(n).first;
            theory::InstituteEvaluation e;
            if (!theory::evaluateInstitute(*t->db, year * 10000 + 101, year * 10000 + 1229, &e))
                return -1;
            return e.days.size();
        },
        [&](qint64 n) -> qint64 {
            const int year = t->month(n).first;
            const qint64 a = examGroupsFloor(*t->db, QStringLiteral("tTheoList"), QStringLiteral("Date"), year * 10000 + 101, year * 10000 + 1229);
            const qint64 b = examGroupsFloor(*t->db, QStringLiteral("tExcList"), QStringLiteral("Date"), year * 10000 + 101, year * 10000 + 1229);
            return a < 0 || b < 0 ? -1 : a + b;
        },
        [&] { return t->db->lastError().toStdString(); });
}

// The educator evaluation of a whole year (every active educator).
void EducatorEvaluationYear(benchmark::State &state, Target *t)
{
    measureWithFloor(
        state,
        [&](qint64 n) -> qint64 {
            const int year = t->month(n).first;
            theory::EducatorEvaluation e;
            if (!theory::evaluateEducators(*t->db, year * 10000 + 101, year * 10000 + 1229, 60, 50, &e))
                return -1;
            return e.rows.size();
        },
        [&](qint64 n) -> qint64 {
            const int year = t->month(n).first;
            return examGroupsFloor(*t->db, QStringLiteral("tExcList"), QStringLiteral("EducatorID"), year * 10000 + 101,
                                   year * 10000 + 1229);
        },
        [&] { return t->db->lastError().toStdString(); });
}

// ---- student screens ----------------------------------------------------------------------

// The plain statements of the student table's first screen: the count of the rows the filter
// lets through, then the first page of grid columns in the table's order. The count, or -1.
qint64 studentScreenFloor(Database &db, const students::Condition &condition, const QString &order)
{
    const QString where = condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition.sql;
    const QString by = order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order;
    QSqlQuery q(db.handle());
    if (!db.exec(QStringLiteral("SELECT COUNT(*) FROM tStudents") + where, condition.params, &q) || !q.next())
        return -1;
    const qint64 count = q.value(0).toLongLong();
    const qint64 page = readStatement(db,
                                      QStringLiteral("SELECT zkey, ID, Name, Family, Tel, CellPhone, RegDate, "
                                                     "MilitaryStatus, Debit, Credit, Active, Sex FROM tStudents")
                                          + where + by + QStringLiteral(" LIMIT 200"),
                                      condition.params);
    return page < 0 ? -1 : count;
}

// The student table as it opens, sorted by family name: the count and the first screen's page of
// grid columns, beside the same two plain statements.
void StudentTableScreen(benchmark::State &state, Target *t)
{
    const students::Condition all = students::tableCondition(t->db->dialect(), students::TableFilter(), schoolToday(t));
    const int sort = 3; // by family name
    const QString order = students::tableOrder(sort);
    measureWithFloor(
        state,
        [&](qint64) -> qint64 {
            students::StudentPages pages;
            if (!pages.load(*t->db, all, students::tableSortKeys(sort)))
                return -1;
            for (int i = 0; i < 40 && i < pages.size(); ++i)
                benchmark::DoNotOptimize(pages.row(i).id);
            return pages.size();
        },
        [&](qint64) -> qint64 {
            return studentScreenFloor(*t->db, all, order);
        },
        [&] { return t->db->lastError().toStdString(); });
}

// The student table's moves in each of its orders in turn: opened, the End key (the last page),
// the scroll bar dragged to the middle, one page down from there, and a student gone to by his
// code. The floor reads the same pages with plain statements: the count, the first page, the last
// page in the reversed order, the keys of the row before the middle by OFFSET over the order's
// index alone and the middle and the next page past them in one read (not OFFSET over whole
// rows, which costs the server ten times as much), the student's place counted with one plain
// condition (by his first key) and his page read from that key.
void StudentTableJumps(benchmark::State &state, Target *t)
{
    const students::Condition all = students::tableCondition(t->db->dialect(), students::TableFilter(), schoolToday(t));
    const int sorts = students::tableSortLabels().size();
    const QString columns = QStringLiteral("SELECT zkey, ID, Name, Family, Tel, CellPhone, RegDate, MilitaryStatus, "
                                           "Debit, Credit, Active, Sex FROM tStudents WHERE ");
    measureWithFloor(
        state,
        [&](qint64 n) -> qint64 {
            students::StudentPages pages;
            if (!pages.load(*t->db, all, students::tableSortKeys(int(n % sorts))))
                return -1;
            const int size = pages.size();
            qint64 sum = pages.row(size - 1).id + pages.row(size / 2).id
                         + pages.row(size / 2 + students::StudentPages::kPageSize).id;
            sum += pages.indexOfId(t->student(n));
            benchmark::DoNotOptimize(sum);
            return size;
        },
        [&](qint64 n) -> qint64 {
            const QVector<students::SortKey> keys = students::tableSortKeys(int(n % sorts));
            QStringList forward, backward;
            for (const students::SortKey &k : keys) {
                forward << (k.descending ? k.column + QStringLiteral(" DESC") : k.column);
                backward << (k.descending ? k.column : k.column + QStringLiteral(" DESC"));
            }
            const qint64 size = studentScreenFloor(*t->db, all, forward.join(QStringLiteral(", ")));
            const QString by = QStringLiteral(" ORDER BY ") + forward.join(QStringLiteral(", "));
            if (size < 0
                || readStatement(*t->db, columns + all.sql + QStringLiteral(" ORDER BY ") + backward.join(QStringLiteral(", "))
                                             + QStringLiteral(" LIMIT 200"), all.params) < 0)
                return -1;
            // The middle: the sort keys of the row before it, walked over along the order's
            // index alone, then the middle page and the next one read past them at once.
            QStringList keyColumns;
            for (int i = 0; i < keys.size(); ++i)
                keyColumns << keys.at(i).column + QStringLiteral(" AS zk%1").arg(i);
            QSqlQuery b(t->db->handle());
            if (!t->db->exec(QStringLiteral("SELECT ") + keyColumns.join(QStringLiteral(", ")) + QStringLiteral(" FROM tStudents WHERE ")
                                 + all.sql + by + QStringLiteral(" LIMIT 1 OFFSET %1").arg(size / 2 / 200 * 200 - 1),
                             all.params, &b)
                || !b.next())
                return -1;
            students::PageSeek middle;
            for (int i = 0; i < keys.size(); ++i)
                middle.from << b.value(i);
            middle.limit = 400;
            const students::Condition pages = students::pageStatement(all, keys, middle);
            if (readStatement(*t->db, pages.sql, pages.params) < 0)
                return -1;
            // The student's place: the rows before his first key, plus his ties on it.
            const students::SortKey &lead = keys.first();
            QSqlQuery q(t->db->handle());
            if (!t->db->exec(QStringLiteral("SELECT COUNT(*) FROM tStudents WHERE ") + all.sql + QStringLiteral(" AND ") + lead.column
                                 + (lead.descending ? QStringLiteral(" > ") : QStringLiteral(" < ")) + QStringLiteral("(SELECT ")
                                 + lead.column + QStringLiteral(" FROM tStudents WHERE ID = ?)"),
                             all.params + QVariantList{t->student(n)}, &q)
                || !q.next())
                return -1;
            // His page: the rows from his first key on.
            if (readStatement(*t->db, columns + all.sql + QStringLiteral(" AND ") + lead.column
                                          + (lead.descending ? QStringLiteral(" <= ") : QStringLiteral(" >= "))
                                          + QStringLiteral("(SELECT ") + lead.column
                                          + QStringLiteral(" FROM tStudents WHERE ID = ?)") + by + QStringLiteral(" LIMIT 200"),
                              all.params + QVariantList{t->student(n)})
                < 0)
                return -1;
            return size;
        },
        [&] { return t->db->lastError().toStdString(); });
}

// Answers every message with OK and keeps the numbers shown, so that a start that stopped on a
// message shows up in the benchmark's error.
class SilentPrompter : public Prompter
{
public:
    QList<int> shown;

protected:
    Answer ask(const Prompt &prompt) override
    {
        shown << prompt.messageId;
        return Answer::Ok;
    }
};

// ---- the audit trail ------------------------------------------------------------------------

// A write with its audit row against the same write without one. Each iteration runs inside a
// transaction rolled back at its end, on a connection opened for the benchmark; the floor runs the
// same write on a second connection where no audit trigger fires. On the server that connection
// runs with triggers off (session_replication_role = replica, where the login may set it; a
// dropped trigger would make the server plan the floor's kept statements again at every
// iteration). In SQLite it opens a copy of the school made once per run (VACUUM INTO) whose
// triggers are dropped: dropping them in each iteration's transaction would make SQLite compile
// the floor's statements afresh every time.
// kind 0: a student's receipt through the program's own save (checks, lock, insert); kind 1: a
// session's code changed as the board changes it (one guarded UPDATE by the row's key: the
// smallest audited write); kind 2: a booking through the
// program's store of a new session (counter, slot check, insert). x_floor = with the audit row /
// without it.
void AuditedWrite(benchmark::State &state, Target *t, int kind)
{
    Database &db0 = *t->db;
    const bool server = t->server();
    // A school kept from an earlier run gets this program's trigger definitions first.
    for (const QString &sql : audit_schema::installStatements(server))
        if (!db0.exec(sql)) {
            state.SkipWithError(db0.lastError().toStdString().c_str());
            return;
        }
    static QTemporaryDir copyDir;
    const QString copy = copyDir.filePath(QStringLiteral("without-audit-%1.db").arg(QString::fromStdString(t->label)));
    if (!server && !QFileInfo::exists(copy)
        && !db0.exec(QStringLiteral("VACUUM INTO '%1'").arg(copy))) {
        state.SkipWithError(("copy without triggers: " + db0.lastError()).toStdString().c_str());
        return;
    }
    Database plain;
    const bool opened = server ? plain.openPostgres(t->school->serverConnect) : plain.openSqlite(copy);
    if (!opened) {
        state.SkipWithError(("second connection: " + plain.lastError()).toStdString().c_str());
        return;
    }
    bool triggersOff = server && plain.exec(QStringLiteral("SET session_replication_role = replica"));
    if (!server) {
        // The copy keeps the school's write-ahead log, as the program's own open sets it.
        triggersOff = plain.scalar(QStringLiteral("PRAGMA journal_mode=WAL")).toString() == QLatin1String("wal");
        for (const QString &sql : audit_schema::dropTriggerStatements(false))
            triggersOff = triggersOff && plain.exec(sql);
    }
    // The audited writes run on a connection opened for them as the floor's is, so that the two
    // differ only by the triggers.
    Database db;
    if (!(server ? db.openPostgres(t->school->serverConnect) : db.openSqlite(db0.handle().databaseName()))) {
        state.SkipWithError(("audited connection: " + db.lastError()).toStdString().c_str());
        return;
    }
    // Each iteration's rows are rolled back, and on the server they stay behind as dead rows until
    // a vacuum: the tables start clean, and the iterations are fixed (see registerTarget), so that
    // a run does not measure the server's cleaning of earlier runs.
    if (server)
        for (const char *table : {"zaudit", "taccounting", "ttimesheet"})
            db.exec(QStringLiteral("VACUUM %1").arg(QLatin1String(table)));
    state.counters["floor_triggers_off"] = triggersOff ? 1 : 0;
    // The newest session of a student: the code change acts on it as the board does, by its key
    // and guarded by the student and code shown.
    sessions::ShownSession shown;
    if (kind != 0) {
        QSqlQuery q(db.handle());
        if (!db.exec(QStringLiteral("SELECT zkey, TransactID, EducatorID, Date, StartTime, StudentID, ID FROM tTimeSheet "
                                    "WHERE StudentID > 0 ORDER BY zkey DESC LIMIT 1"),
                     {}, &q)
            || !q.next()) {
            state.SkipWithError("no session to change");
            return;
        }
        shown.rowKey = q.value(0).toLongLong();
        shown.code = q.value(1).toInt();
        shown.educatorId = q.value(2).toInt();
        shown.date = q.value(3).toInt();
        shown.startTime = q.value(4).toInt();
        shown.studentId = q.value(5).toInt();
        shown.rowId = q.value(6).toInt();
        shown.cellText = QStringLiteral("x");
    }
    const int educatorId = shown.educatorId;
    // A booking: a slot two months after the school's today, free of rows (bookings reach four weeks
    // ahead), taken again by every iteration once the last one rolled back.
    const int bookingDay = SolarDate::AddDays(schoolToday(t), 60);
    sessions::ActiveStudent student;
    SilentPrompter prompter;
    auto write = [&](Database &on, qint64 n) {
        if (kind == 2)
            return sessions::storeNewSession(on, sessions::newSessionRow(student, educatorId, bookingDay, 700, 900),
                                             sessions::SlotRule::AnyRow, prompter)
                       .outcome
                   == sessions::AddOutcome::Added;
        if (kind == 1) {
            // The write of sessions::changeSessionCode (its rights checks need a logged-in group).
            CTimeSheetSet set(on);
            const int code = shown.code == 1002 ? 1024 : 1002;
            return set.UpdateByKey(shown.rowKey,
                                   {{QStringLiteral("Active"), 1},
                                    {QStringLiteral("TransactID"), code},
                                    {QStringLiteral("UserID"), 1}},
                                   {{QStringLiteral("StudentID"), shown.studentId}, {QStringLiteral("TransactID"), shown.code}})
                   == RecordSet::WriteResult::Done;
        }
        accounting::StudentReceiptInput in;
        in.studentId = t->student(n);
        in.dateText = SolarDate::ToText(SolarDate::TodayValue());
        in.time = 100000;
        in.amountText = QString::number(1000 + n);
        in.methodIndex = 0;
        in.reasonIndex = 0;
        in.description = QStringLiteral("قسط");
        return accounting::saveStudentReceipt(on, prompter, in).status == accounting::ReceiptResult::Saved;
    };
    FloorClock clock;
    std::string failure;
    for (auto _ : state) {
        const qint64 n = clock.iterations++;
        bool ok = kind != 2 || sessions::readActiveStudent(db, t->student(n), student);
        ok = ok && db.begin();
        auto t0 = Clock::now();
        ok = ok && write(db, n);
        const double dt = secondsSince(t0);
        db.rollback();
        state.SetIterationTime(dt);
        clock.opSeconds += dt;
        state.PauseTiming();
        bool floorOk = plain.begin();
        if (!triggersOff)
            for (const QString &sql : audit_schema::dropTriggerStatements(server))
                floorOk = floorOk && plain.exec(sql);
        t0 = Clock::now();
        floorOk = floorOk && write(plain, n);
        clock.floorSeconds += secondsSince(t0);
        plain.rollback();
        state.ResumeTiming();
        if (!ok || !floorOk) {
            failure = (ok ? plain : db).lastError().toStdString();
            for (int id : prompter.shown)
                failure += " message " + std::to_string(id);
            break;
        }
    }
    if (!failure.empty())
        state.SkipWithError(failure.c_str());
    clock.report(state);
}

void AuditedReceipt(benchmark::State &state, Target *t)
{
    AuditedWrite(state, t, 0);
}

void AuditedCodeChange(benchmark::State &state, Target *t)
{
    AuditedWrite(state, t, 1);
}

void AuditedBooking(benchmark::State &state, Target *t)
{
    AuditedWrite(state, t, 2);
}

// ---- the program's start -------------------------------------------------------------------


// Every student saved as a spreadsheet from the student table: the table opened (its count and
// first page read), every other page read after the one before it as the export asks for them, the sheet built from
// the cells shown and the file written. The floor is the plain read of the same rows in the same
// order.
void StudentTableExport(benchmark::State &state, Target *t, reports::ExportFormat format)
{
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("students.") + reports::exportSuffix(format));
    const students::Condition all = students::tableCondition(t->db->dialect(), students::TableFilter(), schoolToday(t));
    const QString order = students::tableOrder(0); // the table's first sort, as it opens
    std::string failure;
    measureWithFloor(
        state,
        [&](qint64) -> qint64 {
            SilentPrompter prompter;
            students::ui::StudentTableWindow table(*t->db, nullptr, prompter);
            const QAbstractItemView *view = table.findChild<QAbstractItemView *>();
            const spreadsheet::Table sheet = reports::tableFromModel(*view->model(), QStringLiteral("جدول هنرجویان"));
            QString error;
            if (!reports::writeExport(sheet, format, file, &error)) {
                failure = error.toStdString();
                return -1;
            }
            return sheet.rows.size();
        },
        [&](qint64) -> qint64 {
            const QString where = all.isEmpty() ? QString() : QStringLiteral(" WHERE ") + all.sql;
            return readStatement(*t->db,
                                 QStringLiteral("SELECT zkey, ID, Name, Family, Tel, CellPhone, RegDate, MilitaryStatus, "
                                                "Debit, Credit, Active, Sex FROM tStudents")
                                     + where + QStringLiteral(" ORDER BY ") + order,
                                 all.params);
        },
        [&] { return failure + t->db->lastError().toStdString(); });
}

// Login to a usable main window: the real program's start-up on the school's installation
// (offscreen, no splash), from the accepted password until the main window is on the screen with
// its students page read and the educators' documents list open over it (the documents that ended
// or end within 30 days, shown again for each run). The floor is the plain SQL of the same reads:
// the tables read at login, the students page's count and first page in its order, and the
// educators whose documents are due.
void LoginToMainWindow(benchmark::State &state, Target *t)
{
    QTemporaryDir home, locks;
    InstallationProfile profile;
    if (t->server()) {
        profile.databaseMode = DatabaseMode::Network;
        profile.connectString = t->school->serverConnect;
        profile.archiveConnectString = benchschool::withDatabaseName(
            t->school->serverConnect, t->db->handle().databaseName() + QStringLiteral("_archive"));
    }
    const QString installation = t->server() ? home.path() : t->school->folder;
    if (t->server() && !profile.save(installation)) {
        state.SkipWithError("cannot write the installation's profile");
        return;
    }
    const QString previousSettings = RegistryKey::overrideFile();
    RegistryKey::useFile(locks.filePath(QStringLiteral("settings.ini")));
    settings::setNumber(QStringLiteral("Startup"), 0);
    // The school's own work group with every right, made once when the school has no user.
    auto firstUser = [] {
        Database *db = Database::main();
        return db->exec(QStringLiteral("INSERT INTO tWorkGroup (ID, Name, Permission) VALUES (1, 'bench', ?)"),
                        {QString(170, QLatin1Char('1'))})
               && db->exec(QStringLiteral("INSERT INTO tUsers (ID, UserName, Permission) VALUES (1, 'bench', 1)"));
    };
    const int today = SolarDate::TodayValue();
    const students::Condition all = students::tableCondition(t->db->dialect(), students::TableFilter(), today);
    const QString order = students::tableOrder(0);
    const QStringList read = startup::tablesReadAtLogin();
    const int reach = SolarDate::AddDays(today, 30);
    std::string failure;
    qint64 alerts = 0;
    // Each login's program is closed right after it, outside both times: what is timed ends with
    // a usable main window (what runs behind it, the debtor lists' reading ahead, and the closing,
    // which waits for that, are not the login).
    SilentPrompter prompter;
    std::unique_ptr<CZorvandApp> app;
    const auto close = [&app] {
        app.reset();
        QApplication::processEvents();
    };
    measureWithFloor(
        state,
        [&](qint64) -> qint64 {
            settings::setNumber(QStringLiteral("DocAlertsSeenDate"), 0);
            LoginState::current() = LoginState();
            prompter.shown.clear();
            app = std::make_unique<CZorvandApp>(prompter);
            app->createFirstUser = firstUser;
            app->login = [](bool) {
                users::logIn({1, QStringLiteral("bench"), 1, QStringLiteral("bench"), QString()});
                return CZorvandApp::LoginOutcome::Ok;
            };
            app->startPage = [](int) {};
            StartOptions options;
            options.home = installation;
            options.splash = false;
            options.screen = QSize(1366, 768);
            options.lockFile = locks.filePath(QStringLiteral("instance.lock"));
            if (!app->InitInstance(options)) {
                failure = "start-up stopped; messages:";
                for (int id : prompter.shown)
                    failure += " " + std::to_string(id);
                return -1;
            }
            QApplication::processEvents();
            qint64 shown = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *list = qobject_cast<staff::ui::DocumentAlertsWindow *>(w); list && list->isVisible())
                    shown = list->alerts().size();
            if (!app->mainFrame()->isVisible() || app->view()->currentPage() != pages::Students) {
                failure = "the main window did not show its students page";
                return -1;
            }
            alerts = shown;
            return shown;
        },
        [&](qint64) -> qint64 {
            qint64 rows = 0;
            const auto login = loginSets(*t->db);
            for (const auto &set : login) {
                if (!read.contains(QLatin1String(set->table().name)))
                    continue;
                SqlFloor f(*t->db, set->table());
                const qint64 r = f.run(QString(), {});
                if (r < 0)
                    return -1;
                rows += r;
            }
            const qint64 listed = studentScreenFloor(*t->db, all, order);
            SqlFloor educators(*t->db, *schema::findMain(QStringLiteral("tEducators")));
            const qint64 due = educators.run(QStringLiteral("Active <> 0 AND ((InsuranceDate > 0 AND InsuranceDate <= ?) OR "
                                                            "(InspectionDate > 0 AND InspectionDate <= ?) OR "
                                                            "(EndEduCardDate > 0 AND EndEduCardDate <= ?))"),
                                             {reach, reach, reach}, QStringLiteral("ID"));
            return listed < 0 || due < 0 ? -1 : rows + listed + due;
        },
        [&] { return failure.empty() ? t->db->lastError().toStdString() : failure; }, {}, close);
    close();
    state.counters["documents"] = double(alerts);
    LoginState::current() = LoginState();
    RegistryKey::useFile(previousSettings);
}

// The family name of student n's first three letters, the quick search's typical input.
QString familyPrefix(Target *t, qint64 n)
{
    QSqlQuery q(t->db->handle());
    if (!t->db->exec(QStringLiteral("SELECT Family FROM tStudents WHERE ID = ?"), {t->student(n)}, &q) || !q.next())
        return QStringLiteral("ا");
    return q.value(0).toString().left(3);
}

// The quick search by the beginning of a family name, beside the plain statement of the same
// condition and order.
void StudentQuickSearch(benchmark::State &state, Target *t)
{
    std::vector<students::Condition> conditions;
    for (qint64 n = 0; n < 64; ++n) {
        students::SearchFields f;
        f.family = familyPrefix(t, n);
        conditions.push_back(students::quickSearchCondition(t->db->dialect(), f));
    }
    const QString order = students::quickSearchOrder(0);
    const QString by = order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order;
    measureWithFloor(
        state,
        [&](qint64 n) -> qint64 {
            bool ok = false;
            const auto rows = students::findStudents(*t->db, conditions[size_t(n % 64)], order, &ok);
            return ok ? rows.size() : -1;
        },
        [&](qint64 n) -> qint64 {
            const students::Condition &c = conditions[size_t(n % 64)];
            return readStatement(*t->db,
                                 QStringLiteral("SELECT zkey, ID, Name, Family, Tel, CellPhone, RegDate, MilitaryStatus, "
                                                "Debit, Credit, Active, Sex FROM tStudents WHERE ")
                                     + c.sql + by,
                                 c.params);
        },
        [&] { return t->db->lastError().toStdString(); });
}

// One student's status page (record, balance, payments, sessions, theory), beside the plain reads
// of the same rows.
void StudentStatusPage(benchmark::State &state, Target *t)
{
    const int today = schoolToday(t);
    measureWithFloor(
        state,
        [&](qint64 n) -> qint64 {
            students::StudentStatus s;
            return students::loadStudentStatus(*t->db, t->student(n), today, &s) ? 1 : -1;
        },
        [&](qint64 n) -> qint64 {
            const QVariantList id{t->student(n)};
            const qint64 a = readStatement(*t->db, QStringLiteral("SELECT * FROM tStudents WHERE ID = ?"), id);
            const qint64 b = readStatement(*t->db, studentSessionsFloorSql(), id);
            const qint64 c = readStatement(*t->db, QStringLiteral("SELECT * FROM tAccounting WHERE StudentID = ? ORDER BY Date, Time"), id);
            const qint64 d = readStatement(*t->db,
                                           QStringLiteral("SELECT Date, StartTime, FinishTime, Type, Status, EduName FROM "
                                                          "tStdTheoSession WHERE StudentID = ? ORDER BY Date, StartTime, zkey"),
                                           id);
            return a < 0 || b < 0 || c < 0 || d < 0 ? -1 : 1;
        },
        [&] { return t->db->lastError().toStdString(); });
}

// A typical advanced search (registered in a year, one sex, a licence class), beside its plain
// statement.
void StudentAdvancedSearch(benchmark::State &state, Target *t)
{
    const int year = schoolToday(t) / 10000 - 1;
    const QString text = QStringLiteral("RegDate BETWEEN %1 AND %2 AND Sex = 1 AND ClassID > 0")
                             .arg(year * 10000 + 101)
                             .arg(year * 10000 + 1229);
    const students::ParsedCondition parsed = students::parseCondition(t->db->dialect(), text);
    if (!parsed.ok) {
        state.SkipWithError("the condition was refused");
        return;
    }
    const QString order = students::tableOrder(0);
    const QString by = order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order;
    measureWithFloor(
        state,
        [&](qint64) -> qint64 {
            bool ok = false;
            const auto rows = students::runCondition(*t->db, parsed, order, &ok);
            return ok ? rows.size() : -1;
        },
        [&](qint64) -> qint64 {
            return readStatement(*t->db,
                                 QStringLiteral("SELECT zkey, ID, Name, Family, Tel, CellPhone, RegDate, MilitaryStatus, "
                                                "Debit, Credit, Active, Sex FROM tStudents WHERE ")
                                     + parsed.condition.sql + by,
                                 parsed.condition.params);
        },
        [&] { return t->db->lastError().toStdString(); });
}

void registerTarget(Target *t)
{
    const std::string suffix = "/" + t->label;
    auto reg = [&](const char *name, void (*fn)(benchmark::State &, Target *)) {
        return benchmark::RegisterBenchmark((name + suffix).c_str(), fn, t)->Unit(benchmark::kMicrosecond)->UseManualTime();
    };
    // The two forms of each month read the same months (fixed iterations), so their rows agree.
    reg("TimeSheet/EducatorMonth/Range", EducatorMonthRange)->Iterations(kEducatorMonths);
    reg("TimeSheet/EducatorMonth/Fragment", EducatorMonthFragment)->Iterations(kEducatorMonths);
    reg("TimeSheet/SchoolMonth/Range", SchoolMonthRange)->Unit(benchmark::kMillisecond)->Iterations(kSchoolMonths);
    reg("TimeSheet/SchoolMonth/Fragment", SchoolMonthFragment)->Unit(benchmark::kMillisecond)->Iterations(kSchoolMonths);
    reg("TimeSheet/SchoolDay", SchoolDay);
    reg("Board/EducatorMonthFill", BoardMonthFill)->Iterations(kEducatorMonths);
    reg("Allocation/EducatorsYear", AllocationEducatorsYear)->Unit(benchmark::kMillisecond)->Iterations(20);
    reg("Figures/MoneyYear", FiguresMoneyYear)->Unit(benchmark::kMillisecond)->Iterations(20);
    reg("Figures/LessonsYear", FiguresLessonsYear)->Unit(benchmark::kMillisecond)->Iterations(20);
    reg("Figures/PassesYear", FiguresPassesYear)->Unit(benchmark::kMillisecond)->Iterations(20);
    reg("Figures/RegistrationsYear", FiguresRegistrationsYear)->Unit(benchmark::kMillisecond)->Iterations(20);
    reg("Waiting/CandidatesOfAFreedSlot", WaitingCandidates)->Iterations(200);
    reg("TimeSheet/EducatorSlot", EducatorSlot);
    reg("TimeSheet/StudentSessions", StudentSessions);
    reg("TimeSheet/StudentLiveSessions", StudentLiveSessions);
    reg("Sessions/DailyBookDay", DailyBookDay);
    reg("Sessions/DailyBookDayNoMarks", DailyBookDayNoMarks);
    reg("Sessions/StudentSessionList", StudentSessionList);
    reg("Sessions/EducatorYearList", EducatorYearList);
    reg("TimeSheet/ScanCountAndMaxID", [](benchmark::State &st, Target *x) { ScanCountAndMaxID(st, x, false); });
    reg("TimeSheet/ScanCountAndMaxIDFiltered", [](benchmark::State &st, Target *x) { ScanCountAndMaxID(st, x, true); });
    reg("TimeSheet/NextID", NextID<CTimeSheetSet>);
    reg("TimeSheet/FullSnapshot", TimeSheetSnapshot)->Unit(benchmark::kMillisecond);
    if (!t->server())
        reg("Startup/OpenAllTables", OpenAllTables)->Unit(benchmark::kMillisecond);
    reg("Startup/LoginTables", LoginTables)->Unit(benchmark::kMillisecond);
    reg("Audit/Receipt", AuditedReceipt)->Iterations(2000);
    reg("Audit/SessionCodeChange", AuditedCodeChange)->Iterations(4000);
    reg("Audit/Booking", AuditedBooking)->Iterations(2000);
    reg("Startup/LoginToMainWindow", LoginToMainWindow)->Unit(benchmark::kMillisecond)->Iterations(10);
    reg("Students/FullRequery", StudentsFull)->Unit(benchmark::kMillisecond);
    reg("Students/TableScreen", StudentTableScreen)->Unit(benchmark::kMillisecond);
    reg("Students/TableJumps", StudentTableJumps)->Unit(benchmark::kMillisecond);
    reg("Students/TableExportXlsx", [](benchmark::State &st, Target *x) { StudentTableExport(st, x, reports::ExportFormat::Xlsx); })
        ->Unit(benchmark::kMillisecond)->Iterations(3);
    reg("Students/TableExportCsv", [](benchmark::State &st, Target *x) { StudentTableExport(st, x, reports::ExportFormat::Csv); })
        ->Unit(benchmark::kMillisecond)->Iterations(3);
    reg("Students/QuickSearchFamily", StudentQuickSearch)->Unit(benchmark::kMillisecond);
    reg("Students/StatusPage", StudentStatusPage)->Unit(benchmark::kMillisecond);
    reg("Students/AdvancedSearch", StudentAdvancedSearch)->Unit(benchmark::kMillisecond);
    reg("Students/IsValueFreeNationalID", IsValueFreeNationalID);
    if (!t->server())
        reg("Students/FindByIDLast", FindStudentByID);
    reg("Students/NextID", NextID<CStudentsSet>);
    reg("Setting/NextCounter", NextCounter);
    reg("Accounting/BalanceUpdateAll", BalanceUpdateAll)->Unit(benchmark::kMillisecond)->Iterations(3);
    reg("Accounting/StudentBalance", StudentBalanceOne);
    reg("Accounting/DebtorList", DebtorList)->Unit(benchmark::kMillisecond)->Iterations(3);
    reg("Accounting/DebtorListKept", DebtorListKept)->Unit(benchmark::kMillisecond);
    reg("Staff/CarryOver", StaffCarryOver)->Unit(benchmark::kMillisecond)->Iterations(10);
    reg("Staff/MonthSheet", StaffMonthSheet)->Unit(benchmark::kMillisecond)->Iterations(10);
    reg("Staff/DeleteEducator", StaffDeleteEducator)->Unit(benchmark::kMillisecond)->Iterations(3);
    reg("Accounting/JournalMonth", JournalMonth)->Iterations(kSchoolMonths);
    reg("Theory/InstituteEvaluationYear", InstituteEvaluationYear)->Unit(benchmark::kMillisecond)->Iterations(20);
    reg("Theory/EducatorEvaluationYear", EducatorEvaluationYear)->Unit(benchmark::kMillisecond)->Iterations(20);
}

// The planner's alert check on the one-second tick: 100 000 entries, all but a few alerted, in a
// SQLite file of their own; one indexed query finds the first due entry.
void PlannerDueAlert100k(benchmark::State &state)
{
    QTemporaryDir dir;
    Database db;
    if (!db.openSqlite(dir.filePath(QStringLiteral("planner.db")), Database::OpenMode::Create)
        || !db.ensureSchema(Database::Role::Main, Database::OpenMode::Create)) {
        state.SkipWithError("cannot make the database");
        return;
    }
    {
        Transaction tx(db);
        QSqlQuery q(db.handle());
        q.prepare(QStringLiteral("INSERT INTO tMeetTime (ID, Time, Date, Subject, Description, AlertTime, "
                                 "AlertDate, Active) VALUES (?, 0, 0, 's', '', ?, ?, ?)"));
        for (int i = 1; i <= 100000; ++i) {
            const int date = SolarDate::AddDays(14000101, i % 2500);
            q.addBindValue(i);
            q.addBindValue(i % 240000);
            q.addBindValue(date);
            q.addBindValue(date > 14050921 || i % 5000 == 0 ? 1 : 0); // the future, and a few missed
            q.exec();
        }
        tx.commit();
    }
    qint64 found = 0;
    for (auto _ : state) {
        const auto due = tools::dueAlert(db, 14050921, 100000);
        found += due ? due->id : 0;
    }
    benchmark::DoNotOptimize(found);
}

// OK of the settings dialog: every value of the form written in one batch.
void SettingsSaveBatch(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString previous = RegistryKey::overrideFile();
    RegistryKey::useFile(dir.filePath(QStringLiteral("registry.ini")));
    const settings::SettingsForm form = settings::SettingsForm::load();
    const auto anyDate = [](const QString &) { return true; };
    for (auto _ : state)
        benchmark::DoNotOptimize(form.save(anyDate));
    RegistryKey::useFile(previous);
}

void registerTools()
{
    benchmark::RegisterBenchmark("Planner/DueAlert100k", PlannerDueAlert100k)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Settings/SaveBatch", SettingsSaveBatch)->Unit(benchmark::kMillisecond);
}

void registerCalendar()
{
    benchmark::RegisterBenchmark("SolarDate/FromGregorianCentury", SolarFromGregorianCentury)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("SolarDate/NextDayCentury", SolarNextDayCentury)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("SolarDate/Weekday1384to1449", SolarWeekdays)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("SolarDate/AddDays", SolarAddDays)->Arg(30)->Arg(365)->Arg(3650);
    benchmark::RegisterBenchmark("SolarDate/DaysBetweenCentury", SolarDaysBetween);
    benchmark::RegisterBenchmark("SolarDate/ParseText", SolarParseText);
}

// Each engine's plan for the filters measured above.
void explain(Target &t, QTextStream &err)
{
    const auto &m = t.educatorMonth(0);
    const DateRange r = DateRange::month(m.year, m.month);
    const Dialect &d = t.db->dialect();
    const std::vector<std::pair<QString, QVariantList>> queries = {
        {QStringLiteral("SELECT * FROM tTimeSheet WHERE (EducatorID = ? AND %1) ORDER BY Date,StartTime").arg(r.condition()),
         QVariantList{m.educator} + r.params()},
        {QStringLiteral("SELECT * FROM tTimeSheet WHERE (%1 AND EducatorID = ?) ORDER BY Date,StartTime")
             .arg(d.yearMonth(m.year, m.month)),
         {m.educator}},
        {QStringLiteral("SELECT * FROM tTimeSheet WHERE (%1) ORDER BY Date,StartTime").arg(r.condition()), r.params()},
        {QStringLiteral("SELECT * FROM tTimeSheet WHERE (%1) ORDER BY Date,StartTime").arg(d.yearMonth(m.year, m.month)), {}},
        {QStringLiteral("SELECT * FROM tTimeSheet WHERE (ACTIVE <> 0 AND Date = ?) ORDER BY EducatorID,StartTime"), {r.first + 1}},
        {QStringLiteral("SELECT * FROM tTimeSheet WHERE ((TRANSACTID <> 2048 AND TRANSACTID <> 2050) AND "
                        "EducatorID = ? AND DATE = ? AND STARTTIME = ?) ORDER BY zkey"),
         {m.educator, r.first + 1, m.shiftTime + 200}},
        {QStringLiteral("SELECT * FROM tTimeSheet WHERE (StudentID = ?) ORDER BY Date,StartTime"), {t.firstStudent}},
        {QStringLiteral("SELECT (SELECT COUNT(*) FROM tTimeSheet), (SELECT MAX(ID) FROM tTimeSheet)"), {}},
    };
    const bool server = t.server();
    err << "query plans (" << QString::fromStdString(t.label) << "):" << Qt::endl;
    for (const auto &q : queries) {
        QSqlQuery res;
        err << "  " << q.first << Qt::endl;
        QString sql = q.first;
        QVariantList params = q.second;
        if (server) {
            // The server cannot prepare an EXPLAIN: the (generated, numeric) values go in as text.
            for (const QVariant &v : params)
                sql.replace(sql.indexOf(QLatin1Char('?')), 1, QString::number(v.toLongLong()));
            params.clear();
        }
        if (!t.db->exec((server ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + sql, params, &res)) {
            err << "    " << t.db->lastError() << Qt::endl;
            continue;
        }
        while (res.next())
            err << "    " << res.value(server ? 0 : 3).toString() << Qt::endl;
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // The start-up benchmark drives the real main window, on no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The offscreen platform's notes on what it cannot do (raise, size hints) say nothing here.
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (!text.startsWith(QLatin1String("This plugin does not support")))
            previous(type, context, text);
    });
    QTextStream err(stderr);

    QString root = qEnvironmentVariable("ZV_BENCH_DIR");
    if (root.isEmpty()) {
        g_tempRoot = std::make_unique<QTemporaryDir>();
        if (!g_tempRoot->isValid()) {
            err << "cannot create a temporary folder" << Qt::endl;
            return 1;
        }
        root = g_tempRoot->path();
    } else if (!QDir().mkpath(root)) {
        err << "cannot create " << root << Qt::endl;
        return 1;
    }
    const QString server = qEnvironmentVariable("ZV_BENCH_PG");

    const QString list = qEnvironmentVariable("ZV_BENCH_SCHOOLS", QStringLiteral("small,large"));
    for (const QString &item : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        auto s = std::make_unique<School>();
        if (!benchschool::parseSize(item, s->size)) {
            err << "ZV_BENCH_SCHOOLS: cannot read \"" << item << "\"" << Qt::endl;
            return 2;
        }
        s->label = item.trimmed().toLower().replace(QLatin1Char(':'), QLatin1Char('x'));
        g_schools.push_back(std::move(s));
    }

    registerCalendar();
    registerTools();
    for (auto &s : g_schools) {
        if (!prepareSchool(*s, root, err))
            return 1;
        if (!server.isEmpty() && !prepareServerSchool(*s, server, err))
            return 1;
        for (Database *db : {s->db.get(), s->server.get()}) {
            if (!db)
                continue;
            auto t = std::make_unique<Target>();
            t->school = s.get();
            t->db = db;
            t->label = s->label.toStdString() + (db == s->server.get() ? "/pg" : "");
            if (!loadTarget(*t, err))
                return 1;
            if (qEnvironmentVariableIsSet("ZV_BENCH_EXPLAIN"))
                explain(*t, err);
            g_targets.push_back(std::move(t));
        }
    }
    for (auto &t : g_targets)
        registerTarget(t.get());
    for (auto &t : g_targets) {
        const qint64 sessions = t->db->scalar(QStringLiteral("SELECT COUNT(*) FROM tTimeSheet")).toLongLong();
        benchmark::AddCustomContext("school_" + t->label,
                                    QStringLiteral("%1 students, %2 shift rows, %3 months, %4 sessions")
                                        .arg(t->lastStudent - t->firstStudent + 1)
                                        .arg(t->educatorMonths.size())
                                        .arg(t->months.size())
                                        .arg(sessions)
                                        .toStdString());
    }
    if (!server.isEmpty() && !g_targets.empty()) {
        for (auto &t : g_targets)
            if (t->server()) {
                benchmark::AddCustomContext("server", t->db->scalar(QStringLiteral("SELECT version()")).toString().toStdString());
                break;
            }
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_targets.clear();
    for (auto &s : g_schools) {
        s->db.reset();
        s->server.reset();
    }
    return 0;
}
