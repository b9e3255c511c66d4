/*
 * Tests the exam statistics: percent and ExamSummary counting, per-educator evaluation with its
 * weak marks, per-day institute evaluation, registration counts, the template forms, and the
 * acceptance report. StatisticsTest::prepare seeds four educators and raw tExcList and tTheoList
 * rows matching the worked example in the comment above the class, so each expected cell can be
 * counted by hand. The helpers insert every exam row with ID 1 and student 1; the expected counts
 * come from each row's date, retry, result, educator and sex.
 */
#include "theory_fixture.h"
#include "theory/exam_statistics.h"

using namespace theory;

namespace {

// kFrom to kTo spans 31 encoded days, and evaluateInstitute returns one grid row for each.
constexpr int kFrom = 14050201;
constexpr int kTo = 14050231;

// A worked example, counted by hand:
//  educator 1 (man):   on 1405/02/10 first attempts: passed man, passed woman, failed man;
//                      retries: passed woman, failed man (retry 2); one pass on 1405/03/01 (outside);
//  educator 2 (woman): on 1405/02/11 first attempts of women: three passed, one failed;
//  educator 3 (man):   no exams;
//  educator 4 (man, inactive): on 1405/02/10 one failed first attempt of a man.
//  theory on 1405/02/05: passed man first, failed woman first, passed woman retry.
// Educator 1: first 2 of 3 = 66%, retry 1 of 2 = 50%; educator 2: 3 of 4 = 75%, retry 0%.
class StatisticsTest : public TheoryDbTest
{
protected:
    // Writes one practical exam row, with result and sex stored as 1 or 0.
    static void exam(Database &db, int educator, int date, bool passed, int retry, bool male)
    {
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tExcList (ID, Date, ListName, StudentID, Retry, Result, EducatorID, StdSex) "
                                           "VALUES (1, ?, 'x', 1, ?, ?, ?, ?)"),
                            {date, retry, passed ? 1 : 0, educator, male ? 1 : 0}));
    }
    static void theoryExam(Database &db, int date, bool passed, int retry, bool male)
    {
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tTheoList (ID, Date, ListName, StudentID, Retry, Result, StdSex) "
                                           "VALUES (1, ?, 'x', 1, ?, ?, ?)"),
                            {date, retry, passed ? 1 : 0, male ? 1 : 0}));
    }
    static void prepare(Database &db)
    {
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 1, true, true, QStringLiteral("احمد"), QStringLiteral("اول")));
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 2, false, true, QStringLiteral("مریم"), QStringLiteral("دوم")));
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 3, true, true, QStringLiteral("رضا"), QStringLiteral("سوم")));
        // The third argument is the sex (educator 2, a woman, has false) and the fourth is active.
        // Educator 4 is inactive but keeps an exam row in the range.
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 4, true, false, QStringLiteral("قدیم"), QStringLiteral("چهارم")));
        const int d10 = 14050210, d11 = 14050211;
        exam(db, 1, d10, true, 0, true);
        exam(db, 1, d10, true, 0, false);
        exam(db, 1, d10, false, 0, true);
        exam(db, 1, d10, true, 1, false);
        exam(db, 1, d10, false, 2, true);
        // Outside the range, so it counts nowhere below.
        exam(db, 1, 14050301, true, 0, true);
        for (bool passed : {true, true, true, false})
            exam(db, 2, d11, passed, 0, false);
        exam(db, 4, d10, false, 0, true);
        theoryExam(db, 14050205, true, 0, true);
        theoryExam(db, 14050205, false, 0, false);
        theoryExam(db, 14050205, true, 1, false);
    }
};

} // namespace

TEST(ExamSummaryRules, PercentTruncatesAndNeverDividesByZero)
{
    struct Case {
        quint32 a, b, percent;
    } const cases[] = {{2, 3, 66}, {1, 3, 33}, {0, 0, 0}, {5, 0, 0}, {3, 3, 100}, {4000000000u, 4000000000u, 100}};
    for (const Case &c : cases)
        EXPECT_EQ(percent(c.a, c.b), c.percent) << c.a << "/" << c.b;
    EXPECT_EQ(percentText(0, 0), QStringLiteral("0%"));

    ExamSummary s;
    // Each add raises two of the twelve counters by its count, which defaults to 1. The 1s, 2s and
    // 3s in the expected array show which pair each call touched.
    s.add(true, false, true);
    s.add(true, true, false, 2);
    s.add(false, true, true, 3);
    const std::array<quint32, 12> expected{1, 0, 1, 0, 2, 2, 0, 0, 0, 3, 0, 3};
    EXPECT_EQ(s.n, expected);
}

