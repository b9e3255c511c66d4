/*
 * Binds each row type to its schema table and adds the lookups the generic table sets lack. These
 * cover uniqueness and index checks on one column, copying between main and archive student rows,
 * month queries on educator work times, and numbered settings and counters in tSetting. The
 * single-column checks and the student copies find columns by name through the schema, so they
 * follow a reordered column list. Work-time queries AND the set's own filter onto their fixed
 * conditions. Settings writes run in a transaction, so an update and its fallback insert commit
 * together.
 */
#include "tables.h"

// Defines Row::schemaTable() as a lookup of the named main-database table. The result is
// dereferenced at once, so the name must be one that schema::findMain knows.
#define ZV_TABLE_OF(Row, name)                                                                     \
    const schema::Table &Row::schemaTable() { return *schema::findMain(QStringLiteral(name)); }

ZV_TABLE_OF(StudentRow, "tStudents")
ZV_TABLE_OF(EducatorRow, "tEducators")
ZV_TABLE_OF(EmployeeRow, "tEmployees")
ZV_TABLE_OF(UserRow, "tUsers")
ZV_TABLE_OF(WorkGroupRow, "tWorkGroup")
ZV_TABLE_OF(PhoneBookRow, "tPhoneBook")
ZV_TABLE_OF(CarRow, "tCars")
ZV_TABLE_OF(TimeSheetRow, "tTimeSheet")
ZV_TABLE_OF(AccountingRow, "tAccounting")
ZV_TABLE_OF(EduSalaryRow, "tEduSalary")
ZV_TABLE_OF(WorkTimeRow, "tEduWorkTime")
ZV_TABLE_OF(TheorySessionRow, "tTheorySession")
ZV_TABLE_OF(StdTheoSessionRow, "tStdTheoSession")
ZV_TABLE_OF(TheoListRow, "tTheoList")
ZV_TABLE_OF(ExcListRow, "tExcList")
ZV_TABLE_OF(PostListRow, "tPostList")
ZV_TABLE_OF(HolydayRow, "tHolydays")
ZV_TABLE_OF(MeetTimeRow, "tMeetTime")
ZV_TABLE_OF(SettingRow, "tSetting")

const schema::Table &ArchStudentRow::schemaTable()
{
    // The archive's student table also carries the tStudents name, so it comes from its own
    // accessor rather than from a name lookup in findMain.
    return schema::archiveStudents();
}

QString personLabel(int id, const QString &name, const QString &family)
{
    // The two-argument arg fills %2 and %3 in one pass, so a % inside a name is not taken as a
    // placeholder. Example: 12, "N", "F" gives "(12) N F".
    return QStringLiteral("(%1) %2 %3").arg(id).arg(name, family);
}

namespace {
int column(const schema::Table &t, const char *name)
{
    // Resolves a column's position from its name, so the set lookups below do not depend on
    // binding order.
    return t.indexOf(QLatin1String(name));
}

template <class To, class From>
To copyByName(const From &from)
{
    // Builds the output in the destination's column order, taking each value from the source
    // position that has the same name. Example: Description is 32nd in the main list and 44th in
    // the archive list, so copying to the archive puts it at index 43 of out. Both tables must
    // hold the same column names.
    const schema::Table &src = From::schemaTable();
    const schema::Table &dst = To::schemaTable();
    const QVariantList values = from.values();
    QVariantList out;
    for (const schema::Column &c : dst.columns)
        out.append(values.at(src.indexOf(QLatin1String(c.name))));
    To to;
    to.assign(out);
    return to;
}
} // namespace

bool CStudentsSet::IsValueFree(const QString &nationalId)
{
    return isValueFree(column(table(), "NationalID"), nationalId);
}

int CStudentsSet::IndexOfCellPhone(const QString &cellPhone)
{
    return indexOfValue(column(table(), "CellPhone"), cellPhone);
}

int CStudentsSet::IndexOfNationalID(const QString &nationalId)
{
    return indexOfValue(column(table(), "NationalID"), nationalId);
}

bool CArchStudentSet::IsValueFree(const QString &nationalId)
{
    return isValueFree(column(table(), "NationalID"), nationalId);
}

ArchStudentRow toArchive(const StudentRow &row)
{
    // Both directions go through copyByName, so the two student lists must keep the same set of
    // names.
    return copyByName<ArchStudentRow>(row);
}

StudentRow fromArchive(const ArchStudentRow &row)
{
    return copyByName<StudentRow>(row);
}

bool CEducatorsSet::IsValueFree(int id)
{
    return isValueFree(column(table(), "ID"), id);
}

bool CUsersSet::IsValueFree(const QString &userName)
{
    return isValueFree(column(table(), "UserName"), userName);
}

int CWorkTimeSet::KindOfTime(int time)
{
    switch (time) {
    // Only exact values map, so 615 or 0 gives -1.
    case 600:
        return 0;
    case 630:
        return 1;
    case 700:
        return 2;
    case 730:
        return 3;
    default:
        return -1;
    }
}

