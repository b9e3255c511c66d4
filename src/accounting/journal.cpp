/*
 * Turns a JournalFilter into one SQL condition and sort order, reads the matching tAccounting rows
 * and their totals, and turns rows into grid cells, a document view and filled print templates.
 * readJournal passes the condition from journalCondition both to CAccountingSet for the rows and
 * to directionTotals for the totals, so the list and its totals select the same rows. The list
 * helpers give the window its choices, and their order is tied to the filter's codes and enum
 * values. deleteDocument works in a fixed order: the right, the closed period, the question, then
 * a guarded delete by key.
 */
#include "journal.h"

#include "codes.h"
#include "receipts.h"

#include "base/number_text.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/time_value.h"
#include "data/database.h"
#include "reports/template_engine.h"
#include "users/permissions.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace accounting {

namespace {

// The right journalUserRestriction checks; without it the journal is narrowed to the current
// user's own rows.
constexpr int kRightAllUsers = 93;
constexpr int kRightDeleteDocument = 83;
// The first year journalYears lists; the list never starts later, whatever the documents' dates.
constexpr int kFirstYear = 1384;

// How many person columns a row has set, as SQL.
const QString kPersonsSet = QStringLiteral(
    "(CASE WHEN StudentID <> 0 THEN 1 ELSE 0 END + CASE WHEN EducatorID <> 0 THEN 1 ELSE 0 END "
    "+ CASE WHEN EmployeeID <> 0 THEN 1 ELSE 0 END)");

// Appended to the ledger's title by journalTitle; AllParties gives an empty suffix, so the title
// stays plain.
QString partySuffix(JournalFilter::Party party)
{
    switch (party) {
    case JournalFilter::Students:
        return QStringLiteral("ی هنرجویان");
    case JournalFilter::Educators:
        return QStringLiteral("ی مربیان");
    case JournalFilter::Employees:
        return QStringLiteral("ی کارمندان");
    case JournalFilter::School:
        return QStringLiteral("ی آموزشگاه");
    case JournalFilter::Cars:
        return QStringLiteral("ی هزینه خودرو");
    case JournalFilter::Users:
        return QStringLiteral("ی کاربران");
    case JournalFilter::AllParties:
        break;
    }
    return QString();
}

// Linear search of a (text, code) list; a code not in the list comes back as its own number, e.g.
// 999 gives "999".
QString nameOf(const QVector<QPair<QString, int>> &list, int code)
{
    for (const auto &e : list)
        if (e.second == code)
            return e.first;
    return QString::number(code);
}

} // namespace

