// zorvand-bench: speed and memory of the data layer and the calendar on generated schools.
//
// Environment:
//   ZV_BENCH_SCHOOLS  comma list of schools to measure: small, large or STUDENTS:EDUCATORS:MONTHS
//                     (default "small,large")
//   ZV_BENCH_DIR      folder that keeps the generated schools between runs (a school whose
//                     database is already there is reused); by default a temporary folder that
//                     is removed at exit
//   ZV_BENCH_EXPLAIN  when set, prints SQLite's plan for each filter measured here
// Google Benchmark's own flags (--benchmark_filter, --benchmark_min_time, ...) apply.
#include "school_generator.h"

#include "calendar/solar_date.h"
#include "data/database.h"
#include "data/tables.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <cstdio>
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
    bool reused = false;
    std::unique_ptr<Database> db;
};

std::unique_ptr<QTemporaryDir> g_tempRoot;
std::vector<std::unique_ptr<School>> g_schools;

QString folderName(const benchschool::Size &s)
{
    return QStringLiteral("school-%1s-%2e-%3m-%4").arg(s.students).arg(s.educators).arg(s.months).arg(s.seed);
}

bool prepareSchool(School &school, const QString &root, QTextStream &err)
{
    school.folder = QDir(root).filePath(folderName(school.size));
    const QString file = benchschool::mainDatabaseFile(school.folder);
    if (QFile::exists(file) && QFile::exists(school.folder + QStringLiteral("/complete"))) {
        school.reused = true;
    } else {
        QString error;
        err << "generating the " << school.label << " school (" << school.size.students << " students, "
            << school.size.educators << " educators, " << school.size.months << " months) ..." << Qt::endl;
        if (!benchschool::generate(school.folder, school.size, school.stats, error)) {
            err << "cannot generate the school: " << error << Qt::endl;
            return false;
        }
        err << "  " << school.stats.sessions << " sessions, " << school.stats.accounting
            << " accounting rows, " << QString::number(school.stats.fileBytes / 1048576.0, 'f', 1)
            << " MB, " << QString::number(school.stats.seconds, 'f', 1) << " s" << Qt::endl;
        QFile mark(school.folder + QStringLiteral("/complete"));
        mark.open(QIODevice::WriteOnly);
    }
    school.db = std::make_unique<Database>();
    if (!school.db->openSqlite(file) || !school.db->ensureSchema()) {
        err << "cannot open " << file << ": " << school.db->lastError() << Qt::endl;
        return false;
    }
    if (school.reused) {
        school.stats.students = school.db->scalar(QStringLiteral("SELECT COUNT(*) FROM tStudents")).toLongLong();
        school.stats.sessions = school.db->scalar(QStringLiteral("SELECT COUNT(*) FROM tTimeSheet")).toLongLong();
        err << "using the " << school.label << " school in " << school.folder << " ("
            << school.stats.sessions << " sessions)" << Qt::endl;
    }
    return true;
}

// ---- helpers for the table benchmarks -----------------------------------------------------

struct MonthRange {
    int year, month, first, last;
};

MonthRange monthOf(const School &s, int i)
{
    const int first = benchschool::monthDate(s.size, i, 1);
    const int year = first / 10000, month = first / 100 % 100;
    return {year, month, first, SolarDate::MakeValue(year, month, SolarDate::DaysInMonth(year, month))};
}

bool requeryOrSkip(benchmark::State &state, RecordSet &set)
{
    if (set.Requery())
        return true;
    state.SkipWithError(set.lastError().toStdString().c_str());
    return false;
}

void rowCounters(benchmark::State &state, qint64 rows)
{
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(rows);
}

// Requeries set once per iteration with the filter pick(set, n) sets for iteration n, and
// reports the rows read.
template <class Pick>
void requeryEach(benchmark::State &state, CTimeSheetSet &set, Pick pick)
{
    qint64 rows = 0, n = 0;
    for (auto _ : state) {
        pick(set, n++);
        if (!requeryOrSkip(state, set))
            return;
        rows += set.GetRecordCount();
    }
    rowCounters(state, rows);
}

// One educator's month of sessions as the board shows it: an indexable date range.
void EducatorMonthRange(benchmark::State &state, School *s)
{
    CTimeSheetSet set(*s->db);
    set.m_strSort = QStringLiteral("Date,StartTime");
    requeryEach(state, set, [s](CTimeSheetSet &t, qint64 n) {
        const MonthRange m = monthOf(*s, int(n % s->size.months));
        const int educator = 1 + int(n / s->size.months % s->size.educators);
        t.SetFilter(QStringLiteral("EducatorID = ? AND Date >= ? AND Date <= ?"), {educator, m.first, m.last});
    });
}

