// The student forms: which template each form takes for a class, the contract prices, and every
// form template of the sources filled completely with typed text kept as text.
#include "base/folders.h"
#include "base/settings.h"
#include "reports/report_paths.h"
#include "sessions/session_codes.h"
#include "students/fee_settings.h"
#include "students/student_forms.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace students;

namespace {

// paths() points at a made-up install, so the test reads the source template with the same base
// name instead, e.g. "1045-stdmotoragree.etf" gives resources/templates/1045-stdmotoragree.html.
QString sourceTemplate(const QString &path)
{
    // A packed path names its source: the same stem in resources/templates.
    QFile f(QStringLiteral(ZV_SOURCE_DIR "/resources/templates/") + QFileInfo(path).completeBaseName()
            + QStringLiteral(".html"));
    // A missing source fails the test here, but the function still returns an empty page.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

QStringList leftovers(const QString &page)
{
    QStringList out;
    // A placeholder left unfilled is a bracketed Latin name with optional trailing digits, such as
    // [TotalPrice] or [PracDate3]; an escaped "&#91;TotalPrice]" does not match, and each match is
    // collected for the failure message.
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("\\[[A-Za-z_]+[0-9]*\\]")).globalMatch(page);
    while (it.hasNext())
        out << it.next().captured();
    return out;
}

// These are fixed folder names under /school; nothing is read through them, they are only composed
// into paths.
ReportPaths paths()
{
    Folders f;
    f.templates = QStringLiteral("/school/templates");
    f.reports = QStringLiteral("/school/reports");
    f.exports = QStringLiteral("/school/exports");
    f.installed = QStringLiteral("/school");
    return ReportPaths::compose(f);
}

// Only the file name is compared, so the folder layout from paths() plays no part.
QString fileOf(StudentForm form, int classCode)
{
    return QFileInfo(formTemplatePath(paths(), form, classCode)).fileName();
}

TEST(StudentForms, ListEntriesProduceTheirForms)
{
    // Exactly six entries, in this fixed order.
    const QVector<FormEntry> &list = formList();
    ASSERT_EQ(list.size(), 6);
    const StudentForm expected[] = {StudentForm::RecordCard,  StudentForm::RecordCardBothSides,
                                    StudentForm::NationalContract, StudentForm::SkillSheet,
                                    StudentForm::Statement,   StudentForm::ProvincialContract};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(list.at(i).form, expected[i]) << i;
        // Every entry has a page to write, and a template unless the status page builds it.
        EXPECT_FALSE(formOutputPath(paths(), list.at(i).form).isEmpty()) << i;
        if (list.at(i).form != StudentForm::Statement) {
            // Class 24 stands for an ordinary class in this check.
            EXPECT_FALSE(formTemplatePath(paths(), list.at(i).form, 24).isEmpty()) << i;
        }
    }
    // The provincial contract is written as stdagree.nrfx.
    EXPECT_EQ(QFileInfo(formOutputPath(paths(), StudentForm::ProvincialContract)).fileName(),
              QStringLiteral("stdagree.nrfx"));
}