// Adds one clause per set field of the filter, each with its bound values. Date is stored as a
// number YYYYMMDD: year 1402, month 5, day 12 gives (1402*100+5)*100+12 = 14020512, matched
// exactly.
LedgerFilter journalCondition(const JournalFilter &f, int onlyUser)
{
    LedgerFilter out;
    // Year and month as a range of the date column, so that its index serves them.
    if (f.year > 0 && f.month > 0 && f.day > 0)
        out.add(QStringLiteral("Date = ?"), {(f.year * 100 + f.month) * 100 + f.day});
    else if (f.year > 0 && f.month > 0)
        out.add(DateRange::month(f.year, f.month).condition(), DateRange::month(f.year, f.month).params());
    else if (f.year > 0)
        out.add(DateRange::year(f.year).condition(), DateRange::year(f.year).params());
    // A month without a year cannot be a date range, so its digits are taken out of the date:
    // 14020512 / 100 = 140205, and 140205 % 100 = 5.
    if (f.year <= 0 && f.month > 0)
        out.add(QStringLiteral("(Date / 100) % 100 = ?"), {f.month});
    // A day is matched on its own unless year and month are both set; in that case the exact date
    // above already covers it. With a year, no month and a day, both the year range and this
    // clause apply.
    if (f.day > 0 && !(f.year > 0 && f.month > 0))
        out.add(QStringLiteral("Date % 100 = ?"), {f.day});

    // The person parties require exactly one person column set, as counterpartOf labels rows, so
    // every row falls into exactly one of Students, Educators, Employees or School. Cars go by
    // reason alone, whatever the person columns hold.
    switch (f.party) {
    case JournalFilter::Students:
        out.add(kPersonsSet + QStringLiteral(" = 1 AND StudentID <> 0"));
        if (f.personId)
            out.add(QStringLiteral("StudentID = ?"), {f.personId});
        break;
    case JournalFilter::Educators:
        out.add(kPersonsSet + QStringLiteral(" = 1 AND EducatorID <> 0"));
        if (f.personId)
            out.add(QStringLiteral("EducatorID = ?"), {f.personId});
        break;
    case JournalFilter::Employees:
        out.add(kPersonsSet + QStringLiteral(" = 1 AND EmployeeID <> 0"));
        if (f.personId)
            out.add(QStringLiteral("EmployeeID = ?"), {f.personId});
        break;
    case JournalFilter::School:
        // Zero or two or more person columns set: rows counterpartOf labels as the school.
        out.add(kPersonsSet + QStringLiteral(" <> 1"));
        break;
    case JournalFilter::Cars:
        out.add(QStringLiteral("InteractResult = ?"), {int(CarExpense)});
        if (f.personId)
            out.add(QStringLiteral("CarID = ?"), {f.personId});
        break;
    // Without a chosen user, Users adds no clause and selects every row.
    case JournalFilter::Users:
        if (f.personId)
            out.add(QStringLiteral("UserID = ?"), {f.personId});
        break;
    case JournalFilter::AllParties:
        break;
    }
    if (f.reason > 0)
        out.add(QStringLiteral("InteractResult = ?"), {f.reason});
    // InteractType 0 is money received and any other value is money paid, as journalCells and
    // documentView also read it.
    if (f.ledger == JournalFilter::ReceivedOnly)
        out.add(QStringLiteral("InteractType = 0"));
    else if (f.ledger == JournalFilter::PaidOnly)
        out.add(QStringLiteral("InteractType <> 0"));
    if (f.method > 0)
        out.add(QStringLiteral("OrderType = ?"), {f.method});
    // Applied on top of the party clauses, so a Users filter for another user combined with a
    // restriction selects nothing.
    if (onlyUser != 0)
        out.add(QStringLiteral("UserID = ?"), {onlyUser});
    return out;
}

// Each sort ends on date and time, so rows equal in their leading keys keep a stable order. ByDate
// and any other value give the newest first.
QString journalOrder(JournalFilter::Sort sort)
{
    switch (sort) {
    case JournalFilter::ByAmount:
        return QStringLiteral("Amount DESC,Date,Time");
    case JournalFilter::ByDirection:
        return QStringLiteral("InteractType,Amount DESC,Date Desc,Time Desc");
    case JournalFilter::ByReason:
        return QStringLiteral("InteractResult,OrderType,Date Desc,Time Desc");
    case JournalFilter::ByDate:
        break;
    }
    return QStringLiteral("Date Desc,Time Desc");
}

// 0 means no restriction; readJournal passes this as onlyUser.
int journalUserRestriction()
{
    return users::hasPermission(kRightAllUsers) ? 0 : LoginState::current().userId;
}