// The same rows selected with the dialect's year and month fragments (as deleting a shift does).
void EducatorMonthDialect(benchmark::State &state, School *s)
{
    CTimeSheetSet set(*s->db);
    set.m_strSort = QStringLiteral("Date,StartTime");
    requeryEach(state, set, [s](CTimeSheetSet &t, qint64 n) {
        const MonthRange m = monthOf(*s, int(n % s->size.months));
        const int educator = 1 + int(n / s->size.months % s->size.educators);
        t.SetFilter(s->db->dialect().yearMonth(m.year, m.month) + QStringLiteral(" AND EducatorID = ?"),
                    {educator});
    });
}

// Every active session of one day (the booking board's day).
void SchoolDay(benchmark::State &state, School *s)
{
    CTimeSheetSet set(*s->db);
    set.m_strSort = QStringLiteral("EducatorID,StartTime");
    requeryEach(state, set, [s](CTimeSheetSet &t, qint64 n) {
        const MonthRange m = monthOf(*s, int(n % s->size.months));
        t.SetFilter(QStringLiteral("ACTIVE <> 0 AND Date = ?"), {m.first + int(n / s->size.months % 28)});
    });
}

// One slot of one educator (the session editor's look-up).
void EducatorSlot(benchmark::State &state, School *s)
{
    CTimeSheetSet set(*s->db);
    requeryEach(state, set, [s](CTimeSheetSet &t, qint64 n) {
        const int educator = 1 + int(n % s->size.educators);
        const int date = monthOf(*s, int(n % s->size.months)).first + int(n % 25);
        t.SetFilter(QStringLiteral("(TRANSACTID <> 2048 AND TRANSACTID <> 2050) AND EducatorID = ? "
                                   "AND DATE = ? AND STARTTIME = ?"),
                    {educator, date, 800});
    });
}

// One student's sessions, in date order.
void StudentSessions(benchmark::State &state, School *s)
{
    CTimeSheetSet set(*s->db);
    set.m_strSort = QStringLiteral("Date,StartTime");
    requeryEach(state, set, [s](CTimeSheetSet &t, qint64 n) {
        t.SetFilter(QStringLiteral("StudentID = ?"), {1 + int((n * 7919) % s->size.students)});
    });
}

// A student's sessions that are not cancelled (the overlap check before booking).
void StudentLiveSessions(benchmark::State &state, School *s)
{
    CTimeSheetSet set(*s->db);
    requeryEach(state, set, [s](CTimeSheetSet &t, qint64 n) {
        t.SetFilter(QStringLiteral("StudentID = ? AND TransactID NOT BETWEEN 2000 AND 2999"),
                    {1 + int((n * 7919) % s->size.students)});
    });
}

void StudentsFull(benchmark::State &state, School *s)
{
    CStudentsSet set(*s->db);
    qint64 rows = 0;
    for (auto _ : state) {
        if (!requeryOrSkip(state, set))
            return;
        rows += set.GetRecordCount();
    }
    rowCounters(state, rows);
}

// Loads the whole of tTimeSheet into a fresh snapshot; reports the peak RSS of the process and
// how much the load added to it.
void TimeSheetSnapshot(benchmark::State &state, School *s)
{
    qint64 rows = 0;
    long peakKb = 0, growthKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeakRss();
        const long before = statusKb("VmRSS");
        state.ResumeTiming();
        {
            CTimeSheetSet set(*s->db);
            if (!set.Open()) {
                state.SkipWithError(set.lastError().toStdString().c_str());
                return;
            }
            rows += set.GetRecordCount();
            state.PauseTiming();
            peakKb = qMax(peakKb, statusKb("VmHWM"));
            growthKb = qMax(growthKb, statusKb("VmHWM") - before);
        } // the snapshot is released while the clock is stopped
        state.ResumeTiming();
    }
    rowCounters(state, rows);
    state.counters["peak_rss_MB"] = double(peakKb) / 1024.0;
    state.counters["load_MB"] = double(growthKb) / 1024.0;
    if (rows > 0)
        state.counters["bytes_per_row"] = double(growthKb) * 1024.0 * double(state.iterations()) / double(rows);
}

