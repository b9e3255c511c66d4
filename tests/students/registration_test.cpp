// Registering and editing students: the checks in order, what is stored, two workstations at once.
#include "base/settings.h"
#include "calendar/solar_date.h"
#include "students/student_classes.h"
#include "students/student_record.h"
#include "students_fixture.h"

#include <QSet>
#include <atomic>
#include <thread>
#include <vector>

using namespace students;

namespace {

// Adds nothing to StudentsDbTest; it gives the TEST_P cases below a fixture that
// ZV_STUDENTS_BACKENDS instantiates once per backend.
class RegistrationTest : public StudentsDbTest
{
};

// Dates are yyyymmdd integers of the solar calendar. Born 13870921 and judged on 14050921 is
// exactly eighteen years, which is still not adult. Born 13870920 on the same day is adult, so
// adulthood begins the day after the eighteenth birthday.
TEST(StudentRules, AdultFromTheDayAfterTheEighteenthBirthday)
{
    struct Case {
        int birth, today;
        bool adult;
    };
    const Case cases[] = {
        {13870921, 14050921, false}, // 18 today
        {13870920, 14050921, true},  // 18 yesterday
        {13870922, 14050921, false},
        {13871021, 14050921, false}, // a month short
        {13870821, 14050921, true},
        {13860101, 14050101, true},  // 19 years
        {13880101, 14050921, false}, // 17
    };
    for (const Case &c : cases)
        EXPECT_EQ(isAdult(c.birth, c.today), c.adult) << c.birth << " on " << c.today;
}

// The list order is the index a window uses, and the code is the value stored. The two are not the
// same: index 5 holds code 0, and index 13 holds code 33.
TEST(StudentClasses, FourteenEntriesWithTheirCodesAndFees)
{
    const QVector<LicenceClass> &list = licenceClasses();
    ASSERT_EQ(list.size(), 14);
    const int codes[] = {20, 22, 24, 26, 1, 0, 16, 2, 4, 8, 30, 31, 32, 33};
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(list.at(i).code, codes[i]) << i;
        // classIndexOf is the inverse of the list position, so every code maps back to the index
        // it sits at.
        EXPECT_EQ(classIndexOf(codes[i]), i);
    }
    // The list entry keeps a trailing blank while className gives the trimmed text, so comparisons
    // must use className.
    EXPECT_EQ(list.at(5).entry, QStringLiteral("ب 1 ")); // the trailing blank of the list entry
    EXPECT_EQ(className(0), QStringLiteral("ب 1"));
    // A code that is not in the list, such as 99, gives -1 rather than a valid index.
    EXPECT_EQ(classIndexOf(99), -1);
    // The period filter offers only the first ten codes, in list order, leaving out 30 to 33.
    EXPECT_EQ(periodFilterCodes(), (QVector<int>{20, 22, 24, 26, 1, 0, 16, 2, 4, 8}));

    // Three groups of fee settings are read. The P1 names serve index 0, the plain names serve
    // indices 2, 4 and 5, and the VHW names serve index 13, as the cases below show.
    settings::setNumber(QStringLiteral("P1ExcHourPrice"), 3500000);
    // A value above 32 bits shows that fees are carried as qint64 end to end.
    settings::setNumber(QStringLiteral("P1TheoTotalPrice"), 9000000000LL); // beyond 32 bits
    settings::setNumber(QStringLiteral("ExcHourPrice"), 1200000);
    settings::setNumber(QStringLiteral("TheoTotalPrice"), 4000000);
    settings::setNumber(QStringLiteral("VHWExcHourPrice"), 7000000);
    settings::setNumber(QStringLiteral("VHWTheoTotalPrice"), 0);
    struct Case {
        int index;
        qint64 hourly, theory;
        bool theoryEnabled;
    };
    // Index 4 (code 1) returns theory 0 with theoryEnabled false even though TheoTotalPrice is
    // 4000000. Index 13 returns theory 0 with theoryEnabled true, because its own setting is 0.
    const Case cases[] = {
        {0, 3500000, 9000000000LL, true}, {2, 1200000, 4000000, true}, {4, 1200000, 0, false},
        {5, 1200000, 4000000, true},      {13, 7000000, 0, true},
    };
    for (const Case &c : cases) {
        const ClassFees f = classFees(c.index);
        EXPECT_EQ(f.hourly, c.hourly) << c.index;
        EXPECT_EQ(f.theory, c.theory) << c.index;
        EXPECT_EQ(f.theoryEnabled, c.theoryEnabled) << c.index;
    }
    // Settings outlive the test, so the prices are zeroed again and later tests do not inherit
    // them. VHWTheoTotalPrice was already set to 0.
    for (const char *n : {"P1ExcHourPrice", "P1TheoTotalPrice", "ExcHourPrice", "TheoTotalPrice", "VHWExcHourPrice"})
        settings::setNumber(QString::fromLatin1(n), 0);
}

