// The figures' grouped queries on a small hand-worked school, on both engines: each month's
// value counted from rows chosen to sit on the rules' edges (year ends, direction, codes without
// a student, future bookings), and the series the charts draw from them.
#include "figures/figures.h"

#include "data/database.h"
#include "theory/exam_statistics.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using namespace figures;

namespace {

constexpr int kYear = 1404;
constexpr int kToday = 14040615; // bookings before this day were held

class Figures : public ::testing::TestWithParam<Backend>
{
protected:
    static bool money(Database &db, int date, qint64 amount, int direction, int reason = 1)
    {
        return db.exec(QStringLiteral("INSERT INTO tAccounting (Date, Time, Amount, StudentID, EducatorID, EmployeeID, "
                                      "UserID, InteractResult, InteractType, OrderType, ReceiptNum, Description, Name, "
                                      "CarID) VALUES (?, 100000, ?, 7, 0, 0, 1, ?, ?, 4, '', '', '', 0)"),
                       {date, amount, reason, direction});
    }
    static bool session(Database &db, int id, int educator, int student, int date, int code)
    {
        return db.exec(QStringLiteral("INSERT INTO tTimeSheet (ID, StudentID, EducatorID, UserID, Date, Delay, TransactID, "
                                      "StartTime, EndTime, Description, StudentName, Active) "
                                      "VALUES (?, ?, ?, 1, ?, 0, ?, 800, 1000, '', '', 1)"),
                       {id, student, educator, date, code});
    }
    static bool exam(Database &db, bool practical, int id, int date, bool passed, bool male)
    {
        return practical ? db.exec(QStringLiteral("INSERT INTO tExcList (ID, Date, ListName, StudentID, StdName, StdFamily, "
                                                  "Retry, Result, EduSpec, EducatorID, StdSex) "
                                                  "VALUES (?, ?, 'L', ?, '', '', 0, ?, '', 3, ?)"),
                                   {id, date, id, passed ? 1 : 0, male ? 1 : 0})
                         : db.exec(QStringLiteral("INSERT INTO tTheoList (ID, Date, ListName, StudentID, StdName, Retry, "
                                                  "Result, StdSex) VALUES (?, ?, 'L', ?, '', 0, ?, ?)"),
                                   {id, date, id, passed ? 1 : 0, male ? 1 : 0});
    }
    static bool student(Database &db, int id, int regDate, int licenceClass)
    {
        return db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family, RegDate, MilitaryStatus, Sex, Active) "
                                      "VALUES (?, 'n', 'f', ?, ?, 1, 1)"),
                       {id, regDate, licenceClass});
    }
};

TEST_P(Figures, IncomeAndExpenseByMonthFollowTheDirection)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // Farvardin: 1,000 + 250 received, 400 paid (a withdrawal is paid too); Esfand: 70 received on
    // the year's last day; the days just outside the year count nowhere.
    ASSERT_TRUE(money(db, 14040101, 1000, 0));
    ASSERT_TRUE(money(db, 14040131, 250, 0, 14));
    ASSERT_TRUE(money(db, 14040102, 400, 1, 96));
    ASSERT_TRUE(money(db, 14041229, 70, 0));
    ASSERT_TRUE(money(db, 14050101, 5, 0));
    ASSERT_TRUE(money(db, 14031229, 9, 1));
    // Khordad: a ten-digit amount each way.
    ASSERT_TRUE(money(db, 14040310, 9876543210LL, 1));
    ASSERT_TRUE(money(db, 14040311, 8765432100LL, 0));

    MoneyByMonth m;
    ASSERT_TRUE(moneyByMonth(db, kYear, &m));
    Months<qint64> income{}, expense{};
    income[0] = 1250;
    income[2] = 8765432100LL;
    income[11] = 70;
    expense[0] = 400;
    expense[2] = 9876543210LL;
    EXPECT_EQ(m.income, income);
    EXPECT_EQ(m.expense, expense);

    const Figure f = moneyFigure(kYear, m);
    ASSERT_EQ(f.series.size(), 2);
    EXPECT_EQ(f.series[0].name, QStringLiteral("درآمد"));
    // In millions of rials.
    EXPECT_DOUBLE_EQ(f.series[0].values[2], 8765.4321);
    EXPECT_DOUBLE_EQ(f.series[1].values[0], 0.0004);
    EXPECT_EQ(f.series[0].values[1], 0.0);
    EXPECT_TRUE(f.title.contains(QStringLiteral("1404")));
}

