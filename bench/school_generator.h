#pragma once
#include <QString>
#include <QtGlobal>

// A synthetic driving school for measuring the data layer: students with Persian names,
// educators with their monthly shifts, three or four two-hour practical sessions per enrolled
// student and month, payments and salaries in rials, the official holidays of the years covered.
// The same size and seed always give the same rows.
namespace benchschool {

struct Size {
    int students = 500;
    int educators = 10;
    int months = 6;
    int startYear = 1403; // first solar month of the data
    int startMonth = 1;
    quint64 seed = 14030101;
};

struct Stats {
    qint64 students = 0;
    qint64 educators = 0;
    qint64 shifts = 0;
    qint64 sessions = 0;
    qint64 accounting = 0;
    qint64 holidays = 0;
    int lastSessionId = 0;
    double seconds = 0;
    qint64 fileBytes = 0;
};

// The two sizes the benchmarks use.
Size smallSchool();
Size largeSchool();
// "small", "large" or "STUDENTS:EDUCATORS:MONTHS"; false when text is neither.
bool parseSize(const QString &text, Size &size);

// Writes DIR/DB/velmora.db (replacing an earlier one) and an empty DIR/DB/archive.db, both with
// the current schema. Returns false with a reason in error.
bool generate(const QString &dir, const Size &size, Stats &stats, QString &error);

// The main database file of a school folder.
QString mainDatabaseFile(const QString &dir);

// The solar date value of month index i (0-based from the first month) and day d.
int monthDate(const Size &size, int i, int day);

} // namespace benchschool