// What the main view does at start: every table opened without a filter, in its order.
void OpenAllTables(benchmark::State &state, School *s)
{
    Database archive;
    if (!archive.openSqlite(QDir(s->folder).filePath(QStringLiteral("DB/archive.db")))) {
        state.SkipWithError("cannot open the archive");
        return;
    }
    Database &main = *s->db;
    qint64 rows = 0;
    long peakKb = 0, growthKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeakRss();
        const long before = statusKb("VmRSS");
        state.ResumeTiming();
        {
            CStudentsSet students(main);
            CEducatorsSet educators(main);
            CUsersSet users(main);
            CTimeSheetSet timeSheet(main);
            CWorkTimeSet workTime(main);
            CHolydaysSet holydays(main);
            CAccountingSet accounting(main);
            CEmployeesSet employees(main);
            CMeetTimeSet meetTime(main);
            CPhoneBookSet phoneBook(main);
            CEduSalarySet eduSalary(main);
            CTheorySessionSet theorySession(main);
            CArchStudentSet archStudents(archive);
            CWorkGroupSet workGroups(main);
            CSettingSet setting(main);
            CCarsSet cars(main);
            CStdTheoSessionSet stdTheoSession(main);
            CExcListSet excList(main);
            CTheoListSet theoList(main);
            RecordSet *all[] = {&students,     &educators,  &users,    &timeSheet,      &workTime,
                                &holydays,     &accounting, &employees, &meetTime,      &phoneBook,
                                &eduSalary,    &theorySession, &archStudents, &workGroups, &setting,
                                &cars,         &stdTheoSession, &excList, &theoList};
            for (RecordSet *t : all) {
                if (!t->Open()) {
                    state.SkipWithError(t->lastError().toStdString().c_str());
                    return;
                }
                rows += t->GetRecordCount();
            }
            state.PauseTiming();
            peakKb = qMax(peakKb, statusKb("VmHWM"));
            growthKb = qMax(growthKb, statusKb("VmHWM") - before);
        }
        state.ResumeTiming();
    }
    rowCounters(state, rows);
    state.counters["peak_rss_MB"] = double(peakKb) / 1024.0;
    state.counters["load_MB"] = double(growthKb) / 1024.0;
}