TEST_P(Figures, LessonsByMonthSortHeldCancelledAndAbsentPerEducator)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    int id = 0;
    struct Row {
        int educator, student, date, code;
    };
    const Row rows[] = {
        {3, 5, 14040210, 1024}, // held
        {3, 5, 14040211, 1002}, // booked, before today: held
        {3, 5, 14040212, 1006}, // half price, before today: held
        {3, 5, 14040213, 1012}, // supplementary, before today: held
        {3, 5, 14040614, 1004}, // free, the day before today: held
        {3, 5, 14040615, 1002}, // booked today: not yet held
        {3, 5, 14040720, 1002}, // booked in the future
        {3, 5, 14040214, 2048}, // cancelled by the school
        {3, 5, 14040215, 2050}, // cancelled by the student
        {3, 5, 14040216, 2052}, // cancelled by the educator with a student
        {3, 0, 14040217, 2052}, // the educator's leave: no lesson
        {3, 5, 14040218, 3001}, // the student absent
        {3, 5, 14040219, 3002}, // the educator absent
        {3, 0, 14040220, 1400}, // a blocked slot
        {3, 5, 14040221, 861},  // temporary
        {3, 5, 14040222, 4002}, // repairs
        {4, 6, 14041229, 1024}, // another educator, the year's last day
        {4, 6, 14050101, 1024}, // next year
    };
    for (const Row &r : rows)
        ASSERT_TRUE(session(db, ++id, r.educator, r.student, r.date, r.code)) << id;

    QMap<int, LessonsByMonth> byEducator;
    ASSERT_TRUE(lessonsByMonth(db, kYear, kToday, &byEducator));
    ASSERT_EQ(byEducator.keys(), (QList<int>{3, 4}));
    const LessonsByMonth &a = byEducator[3];
    Months<int> held{}, cancelled{}, absent{};
    held[1] = 4;
    held[5] = 1;
    cancelled[1] = 3;
    absent[1] = 2;
    EXPECT_EQ(a.held, held);
    EXPECT_EQ(a.cancelled, cancelled);
    EXPECT_EQ(a.absent, absent);
    Months<int> lastMonth{};
    lastMonth[11] = 1;
    EXPECT_EQ(byEducator[4].held, lastMonth);
    EXPECT_EQ(byEducator[4].cancelled, Months<int>{});

    const Figure f = lessonsFigure(kYear, QStringLiteral("علی رضایی"), a);
    ASSERT_EQ(f.series.size(), 3);
    EXPECT_EQ(f.series[2].values[1], 2.0);
    EXPECT_TRUE(f.title.contains(QStringLiteral("علی رضایی")));
}

TEST_P(Figures, ExamPassRatesByMonthKindAndSex)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    struct Row {
        bool practical;
        int date;
        bool passed, male;
    };
    const Row rows[] = {
        {false, 14040105, true, true},  {false, 14040106, false, true}, {false, 14040107, true, true},
        {false, 14040108, true, false}, {true, 14040105, false, false}, {true, 14040106, true, false},
        {true, 14040110, false, false}, {true, 14040110, true, false},  {true, 14040905, true, true},
        {false, 14050105, true, true},  {true, 14031229, false, true},
    };
    int id = 0;
    for (const Row &r : rows)
        ASSERT_TRUE(exam(db, r.practical, ++id, r.date, r.passed, r.male)) << id;

    ExamPasses p;
    ASSERT_TRUE(examPasses(db, kYear, &p));
    const PassCounts &theoryMen = p.of[ExamPasses::Theory][1];
    const PassCounts &theoryWomen = p.of[ExamPasses::Theory][0];
    const PassCounts &practicalMen = p.of[ExamPasses::Practical][1];
    const PassCounts &practicalWomen = p.of[ExamPasses::Practical][0];
    EXPECT_EQ(theoryMen.taken[0], 3u);
    EXPECT_EQ(theoryMen.passed[0], 2u);
    EXPECT_EQ(theoryWomen.taken[0], 1u);
    EXPECT_EQ(theoryWomen.passed[0], 1u);
    EXPECT_EQ(practicalWomen.taken[0], 4u);
    EXPECT_EQ(practicalWomen.passed[0], 2u);
    EXPECT_EQ(practicalMen.taken[8], 1u);
    EXPECT_EQ(practicalMen.passed[8], 1u);
    EXPECT_EQ(practicalMen.taken[0] + practicalMen.taken[11] + theoryMen.taken[11], 0u); // other years

    const Figure f = passFigure(kYear, p);
    ASSERT_EQ(f.series.size(), 4);
    EXPECT_TRUE(f.percent);
    EXPECT_NEAR(f.series[0].values[0], 200.0 / 3, 1e-9); // theory, men
    EXPECT_EQ(f.series[1].values[0], 100.0);             // theory, women
    EXPECT_EQ(f.series[3].values[0], 50.0);              // practical, women
    EXPECT_EQ(f.series[2].values[8], 100.0);             // practical, men
    EXPECT_EQ(f.series[2].values[1], 0.0);               // no exams: 0
}

