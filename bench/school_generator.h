#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>

// A synthetic driving school for measuring the program: years of registrations in cohorts,
// educators hired and leaving with their monthly shifts, lessons booked into the free slots of
// those shifts, theory classes, exam lists with retakes, payments, salaries and the school's own
// expenses, the holidays of the years covered. The same size and seed always give the same rows.
namespace benchschool {

// Raised whenever the rows written change, so that cached schools are made again.
constexpr int kGeneratorVersion = 2;

struct Size {
    int students = 720;
    int educators = 5;    // educators at work in an average month
    int months = 24;      // months of history, the current one last; the next month holds bookings
    int startYear = 1402; // first solar month of the data
    int startMonth = 1;
    quint64 seed = 14030101;
};

struct TableRows {
    QString table;
    qint64 rows = 0;
};

struct Stats {
    QVector<TableRows> tables; // rows written, per table
    qint64 rows(const QString &table) const;
    int today = 0;          // the school's "today" (yyyymmdd), the middle of the last month
    int lastSessionId = 0;
    int overbooked = 0;     // lessons that found no free slot
    double buildSeconds = 0; // making the rows in memory
    double writeSeconds = 0; // inserting them
    double indexSeconds = 0; // making the indexes again (and statistics on the server)
    double balanceSeconds = 0; // the program's balance update over the school written
    int activeStudents = 0;    // active after that update
    double seconds = 0;      // all of it
    qint64 fileBytes = 0;    // SQLite: the main file
};

// The two sizes the benchmarks use: small (720 students, 5 educators, 24 months from 1402/01)
// and large (60 000 students, 50 educators, twenty years from 1384/01).
Size smallSchool();
Size largeSchool();
// "small", "large" or "STUDENTS:EDUCATORS:MONTHS"; false when text is neither.
bool parseSize(const QString &text, Size &size);
// False with a reason when the months fall outside the calendar the program handles.
bool checkSize(const Size &size, QString &error);

// Writes DIR/DB/velmora.db (replacing an earlier one) and an empty DIR/DB/archive.db, both with
// the program's schema. Returns false with a reason in error.
bool generate(const QString &dir, const Size &size, Stats &stats, QString &error);

// Writes the school to a PostgreSQL server through the program's own schema: the main database
// the connect string names (its tables are dropped first) and an empty archive beside it
// ("<name>_archive"; "velmora" and "velmora_archive" when the string names none).
bool generatePostgres(const QString &connect, const Size &size, Stats &stats, QString &error);

// The main database file of a school folder.
QString mainDatabaseFile(const QString &dir);

// The connect string with its database name replaced (or added), and the name it holds ("" for
// none).
QString withDatabaseName(const QString &connect, const QString &name);
QString databaseNameOf(const QString &connect);

// The solar date value of month index i (0-based from the first month) and day d.
int monthDate(const Size &size, int i, int day);

} // namespace benchschool
