/*
 * Tests how settings move between the store, the in-memory form and the dialog. SettingsForm::load
 * fills a form from the store, and setText and setNumber edit it. save checks each value, using
 * the date-check callback it is given, and either writes all form values in one batch or fills a
 * FormProblem with the value's name, a message id and text while writing nothing. The fixture
 * points RegistryKey at a file in a temporary folder for each test and puts the earlier override
 * back afterwards. The grade-total tests cover gradeTotals's 64-bit products, and the dialog tests
 * drive SettingsDialog through a ScriptedPrompter that records the prompts shown.
 */
#include "base/registry_key.h"
#include "base/settings.h"
#include "app/settings_form.h"
#include "app/ui/settings_dialog.h"
#include "calendar/ui/date_field.h"
#include "support/scripted_prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using settings::SettingsForm;

namespace {

// Each test writes to a store of its own.
class SettingsFormTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // This is captured when the fixture is built, before SetUp redirects the store, so TearDown
    // can restore whatever override was in force.
    QString previous = RegistryKey::overrideFile();
    void SetUp() override { RegistryKey::useFile(dir.filePath(QStringLiteral("registry.ini"))); }
    void TearDown() override { RegistryKey::useFile(previous); }

    // Values with an empty subkey live under the absolute key named by kBrowserFontKey, and the
    // rest under their own subkey. A single stored value is enough to return true, which is how
    // the tests prove that a refused save wrote nothing.
    static bool anyFormValueStored()
    {
        for (const QString &n : settings::formValueNames()) {
            const settings::Value *v = settings::find(n);
            const RegistryKey key = v->subkey.isEmpty()
                                        ? RegistryKey::absolute(QString::fromLatin1(RegistryKey::kBrowserFontKey))
                                        : RegistryKey(v->subkey);
            if (key.exists(n))
                return true;
        }
        return false;
    }

    // A valid value for every field of the form, each different from its default and from the
    // others.
    static SettingsForm everyValueSet()
    {
        SettingsForm f = SettingsForm::load();
        // The running count keeps texts and amounts distinct; for example, the third name gets a
        // text ending in 3 or the amount 5,000,000,000,003.
        int i = 0;
        for (const QString &n : settings::formValueNames()) {
            ++i;
            const settings::Value *v = settings::find(n);
            if (v->kind == settings::Kind::Text)
                f.setText(n, n == QLatin1String("DiffColorDate") ? QStringLiteral("1403/12/30")
                                                                 : QStringLiteral("متن %1 ی ک").arg(i));
            else if (v->kind == settings::Kind::Money)
                f.setNumber(n, 5'000'000'000'000LL + i); // beyond 32 bits
            else
                f.setNumber(n, 1);
        }
        // Each override lies inside the ranges that the refusal test accepts: Startup 3 is below
        // the refused 4, IEFontSize 14 lies between the refused 3 and 73, and AutoLogOffTime is
        // non-negative.
        f.setNumber(QStringLiteral("Startup"), 3);
        f.setNumber(QStringLiteral("ClockSize"), 4);
        f.setNumber(QStringLiteral("IEFontSize"), 14);
        f.setNumber(QStringLiteral("AutoLogOffTime"), 45);
        // A negative offset has to save, so AutoAgreeDiff is not limited to positive values.
        f.setNumber(QStringLiteral("AutoAgreeDiff"), -250);
        f.setNumber(QStringLiteral("P1ExcDuration"), 30);
        // This 600-character note must save even though address-like texts are refused at 256
        // characters.
        f.setText(QStringLiteral("ImportantNote"), QString(600, QChar(0x06CC))); // a note is not a column
        return f;
    }
};

