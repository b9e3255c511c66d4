// The information window's save: values read by their column's kind, one guarded write.
#include "students/student_info.h"
#include "students_fixture.h"

using namespace students;

namespace {

class InfoTest : public StudentsDbTest
{
protected:
    // Opens a record set filtered on the ID, then returns the current row and writes its key
    // through key, which saveStudentInfo takes together with the row.
    static StudentRow readRow(Database &db, int id, qint64 *key)
    {
        CStudentsSet s(db);
        s.SetFilter(QStringLiteral("ID = ?"), {id});
        EXPECT_TRUE(s.Open());
        s.MoveFirst();
        *key = s.CurrentKey();
        return s.CurrentRow();
    }
    // Sets every line whose column matches; an unknown column changes nothing.
    static void setLine(QVector<InfoLine> &lines, const char *column, const QString &text)
    {
        for (InfoLine &l : lines)
            if (l.column == QLatin1String(column))
                l.text = text;
    }
    // Returns nullptr for an unknown column, so the callers below dereference it only for columns
    // they know are listed.
    static const InfoLine *line(const QVector<InfoLine> &lines, const char *column)
    {
        for (const InfoLine &l : lines)
            if (l.column == QLatin1String(column))
                return &l;
        return nullptr;
    }
};

TEST_P(InfoTest, EditedValuesAreCheckedThenWrittenTogether)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    putStudent(db, 1001, QStringLiteral("علی"), QStringLiteral("رضایی"));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET Debit = 250000, BirthDate = 13800115, Sex = 1 WHERE ID = 1001")));
    qint64 key = 0;
    const StudentRow row = readRow(db, 1001, &key);
    const QVector<InfoLine> shown = studentInfoLines(row);
    // 47 lines in all; amounts are shown grouped, dates with slashes and sex as a word.
    ASSERT_EQ(shown.size(), 47);
    EXPECT_EQ(shown.first().caption, QStringLiteral("کد"));
    EXPECT_FALSE(shown.first().editable);
    EXPECT_FALSE(line(shown, "Name")->editable);
    EXPECT_EQ(line(shown, "Debit")->text, QStringLiteral("250,000"));
    EXPECT_EQ(line(shown, "BirthDate")->text, QStringLiteral("1380/01/15"));
    EXPECT_EQ(line(shown, "Sex")->text, QStringLiteral("آقا"));

    struct Case {
        const char *what;
        const char *column;
        QString text;
        QList<int> messages; // 0: the unnumbered refusal naming the line
    };
    // Each refusal names one bad line and leaves the row unchanged: 14007 when Debit and Credit
    // are both set, 15100 for amounts over 15 digits or beyond 64 bits, 14003 for a date that does
    // not exist, and the unnumbered refusal for the rest.
    const Case refused[] = {
        {"both amounts set", "Credit", QStringLiteral("1,000"), {14007}},
        {"a negative amount", "Debit", QStringLiteral("-5"), {0}},
        {"an amount of 16 digits", "Debit", QStringLiteral("1,000,000,000,000,000"), {15100}},
        {"an amount beyond 64 bits", "AmountFee", QStringLiteral("99999999999999999999"), {15100}},
        {"a date that does not exist", "RegDate", QStringLiteral("1405/07/31"), {14003}},
        {"a number that is no number", "MainEduID", QStringLiteral("12a"), {0}},
        {"a yes/no that is neither", "Active", QStringLiteral("شاید"), {0}},
        {"a text too long", "Address", QString(256, QLatin1Char('x')), {0}},
    };
    for (const Case &c : refused) {
        // Each case edits a fresh copy of the shown lines, so only its one line differs from the
        // row.
        QVector<InfoLine> lines = shown;
        setLine(lines, c.column, c.text);
        ScriptedPrompter prompter;
        EXPECT_FALSE(saveStudentInfo(db, prompter, key, row, lines).ok) << c.what;
        EXPECT_EQ(prompter.ids(), c.messages) << c.what;
    }
    // count returns the single selected value, here the Debit that none of the refusals changed.
    EXPECT_EQ(count(db, QStringLiteral("SELECT Debit FROM tStudents WHERE ID = 1001")), 250000);

    QVector<InfoLine> lines = shown;
    setLine(lines, "Debit", QStringLiteral("0"));
    // Credit is typed in Persian digits and must be read as 12000.
    setLine(lines, "Credit", QStringLiteral("۱۲۰۰۰"));
    setLine(lines, "RegDate", QStringLiteral("1405/01/02"));
    setLine(lines, "Active", QStringLiteral("خیر"));
    setLine(lines, "ID", QStringLiteral("9999")); // not editable: ignored
    ScriptedPrompter prompter;
    ASSERT_TRUE(saveStudentInfo(db, prompter, key, row, lines).ok)
        << db.lastError().toStdString() << " " << (prompter.shown().isEmpty() ? std::string() : prompter.shown().first().text.toStdString());
    EXPECT_TRUE(prompter.ids().isEmpty());
    qint64 k2 = 0;
    const StudentRow after = readRow(db, 1001, &k2);
    // The record key is unchanged by the save.
    EXPECT_EQ(k2, key);
    EXPECT_EQ(after.Debit, 0);
    EXPECT_EQ(after.Credit, 12000);
    EXPECT_EQ(after.RegDate, 14050102);
    EXPECT_FALSE(after.Active);

    // Saved again from the old view: the amounts another user (this save) changed are reported.
    prompter.clear();
    setLine(lines, "Credit", QStringLiteral("5"));
    EXPECT_FALSE(saveStudentInfo(db, prompter, key, row, lines).ok);
    EXPECT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(count(db, QStringLiteral("SELECT Credit FROM tStudents WHERE ID = 1001")), 12000);
}

ZV_STUDENTS_BACKENDS(InfoTest);

} // namespace
