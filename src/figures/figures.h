#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>
#include <array>

class Database;
namespace theory {
struct InstituteEvaluation;
struct EducatorEvaluation;
} // namespace theory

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
    QVector<double> values; // one a category
};

struct Figure {
    enum Style { Bars, Lines, StackedBars };
    QString title;
    QStringList categories; // in reading order (drawn from the right); the months by default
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

// The charts beside the statistics windows' tables, from what the window computed for its range:
// the first-attempt pass rate of theory and practical exams (the institute), and the educators'
// first-attempt and retry pass rates (the educators); women and men each a series.
Figure instituteRangeFigure(const theory::InstituteEvaluation &evaluation);
Figure educatorRangeFigure(const theory::EducatorEvaluation &evaluation);

} // namespace figures