TEST(StudentForms, TemplateFollowsTheClass)
{
    // Classes 31 and 33 share one template for both contracts, while class 0 and unknown codes
    // such as 77 fall back to the ordinary templates.
    struct Case {
        StudentForm form;
        int classCode;
        const char *file;
    } cases[] = {
        {StudentForm::ProvincialContract, 26, "1045-stdmotoragree2.etf"},
        {StudentForm::NationalContract, 26, "1045-stdmotoragree.etf"},
        {StudentForm::NationalContract, 31, "1045-7-SpecoalLic.etf"},
        {StudentForm::ProvincialContract, 33, "1045-7-SpecoalLic.etf"},
        {StudentForm::NationalContract, 20, "stdagree.etf"},
        {StudentForm::ProvincialContract, 0, "1045-stdagree2.etf"},
        {StudentForm::RecordCard, 32, "1040-11-StdRepCardVIJ.etf"},
        {StudentForm::RecordCard, 20, "1040-9-StdRepCardP1.etf"},
        {StudentForm::RecordCard, 22, "1040-10-StdRepCardP2.etf"},
        {StudentForm::RecordCard, 26, "1040-stdrepcardmt.etf"},
        {StudentForm::RecordCard, 24, "1040-stdrepcardp3.etf"},
        {StudentForm::RecordCard, 77, "1040-stdrepcardp3.etf"}, // an unknown code counts as ordinary
        {StudentForm::RecordCardBothSides, 32, "1040-Bothsiderptcard.etf"},
        {StudentForm::RecordCardBothSides, 24, "1040-Bothsiderptcard.etf"},
        {StudentForm::SkillSheet, 26, "1080-evalexc.etf"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fileOf(c.form, c.classCode), QLatin1String(c.file)) << int(c.form) << " class " << c.classCode;
}

// Settings are global, so TearDown sets to zero every price key this fixture's tests may write,
// with no prefix and with the prefixes P1 and MO.
class ContractPricesTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Keys are the prefix followed by the name, e.g. "P1" + "ExcHourPrice" gives
        // "P1ExcHourPrice".
        for (const QString &p : {QString(), QStringLiteral("P1"), QStringLiteral("MO")})
            for (const char *n : {"ExcHourPrice", "ExcDuration", "TotalPrice"})
                settings::setNumber(p + QLatin1String(n), 0);
    }
};

TEST_F(ContractPricesTest, LicenceClassesTakeTheirOwnPricesCategoriesTheGeneralOnes)
{
    settings::setNumber(QStringLiteral("ExcHourPrice"), 1000000);
    settings::setNumber(QStringLiteral("P1ExcHourPrice"), 3500000);
    settings::setNumber(QStringLiteral("MOExcHourPrice"), 700000);
    settings::setNumber(QStringLiteral("P1ExcDuration"), 30);
    settings::setNumber(QStringLiteral("P1TotalPrice"), 5000000000LL); // beyond 32 bits
    const struct {
        int classCode;
        qint64 hourPrice;
    } cases[] = {{20, 3500000}, {26, 700000}, {24, 1000000}, {16, 1000000}, {1, 1000000}, {99, 1000000}};
    for (const auto &c : cases)
        EXPECT_EQ(contractPrices(c.classCode).excHourPrice, c.hourPrice) << c.classCode;
    const ContractPrices p1 = contractPrices(20);
    // The other fields of class 20 come from P1 too, and the total of 5,000,000,000 survives as a
    // qint64.
    EXPECT_EQ(p1.excDuration, 30);
    EXPECT_EQ(p1.totalPrice, 5000000000LL);
}

// Builds an input whose typed fields hold HTML tags, an ampersand, quotes and bracketed
// placeholder names, together with 14 theory sessions and 5 practical sessions, the third of them
// cancelled by the school.
FormInput hostileStudent()
{
    FormInput in;
    StudentRow &r = in.student;
    r.ID = 1405;
    r.Name = QStringLiteral("علی");
    r.Family = QStringLiteral("<script>x</script>");
    r.FatherName = QStringLiteral("حسن [TotalPrice]");
    r.Description = QStringLiteral("توضیح & [StdID] [PracDate3]");
    r.Address = QStringLiteral("\"نشانی\"");
    // MilitaryStatus carries the class code here, and each test overwrites it with the class under
    // test.
    r.MilitaryStatus = 26;
    r.Sex = true;
    r.IndexID = QStringLiteral("<7>");
    r.RegDate = 14050101;
    in.institute.name = QStringLiteral("آموزشگاه");
    in.prices.excHourPrice = 700000;
    in.prices.excDuration = 20;
    in.prices.totalPrice = 14000000;
    in.today = 14050921;
    in.time = QStringLiteral("10:00:00");
    in.photoUrl = QStringLiteral("file:///photos/StdPht_1405.pic");
    for (int i = 0; i < 14; ++i)
        in.theory.append({14050801 + i, 1600, 1800, i % 2, 0, QStringLiteral("مدرس")});
    using namespace sessions;
    for (int i = 0; i < 5; ++i) {
        sessions::SessionListRow s;
        s.date = 14050901 + i;
        s.startTime = 800;
        s.endTime = 1000;
        // Index 2 is cancelled, so the contract's third practical line has to show the fourth day.
        s.code = i == 2 ? CancelledBySchool : Booked;
        s.educatorName = QStringLiteral("مربی <یک>");
        in.practical.append(s);
    }
    return in;
}

