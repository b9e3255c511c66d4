#pragma once
#include "record_set.h"
#include "setting_rows.h"
#include "table_columns.h"

// One table class per table. The members of each class are the columns of its table, in binding
// order, named as the columns are (misspellings included).

ZV_DECLARE_ROW(StudentRow, ZV_COLUMNS_tStudents)
ZV_DECLARE_ROW(ArchStudentRow, ZV_COLUMNS_ArchStudents)
ZV_DECLARE_ROW(EducatorRow, ZV_COLUMNS_tEducators)
ZV_DECLARE_ROW(EmployeeRow, ZV_COLUMNS_tEmployees)
ZV_DECLARE_ROW(UserRow, ZV_COLUMNS_tUsers)
ZV_DECLARE_ROW(WorkGroupRow, ZV_COLUMNS_tWorkGroup)
ZV_DECLARE_ROW(PhoneBookRow, ZV_COLUMNS_tPhoneBook)
ZV_DECLARE_ROW(CarRow, ZV_COLUMNS_tCars)
ZV_DECLARE_ROW(TimeSheetRow, ZV_COLUMNS_tTimeSheet)
ZV_DECLARE_ROW(AccountingRow, ZV_COLUMNS_tAccounting)
ZV_DECLARE_ROW(EduSalaryRow, ZV_COLUMNS_tEduSalary)
ZV_DECLARE_ROW(WorkTimeRow, ZV_COLUMNS_tEduWorkTime)
ZV_DECLARE_ROW(TheorySessionRow, ZV_COLUMNS_tTheorySession)
ZV_DECLARE_ROW(StdTheoSessionRow, ZV_COLUMNS_tStdTheoSession)
ZV_DECLARE_ROW(TheoListRow, ZV_COLUMNS_tTheoList)
ZV_DECLARE_ROW(ExcListRow, ZV_COLUMNS_tExcList)
ZV_DECLARE_ROW(PostListRow, ZV_COLUMNS_tPostList)
ZV_DECLARE_ROW(HolydayRow, ZV_COLUMNS_tHolydays)
ZV_DECLARE_ROW(MeetTimeRow, ZV_COLUMNS_tMeetTime)
ZV_DECLARE_ROW(SettingRow, ZV_COLUMNS_tSetting)

// "(" + ID + ") " + Name + " " + Family
QString personLabel(int id, const QString &name, const QString &family);

class CStudentsSet : public TableSet<StudentRow>
{
public:
    using TableSet::TableSet;
    bool IsValueFree(const QString &nationalId); // NationalID
    int IndexOfCellPhone(const QString &cellPhone);
    int IndexOfNationalID(const QString &nationalId);
    QString Label() const { return personLabel(ID, Name, Family); }
};

// tStudents of the archive database, bound in the archive's column order.
class CArchStudentSet : public TableSet<ArchStudentRow>
{
public:
    using TableSet::TableSet;
    bool IsValueFree(const QString &nationalId);
    QString Label() const { return personLabel(ID, Name, Family); }
};

// Copies every column by name between the main and the archive student rows.
ArchStudentRow toArchive(const StudentRow &row);
StudentRow fromArchive(const ArchStudentRow &row);

class CEducatorsSet : public TableSet<EducatorRow>
{
public:
    using TableSet::TableSet;
    bool IsValueFree(int id); // ID
    QString Label() const { return personLabel(ID, Name, Family); }
};

class CEmployeesSet : public TableSet<EmployeeRow>
{
public:
    using TableSet::TableSet;
};

class CUsersSet : public TableSet<UserRow>
{
public:
    using TableSet::TableSet;
    bool IsValueFree(const QString &userName); // UserName, exact and case-sensitive
};

class CWorkGroupSet : public TableSet<WorkGroupRow>
{
public:
    using TableSet::TableSet;
};

class CPhoneBookSet : public TableSet<PhoneBookRow>
{
public:
    using TableSet::TableSet;
};

class CCarsSet : public TableSet<CarRow>
{
public:
    using TableSet::TableSet;
};

class CTimeSheetSet : public TableSet<TimeSheetRow>
{
public:
    using TableSet::TableSet;
};

class CAccountingSet : public TableSet<AccountingRow>
{
public:
    using TableSet::TableSet;
};

class CEduSalarySet : public TableSet<EduSalaryRow>
{
public:
    using TableSet::TableSet;
};

// An educator's monthly shift rows. The lookups and the month delete read the database within the
// set's filter (m_strFilter / m_params), in the order rows were written.
class CWorkTimeSet : public TableSet<WorkTimeRow>
{
public:
    using TableSet::TableSet;
    // Time of the educator's row for the month, 0 when there is none.
    int TimeOf(int educatorId, int year, int month);
    // ID of that row, -1 when there is none.
    int IdOf(int educatorId, int year, int month);
    // Shift kind 0..3 of the first row whose Time is 600, 630, 700 or 730; rows with another
    // Time are passed over; -1 when no row qualifies.
    int ShiftKindOf(int educatorId, int year, int month);
    // Whether the row's Description equals text.
    bool DescriptionIs(int educatorId, int year, int month, const QString &text);
    // Deletes every row of a year and month.
    bool DeleteMonth(int year, int month);
    // 600 / 630 / 700 / 730 -> 0..3, anything else -> -1.
    static int KindOfTime(int time);
};

class CTheorySessionSet : public TableSet<TheorySessionRow>
{
public:
    using TableSet::TableSet;
};

class CStdTheoSessionSet : public TableSet<StdTheoSessionRow>
{
public:
    using TableSet::TableSet;
};

class CTheoListSet : public TableSet<TheoListRow>
{
public:
    using TableSet::TableSet;
};

class CExcListSet : public TableSet<ExcListRow>
{
public:
    using TableSet::TableSet;
};

class CPostListSet : public TableSet<PostListRow>
{
public:
    using TableSet::TableSet;
};

class CHolydaysSet : public TableSet<HolydayRow>
{
public:
    using TableSet::TableSet;
};

class CMeetTimeSet : public TableSet<MeetTimeRow>
{
public:
    using TableSet::TableSet;
};

// Numbered settings and counters.
// The rows of tSetting, with their numbers (SettingRows).
class CSettingSet : public TableSet<SettingRow>, public SettingRows
{
public:
    using TableSet::TableSet;

    // The intValue and strValue of row id; false when the row is missing.
    bool ReadSetting(int id, int &intValue, QString &strValue);
    // Writes the row's number and text (creates the row when missing).
    bool WriteSetting(int id, int intValue, const QString &strValue);
    // Writes the row's number only; its text stays as it is (empty in a new row).
    bool WriteSetting(int id, int intValue);
    // Takes the next number of counter id atomically: two workstations taking a number at the
    // same moment get different numbers. A missing counter starts at 1. Returns 0 on failure.
    int NextCounter(int id);

private:
    bool writeSetting(int id, int intValue, const QString *text);
};
