/*
 * Counts exam participants and registrations over a range of solar days and turns the counts into
 * table rows and filled report forms. groupedSummaries runs one grouped query per exam table, and
 * ExamSummary::add spreads each group's count over its pass, attempt and sex slots. The educator
 * evaluation reads practical rows keyed by educator; the institute evaluation reads both tables
 * keyed by day. The header and cell functions build matching rows for on-screen tables, and the
 * form functions put the same numbers into template placeholders. Every evaluation first clears
 * its output and returns an empty but successful result for an invalid range.
 */
#include "exam_statistics.h"

#include "calendar/solar_date.h"
#include "data/database.h"
#include "reports/template_engine.h"
#include "theory/exam_lists.h"

#include <QHash>
#include <QSqlQuery>

namespace theory {

namespace {

// A name placed in a form: escaped, and "[" written as a character reference so that no later
// placeholder can match inside it.
QString formName(const QString &plain)
{
    // Names are escaped first, then "[" is replaced, so the reference's own characters are not
    // escaped a second time.
    return reports::htmlText(plain).replace(QLatin1Char('['), QStringLiteral("&#91;"));
}

QString num(quint32 v)
{
    return QString::number(v);
}

QString bySex(quint32 women, quint32 men)
{
    // Women's count comes before men's in every cell of this form.
    return QStringLiteral("زن: ") + num(women) + QStringLiteral(" - مرد: ") + num(men);
}

QString percentBySex(quint32 womenPass, quint32 womenAll, quint32 menPass, quint32 menAll)
{
    // Each sex's rate is computed on its own count, with 0% for a sex that had no one.
    return QStringLiteral("زن: ") + num(percent(womenPass, womenAll)) + QStringLiteral("% - مرد: ")
           + num(percent(menPass, menAll)) + QStringLiteral("%");
}

// The grouped counts of one exam table over a range: per key (educator or day) the summary.
bool groupedSummaries(Database &db, const QString &table, const QString &keyColumn, int from, int to,
                      QHash<int, ExamSummary> *out)
{
    // Each result row is one combination of key, passed, retry and male, with the number of list
    // rows in it. Counts are added into out without clearing it first.
    QSqlQuery q;
    if (!db.exec(QStringLiteral("SELECT %1, CASE WHEN Result <> 0 THEN 1 ELSE 0 END, "
                                "CASE WHEN Retry <> 0 THEN 1 ELSE 0 END, CASE WHEN StdSex <> 0 THEN 1 ELSE 0 END, "
                                "COUNT(*) FROM %2 WHERE Date BETWEEN ? AND ? GROUP BY 1, 2, 3, 4")
                     .arg(keyColumn, table),
                 {from, to}, &q))
        return false;
    while (q.next())
        (*out)[q.value(0).toInt()].add(q.value(1).toInt() != 0, q.value(2).toInt() != 0, q.value(3).toInt() != 0,
                                       quint32(q.value(4).toLongLong()));
    return true;
}

void addTo(ExamSummary &total, const ExamSummary &part)
{
    // Element-wise sum: each slot of part is added to the same slot of total.
    for (size_t i = 0; i < total.n.size(); ++i)
        total.n[i] += part.n[i];
}

// The form's counts of one exam kind: letter "T" theory, "E" practical.
void fillKind(reports::Placeholders &p, const QString &letter, const ExamSummary &s)
{
    using S = ExamSummary;
    const quint32 wFirst = s[S::PassFirstWoman] + s[S::FailFirstWoman];
    const quint32 mFirst = s[S::PassFirstMan] + s[S::FailFirstMan];
    const quint32 wRetry = s[S::PassRetryWoman] + s[S::FailRetryWoman];
    const quint32 mRetry = s[S::PassRetryMan] + s[S::FailRetryMan];
    const QString t = letter;
    // The letter goes inside each name, e.g. "T" gives "[WTFirst]" and "[TFirstAcpt]". The
    // "Failed" placeholders hold retry attempts (retry not 0), whatever their result.
    p.set(QStringLiteral("[W%1First]").arg(t), num(wFirst))
        .set(QStringLiteral("[M%1First]").arg(t), num(mFirst))
        .set(QStringLiteral("[%1First]").arg(t), num(wFirst + mFirst))
        .set(QStringLiteral("[W%1FirstAcpt]").arg(t), num(s[S::PassFirstWoman]))
        .set(QStringLiteral("[M%1FirstAcpt]").arg(t), num(s[S::PassFirstMan]))
        .set(QStringLiteral("[%1FirstAcpt]").arg(t), num(s[S::PassFirst]))
        .set(QStringLiteral("[W%1Failed]").arg(t), num(wRetry))
        .set(QStringLiteral("[M%1Failed]").arg(t), num(mRetry))
        .set(QStringLiteral("[%1Failed]").arg(t), num(wRetry + mRetry))
        .set(QStringLiteral("[W%1FailedAcpt]").arg(t), num(s[S::PassRetryWoman]))
        .set(QStringLiteral("[M%1FailedAcpt]").arg(t), num(s[S::PassRetryMan]))
        .set(QStringLiteral("[%1FailedAcpt]").arg(t), num(s[S::PassRetry]));
}

quint32 rowsOf(const ExamSummary &s)
{
    // Passed and failed, first and retry, are disjoint and cover every row, so this is the table's
    // row count in the range.
    return s[ExamSummary::PassFirst] + s[ExamSummary::PassRetry] + s[ExamSummary::FailFirst]
           + s[ExamSummary::FailRetry];
}

} // namespace

void ExamSummary::add(bool passed, bool retry, bool male, quint32 count)
{
    // Slots come in groups of three: base 0 passed first attempt, 3 passed retry, 6 failed first,
    // 9 failed retry.
    const int base = (passed ? 0 : 6) + (retry ? 3 : 0);
    // Within a group, offset 0 is men, 1 women, and 2 (the next line) both. For 4 women who failed
    // a retry, base is 9, so n[10] and n[11] each grow by 4.
    n[size_t(base + (male ? 0 : 1))] += count;
    n[size_t(base + 2)] += count;
}

quint32 percent(quint32 a, quint32 b)
{
    // The product is taken in 64 bits so it cannot overflow for any quint32 count; the result
    // truncates, e.g. 2 of 3 gives 66, and a zero base gives 0.
    return b == 0 ? 0 : quint32(quint64(a) * 100 / b);
}

QString percentText(quint32 a, quint32 b)
{
    return num(percent(a, b)) + QLatin1Char('%');
}

bool isValidRange(int from, int to)
{
    return SolarDate::IsDay(from) && SolarDate::IsDay(to) && from <= to;
}

bool evaluateEducators(Database &db, int from, int to, int weakMan, int weakWoman, EducatorEvaluation *out)
{
    *out = EducatorEvaluation();
    // A bad range is not an error: the cleared result is returned as success.
    if (!isValidRange(from, to))
        return true;
    QHash<int, ExamSummary> byEducator;
    if (!groupedSummaries(db, QStringLiteral("tExcList"), QStringLiteral("EducatorID"), from, to, &byEducator))
        return false;
    QSqlQuery q;
    // Only active educators are listed. Practical rows whose educator is inactive or unknown are
    // counted in no row and in no total.
    if (!db.exec(QStringLiteral("SELECT ID, Name, Family, Sex FROM tEducators WHERE Active <> 0 ORDER BY ID"), {}, &q))
        return false;
    while (q.next()) {
        EducatorScore e;
        e.id = q.value(0).toInt();
        e.name = q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString();
        e.male = q.value(3).toLongLong() != 0;
        // An educator with no rows gets an all-zero summary.
        e.s = byEducator.value(e.id);
        using S = ExamSummary;
        e.firstPercent = percent(e.s[S::PassFirst], e.s[S::PassFirst] + e.s[S::FailFirst]);
        e.retryPercent = percent(e.s[S::PassRetry], e.s[S::PassRetry] + e.s[S::FailRetry]);
        // Compared with the threshold of the educator's own sex. With 7 of 10 first attempts
        // passed (70%) and a threshold of 75, the educator is weak. An educator with no first
        // attempts has 0% and is weak whenever the threshold is above 0.
        e.weak = int(e.firstPercent) < (e.male ? weakMan : weakWoman);
        // Totals are kept per sex of the educator, not of the students.
        SexTotals &t = e.male ? out->men : out->women;
        t.educators++;
        t.weak += e.weak ? 1 : 0;
        t.firstExams += e.s[S::PassFirst] + e.s[S::FailFirst];
        t.firstPasses += e.s[S::PassFirst];
        t.retryExams += e.s[S::PassRetry] + e.s[S::FailRetry];
        t.retryPasses += e.s[S::PassRetry];
        out->rows.append(e);
    }
    return true;
}

QStringList educatorHeaders()
{
    return {QStringLiteral("ردیف"),         QStringLiteral("کد "),          QStringLiteral("نام مربی"),
            QStringLiteral("وضعیت"),        QStringLiteral("تعداد بار اول"), QStringLiteral("قبولی بار اول"),
            QStringLiteral("قبولی بار اول %"), QStringLiteral("تعداد تجدیدی"), QStringLiteral("قبولی تجدیدی"),
            QStringLiteral("قبولی تجدیدی %")};
}

QStringList educatorCells(const EducatorScore &r, int index)
{
    using S = ExamSummary;
    // index is zero-based; the shown row number starts at 1.
    return {num(quint32(index + 1)),
            QString::number(r.id),
            r.name,
            r.weak ? QStringLiteral("ضعیف") : QStringLiteral("-"),
            num(r.s[S::PassFirst] + r.s[S::FailFirst]),
            num(r.s[S::PassFirst]),
            num(r.firstPercent) + QLatin1Char('%'),
            num(r.s[S::PassRetry] + r.s[S::FailRetry]),
            num(r.s[S::PassRetry]),
            num(r.retryPercent) + QLatin1Char('%')};
}

QStringList educatorTotalHeaders()
{
    return {QStringLiteral("تعداد کل"),        QStringLiteral("تعداد مربیان ضعیف"), QStringLiteral("تعداد بار اول"),
            QStringLiteral("قبولی بار اول"),   QStringLiteral("قبولی بار اول (%)"), QStringLiteral("تعداد تجدیدی"),
            QStringLiteral("قبولی تجدیدی"),    QStringLiteral("قبولی تجدیدی (%)")};
}

QStringList educatorTotalCells(const SexTotals &t)
{
    // Totals' rates are taken from the summed counts, not averaged from each educator's rate.
    return {num(t.educators),        num(t.weak),       num(t.firstExams),
            num(t.firstPasses),      percentText(t.firstPasses, t.firstExams),
            num(t.retryExams),       num(t.retryPasses), percentText(t.retryPasses, t.retryExams)};
}

bool evaluateInstitute(Database &db, int from, int to, InstituteEvaluation *out)
{
    *out = InstituteEvaluation();
    if (!isValidRange(from, to))
        return true;
    QHash<int, ExamSummary> theoryDays, practicalDays;
    if (!groupedSummaries(db, QStringLiteral("tTheoList"), QStringLiteral("Date"), from, to, &theoryDays)
        || !groupedSummaries(db, QStringLiteral("tExcList"), QStringLiteral("Date"), from, to, &practicalDays))
        return false;
    // Walks every day of the range, including days with no exams, which get zero summaries. Stops
    // if NextDay returns 0, so a failing step cannot loop forever.
    for (int d = from; d != 0 && d <= to; d = SolarDate::NextDay(d)) {
        DayScore day;
        day.date = d;
        day.theory = theoryDays.value(d);
        day.practical = practicalDays.value(d);
        // The totals add only the days visited, and every grouped key already lies in the range.
        addTo(out->theory, day.theory);
        addTo(out->practical, day.practical);
        out->days.append(day);
    }
    return true;
}

QStringList instituteHeaders()
{
    QStringList h{QStringLiteral("ردیف"), QStringLiteral("تاریخ")};
    // Two blocks of six, theory then practical, in the order instituteCells fills them.
    for (int kind = 0; kind < 2; ++kind)
        h << QStringLiteral("تعداد بار اول") << QStringLiteral("قبولی بار اول") << QStringLiteral("قبولی بار اول (%)")
          << QStringLiteral("تعداد تجدیدی") << QStringLiteral("قبولی تجدیدی") << QStringLiteral("قبولی تجدیدی (%)");
    return h;
}

QStringList instituteCells(const DayScore &day, int index)
{
    using S = ExamSummary;
    QStringList c{num(quint32(index + 1)), SolarDate(day.date).ToLongText(true, true)};
    // Theory first, then practical, six cells each, matching instituteHeaders.
    for (const ExamSummary *s : {&day.theory, &day.practical}) {
        const ExamSummary &x = *s;
        const quint32 wFirst = x[S::PassFirstWoman] + x[S::FailFirstWoman];
        const quint32 mFirst = x[S::PassFirstMan] + x[S::FailFirstMan];
        const quint32 wRetry = x[S::PassRetryWoman] + x[S::FailRetryWoman];
        const quint32 mRetry = x[S::PassRetryMan] + x[S::FailRetryMan];
        c << bySex(wFirst, mFirst) << bySex(x[S::PassFirstWoman], x[S::PassFirstMan])
          << percentBySex(x[S::PassFirstWoman], wFirst, x[S::PassFirstMan], mFirst) << bySex(wRetry, mRetry)
          << bySex(x[S::PassRetryWoman], x[S::PassRetryMan])
          << percentBySex(x[S::PassRetryWoman], wRetry, x[S::PassRetryMan], mRetry);
    }
    return c;
}

QString educatorForm(const QString &templateText, const FormHeader &h, const EducatorEvaluation &e, int weakMan,
                     int weakWoman)
{
    reports::Placeholders p;
    p.set(QStringLiteral("[InstName]"), formName(h.instituteName))
        .set(QStringLiteral("[InstShortName]"), formName(h.instituteShortName))
        .set(QStringLiteral("[TimeDate]"), formName(h.timeDate))
        .set(QStringLiteral("[StartDate]"), SolarDate::ToText(h.from))
        .set(QStringLiteral("[FinishDate]"), SolarDate::ToText(h.to))
        .set(QStringLiteral("[WCount]"), num(e.women.educators))
        .set(QStringLiteral("[MCount]"), num(e.men.educators))
        .set(QStringLiteral("[WFirstAcpt]"), num(e.women.firstPasses))
        .set(QStringLiteral("[WFirst]"), num(e.women.firstExams))
        .set(QStringLiteral("[WFailedAcpt]"), num(e.women.retryPasses))
        .set(QStringLiteral("[WFailed]"), num(e.women.retryExams))
        .set(QStringLiteral("[MFirstAcpt]"), num(e.men.firstPasses))
        .set(QStringLiteral("[MFirst]"), num(e.men.firstExams))
        .set(QStringLiteral("[MFailedAcpt]"), num(e.men.retryPasses))
        .set(QStringLiteral("[MFailed]"), num(e.men.retryExams))
        .set(QStringLiteral("[WWeak]"), num(e.women.weak))
        .set(QStringLiteral("[MWeak]"), num(e.men.weak))
        .set(QStringLiteral("[WPer]"), QString::number(weakWoman))
        .set(QStringLiteral("[MPer]"), QString::number(weakMan));
    int n = 0;
    // Weak educators are numbered from 1 in the order of e.rows, which is educator ID order.
    for (const EducatorScore &r : e.rows)
        if (r.weak)
            p.set(QStringLiteral("[WeakEdu-%1]").arg(++n), formName(r.name));
    for (int i = 0; i <= 99; ++i)
        p.set(QStringLiteral("[WeakEdu-%1]").arg(i), QString());
    return p.applyTo(templateText);
}

bool countRegistrations(Database &db, int from, int to, RegistrationCounts *out)
{
    *out = RegistrationCounts();
    if (!isValidRange(from, to))
        return true;
    QSqlQuery q;
    if (!db.exec(QStringLiteral("SELECT CASE WHEN Sex <> 0 THEN 1 ELSE 0 END, COUNT(*) FROM tStudents "
                                "WHERE RegDate BETWEEN ? AND ? GROUP BY 1"),
                 {from, to}, &q))
        return false;
    // Sex <> 0 is counted as men, as in the exam tables.
    while (q.next())
        (q.value(0).toInt() ? out->regMen : out->regWomen) += quint32(q.value(1).toLongLong());
    // Students counted here are those with AcptEdu set whose AcptEduDate falls in the range.
    if (!db.exec(QStringLiteral("SELECT CASE WHEN Sex <> 0 THEN 1 ELSE 0 END, COUNT(*) FROM tStudents "
                                "WHERE AcptEdu <> 0 AND AcptEduDate BETWEEN ? AND ? GROUP BY 1"),
                 {from, to}, &q))
        return false;
    while (q.next())
        (q.value(0).toInt() ? out->cardexMen : out->cardexWomen) += quint32(q.value(1).toLongLong());
    return true;
}

QString instituteForm(const QString &templateText, const FormHeader &h, const InstituteEvaluation &e,
                      const RegistrationCounts &reg)
{
    reports::Placeholders p;
    p.set(QStringLiteral("[InstName]"), formName(h.instituteName))
        .set(QStringLiteral("[TimeDate]"), formName(h.timeDate))
        .set(QStringLiteral("[StartDate]"), SolarDate::ToText(h.from))
        .set(QStringLiteral("[FinishDate]"), SolarDate::ToText(h.to));
    // Theory counts use letter "T" and practical counts "E" in the placeholder names.
    fillKind(p, QStringLiteral("T"), e.theory);
    fillKind(p, QStringLiteral("E"), e.practical);
    p.set(QStringLiteral("[MReg]"), num(reg.regMen))
        .set(QStringLiteral("[WReg]"), num(reg.regWomen))
        .set(QStringLiteral("[MCardex]"), num(reg.cardexMen))
        .set(QStringLiteral("[WCardex]"), num(reg.cardexWomen))
        .set(QStringLiteral("[TheoCount]"), num(rowsOf(e.theory)))
        .set(QStringLiteral("[ExcCount]"), num(rowsOf(e.practical)))
        .set(QStringLiteral("[Reg]"), num(reg.regMen + reg.regWomen))
        .set(QStringLiteral("[Cardex]"), num(reg.cardexMen + reg.cardexWomen));
    return p.applyTo(templateText);
}

QString stageName(Stage stage)
{
    // Final and any value not listed in the switch both give the final practical text.
    switch (stage) {
    case Stage::Theory:
        return QStringLiteral("تئوری");
    case Stage::Educator:
        return QStringLiteral("عملی - مربی");
    case Stage::HeadEducator:
        return QStringLiteral("عملی - سرمربی");
    case Stage::Final:
        break;
    }
    return QStringLiteral("عملی - نهایی");
}

bool acceptedStudents(Database &db, Stage stage, int from, int to, QVector<AcceptedStudent> *out)
{
    out->clear();
    if (!isValidRange(from, to))
        return true;
    static const char *const flags[] = {"AcptTheory", "AcptEdu", "AcptHeadEdu", "AcptFinal"};
    // The stage's integer value picks the flag, clamped to 0..3 so the index stays inside the
    // four-entry table.
    const int i = qBound(0, int(stage), 3);
    const QString flag = QLatin1String(flags[i]);
    // Each flag's date column has the flag's name plus "Date", e.g. AcptEdu and AcptEduDate.
    const QString date = flag + QStringLiteral("Date");
    QSqlQuery q;
    // Ordered by acceptance day, then student ID, so students accepted on the same day keep a
    // fixed order.
    if (!db.exec(QStringLiteral("SELECT ID, Name, Family, FatherName, NationalID, %2, Sex FROM tStudents "
                                "WHERE %1 <> 0 AND %2 BETWEEN ? AND ? ORDER BY %2, ID")
                     .arg(flag, date),
                 {from, to}, &q))
        return false;
    while (q.next()) {
        AcceptedStudent s;
        s.id = q.value(0).toInt();
        s.name = q.value(1).toString();
        s.family = q.value(2).toString();
        s.fatherName = q.value(3).toString();
        s.nationalId = q.value(4).toString();
        s.date = q.value(5).toInt();
        s.male = q.value(6).toLongLong() != 0;
        out->append(s);
    }
    return true;
}

} // namespace theory
