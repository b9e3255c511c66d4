#pragma once
#include "data/tables.h"

#include <QVector>

// The synthetic school held in memory before it is written: every table's rows, in the order a
// school would have written them.
namespace benchschool {

struct Size;

struct SchoolData {
    QVector<HolydayRow> holidays;
    QVector<EducatorRow> educators;
    QVector<WorkTimeRow> shifts;
    QVector<CarRow> cars;
    QVector<EmployeeRow> employees;
    QVector<StudentRow> students;
    QVector<TimeSheetRow> sessions;
    QVector<AccountingRow> accounting;
    QVector<EduSalaryRow> salaries;
    QVector<TheorySessionRow> theorySessions;
    QVector<StdTheoSessionRow> theoryAttendance;
    QVector<TheoListRow> theoryExams;
    QVector<ExcListRow> practicalExams;
    QVector<PhoneBookRow> phoneBook;
    QVector<MeetTimeRow> meetings;

    int today = 0;          // the school's "today": the middle of the last month
    int lastSessionId = 0;  // the session counters of tSetting hold this
    int overbooked = 0;     // lessons put into an occupied slot for want of a free one
};

// Builds the school of size: registrations in cohorts over the months, educators hired and
// leaving, their shifts, lessons booked into free slots of the shifts, theory classes, exams
// and their retakes, payments and salaries. The same size and seed always give the same rows.
void buildSchool(const Size &size, SchoolData &out);

} // namespace benchschool
