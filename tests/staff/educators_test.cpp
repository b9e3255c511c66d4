// Educator records: saving, the number rules, search and filters, the delete, document expiry.
#include "staff_fixture.h"

#include "staff/document_expiry.h"
#include "staff/educators.h"
#include "staff/salary.h"

using namespace staff;

class EducatorsTest : public StaffDbTest
{
protected:
    // Opens a CEducatorsSet with the query applied and returns the IDs in the order the set yields
    // them, so each case checks both filtering and sorting.
    QList<int> ids(Database &db, const EducatorQuery &query)
    {
        CEducatorsSet set(db);
        applyQuery(set, query);
        EXPECT_TRUE(set.Open()) << db.lastError().toStdString();
        QList<int> out;
        for (const EducatorRow &r : set.Rows())
            out << r.ID;
        return out;
    }
};

TEST_P(EducatorsTest, NumbersArePositiveAndUniqueAcrossWorkstations)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    std::unique_ptr<Database> other = tdb.connectAgain();
    ASSERT_TRUE(other);
    // ScriptedPrompter records the message numbers it is shown; an empty list after addEducator
    // means the save passed without showing any message.
    ScriptedPrompter p;
    ASSERT_TRUE(addEducator(db, p, educator(12)));
    EXPECT_TRUE(p.ids().isEmpty());

    // Each case is a row the second connection tries to add, with the single message it must show.
    // Numbers 0 and -4 give 0, 12 duplicates the saved educator and gives 14069, and birth dates
    // 1399/13/01 and 1404/12/31, which are not real dates, give 14003.
    struct Case {
        int id;
        int birth;
        int message; // 0: the unnumbered refusal of a number not positive
    } const cases[] = {{0, 0, 0}, {-4, 0, 0}, {12, 0, 14069}, {13, 13991301, 14003}, {14, 14041231, 14003}};
    for (const Case &c : cases) {
        ScriptedPrompter q;
        EducatorRow row = educator(c.id);
        row.BirthDate = c.birth;
        // The second workstation sees the first one's number inside its own transaction.
        EXPECT_FALSE(addEducator(*other, q, row)) << c.id;
        ASSERT_EQ(q.ids().size(), 1) << c.id;
        EXPECT_EQ(q.ids().first(), c.message) << c.id;
    }
    // None of the refused rows reached the table.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM tEducators")), 1);
    // 1403/12/30 exists (a leap year), so a filled date of it is kept.
    EducatorRow leap = educator(15);
    leap.InsuranceDate = 14031230;
    EXPECT_TRUE(addEducator(db, p, leap));
}

TEST_P(EducatorsTest, EditWritesOnlyChangedColumnsAndNeverTheNumber)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    insertEducator(db, educator(20));
    EducatorRow before;
    ASSERT_TRUE(readEducator(db, 20, &before));
    // Another workstation changes the telephone meanwhile.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tEducators SET Tel = '021' WHERE ID = 20")));
    EducatorRow after = before;
    after.ID = 99;                        // ignored: the number is read-only
    after.Family = QStringLiteral("نوری"); // changed here
    ScriptedPrompter p;
    // Only Family differs from before, so only Family is written: the Tel set by the other
    // workstation stays, and no educator 99 appears.
    ASSERT_TRUE(updateEducator(db, p, before, after));
    EducatorRow now;
    ASSERT_TRUE(readEducator(db, 20, &now));
    EXPECT_EQ(now.Family, QStringLiteral("نوری"));
    EXPECT_EQ(now.Tel, QStringLiteral("021"));
    EXPECT_FALSE(readEducator(db, 99, &now));

    // An edit of a column someone else changed is refused and writes nothing.
    EducatorRow stale = before;
    // stale changes Tel, which the database no longer holds at the value before read, so the
    // update fails and Tel keeps '021'.
    stale.Tel = QStringLiteral("099");
    ScriptedPrompter q;
    EXPECT_FALSE(updateEducator(db, q, before, stale));
    ASSERT_TRUE(readEducator(db, 20, &now));
    EXPECT_EQ(now.Tel, QStringLiteral("021"));

    // An amount beyond 15 digits is refused when editing and when adding; 15 digits are kept.
    EducatorRow rich = now;
    // 1,000,000,000,000,000 has 16 digits. updateEducator refuses it, and addEducator refuses a
    // negative amount of 16 digits too, each showing only 15100.
    rich.salBase = 1000000000000000LL;
    ScriptedPrompter tooLong;
    EXPECT_FALSE(updateEducator(db, tooLong, now, rich));
    EXPECT_EQ(tooLong.ids(), QList<int>{15100});
    EducatorRow added = educator(21);
    added.AmountFee = -1000000000000000LL;
    ScriptedPrompter tooLongNew;
    EXPECT_FALSE(addEducator(db, tooLongNew, added));
    EXPECT_EQ(tooLongNew.ids(), QList<int>{15100});
    // 999,999,999,999,999 is the largest 15-digit value; it is stored and read back whole.
    rich.salBase = 999999999999999LL;
    ScriptedPrompter fifteen;
    ASSERT_TRUE(updateEducator(db, fifteen, now, rich));
    ASSERT_TRUE(readEducator(db, 20, &now));
    EXPECT_EQ(now.salBase, 999999999999999LL);
}

