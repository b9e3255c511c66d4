/*
 * Tests the post list against a temporary database on each backend the fixture offers. It covers
 * adding students by typed code, the order in which the add checks refuse, removal with its
 * question, moving a whole listed day to an archive database, and escaping of names in the printed
 * post list and exam forms. Students are seeded with the fixture's addStudent, then addToPostList
 * and loadPostList drive the list, so later steps depend on rows that earlier steps wrote.
 * ScriptedPrompter records every message id shown and answers questions from its queue, and that
 * is how refusals and confirmations are observed.
 */
#include "theory_fixture.h"
#include "theory/exam_forms.h"
#include "theory/post_list.h"

using namespace theory;

namespace {

// The working day as one integer; the checks below expect it to print as 1405/02/20, so its digits
// run year, month, day.
constexpr int kToday = 14050220;

class PostListTest : public TheoryDbTest
{
protected:
    // The baseline student who passed both theory and final; only id and the two flags are set,
    // every other field keeps its default.
    static Student done(int id)
    {
        Student s;
        s.id = id;
        s.theoryPassed = true;
        s.finalPassed = true;
        return s;
    }
};

// A plain archive move for the test: every student copied to the archive database, then deleted
// from the main one.
ArchiveMover copyThenDelete(Database &main, Database &archive, QVector<int> *moved)
{
    // main and archive are captured by reference, so both databases must outlive the returned
    // mover; the Prompter argument is ignored. The first failed read, insert or delete returns
    // false at once, leaving any students already moved in the archive and in moved.
    return [&main, &archive, moved](const QVector<int> &ids, Prompter &) {
        for (int id : ids) {
            QSqlQuery q;
            // A student with no row counts as a failure, not a skip.
            if (!main.exec(QStringLiteral("SELECT Name, Family FROM tStudents WHERE ID = ?"), {id}, &q) || !q.next())
                return false;
            if (!archive.exec(QStringLiteral("INSERT INTO tStudents (ID, Name, Family) VALUES (?, ?, ?)"),
                              {id, q.value(0), q.value(1)})
                || !main.exec(QStringLiteral("DELETE FROM tStudents WHERE ID = ?"), {id}))
                return false;
            // Appended only after both the insert and the delete succeeded, so moved lists exactly
            // the students that left the main database.
            moved->append(id);
        }
        return true;
    };
}

} // namespace

TEST_P(PostListTest, AddChecksComeInTheirOrder)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // message 0 marks the one case expected to return Added; any other value is the only id the
    // prompter may record. Rows 1 to 3 each drop one failure of the row above, so the single id
    // shows which check is reached first.
    struct Case {
        const char *code;
        std::function<void(Student &)> change;
        int message; // 0: added
    } const cases[] = {
        {"999", nullptr, 14193},
        {"abc", nullptr, 14193},
        {"1", [](Student &s) { s.finalPassed = false; s.theoryPassed = false; s.debit = 5; }, 14184},
        {"2", [](Student &s) { s.theoryPassed = false; s.debit = 5; }, 14191},
        {"3", [](Student &s) { s.debit = 5; }, 14185},
        {"4", [](Student &) {}, 0},
        {"4", nullptr, 14188},
    };
    // Only cases with a change are seeded, so 999 and abc never exist; the last "4" has none and
    // meets the student the earlier "4" created and listed.
    for (const Case &c : cases)
        if (c.change) {
            Student s = done(QString::fromLatin1(c.code).toInt());
            c.change(s);
            ASSERT_NO_FATAL_FAILURE(addStudent(db, s));
        }
    for (const Case &c : cases) {
        ScriptedPrompter p;
        const AddResult r = addToPostList(db, p, kToday, QString::fromLatin1(c.code));
        EXPECT_EQ(r == AddResult::Added, c.message == 0) << c.code;
        // A refusal shows exactly one message and a success shows none.
        EXPECT_EQ(p.ids(), c.message ? QList<int>{c.message} : QList<int>{}) << c.code;
    }
    // Tomorrow the student is on an earlier list: 14187 names its day.
    ScriptedPrompter p;
    EXPECT_EQ(addToPostList(db, p, SolarDate::NextDay(kToday), QStringLiteral("4")), AddResult::Refused);
    EXPECT_EQ(p.ids(), QList<int>{14187});
    EXPECT_TRUE(p.shown().first().text.contains(QStringLiteral("1405/02/20")));
    QVector<PostRow> rows;
    // One row only: the attempt a day later was refused and wrote nothing.
    ASSERT_TRUE(loadPostList(db, kToday, &rows));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].studentId, 4);
    EXPECT_GT(rows[0].id, 0);
    // The post list is its own table: the practical exam statistics never see it.
    EXPECT_EQ(value(db, QStringLiteral("SELECT COUNT(*) FROM tExcList")).toInt(), 0);

    // One Yes is queued for each remove call.
    ScriptedPrompter remove({Answer::Yes, Answer::Yes});
    EXPECT_EQ(removeFromPostList(db, remove, rows[0].key, 4), WriteOutcome::Done);
    EXPECT_EQ(removeFromPostList(db, remove, rows[0].key, 4), WriteOutcome::Gone);
    // 14186 comes once per call, so the second call also asks before it learns the row is gone;
    // 14090 comes only with Gone.
    EXPECT_EQ(remove.ids(), (QList<int>{14186, 14186, 14090}));
}