// Angle brackets typed by the user must never reach the page raw; they must appear only as
// entities.
void expectTypedTextKept(const QString &page)
{
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(page.contains(QStringLiteral("<7>")));
}

TEST(StudentForms, ContractsFillEveryPlaceholder)
{
    // Both contracts for classes 26, 31 and 24, each filled once with all the session options off
    // and once with them on.
    for (const StudentForm form : {StudentForm::NationalContract, StudentForm::ProvincialContract})
        for (int classCode : {26, 31, 24}) {
            // Each template is read once for its form and class, then filled twice.
            const QString text = sourceTemplate(formTemplatePath(paths(), form, classCode));
            for (bool sessionsOn : {false, true}) {
                FormInput in = hostileStudent();
                in.student.MilitaryStatus = classCode;
                in.options.theoryOnAgree = sessionsOn;
                in.options.practicalOnAgree = sessionsOn;
                in.options.timeOnAgree = sessionsOn;
                const QString page = buildContract(text, in);
                EXPECT_TRUE(leftovers(page).isEmpty())
                    << classCode << ": " << leftovers(page).join(QLatin1Char(' ')).toStdString();
                expectTypedTextKept(page);
                // A bracket typed in a value is not a placeholder for a later step.
                EXPECT_TRUE(page.contains(QStringLiteral("حسن &#91;TotalPrice]")));
                EXPECT_TRUE(page.contains(QStringLiteral("توضیح &amp; &#91;StdID] &#91;PracDate3]")));
                // The total price 14000000 is printed with digits grouped in threes.
                EXPECT_TRUE(page.contains(QStringLiteral("14,000,000")));
                // The time and the session dates appear only when the options ask for them.
                EXPECT_EQ(page.contains(QStringLiteral("10:00:00")), sessionsOn);
                EXPECT_EQ(page.contains(QStringLiteral("1405/08/12")), sessionsOn); // the 12th theory session
                EXPECT_FALSE(page.contains(QStringLiteral("1405/08/13")));          // never a 13th
                // The cancelled session is not a session of the contract: the third line is the 4th day.
                EXPECT_EQ(page.contains(QStringLiteral("1405/09/03")), false);
                EXPECT_EQ(page.contains(QStringLiteral("1405/09/04")), sessionsOn);
            }
        }
}

TEST(StudentForms, RecordCardsAndSkillSheetFillEveryPlaceholder)
{
    // Every record-card class, both card forms, and all card options off and then on.
    for (int classCode : {20, 22, 24, 26, 32}) {
        for (const StudentForm form : {StudentForm::RecordCard, StudentForm::RecordCardBothSides}) {
            for (bool optionsOn : {false, true}) {
                FormInput in = hostileStudent();
                in.student.MilitaryStatus = classCode;
                in.options.indicatorOnCard = optionsOn;
                in.options.practicalOnCard = optionsOn;
                in.options.theoryOnCard = optionsOn;
                in.options.timeOnCard = optionsOn;
                const QString page = buildRecordCard(sourceTemplate(formTemplatePath(paths(), form, classCode)), in);
                EXPECT_TRUE(leftovers(page).isEmpty()) << leftovers(page).join(QLatin1Char(' ')).toStdString();
                expectTypedTextKept(page);
                // The register row number appears only with the indicator option, and escaped.
                EXPECT_EQ(page.contains(QStringLiteral("<b>شماره ردیف دفتر: </b>&lt;7&gt;")), optionsOn);
                // The practical educators' names appear only with the practical option, escaped as
                // typed.
                EXPECT_EQ(page.contains(QStringLiteral("مربی &lt;یک&gt;")), optionsOn);
                // The photo URL is printed whatever the options are.
                EXPECT_TRUE(page.contains(QStringLiteral("file:///photos/StdPht_1405.pic")));
            }
        }
    }
    // The skill sheet for class 24 with default options; its escaped family name must appear.
    const QString sheet = buildSkillSheet(sourceTemplate(formTemplatePath(paths(), StudentForm::SkillSheet, 24)),
                                          hostileStudent());
    EXPECT_TRUE(leftovers(sheet).isEmpty()) << leftovers(sheet).join(QLatin1Char(' ')).toStdString();
    expectTypedTextKept(sheet);
    EXPECT_TRUE(sheet.contains(QStringLiteral("&lt;script&gt;x&lt;/script&gt;")));
    // An empty template gives an empty page, not a filled skeleton.
    EXPECT_TRUE(buildSkillSheet(QString(), hostileStudent()).isEmpty());
}

