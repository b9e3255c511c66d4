/*
 * Builds the status page of one student. loadStudentStatus reads the student row, the practical
 * sessions, the accounting rows and the theory sessions for one id, and derives the counters,
 * money, balance and the theory and overall accounts into one StudentStatus. The line and grid
 * builders then turn that struct into label/value lines and text grids without reading the
 * database again. financialValue exposes each row of the 31-row financial table as a number, so
 * the statement and the receipt print the same amounts as the page. deletePayment is the only
 * writer and does not update any loaded StudentStatus, so one loaded before a delete still lists
 * the removed row.
 */
#include "student_status.h"

#include "student_classes.h"

#include "accounting/codes.h"
#include "accounting/receipts.h"
#include "base/number_text.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/time_value.h"
#include "data/database.h"
#include "data/row_cursor.h"
#include "reports/tabular_report.h"
#include "reports/template_engine.h"
#include "sessions/session_codes.h"
#include "users/permissions.h"

#include <QVariant>

namespace students {

namespace {

QString money(qint64 v)
{
    return numbertext::format(v);
}

QString dateText(int value)
{
    // Zero or negative dates mean "not set" and print as "-" rather than being handed to
    // SolarDate.
    return value > 0 ? SolarDate::ToText(value) : QStringLiteral("-");
}

// "فعال (1405/09/21)" style lines of the acceptance table.
QString acceptance(bool done, int date)
{
    // A not-done acceptance prints the same text whatever date is stored. A done one carries its
    // date only when that date is positive.
    if (!done)
        return QStringLiteral("ندارد");
    return date > 0 ? QStringLiteral("قبول - ") + SolarDate::ToText(date) : QStringLiteral("قبول");
}

QString accountText(const Account &a)
{
    // Debit is tested first, so an Account with both sides set shows only its debit. Accounts from
    // theoryAccount and overallAccount never have both set, but the practical account in
    // acceptanceLines can. Both zero gives the settled label.
    if (a.debit > 0)
        return QStringLiteral("بدهکار ") + money(a.debit);
    if (a.credit > 0)
        return QStringLiteral("بستانکار ") + money(a.credit);
    return QStringLiteral("تسویه");
}

// The reasons of financial rows 20..30, in the table's order.
constexpr int kItemRows[] = {accounting::Book,          accounting::Misc,        accounting::CityExam,
                             accounting::TheoryExam,    accounting::TrainingCard, accounting::CardIssue,
                             accounting::CardRenewal,   accounting::CardDuplicate, accounting::CardLost,
                             accounting::StudentTransfer, accounting::PostalReceipt};

// Linear search assumes accounting::kItemReasons and money.items are parallel arrays: the index of
// a reason in one is its slot in the other. A reason missing from kItemReasons yields 0 instead of
// failing.
qint64 itemOf(const StudentStatus &s, int reason)
{
    for (std::size_t i = 0; i < accounting::kItemReasons.size(); ++i)
        if (accounting::kItemReasons[i] == reason)
            return s.money.items[i];
    return 0;
}

QString weekdayPrefix(int date)
{
    const QString name = SolarDate::WeekdayName(SolarDate::Weekday(date));
    // When the weekday has no name, the date is printed without a stray leading space.
    return name.isEmpty() ? QString() : name + QLatin1Char(' ');
}

} // namespace

QString pageText(const QString &plain)
{
    // Escaping runs first so the '&' of the inserted "&#91;" is not escaped again. With '[' gone,
    // a typed value such as "[std_name]" can no longer match a placeholder when later placeholders
    // are applied to the same text.
    return reports::htmlText(plain).replace(QLatin1Char('['), QStringLiteral("&#91;"));
}

Account theoryAccount(qint64 fee, qint64 paid)
{
    Account a;
    // Only one side is ever set. For example, fee 500 and paid 300 gives debit 200, fee 300 and
    // paid 500 gives credit 200, and equal amounts leave both at 0.
    if (fee > paid)
        a.debit = fee - paid;
    else if (fee < paid)
        a.credit = paid - fee;
    return a;
}

Account overallAccount(const Account &theory, qint64 practicalDebit, qint64 practicalCredit)
{
    // Credits count positive and debits negative. For example, theory debit 200, practical debit
    // 100 and practical credit 0 gives x = -300, so debit 300. An x of exactly 0 leaves both sides
    // 0.
    const qint64 x = theory.credit - theory.debit - practicalDebit + practicalCredit;
    Account a;
    if (x >= 0)
        a.credit = x;
    else
        a.debit = -x;
    return a;
}

bool loadStudentStatus(Database &db, int studentId, int today, StudentStatus *out)
{
    // Everything is built in a local and moved into *out only after every read succeeded, so on
    // any false return *out is left as the caller had it.
    StudentStatus s;
    {
        CStudentsSet students(db);
        // The id is bound as a parameter and the filter is set on a fresh set, so only this
        // student's row can be read. A missing student (empty result) and an open failure both
        // return false.
        students.SetFilter(QStringLiteral("ID = ?"), {studentId});
        if (!students.Open() || students.IsEOF())
            return false;
        s.student = students.CurrentRow();
    }
    // The student's sessions are read once: the list, the counters and the balance's session
    // counts come from the same rows.
    if (!sessions::readStudentSessions(db, studentId, sessions::StudentSessionOrder::ByDate, s.sessions))
        return false;
    // One list of (code, date) pairs feeds both the statistics and the balance's session counts,
    // so both are computed from the same rows.
    QVector<QPair<int, int>> codesAndDates;
    codesAndDates.reserve(s.sessions.size());
    for (const sessions::SessionListRow &r : s.sessions)
        codesAndDates.append({r.code, r.date});
    s.counters = sessions::sessionStatistics(codesAndDates);
    s.allSessions = s.sessions.size();
    s.effective = sessions::effectiveCount(s.sessions);

    // Only the counts depend on today: it separates sessions already given from those still to
    // come, which the balance prices differently.
    const accounting::SessionCounts counts = accounting::countSessions(codesAndDates, today);

    // The student's accounting rows are read once: the payments list and the balance's money come
    // from the same rows.
    {
        CAccountingSet acc(db);
        acc.SetFilter(QStringLiteral("StudentID = ?"), {studentId});
        // The sort fixes the running line numbers: line i+1 is the i-th document by date, time and
        // then amount.
        acc.m_strSort = QStringLiteral("Date, Time, Amount");
        if (!acc.Open())
            return false;
        const QVector<AccountingRow> &rows = acc.Rows();
        s.payments.reserve(rows.size());
        for (int i = 0; i < rows.size(); ++i)
            s.payments.append({acc.KeyAt(i), i + 1, rows.at(i)});
        s.money = accounting::moneyOfRows(rows);
    }
    // The balance combines the session counts, the money per reason and the student's per-session
    // fee AmountFee.
    s.balance = accounting::studentBalance(counts, s.money, s.student.AmountFee);
    s.theory = theoryAccount(s.student.TheoryFee, s.money.theoryNet());
    // The practical side of the whole account is taken from the balance's debit and credit, not
    // recomputed here.
    s.overall = overallAccount(s.theory, s.balance[accounting::BalanceSummary::Debit],
                               s.balance[accounting::BalanceSummary::Credit]);
    {
        RowCursor c;
        if (!db.read(QStringLiteral("SELECT Date, StartTime, FinishTime, Type, Status, EduName FROM tStdTheoSession "
                                    "WHERE StudentID = ? ORDER BY Date, StartTime, zkey"),
                     {studentId}, &c))
            return false;
        // The column order of the SELECT matches the field order of TheoryLine (date, start,
        // finish, type, status, educator).
        while (c.next())
            s.theorySessions.append({c.number(0), c.number(1), c.number(2), c.number(3), c.number(4), c.text(5)});
        // The ok() check after the loop separates a normal end of rows from a read error that also
        // stops next().
        if (!c.ok())
            return false;
    }
    *out = std::move(s);
    return true;
}

QVector<StatusLine> personalLines(const StudentRow &r)
{
    // The values are shown unescaped, in a fixed order of 19 lines. Dates go through dateText, and
    // the sex line picks one of two fixed labels from the boolean Sex.
    return {
        {QStringLiteral("کد"), QString::number(r.ID)},
        {QStringLiteral("تاریخ ثبت نام"), dateText(r.RegDate)},
        {QStringLiteral("نام"), r.Name},
        {QStringLiteral("نام خانوادگی"), r.Family},
        {QStringLiteral("تلفن"), r.Tel},
        {QStringLiteral("تلفن ضروری"), r.NeccTel},
        {QStringLiteral("نشانی"), r.Address},
        {QStringLiteral("محل قرار"), r.RestAdd},
        {QStringLiteral("شماره شناسنامه"), r.IdentyNum},
        {QStringLiteral("موبایل"), r.CellPhone},
        {QStringLiteral("کد ملی"), r.NationalID},
        {QStringLiteral("نام پدر"), r.FatherName},
        {QStringLiteral("جنسیت"), r.Sex ? QStringLiteral(" مذکر") : QStringLiteral(" مؤنث")},
        {QStringLiteral("تحصیلات"), r.EduDegree},
        {QStringLiteral("کدپستی"), r.ZipCode},
        {QStringLiteral("محل صدور"), r.IDExpCity},
        {QStringLiteral("تاریخ تولد"), dateText(r.BirthDate)},
        {QStringLiteral("توضیحات"), r.Description},
        {QStringLiteral("گروه"), className(r.MilitaryStatus)},
    };
}

QVector<StatusLine> counterLines(const StudentStatus &s)
{
    const sessions::Statistics &c = s.counters;
    const auto n = [](int v) { return QString::number(v); };
    // All 12 values are plain counts: the first two come from the load step and the rest from
    // sessions::Statistics.
    return {
        {QStringLiteral("کل جلسات"), n(s.allSessions)},
        {QStringLiteral("جلسات موثر"), n(s.effective)},
        {QStringLiteral("برگزار شده"), n(c.held)},
        {QStringLiteral("برگزار نشده"), n(c.bookedFuture)},
        {QStringLiteral("موقت"), n(c.temporary)},
        {QStringLiteral("غیبت هنرجو"), n(c.studentAbsent)},
        {QStringLiteral("غیبت مربی"), n(c.educatorAbsent)},
        {QStringLiteral("لغو توسط مربی"), n(c.cancelledByEducator)},
        {QStringLiteral("لغو توسط آموزشگاه"), n(c.cancelledBySchool)},
        {QStringLiteral("لغو توسط هنرجو"), n(c.cancelledByStudent)},
        {QStringLiteral("تعمیرات"), n(c.repairs)},
        {QStringLiteral("رایگان"), n(c.free)},
    };
}

QVector<StatusLine> acceptanceLines(const StudentStatus &s)
{
    const StudentRow &r = s.student;
    // Unlike theory and overall, this account is taken straight from the balance, so both sides
    // can be non-zero. accountText then shows the debit only.
    const Account practical{s.balance[accounting::BalanceSummary::Debit],
                            s.balance[accounting::BalanceSummary::Credit]};
    return {
        {QStringLiteral("مجوز جلسات عملی"), r.TSAllow ? QStringLiteral("دارد") : QStringLiteral("ندارد")},
        {QStringLiteral("امتحان تئوری"), acceptance(r.AcptTheory, r.AcptTheoryDate)},
        {QStringLiteral("امتحان مربی"), acceptance(r.AcptEdu, r.AcptEduDate)},
        {QStringLiteral("امتحان سرمربی"), acceptance(r.AcptHeadEdu, r.AcptHeadEduDate)},
        {QStringLiteral("امتحان نهائی"), acceptance(r.AcptFinal, r.AcptFinalDate)},
        {QStringLiteral("حساب تئوری"), accountText(s.theory)},
        {QStringLiteral("حساب عملی"), accountText(practical)},
        {QStringLiteral("وضعیت مالی"), accountText(s.overall)},
    };
}

// Row numbers are the indices of financialLines. Title rows 0, 4, 13 and 18, and any number
// outside 0..30, fall to default and give 0.
qint64 financialValue(const StudentStatus &s, int row)
{
    using B = accounting::BalanceSummary;
    switch (row) {
    case 1: return s.money.received;
    case 2: return s.overall.credit;
    case 3: return s.overall.debit;
    case 5: return s.balance[B::Paid];
    case 6: return s.balance[B::GivenCost];
    case 7: return s.balance[B::Credit];
    case 8: return s.balance[B::Debit];
    case 9: return s.balance[B::Withdrawals];
    case 10: return s.balance[B::Remaining];
    // The cast to qint64 comes before the multiplication, so the product is computed in 64 bits.
    // For example, 10 effective sessions at fee 50000 gives 10 * 2 * 50000 = 1,000,000.
    case 11: return qint64(s.effective) * 2 * s.student.AmountFee;
    case 12: return s.student.AmountFee;
    case 14: return s.money.theoryNet();
    case 15: return s.theory.debit;
    case 16: return s.theory.credit;
    case 17: return s.student.TheoryFee;
    // Row 19 is the sum of rows 20..30, computed from the same itemOf lookups so the total always
    // matches the lines under it.
    case 19: {
        qint64 total = 0;
        for (int reason : kItemRows)
            total += itemOf(s, reason);
        return total;
    }
    default:
        // Rows 20..30 map to kItemRows[0..10], in that array's order.
        if (row >= 20 && row <= 30)
            return itemOf(s, kItemRows[row - 20]);
        return 0;
    }
}

QVector<StatusLine> financialLines(const StudentStatus &s)
{
    // The array is indexed by row number, so its order must stay in step with financialValue's
    // cases and the title rows below.
    static const char16_t *const labels[31] = {
        u"کل",           u"پرداختی",       u"مانده",         u"بدهی",          u"جلسات عملی",
        u"پرداختی",      u"کارکرد",        u"مانده",         u"بدهی",          u"انصرافی",
        u"بدهی از جلسات", u"بهای کل جلسات", u"بهای ساعتی",    u"جلسات تئوری",   u"پرداختی",
        u"بدهی",         u"مانده",         u"بهای کل جلسات", u"متفرقه",        u"مجموع",
        u"پرداختی کتاب", u"پرداختی متفرقه", u"آزمون شهر",     u"آزمون تئوری",   u"کارت آزمون",
        u"صدور کاردکس",  u"تمدید کاردکس",  u"المثنی کاردکس", u"مفقودی کاردکس", u"انتقال هنرجو",
        u"قبض پستی"};
    QVector<StatusLine> out;
    for (int row = 0; row < 31; ++row) {
        const QString label = QString::fromUtf16(labels[row]);
        // A title row puts its text in the value with an empty label and title set. Every other
        // row formats financialValue for that row as money.
        if (row == 0 || row == 4 || row == 13 || row == 18)
            out.append({QString(), label, true});
        else
            out.append({label, money(financialValue(s, row)), false});
    }
    return out;
}

QVector<QStringList> paymentGrid(const StudentStatus &s)
{
    QVector<QStringList> grid;
    // The header row comes first, so the grid always has at least one row and gridTable takes its
    // column count from it.
    grid.append({QStringLiteral("ردیف"), QStringLiteral("تاریخ و ساعت"), QStringLiteral("مبلغ"),
                 QStringLiteral("علت و نحوه"), QStringLiteral("شماره رسید")});
    for (const PaymentLine &p : s.payments) {
        const AccountingRow &r = p.row;
        // Each line is the running number assigned at load time, date with time, amount, reason
        // and method, then the receipt number as stored.
        grid.append({QString::number(p.line),
                     SolarDate::ToText(r.Date) + QStringLiteral(" - ") + timevalue::TimeToText(r.Time, false),
                     money(r.Amount),
                     accounting::reasonName(r.InteractResult) + QStringLiteral(" - ")
                         + accounting::methodName(r.OrderType),
                     r.ReceiptNum});
    }
    return grid;
}

QVector<QStringList> sessionGrid(const StudentStatus &s, bool activeOnly, bool dayNames)
{
    QVector<QStringList> grid;
    grid.append({QStringLiteral("ردیف"), QStringLiteral("تاریخ"), QStringLiteral("ساعت"), QStringLiteral("مربی"),
                 QStringLiteral("وضعیت"), QStringLiteral("شماره جلسه")});
    // The counter advances only for rows that are shown, so numbering stays 1, 2, 3... even when
    // activeOnly skips inactive sessions.
    int line = 0;
    for (const sessions::SessionListRow &r : s.sessions) {
        if (activeOnly && !r.active)
            continue;
        grid.append({QString::number(++line),
                     (dayNames ? weekdayPrefix(r.date) : QString()) + SolarDate::ToText(r.date), r.timeText(),
                     r.educatorName, sessions::codeName(r.code, r.date), QString::number(r.id)});
    }
    return grid;
}

QVector<QStringList> theoryGrid(const StudentStatus &s)
{
    QVector<QStringList> grid;
    grid.append({QStringLiteral("ردیف"), QStringLiteral("تاریخ"), QStringLiteral("ساعت"), QStringLiteral("نوع"),
                 QStringLiteral("مدرس"), QStringLiteral("وضعیت")});
    int line = 0;
    // Type 0 and status 0 pick the first label of each pair, and any other value picks the second.
    for (const TheoryLine &t : s.theorySessions)
        grid.append({QString::number(++line), SolarDate::ToText(t.date),
                     timevalue::TimeToText(t.startTime, true) + QLatin1Char('-')
                         + timevalue::TimeToText(t.finishTime, true),
                     t.type == 0 ? QStringLiteral("فنی") : QStringLiteral("آئین نامه"), t.educator,
                     t.status == 0 ? QStringLiteral("فعال") : QStringLiteral("غیبت")});
    return grid;
}

QString gridTable(const QVector<QStringList> &grid)
{
    TabularReport report;
    report.setRowCount(quint32(grid.size()));
    // The column count is taken from the first row, so every row is expected to have that many
    // cells. An empty grid gives a 0x0 table.
    report.setColumnCount(grid.isEmpty() ? 0 : quint32(grid.first().size()));
    for (const QStringList &row : grid)
        for (const QString &cell : row)
            report.AddCell(cell.isEmpty() ? QString::fromLatin1(reports::html::kEmptyCell) : cell);
    return report.BuildTable();
}

bool deletePayment(Database &db, Prompter &prompter, const PaymentLine &line)
{
    // The checks run in order: right 83, reading the period end, the closed-period test, then the
    // question. Each stops before anything is deleted.
    if (!users::require(83, prompter))
        return false;
    const AccountingRow &r = line.row;
    int periodEnd = 0;
    // A failed read of the period end is reported as a database error instead of treating the
    // period as open.
    if (!accounting::readPeriodEnd(db, &periodEnd)) {
        prompter.databaseError();
        return false;
    }
    if (accounting::isInClosedPeriod(r.Date, periodEnd)) {
        prompter.show(14160, texts::TitleError, Icon::Stop);
        return false;
    }
    const QString question = SolarDate::ToText(r.Date) + QStringLiteral(" - ") + timevalue::TimeToText(r.Time, false)
                             + QLatin1Char('\n') + accounting::reasonName(r.InteractResult) + QStringLiteral(" - ")
                             + accounting::methodName(r.OrderType) + QStringLiteral(" - ") + money(r.Amount)
                             + QStringLiteral(" ریال") + QLatin1Char('\n') + texts::get(14004);
    if (prompter.showText(question, texts::TitleAlert, Icon::Exclamation, Buttons::YesNo, 14004) != Answer::Yes)
        return false;
    CAccountingSet acc(db);
    // The guard carries the fields the user was shown, so the delete by key is tied to the row's
    // current contents as well as its key.
    const QVariantMap guard = {{QStringLiteral("StudentID"), r.StudentID},
                               {QStringLiteral("Date"), r.Date},
                               {QStringLiteral("Time"), r.Time},
                               {QStringLiteral("Amount"), r.Amount},
                               {QStringLiteral("InteractResult"), r.InteractResult},
                               {QStringLiteral("InteractType"), r.InteractType}};
    // The outcome of DeleteByKey is reported through the prompter, and that same result becomes
    // the return value.
    return reportWriteResult(prompter, acc.DeleteByKey(line.key, guard));
}

QString buildStatement(const QString &templateText, const StudentStatus &s, const PageHeader &header,
                       bool withTheory, bool dayNames)
{
    // An empty template gives an empty page without building any table.
    if (templateText.isEmpty())
        return QString();
    const auto htmlText = pageText;
    const StudentRow &r = s.student;
    // Amounts come from financialValue by row number, so the statement prints exactly the figures
    // of the financial table.
    const auto row = [&s](int n) { return money(financialValue(s, n)); };
    reports::Placeholders p;
    // The tables are HTML by design; everything else is plain text and escaped.
    if (withTheory)
        p.set(QStringLiteral("[tbl_theory]"), gridTable(theoryGrid(s)));
    // The three tables are inserted as HTML. [std_id] is a formatted number and is not escaped.
    // Every other text value goes through pageText.
    p.set(QStringLiteral("[tbl_payments]"), gridTable(paymentGrid(s)))
        .set(QStringLiteral("[tbl_sessions]"), gridTable(sessionGrid(s, false, dayNames)))
        .set(QStringLiteral("[header_instituename]"), htmlText(header.instituteName))
        .set(QStringLiteral("[header_subject]"), htmlText(QStringLiteral("صورت وضعیت هنرجو")))
        .set(QStringLiteral("[header_datetime]"), htmlText(header.timeDate))
        .set(QStringLiteral("[std_id]"), QString::number(r.ID))
        .set(QStringLiteral("[std_regdate]"), htmlText(dateText(r.RegDate)))
        .set(QStringLiteral("[std_name]"), htmlText(r.Name))
        .set(QStringLiteral("[std_family]"), htmlText(r.Family))
        .set(QStringLiteral("[std_tel]"), htmlText(r.Tel))
        .set(QStringLiteral("[std_address]"), htmlText(r.Address))
        .set(QStringLiteral("[std_identy]"), htmlText(r.IdentyNum))
        .set(QStringLiteral("[std_nationalid]"), htmlText(r.NationalID))
        .set(QStringLiteral("[std_father]"), htmlText(r.FatherName))
        .set(QStringLiteral("[allpayment]"), row(1))
        .set(QStringLiteral("[total_pay]"), row(5))
        .set(QStringLiteral("[produce]"), row(6))
        .set(QStringLiteral("[remain]"), row(7))
        .set(QStringLiteral("[debit]"), row(8))
        .set(QStringLiteral("[totaldispence]"), row(9))
        .set(QStringLiteral("[debitofbuy]"), row(10))
        .set(QStringLiteral("[totalbuy]"), row(11))
        .set(QStringLiteral("[hourprice]"), row(12))
        .set(QStringLiteral("[theorypay]"), row(14))
        .set(QStringLiteral("[theoryfee]"), row(17))
        .set(QStringLiteral("[stdphotofilepath]"), htmlText(header.photoUrl))
        .set(QStringLiteral("[logopath]"), htmlText(header.logoUrl))
        .set(QStringLiteral("[descriptions]"), htmlText(header.importantNote));
    return p.applyTo(templateText);
}

QString buildCoupons(const QString &pageTemplate, const QString &cellTemplate, const StudentStatus &s,
                     const PageHeader &header, int fromDate, int perPage)
{
    const auto htmlText = pageText;
    if (pageTemplate.isEmpty() || cellTemplate.isEmpty())
        return QString();
    // Date, start time, educator, code descending: the order of the coupon sheet.
    QVector<sessions::SessionListRow> rows;
    // A fromDate of 0 keeps every session with a non-negative date.
    for (const sessions::SessionListRow &r : s.sessions)
        if (r.date >= fromDate)
            rows.append(r);
    // stable_sort keeps the by-date load order among rows that tie on all four keys. The code
    // comparison is reversed, so higher codes come first.
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        if (a.date != b.date)
            return a.date < b.date;
        if (a.startTime != b.startTime)
            return a.startTime < b.startTime;
        if (a.educatorId != b.educatorId)
            return a.educatorId < b.educatorId;
        return a.code > b.code;
    });
    const QString student = s.student.Name + QLatin1Char(' ') + s.student.Family;
    // perPage of 0 or less becomes 1, which also stops the cells.size() == perPage test from never
    // matching.
    perPage = qMax(1, perPage);
    QStringList pages;
    QStringList cells;
    // flush wraps the cells collected so far in one page and clears them, so the next cell starts
    // a new page.
    const auto flush = [&] {
        reports::Placeholders page;
        page.set(QStringLiteral("[coupons]"), cells.join(QLatin1Char('\n')))
            .set(QStringLiteral("[instname]"), htmlText(header.instituteName))
            .set(QStringLiteral("[logopath]"), htmlText(header.logoUrl))
            .set(QStringLiteral("[timedate]"), htmlText(header.timeDate));
        pages << page.applyTo(pageTemplate);
        cells.clear();
    };
    int n = 0;
    for (const sessions::SessionListRow &r : rows) {
        reports::Placeholders cell;
        // Booked sessions get a fixed label on the coupon, while every other code uses
        // sessions::codeName.
        const QString status = r.code == sessions::Booked ? QStringLiteral("فعال") : sessions::codeName(r.code, r.date);
        cell.set(QStringLiteral("[instname]"), htmlText(header.instituteName))
            .set(QStringLiteral("[std_fullname]"), htmlText(student))
            .set(QStringLiteral("[edu_fullname]"), htmlText(r.educatorName))
            .set(QStringLiteral("[timedate]"), htmlText(header.timeDate))
            .set(QStringLiteral("[ses_date]"), htmlText(SolarDate::ToText(r.date)))
            .set(QStringLiteral("[ses_time]"), htmlText(r.timeText()))
            .set(QStringLiteral("[sn]"), QString::number(++n))
            .set(QStringLiteral("[ses_status]"), htmlText(status));
        cells << cell.applyTo(cellTemplate);
        // With 17 sessions and perPage 8, pages are flushed after cells 8 and 16, and the last
        // cell is left for the final flush.
        if (cells.size() == perPage)
            flush();
    }
    // Leftover cells make a last page. With no sessions at all, one page with an empty [coupons]
    // is still produced. With an exact multiple such as 16, no blank page is added.
    if (!cells.isEmpty() || pages.isEmpty())
        flush();
    return pages.join(QString::fromLatin1(reports::html::kPageBreak));
}

QString buildReceiptWithSessions(const QString &templateText, const StudentStatus &s, const PaymentLine &line,
                                 const PageHeader &header, const QString &operatorName)
{
    // An empty template gives an empty receipt before any table is built.
    if (templateText.isEmpty())
        return QString();
    accounting::StudentReceiptPage page;
    page.instituteName = header.instituteName;
    page.studentName = s.student.Name;
    page.studentFamily = s.student.Family;
    page.male = s.student.Sex;
    page.operatorName = operatorName;
    page.importantNote = header.importantNote;
    page.logoUrl = header.logoUrl;
    accounting::StudentReceiptSessions sessions;
    // The receipt lists every session, inactive ones included, without weekday names.
    sessions.sessionsTable = gridTable(sessionGrid(s, false, false));
    // These three values are financial rows 1, 3 and 10, the same figures the page's financial
    // table shows.
    sessions.totalPayment = financialValue(s, 1);
    sessions.totalDebit = financialValue(s, 3);
    sessions.remaining = financialValue(s, 10);
    return accounting::fillStudentReceiptWithSessions(templateText, line.row, page, sessions);
}

} // namespace students
