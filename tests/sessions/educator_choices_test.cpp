/*
 * Tests educatorChoices, which fills a list of educators for the windows as (ID, "(ID) Name
 * Family") pairs. The list holds either every educator or only the active ones and is sorted by
 * ID. Each case starts from a list holding a stale entry, so the tests check that the list is
 * replaced and not appended to. A failed read returns false and leaves the list empty.
 */
#include "sessions/educator_choices.h"
#include "sessions_fixture.h"

using namespace sessions;

class EducatorChoicesTest : public SessionsDbTest
{
};

// The lists offered by the windows: every educator or the active ones, by number whatever the
// names, each labelled "(ID) Name Family".
TEST_P(EducatorChoicesTest, AllOrActiveByNumber)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // Educators are inserted out of ID order and with unsorted names. Educators 2 and 12 are then
    // made inactive, so the two scopes give different lists.
    addEducator(db, 9, true, true, QStringLiteral("الف"), QStringLiteral("اول"));
    addEducator(db, 2, false, true, QStringLiteral("مینا"), QStringLiteral("کریمی"));
    addEducator(db, 5, true, false, QStringLiteral("رضا"), QStringLiteral("احمدی"));
    addEducator(db, 12, true, true, QStringLiteral("ی"), QStringLiteral("آخر"));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tEducators SET Active = 0 WHERE ID IN (2, 12)")));

    struct Case {
        EducatorScope scope;
        QList<int> ids;
        QStringList labels;
    };
    const Case cases[] = {
        {EducatorScope::All,
         {2, 5, 9, 12},
         {QStringLiteral("(2) مینا کریمی"), QStringLiteral("(5) رضا احمدی"), QStringLiteral("(9) الف اول"),
          QStringLiteral("(12) ی آخر")}},
        {EducatorScope::ActiveOnly, {5, 9}, {QStringLiteral("(5) رضا احمدی"), QStringLiteral("(9) الف اول")}},
    };
    for (const Case &c : cases) {
        QVector<EducatorChoice> choices{{77, QStringLiteral("stale")}};
        ASSERT_TRUE(educatorChoices(db, c.scope, &choices)) << db.lastError().toStdString();
        QList<int> ids;
        QStringList labels;
        for (const EducatorChoice &e : choices) {
            ids << e.id;
            labels << e.label;
        }
        // The order 2, 5, 9, 12 is numeric: a text sort would put 12 before 2, and a sort by name
        // would differ too.
        EXPECT_EQ(ids, c.ids) << int(c.scope);
        EXPECT_EQ(labels, c.labels) << int(c.scope);
    }
}

TEST_P(EducatorChoicesTest, AFailedReadGivesFalseAndNoList)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    addEducator(db, 3, true, true);
    // Dropping the table makes the query fail, so the error path is exercised.
    ASSERT_TRUE(db.exec(QStringLiteral("DROP TABLE tEducators")));
    QVector<EducatorChoice> choices{{77, QStringLiteral("stale")}};
    EXPECT_FALSE(educatorChoices(db, EducatorScope::All, &choices));
    EXPECT_TRUE(choices.isEmpty());
}

ZV_SESSION_BACKENDS(EducatorChoicesTest);