// Built once on first call; the order is the window's list order after "همه", and nameOf also uses
// it to name a filter's reason.
const QVector<QPair<QString, int>> &journalReasons()
{
    static const QVector<QPair<QString, int>> list = {
        {QStringLiteral("انصرافی"), Withdrawal},        {QStringLiteral("حقوق ماهیانه"), MonthlySalary},
        {QStringLiteral("مساعده"), Advance},            {QStringLiteral("جلسات شهر"), CitySessions},
        {QStringLiteral("جلسات تکمیلی"), SupplementarySessions},
        {QStringLiteral("جلسات تئوری"), TheorySessions}, {QStringLiteral("مالیات"), Tax},
        {QStringLiteral("تدریس تئوری"), TheoryTeaching}, {QStringLiteral("کتاب"), Book},
        {QStringLiteral("آزمون تئوری"), TheoryExam},     {QStringLiteral("آزمون شهر"), CityExam},
        {QStringLiteral("کارت آموزشی"), TrainingCard},   {QStringLiteral("درآمدهای متفرقه"), OtherIncome},
        {QStringLiteral("خدمات متفرقه"), Misc},          {QStringLiteral("کاردکس صدور"), CardIssue},
        {QStringLiteral("کاردکس تمدید"), CardRenewal},   {QStringLiteral("کاردکس المثنی"), CardDuplicate},
        {QStringLiteral("کاردکس مفقودی"), CardLost},     {QStringLiteral("انتقال هنرجو"), StudentTransfer},
        {QStringLiteral("قبض پستی"), PostalReceipt},
    };
    return list;
}

// Built once on first call; nameOf uses it to name the filter's method in the printed filter text.
const QVector<QPair<QString, int>> &journalMethods()
{
    static const QVector<QPair<QString, int>> list = {
        {QStringLiteral("نقدی"), Cash},          {QStringLiteral("فیش"), Slip},
        {QStringLiteral("چک"), Cheque},          {QStringLiteral("حساب بانکی"), CurrentAccount},
        {QStringLiteral("کارتخوان"), CardReader}, {QStringLiteral("آنلاین"), Online},
        {QStringLiteral("کارت به کارت"), CardToCard},
    };
    return list;
}

// The order follows the Party enum: index 0 is AllParties and index 6 is Users. journalFilterText
// relies on this when it indexes by int(party).
QStringList journalPartyNames(bool withUsers)
{
    QStringList names = {QStringLiteral("همه"),     QStringLiteral("هنرجویان"),  QStringLiteral("مربیان"),
                         QStringLiteral("کارمندان"), QStringLiteral("آموزشگاه"), QStringLiteral("هزینه خودرو")};
    if (withUsers)
        names << QStringLiteral("کاربران");
    return names;
}

// SolarDate::MonthName for months 1 to 12, so list index i stands for month i + 1.
QStringList monthNames()
{
    QStringList names;
    for (int m = 1; m <= 12; ++m)
        names << SolarDate::MonthName(m);
    return names;
}

// Every year from kFirstYear to the largest of the three values. With current year 1403 and latest
// document year 1405 this gives 1384..1405, 22 years; a latest year of 0 (no documents) changes
// nothing.
QVector<int> journalYears(int currentYear, int latestDocumentYear)
{
    QVector<int> years;
    const int last = std::max({kFirstYear, currentYear, latestDocumentYear});
    for (int y = kFirstYear; y <= last; ++y)
        years << y;
    return years;
}

// An empty table gives MAX(Date) as NULL, which toInt reads as 0, so year is 0. Otherwise 14020512
// / 10000 gives 1402. False and year untouched on a query error.
bool latestDocumentYear(Database &db, int *year)
{
    QSqlQuery q(db.handle());
    if (!db.exec(QStringLiteral("SELECT MAX(Date) FROM tAccounting"), {}, &q) || !q.next())
        return false;
    *year = q.value(0).toInt() / 10000;
    return true;
}