void ScanCountAndMaxID(benchmark::State &state, School *s, bool filtered)
{
    CTimeSheetSet set(*s->db);
    if (filtered) {
        const MonthRange m = monthOf(*s, 0);
        set.SetFilter(QStringLiteral("EducatorID = ? AND Date >= ? AND Date <= ?"), {1, m.first, m.last});
    }
    if (!requeryOrSkip(state, set))
        return;
    int count = 0, maxId = 0;
    for (auto _ : state) {
        if (!set.ScanCountAndMaxID(count, maxId)) {
            state.SkipWithError(set.lastError().toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(maxId);
    }
    state.counters["table_rows"] = count;
}

// NextID of a table (largest ID + 1 over the whole table, whatever the selection).
template <class Set>
void NextID(benchmark::State &state, School *s)
{
    Set set(*s->db);
    set.SetFilter(QStringLiteral("ID = ?"), {1}); // the selection does not matter to NextID
    set.Requery();
    int id = 0;
    for (auto _ : state) {
        id = set.NextID();
        benchmark::DoNotOptimize(id);
    }
    state.counters["next_id"] = id;
}

void NextCounter(benchmark::State &state, School *s)
{
    CSettingSet set(*s->db);
    int v = 0;
    for (auto _ : state) {
        v = set.NextCounter(CSettingSet::CounterBlocking);
        if (v == 0) {
            state.SkipWithError(set.lastError().toStdString().c_str());
            return;
        }
    }
    state.counters["last_value"] = v;
}

// A national code that nobody has: every row of the selection is compared.
void IsValueFreeNationalID(benchmark::State &state, School *s)
{
    CStudentsSet set(*s->db);
    if (!requeryOrSkip(state, set))
        return;
    const QString absent = QStringLiteral("0000000000");
    bool free = false;
    for (auto _ : state) {
        free = set.IsValueFree(absent);
        benchmark::DoNotOptimize(free);
    }
    state.counters["rows"] = set.GetRecordCount();
    state.SetItemsProcessed(qint64(state.iterations()) * set.GetRecordCount());
    if (!free)
        state.SkipWithError("the absent national code was found");
}

// The same comparison made straight on the snapshot, as a floor for the one above.
void NationalIDScanFloor(benchmark::State &state, School *s)
{
    CStudentsSet set(*s->db);
    if (!requeryOrSkip(state, set))
        return;
    const QString absent = QStringLiteral("0000000000");
    for (auto _ : state) {
        bool found = false;
        for (const StudentRow &r : set.Rows())
            if (r.NationalID == absent) {
                found = true;
                break;
            }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(qint64(state.iterations()) * set.GetRecordCount());
}

void FindStudentByID(benchmark::State &state, School *s)
{
    CStudentsSet set(*s->db);
    if (!requeryOrSkip(state, set))
        return;
    const int last = s->size.students;
    for (auto _ : state) {
        const bool found = set.FindByID(last);
        benchmark::DoNotOptimize(found);
    }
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

void registerSchool(School *s)
{
    const std::string suffix = "/" + s->label.toStdString();
    auto reg = [&](const char *name, auto fn) {
        return benchmark::RegisterBenchmark((name + suffix).c_str(), fn, s)->Unit(benchmark::kMicrosecond);
    };
    reg("TimeSheet/EducatorMonth", EducatorMonthRange);
    reg("TimeSheet/EducatorMonthDialect", EducatorMonthDialect);
    reg("TimeSheet/SchoolDay", SchoolDay);
    reg("TimeSheet/EducatorSlot", EducatorSlot);
    reg("TimeSheet/StudentSessions", StudentSessions);
    reg("TimeSheet/StudentLiveSessions", StudentLiveSessions);
    reg("TimeSheet/ScanCountAndMaxID", [](benchmark::State &st, School *x) { ScanCountAndMaxID(st, x, false); });
    reg("TimeSheet/ScanCountAndMaxIDFiltered",
        [](benchmark::State &st, School *x) { ScanCountAndMaxID(st, x, true); });
    reg("TimeSheet/NextID", NextID<CTimeSheetSet>);
    reg("TimeSheet/FullSnapshot", TimeSheetSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime();
    reg("Startup/OpenAllTables", OpenAllTables)->Unit(benchmark::kMillisecond)->UseRealTime();
    reg("Students/FullRequery", StudentsFull)->Unit(benchmark::kMillisecond);
    reg("Students/IsValueFreeNationalID", IsValueFreeNationalID);
    reg("Students/NationalIDScanFloor", NationalIDScanFloor);
    reg("Students/FindByIDLast", FindStudentByID);
    reg("Students/NextID", NextID<CStudentsSet>);
    reg("Setting/NextCounter", NextCounter)->UseRealTime();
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

// SQLite's plan for each filter measured above.
void explain(School &s, QTextStream &err)
{
    const MonthRange m = monthOf(s, 0);
    const std::vector<std::pair<QString, QVariantList>> queries = {
        {QStringLiteral("SELECT * FROM tTimeSheet WHERE (EducatorID = ? AND Date >= ? AND Date <= ?) ORDER BY Date,StartTime"),
         {1, m.first, m.last}},
        {QStringLiteral("SELECT * FROM tTimeSheet WHERE (%1 AND EducatorID = ?) ORDER BY Date,StartTime")
             .arg(s.db->dialect().yearMonth(m.year, m.month)),
         {1}},
        {QStringLiteral("SELECT * FROM tTimeSheet WHERE (ACTIVE <> 0 AND Date = ?) ORDER BY EducatorID,StartTime"),
         {m.first}},
        {QStringLiteral("SELECT * FROM tTimeSheet WHERE ((TRANSACTID <> 2048 AND TRANSACTID <> 2050) AND "
                        "EducatorID = ? AND DATE = ? AND STARTTIME = ?) ORDER BY zkey"),
         {1, m.first, 800}},
        {QStringLiteral("SELECT * FROM tTimeSheet WHERE (StudentID = ?) ORDER BY Date,StartTime"), {1}},
        {QStringLiteral("SELECT COUNT(*), MAX(ID) FROM tTimeSheet"), {}},
        {QStringLiteral("SELECT MAX(ID) FROM tTimeSheet"), {}},
        {QStringLiteral("SELECT MAX(ID) FROM tStudents"), {}},
        {QStringLiteral("UPDATE tSetting SET intValue = intValue + 1 WHERE ID = ?"), {108}},
    };
    err << "query plans (" << s.label << "):" << Qt::endl;
    for (const auto &q : queries) {
        QSqlQuery r;
        err << "  " << q.first << Qt::endl;
        if (!s.db->exec(QStringLiteral("EXPLAIN QUERY PLAN ") + q.first, q.second, &r)) {
            err << "    " << s.db->lastError() << Qt::endl;
            continue;
        }
        while (r.next())
            err << "    " << r.value(3).toString() << Qt::endl;
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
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
    for (auto &s : g_schools) {
        if (!prepareSchool(*s, root, err))
            return 1;
        if (qEnvironmentVariableIsSet("ZV_BENCH_EXPLAIN"))
            explain(*s, err);
        registerSchool(s.get());
    }
    for (auto &s : g_schools)
        benchmark::AddCustomContext(("school_" + s->label).toStdString(),
                                    QStringLiteral("%1 students, %2 educators, %3 months, %4 sessions")
                                        .arg(s->size.students)
                                        .arg(s->size.educators)
                                        .arg(s->size.months)
                                        .arg(s->stats.sessions)
                                        .toStdString());

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto &s : g_schools)
        s->db.reset();
    return 0;
}