TEST_F(SettingsFormTest, EveryValueRoundTripsThroughOneBatch)
{
    const SettingsForm form = everyValueSet();
    settings::FormProblem problem;
    ASSERT_TRUE(form.save(&SettingsDialog::isCompleteDateText, &problem)) << problem.text.toStdString();
    // Reading back through settings::text and settings::number shows that the batch reached the
    // store and not only the form.
    for (const QString &n : settings::formValueNames()) {
        SCOPED_TRACE(n.toStdString());
        if (settings::find(n)->kind == settings::Kind::Text)
            EXPECT_EQ(settings::text(n), form.text(n));
        else
            EXPECT_EQ(settings::number(n), form.number(n));
    }
    // A second load must reproduce both the text and the number of every name, whatever its kind.
    const SettingsForm again = SettingsForm::load();
    for (const QString &n : settings::formValueNames()) {
        EXPECT_EQ(again.text(n), form.text(n)) << n.toStdString();
        EXPECT_EQ(again.number(n), form.number(n)) << n.toStdString();
    }
}

TEST_F(SettingsFormTest, AFreshStoreIsWrittenOnlyOnSaveAndThenWhole)
{
    const SettingsForm fresh = SettingsForm::load();
    // On an empty store, the date defaults to the blank mask, and loading alone writes nothing.
    EXPECT_EQ(fresh.text(QStringLiteral("DiffColorDate")), QStringLiteral("____/__/__"));
    EXPECT_FALSE(anyFormValueStored());
    // The untouched defaults, blank date included, must pass validation, and saving them writes
    // every form value.
    ASSERT_TRUE(fresh.save(&SettingsDialog::isCompleteDateText));
    for (const QString &n : settings::formValueNames()) {
        const settings::Value *v = settings::find(n);
        const RegistryKey key = v->subkey.isEmpty()
                                    ? RegistryKey::absolute(QString::fromLatin1(RegistryKey::kBrowserFontKey))
                                    : RegistryKey(v->subkey);
        EXPECT_TRUE(key.exists(n)) << n.toStdString();
    }
    // Values other windows keep are not the dialog's to write.
    EXPECT_FALSE(RegistryKey().exists(QStringLiteral("LastUserName")));
}

TEST_F(SettingsFormTest, InvalidValuesAreRefusedAndNothingIsWritten)
{
    // These 256 characters are one more than the 255 accepted in the edge check below.
    const QString longText(256, QChar(0x0628));
    // A messageId of 0 expects a refusal described by non-empty text alone. 14003 is the date
    // message that the dialog test also sees through the prompter.
    const struct {
        const char *name;
        QVariant value;
        int messageId;
    } cases[] = {
        {"InstitueAddress", longText, 0},
        {"BackupPath", longText, 0},
        {"InstmanagerTitle", longText, 0},
        {"ExcHourPrice", -1, 0},
        {"VHWTotalPrice", -5, 0},
        {"ExcHourPrice", 1000000000000000LL, 0}, // 16 digits
        {"TotalPrice", std::numeric_limits<qint64>::max(), 0},
        {"StudentAmount", -1, 0},
        {"P2ExcDuration", -2, 0},
        {"Startup", 4, 0},
        {"ClockSize", -1, 0},
        {"BackupOnExit", 2, 0},
        {"IEFontSize", 3, 0},
        {"IEFontSize", 73, 0},
        {"AutoLogOffTime", -1, 0},
        {"DiffColorDate", QStringLiteral("1405/12/30"), 14003}, // 1405 is not a leap year
        {"DiffColorDate", QStringLiteral("1405/07/31"), 14003},
        {"DiffColorDate", QStringLiteral("1405/__/__"), 14003},
        {"DiffColorDate", QStringLiteral("1405/09/00"), 14003},
    };
    // Each case loads a new form so only one value is invalid, and problem.name must name exactly
    // that value.
    for (const auto &c : cases) {
        const QString n = QLatin1String(c.name);
        SCOPED_TRACE(n.toStdString() + " = " + c.value.toString().left(12).toStdString());
        SettingsForm form = SettingsForm::load();
        if (c.value.typeId() == QMetaType::QString)
            form.setText(n, c.value.toString());
        else
            form.setNumber(n, c.value.toLongLong());
        settings::FormProblem problem;
        EXPECT_FALSE(form.save(&SettingsDialog::isCompleteDateText, &problem));
        EXPECT_EQ(problem.name, n);
        EXPECT_EQ(problem.messageId, c.messageId);
        if (!c.messageId) {
            EXPECT_FALSE(problem.text.isEmpty());
        }
        // An amount beyond 15 digits is refused with the message that says so.
        if (c.value.typeId() != QMetaType::QString && c.value.toLongLong() > 0 && n.endsWith(QLatin1String("Price"))) {
            EXPECT_TRUE(problem.text.contains(QStringLiteral("[15100]"))) << problem.text.toStdString();
        }
        // Every refusal must leave the store as empty as SetUp made it.
        EXPECT_FALSE(anyFormValueStored());
    }
    // The accepted edges.
    SettingsForm edges = SettingsForm::load();
    edges.setText(QStringLiteral("InstitueAddress"), QString(255, QChar(0x0628)));
    edges.setText(QStringLiteral("DiffColorDate"), QStringLiteral("____/__/__"));
    // A font size of 0 is accepted even though 3 is refused, so zero is let through apart from the
    // lower bound.
    edges.setNumber(QStringLiteral("IEFontSize"), 0);
    edges.setNumber(QStringLiteral("TotalPrice"), 999999999999999LL); // the largest amount of 15 digits
    EXPECT_TRUE(edges.save(&SettingsDialog::isCompleteDateText));
}