namespace {

// ID and the two texts of a counterpart's list, in list order; empty for one without a list.
QString personsQuery(JournalFilter::Party party)
{
    // Every query returns three columns (ID and two texts) so journalPersons reads them all the
    // same way.
    switch (party) {
    case JournalFilter::Students:
        return QStringLiteral("SELECT ID, Name, Family FROM tStudents ORDER BY Family, Name, ID");
    case JournalFilter::Educators:
        return QStringLiteral("SELECT ID, Name, Family FROM tEducators ORDER BY Family, Name, ID");
    case JournalFilter::Employees:
        return QStringLiteral("SELECT ID, Name, Family FROM tEmployees ORDER BY Family, Name, ID");
    case JournalFilter::Cars:
        return QStringLiteral("SELECT ID, Name, CarNumber FROM tCars ORDER BY ID");
    case JournalFilter::Users:
        // Users have no second text; NULL fills the third column so the shape matches the others.
        return QStringLiteral("SELECT ID, UserName, NULL FROM tUsers ORDER BY UserName, ID");
    case JournalFilter::AllParties:
    case JournalFilter::School:
        break;
    }
    return QString();
}

} // namespace

// Derived from personsQuery, so the window's choice to show a name list always agrees with what
// journalPersons reads.
bool partyListsPersons(JournalFilter::Party party)
{
    return !personsQuery(party).isEmpty();
}

// out is cleared first, so it is empty both when the party has no list and when the query fails.
bool journalPersons(Database &db, JournalFilter::Party party, QVector<JournalPerson> *out)
{
    out->clear();
    const QString sql = personsQuery(party);
    if (sql.isEmpty())
        return true;
    QSqlQuery q(db.handle());
    if (!db.exec(sql, {}, &q))
        return false;
    // Each label is "(ID) text text" with outer spaces trimmed: ID 7, name X and a NULL third
    // column give "(7) X".
    while (q.next()) {
        const int id = q.value(0).toInt();
        // A user has no second text, a car or person may lack one: no trailing space either way.
        out->append({id, QStringLiteral("(%1) %2 %3").arg(id).arg(q.value(1).toString(), q.value(2).toString()).trimmed()});
    }
    return true;
}

// Chooses the received, paid or both title by ledger, then adds the party suffix.
QString journalTitle(const JournalFilter &f)
{
    QString title = f.ledger == JournalFilter::ReceivedOnly ? QStringLiteral("جدول دریافتی ها")
                    : f.ledger == JournalFilter::PaidOnly   ? QStringLiteral("جدول پرداختی ها")
                                                            : QStringLiteral("جدول دریافتی ها و پرداختی ها");
    return title + partySuffix(f.party);
}

// Lists year, month, day, party, reason and method, each as its value or "همه", joined by the
// Persian comma.
QString journalFilterText(const JournalFilter &f, const QString &personText)
{
    const QString all = QStringLiteral("همه");
    QStringList parts;
    parts << QStringLiteral("سال: ") + (f.year > 0 ? QString::number(f.year) : all);
    parts << QStringLiteral("ماه: ") + (f.month > 0 ? SolarDate::MonthName(f.month) : all);
    parts << QStringLiteral("روز: ") + (f.day > 0 ? QString::number(f.day) : all);
    // Indexed by the enum value in the list with users, so all seven parties have a name; any
    // other index falls back to "همه".
    QString party = journalPartyNames(true).value(int(f.party), all);
    // Only parties that can narrow to one person get the parenthesis; personText is shown only
    // when a person is chosen.
    if (f.party != JournalFilter::AllParties && f.party != JournalFilter::School)
        party += QStringLiteral(" (") + (f.personId ? personText : all) + QLatin1Char(')');
    parts << QStringLiteral("طرف حساب: ") + party;
    parts << QStringLiteral("علت: ") + (f.reason > 0 ? nameOf(journalReasons(), f.reason) : all);
    parts << QStringLiteral("نحوه: ") + (f.method > 0 ? nameOf(journalMethods(), f.method) : all);
    return parts.join(QStringLiteral("، "));
}

