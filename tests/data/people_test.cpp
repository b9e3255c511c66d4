/*
 * Tests the person lookups on both engines. readPerson fills an optional Person from the table of
 * the given kind and returns whether the read itself worked. personLabelOf turns a kind and a
 * number into a display label, and findPerson returns the person directly. Each test opens a fresh
 * temporary database, inserts rows with plain statements, and compares the lookups with expected
 * answers. A number nobody has leaves the optional empty and the label falls back to the bare
 * number, while a read that fails returns false.
 */
#include "data/people.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

namespace {

class PeopleTest : public ::testing::TestWithParam<Backend>
{
};

// Each kind is read from its own table by its number: the same number in another table is
// another person; a number nobody has is told apart from a failed read.
TEST_P(PeopleTest, ReadByKindAndNumber)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family, Sex) VALUES (?, ?, ?, ?)"),
                        {12, QStringLiteral("سارا"), QStringLiteral("احمدی"), 0}));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tEducators (ID, Name, Family, Sex) VALUES (?, ?, ?, ?)"),
                        {12, QStringLiteral("رضا"), QStringLiteral("کریمی"), 1}));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tEmployees (ID, Name, Family) VALUES (?, ?, ?)"),
                        {12, QStringLiteral("نوید"), QStringLiteral("بابایی 'ن'")}));

    // One expected answer per kind and number; male is empty for employees, whose rows are
    // inserted without a Sex column, and for numbers nobody has.
    struct Case {
        PersonKind kind;
        int id;
        bool found;
        QString label;
        QString fullName;
        std::optional<bool> male;
    };
    const Case cases[] = {
        {PersonKind::Student, 12, true, QStringLiteral("(12) سارا احمدی"), QStringLiteral("سارا احمدی"), false},
        {PersonKind::Educator, 12, true, QStringLiteral("(12) رضا کریمی"), QStringLiteral("رضا کریمی"), true},
        {PersonKind::Employee, 12, true, QStringLiteral("(12) نوید بابایی 'ن'"), QStringLiteral("نوید بابایی 'ن'"),
         std::nullopt},
        {PersonKind::Student, 13, false, QStringLiteral("13"), {}, std::nullopt},
        {PersonKind::Educator, 0, false, QStringLiteral("0"), {}, std::nullopt},
    };
    for (const Case &c : cases) {
        // Seeded with a stale person, so the has_value check proves readPerson empties the
        // optional when no row matches, rather than only leaving it empty.
        std::optional<Person> p = Person{99, QStringLiteral("stale"), {}, true};
        ASSERT_TRUE(readPerson(db, c.kind, c.id, &p)) << db.lastError().toStdString();
        ASSERT_EQ(p.has_value(), c.found) << int(c.kind) << ' ' << c.id;
        EXPECT_EQ(personLabelOf(db, c.kind, c.id), c.label);
        if (!c.found)
            continue;
        EXPECT_EQ(p->id, c.id);
        EXPECT_EQ(p->label(), c.label);
        EXPECT_EQ(p->fullName(), c.fullName);
        EXPECT_EQ(p->male, c.male);
        EXPECT_EQ(findPerson(db, c.kind, c.id)->label(), c.label);
    }
}

TEST_P(PeopleTest, AFailedReadIsNotAnAbsentPerson)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tEmployees (ID, Name, Family) VALUES (?, ?, ?)"),
                        {4, QStringLiteral("نوید"), QStringLiteral("بابایی")}));
    // The row was stored but its table is now gone, so the lookup errors: readPerson must return
    // false, findPerson must give nothing, and the label still falls back to the number.
    ASSERT_TRUE(db.exec(QStringLiteral("DROP TABLE tEmployees")));
    std::optional<Person> p;
    EXPECT_FALSE(readPerson(db, PersonKind::Employee, 4, &p));
    EXPECT_FALSE(p.has_value());
    EXPECT_FALSE(findPerson(db, PersonKind::Employee, 4).has_value());
    EXPECT_EQ(personLabelOf(db, PersonKind::Employee, 4), QStringLiteral("4"));
}

INSTANTIATE_TEST_SUITE_P(Backends, PeopleTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return backendName(info.param).toStdString(); });

} // namespace