TEST_F(SettingsFormTest, AStoreThatCannotBeWrittenIsReported)
{
    // The store's path is a folder: nothing can be written there.
    RegistryKey::useFile(dir.path());
    // TearDown still restores the earlier override, so this redirect does not reach other tests.
    settings::FormProblem problem;
    EXPECT_FALSE(SettingsForm::load().save(&SettingsDialog::isCompleteDateText, &problem));
    // No value is invalid here, yet the failed write must still leave the problem filled in.
    EXPECT_FALSE(problem.ok());
}

// From the cases, the exc total is excHours × excPrice, the theo total is theoHours × theoPrice,
// the overall total is their sum, and sessions is excHours / 2 rounded down: 10 hours give 5
// sessions and 31 give 15. A product or sum past qint64, or negative hours, makes gradeTotals
// return false.
TEST(GradeTotals, SixtyFourBitProductsAndRefusedOverflow)
{
    const struct {
        qint64 excHours, excPrice, theoHours, theoPrice;
        bool ok;
        qint64 exc, theo, total, sessions;
    } cases[] = {
        {10, 1'500'000, 4, 900'000, true, 15'000'000, 3'600'000, 18'600'000, 5},
        {31, 0, 0, 0, true, 0, 0, 0, 15},
        {30, 100'000'000, 10, 50'000'000, true, 3'000'000'000, 500'000'000, 3'500'000'000, 15},
        {2, std::numeric_limits<qint64>::max() / 2 + 1, 0, 0, false, 0, 0, 0, 0},
        {1, std::numeric_limits<qint64>::max(), 1, 1, false, 0, 0, 0, 0},
        {-1, 10, 0, 0, false, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        settings::GradeTotals t;
        ASSERT_EQ(settings::gradeTotals(c.excHours, c.excPrice, c.theoHours, c.theoPrice, &t), c.ok)
            << c.excHours << " " << c.excPrice;
        // On a refusal the output struct is not checked.
        if (!c.ok)
            continue;
        EXPECT_EQ(t.excTotalPrice, c.exc);
        EXPECT_EQ(t.theoTotalPrice, c.theo);
        EXPECT_EQ(t.totalPrice, c.total);
        EXPECT_EQ(t.defSessionCount, c.sessions);
    }
}

class SettingsDialogTest : public SettingsFormTest
{
protected:
    static QLineEdit *edit(SettingsDialog &d, const char *name)
    {
        // A missing name, or a control that is not a line edit, fails the test here and gives
        // null.
        auto *e = qobject_cast<QLineEdit *>(d.field(QLatin1String(name)));
        EXPECT_NE(e, nullptr) << name;
        return e;
    }
    static void retype(QLineEdit *e, const QString &text)
    {
        // Selecting everything and then sending real key events replaces the text the way a user
        // would, so the dialog's edit handlers run.
        e->selectAll();
        QTest::keyClicks(e, text);
    }
};

TEST_F(SettingsDialogTest, EveryFormValueHasAControlButTheTwoKeptAsRead)
{
    ScriptedPrompter prompter;
    SettingsDialog dialog(prompter);
    const QByteArray shots = qgetenv("ZV_SCREENSHOTS");
    // ZV_SCREENSHOTS names a folder, and each page is saved there as settings-<page>.png.
    if (!shots.isEmpty()) { // pictures to look at, not checks
        dialog.show();
        for (int page = 0; page < dialog.pages()->count(); ++page) {
            dialog.pages()->setCurrentIndex(page);
            dialog.grab().save(QStringLiteral("%1/settings-%2.png").arg(QString::fromLocal8Bit(shots)).arg(page));
        }
    }
    for (const QString &n : settings::formValueNames()) {
        // StudentAmount and TheoryFee have no control. The grade test shows that a dialog save
        // keeps StudentAmount's stored value.
        const bool kept = n == QLatin1String("StudentAmount") || n == QLatin1String("TheoryFee");
        EXPECT_EQ(dialog.field(n) == nullptr, kept) << n.toStdString();
    }
}

TEST_F(SettingsDialogTest, GradeTabsMapByLabelAndTotalsFollowHoursAndPrices)
{
    // These values are stored before the dialog is built, so the dialog has to load them.
    ASSERT_TRUE(settings::setNumber(QStringLiteral("P2ExcHourPrice"), 777));
    ASSERT_TRUE(settings::setNumber(QStringLiteral("StudentAmount"), 9'000'000'000LL));
    ScriptedPrompter prompter;
    SettingsDialog dialog(prompter);
    // The tab labelled grade 1 edits the P1 values, grade 2 the P2 values.
    const QTabWidget *grades = dialog.gradeTabs();
    // Tabs are found by their label, not their index, so the mapping is checked whatever order the
    // tabs have.
    for (int i = 0; i < grades->count(); ++i) {
        const QString label = grades->tabText(i).trimmed();
        const QString prefix = label == QStringLiteral("پایه 1")   ? QStringLiteral("P1")
                               : label == QStringLiteral("پایه 2") ? QStringLiteral("P2")
                                                                   : QString();
        if (prefix.isEmpty())
            continue;
        EXPECT_TRUE(grades->widget(i)->isAncestorOf(dialog.field(prefix + QStringLiteral("ExcHourPrice")))) << prefix.toStdString();
    }
    EXPECT_EQ(edit(dialog, "P2ExcHourPrice")->text(), QStringLiteral("777"));

    retype(edit(dialog, "P1ExcDuration"), QStringLiteral("30"));
    // Comma-grouped input reads as 100000000. Then 30 × 100,000,000 = 3,000,000,000, adding 10 ×
    // 50,000,000 gives 3,500,000,000, and 30 / 2 gives 15 sessions.
    retype(edit(dialog, "P1ExcHourPrice"), QStringLiteral("100,000,000"));
    retype(edit(dialog, "P1TheoDuration"), QStringLiteral("10"));
    retype(edit(dialog, "P1TheoHourPrice"), QStringLiteral("50000000"));
    EXPECT_EQ(edit(dialog, "P1ExcTotalPrice")->text(), QStringLiteral("3,000,000,000"));
    EXPECT_EQ(edit(dialog, "P1TotalPrice")->text(), QStringLiteral("3,500,000,000"));
    EXPECT_EQ(edit(dialog, "P1DefSessionCount")->text(), QStringLiteral("15"));
    // A total typed over by hand is kept.
    retype(edit(dialog, "P1TheoTotalPrice"), QStringLiteral("400000000"));
    // The hand-typed theo total of 400,000,000 is saved as typed, while the exc total keeps its
    // computed value.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // An accept that succeeds shows no prompt.
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(settings::number(QStringLiteral("P1ExcTotalPrice")), 3'000'000'000LL);
    EXPECT_EQ(settings::number(QStringLiteral("P1TheoTotalPrice")), 400'000'000LL);
    EXPECT_EQ(settings::number(QStringLiteral("P1TheoDuration")), 10);
    EXPECT_EQ(settings::number(QStringLiteral("P2ExcHourPrice")), 777);
    // The unprefixed total is untouched by the P1 edits.
    EXPECT_EQ(settings::number(QStringLiteral("ExcTotalPrice")), 0);
    EXPECT_EQ(settings::number(QStringLiteral("StudentAmount")), 9'000'000'000LL);
}

TEST_F(SettingsDialogTest, ARefusalKeepsTheDialogOpenWithWhatWasTyped)
{
    ScriptedPrompter prompter;
    SettingsDialog dialog(prompter);
    bool saved = false;
    QObject::connect(&dialog, &SettingsDialog::saved, [&] { saved = true; });
    const struct {
        const char *field;
        QString typed;
        int messageId;
    } cases[] = {
        {"ExcHourPrice", QStringLiteral("12a"), 0},
        {"VHWExcHourPrice", QStringLiteral("-5"), 0},
        {"AutoLogOffTime", QStringLiteral("-1"), 0},
        {"InstitueTel", QString(256, QLatin1Char('1')), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        QLineEdit *e = edit(dialog, c.field);
        const QString before = e->text();
        // The length limit is lifted so that the 256-character phone number reaches validation
        // instead of being cut short by the control.
        e->setMaxLength(32767);
        e->setText(c.typed);
        // Clearing first means shown() counts only this accept's prompt.
        prompter.clear();
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(prompter.shown().size(), 1);
        // After a refusal the dialog stays open and keeps what was typed.
        EXPECT_EQ(e->text(), c.typed);
        EXPECT_FALSE(anyFormValueStored());
        // Restoring the earlier text leaves only one bad value for the next case.
        e->setText(before);
    }
    auto *colour = qobject_cast<QCheckBox *>(dialog.field(QStringLiteral("ShowSessionWithDiffColor")));
    // With the colour option on, an impossible date is refused with message 14003, and the saved
    // signal never fires.
    colour->setChecked(true);
    qobject_cast<DateField *>(dialog.field(QStringLiteral("DiffColorDate")))->setText(QStringLiteral("1405/12/30"));
    prompter.clear();
    dialog.accept();
    EXPECT_EQ(prompter.ids(), QList<int>{14003});
    EXPECT_FALSE(saved);
    EXPECT_FALSE(anyFormValueStored());
}

TEST_F(SettingsDialogTest, UncheckingAutomaticNumbersResetsTheOffset)
{
    // AutoAgreeNum set to 1 makes the dialog open with the offset field enabled.
    ASSERT_TRUE(settings::setNumber(QStringLiteral("AutoAgreeNum"), 1));
    ASSERT_TRUE(settings::setNumber(QStringLiteral("AutoAgreeDiff"), 500));
    ScriptedPrompter prompter;
    SettingsDialog dialog(prompter);
    QLineEdit *diff = edit(dialog, "AutoAgreeDiff");
    EXPECT_EQ(diff->text(), QStringLiteral("500"));
    EXPECT_TRUE(diff->isEnabled());
    // Unchecking disables the offset field, and accept then stores 0 even though the field still
    // shows 500.
    qobject_cast<QCheckBox *>(dialog.field(QStringLiteral("AutoAgreeNum")))->setChecked(false);
    EXPECT_FALSE(diff->isEnabled());
    dialog.accept();
    EXPECT_EQ(settings::number(QStringLiteral("AutoAgreeNum")), 0);
    EXPECT_EQ(settings::number(QStringLiteral("AutoAgreeDiff")), 0);
}

} // namespace