TEST_P(StatisticsTest, EducatorEvaluationOfTheWorkedExample)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    EducatorEvaluation e;
    // Weak thresholds are 66 for men and 80 for women.
    ASSERT_TRUE(evaluateEducators(db, kFrom, kTo, 66, 80, &e)) << db.lastError().toStdString();
    ASSERT_EQ(e.rows.size(), 3); // the inactive educator is not listed
    // Educator 1's 66% equals the men's threshold, so it is not weak ("-"). Educator 2's 75% is
    // below 80 and is marked weak. Educator 3, with no exams, shows 0% and is weak.
    EXPECT_EQ(educatorCells(e.rows[0], 0),
              (QStringList{"1", "1", "احمد اول", "-", "3", "2", "66%", "2", "1", "50%"}));
    EXPECT_EQ(educatorCells(e.rows[1], 1),
              (QStringList{"2", "2", "مریم دوم", "ضعیف", "4", "3", "75%", "0", "0", "0%"}));
    EXPECT_EQ(educatorCells(e.rows[2], 2),
              (QStringList{"3", "3", "رضا سوم", "ضعیف", "0", "0", "0%", "0", "0", "0%"}));
    // Men cover educators 1 and 3, with 1 weak; educator 4 is excluded. Their first attempts are 3
    // with 2 passed (66%), and retries are 2 with 1 passed (50%).
    EXPECT_EQ(educatorTotalCells(e.men), (QStringList{"2", "1", "3", "2", "66%", "2", "1", "50%"}));
    EXPECT_EQ(educatorTotalCells(e.women), (QStringList{"1", "1", "4", "3", "75%", "0", "0", "0%"}));
    EXPECT_EQ(educatorHeaders().size(), educatorCells(e.rows[0], 0).size());
}

// Weakness is strictly below the threshold of the educator's own sex; 0 marks no one.
TEST_P(StatisticsTest, WeakEducatorsAtEachThreshold)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    struct Case {
        int man, woman;
        // Educator 1 becomes weak only when the men's threshold exceeds 66. Educator 2 becomes
        // weak only above 75. Educator 3, at 0%, is weak under any threshold above 0.
        bool weak1, weak2, weak3; // educators 1 (66%), 2 (75%, woman), 3 (no exams)
    } const cases[] = {
        {0, 0, false, false, false},
        {66, 75, false, false, true},
        {67, 75, true, false, true},
        {1, 76, false, true, true},
        {100, 0, true, false, true},
    };
    for (const Case &c : cases) {
        EducatorEvaluation e;
        ASSERT_TRUE(evaluateEducators(db, kFrom, kTo, c.man, c.woman, &e));
        ASSERT_EQ(e.rows.size(), 3);
        EXPECT_EQ(e.rows[0].weak, c.weak1) << c.man << "/" << c.woman;
        EXPECT_EQ(e.rows[1].weak, c.weak2) << c.man << "/" << c.woman;
        EXPECT_EQ(e.rows[2].weak, c.weak3) << c.man << "/" << c.woman;
        // The totals count weak men and weak women separately, following each educator's own sex.
        EXPECT_EQ(e.men.weak, quint32(c.weak1) + quint32(c.weak3));
        EXPECT_EQ(e.women.weak, quint32(c.weak2));
    }
}