TEST_P(Figures, RegistrationsByMonthAndLicenceClass)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // Class codes: 20 "پایه 1", 26 "موتور سیکلت", 0 "ب 1", 99 unknown.
    const int rows[][2] = {{14040101, 20}, {14040115, 20}, {14040201, 26}, {14041229, 0},
                           {14040301, 99}, {14050101, 20}, {14031229, 26}};
    int id = 0;
    for (const auto &r : rows)
        ASSERT_TRUE(student(db, ++id, r[0], r[1])) << id;

    QMap<int, Months<quint32>> byClass;
    ASSERT_TRUE(registrationsByMonth(db, kYear, &byClass));
    ASSERT_EQ(byClass.keys(), (QList<int>{0, 20, 26, 99}));
    EXPECT_EQ(byClass[20][0], 2u);
    EXPECT_EQ(byClass[26][1], 1u);
    EXPECT_EQ(byClass[26][11], 0u);
    EXPECT_EQ(byClass[0][11], 1u);

    const Figure f = registrationsFigure(kYear, byClass);
    QStringList names;
    for (const Series &s : f.series)
        names << s.name;
    // The classes in the list's order, the unknown code last under its number.
    EXPECT_EQ(names, (QStringList{QStringLiteral("پایه 1"), QStringLiteral("موتور سیکلت"), QStringLiteral("ب 1"),
                                  QStringLiteral("99")}));
    EXPECT_EQ(f.series[0].values[0], 2.0);
}

// The statistics windows' charts: a rate per category and sex from the window's own counts.
TEST(RangeFigures, PassRatesOfTheWindowsRange)
{
    theory::InstituteEvaluation inst;
    inst.theory.add(true, false, false, 3);  // women, first attempt: 3 of 4 passed
    inst.theory.add(false, false, false, 1);
    inst.theory.add(true, true, false, 5);   // retries do not count here
    inst.theory.add(true, false, true, 1);   // men: 1 of 2
    inst.theory.add(false, false, true, 1);
    inst.practical.add(false, false, true, 2); // practical men: 0 of 2; women: none taken
    const Figure f = instituteRangeFigure(inst);
    EXPECT_EQ(f.categories, (QStringList{QStringLiteral("تئوری"), QStringLiteral("عملی")}));
    ASSERT_EQ(f.series.size(), 2);
    EXPECT_EQ(f.series[0].name, QStringLiteral("زنان"));
    EXPECT_EQ(f.series[0].values, (QVector<double>{75.0, 0.0}));
    EXPECT_EQ(f.series[1].values, (QVector<double>{50.0, 0.0}));
    EXPECT_TRUE(f.percent);

    theory::EducatorEvaluation edu;
    edu.women.firstExams = 8;
    edu.women.firstPasses = 2;
    edu.women.retryExams = 0;
    edu.men.firstExams = 5;
    edu.men.firstPasses = 5;
    edu.men.retryExams = 4;
    edu.men.retryPasses = 1;
    const Figure g = educatorRangeFigure(edu);
    EXPECT_EQ(g.categories, (QStringList{QStringLiteral("بار اول"), QStringLiteral("تجدیدی")}));
    ASSERT_EQ(g.series.size(), 2);
    EXPECT_EQ(g.series[0].values, (QVector<double>{25.0, 0.0}));
    EXPECT_EQ(g.series[1].values, (QVector<double>{100.0, 25.0}));
}

INSTANTIATE_TEST_SUITE_P(Backends, Figures, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return backendName(info.param).toStdString(); });

} // namespace