// The proposal is the highest code in either table plus one, but never below 1000. Empty gives
// 1000, an archived 500 still gives 1000, a main 1500 gives 1501, and an archived 2000 gives 2001.
TEST_P(RegistrationTest, ProposedCodeFollowsBothTablesFromOneThousand)
{
    ZV_OPEN_SCHOOL(main, archive, GetParam());
    EXPECT_EQ(proposeCode(main.db(), &archive.db()), 1000);
    putStudent(archive.db(), 500, QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(proposeCode(main.db(), &archive.db()), 1000);
    putStudent(main.db(), 1500, QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(proposeCode(main.db(), &archive.db()), 1501);
    putStudent(archive.db(), 2000, QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(proposeCode(main.db(), &archive.db()), 2001);
}

// The proposed code follows 1023 to give 1024. With AutoAgreeNum on, the contract number is the
// code plus AutoAgreeDiff: 1024 + 5000 = 6024.
TEST_P(RegistrationTest, NewStudentTakesTheGeneralFeesAndContractSettings)
{
    ZV_OPEN_SCHOOL(main, archive, GetParam());
    putStudent(main.db(), 1023, QStringLiteral("a"), QStringLiteral("b"));
    settings::setNumber(QStringLiteral("ExcHourPrice"), 1250000);
    settings::setNumber(QStringLiteral("TheoTotalPrice"), 6000000);
    settings::setNumber(QStringLiteral("AutoAgreeNum"), 1);
    settings::setNumber(QStringLiteral("AutoAgreeDiff"), 5000);
    // AutoAgreeDate 0 leaves the contract date empty. Further down, AutoAgreeDate 1 fills it with
    // the registration date, while AutoAgreeNum 0 leaves the contract number empty.
    settings::setNumber(QStringLiteral("AutoAgreeDate"), 0);
    StudentFields f = newStudent(main.db(), &archive.db());
    EXPECT_EQ(f.id, 1024);
    EXPECT_EQ(f.agreeId, QStringLiteral("6024"));
    EXPECT_TRUE(f.agreeDate.isEmpty());
    EXPECT_EQ(f.regDate, QStringLiteral("1405/09/21"));
    EXPECT_EQ(f.hourFee, 1250000);
    EXPECT_EQ(f.theoryFee, 6000000);
    EXPECT_TRUE(f.active);
    EXPECT_FALSE(f.male);
    settings::setNumber(QStringLiteral("AutoAgreeNum"), 0);
    settings::setNumber(QStringLiteral("AutoAgreeDate"), 1);
    f = newStudent(main.db(), &archive.db());
    EXPECT_TRUE(f.agreeId.isEmpty());
    EXPECT_EQ(f.agreeDate, QStringLiteral("1405/09/21"));
    // AutoAgreeNum was already put back to 0 above.
    for (const char *n : {"ExcHourPrice", "TheoTotalPrice", "AutoAgreeDiff", "AutoAgreeDate"})
        settings::setNumber(QString::fromLatin1(n), 0);
}

// Each case starts from: main holds 1001 "علی رضایی" (national code 0012345678), the archive
// holds 2001 "سارا احمدی"; the first failing check shows its message and nothing is written.
TEST_P(RegistrationTest, ChecksRunInTheirOrder)
{
    // change edits a valid fields(1500). answers are given to the questions in order, and any
    // further question gets No. messages are the ids shown, in the order shown.
    struct Case {
        const char *what;
        std::function<void(StudentFields &)> change;
        QList<Answer> answers;
        QList<int> messages;
        bool stored;
    };
    // The pairs fix the order of checks. A used code together with a bad date shows only 14069,
    // and a 16-digit fee together with a bad contract date shows only 15100. Codes therefore come
    // before fees, fees before dates, the age question before the same-name question, and the
    // national code (compared after trimming and digit conversion) before the date.
    const Case cases[] = {
        {"code 0", [](StudentFields &f) { f.id = 0; }, {}, {0}, false},
        {"negative code", [](StudentFields &f) { f.id = -5; }, {}, {0}, false},
        {"code used here, and a bad date", [](StudentFields &f) { f.id = 1001; f.birthDate = QStringLiteral("1405/13/01"); }, {}, {14069}, false},
        {"code archived", [](StudentFields &f) { f.id = 2001; }, {}, {14134}, false},
        {"national code used (Persian digits)",
         [](StudentFields &f) { f.nationalId = QStringLiteral(" ۰۰۱۲۳۴۵۶۷۸ "); f.agreeDate = QStringLiteral("1405/07/31"); }, {}, {14077}, false},
        {"hourly fee of 16 digits, and a bad date",
         [](StudentFields &f) { f.hourFee = 1000000000000000LL; f.agreeDate = QStringLiteral("1405/07/31"); }, {}, {15100}, false},
        {"theory fee of 16 digits", [](StudentFields &f) { f.theoryFee = -1000000000000000LL; }, {}, {15100}, false},
        {"bad contract date", [](StudentFields &f) { f.agreeDate = QStringLiteral("1405/07/31"); }, {}, {14003}, false},
        {"18 today, refused", [](StudentFields &f) { f.birthDate = QStringLiteral("1387/09/21"); }, {Answer::No}, {14176}, false},
        {"18 today, accepted", [](StudentFields &f) { f.birthDate = QStringLiteral("1387/09/21"); }, {Answer::Yes}, {14176}, true},
        {"18 yesterday", [](StudentFields &f) { f.birthDate = QStringLiteral("1387/09/20"); }, {}, {}, true},
        {"same name here (Arabic letters typed), refused",
         [](StudentFields &f) { f.name = QStringLiteral(" علي"); f.family = QStringLiteral("رضايي "); }, {Answer::No}, {14146}, false},
        {"same name here, accepted",
         [](StudentFields &f) { f.name = QStringLiteral("علی"); f.family = QStringLiteral("رضایی"); }, {Answer::Yes}, {14146}, true},
        {"same name archived, refused",
         [](StudentFields &f) { f.name = QStringLiteral("سارا"); f.family = QStringLiteral("احمدی"); }, {Answer::No}, {14147}, false},
        {"under age and same name, both accepted",
         [](StudentFields &f) { f.birthDate = QStringLiteral("1390/01/01"); f.name = QStringLiteral("سارا"); f.family = QStringLiteral("احمدی"); },
         {Answer::Yes, Answer::Yes}, {14176, 14147}, true},
    };
    // Every case opens a fresh school, so a row stored by an earlier case cannot count as a
    // duplicate in a later one.
    for (const Case &c : cases) {
        ZV_OPEN_SCHOOL(main, archive, GetParam());
        putStudent(main.db(), 1001, QStringLiteral("علی"), QStringLiteral("رضایی"), QStringLiteral("0012345678"));
        putStudent(archive.db(), 2001, QStringLiteral("سارا"), QStringLiteral("احمدی"));
        StudentFields f = fields(1500);
        c.change(f);
        ScriptedPrompter prompter(c.answers, Answer::No);
        const students::Outcome out = registerStudent(main.db(), &archive.db(), prompter, f);
        EXPECT_EQ(out.ok, c.stored) << c.what;
        EXPECT_EQ(prompter.ids(), c.messages) << c.what;
        // Two rows means 1001 plus the new student. One row means the refusal wrote nothing.
        EXPECT_EQ(count(main.db(), QStringLiteral("SELECT COUNT(*) FROM tStudents")), c.stored ? 2 : 1) << c.what;
    }
}

TEST_P(RegistrationTest, StoresTheWindowsValuesAndZeroesTheRest)
{
    ZV_OPEN_SCHOOL(main, archive, GetParam());
    // Name and family are trimmed, and Arabic yeh is stored as the Persian letter. The telephone's
    // Persian digits come back as Latin digits without blanks, and the national code is trimmed.
    StudentFields f = fields(1024, QStringLiteral("  مريم "), QStringLiteral(" کاظمي"));
    f.tel = QStringLiteral(" ۰۲۱۵۵۵۵ ");
    f.nationalId = QStringLiteral(" 0012345678");
    // The address is neither trimmed nor rewritten, and its single quotes are stored as typed.
    f.address = QStringLiteral(" خیابان 'بهار' ");
    f.birthDate = QStringLiteral("1380/01/15");
    f.agreeId = QStringLiteral("6024");
    f.male = true;
    // The window's false is ignored: the stored row reads Active true.
    f.active = false; // a new student is always active
    // A fee above 32 bits must come back unchanged from the column.
    f.hourFee = 5000000000LL;
    f.theoryFee = 4000000;
    // The class code is stored in the MilitaryStatus column, as the check below reads it.
    f.classCode = 33;
    ScriptedPrompter prompter;
    int id = 0;
    // The optional last argument receives the code actually stored.
    ASSERT_TRUE(registerStudent(main.db(), &archive.db(), prompter, f, &id).ok) << main.db().lastError().toStdString();
    EXPECT_EQ(id, 1024);
    EXPECT_TRUE(prompter.ids().isEmpty());
    CStudentsSet s(main.db());
    ASSERT_TRUE(s.Open());
    ASSERT_EQ(s.GetRecordCount(), 1);
    s.MoveFirst();
    EXPECT_EQ(s.Name, QStringLiteral("مریم"));
    EXPECT_EQ(s.Family, QStringLiteral("کاظمی"));
    EXPECT_EQ(s.Tel, QStringLiteral("0215555"));
    EXPECT_EQ(s.NationalID, QStringLiteral("0012345678"));
    EXPECT_EQ(s.Address, QStringLiteral(" خیابان 'بهار' ")); // kept as typed
    // The slashed date string is stored as an integer: "1380/01/15" becomes 13800115.
    EXPECT_EQ(s.BirthDate, 13800115);
    EXPECT_EQ(s.RegDate, 14050921);
    EXPECT_EQ(s.AgreeID, QStringLiteral("6024"));
    EXPECT_TRUE(s.Sex);
    EXPECT_TRUE(s.Active);
    EXPECT_EQ(s.AmountFee, 5000000000LL);
    EXPECT_EQ(s.TheoryFee, 4000000);
    EXPECT_EQ(s.MilitaryStatus, 33);
    // The columns the window does not set are checked as one sum, and the flags are checked
    // together on the next line.
    EXPECT_EQ(s.Debit + s.Credit + s.ClassID + s.MainEduID + s.ExcRetry + s.TheoRetry, 0);
    EXPECT_FALSE(s.Married || s.TSAllow || s.AcptTheory || s.AcptFinal);
}

// Two workstations register at the same moment, each on its own connections, round after round:
// with the same code exactly one row is stored and the other is told 14069 (the code typed, or
// the same proposal shown in both windows); with two codes and one national code, one row is
// stored and the other is told 14077. No code and no national code is ever stored twice.
TEST_P(RegistrationTest, TwoWorkstationsRegisteringAtOnce)
{
    ZV_OPEN_SCHOOL(main, archive, GetParam());
    // This names which value the two threads share in a round.
    enum class Same { TypedCode, ProposedCode, NationalCode };
    constexpr int kRounds = 30;
    for (int round = 0; round < kRounds; ++round) {
        // The kinds cycle by round: round 0 shares a typed code, round 1 a proposed code, round 2
        // a national code, then round 3 a typed code again.
        const Same same = Same(round % 3);
        // This is a spin barrier: each thread counts itself in and waits until both have arrived.
        std::atomic<int> ready{0};
        QList<int> messages[2];
        bool stored[2] = {false, false};
        std::vector<std::thread> threads;
        for (int i = 0; i < 2; ++i) {
            threads.emplace_back([&, i] {
                // Separate connections per thread make the two saves run as two sessions, as two
                // workstations would.
                std::unique_ptr<Database> m = main.connectAgain();
                std::unique_ptr<Database> a = archive.connectAgain();
                // Any question is answered Yes, so only a refusal can stop a save.
                ScriptedPrompter prompter({}, Answer::Yes);
                // Both windows opened before either saved: they show the same proposal.
                int code = 3000 + round;
                // Because the barrier comes after this call, both threads propose before either
                // stores, so both propose the same code.
                if (same == Same::ProposedCode)
                    code = proposeCode(*m, a.get());
                else if (same == Same::NationalCode)
                    code = 5000 + 2 * round + i;
                StudentFields f = fields(code, QStringLiteral("n%1").arg(i), QStringLiteral("f%1").arg(round));
                // One national code for both in its rounds, a national code each otherwise.
                f.nationalId = QString::number(1000000000 + 2 * round + (same == Same::NationalCode ? 0 : i));
                ++ready;
                while (ready.load() < 2)
                    std::this_thread::yield();
                // Each thread writes only its own slot, and the slots are read only after join.
                stored[i] = registerStudent(*m, a.get(), prompter, f).ok;
                messages[i] = prompter.ids();
            });
        }
        for (std::thread &t : threads)
            t.join();
        // Exactly one of the two saves must succeed in every round.
        EXPECT_EQ(int(stored[0]) + int(stored[1]), 1) << "round " << round;
        // A shared code is refused with 14069 and a shared national code with 14077. The stored
        // side must show no message at all.
        const QList<int> refusal{same == Same::NationalCode ? 14077 : 14069};
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(messages[i], stored[i] ? QList<int>{} : refusal) << "round " << round;
    }
    // One row per round, with no code and no national code repeated across all thirty rounds.
    EXPECT_EQ(count(main.db(), QStringLiteral("SELECT COUNT(*) FROM tStudents")), kRounds);
    EXPECT_EQ(count(main.db(), QStringLiteral("SELECT COUNT(DISTINCT ID) FROM tStudents")), kRounds);
    EXPECT_EQ(count(main.db(), QStringLiteral("SELECT COUNT(DISTINCT NationalID) FROM tStudents")), kRounds);
}

// Editing writes only what the window changed: a carried-over debit written meanwhile by the
// balance update stays, an unknown class code stays, and a change another user made to a
// column this edit also changed is reported and nothing is written.
TEST_P(RegistrationTest, EditWritesOnlyWhatTheWindowChanged)
{
    ZV_OPEN_SCHOOL(main, archive, GetParam());
    // Class code 99 is not in the class list; the edit must keep it rather than reset it.
    putStudent(main.db(), 1001, QStringLiteral("علی"), QStringLiteral("رضایی"), {}, 99);
    // A second connection plays the other user, writing while the editor holds the row open.
    std::unique_ptr<Database> other = main.connectAgain();

    StudentEditor editor(main.db(), &archive.db());
    ASSERT_TRUE(editor.open(1001));
    StudentFields f = editor.fields();
    EXPECT_EQ(f.classCode, 99);
    // Debit and ClassID are changed after open but are not touched by this edit, so the save must
    // leave the other user's values in place.
    ASSERT_TRUE(other->exec(QStringLiteral("UPDATE tStudents SET Debit = 700000, ClassID = 5 WHERE ID = 1001")));
    f.tel = QStringLiteral("0912");
    ScriptedPrompter prompter;
    ASSERT_TRUE(editor.save(prompter, f).ok) << main.db().lastError().toStdString();
    EXPECT_TRUE(prompter.ids().isEmpty());
    EXPECT_EQ(count(main.db(), QStringLiteral("SELECT Debit FROM tStudents WHERE ID = 1001")), 700000);
    EXPECT_EQ(count(main.db(), QStringLiteral("SELECT ClassID FROM tStudents WHERE ID = 1001")), 5);
    EXPECT_EQ(count(main.db(), QStringLiteral("SELECT MilitaryStatus FROM tStudents WHERE ID = 1001")), 99);
    EXPECT_EQ(main.db().scalar(QStringLiteral("SELECT Tel FROM tStudents WHERE ID = 1001")).toString(), QStringLiteral("0912"));

    // Another user changes the telephone while this window shows the old one.
    f = editor.fields();
    // The other user now changes the very column this edit also changes, which is a conflict.
    ASSERT_TRUE(other->exec(QStringLiteral("UPDATE tStudents SET Tel = '0935' WHERE ID = 1001")));
    f.tel = QStringLiteral("0999");
    f.name = QStringLiteral("رضا");
    ScriptedPrompter second;
    EXPECT_FALSE(editor.save(second, f).ok);
    // Exactly one message is shown for the conflict.
    ASSERT_EQ(second.shown().size(), 1);
    EXPECT_EQ(main.db().scalar(QStringLiteral("SELECT Tel FROM tStudents WHERE ID = 1001")).toString(), QStringLiteral("0935"));
    // The name change in the same save is not written either: on a conflict the whole save is
    // dropped.
    EXPECT_EQ(main.db().scalar(QStringLiteral("SELECT Name FROM tStudents WHERE ID = 1001")).toString(), QStringLiteral("علی"));
    // After the refused save the editor holds the stored row, not the window's values.
    EXPECT_EQ(editor.fields().tel, QStringLiteral("0935")); // the window goes on from what is stored
}

TEST_P(RegistrationTest, EditRefusesAnArchivedCodeAndBadDates)
{
    ZV_OPEN_SCHOOL(main, archive, GetParam());
    putStudent(main.db(), 1001, QStringLiteral("علی"), QStringLiteral("رضایی"));
    StudentEditor editor(main.db(), &archive.db());
    ASSERT_TRUE(editor.open(1001));
    StudentFields f = editor.fields();
    // This date is refused with 14003, the same message a bad contract date gets at registration.
    f.rahgoshaDate = QStringLiteral("1405/12/31");
    ScriptedPrompter prompter;
    EXPECT_FALSE(editor.save(prompter, f).ok);
    EXPECT_EQ(prompter.ids(), QList<int>{14003});
    // The code now also exists in the archive. A later save of any change is refused with 14134,
    // as a registration with an archived code would be.
    putStudent(archive.db(), 1001, QStringLiteral("x"), QStringLiteral("y"));
    f = editor.fields();
    f.tel = QStringLiteral("1");
    prompter.clear();
    EXPECT_FALSE(editor.save(prompter, f).ok);
    EXPECT_EQ(prompter.ids(), QList<int>{14134});
    // Opening a code that has no row returns false.
    EXPECT_FALSE(editor.open(4040));
}

// A changed name reaches the student's sessions, accounting rows and both exam lists, and no other
// student's; a failure half-way changes nothing at all.
TEST_P(RegistrationTest, ChangedNameIsCopiedInOneTransaction)
{
    ZV_OPEN_SCHOOL(main, archive, GetParam());
    Database &db = main.db();
    putStudent(db, 1001, QStringLiteral("علی"), QStringLiteral("رضایی"));
    putStudent(db, 1002, QStringLiteral("علی"), QStringLiteral("رضایی"));
    // Both students share the old name. 1002's rows are the control: they must keep it after 1001
    // is renamed.
    for (int id : {1001, 1002}) {
        const QString old = QStringLiteral("علی رضایی");
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tTimeSheet (StudentID, StudentName) VALUES (?, ?)"), {id, old}));
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tTimeSheet (StudentID, StudentName) VALUES (?, ?)"), {id, old}));
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tAccounting (StudentID, Name) VALUES (?, ?)"), {id, old}));
        // StdSex starts at 1 so the test can see the sex change copied as 0.
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tTheoList (StudentID, StdName, StdSex) VALUES (?, ?, 1)"), {id, old}));
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tExcList (StudentID, StdName, StdFamily, StdSex) VALUES (?, ?, ?, 1)"),
                            {id, QStringLiteral("علی"), QStringLiteral("رضایی")}));
    }
    StudentEditor editor(db, &archive.db());
    ASSERT_TRUE(editor.open(1001));
    StudentFields f = editor.fields();
    // The trailing blank and the Arabic kaf and yeh are normalized before copying. The full name
    // is stored joined with one space, as "زهرا کریمی".
    f.name = QStringLiteral("زهرا ");
    f.family = QStringLiteral("كريمي"); // Arabic letters typed
    f.male = false;
    ScriptedPrompter prompter;
    ASSERT_TRUE(editor.save(prompter, f).ok) << db.lastError().toStdString();
    const QString full = QStringLiteral("زهرا کریمی");
    // Tables holding one row multiply the count by two, so every query is compared with the two
    // timesheet rows.
    const char *checks[] = {
        "SELECT COUNT(*) FROM tTimeSheet WHERE StudentName = ? AND StudentID = 1001",
        "SELECT COUNT(*) * 2 FROM tAccounting WHERE Name = ? AND StudentID = 1001",
        "SELECT COUNT(*) * 2 FROM tTheoList WHERE StdName = ? AND StdSex = 0 AND StudentID = 1001",
    };
    for (const char *sql : checks)
        EXPECT_EQ(count(db, QString::fromLatin1(sql), {full}), 2) << sql;
    // The exam list keeps name and family in separate columns, so it is checked against the parts
    // rather than the full name.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM tExcList WHERE StdName = ? AND StdFamily = ? AND StdSex = 0 "
                                       "AND StudentID = 1001"),
                    {QStringLiteral("زهرا"), QStringLiteral("کریمی")}),
              1);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM tTimeSheet WHERE StudentID = 1002 AND StudentName = ?"),
                    {QStringLiteral("علی رضایی")}),
              2);

    // The exam list cannot be written: the student row and every copy keep the name they had.
    ASSERT_TRUE(db.exec(QStringLiteral("DROP TABLE tExcList")));
    f = editor.fields();
    f.name = QStringLiteral("نرگس");
    prompter.clear();
    EXPECT_FALSE(editor.save(prompter, f).ok);
    // The failure is shown as 14001.
    EXPECT_EQ(prompter.ids(), QList<int>{14001});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Name FROM tStudents WHERE ID = 1001")).toString(), QStringLiteral("زهرا"));
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM tTimeSheet WHERE StudentName = ?"), {full}), 2);
    // The accounting row keeps the previous full name, just as the timesheet rows do.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM tAccounting WHERE Name = ?"), {full}), 1);
}

// Each TEST_P above runs once per backend.
ZV_STUDENTS_BACKENDS(RegistrationTest);

} // namespace
