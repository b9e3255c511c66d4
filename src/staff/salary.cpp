/*
 * Computes and stores an educator's monthly pay. Terms live in tEduSalary, one row per educator
 * and month. proposedTerms reads a month's own row or carries forward the latest earlier one, and
 * saveTerms validates the terms and then updates or inserts the row under the salaries lock.
 * monthWork combines the proposed terms, carryOver (the balance of every earlier month since
 * kFirstSalaryYear), the month's grouped session counts and its payments into a per-day sheet with
 * a running balance, then computeTotals derives the slip totals. slipFigures and sheetLines only
 * format a finished MonthWork. kTermColumns, termValues and termsFrom share one column order, and
 * every statement here depends on it.
 */
#include "salary.h"

#include "accounting/ledger_sums.h"
#include "base/number_text.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "data/database.h"
#include "data/date_range.h"
#include "data/row_cursor.h"
#include "sessions/session_codes.h"

#include <QMap>
#include <QSqlQuery>

namespace staff {

namespace {

// Thirteen columns in the order termValues writes and termsFrom reads them; queries that append
// Year and Month after them find those at indexes 13 and 14.
const char *const kTermColumns =
    "BaseSalary, CarExpence, Benzene, OvertimeWork, Reward, Extende, Insurance, Tax, Fractional, AmountFee, "
    "AmountTrans, SalaryTrans, AbsenceForfeit";

// The two flags are stored as 1 or 0, in the positions of AmountTrans and SalaryTrans.
QVariantList termValues(const SalaryTerms &t)
{
    return {t.baseSalary, t.carExpense, t.benzene, t.overtimeMinutes, t.reward, t.extende, t.insurance, t.tax,
            t.fractional, t.hourlyFee, t.carryFee ? 1 : 0, t.carryTerms ? 1 : 0, t.absenceForfeit};
}

// Reads the thirteen term columns starting at index first; a flag is set for any nonzero value.
SalaryTerms termsFrom(const QSqlQuery &q, int first)
{
    SalaryTerms t;
    int i = first;
    t.baseSalary = q.value(i++).toLongLong();
    t.carExpense = q.value(i++).toLongLong();
    t.benzene = q.value(i++).toLongLong();
    t.overtimeMinutes = q.value(i++).toLongLong();
    t.reward = q.value(i++).toLongLong();
    t.extende = q.value(i++).toLongLong();
    t.insurance = q.value(i++).toLongLong();
    t.tax = q.value(i++).toLongLong();
    t.fractional = q.value(i++).toLongLong();
    t.hourlyFee = q.value(i++).toLongLong();
    t.carryFee = q.value(i++).toLongLong() != 0;
    t.carryTerms = q.value(i++).toLongLong() != 0;
    t.absenceForfeit = q.value(i++).toLongLong();
    return t;
}

int previousMonth(int year, int month)
{
    // The month before, as yyyymm: 1405/07 gives 140506, and 1405/01 gives 140412.
    return month == 1 ? (year - 1) * 100 + 12 : year * 100 + month - 1;
}

} // namespace

bool salaryMonthValid(int year, int month)
{
    // Both years are inclusive, so 1384/01 and 1450/12 are accepted and month 0 or 13 is not.
    return year >= kFirstSalaryYear && year <= kLastSalaryYear && month >= 1 && month <= 12;
}

QString changesSavedText()
{
    return QStringLiteral("تغییرات با موفقیت در سیستم ثبت شد.");
}

bool readTerms(Database &db, int educatorId, int year, int month, SalaryTerms *terms, bool *found)
{
    *terms = SalaryTerms();
    // Zero terms and found false are set before the query, so a missing row leaves them as they
    // are and still returns true; false means only that the query failed.
    if (found)
        *found = false;
    QSqlQuery q(db.handle());
    if (!db.exec(QStringLiteral("SELECT %1 FROM tEduSalary WHERE EducatorID = ? AND Year = ? AND Month = ?")
                     .arg(QLatin1String(kTermColumns)),
                 {educatorId, year, month}, &q))
        return false;
    // Only the first row is read; the month has at most one row.
    if (q.next()) {
        *terms = termsFrom(q, 0);
        if (found)
            *found = true;
    }
    return true;
}

SalaryTerms carriedTerms(const SalaryTerms &last)
{
    // Starts from all zero. A row with carryFee hands on the fee and forfeit, a row with
    // carryTerms the other nine amounts, and a row with neither flag hands on nothing. Because
    // both flags are kept, applying this again to its own result gives the same terms.
    SalaryTerms t;
    if (last.carryFee) {
        t.hourlyFee = last.hourlyFee;
        t.absenceForfeit = last.absenceForfeit;
        t.carryFee = true;
    }
    if (last.carryTerms) {
        t.baseSalary = last.baseSalary;
        t.carExpense = last.carExpense;
        t.benzene = last.benzene;
        t.overtimeMinutes = last.overtimeMinutes;
        t.reward = last.reward;
        t.extende = last.extende;
        t.insurance = last.insurance;
        t.tax = last.tax;
        t.fractional = last.fractional;
        t.carryTerms = true;
    }
    return t;
}

bool proposedTerms(Database &db, int educatorId, int year, int month, SalaryTerms *terms, bool *found,
                   int *carriedFrom)
{
    *terms = SalaryTerms();
    if (found)
        *found = false;
    if (carriedFrom)
        *carriedFrom = 0;
    // The latest row up to the month, read along the unique (EducatorID, Year, Month) index.
    QSqlQuery q(db.handle());
    // LIMIT 1 with the descending order picks the latest saved month at or before (year, month).
    if (!db.exec(QStringLiteral("SELECT %1, Year, Month FROM tEduSalary WHERE EducatorID = ? AND "
                                "(Year < ? OR (Year = ? AND Month <= ?)) ORDER BY Year DESC, Month DESC LIMIT 1")
                     .arg(QLatin1String(kTermColumns)),
                 {educatorId, year, year, month}, &q))
        return false;
    // No saved row at all: terms stay zero, found false, carriedFrom 0, and the call still
    // succeeds.
    if (!q.next())
        return true;
    const SalaryTerms row = termsFrom(q, 0);
    // The row's month as yyyymm, from the Year and Month columns after the thirteen terms.
    const int at = q.value(13).toInt() * 100 + q.value(14).toInt();
    if (at == year * 100 + month) {
        *terms = row;
        if (found)
            *found = true;
        return true;
    }
    *terms = carriedTerms(row);
    if (carriedFrom)
        *carriedFrom = at;
    return true;
}

bool saveTerms(Database &db, Prompter &prompter, int educatorId, int year, int month, const SalaryTerms &t)
{
    // These refusals come before any transaction is opened, so nothing is locked or written.
    if (educatorId <= 0) {
        prompter.show(14103, texts::TitleError, Icon::Stop);
        return false;
    }
    if (!salaryMonthValid(year, month)) {
        prompter.showText(QStringLiteral("ماه یا سال انتخاب شده معتبر نیست."), texts::TitleError, Icon::Stop);
        return false;
    }
    // The two flags are booleans and are not range-checked; each of the eleven amounts must be
    // non-negative and within numbertext::isMoney.
    for (qint64 v : {t.baseSalary, t.carExpense, t.benzene, t.overtimeMinutes, t.reward, t.extende, t.insurance, t.tax,
                     t.fractional, t.hourlyFee, t.absenceForfeit}) {
        if (v < 0) {
            prompter.show(14047, texts::TitleError, Icon::Stop);
            return false;
        }
        if (!numbertext::isMoney(v)) {
            numbertext::refuseTooLong(prompter);
            return false;
        }
    }
    // One row per educator and month: updated when it is there, else inserted, decided under the
    // salaries lock; the unique index on (EducatorID, Year, Month) is the last guard.
    Transaction tx(db);
    bool ok = tx.ok() && db.lock(Database::Lock::Salaries);
    if (ok) {
        const QVariant existing = db.scalar(
            QStringLiteral("SELECT COUNT(*) FROM tEduSalary WHERE EducatorID = ? AND Year = ? AND Month = ?"),
            {educatorId, year, month});
        // An invalid result from scalar means the count failed.
        ok = existing.isValid();
        QVariantList params = termValues(t);
        if (ok && existing.toLongLong() > 0) {
            // The thirteen term values match the SET list, and the three keys are added after them
            // for the WHERE clause.
            params << educatorId << year << month;
            ok = db.exec(QStringLiteral("UPDATE tEduSalary SET BaseSalary = ?, CarExpence = ?, Benzene = ?, "
                                        "OvertimeWork = ?, Reward = ?, Extende = ?, Insurance = ?, Tax = ?, "
                                        "Fractional = ?, AmountFee = ?, AmountTrans = ?, SalaryTrans = ?, "
                                        "AbsenceForfeit = ? WHERE EducatorID = ? AND Year = ? AND Month = ?"),
                         params);
        } else if (ok) {
            // The keys go in front of the terms: sixteen values for the sixteen placeholders of
            // the INSERT.
            params = QVariantList{educatorId, year, month} + params;
            ok = db.exec(QStringLiteral("INSERT INTO tEduSalary (EducatorID, Year, Month, %1) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                             .arg(QLatin1String(kTermColumns)),
                         params);
        }
    }
    // Any failure, including the commit, gives the database error; the success text is shown only
    // after the commit.
    if (!ok || !tx.commit()) {
        prompter.databaseError();
        return false;
    }
    prompter.showText(changesSavedText(), texts::TitleMessage, Icon::Information);
    return true;
}

bool carryOver(Database &db, int educatorId, int year, int month, int today, qint64 *out)
{
    *out = 0;
    const int last = previousMonth(year, month);
    const int first = kFirstSalaryYear * 100 + 1;
    // A month at or before the first salary month has no earlier months: 1384/01 gives 138312,
    // which is below 138401, so the carry-over stays 0.
    if (last < first)
        return true;
    // Dates are yyyymmdd: from 13840100 to the last month's yyyymm followed by 99, which covers
    // every day of that month.
    const int fromDate = first * 100, toDate = last * 100 + 99;
    using namespace sessions;
    // Per month of sessions: H (Booked and Supplementary before today, StudentAbsent) and B
    // (EducatorAbsent). The counts come by day and code, in the order of the index that holds
    // them (no sort of twenty years of rows), and are folded into months here.
    struct Hours {
        qint64 h = 0, b = 0;
    };
    QMap<int, Hours> hours;
    RowCursor c;
    if (!db.read(QStringLiteral("SELECT Date, TransactID, COUNT(*) FROM tTimeSheet WHERE EducatorID = ? AND Date "
                                "BETWEEN ? AND ? AND TransactID IN (?, ?, ?, ?) GROUP BY Date, TransactID"),
                 {educatorId, fromDate, toDate, int(Booked), int(Supplementary), int(StudentAbsent), int(EducatorAbsent)},
                 &c))
        return false;
    Hours *m = nullptr;
    int current = -1;
    while (c.next()) {
        const int date = c.number(0);
        const int code = c.number(1);
        const qint64 n = c.integer(2);
        // Rows come grouped by date, so one month's rows arrive together; the month entry is
        // looked up again only when the month changes.
        if (date / 100 != current) {
            current = date / 100;
            m = &hours[current];
        }
        // EducatorAbsent counts go to b and StudentAbsent counts always go to h; Booked and
        // Supplementary counts go to h only when dated before today, so later sessions are not
        // paid yet.
        if (code == EducatorAbsent)
            m->b += n;
        else if (code == StudentAbsent || date < today)
            m->h += n;
    }
    // A read that stopped on an error fails the whole carry-over instead of returning a partial
    // sum.
    if (!c.ok())
        return false;
    QSqlQuery q(db.handle());
    // The saved rows in month order; the months between them are paid on what each hands on.
    QMap<int, SalaryTerms> saved;
    if (!db.exec(QStringLiteral("SELECT %1, Year, Month FROM tEduSalary WHERE EducatorID = ? AND Year * 100 + Month "
                                "BETWEEN ? AND ?")
                     .arg(QLatin1String(kTermColumns)),
                 {educatorId, first, last}, &q))
        return false;
    // Saved terms keyed by yyyymm, the same key the loop below steps through.
    while (q.next())
        saved.insert(q.value(13).toInt() * 100 + q.value(14).toInt(), termsFrom(q, 0));
    qint64 total = 0;
    SalaryTerms terms; // nothing to hand on before the first saved row
    // Steps month by month through the year end: 138412 is followed by 138501.
    for (int ym = first; ym <= last; ym = ym % 100 == 12 ? (ym / 100 + 1) * 100 + 1 : ym + 1) {
        const auto row = saved.constFind(ym);
        // A month with its own row pays on it; any other month pays on what the month before hands
        // on.
        terms = row != saved.cend() ? *row : carriedTerms(terms);
        const Hours h = hours.value(ym);
        // Sessions count two hours each. For example, h 10, b 1, fee 50,000, forfeit 20,000,
        // additions 3,000,000 and deductions 500,000 give 2 × (500,000 − 20,000) + 3,000,000 −
        // 500,000 = 3,460,000.
        total += 2 * (h.h * terms.hourlyFee - h.b * terms.absenceForfeit) + terms.additions() - terms.deductions();
    }
    accounting::SalaryItems paid;
    // The payments of the same date range are subtracted once over the whole range.
    if (!accounting::salaryItems(db, educatorId, fromDate, toDate, &paid))
        return false;
    *out = total - paid.salary - paid.advances - paid.periodic;
    return true;
}

void computeTotals(MonthWork &w)
{
    const SalaryTerms &t = w.terms;
    // The hours are already in hours (sessions × kSessionHours): 20 worked and 4 extra at a fee of
    // 50,000 give 1,200,000.
    w.workValue = qint64(w.work + w.extra) * t.hourlyFee;
    w.absencePenalty = qint64(w.absence) * t.absenceForfeit;
    // The carry-over is split by sign: −300,000 gives a previous debit of 300,000 and a previous
    // credit of 0.
    w.previousCredit = w.carryOver >= 0 ? w.carryOver : 0;
    w.previousDebit = w.carryOver < 0 ? -w.carryOver : 0;
    w.credits = t.baseSalary + w.previousCredit + t.benzene + t.carExpense + t.extende + t.overtimePay() + w.workValue
                + t.reward;
    w.debits = w.periodic + w.salary + w.advances + w.absencePenalty + w.previousDebit + t.insurance + t.fractional
               + t.tax;
    // When credits equal debits, both payable and debt are 0.
    if (w.credits > w.debits) {
        w.payable = w.credits - w.debits;
        w.debt = 0;
    } else {
        w.payable = 0;
        w.debt = w.debits - w.credits;
    }
}

bool monthWork(Database &db, int educatorId, int year, int month, int today, MonthWork *out)
{
    MonthWork w;
    w.educatorId = educatorId;
    w.year = year;
    w.month = month;
    // Terms come first; the day values below depend on the fee and forfeit.
    if (!proposedTerms(db, educatorId, year, month, &w.terms, &w.termsFound, &w.termsCarriedFrom))
        return false;
    if (!carryOver(db, educatorId, year, month, today, &w.carryOver))
        return false;
    const DateRange range = DateRange::month(year, month);
    // At least one day, so the bound used by dayIndex, days − 1, is never negative.
    const int days = qMax(1, SolarDate::DaysInMonth(year, month));
    // A row dated on a day the month lacks (or day 0) belongs to the nearest day of the month.
    auto dayIndex = [days](int date) { return qBound(0, date % 100 - 1, days - 1); };

    w.days.resize(days);
    // Each day's date, day d + 1 of the month.
    for (int d = 0; d < days; ++d)
        w.days[d].date = SolarDate::MakeValue(year, month, d + 1);

    using namespace sessions;
    QSqlQuery q(db.handle());
    // One row per day and code with its session count, so the work is done by the database and not
    // row by row.
    if (!db.exec(QStringLiteral("SELECT Date, TransactID, COUNT(*) FROM tTimeSheet WHERE EducatorID = ? AND "
                                "Date BETWEEN ? AND ? AND TransactID IN (?, ?, ?, ?, ?, ?) GROUP BY Date, TransactID"),
                 {educatorId, range.first, range.last, int(Booked), int(StudentAbsent), int(EducatorAbsent),
                  int(CancelledByEducator), int(Supplementary), int(Repairs)},
                 &q))
        return false;
    while (q.next()) {
        // Clamped to the month: a date with day 0 goes to the first day, and day 31 in a 30-day
        // month goes to the 30th.
        DayHours &h = w.days[dayIndex(q.value(0).toInt())].hours;
        const int hours = q.value(2).toInt() * kSessionHours;
        switch (q.value(1).toInt()) {
        // Unlike carryOver, Booked sessions count here whatever their date, and Supplementary
        // sessions count as extra hours.
        case Booked:
        case StudentAbsent:
            h.work += hours;
            break;
        case EducatorAbsent:
            h.absence += hours;
            break;
        case CancelledByEducator:
            h.cancelled += hours;
            break;
        case Supplementary:
            h.extra += hours;
            break;
        case Repairs:
            h.repair += hours;
            break;
        default:
            break;
        }
    }
    QMap<int, accounting::SalaryItems> paid;
    // Payments per day, placed with the same clamping as the sessions.
    if (!accounting::salaryItemsByDay(db, educatorId, range.first, range.last, &paid))
        return false;
    for (auto it = paid.cbegin(); it != paid.cend(); ++it) {
        SheetDay &day = w.days[dayIndex(it.key())];
        day.salary += it.value().salary;
        day.advances += it.value().advances;
        day.periodic += it.value().periodic;
    }

    // The running balance starts from everything before the month.
    qint64 balance = w.carryOver;
    for (SheetDay &day : w.days) {
        const DayHours &h = day.hours;
        day.workValue = qint64(h.work + h.extra) * w.terms.hourlyFee;
        // For example, work value 400,000, absence 2 hours at forfeit 20,000 and a salary payment
        // of 100,000 give a day value of 260,000.
        day.value = day.workValue - qint64(h.absence) * w.terms.absenceForfeit - day.salary - day.periodic - day.advances;
        balance += day.value;
        day.balance = balance;
        w.work += h.work;
        w.absence += h.absence;
        w.cancelled += h.cancelled;
        w.extra += h.extra;
        w.repair += h.repair;
        // Empty hours are clamped at zero per day and then summed, so a busy day never reduces the
        // month's total.
        w.empty += h.empty();
        w.salary += day.salary;
        w.advances += day.advances;
        w.periodic += day.periodic;
    }
    // The same figure as the Total line of the sheet: the last day's balance minus the deductions
    // plus the additions.
    w.finalBalance = balance - w.terms.deductions() + w.terms.additions();
    // Runs after all month sums are filled, because it reads them.
    computeTotals(w);
    *out = w;
    return true;
}

QList<QPair<QString, qint64>> slipFigures(const MonthWork &w)
{
    // The order of this list is the order of the printed figures.
    return {{QStringLiteral("work_hours"), w.totalHours()},
            {QStringLiteral("work_value"), w.workValue},
            {QStringLiteral("additions"), w.terms.additions()},
            {QStringLiteral("deductions"), w.terms.deductions()},
            {QStringLiteral("carry_over"), w.carryOver},
            {QStringLiteral("credits"), w.credits},
            {QStringLiteral("debits"), w.debits},
            {QStringLiteral("payable"), w.payable},
            {QStringLiteral("debt"), w.debt},
            {QStringLiteral("absence_penalty"), w.absencePenalty},
            {QStringLiteral("salary_paid"), w.salary},
            {QStringLiteral("advances"), w.advances},
            {QStringLiteral("periodic"), w.periodic},
            {QStringLiteral("hourly_fee"), w.terms.hourlyFee},
            {QStringLiteral("overtime_pay"), w.terms.overtimePay()},
            {QStringLiteral("worked_hours"), w.work},
            {QStringLiteral("absence_hours"), w.absence},
            {QStringLiteral("cancelled_hours"), w.cancelled},
            {QStringLiteral("extra_hours"), w.extra},
            {QStringLiteral("repair_hours"), w.repair},
            {QStringLiteral("empty_hours"), w.empty}};
}

QString balanceText(qint64 balance)
{
    // −125,000 prints as "[125,000]": the minus sign is removed from the formatted text and
    // brackets are put around it.
    if (balance < 0)
        return QLatin1Char('[') + numbertext::format(balance).remove(QLatin1Char('-')) + QLatin1Char(']');
    return numbertext::format(balance);
}

QVector<SheetLine> sheetLines(const MonthWork &w)
{
    QVector<SheetLine> out;
    const QString dash = QStringLiteral("-");
    for (const SheetDay &d : w.days) {
        const SolarDate date(d.date);
        SheetLine line;
        line.kind = date.Weekday() == 6 ? SheetLine::Friday : SheetLine::Day;
        const QString received = numbertext::format(d.received());
        // Nine cells per line in the order of the columns; the Deductions, Additions and Total
        // lines below keep the same nine.
        line.cells = {date.WeekdayName() + QLatin1Char(' ') + SolarDate::ToText(d.date),
                      QString::number(d.hours.work),
                      d.hours.absence ? QLatin1Char('[') + QString::number(d.hours.absence) + QLatin1Char(']')
                                      : QStringLiteral("0"),
                      QString::number(d.hours.cancelled),
                      QString::number(d.hours.extra),
                      QString::number(d.hours.repair),
                      numbertext::format(d.workValue),
                      d.periodic ? QLatin1Char('<') + received + QLatin1Char('>') : received,
                      balanceText(d.balance)};
        out.append(line);
    }
    // The balance after the days; with no days it is the carry-over.
    const qint64 afterDays = w.days.isEmpty() ? w.carryOver : w.days.last().balance;
    // The deductions line lowers the running balance, and the additions line then raises it from
    // there.
    const qint64 afterDeductions = afterDays - w.terms.deductions();
    out.append({SheetLine::Deductions,
                {QStringLiteral("کسورات این ماه"), dash, dash, dash, dash, dash, dash,
                 numbertext::format(w.terms.deductions()), balanceText(afterDeductions)}});
    out.append({SheetLine::Additions,
                {QStringLiteral("دریافتی های این ماه"), dash, dash, dash, dash, dash, dash,
                 numbertext::format(w.terms.additions()), balanceText(afterDeductions + w.terms.additions())}});
    // The total line's balance is finalBalance, which equals the additions line's balance.
    out.append({SheetLine::Total,
                {QStringLiteral("جمع کل"), QString::number(w.work), QString::number(w.absence),
                 QString::number(w.cancelled), QString::number(w.extra), QString::number(w.repair),
                 numbertext::format(w.workValue), numbertext::format(w.received()), balanceText(w.finalBalance)}});
    return out;
}

} // namespace staff