TEST_P(StatisticsTest, InstituteEvaluationGivesEveryDayOfTheRange)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    InstituteEvaluation e;
    ASSERT_TRUE(evaluateInstitute(db, kFrom, kTo, &e)) << db.lastError().toStdString();
    // All 31 days are present, including days without exams.
    ASSERT_EQ(e.days.size(), 31);
    EXPECT_EQ(e.days.first().date, kFrom);
    EXPECT_EQ(e.days.last().date, kTo);
    // Fifth day of the range: the theory exams give one first attempt each for a man and a woman,
    // with only the man passing. The one retry, a woman's, passed.
    const QStringList theoryDay = instituteCells(e.days[4], 4);
    ASSERT_EQ(theoryDay.size(), instituteHeaders().size());
    EXPECT_EQ(theoryDay.mid(2, 6), (QStringList{"زن: 1 - مرد: 1", "زن: 0 - مرد: 1", "زن: 0% - مرد: 100%",
                                                "زن: 1 - مرد: 0", "زن: 1 - مرد: 0", "زن: 100% - مرد: 0%"}));
    const QStringList practicalDay = instituteCells(e.days[9], 9);
    // Tenth day: men's first attempts are 3 with 1 passed (33%). That includes educator 4's
    // failure, which is counted here though educator 4 is not in the educator list.
    EXPECT_EQ(practicalDay.mid(8, 6), (QStringList{"زن: 1 - مرد: 3", "زن: 1 - مرد: 1", "زن: 100% - مرد: 33%",
                                                   "زن: 1 - مرد: 1", "زن: 1 - مرد: 0", "زن: 100% - مرد: 0%"}));
    const QStringList empty = instituteCells(e.days[0], 0);
    for (int i = 2; i < empty.size(); ++i)
        EXPECT_TRUE(empty[i] == QStringLiteral("زن: 0 - مرد: 0") || empty[i] == QStringLiteral("زن: 0% - مرد: 0%"))
            << empty[i].toStdString();

    // The form's totals of the range.
    RegistrationCounts reg;
    ASSERT_TRUE(countRegistrations(db, kFrom, kTo, &reg));
    FormHeader h;
    h.instituteName = QStringLiteral("آموزشگاه <نمونه>");
    h.from = kFrom;
    h.to = kTo;
    // Each [..] placeholder is replaced and the institute name is HTML-escaped. Traced from the
    // example: EFirst 8 = 3 + 4 + 1 with WEFirst 5 and MEFirst 3, EFirstAcpt 5 = 2 + 3, EFailed 2
    // is the two retries, and ExcCount 10 is every practical row in the range.
    const QString page = instituteForm(
        QStringLiteral("[InstName]|[StartDate]|[EFirst]|[WEFirst]|[MEFirst]|[EFirstAcpt]|[WEFirstAcpt]|[MEFirstAcpt]|"
                       "[EFailed]|[EFailedAcpt]|[TFirst]|[WTFirst]|[MTFirstAcpt]|[TFailed]|[WTFailedAcpt]|[ExcCount]|[TheoCount]"),
        h, e, reg);
    EXPECT_EQ(page, QStringLiteral("آموزشگاه &lt;نمونه&gt;|1405/02/01|8|5|3|5|4|1|2|1|2|1|1|1|1|10|3"));
}

// Registered in the range by RegDate, given to the educators (Cardex) by AcptEdu and its date,
// men and women apart; the range's ends count, the days around it do not.
TEST_P(StatisticsTest, RegistrationsCountedByRangeAndSex)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    struct Row {
        int id;
        bool male;
        int regDate, acptEdu, acptEduDate;
    } const rows[] = {
        {1, true, kFrom, 0, 0},               // registered man
        {2, true, 14050215, 1, 14050220},     // registered man, given
        {3, true, kTo, 0, 14050210},          // registered man; a date without the mark is not given
        {4, false, 14050210, 1, 14050211},    // registered woman, given
        {5, false, 14050131, 1, kFrom},       // registered the day before, given on the first day
        {6, true, 14050301, 1, 14050301},     // the day after: neither
        {7, false, 14050120, 1, 14050130},    // before: neither
        {8, false, 14050205, 1, 14050305},    // registered woman, given after the range
    };
    for (const Row &r : rows)
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family, Sex, RegDate, AcptEdu, AcptEduDate) "
                                           "VALUES (?, 'a', 'b', ?, ?, ?, ?)"),
                            {r.id, r.male ? 1 : 0, r.regDate, r.acptEdu, r.acptEduDate}))
            << db.lastError().toStdString();
    RegistrationCounts reg;
    ASSERT_TRUE(countRegistrations(db, kFrom, kTo, &reg)) << db.lastError().toStdString();
    // Registered men are 1, 2 and 3; registered women are 4 and 8, while 5 and 7 fall before the
    // range. Cardex men are only 2, since 3 has a date without the mark and 6 falls after. Cardex
    // women are 4 and 5, with 8 falling after.
    EXPECT_EQ(reg.regMen, 3u);
    EXPECT_EQ(reg.regWomen, 2u);
    EXPECT_EQ(reg.cardexMen, 1u);
    EXPECT_EQ(reg.cardexWomen, 2u);
    FormHeader h;
    h.from = kFrom;
    h.to = kTo;
    // [Reg] and [Cardex] are the sums of the men and women counts: 3 + 2 and 1 + 2.
    EXPECT_EQ(instituteForm(QStringLiteral("[MReg]|[WReg]|[MCardex]|[WCardex]|[Reg]|[Cardex]"), h,
                            InstituteEvaluation(), reg),
              QStringLiteral("3|2|1|2|5|3"));
    // A range that is not one counts nothing.
    ASSERT_TRUE(countRegistrations(db, kTo, kFrom, &reg));
    EXPECT_EQ(reg.regMen + reg.regWomen + reg.cardexMen + reg.cardexWomen, 0u);
}