// Rows come from CAccountingSet with the journal's condition and order; the totals come from a
// separate aggregate with the same condition. out is left untouched when either read fails.
bool readJournal(Database &db, const JournalFilter &filter, int onlyUser, Journal *out)
{
    const LedgerFilter condition = journalCondition(filter, onlyUser);
    CAccountingSet set(db);
    set.SetFilter(condition.condition, condition.params);
    set.m_strSort = journalOrder(filter.sort);
    if (!set.Open())
        return false;
    Journal j;
    const QVector<AccountingRow> &rows = set.Rows();
    j.entries.reserve(rows.size());
    // Numbers run from 1 in the sort order; the key is what deleteDocument later needs to act on
    // the row.
    for (int i = 0; i < rows.size(); ++i)
        j.entries.append({i + 1, set.KeyAt(i), rows.at(i)});
    if (!directionTotals(db, condition, &j.totals))
        return false;
    *out = std::move(j);
    return true;
}

QStringList journalHeader()
{
    return {QStringLiteral("ردیف"),   QStringLiteral("تاریخ"),  QStringLiteral("زمان"),
            QStringLiteral("طرف حساب"), QStringLiteral("نام"),    QStringLiteral("دریافتی"),
            QStringLiteral("پرداختی"), QStringLiteral("علت"),    QStringLiteral("نحوه"),
            QStringLiteral("شماره"),   QStringLiteral("شرح")};
}

// The amount goes into the received column when InteractType is 0 and into the paid column
// otherwise; the other column stays empty.
QStringList journalCells(int number, const AccountingRow &row)
{
    const Counterpart c = counterpartOf(row);
    const QString amount = numbertext::format(row.Amount);
    return {QString::number(number),
            SolarDate::ToText(row.Date),
            timevalue::TimeToText(row.Time, false),
            c.label,
            c.text,
            row.InteractType ? QString() : amount,
            row.InteractType ? amount : QString(),
            reasonName(row.InteractResult),
            methodName(row.OrderType),
            row.ReceiptNum,
            row.Description};
}

// Every value is escaped with htmlText except the table, which is already HTML. The remainder is
// totals.balance().
QString fillJournalReport(QString templateText, const JournalPage &page)
{
    using reports::htmlText;
    reports::Placeholders p;
    p.set(QStringLiteral("[viewfilter]"), htmlText(page.filterText))
        .set(QStringLiteral("[instituename]"), htmlText(page.instituteName))
        .set(QStringLiteral("[subject]"), htmlText(page.subject))
        .set(QStringLiteral("[subtitle]"), htmlText(page.subtitle))
        .set(QStringLiteral("[timedate]"), htmlText(page.timeDate))
        .set(QStringLiteral("[totalpay]"), htmlText(numbertext::format(page.totals.paid)))
        .set(QStringLiteral("[totalrec]"), htmlText(numbertext::format(page.totals.received)))
        .set(QStringLiteral("[remain]"), htmlText(numbertext::format(page.totals.balance())))
        .set(QStringLiteral("[logopath]"), htmlText(page.logoUrl))
        .set(QStringLiteral("[maintable]"), page.table);
    return p.applyTo(templateText);
}

DocumentView documentView(const AccountingRow &row)
{
    const Counterpart c = counterpartOf(row);
    DocumentView v;
    v.date = SolarDate::ToText(row.Date);
    v.time = timevalue::TimeToText(row.Time, false);
    v.party = c.label;
    v.name = c.text;
    v.direction = row.InteractType ? QStringLiteral("پرداختی") : QStringLiteral("دریافتی");
    v.reason = reasonName(row.InteractResult);
    v.method = methodName(row.OrderType);
    v.number = row.ReceiptNum;
    v.description = row.Description;
    v.amount = numbertext::format(row.Amount);
    return v;
}