TEST_P(EducatorsTest, DeleteTakesEveryRowOfTheNumberInOneTransaction)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    insertEducator(db, educator(7));
    insertEducator(db, educator(8));
    addSessions(db, 7, 14040101, 1002, 3);
    addSessions(db, 8, 14040101, 1002, 2);
    addMoney(db, 7, 14040105, 4, 100);
    addMoney(db, 0, 14040105, 16, 500, 0, 1); // a student's payment (EducatorID 0)
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tEduWorkTime (ID, EducatorID, Month, Year, Time, Description) "
                                       "VALUES (1, 7, 1, 1404, 1, '')")));
    ScriptedPrompter setup;
    ASSERT_TRUE(saveTerms(db, setup, 7, 1404, 1, SalaryTerms{}));

    // rowsOf sums an educator's rows across sessions, documents, work times, salary terms and the
    // educator table. For 7 that is 3 + 1 + 1 + 1 + 1 = 7; for 8 it is 2 sessions + 1 row = 3.
    auto rowsOf = [&](int id) {
        return count(db, QStringLiteral("SELECT COUNT(*) FROM tTimeSheet WHERE EducatorID = ?"), {id})
               + count(db, QStringLiteral("SELECT COUNT(*) FROM tAccounting WHERE EducatorID = ?"), {id})
               + count(db, QStringLiteral("SELECT COUNT(*) FROM tEduWorkTime WHERE EducatorID = ?"), {id})
               + count(db, QStringLiteral("SELECT COUNT(*) FROM tEduSalary WHERE EducatorID = ?"), {id})
               + count(db, QStringLiteral("SELECT COUNT(*) FROM tEducators WHERE ID = ?"), {id});
    };
    ASSERT_EQ(rowsOf(7), 7);

    // No to either question deletes nothing.
    for (const QList<Answer> &answers : {QList<Answer>{Answer::No}, QList<Answer>{Answer::Yes, Answer::No}}) {
        // The two answer scripts are a No to the first question, and a Yes followed by a No;
        // neither may remove any row.
        ScriptedPrompter p(answers);
        EXPECT_FALSE(deleteEducator(db, p, 7, QStringLiteral("(7) رضا کریمی")));
        EXPECT_EQ(rowsOf(7), 7);
    }
    // Numbers <= 0 never run: the rows of students and the school carry EducatorID 0.
    EXPECT_FALSE(deleteEducatorRows(db, 0));
    EXPECT_FALSE(deleteEducatorRows(db, -1));
    // The student's payment with EducatorID 0 is still there.
    EXPECT_EQ(rowsOf(0), 1);

    // Answering Yes to both questions shows 14004 then 14202 and removes all seven rows of 7,
    // leaving educator 8's three rows and the EducatorID 0 row.
    ScriptedPrompter yes({Answer::Yes, Answer::Yes});
    ASSERT_TRUE(deleteEducator(db, yes, 7, QStringLiteral("(7) رضا کریمی")));
    EXPECT_EQ(yes.ids(), (QList<int>{14004, 14202}));
    EXPECT_EQ(rowsOf(7), 0);
    EXPECT_EQ(rowsOf(8), 3);
    EXPECT_EQ(rowsOf(0), 1);
}