// The tables of a record card are filled in the same pass as the card: an educator's name that
// holds one of the card's tokens is printed as typed.
TEST(StudentForms, RecordCardTablesPrintedAsTyped)
{
    FormInput in = hostileStudent();
    in.options.practicalOnCard = true;
    in.options.theoryOnCard = true;
    // Each educator name contains one of the card's own tokens, wrapped in guillemets so it can be
    // told apart from the template's own token.
    for (sessions::SessionListRow &s : in.practical)
        s.educatorName = QStringLiteral("«[fullname]»");
    for (TheoryLine &t : in.theory)
        t.educator = QStringLiteral("«[stdid]»");
    for (int classCode : {20, 22, 24, 26, 32}) {
        in.student.MilitaryStatus = classCode;
        const QString text = sourceTemplate(formTemplatePath(paths(), StudentForm::RecordCard, classCode));
        // Checks the premise: each card template holds both the practical table and the [fullname]
        // token.
        ASSERT_TRUE(text.contains(QStringLiteral("[tbl_practical]")) && text.contains(QStringLiteral("[fullname]")))
            << classCode;
        const QString page = buildRecordCard(text, in);
        EXPECT_TRUE(page.contains(QStringLiteral("«[fullname]»"))) << classCode;
        // Every [fullname] left in the page is one inside a typed name, so the template's own
        // token was filled while the typed ones were not.
        EXPECT_EQ(page.count(QStringLiteral("[fullname]")), page.count(QStringLiteral("«[fullname]»"))) << classCode;
        // Not every card template has a theory table with [stdid], so the theory check runs only
        // where both exist.
        if (text.contains(QStringLiteral("[tbl_theory]")) && text.contains(QStringLiteral("[stdid]"))) {
            EXPECT_TRUE(page.contains(QStringLiteral("«[stdid]»"))) << classCode;
        }
    }
}

TEST(FeeSettings, TotalsFollowHoursAndPrices)
{
    // excTotal is hours × price, theoTotal likewise, total is their sum and sessions is the
    // practical hours halved and rounded down; e.g. 20 × 1000000 + 12 × 300000 = 23600000, and 21
    // hours give 10 sessions.
    struct Case {
        qint64 excHours, excPrice, theoHours, theoPrice;
        qint64 excTotal, theoTotal, total, sessions;
    } cases[] = {
        {20, 1000000, 12, 300000, 20000000, 3600000, 23600000, 10},
        {21, 1000000, 0, 300000, 21000000, 0, 21000000, 10}, // sessions: hours halved, rounded down
        {0, 0, 0, 0, 0, 0, 0, 0},
        {3000, 2000000000, 1, 1, 6000000000000LL, 1, 6000000000001LL, 1500}, // beyond 32 bits
    };
    for (const Case &c : cases) {
        GradeFees f;
        f[GradeFees::ExcDuration] = c.excHours;
        f[GradeFees::ExcHourPrice] = c.excPrice;
        f[GradeFees::TheoDuration] = c.theoHours;
        f[GradeFees::TheoHourPrice] = c.theoPrice;
        // A stale total must be replaced by the recomputed sum.
        f[GradeFees::TotalPrice] = 123; // typed over before: recomputed
        recomputeTotals(f);
        EXPECT_EQ(f[GradeFees::ExcTotalPrice], c.excTotal) << c.excHours;
        EXPECT_EQ(f[GradeFees::TheoTotalPrice], c.theoTotal) << c.excHours;
        EXPECT_EQ(f[GradeFees::TotalPrice], c.total) << c.excHours;
        EXPECT_EQ(f[GradeFees::DefSessionCount], c.sessions) << c.excHours;
    }
    // An hour price feeds the totals; the total itself does not.
    EXPECT_TRUE(drivesTotals(GradeFees::TheoHourPrice));
    EXPECT_FALSE(drivesTotals(GradeFees::TotalPrice));
}