// The placeholder names are spelled as the template carries them; the title is always "سند مالی".
QString fillDocumentPage(QString templateText, const AccountingRow &row, const DocumentPage &page)
{
    using reports::htmlText;
    const DocumentView v = documentView(row);
    reports::Placeholders p;
    p.set(QStringLiteral("[InstitueName]"), htmlText(page.instituteName))
        .set(QStringLiteral("[InstitueAddress]"), htmlText(page.instituteAddress))
        .set(QStringLiteral("[Title]"), htmlText(QStringLiteral("سند مالی")))
        .set(QStringLiteral("[DateTime]"), htmlText(page.timeDate))
        .set(QStringLiteral("[Oprator]"), htmlText(page.operatorName))
        .set(QStringLiteral("[Description]"), htmlText(page.importantNote))
        .set(QStringLiteral("[LogoPath]"), htmlText(page.logoUrl))
        .set(QStringLiteral("[Date]"), htmlText(v.date))
        .set(QStringLiteral("[Time]"), htmlText(v.time))
        .set(QStringLiteral("[Client]"), htmlText(v.party))
        .set(QStringLiteral("[Name]"), htmlText(v.name))
        .set(QStringLiteral("[Interact]"), htmlText(v.direction))
        .set(QStringLiteral("[Result]"), htmlText(v.reason))
        .set(QStringLiteral("[Order]"), htmlText(v.method))
        .set(QStringLiteral("[RcptNum]"), htmlText(v.number))
        .set(QStringLiteral("[Desc]"), htmlText(v.description))
        .set(QStringLiteral("[Amount]"), htmlText(v.amount));
    return p.applyTo(templateText);
}

// Each early return leaves the row untouched. Only the guarded delete at the end can remove it.
DeleteResult deleteDocument(Database &db, Prompter &prompter, qint64 key, const AccountingRow &shown)
{
    // Without the right, require deals with the user and nothing is tried.
    if (!users::require(kRightDeleteDocument, prompter))
        return DeleteResult::NotAttempted;
    int periodEnd = 0;
    // Without the period's end the period cannot be checked, so the delete stops as a failure with
    // a database error shown.
    if (!readPeriodEnd(db, &periodEnd)) {
        prompter.databaseError();
        return DeleteResult::Failed;
    }
    // A document dated in the closed financial period is refused with a note and is not deleted.
    if (isInClosedPeriod(shown.Date, periodEnd)) {
        prompter.show(14160, texts::TitleMessage, Icon::Information);
        return DeleteResult::NotAttempted;
    }
    // The question names the document as "date - time - reason - method - amount in rial", then
    // text 14004 on a new line.
    const QString question = QStringLiteral("%1 - %2 - %3 - %4 - %5\n")
                                 .arg(SolarDate::ToText(shown.Date), timevalue::TimeToText(shown.Time, false),
                                      reasonName(shown.InteractResult), methodName(shown.OrderType),
                                      rialText(shown.Amount))
                             + texts::get(14004);
    if (prompter.showText(question, texts::TitleAlert, Icon::Question, Buttons::YesNo, 14004) != Answer::Yes)
        return DeleteResult::NotAttempted;
    CAccountingSet set(db);
    // The delete goes through only while the row under key still holds these shown values.
    // InteractType is compared as 0 or 1.
    const QVariantMap guard = {{QStringLiteral("Date"), shown.Date},
                               {QStringLiteral("Time"), shown.Time},
                               {QStringLiteral("Amount"), shown.Amount},
                               {QStringLiteral("StudentID"), shown.StudentID},
                               {QStringLiteral("EducatorID"), shown.EducatorID},
                               {QStringLiteral("EmployeeID"), shown.EmployeeID},
                               {QStringLiteral("InteractResult"), shown.InteractResult},
                               {QStringLiteral("InteractType"), shown.InteractType ? 1 : 0}};
    // reportWriteResult tells the user the outcome. Done maps to Deleted, Failed to Failed, and
    // any other result, such as the row having gone or changed, to Stale.
    const RecordSet::WriteResult r = set.DeleteByKey(key, guard);
    reportWriteResult(prompter, r);
    return r == RecordSet::WriteResult::Done     ? DeleteResult::Deleted
           : r == RecordSet::WriteResult::Failed ? DeleteResult::Failed
                                                 : DeleteResult::Stale;
}

} // namespace accounting