namespace {
// The rows of one educator and month within the set's filter, in the order they were written.
QVector<WorkTimeRow> monthRows(CWorkTimeSet &set, int educatorId, int year, int month)
{
    QVector<WorkTimeRow> rows;
    QString where = QStringLiteral("EducatorID = ? AND Year = ? AND Month = ?");
    QVariantList params{educatorId, year, month};
    if (!set.m_strFilter.trimmed().isEmpty()) {
        where += QStringLiteral(" AND (%1)").arg(set.m_strFilter);
        params += set.m_params;
    }
    RowCursor c;
    if (!set.database().read(QStringLiteral("SELECT zkey, ID, EducatorID, Month, Year, Time, Description "
                                            "FROM tEduWorkTime WHERE %1 ORDER BY zkey")
                                 .arg(where),
                             params, &c))
        return rows;
    while (c.next()) {
        WorkTimeRow r;
        // Column 0 is zkey, selected only for the ordering, so the row is read from column 1 on.
        r.readFrom(c, 1);
        rows.append(r);
    }
    return rows;
}
} // namespace

int CWorkTimeSet::TimeOf(int educatorId, int year, int month)
{
    const auto rows = monthRows(*this, educatorId, year, month);
    // When several rows match, only the first written one counts.
    return rows.isEmpty() ? 0 : rows.first().Time;
}

int CWorkTimeSet::IdOf(int educatorId, int year, int month)
{
    const auto rows = monthRows(*this, educatorId, year, month);
    return rows.isEmpty() ? -1 : rows.first().ID;
}

int CWorkTimeSet::ShiftKindOf(int educatorId, int year, int month)
{
    // Unlike the other lookups, this one scans past rows with an unmapped Time. Example: rows with
    // Time 0 and then 700 give kind 2.
    for (const WorkTimeRow &r : monthRows(*this, educatorId, year, month)) {
        const int kind = KindOfTime(r.Time);
        if (kind >= 0)
            return kind;
    }
    return -1;
}

bool CWorkTimeSet::DescriptionIs(int educatorId, int year, int month, const QString &text)
{
    const auto rows = monthRows(*this, educatorId, year, month);
    // False both when no row exists and when the first row's text differs.
    return !rows.isEmpty() && rows.first().Description == text;
}

bool CWorkTimeSet::DeleteMonth(int year, int month)
{
    QString where = QStringLiteral("Year = ? AND Month = ?");
    QVariantList params{year, month};
    // With an empty filter, the rows of every educator in that month are deleted.
    if (!m_strFilter.trimmed().isEmpty()) {
        where += QStringLiteral(" AND (%1)").arg(m_strFilter);
        params += m_params;
    }
    return database().exec(QStringLiteral("DELETE FROM tEduWorkTime WHERE %1").arg(where), params);
}

bool CSettingSet::ReadSetting(int id, int &intValue, QString &strValue)
{
    QSqlQuery q;
    if (!database().exec(QStringLiteral("SELECT intValue, strValue FROM tSetting WHERE ID = ? ORDER BY zkey"),
                         {id}, &q)
        || !q.next())
        return false;
    intValue = q.value(0).toInt();
    strValue = q.value(1).toString();
    return true;
}

bool CSettingSet::WriteSetting(int id, int intValue)
{
    return writeSetting(id, intValue, nullptr);
}

bool CSettingSet::WriteSetting(int id, int intValue, const QString &strValue)
{
    return writeSetting(id, intValue, &strValue);
}

bool CSettingSet::writeSetting(int id, int intValue, const QString *text)
{
    // With no text the UPDATE leaves strValue alone, and only the fallback INSERT needs this
    // value.
    const QString strValue = text ? *text : QString(QLatin1String(""));
    Database &db = database();
    Transaction tx(db);
    if (!tx.ok())
        return false;
    QSqlQuery q;
    const bool done = text ? db.exec(QStringLiteral("UPDATE tSetting SET intValue = ?, strValue = ? WHERE ID = ?"),
                                     {intValue, strValue, id}, &q)
                           : db.exec(QStringLiteral("UPDATE tSetting SET intValue = ? WHERE ID = ?"),
                                     {intValue, id}, &q);
    if (!done)
        return false;
    // No row had the ID, so it is created inside the same transaction; a failed insert returns
    // before the commit.
    if (q.numRowsAffected() == 0
        && !db.exec(QStringLiteral("INSERT INTO tSetting (ID, Name, intValue, strValue) VALUES (?, '', ?, ?)"),
                    {id, intValue, strValue}))
        return false;
    return tx.commit();
}

int CSettingSet::NextCounter(int id)
{
    Database &db = database();
    Transaction tx(db);
    if (!tx.ok())
        return 0;
    // The update takes the row's write lock, so concurrent takers queue behind it.
    QSqlQuery q;
    if (!db.exec(QStringLiteral("UPDATE tSetting SET intValue = intValue + 1 WHERE ID = ? RETURNING intValue"),
                 {id}, &q))
        return 0;
    int value = 0;
    if (q.next()) {
        value = q.value(0).toInt();
        // Releases the RETURNING result before the commit. Example: a stored 41 becomes 42, and 42
        // is returned.
        q.finish();
    } else {
        // A missing counter is created at 1, and that 1 is the number handed out.
        value = 1;
        if (!db.exec(QStringLiteral("INSERT INTO tSetting (ID, Name, intValue, strValue) VALUES (?, '', 1, '')"),
                     {id}))
            return 0;
    }
    // A failed commit returns 0, the same answer as any other failure.
    return tx.commit() ? value : 0;
}
