// zorvand-gen-school: writes a synthetic school for measurements and manual trials, to
// DIR/DB/velmora.db or to a PostgreSQL server, and can describe the school it wrote.
#include "school_generator.h"
#include "school_people.h"

#include "data/database.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>

#include <algorithm>

namespace {

// Prints the option summary to the given stream. main sends it to stdout for --help and to stderr
// on any parse error.
int usage(QTextStream &err)
{
    err << "usage: zorvand-gen-school DIR [--size small|large] [--students N] [--educators M]\n"
           "                          [--months K] [--start YYYYMM] [--seed S] [--describe]\n"
           "       zorvand-gen-school --postgres CONNECT [the same options]\n"
           "  DIR              writes DIR/DB/velmora.db and an empty DIR/DB/archive.db (replaced)\n"
           "  --postgres C     writes to the server instead: the database C names (velmora when\n"
           "                   none; its program tables are dropped first) and <name>_archive;\n"
           "                   C is \"host=...;port=...;dbname=...;uid=...;pwd=...\"\n"
           "  --size           small (720 students, 5 educators, 24 months, default) or large\n"
           "                   (60000 students, 50 educators, 240 months from 1384/01)\n"
           "  --educators M    educators at work in an average month\n"
           "  --months K       months of history up to the current one (the next month holds\n"
           "                   bookings); --start YYYYMM is the first\n"
           "  --describe       prints the shape of the school written (read back from the database)\n";
    // Exit status 2 marks a command-line mistake. It is kept apart from 1, used for a failed
    // generation or reopen, and 0 for success.
    return 2;
}

QString fixed(double v, int decimals = 1)
{
    return QString::number(v, 'f', decimals);
}

// min / median / mean / 90th percentile / max of the values.
QString spread(QVector<qint64> v)
{
    // An empty column prints as none rather than indexing into nothing. That includes a column
    // from a failed query.
    if (v.isEmpty())
        return QStringLiteral("none");
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (qint64 x : v)
        sum += double(x);
    // Percentiles are taken by index into the sorted copy, not interpolated. With 10 values the
    // median is element 5, the upper of the two middle ones, and p90 is element 9, the maximum.
    // With 1 value all five figures are that value.
    return QStringLiteral("min %1, median %2, mean %3, p90 %4, max %5")
        .arg(v.first())
        .arg(v.at(v.size() / 2))
        .arg(fixed(sum / double(v.size())))
        .arg(v.at(v.size() * 9 / 10))
        .arg(v.last());
}

// Collects one integer column from every result row. If exec fails the vector comes back empty, so
// callers that take value(0) print 0 for a failed count.
QVector<qint64> column(Database &db, const QString &sql, const QVariantList &params = {}, int col = 0)
{
    QVector<qint64> out;
    QSqlQuery q;
    if (db.exec(sql, params, &q))
        while (q.next())
            out.append(q.value(col).toLongLong());
    return out;
}

// The school as the database holds it: how many educators work each month, how busy they are,
// how lessons ended, what the money rows are, and whether codes and numbers are valid.
void describe(Database &db, int today, QTextStream &out)
{
    // today is YYYYMMDD and the Date columns are compared and grouped in the same form, so Date /
    // 100 is YYYYMM. month * 100 is day 00 of the current month, so for today 14031215 the bound
    // 14031200 keeps only earlier months.
    const int month = today / 100;
    out << "shape (today " << today << "):\n";
    out << "  educators at work per month:  "
        << spread(column(db, QStringLiteral("SELECT COUNT(*) FROM tEduWorkTime GROUP BY Year, Month"))) << "\n";
    out << "  lessons per educator-month:   "
        << spread(column(db, QStringLiteral("SELECT COUNT(*) FROM tTimeSheet WHERE StudentID > 0 AND Date < ? "
                                            "GROUP BY EducatorID, Date / 100"),
                         {month * 100}))
        << "  (past months, student rows)\n";
    out << "  lessons per school month:     "
        << spread(column(db, QStringLiteral("SELECT COUNT(*) FROM tTimeSheet WHERE Date < ? GROUP BY Date / 100"),
                         {month * 100}))
        << "  (all rows)\n";
    out << "  lessons per educator-day:     "
        << spread(column(db, QStringLiteral("SELECT COUNT(*) FROM tTimeSheet WHERE StudentID > 0 AND Date / 100 = ? "
                                            "GROUP BY EducatorID, Date"),
                         {month - 1}))
        << "  (last full month)\n";

    // The first pass counts student rows dated before today and the second those on or after
    // today. Each pass prints the share of every TransactID code among its rows.
    for (const bool past : {true, false}) {
        QSqlQuery q;
        db.exec(QStringLiteral("SELECT TransactID, COUNT(*) FROM tTimeSheet WHERE StudentID %1 AND Date %2 ? "
                               "GROUP BY TransactID ORDER BY TransactID")
                    .arg(QLatin1String(past ? "> 0" : "> 0"), QLatin1String(past ? "<" : ">=")),
                {today}, &q);
        QVector<std::pair<int, qint64>> codes;
        qint64 total = 0;
        while (q.next()) {
            codes.append({q.value(0).toInt(), q.value(1).toLongLong()});
            total += q.value(1).toLongLong();
        }
        out << (past ? "  codes before today:  " : "  codes from today:    ");
        for (const auto &c : codes)
            out << c.first << " " << fixed(100.0 * double(c.second) / double(qMax<qint64>(1, total))) << "%  ";
        out << "(" << total << " rows)\n";
    }
    {
        QSqlQuery q;
        // Rows with StudentID 0 are listed separately, as code x count pairs, because the passes
        // above only take StudentID > 0.
        db.exec(QStringLiteral("SELECT TransactID, COUNT(*) FROM tTimeSheet WHERE StudentID = 0 GROUP BY TransactID "
                               "ORDER BY TransactID"),
                {}, &q);
        out << "  rows without a student: ";
        while (q.next())
            out << q.value(0).toInt() << " x " << q.value(1).toLongLong() << "  ";
        out << "\n";
    }
    // Counts slots (educator, date, start time) held by more than one row with a nonzero Active.
    // It counts the slots, not the rows inside them.
    out << "  live rows sharing a slot:     "
        << column(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT EducatorID, Date, StartTime FROM tTimeSheet WHERE "
                                     "Active <> 0 GROUP BY EducatorID, Date, StartTime HAVING COUNT(*) > 1) x"))
               .value(0)
        << "\n";
    out << "  sessions per student:         "
        << spread(column(db, QStringLiteral("SELECT COUNT(*) FROM tTimeSheet WHERE StudentID > 0 GROUP BY StudentID")))
        << "\n";

