/*
 * Builds yearly statistics and the chart descriptions that show them. Each query function runs one
 * grouped SQL statement limited to a year's DateRange and takes the month from a yyyymmdd column
 * as (x / 100) % 100. It adds the counts into month-indexed Months arrays, skipping months outside
 * 1..12. Each clears or resets its output first and returns false only when the statement fails.
 * The Figure functions then turn those arrays, or the exam evaluations from the theory module,
 * into Figure values: a title, a value axis, a style and one Series per bar group or line,
 * labelled through texts::get.
 */
#include "figures.h"

#include "accounting/journal.h"
#include "base/texts.h"
#include "data/database.h"
#include "data/date_range.h"
#include "sessions/session_codes.h"
#include "students/student_classes.h"
#include "theory/exam_statistics.h"

#include <QSqlQuery>
#include <QVariant>

namespace figures {

namespace {

// Ids passed to texts::get for titles, axis names and series labels.
enum Text {
    MoneyTitle = 15601,
    Income = 15602,
    Expense = 15603,
    Rial = 15604,
    LessonsTitle = 15605,
    Held = 15606,
    Cancelled = 15607,
    Absent = 15608,
    LessonCount = 15609,
    PassTitle = 15610,
    TheoryMen = 15611,
    TheoryWomen = 15612,
    PracticalMen = 15613,
    PracticalWomen = 15614,
    PassRate = 15615,
    RegistrationTitle = 15616,
    RegistrationCount = 15617,
    RangeTitle = 15633,
    Women = 15637,
    Men = 15638,
    TheoryExams = 15639,
    PracticalExams = 15640,
    FirstAttempt = 15641,
    Retry = 15642,
    WomenEducators = 15643,
    MenEducators = 15644,
    EducatorRangeTitle = 15645,
};

// A percentage with a zero guard: 3 passed of 4 taken gives 75.0, and 0 of 0 gives 0.0 instead of
// dividing by zero.
double rate(quint32 passed, quint32 taken)
{
    return taken ? 100.0 * passed / taken : 0.0;
}

// The month of a yyyymmdd value as SQL, and the index it gives (-1 outside 1..12).
const QString kMonth = QStringLiteral("(Date / 100) % 100");

// Example: for 12340517, / 100 gives 123405 and % 100 gives 5, so the index is 4. A month of 0 or
// 13 gives -1, and the caller skips the row.
int monthIndex(const QVariant &month)
{
    const int m = month.toInt();
    return m >= 1 && m <= 12 ? m - 1 : -1;
}

template <typename T>
QVector<double> asDouble(const Months<T> &values)
{
    QVector<double> out;
    for (const T &v : values)
        out << double(v);
    return out;
}

Series series(int text, const QVector<double> &values)
{
    return {texts::get(text), values};
}

} // namespace

bool moneyByMonth(Database &db, int year, MoneyByMonth *out)
{
    *out = MoneyByMonth();
    const DateRange range = DateRange::year(year);
    QSqlQuery q(db.handle());
    // The paid column is 0 only for InteractType 0, and those sums go to income; every other
    // InteractType goes to expense. SUM is cast to BIGINT so the value is read as a 64-bit
    // integer.
    if (!db.exec(QStringLiteral("SELECT %1 AS m, CASE WHEN InteractType = 0 THEN 0 ELSE 1 END AS paid, "
                                "CAST(SUM(Amount) AS BIGINT) FROM tAccounting WHERE %2 GROUP BY 1, 2")
                     .arg(kMonth, range.condition()),
                 range.params(), &q))
        return false;
    while (q.next()) {
        const int i = monthIndex(q.value(0));
        if (i < 0)
            continue;
        (q.value(1).toInt() ? out->expense : out->income)[size_t(i)] += q.value(2).toLongLong();
    }
    return true;
}

bool lessonsByMonth(Database &db, int year, int today, QMap<int, LessonsByMonth> *out)
{
    using namespace sessions;
    out->clear();
    const DateRange range = DateRange::year(year);
    // 0 held, 1 cancelled, 2 absent; other codes (temporary, future bookings, blocks, repairs,
    // holidays) count nowhere.
    const QString kind = QStringLiteral("CASE WHEN TransactID = %1 OR (TransactID IN (%2, %3, %4, %5) AND Date < ?) "
                                        "THEN 0 WHEN TransactID BETWEEN 2000 AND 2999 THEN 1 "
                                        "WHEN TransactID IN (%6, %7) THEN 2 ELSE -1 END")
                             .arg(int(sessions::Held))
                             .arg(int(Booked))
                             .arg(int(Free))
                             .arg(int(HalfPrice))
                             .arg(int(Supplementary))
                             .arg(int(StudentAbsent))
                             .arg(int(EducatorAbsent));
    QSqlQuery q(db.handle());
    // The today placeholder sits in the SELECT list, ahead of the WHERE condition, so today leads
    // the parameter list. Bookings dated before today count as held, while later ones get kind -1
    // and are skipped. StudentID <> 0 keeps only rows that have a student.
    if (!db.exec(QStringLiteral("SELECT EducatorID, %1 AS m, %2 AS k, COUNT(*) FROM tTimeSheet "
                                "WHERE %3 AND StudentID <> 0 GROUP BY 1, 2, 3")
                     .arg(kMonth, kind, range.condition()),
                 QVariantList{today} + range.params(), &q))
        return false;
    while (q.next()) {
        const int i = monthIndex(q.value(1));
        const int k = q.value(2).toInt();
        if (i < 0 || k < 0)
            continue;
        // operator[] creates an educator's entry on first use, so only educators with at least one
        // counted row appear in the map.
        LessonsByMonth &l = (*out)[q.value(0).toInt()];
        Months<int> &target = k == 0 ? l.held : k == 1 ? l.cancelled : l.absent;
        target[size_t(i)] += q.value(3).toInt();
    }
    return true;
}

bool examPasses(Database &db, int year, ExamPasses *out)
{
    *out = ExamPasses();
    const DateRange range = DateRange::year(year);
    // Both exam lists in one statement: theory rows as kind 0, practical as kind 1.
    const QString rows = QStringLiteral("SELECT 0 AS kind, Date, Result, StdSex FROM tTheoList WHERE %1 "
                                        "UNION ALL SELECT 1, Date, Result, StdSex FROM tExcList WHERE %1")
                             .arg(range.condition());
    QSqlQuery q(db.handle());
    // The range condition appears in both halves of the UNION, so its parameters are passed twice,
    // in that order.
    if (!db.exec(QStringLiteral("SELECT kind, %1 AS m, CASE WHEN StdSex <> 0 THEN 1 ELSE 0 END AS male, COUNT(*), "
                                "SUM(CASE WHEN Result <> 0 THEN 1 ELSE 0 END) FROM (%2) e GROUP BY 1, 2, 3")
                     .arg(kMonth, rows),
                 range.params() + range.params(), &q))
        return false;
    while (q.next()) {
        const int i = monthIndex(q.value(1));
        const int kind = q.value(0).toInt();
        if (i < 0 || kind < 0 || kind > 1)
            continue;
        // The kind comes from the SQL, 0 for theory and 1 for practical. The second index is 1
        // when StdSex was non-zero.
        PassCounts &c = out->of[kind][q.value(2).toInt() ? 1 : 0];
        c.taken[size_t(i)] += quint32(q.value(3).toLongLong());
        c.passed[size_t(i)] += quint32(q.value(4).toLongLong());
    }
    return true;
}

bool registrationsByMonth(Database &db, int year, QMap<int, Months<quint32>> *out)
{
    out->clear();
    const DateRange range = DateRange::year(year);
    QSqlQuery q(db.handle());
    // Months come from RegDate, not Date, and the range condition is built on RegDate too. The map
    // is keyed by MilitaryStatus, whose values registrationsFigure matches against licence class
    // codes.
    if (!db.exec(QStringLiteral("SELECT MilitaryStatus, (RegDate / 100) % 100 AS m, COUNT(*) FROM tStudents "
                                "WHERE %1 GROUP BY 1, 2")
                     .arg(range.condition(QStringLiteral("RegDate"))),
                 range.params(), &q))
        return false;
    while (q.next()) {
        const int i = monthIndex(q.value(1));
        if (i >= 0)
            (*out)[q.value(0).toInt()][size_t(i)] += quint32(q.value(2).toLongLong());
    }
    return true;
}

QStringList monthNames()
{
    return accounting::monthNames();
}

Figure moneyFigure(int year, const MoneyByMonth &money)
{
    Figure f;
    f.title = texts::get(MoneyTitle).arg(year);
    f.valueAxis = texts::get(Rial);
    f.style = Figure::Bars;
    // In millions of rials, so that the axis' labels stay short.
    auto millions = [](const Months<qint64> &v) {
        QVector<double> out = asDouble(v);
        for (double &x : out)
            x /= 1e6;
        return out;
    };
    f.series = {series(Income, millions(money.income)), series(Expense, millions(money.expense))};
    return f;
}

Figure lessonsFigure(int year, const QString &educatorName, const LessonsByMonth &lessons)
{
    Figure f;
    f.title = texts::get(LessonsTitle).arg(educatorName).arg(year);
    f.valueAxis = texts::get(LessonCount);
    f.style = Figure::StackedBars;
    f.series = {series(Held, asDouble(lessons.held)), series(Cancelled, asDouble(lessons.cancelled)),
                series(Absent, asDouble(lessons.absent))};
    return f;
}

Figure passFigure(int year, const ExamPasses &passes)
{
    Figure f;
    f.title = texts::get(PassTitle).arg(year);
    f.valueAxis = texts::get(PassRate);
    f.style = Figure::Lines;
    f.percent = true;
    // male 1 picks the counts whose StdSex was non-zero. The order of these entries is the order
    // of the lines.
    const struct {
        int text, kind, male;
    } parts[] = {{TheoryMen, ExamPasses::Theory, 1},
                 {TheoryWomen, ExamPasses::Theory, 0},
                 {PracticalMen, ExamPasses::Practical, 1},
                 {PracticalWomen, ExamPasses::Practical, 0}};
    for (const auto &p : parts) {
        const PassCounts &c = passes.of[p.kind][p.male];
        QVector<double> rate;
        for (size_t i = 0; i < c.taken.size(); ++i)
            rate << (c.taken[i] ? 100.0 * c.passed[i] / c.taken[i] : 0.0);
        f.series << series(p.text, rate);
    }
    return f;
}

Figure registrationsFigure(int year, const QMap<int, Months<quint32>> &byClass)
{
    Figure f;
    f.title = texts::get(RegistrationTitle).arg(year);
    f.valueAxis = texts::get(RegistrationCount);
    f.style = Figure::StackedBars;
    // A copy, so that matched codes can be removed; whatever remains has no class in the list.
    QMap<int, Months<quint32>> left = byClass;
    for (const students::LicenceClass &c : students::licenceClasses()) {
        const auto it = left.constFind(c.code);
        if (it == left.cend())
            continue;
        f.series << Series{c.entry.trimmed(), asDouble(*it)};
        left.remove(c.code);
    }
    // A code no class of the list has: shown under its number.
    for (auto it = left.cbegin(); it != left.cend(); ++it)
        f.series << Series{QString::number(it.key()), asDouble(*it)};
    return f;
}

Figure instituteRangeFigure(const theory::InstituteEvaluation &e)
{
    using S = theory::ExamSummary;
    Figure f;
    f.title = texts::get(RangeTitle);
    f.valueAxis = texts::get(PassRate);
    f.percent = true;
    f.categories = QStringList{texts::get(TheoryExams), texts::get(PracticalExams)};
    Series women{texts::get(Women), {}}, men{texts::get(Men), {}};
    // Theory comes before practical, matching the categories, so each series' values line up with
    // them. Only first attempts count: passes divided by passes plus fails at the first try.
    for (const S *s : {&e.theory, &e.practical}) {
        const S &x = *s;
        women.values << rate(x[S::PassFirstWoman], x[S::PassFirstWoman] + x[S::FailFirstWoman]);
        men.values << rate(x[S::PassFirstMan], x[S::PassFirstMan] + x[S::FailFirstMan]);
    }
    f.series = {women, men};
    return f;
}

Figure educatorRangeFigure(const theory::EducatorEvaluation &e)
{
    Figure f;
    f.title = texts::get(EducatorRangeTitle);
    f.valueAxis = texts::get(PassRate);
    f.percent = true;
    f.categories = QStringList{texts::get(FirstAttempt), texts::get(Retry)};
    // Each series holds the first-attempt rate and then the retry rate, matching the order of the
    // categories. A group with no exams gets 0 through rate().
    f.series = {Series{texts::get(WomenEducators),
                       {rate(e.women.firstPasses, e.women.firstExams), rate(e.women.retryPasses, e.women.retryExams)}},
                Series{texts::get(MenEducators),
                       {rate(e.men.firstPasses, e.men.firstExams), rate(e.men.retryPasses, e.men.retryExams)}}};
    return f;
}

} // namespace figures