TEST_P(EducatorsTest, DeleteIsRolledBackWhenATableFails)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    insertEducator(db, educator(7));
    addSessions(db, 7, 14040101, 1002, 4);
    addMoney(db, 7, 14040105, 8, 100);
    // The shifts' table is gone: its delete fails after the sessions' delete ran.
    ASSERT_TRUE(db.exec(QStringLiteral("DROP TABLE tEduWorkTime")));
    // With both questions answered Yes, the delete reaches the missing table and the last message
    // shown is 14001. The sessions, the document and the educator row are all still present, so
    // the deletes that ran earlier were rolled back.
    ScriptedPrompter p({Answer::Yes, Answer::Yes});
    EXPECT_FALSE(deleteEducator(db, p, 7, QStringLiteral("x")));
    EXPECT_EQ(p.ids().last(), 14001);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM tTimeSheet WHERE EducatorID = 7")), 4);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM tAccounting WHERE EducatorID = 7")), 1);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM tEducators WHERE ID = 7")), 1);
}

TEST_P(EducatorsTest, SearchFiltersAndOrders)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // a is a married man; b is an inactive woman with a phone; c is a woman with an apostrophe in
    // her family name. a and c stay active as educator() builds them.
    EducatorRow a = educator(12, QStringLiteral("علی"), QStringLiteral("یزدانی"));
    a.Sex = true;
    a.Married = true;
    EducatorRow b = educator(112, QStringLiteral("مریم"), QStringLiteral("کاظمی"));
    b.Sex = false;
    b.Active = false;
    b.Tel = QStringLiteral("0912345");
    EducatorRow c = educator(3, QStringLiteral("سارا"), QStringLiteral("O'Neil"));
    c.Sex = false;
    for (const EducatorRow &r : {a, b, c})
        insertEducator(db, r);
    // A row written with the Arabic yeh and kaf by an older program.
    ASSERT_TRUE(db.exec(QString::fromUtf8("UPDATE tEducators SET Family = 'كاظمي' WHERE ID = 112")));

    // Each case is a filter, a sort code, a search text and the IDs expected in order. Sort 0
    // orders by number. "12" matches the number exactly, while "%12%" also matches 112. Persian
    // letters find the row stored with Arabic letters, a quote is matched literally, and text
    // shaped like SQL finds nothing.
    struct Case {
        EducatorFilter filter;
        int sort;
        QString search;
        QList<int> expected;
    } const cases[] = {
        {EducatorFilter::All, 0, QString(), {3, 12, 112}},
        {EducatorFilter::All, 0, QStringLiteral("12"), {12}},
        {EducatorFilter::All, 0, QStringLiteral("%12%"), {12, 112}},
        {EducatorFilter::All, 0, QStringLiteral("کاظمی"), {112}},
        {EducatorFilter::All, 0, QStringLiteral("O'Neil"), {3}},
        {EducatorFilter::All, 0, QStringLiteral("x' OR 1=1 --"), {}},
        {EducatorFilter::Active, 0, QString(), {3, 12}},
        {EducatorFilter::Women, 0, QString(), {3, 112}},
        {EducatorFilter::Men, 0, QString(), {12}},
        {EducatorFilter::Married, 0, QString(), {12}},
        {EducatorFilter::All, 5, QString(), {12, 3, 112}}, // men first, then by name
        {EducatorFilter::Women, 2, QStringLiteral("%"), {3, 112}},
    };
    // The braces build an EducatorQuery from filter, sort and search, in that order.
    for (const Case &k : cases)
        EXPECT_EQ(ids(db, {k.filter, k.sort, k.search}), k.expected) << k.search.toStdString() << " " << k.sort;
}