    {
        QSqlQuery q;
        db.exec(QStringLiteral("SELECT InteractType, InteractResult, COUNT(*), SUM(Amount), MAX(Amount) FROM tAccounting "
                               "GROUP BY InteractType, InteractResult ORDER BY InteractType, InteractResult"),
                {}, &q);
        out << "  accounting (direction reason: rows, sum, largest):\n";
        // An InteractType of 0 prints as received and any other value as paid. Each line gives the
        // row count, the sum and the largest Amount for that type and result pair.
        while (q.next())
            out << "    " << (q.value(0).toInt() ? "paid     " : "received ") << q.value(1).toInt() << ": "
                << q.value(2).toLongLong() << ", " << q.value(3).toLongLong() << ", " << q.value(4).toLongLong()
                << "\n";
    }
    out << "  accounting rows per student:  "
        << spread(column(db, QStringLiteral("SELECT COUNT(*) FROM tAccounting WHERE StudentID > 0 GROUP BY StudentID")))
        << "\n";
    out << "  students: active " << column(db, QStringLiteral("SELECT COUNT(*) FROM tStudents WHERE Active <> 0")).value(0)
        << ", debtors " << column(db, QStringLiteral("SELECT COUNT(*) FROM tStudents WHERE Debit > 0")).value(0)
        << ", creditors " << column(db, QStringLiteral("SELECT COUNT(*) FROM tStudents WHERE Credit > 0")).value(0)
        << ", theory passed " << column(db, QStringLiteral("SELECT COUNT(*) FROM tStudents WHERE AcptTheory <> 0")).value(0)
        << ", licence " << column(db, QStringLiteral("SELECT COUNT(*) FROM tStudents WHERE AcptFinal <> 0")).value(0) << "\n";
    out << "  exam rows (passed/all): theory "
        << column(db, QStringLiteral("SELECT COUNT(*) FROM tTheoList WHERE Result <> 0")).value(0) << "/"
        << column(db, QStringLiteral("SELECT COUNT(*) FROM tTheoList")).value(0) << ", city "
        << column(db, QStringLiteral("SELECT COUNT(*) FROM tExcList WHERE Result <> 0")).value(0) << "/"
        << column(db, QStringLiteral("SELECT COUNT(*) FROM tExcList")).value(0) << "\n";
    out << "  theory classes " << column(db, QStringLiteral("SELECT COUNT(*) FROM tTheorySession WHERE Type = 0")).value(0)
        << ", attendance per student: "
        << spread(column(db, QStringLiteral("SELECT COUNT(*) FROM tStdTheoSession GROUP BY StudentID"))) << "\n";

