/*
 * Shared gtest fixture for the theory and exam tests, parameterized by database Backend, with a
 * fixed clock installed for each test's lifetime. Its static helpers insert student and educator
 * rows, asserting on failure, and read single values back. Workstation runs given work on a second
 * connection in its own thread, and ZV_THEORY_BACKENDS instantiates a suite for SQLite and
 * PostgreSQL.
 */
#pragma once
#include "base/clock.h"
#include "calendar/solar_date.h"
#include "data/tables.h"
#include "support/scripted_prompter.h"
#include "support/temp_database.h"

#include <QSqlQuery>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

// Theory and exam tests run on both engines with a fixed clock.
class TheoryDbTest : public ::testing::TestWithParam<Backend>
{
protected:
    // Members initialize in declaration order, so the clock exists before clockGuard installs it
    // and outlives the guard when the test ends.
    FixedClock clock{QDate(2026, 5, 10), QTime(10, 0)};
    ClockOverride clockGuard{clock};

public:
    // Defaults give a male student with no debt, no passes and no class; tests change only the
    // fields they check.
    struct Student {
        int id = 0;
        QString name = QStringLiteral("علی");
        QString family = QStringLiteral("رضایی");
        bool male = true;
        qint64 debit = 0;
        bool theoryPassed = false;
        int theoryDate = 0;
        bool finalPassed = false;
        int finalDate = 0;
        int mainEducator = 0;
        int excRetry = 0;
        int theoRetry = 0;
        int classId = 0;
        QString fatherName = QStringLiteral("حسین");
    };

    // Uses ASSERT inside a void helper, which only leaves the helper on failure; callers wrap it
    // in ASSERT_NO_FATAL_FAILURE to stop the test too.
    static void addStudent(Database &db, const Student &s)
    {
        // NationalID is "00" followed by the id, so each student id gets a distinct value.
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family, Sex, Debit, AcptTheory, "
                                           "AcptTheoryDate, AcptFinal, AcptFinalDate, MainEduID, ExcRetry, TheoRetry, "
                                           "ClassID, FatherName, NationalID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            {s.id, s.name, s.family, s.male ? 1 : 0, s.debit, s.theoryPassed ? 1 : 0, s.theoryDate,
                             s.finalPassed ? 1 : 0, s.finalDate, s.mainEducator, s.excRetry, s.theoRetry, s.classId,
                             s.fatherName, QStringLiteral("00%1").arg(s.id)}))
            << db.lastError().toStdString();
    }

    static void addEducator(Database &db, int id, bool male, bool active = true,
                            const QString &name = QStringLiteral("حسن"), const QString &family = QStringLiteral("مربی"))
    {
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tEducators (ID, Name, Family, Sex, Active) VALUES (?, ?, ?, ?, ?)"),
                            {id, name, family, male ? 1 : 0, active ? 1 : 0}))
            << db.lastError().toStdString();
    }

    // Returns the first column of the first row, which tests convert with toInt for counts and
    // single fields.
    static QVariant value(Database &db, const QString &sql, const QVariantList &params = {})
    {
        return db.scalar(sql, params);
    }
};

// Another workstation: its own connection in its own thread.
class Workstation : public QThread
{
public:
    // Holds a reference to the TempDatabase, so that object must outlive the thread.
    Workstation(const TempDatabase &tdb, std::function<void(Database &)> work) : m_tdb(tdb), m_work(std::move(work)) {}
    QString error;

protected:
    void run() override
    {
        // The connection is opened inside run so it belongs to the worker thread; if it fails to
        // open, the error text is kept and the work is skipped.
        auto db = m_tdb.connectAgain();
        if (!db->isOpen()) {
            error = db->lastError();
            return;
        }
        m_work(*db);
    }

private:
    const TempDatabase &m_tdb;
    std::function<void(Database &)> m_work;
};

// The name generator labels each instance by backendName, so results show which engine a test ran
// on.
#define ZV_THEORY_BACKENDS(Suite)                                                                  \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::Values(Backend::Sqlite, Backend::Postgres), \
                             [](const auto &info) { return backendName(info.param).toStdString(); })