TEST(DocumentExpiry, WindowEdgesAndUnsetDates)
{
    // Today is 1405/09/21 and the window is 30 days; each case sets only InspectionDate.
    const int today = 14050921;
    // 0, month 13 and a negative date are treated as unset. Today has 0 days left and yesterday
    // -1. Because month 9 has 30 days, 1405/10/21 is 30 days away and is the last date listed;
    // 1405/10/22 falls outside. A date six years back is only checked to be below -2000.
    struct Case {
        int date;
        bool listed;
        int daysLeft; // for a listed date; long expired dates only need to be expired
        bool longExpired = false;
    } const cases[] = {
        {0, false, 0},        {14051340, false, 0},       {-5, false, 0},
        {14050921, true, 0},  {14050920, true, -1},       {13990101, true, -1, true},
        {14051021, true, 30}, {14051022, false, 0},       {14061230, false, 0},
    };
    for (const Case &c : cases) {
        EducatorRow r;
        r.InspectionDate = c.date;
        const QVector<ExpiringDocument> got = expiringDocuments(r, today, 30);
        ASSERT_EQ(got.size(), c.listed ? 1 : 0) << c.date;
        if (c.listed) {
            EXPECT_EQ(got.first().kind, Document::Inspection);
            if (c.longExpired) {
                EXPECT_LT(got.first().daysLeft, -2000) << c.date;
            } else {
                EXPECT_EQ(got.first().daysLeft, c.daysLeft) << c.date;
            }
            // expired() is true only for a negative daysLeft, so a document due today is not yet
            // expired.
            EXPECT_EQ(got.first().expired(), c.daysLeft < 0);
        }
    }
    // Insurance is 10 days away, inspection is long expired, and the card is 9 days away. All
    // three are listed with insurance first and the card last, so the order follows the kind, not
    // the days left.
    EducatorRow all;
    all.InsuranceDate = 14051001;
    all.InspectionDate = 14040101;
    all.EndEduCardDate = 14050930;
    const QVector<ExpiringDocument> three = expiringDocuments(all, today, 30);
    ASSERT_EQ(three.size(), 3);
    EXPECT_EQ(three.at(0).kind, Document::Insurance);
    EXPECT_EQ(three.at(2).kind, Document::EducatorCard);
    // A today of 0 lists nothing.
    EXPECT_TRUE(expiringDocuments(all, 0, 30).isEmpty());
}

TEST_P(EducatorsTest, SchoolListOfExpiringDocuments)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // a has insurance due 1405/10/10 and a far-off card; b has an expired inspection; c has no
    // dates; gone is inactive with a lapsed card.
    EducatorRow a = educator(1);
    a.InsuranceDate = 14051010;
    a.EndEduCardDate = 14070101; // far away
    EducatorRow b = educator(2);
    b.InspectionDate = 14050101; // expired
    EducatorRow c = educator(3);  // nothing set
    EducatorRow gone = educator(4); // left the school: its lapsed card is not the office's concern
    gone.Active = false;
    gone.EndEduCardDate = 13910101;
    for (const EducatorRow &r : {a, b, c, gone})
        insertEducator(db, r);
    QVector<DocumentAlert> alerts;
    ASSERT_TRUE(expiringDocumentsOfSchool(db, kToday, &alerts));
    // Two alerts come back: b's expired inspection first, then a's insurance. The inactive
    // educator and the unset or far dates give none.
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts.at(0).educatorId, 2);
    EXPECT_TRUE(alerts.at(0).document.expired());
    EXPECT_EQ(alerts.at(1).educatorId, 1);
    EXPECT_EQ(alerts.at(1).document.kind, Document::Insurance);

    ScriptedPrompter p;
    // For educator a a single message is shown, and its text includes documentWarning for the
    // insurance.
    warnExpiringDocuments(p, a, kToday);
    ASSERT_EQ(p.shown().size(), 1);
    EXPECT_TRUE(p.shown().first().text.contains(documentWarning(Document::Insurance)));
}

// Instantiates the parameterized educator tests; each one gets its backend through GetParam().
ZV_STAFF_BACKENDS(EducatorsTest);
