#pragma once
#include <QMap>
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <array>

class Database;

// The school's figures over a solar year, each read with one grouped query (months 1..12), and
// the plain series a chart draws from them.
namespace figures {

template <typename T>
using Months = std::array<T, 12>; // index month - 1

// Income (received rows, InteractType 0) and expense (paid rows) of the journal by month.
struct MoneyByMonth {
    Months<qint64> income{};
    Months<qint64> expense{};
};
bool moneyByMonth(Database &db, int year, MoneyByMonth *out);

// An educator's lessons with a student by month: held (Held, and Booked, Free, HalfPrice and
// Supplementary dated before today), cancelled (codes 2000..2999) and absent (the student's or
// the educator's absence). A cancellation without a student is the educator's leave, no lesson.
struct LessonsByMonth {
    Months<int> held{};
    Months<int> cancelled{};
    Months<int> absent{};
};
// Every educator with a lesson in the year, by ID; today decides which bookings were held.
bool lessonsByMonth(Database &db, int year, int today, QMap<int, LessonsByMonth> *out);

// Exam rows by month: how many were taken and how many passed, per exam kind and sex.
struct PassCounts {
    Months<quint32> taken{};
    Months<quint32> passed{};
};
struct ExamPasses {
    enum Kind { Theory = 0, Practical = 1 };
    PassCounts of[2][2]; // [kind][male]
};
bool examPasses(Database &db, int year, ExamPasses *out);

// Registrations (tStudents.RegDate) by licence class (tStudents.MilitaryStatus) and month.
bool registrationsByMonth(Database &db, int year, QMap<int, Months<quint32>> *out);

// ---- series for a chart ---------------------------------------------------------------------

struct Series {
    QString name;
    Months<double> values{};
};

struct Figure {
    enum Style { Bars, Lines, StackedBars };
    QString title;
    QString valueAxis; // what the values count
    Style style = Bars;
    bool percent = false; // values are percentages (0..100)
    QVector<Series> series;
};

// The solar month names, Farvardin first.
QStringList monthNames();

Figure moneyFigure(int year, const MoneyByMonth &money);
Figure lessonsFigure(int year, const QString &educatorName, const LessonsByMonth &lessons);
// Pass rate (passed * 100 / taken, 0 for a month without exams) of theory and practical, men
// and women.
Figure passFigure(int year, const ExamPasses &passes);
// One series per licence class, in the order of the classes' list; classes without a
// registration in the year are left out.
Figure registrationsFigure(int year, const QMap<int, Months<quint32>> &byClass);

} // namespace figures