// A range that is not a range computes nothing, at once.
TEST_P(StatisticsTest, InvalidOrReversedRangesGiveEmptyGrids)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // The ranges are reversed, have a zero end, or end on encoded values that are not days.
    const std::pair<int, int> ranges[] = {{kTo, kFrom}, {0, kTo}, {kFrom, 0}, {14041230, 14050101}, {kFrom, 14050232}};
    for (const auto &r : ranges) {
        InstituteEvaluation inst;
        ASSERT_TRUE(evaluateInstitute(db, r.first, r.second, &inst));
        EXPECT_TRUE(inst.days.isEmpty()) << r.first << "-" << r.second;
        EducatorEvaluation edu;
        ASSERT_TRUE(evaluateEducators(db, r.first, r.second, 50, 50, &edu));
        EXPECT_TRUE(edu.rows.isEmpty()) << r.first << "-" << r.second;
    }
    // One day is a range.
    InstituteEvaluation one;
    ASSERT_TRUE(evaluateInstitute(db, 14050210, 14050210, &one));
    ASSERT_EQ(one.days.size(), 1);
    // The only failed first attempts on that day are educator 1's man and educator 4's man, giving
    // 2.
    EXPECT_EQ(one.practical[ExamSummary::FailFirst], 2u);
}

// The form numbers the weak educators in grid order and empties the places left over; a name that
// looks like markup or like a placeholder stays plain text.
TEST(EducatorForm, WeakEducatorsFillTheirPlacesAndTheRestAreEmptied)
{
    EducatorEvaluation e;
    const QStringList names{QStringLiteral("<b>زهرا</b>"), QStringLiteral("قوی"), QStringLiteral("[WeakEdu-3] کریمی"),
                            QStringLiteral("سارا & نیک")};
    for (int i = 0; i < names.size(); ++i) {
        EducatorScore s;
        s.id = i + 1;
        s.name = names[i];
        // Rows 0, 2 and 3 are weak. They fill the first three places in grid order, and the second
        // name is left out.
        s.weak = i != 1;
        e.rows.append(s);
    }
    QString tmpl;
    for (int i = 1; i <= 30; ++i)
        tmpl += QStringLiteral("<p>[WeakEdu-%1]</p>").arg(i);
    tmpl += QStringLiteral("[WPer]/[MPer]");
    FormHeader h;
    // Argument 60 is the men's threshold and 70 the women's, so [WPer]/[MPer] becomes "70/60".
    const QString page = educatorForm(tmpl, h, e, 60, 70);
    // Markup in names is escaped. The "[" of a name that looks like a placeholder becomes &#91;,
    // so the template pass does not replace it.
    EXPECT_TRUE(page.startsWith(QStringLiteral("<p>&lt;b&gt;زهرا&lt;/b&gt;</p><p>&#91;WeakEdu-3] کریمی</p>"
                                               "<p>سارا &amp; نیک</p><p></p>")))
        << page.toStdString();
    // The 27 places left after three weak educators are emptied, and no [WeakEdu-n] text remains.
    EXPECT_EQ(page.count(QStringLiteral("<p></p>")), 27);
    EXPECT_FALSE(page.contains(QStringLiteral("[WeakEdu")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("70/60")));
}

TEST_P(StatisticsTest, AcceptanceReportReadsTheStageAndItsDates)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name, AcptTheory, AcptTheoryDate, AcptHeadEdu, AcptHeadEduDate) VALUES "
                                       "(1, 'a', 1, 14050210, 0, 14050210), (2, 'b', 1, 14050101, 1, 14050205), "
                                       "(3, 'c', 0, 14050210, 1, 14050301), (4, 'd', 1, 14050203, 0, 0)")));
    QVector<AcceptedStudent> rows;
    // Theory stage: students 1 and 4 are marked with dates in range, while 2 is outside and 3 is
    // unmarked. The rows come back by date, so 4 precedes 1.
    ASSERT_TRUE(acceptedStudents(db, Stage::Theory, kFrom, kTo, &rows));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, 4);
    EXPECT_EQ(rows[1].id, 1);
    // Only student 2 is marked with a head-educator date in range; 3's date is outside and 1 is
    // unmarked.
    ASSERT_TRUE(acceptedStudents(db, Stage::HeadEducator, kFrom, kTo, &rows));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id, 2);
    EXPECT_EQ(stageName(Stage::HeadEducator), QStringLiteral("عملی - سرمربی"));
    // A reversed range returns no rows.
    ASSERT_TRUE(acceptedStudents(db, Stage::Final, kTo, kFrom, &rows));
    EXPECT_TRUE(rows.isEmpty());
}

ZV_THEORY_BACKENDS(StatisticsTest);
