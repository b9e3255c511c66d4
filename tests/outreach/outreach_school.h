/*
 * Helpers that insert one educator, student or session row each through the table set classes,
 * reporting any failure against the current test. addEducator and addStudent use ASSERT, so a
 * failed step returns only from the helper and the test goes on. addSession uses EXPECT instead so
 * that it can still return the new row's key.
 */
#pragma once
// A small school for the calendar and reminder tests: educators, students and their sessions,
// written through the table classes.
#include "data/database.h"
#include "data/tables.h"
#include "sessions/session_codes.h"

#include <QString>
#include <gtest/gtest.h>

namespace outreach_school {

inline void addEducator(Database &db, int id, const QString &name, const QString &family,
                        const QString &carModel = QString())
{
    CEducatorsSet set(db);
    ASSERT_TRUE(set.OpenEmpty());
    set.AddNew();
    set.ID = id;
    set.Name = name;
    set.Family = family;
    set.CarModel = carModel;
    set.Active = true;
    ASSERT_TRUE(set.Update()) << set.lastError().toStdString();
}

inline void addStudent(Database &db, int id, const QString &name, const QString &family, const QString &mobile)
{
    CStudentsSet set(db);
    ASSERT_TRUE(set.OpenEmpty());
    set.AddNew();
    set.ID = id;
    set.Name = name;
    set.Family = family;
    set.CellPhone = mobile;
    set.Active = true;
    ASSERT_TRUE(set.Update()) << set.lastError().toStdString();
}

// Returns the new row's key.
inline qint64 addSession(Database &db, int id, int educatorId, int studentId, int date, int start, int end,
                         int code = sessions::Booked, bool active = true, const QString &studentName = QString())
{
    CTimeSheetSet set(db);
    EXPECT_TRUE(set.OpenEmpty());
    set.AddNew();
    set.ID = id;
    set.EducatorID = educatorId;
    set.StudentID = studentId;
    set.StudentName = studentName;
    set.Date = date;
    set.StartTime = start;
    set.EndTime = end;
    set.TransactID = code;
    set.Active = active;
    EXPECT_TRUE(set.Update()) << set.lastError().toStdString();
    // The key is the largest zkey in tTimeSheet right after the insert, so it is this row's key
    // only while no other connection inserts in between.
    return db.scalar(QStringLiteral("SELECT MAX(zkey) FROM tTimeSheet")).toLongLong();
}

} // namespace outreach_school