// The whole list goes to the archive only when every student is free of debt; the right and the
// question come first.
TEST_P(PostListTest, ArchiveMoveChecksEveryStudentFirst)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    // A second temporary database of the same backend in the Archive role; its error text is
    // printed if opening failed.
    TempDatabase archive(GetParam(), Database::Role::Archive);
    ASSERT_TRUE(archive.ok()) << archive.error().toStdString();
    for (int id : {1, 2, 3})
        ASSERT_NO_FATAL_FAILURE(addStudent(db, done(id)));
    for (const char *code : {"1", "2", "3"}) {
        ScriptedPrompter p;
        ASSERT_EQ(addToPostList(db, p, kToday, QString::fromLatin1(code)), AddResult::Added);
    }
    QVector<PostRow> rows;
    ASSERT_TRUE(loadPostList(db, kToday, &rows));
    // The last student ran into debt after being listed.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET Debit = 100 WHERE ID = 3")));
    QVector<int> moved;
    const ArchiveMover mover = copyThenDelete(db, archive.db(), &moved);

    ScriptedPrompter denied;
    // denied has no answers queued and refuses only right 13, so the right is checked before any
    // question is asked.
    EXPECT_EQ(moveListToArchive(db, denied, rows, [](int n) { return n != 13; }, mover), MoveOutcome::Denied);
    EXPECT_EQ(denied.ids(), QList<int>{14062});
    ScriptedPrompter no({Answer::No});
    // Cancelled, not Debtor, though student 3 owes: the answer is taken before the debt check, as
    // the order of ids below also shows.
    EXPECT_EQ(moveListToArchive(db, no, rows, [](int) { return true; }, mover), MoveOutcome::Cancelled);
    ScriptedPrompter debtor({Answer::Yes});
    EXPECT_EQ(moveListToArchive(db, debtor, rows, [](int) { return true; }, mover), MoveOutcome::Debtor);
    EXPECT_EQ(debtor.ids(), (QList<int>{14189, 14175}));
    EXPECT_TRUE(debtor.shown().last().text.contains(QStringLiteral("(3) علی رضایی")));
    // One debtor stops the whole list: the mover was never called and all three students remain.
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_EQ(value(db, QStringLiteral("SELECT COUNT(*) FROM tStudents")).toInt(), 3);

    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET Debit = 0 WHERE ID = 3")));
    ScriptedPrompter yes({Answer::Yes});
    // The same stale rows, now with no debt: the mover gets the ids in list order, emptying the
    // main table and filling the archive.
    EXPECT_EQ(moveListToArchive(db, yes, rows, [](int) { return true; }, mover), MoveOutcome::Moved);
    EXPECT_EQ(moved, (QVector<int>{1, 2, 3}));
    EXPECT_EQ(value(db, QStringLiteral("SELECT COUNT(*) FROM tStudents")).toInt(), 0);
    EXPECT_EQ(archive.db().scalar(QStringLiteral("SELECT COUNT(*) FROM tStudents")).toInt(), 3);
}

// The printed post list and the exam forms hold names as text, never as markup or placeholders.
TEST(ExamForms, NamesStayPlainTextInEveryForm)
{
    // Markup, a placeholder name and both quote kinds in one string.
    const QString hostile = QStringLiteral("<b>[ListName]</b>\"'");
    QVector<PostRow> post{{1, 1, kToday, 5, hostile, QStringLiteral("[Date]")}};
    const QString page = postListForm(QStringLiteral("[InstName]|[Date]|[ListTable]|[TimeDate]"), hostile,
                                      QStringLiteral("t"), kToday, QStringLiteral("/x/PostLogo.gif"), post);
    // Brackets become entities, and the opening square bracket becomes &#91;, so the name can no
    // longer match a placeholder.
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;b&gt;&#91;ListName]&lt;/b&gt;")));
    EXPECT_FALSE(page.contains(QStringLiteral("[ListName]")));
    // Only the template's [Date] yields the date; the row's "[Date]" text is not expanded into a
    // second copy.
    EXPECT_EQ(page.count(QStringLiteral("1405/02/20")), 1);

    ExamRow row;
    row.studentId = 5;
    row.name = hostile;
    row.family = QStringLiteral("[Footer]");
    // Stored retry 1 is printed as 2 in the office form, as the check below expects.
    row.retry = 1;
    ListPageHeader h;
    h.instituteName = QStringLiteral("آموزشگاه");
    h.date = kToday;
    h.listName = QStringLiteral("[Footer]");
    Signatories s;
    s.compilerName = QStringLiteral("<script>");
    const QString office = practicalOfficeForm(
        QStringLiteral("[ListName]|[ListTable]|[Name1]|[Footer]"), h, s, {row});
    // One rule per form: "[Footer]" typed as a list name or family is not expanded into a second
    // footer.
    EXPECT_EQ(office.count(QStringLiteral("<hr")), 1);
    EXPECT_FALSE(office.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(office.contains(QStringLiteral("<b>[")));
    EXPECT_TRUE(office.contains(QStringLiteral("&#91;Footer]")));
    EXPECT_TRUE(office.contains(QStringLiteral("بار 2")));
    const QString theory = theoryListForm(QStringLiteral("[ListTable]|[ListName]|[Footer]"), h, {row});
    EXPECT_EQ(theory.count(QStringLiteral("<hr")), 1);
    EXPECT_EQ(theory.count(QStringLiteral("width=\"50%\"")), 2);

    // Results are shown only when asked for.
    row.passed = true;
    // Index 1 is the first exam row. Column 6 of the practical grid and column 5 of the theory
    // grid hold the result, and the theory text has a leading space.
    EXPECT_EQ(practicalGrid({row}, true)[1][6], QStringLiteral("قبول"));
    EXPECT_TRUE(practicalGrid({row}, false)[1][6].isEmpty());
    EXPECT_EQ(theoryGrid({row}, true)[1][5], QStringLiteral(" قبول"));
}

// Registers the parameterised tests with the backends ZV_THEORY_BACKENDS supplies through
// GetParam.
ZV_THEORY_BACKENDS(PostListTest);