// TearDown sets every field of every fee tab to zero, since settings outlive the test.
class FeePageTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const FeeTab &t : feeTabs())
            for (int f = 0; f < GradeFees::FieldCount; ++f)
                settings::setNumber(feeSettingName(t.prefix, f), 0);
    }
};

TEST_F(FeePageTest, TabsStoreUnderTheirOwnLabelsClass)
{
    // Stored before load, so the page can only get it from settings.
    settings::setNumber(QStringLiteral("P2ExcHourPrice"), 2200000);
    FeePage page;
    page.load();
    // The second tab is grade 2 and reads grade 2's prices.
    ASSERT_EQ(feeTabs().at(1).label.trimmed(), QStringLiteral("پایه 2"));
    EXPECT_EQ(page.tab(1)[GradeFees::ExcHourPrice], 2200000);

    GradeFees shown = page.shown(); // grade 3, no prefix
    shown[GradeFees::ExcHourPrice] = 900000;
    // switchTo takes the edited values of the shown tab before it shows the target; without them
    // the 900000 would be lost.
    page.switchTo(2, shown);        // to grade 1: grade 3's values are kept
    GradeFees p1 = page.shown();
    p1[GradeFees::ExcDuration] = 24;
    page.switchTo(2, p1);           // the shown tab itself, as confirming does
    int tab = -1, field = -1;
    EXPECT_FALSE(page.findInvalid(&tab, &field));
    ASSERT_TRUE(page.save());
    EXPECT_EQ(settings::number(QStringLiteral("ExcHourPrice")), 900000);
    EXPECT_EQ(settings::number(QStringLiteral("P1ExcDuration")), 24);
    EXPECT_EQ(settings::number(QStringLiteral("P2ExcHourPrice")), 2200000);
    // P1ExcHourPrice stays 0 because only ExcDuration was edited on grade 1.
    EXPECT_EQ(settings::number(QStringLiteral("P1ExcHourPrice")), 0);

    GradeFees bad = page.shown();
    bad[GradeFees::TheoDuration] = -1;
    // The bad values are handed over as those of the shown tab 2 while moving to tab 5, so
    // findInvalid reports tab 2 and the field.
    page.switchTo(5, bad);
    ASSERT_TRUE(page.findInvalid(&tab, &field));
    EXPECT_EQ(tab, 2);
    EXPECT_EQ(field, int(GradeFees::TheoDuration));
    // tab(2) returns the stored values, which still hold the -1; it is reset here so that only the
    // count is wrong in the next check.
    GradeFees huge = page.tab(2);
    huge[GradeFees::TheoDuration] = 0;
    huge[GradeFees::DefSessionCount] = 5000000000LL; // a count beyond 32 bits
    page.setTab(2, huge);
    ASSERT_TRUE(page.findInvalid(&tab, &field));
    EXPECT_EQ(field, int(GradeFees::DefSessionCount));
    // A price beyond 15 digits cannot be stored either; 15 digits can.
    huge[GradeFees::DefSessionCount] = 0;
    // Fifteen nines is the largest price accepted; one more digit is refused.
    huge[GradeFees::ExcHourPrice] = 999999999999999LL;
    page.setTab(2, huge);
    EXPECT_FALSE(page.findInvalid(&tab, &field));
    huge[GradeFees::ExcHourPrice] = 1000000000000000LL;
    page.setTab(2, huge);
    ASSERT_TRUE(page.findInvalid(&tab, &field));
    EXPECT_EQ(field, int(GradeFees::ExcHourPrice));
}

} // namespace
