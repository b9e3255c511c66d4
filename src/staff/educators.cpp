/*
 * Builds the filter, bound values and order of the educators' list, checks a record's dates and
 * amounts before a write, and adds, updates and deletes educators through CEducatorsSet and the
 * Database. The add checks the number's use and inserts in one transaction under the educators'
 * lock; the delete removes the rows of other tables keyed by the educator, then the educator, in
 * one such transaction. deleteEducatorRows shows nothing, so it runs without a Prompter.
 */
#include "educators.h"

#include "base/number_text.h"
#include "base/persian_text.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "data/database.h"
#include "data/dialect.h"

namespace staff {

const std::array<const char *, 7> &educatorSorts()
{
    // Each entry is an ORDER BY list whose index is EducatorQuery's sort number; Sex DESC puts Sex
    // = 1 (the Men filter's value) first, EmployeeDate DESC the latest hired first.
    static const std::array<const char *, 7> sorts = {
        "ID,Name,Family",   "EmployeeDate DESC,Name,Family", "Name,Family,ID", "Family,Name,ID",
        "Tel,Name,Family", "Sex DESC,Name,Family",          "CarType,Name,Family"};
    return sorts;
}

void applyQuery(CEducatorsSet &set, const EducatorQuery &query)
{
    QStringList parts;
    QVariantList params;
    switch (query.filter) {
    case EducatorFilter::All:
        break;
    case EducatorFilter::Active:
        parts << QStringLiteral("Active = 1");
        break;
    case EducatorFilter::Women:
        parts << QStringLiteral("Sex = 0");
        break;
    case EducatorFilter::Men:
        parts << QStringLiteral("Sex = 1");
        break;
    case EducatorFilter::Married:
        parts << QStringLiteral("Married = 1");
        break;
    }
    // The normalized text is matched with LIKE against the number, cast to text, and seven text
    // columns; the same text is bound once per placeholder, eight in all.
    const QString text = normalizeText(query.search.trimmed());
    if (!text.isEmpty()) {
        const Dialect &d = set.database().dialect();
        QStringList any;
        any << d.asText(QStringLiteral("ID")) + QLatin1Char(' ') + d.like() + QStringLiteral(" ?");
        for (const char *column : {"Name", "Family", "Tel", "CellPhone", "IdentyNum", "FatherName", "NationalID"})
            any << d.searchable(QLatin1String(column)) + QLatin1Char(' ') + d.like() + QStringLiteral(" ?");
        parts << QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        for (int i = 0; i < any.size(); ++i)
            params << text;
    }
    // A sort index outside the array falls back to 0, the order by number.
    const int sort = query.sort >= 0 && query.sort < int(educatorSorts().size()) ? query.sort : 0;
    set.SetFilter(parts.join(QStringLiteral(" AND ")), params);
    set.m_strSort = QLatin1String(educatorSorts()[sort]);
}

namespace {

bool numberUsed(Database &db, int id, bool *failed)
{
    const QVariant n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tEducators WHERE ID = ?"), {id});
    *failed = !n.isValid();
    return n.toLongLong() > 0;
}

} // namespace

bool datesValid(const EducatorRow &row)
{
    // Zero stands for an unset date and passes; any other value must be a calendar day.
    for (int date : {row.BirthDate, row.EmployeeDate, row.InsuranceDate, row.EndWorkDate, row.EndEduCardDate,
                     row.InspectionDate, row.WarningDate})
        if (date != 0 && !SolarDate::IsDay(date))
            return false;
    return true;
}

bool amountsValid(const EducatorRow &row)
{
    const auto &columns = EducatorRow::schemaTable().columns;
    const QVariantList values = row.values();
    // Column i of the schema is paired with value i of values(), so both must list the columns in
    // the same order.
    for (int i = 0; i < int(columns.size()); ++i)
        if (columns.at(i).type == schema::Type::Money && !numbertext::isMoney(values.at(i).toLongLong()))
            return false;
    return true;
}

QString badNumberText()
{
    return QStringLiteral("کد مربی باید عددی بزرگتر از صفر باشد.");
}

bool addEducator(Database &db, Prompter &prompter, const EducatorRow &row)
{
    // The checks run in the order number, dates, amounts; only the first failure's message is
    // shown.
    if (row.ID <= 0) {
        prompter.showText(badNumberText(), texts::TitleError, Icon::Stop);
        return false;
    }
    if (!datesValid(row)) {
        prompter.show(14003, texts::TitleError, Icon::Stop);
        return false;
    }
    if (!amountsValid(row)) {
        numbertext::refuseTooLong(prompter);
        return false;
    }
    // The number is decided under the educators lock in the insert's transaction; the unique
    // index on ID is the last guard.
    Transaction tx(db);
    if (!tx.ok() || !db.lock(Database::Lock::Educators)) {
        prompter.databaseError();
        return false;
    }
    bool failed = false;
    // A used number is refused before failed is read; this works because a failed count never
    // reports the number as used.
    if (numberUsed(db, row.ID, &failed)) {
        prompter.show(14069, texts::TitleError, Icon::Stop);
        return false;
    }
    if (failed) {
        prompter.databaseError();
        return false;
    }
    CEducatorsSet set(db);
    set.AddNew();
    set.CurrentRow() = row;
    if (!set.Update() || !tx.commit()) {
        prompter.show(14000, texts::TitleError, Icon::Stop);
        return false;
    }
    return true;
}

bool readEducator(Database &db, int id, EducatorRow *row)
{
    CEducatorsSet set(db);
    set.SetFilter(QStringLiteral("ID = ?"), {id});
    if (!set.Open() || set.IsEOF())
        return false;
    *row = set.CurrentRow();
    return true;
}

bool updateEducator(Database &db, Prompter &prompter, const EducatorRow &before, const EducatorRow &after)
{
    // Only dates and amounts are checked here; reportWriteResult shows the outcome of the guarded
    // write, with 14001 for a failure.
    if (!datesValid(after)) {
        prompter.show(14003, texts::TitleError, Icon::Stop);
        return false;
    }
    if (!amountsValid(after)) {
        numbertext::refuseTooLong(prompter);
        return false;
    }
    return reportWriteResult(prompter, updateChangedColumns<CEducatorsSet>(db, before, after), 14001);
}

bool deleteEducatorRows(Database &db, int id)
{
    if (id <= 0)
        return false;
    Transaction tx(db);
    if (!tx.ok() || !db.lock(Database::Lock::Educators))
        return false;
    // Rows keyed by the educator go first and tEducators last; the first failed statement returns
    // before commit.
    for (const char *sql : {"DELETE FROM tTimeSheet WHERE EducatorID = ?", "DELETE FROM tEduWorkTime WHERE EducatorID = ?",
                            "DELETE FROM tAccounting WHERE EducatorID = ?", "DELETE FROM tEduSalary WHERE EducatorID = ?",
                            "DELETE FROM tEducators WHERE ID = ?"})
        if (!db.exec(QLatin1String(sql), {id}))
            return false;
    return tx.commit();
}

bool deleteEducator(Database &db, Prompter &prompter, int id, const QString &label)
{
    if (id <= 0)
        return false;
    // The first question shows the educator's label above text 14004; any answer but Yes to either
    // question ends the delete before the database is touched.
    if (prompter.showText(label + QLatin1Char('\n') + texts::get(14004), texts::TitleAlert, Icon::Exclamation,
                          Buttons::YesNo, 14004)
        != Answer::Yes)
        return false;
    if (prompter.show(14202, texts::TitleAlert, Icon::Exclamation, Buttons::YesNo) != Answer::Yes)
        return false;
    if (!deleteEducatorRows(db, id)) {
        prompter.databaseError();
        return false;
    }
    return true;
}

} // namespace staff