    // Codes and numbers people must not share.
    QSqlQuery q;
    db.exec(QStringLiteral("SELECT NationalID FROM tStudents UNION ALL SELECT NationalID FROM tEducators "
                           "UNION ALL SELECT NationalID FROM tEmployees"),
            {}, &q);
    // seen maps each code to how often it occurred across students, educators and employees
    // together. A code used by both a student and an educator therefore counts as repeated.
    QHash<QString, int> seen;
    int invalid = 0, repeated = 0;
    while (q.next()) {
        const QString code = q.value(0).toString();
        invalid += benchschool::people::isValidNationalCode(code) ? 0 : 1;
        // Each occurrence after the first adds one. A code found three times adds 2 to repeated
        // and 1 to the distinct count, and invalid codes are still counted among the distinct
        // ones.
        repeated += seen[code]++ > 0 ? 1 : 0;
    }
    out << "  national codes: " << seen.size() << " distinct, " << invalid << " with a wrong check digit, "
        << repeated << " repeated\n";
    out << "  mobile numbers repeated among students: "
        << column(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT CellPhone FROM tStudents GROUP BY CellPhone "
                                     "HAVING COUNT(*) > 1) x"))
               .value(0)
        << "\n";
}

} // namespace

// Parses the arguments and fills in the first month, then runs the SQLite or the server generator.
// It prints row counts and timings from the returned Stats, and with --describe reopens the
// written database to print its shape.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    // mid(1) drops the program name, so only the user's arguments are parsed.
    const QStringList args = app.arguments().mid(1);
    QString dir, server;
    bool describeIt = false;
    int start = 0; // YYYYMM of the first month, 0 for the one that ends the data with 1403/12
    benchschool::Size size = benchschool::smallSchool();
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // A bare argument is taken as DIR. A second bare argument is an error.
        if (!a.startsWith(QLatin1String("--"))) {
            if (!dir.isEmpty())
                return usage(err);
            dir = a;
            continue;
        }
        // Help is checked before the value-taking options, so --help anywhere prints usage to
        // stdout and exits 0 without generating anything.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            usage(out);
            return 0;
        }
        if (a == QLatin1String("--describe")) {
            describeIt = true;
            continue;
        }
        // Every other option takes the next argument as its value, and this consumes it even for
        // an unknown option. An unknown option leaves ok false and is reported as a bad value.
        if (i + 1 >= args.size())
            return usage(err);
        const QString value = args.at(++i);
        bool ok = false;
        if (a == QLatin1String("--size")) {
            ok = benchschool::parseSize(value, size);
        } else if (a == QLatin1String("--students")) {
            size.students = value.toInt(&ok);
        } else if (a == QLatin1String("--educators")) {
            size.educators = value.toInt(&ok);
        } else if (a == QLatin1String("--months")) {
            // A month count must be positive. Students, educators and seed take any value that
            // toInt or toULongLong accepts.
            size.months = value.toInt(&ok);
            ok = ok && size.months > 0;
        } else if (a == QLatin1String("--start")) {
            start = value.toInt(&ok);
            // Only the month part is checked: 140307 passes, while 140313 and 140300 fail. The
            // year is taken as given.
            ok = ok && start % 100 >= 1 && start % 100 <= 12;
        } else if (a == QLatin1String("--seed")) {
            size.seed = value.toULongLong(&ok);
        } else if (a == QLatin1String("--postgres")) {
            server = value;
            ok = !value.isEmpty();
        }
        if (!ok) {
            err << "bad value for " << a << ": " << value << "\n";
            return usage(err);
        }
    }
    // Exactly one target is required: a DIR or --postgres, never both and never neither.
    if (dir.isEmpty() == server.isEmpty())
        return usage(err);
    if (start > 0) {
        size.startYear = start / 100;
        size.startMonth = start % 100;
    } else {
        // Without a first month the data ends with 1403/12, whatever its length.
        const int first = 1404 * 12 - size.months;
        // Months are counted from year zero. With 24 months, first is 1404 * 12 - 24 = 16824,
        // giving 1402/01, so the data runs through 1403/12. With 240 months it starts at 1384/01,
        // matching the usage text.
        size.startYear = first / 12;
        size.startMonth = first % 12 + 1;
    }

    benchschool::Stats stats;
    QString error;
    const bool ok = server.isEmpty() ? benchschool::generate(dir, size, stats, error)
                                     : benchschool::generatePostgres(server, size, stats, error);
    if (!ok) {
        err << "zorvand-gen-school: " << error << "\n";
        return 1;
    }
    // The heading names the SQLite file or the server database. The server database is velmora
    // when the connect string names none.
    out << (server.isEmpty() ? benchschool::mainDatabaseFile(dir)
                             : QStringLiteral("server database %1")
                                   .arg(benchschool::databaseNameOf(server).isEmpty()
                                            ? QStringLiteral("velmora")
                                            : benchschool::databaseNameOf(server)))
        << "  (today " << stats.today << ", seed " << size.seed << ")\n";
    qint64 total = 0;
    for (const benchschool::TableRows &t : stats.tables) {
        out << "  " << t.table.leftJustified(16) << " " << QString::number(t.rows).rightJustified(9) << "\n";
        total += t.rows;
    }
    out << "  " << QStringLiteral("rows").leftJustified(16) << " " << QString::number(total).rightJustified(9) << "\n";
    out << "  last session ID " << stats.lastSessionId << ", lessons without a free slot " << stats.overbooked << "\n";
    // The file size is printed only for the SQLite output.
    if (server.isEmpty())
        out << "  file " << fixed(stats.fileBytes / 1048576.0) << " MB\n";
    out << "  time " << fixed(stats.seconds) << " s (rows in memory " << fixed(stats.buildSeconds) << " s, insert "
        << fixed(stats.writeSeconds) << " s, indexes " << fixed(stats.indexSeconds) << " s, balance update "
        << fixed(stats.balanceSeconds) << " s)\n";
    out << "  active students after the balance update " << stats.activeStudents << "\n";
    // Flushed so the summary is written before the describe queries run or an error goes to
    // stderr.
    out.flush();

    if (describeIt) {
        Database db;
        // The description reads through a fresh Database connection to the same file or database
        // name the generator wrote. It therefore reports what was stored rather than the
        // generator's own counts.
        const bool opened = server.isEmpty()
                                ? db.openSqlite(benchschool::mainDatabaseFile(dir))
                                : db.openPostgres(benchschool::withDatabaseName(
                                      server, benchschool::databaseNameOf(server).isEmpty()
                                                  ? QStringLiteral("velmora")
                                                  : benchschool::databaseNameOf(server)));
        if (!opened) {
            err << "zorvand-gen-school: " << db.lastError() << "\n";
            return 1;
        }
        describe(db, stats.today, out);
    }
    return 0;
}
