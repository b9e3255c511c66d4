#include "schema.h"

#include <QByteArray>

#include "dialect.h"
#include "setting_rows.h"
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
const Table zArchiveMove{"zArchiveMove", {ZV_COLUMNS_zArchiveMove(ZV_SCHEMA_COLUMN)}};
const Table tPostList{"tPostList", {ZV_COLUMNS_tPostList(ZV_SCHEMA_COLUMN)}};
const Table zReminder{"zReminder", {ZV_COLUMNS_zReminder(ZV_SCHEMA_COLUMN)}};
const Table tWaitList{"tWaitList", {ZV_COLUMNS_tWaitList(ZV_SCHEMA_COLUMN)}};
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
        &tStdTheoSession, &tExcList,    &tTheoList, &zArchiveMove, &tPostList,
        &zReminder,   &tWaitList};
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

const std::vector<Index> &indexes(bool main)
{
    static const std::vector<Index> mainIndexes = {
        // IDs that must not repeat.
        {"ux_students_id", "tStudents", "ID", true},
        {"ux_educators_id", "tEducators", "ID", true},
        {"ux_employees_id", "tEmployees", "ID", true},
        {"ux_users_id", "tUsers", "ID", true},
        {"ux_users_name", "tUsers", "UserName", true},
        {"ux_edusalary_month", "tEduSalary", "EducatorID, Year, Month", true},
        // Sessions: an educator's month (his pay sheet and carry-over count his codes from the
        // index alone), a day of the school, a student's sessions by code (the balance reads them
        // from the index alone).
        {"ix_timesheet_edu_code", "tTimeSheet", "EducatorID, Date, TransactID", false},
        {"ix_timesheet_date", "tTimeSheet", "Date", false},
        {"ix_timesheet_student_code", "tTimeSheet", "StudentID, TransactID, Date", false},
        // Accounting: a student's balance (from the index alone), an educator's or an employee's
        // payments, a day's journal.
        {"ix_accounting_student_kind", "tAccounting", "StudentID, InteractResult, InteractType, Amount", false},
        {"ix_accounting_edu_date", "tAccounting", "EducatorID, Date", false},
        {"ix_accounting_employee", "tAccounting", "EmployeeID", false},
        {"ix_accounting_date", "tAccounting", "Date", false},
        // Students: national code, name search, registration order, class.
        {"ix_students_national", "tStudents", "NationalID", false},
        {"ix_students_name", "tStudents", "Name, Family", false},
        {"ix_students_family", "tStudents", "Family, Name", false}, // the sort by family name
        {"ix_students_regdate", "tStudents", "RegDate, ID", false},
        {"ix_students_class", "tStudents", "ClassID", false},
        // The students in training, in code order, with every column the debtor and creditor
        // lists show or need: the lists read this index alone, never the students' wide rows.
        {"ix_students_active_list", "tStudents",
         "ID, AmountFee, Active, Debit, Credit, Name, Family, Tel, Sex, RegDate, zkey", false, "Active <> 0"},
        // The student table's orders (students::tableSortKeys), each with its directions and
        // ending in ID, which also answers the table's ID > 0; by registration date
        // ix_students_regdate serves, by code ux_students_id.
        {"ix_students_sort_name", "tStudents", "Name, Family, ID DESC", false},
        {"ix_students_sort_family", "tStudents", "Family, Name, ID DESC", false},
        {"ix_students_sort_tel", "tStudents", "Tel, Family, Name, ID", false},
        {"ix_students_sort_sex", "tStudents", "Sex DESC, Family, Name, ID", false},
        {"ix_students_sort_national", "tStudents", "NationalID, ID DESC", false},
        {"ix_students_sort_debit", "tStudents", "Debit DESC, Credit, ID DESC", false},
        {"ix_students_sort_credit", "tStudents", "Credit DESC, Debit, ID DESC", false},
        // The quick search's prefixes of names, in either spelling.
        {"ix_students_name_key", "tStudents", "Name", false, nullptr, true},
        {"ix_students_family_key", "tStudents", "Family", false, nullptr, true},
        {"ix_students_father_key", "tStudents", "FatherName", false, nullptr, true},
        // Exam lists by day and list, and by student.
        {"ix_theolist_date", "tTheoList", "Date, ListName", false},
        {"ix_theolist_student", "tTheoList", "StudentID", false},
        {"ix_exclist_date", "tExcList", "Date, ListName", false},
        {"ix_exclist_student", "tExcList", "StudentID", false},
        {"ix_exclist_edu_date", "tExcList", "EducatorID, Date", false},
        {"ix_postlist_date", "tPostList", "Date", false},
        {"ix_postlist_student", "tPostList", "StudentID", false},
        {"ix_theorysession_id", "tTheorySession", "ID, Type", false},
        {"ix_stdtheo_date", "tStdTheoSession", "Date, FinishTime", false},
        {"ix_worktime_edu", "tEduWorkTime", "EducatorID, Year, Month", false},
        {"ix_worktime_month", "tEduWorkTime", "Year, Month", false},
        {"ix_stdtheo_student", "tStdTheoSession", "StudentID", false},
        // One move at a time for a student.
        {"ux_archivemove_student", "zArchiveMove", "StudentID", true},
        // One reminder a session; a day's reminders by date.
        {"ux_reminder_session", "zReminder", "SessionKey", true},
        {"ix_reminder_date", "zReminder", "Date", false},
        // The waiting list: the open wishes in wish order, a student's wishes.
        {"ix_waitlist_open", "tWaitList", "Remaining, WishDate, WishTime, ID", false},
        {"ix_waitlist_student", "tWaitList", "StudentID", false},
        // The planner's alerts: the first active entry in alert order.
        {"ix_meettime_alert", "tMeetTime", "AlertDate, AlertTime", false, "Active <> 0"},
    };
    // Largest ID + 1 stays cheap on every other table that numbers its rows.
    static const std::vector<Index> all = [] {
        static std::vector<QByteArray> names;
        names.reserve(mainTables().size());
        std::vector<Index> out = mainIndexes;
        for (const Table *t : mainTables()) {
            if (!t->hasId())
                continue;
            bool unique = false;
            for (const Index &ix : mainIndexes)
                unique = unique || (ix.unique && QLatin1String(ix.table) == QLatin1String(t->name)
                                    && QLatin1String(ix.columns) == QLatin1String("ID"));
            if (unique)
                continue;
            names.push_back("ix_" + QByteArray(t->name).toLower() + "_id");
            out.push_back({names.back().constData(), t->name, "ID", false});
        }
        return out;
    }();
    static const std::vector<Index> archiveIndexes = {
        {"ux_students_id", "tStudents", "ID", true},
        {"ix_students_national", "tStudents", "NationalID", false},
        {"ix_students_name", "tStudents", "Name, Family", false},
        {"ix_students_family", "tStudents", "Family, Name", false},
    };
    return main ? all : archiveIndexes;
}

const std::vector<RowCounter> &rowCounters()
{
    static const std::vector<RowCounter> counters = {
        {SettingRows::CounterExcList, "tExcList"},
        {SettingRows::CounterTheoList, "tTheoList"},
        {SettingRows::CounterPostList, "tPostList"},
    };
    return counters;
}

const std::vector<const char *> &droppedIndexes()
{
    static const std::vector<const char *> dropped = {
        "ix_timesheet_student", "ix_accounting_student", "ix_tstudents_id",
        "ix_teducators_id",     "ix_temployees_id",      "ix_tusers_id",
        "ix_timesheet_edu_date", // replaced by ix_timesheet_edu_code, which also holds the code
        "ix_students_active",    // replaced by ix_students_active_list, which covers the lists
    };
    return dropped;
}

} // namespace schema
