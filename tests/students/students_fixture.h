#pragma once
#include "base/clock.h"
#include "data/tables.h"
#include "students/student_record.h"
#include "support/scripted_prompter.h"
#include "support/temp_database.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

// Student tests run on both engines, with a main and an archive database and a fixed clock
// (2026-12-12 is 1405/09/21).
class StudentsDbTest : public ::testing::TestWithParam<Backend>
{
protected:
    FixedClock clock{QDate(2026, 12, 12), QTime(10, 0)};
    ClockOverride clockGuard{clock};

    // A student row as another window or an older program wrote it.
    static void putStudent(Database &db, int id, const QString &name, const QString &family,
                           const QString &nationalId = {}, int classCode = 24)
    {
        CStudentsSet s(db);
        ASSERT_TRUE(s.OpenEmpty()) << db.lastError().toStdString();
        s.AddNew();
        s.ID = id;
        s.Name = name;
        s.Family = family;
        s.NationalID = nationalId;
        s.MilitaryStatus = classCode;
        s.Active = true;
        ASSERT_TRUE(s.Update()) << db.lastError().toStdString();
    }

    static int count(Database &db, const QString &sql, const QVariantList &params = {})
    {
        return db.scalar(sql, params).toInt();
    }

    // A new student as the window fills it, with a name and a code.
    static students::StudentFields fields(int id, const QString &name = QStringLiteral("مریم"),
                                          const QString &family = QStringLiteral("کاظمی"))
    {
        students::StudentFields f;
        f.id = id;
        f.name = name;
        f.family = family;
        f.regDate = QStringLiteral("1405/09/21");
        f.classCode = 24;
        return f;
    }
};

#define ZV_STUDENTS_BACKENDS(Suite)                                                                \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                      \
                             ::testing::Values(Backend::Sqlite, Backend::Postgres),                \
                             [](const auto &info) { return backendName(info.param).toStdString(); })

// Opens the main and the archive database of a test, or skips / fails with the reason.
#define ZV_OPEN_SCHOOL(mainDb, archiveDb, backend)                                                 \
    ZV_OPEN_TEMP_DB(mainDb, backend);                                                              \
    TempDatabase archiveDb(backend, Database::Role::Archive);                                      \
    ASSERT_TRUE(archiveDb.ok()) << archiveDb.error().toStdString()
