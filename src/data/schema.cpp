#include "schema.h"

#include "dialect.h"
#include "table_columns.h"

namespace schema {

#define ZV_SCHEMA_COLUMN(name, type, def) Column{#name, Type::type, def},

namespace {
const Table tStudents{"tStudents", {ZV_COLUMNS_tStudents(ZV_SCHEMA_COLUMN)}};
const Table tArchStudents{"tStudents", {ZV_COLUMNS_ArchStudents(ZV_SCHEMA_COLUMN)}};
const Table tEducators{"tEducators", {ZV_COLUMNS_tEducators(ZV_SCHEMA_COLUMN)}};
const Table tUsers{"tUsers", {ZV_COLUMNS_tUsers(ZV_SCHEMA_COLUMN)}};
const Table tTimeSheet{"tTimeSheet", {ZV_COLUMNS_tTimeSheet(ZV_SCHEMA_COLUMN)}};
const Table tEduWorkTime{"tEduWorkTime", {ZV_COLUMNS_tEduWorkTime(ZV_SCHEMA_COLUMN)}};
const Table tHolydays{"tHolydays", {ZV_COLUMNS_tHolydays(ZV_SCHEMA_COLUMN)}};
const Table tAccounting{"tAccounting", {ZV_COLUMNS_tAccounting(ZV_SCHEMA_COLUMN)}};
const Table tEmployees{"tEmployees", {ZV_COLUMNS_tEmployees(ZV_SCHEMA_COLUMN)}};
const Table tMeetTime{"tMeetTime", {ZV_COLUMNS_tMeetTime(ZV_SCHEMA_COLUMN)}};
const Table tPhoneBook{"tPhoneBook", {ZV_COLUMNS_tPhoneBook(ZV_SCHEMA_COLUMN)}};
const Table tEduSalary{"tEduSalary", {ZV_COLUMNS_tEduSalary(ZV_SCHEMA_COLUMN)}};
const Table tTheorySession{"tTheorySession", {ZV_COLUMNS_tTheorySession(ZV_SCHEMA_COLUMN)}};
const Table tWorkGroup{"tWorkGroup", {ZV_COLUMNS_tWorkGroup(ZV_SCHEMA_COLUMN)}};
const Table tSetting{"tSetting", {ZV_COLUMNS_tSetting(ZV_SCHEMA_COLUMN)}};
const Table tCars{"tCars", {ZV_COLUMNS_tCars(ZV_SCHEMA_COLUMN)}};
const Table tStdTheoSession{"tStdTheoSession", {ZV_COLUMNS_tStdTheoSession(ZV_SCHEMA_COLUMN)}};
const Table tExcList{"tExcList", {ZV_COLUMNS_tExcList(ZV_SCHEMA_COLUMN)}};
const Table tTheoList{"tTheoList", {ZV_COLUMNS_tTheoList(ZV_SCHEMA_COLUMN)}};
} // namespace

bool Table::hasId() const
{
    return !columns.empty() && QLatin1String(columns.front().name) == QLatin1String("ID");
}

int Table::indexOf(const QString &column) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (column.compare(QLatin1String(columns[i].name), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

const std::vector<const Table *> &mainTables()
{
    static const std::vector<const Table *> all = {
        &tStudents,   &tEducators,      &tUsers,    &tTimeSheet, &tEduWorkTime,
        &tHolydays,   &tAccounting,     &tEmployees, &tMeetTime, &tPhoneBook,
        &tEduSalary,  &tTheorySession,  &tWorkGroup, &tSetting,  &tCars,
        &tStdTheoSession, &tExcList,    &tTheoList};
    return all;
}

const Table &archiveStudents()
{
    return tArchStudents;
}

const Table *findMain(const QString &name)
{
    for (const Table *t : mainTables())
        if (name.compare(QLatin1String(t->name), Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

} // namespace schema
