// The student windows over a real database: what they show and what their commands write.
#include "base/settings.h"
#include "calendar/ui/date_field.h"
#include "students/ui/advanced_search_dialog.h"
#include "students/ui/info_view_dialog.h"
#include "students/ui/quick_search_dialog.h"
#include "students/ui/student_edit_dialog.h"
#include "students/ui/student_table_window.h"
#include "formats/search_script.h"
#include "students_fixture.h"
#include "support/pictures.h"
#include "users/permissions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTableView>

using namespace students;
using namespace students::ui;

namespace {

class StudentWindowsTest : public StudentsDbTest
{
protected:
    // Each settings number the registration test writes, plus AutoAgreeDate, is set back to 0
    // after every test.
    void TearDown() override
    {
        for (const char *n : {"ExcHourPrice", "TheoTotalPrice", "P1ExcHourPrice", "P1TheoTotalPrice", "AutoAgreeNum",
                              "AutoAgreeDiff", "AutoAgreeDate"})
            settings::setNumber(QString::fromLatin1(n), 0);
    }

    template <class T>
    static T *child(QWidget *w, const char *name)
    {
        // A missing child is reported with its object name as a non-fatal failure, and the null
        // pointer is still returned.
        T *c = w->findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    static void save(QWidget *w, const char *name)
    {
        if (qEnvironmentVariableIsSet("ZV_SCREENSHOTS")) {
            w->show();
            w->grab().save(QStringLiteral("/tmp/stud-%1.png").arg(QLatin1String(name)));
        }
    }
};

TEST_P(StudentWindowsTest, RegistrationWindowFollowsClassCodeAndPlace)
{
    ZV_OPEN_SCHOOL(main, archive, GetParam());
    // With student 1023 already stored, the new code comes out as 1024. With AutoAgreeNum 1 and
    // AutoAgreeDiff 5000, the agreement id is the code plus 5000: 1024 gives 6024, and later 1030
    // gives 6030.
    putStudent(main.db(), 1023, QStringLiteral("علی"), QStringLiteral("رضایی"));
    settings::setNumber(QStringLiteral("ExcHourPrice"), 1200000);
    settings::setNumber(QStringLiteral("TheoTotalPrice"), 4000000);
    settings::setNumber(QStringLiteral("P1ExcHourPrice"), 3500000);
    settings::setNumber(QStringLiteral("P1TheoTotalPrice"), 9000000);
    settings::setNumber(QStringLiteral("AutoAgreeNum"), 1);
    settings::setNumber(QStringLiteral("AutoAgreeDiff"), 5000);
    ScriptedPrompter prompter;
    StudentEditDialog dialog(main.db(), &archive.db(), prompter);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ایجاد هنرجو"));
    auto *code = child<QLineEdit>(&dialog, "codeEdit");
    auto *agree = child<QLineEdit>(&dialog, "agreeIdEdit");
    auto *hour = child<QLineEdit>(&dialog, "hourFeeEdit");
    auto *theory = child<QLineEdit>(&dialog, "theoryFeeEdit");
    auto *cls = child<QComboBox>(&dialog, "classCombo");
    EXPECT_EQ(code->text(), QStringLiteral("1024"));
    EXPECT_EQ(agree->text(), QStringLiteral("6024"));
    EXPECT_EQ(hour->text(), QStringLiteral("1,200,000"));
    EXPECT_FALSE(child<QCheckBox>(&dialog, "activeCheck")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>(&dialog, "femaleRadio")->isChecked());

    code->setText(QStringLiteral("1030"));
    // QLineEdit::setText does not emit textEdited, so the signal is emitted by hand to run the
    // dialog's handler as a user edit would.
    emit code->textEdited(code->text());
    EXPECT_EQ(agree->text(), QStringLiteral("6030"));

    cls->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so it is emitted by hand. At index 0 the dialog
    // takes the P1-prefixed fees, 3,500,000 and 9,000,000.
    emit cls->activated(0); // پایه 1
    EXPECT_EQ(hour->text(), QStringLiteral("3,500,000"));
    EXPECT_EQ(theory->text(), QStringLiteral("9,000,000"));
    cls->setCurrentIndex(4);
    // At index 4 the theory fee is set to 0 and its field disabled. Index 2 enables it again with
    // the unprefixed TheoTotalPrice of 4,000,000.
    emit cls->activated(4); // آزاد
    EXPECT_EQ(theory->text(), QStringLiteral("0"));
    EXPECT_FALSE(theory->isEnabled());
    cls->setCurrentIndex(2);
    emit cls->activated(2);
    EXPECT_TRUE(theory->isEnabled());
    EXPECT_EQ(theory->text(), QStringLiteral("4,000,000"));

    // Choosing the city where the ID was issued also fills in the birth city.
    child<QComboBox>(&dialog, "idExpCityCombo")->setCurrentText(QStringLiteral("تبریز"));
    EXPECT_EQ(child<QComboBox>(&dialog, "birthCityCombo")->currentText(), QStringLiteral("تبریز"));
    child<QLineEdit>(&dialog, "nationalIdEdit")->setText(QStringLiteral("0012345678"));
    child<QToolButton>(&dialog, "fromNationalIdButton")->click();
    EXPECT_EQ(child<QLineEdit>(&dialog, "identyNumEdit")->text(), QStringLiteral("0012345678"));
    child<QLineEdit>(&dialog, "nameEdit")->setText(QStringLiteral("مریم"));
    child<QLineEdit>(&dialog, "familyEdit")->setText(QStringLiteral("کاظمی"));
    save(&dialog, "register");

    // The last class chosen, index 2, is stored as class code 24. It is saved with a theory fee of
    // 4,000,000 and the agreement id "6030", which is read back as text.
    child<QPushButton>(&dialog, "okButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.storedId(), 1030);
    EXPECT_EQ(count(main.db(), QStringLiteral("SELECT MilitaryStatus FROM tStudents WHERE ID = 1030")), 24);
    EXPECT_EQ(count(main.db(), QStringLiteral("SELECT TheoryFee FROM tStudents WHERE ID = 1030")), 4000000);
    EXPECT_EQ(main.db().scalar(QStringLiteral("SELECT AgreeID FROM tStudents WHERE ID = 1030")).toString(), QStringLiteral("6030"));
}

TEST_P(StudentWindowsTest, EditWindowKeepsAnUnknownClassAndTheTypedValuesOnARefusal)
{
    ZV_OPEN_SCHOOL(main, archive, GetParam());
    // Class code 77 is not in the combo. The dialog shows it as its own entry and writes 77 back
    // unchanged on save.
    putStudent(main.db(), 1001, QStringLiteral("علی"), QStringLiteral("رضایی"), {}, 77);
    ScriptedPrompter prompter;
    StudentEditDialog dialog(main.db(), &archive.db(), prompter, 1001);
    ASSERT_TRUE(dialog.isValid());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("تغییر مشخصات هنرجو"));
    EXPECT_FALSE(child<QLineEdit>(&dialog, "codeEdit")->isEnabled());
    EXPECT_EQ(child<QComboBox>(&dialog, "classCombo")->currentText(), QStringLiteral("کد 77"));
    save(&dialog, "edit");
    child<QLineEdit>(&dialog, "telEdit")->setText(QStringLiteral("0912"));
    // With this agreement date, OK is refused with message 14003 and the dialog stays open with
    // the typed phone number. After the date is cleared, the same OK is accepted.
    child<DateField>(&dialog, "agreeDateField")->setText(QStringLiteral("1405/07/31"));
    child<QPushButton>(&dialog, "okButton")->click();
    EXPECT_EQ(prompter.ids(), QList<int>{14003});
    EXPECT_EQ(child<QLineEdit>(&dialog, "telEdit")->text(), QStringLiteral("0912")); // kept for correcting
    child<DateField>(&dialog, "agreeDateField")->clear();
    child<QPushButton>(&dialog, "okButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(count(main.db(), QStringLiteral("SELECT MilitaryStatus FROM tStudents WHERE ID = 1001")), 77);
    EXPECT_EQ(main.db().scalar(QStringLiteral("SELECT Tel FROM tStudents WHERE ID = 1001")).toString(), QStringLiteral("0912"));
    // Student 5555 does not exist, so the dialog is not valid.
    StudentEditDialog missing(main.db(), &archive.db(), prompter, 5555);
    EXPECT_FALSE(missing.isValid());
}

TEST_P(StudentWindowsTest, TableAndSearchWindowsListTheirRows)
{
    ZV_OPEN_SCHOOL(main, archive, GetParam());
    // Thirty students with codes 1000 to 1029. Every third one (i divisible by 3) gets class 20
    // and the rest class 24. Codes 1020 and above are then made inactive, leaving 20 active.
    for (int i = 0; i < 30; ++i)
        putStudent(main.db(), 1000 + i, i % 2 ? QStringLiteral("علی") : QStringLiteral("مریم"),
                   QStringLiteral("خانواده%1").arg(i), {}, i % 3 ? 24 : 20);
    ASSERT_TRUE(main.db().exec(QStringLiteral("UPDATE tStudents SET Active = 0 WHERE ID >= 1020")));
    ScriptedPrompter prompter;
    StudentTableWindow table(main.db(), &archive.db(), prompter);
    EXPECT_EQ(table.rowCount(), 30);
    // The picture is taken only on the Sqlite backend, so there is one per run instead of one per
    // engine.
    if (GetParam() == Backend::Sqlite) {
        table.resize(1366, 700);
        savePicture(table, QStringLiteral("student-table"));
    }
    auto *view = child<QComboBox>(&table, "viewCombo");
    view->setCurrentIndex(1);
    emit view->activated(1);
    EXPECT_EQ(table.rowCount(), 20);
    // Choosing the Special view leaves the combo on the Active view.
    view->setCurrentIndex(int(View::Special));
    emit view->activated(int(View::Special));
    EXPECT_EQ(view->currentIndex(), int(View::Active));
    auto *search = child<QLineEdit>(&table, "searchEdit");
    search->setText(QStringLiteral("خانواده1"));
    emit search->returnPressed();
    // "خانواده1" matches families 1 and 10 to 19, which are 11 students. All of them have codes
    // below 1020, so the active view keeps them all.
    EXPECT_EQ(table.rowCount(), 11); // 1 and 10..19, all active
    EXPECT_TRUE(table.selectCode(1011));
    ASSERT_NE(table.currentRow(), nullptr);
    EXPECT_EQ(table.currentRow()->id, 1011);
    save(&table, "table");

    // The condition narrows the current 11 rows further. Only 1010, 1012, 1014, 1016 and 1018 are
    // even, which gives 5.
    table.applyAdvanced(parseCondition(main.db().dialect(), QStringLiteral("ID MOD 2 = 0")));
    EXPECT_EQ(table.rowCount(), 5);
    // Reset shows all 30 rows again and empties the search box.
    view->setCurrentIndex(int(View::Reset));
    emit view->activated(int(View::Reset));
    EXPECT_EQ(table.rowCount(), 30);
    EXPECT_TRUE(search->text().isEmpty());

    // The quick search counts 11 rows for "خانواده2": family 2 and families 20 to 29, including
    // the inactive ones. The chosen row is the highest code, 1029.
    QuickSearchDialog quick(main.db());
    SearchFields f;
    f.family = QStringLiteral("خانواده2");
    quick.setFields(f);
    quick.search();
    EXPECT_EQ(quick.resultCount(), 11);
    save(&quick, "quicksearch");
    quick.accept();
    EXPECT_EQ(quick.chosenId(), 1029); // the first in code order, highest first

    AdvancedSearchDialog advanced(main.db(), prompter);
    // A condition holding a second statement after ";" is refused. The dialog does not accept, and
    // it shows exactly one message, whose text contains "7".
    advanced.setConditionText(QStringLiteral("ID > 0; DROP TABLE tStudents"));
    prompter.clear();
    advanced.accept();
    EXPECT_EQ(advanced.result(), 0);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.shown().first().text.contains(QLatin1String("7")));
    advanced.setConditionText(QStringLiteral("Family LIKE 'خانواده1%'"));
    save(&advanced, "advanced");
    advanced.accept();
    EXPECT_EQ(advanced.result(), QDialog::Accepted);
    EXPECT_TRUE(advanced.parsed().ok);
}

// The condition box holds what a search script keeps: typed or pasted text beyond the bound is
// cut where it was inserted, and what the box holds is saved and read back whole.
TEST_P(StudentWindowsTest, AdvancedSearchBoxesHoldWhatAScriptKeeps)
{
    ZV_OPEN_SCHOOL(main, archive, GetParam());
    ScriptedPrompter prompter;
    AdvancedSearchDialog advanced(main.db(), prompter);
    EXPECT_EQ(child<QLineEdit>(&advanced, "titleEdit")->maxLength(), maxScriptFieldLength(0));
    EXPECT_EQ(child<QLineEdit>(&advanced, "descriptionEdit")->maxLength(), maxScriptFieldLength(1));
    auto *box = child<QPlainTextEdit>(&advanced, "conditionEdit");
    ASSERT_NE(box, nullptr);

    const QString head = QStringLiteral("ID > 0");
    const QString tail = QStringLiteral(" AND ID < 9");
    // "ID > 0 AND ID < 9" is 17 characters. With kMaxConditionLength spaces added, it is cut back
    // to the bound by dropping the trailing spaces, so the condition itself is kept whole.
    advanced.setConditionText(head + tail + QString(kMaxConditionLength, QLatin1Char(' ')));
    EXPECT_EQ(advanced.conditionText().size(), kMaxConditionLength);
    EXPECT_TRUE(advanced.conditionText().startsWith(head + tail));

    advanced.setConditionText(head + tail);
    QTextCursor c = box->textCursor();
    c.setPosition(head.size());
    box->setTextCursor(c);
    // The paste goes in at position 6, between head and tail. Only kMaxConditionLength − 17
    // newlines fit, so the text stays at the bound and the tail survives after the paste.
    box->insertPlainText(QString(kMaxConditionLength, QLatin1Char('\n')));   // a paste
    EXPECT_EQ(advanced.conditionText().size(), kMaxConditionLength);
    EXPECT_TRUE(advanced.conditionText().startsWith(head)) << "the text before the paste is kept";
    EXPECT_TRUE(advanced.conditionText().endsWith(tail)) << "the text after the paste is kept";
    // Once the box is at the bound, typed characters are dropped rather than replacing existing
    // text.
    QTest::keyClicks(box, QStringLiteral("OR"));                                 // typing at the bound
    EXPECT_EQ(advanced.conditionText().size(), kMaxConditionLength);
    EXPECT_FALSE(advanced.conditionText().contains(QLatin1String("OR")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.vss"));
    prompter.clear();
    // Saving a box filled to the bound shows no message. Loading the file afterwards restores
    // exactly the same text.
    ASSERT_TRUE(advanced.saveTo(path));
    EXPECT_TRUE(prompter.shown().isEmpty());
    const QString saved = advanced.conditionText();
    advanced.setConditionText(QStringLiteral("ID = 1"));
    ASSERT_TRUE(advanced.loadFrom(path));
    EXPECT_EQ(advanced.conditionText(), saved);
    advanced.accept();
    EXPECT_EQ(advanced.result(), QDialog::Accepted) << "what the box holds the parser takes";
}

TEST_P(StudentWindowsTest, InformationWindowSavesItsCells)
{
    ZV_OPEN_SCHOOL(main, archive, GetParam());
    putStudent(main.db(), 1001, QStringLiteral("علی"), QStringLiteral("رضایی"));
    CStudentsSet set(main.db());
    ASSERT_TRUE(set.Open());
    set.MoveFirst();
    ScriptedPrompter prompter;
    // The dialog is given the key and row of the first record of an opened set rather than a
    // student code.
    InfoViewDialog dialog(main.db(), prompter, set.CurrentKey(), set.CurrentRow());
    QTableWidget *grid = dialog.grid();
    // The grid has 47 rows. Row 0 holds the code, which cannot be edited.
    ASSERT_EQ(grid->rowCount(), 47);
    EXPECT_FALSE(grid->item(0, 1)->flags() & Qt::ItemIsEditable); // the code
    save(&dialog, "info");
    // The phone row is found by its label in column 0, not by position, and its value in column 1
    // is replaced.
    for (int i = 0; i < grid->rowCount(); ++i)
        if (grid->item(i, 0)->text() == QStringLiteral("تلفن"))
            grid->item(i, 1)->setText(QStringLiteral("0214444"));
    // OK writes the edited cell back to the student's Tel column.
    child<QPushButton>(&dialog, "okButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(main.db().scalar(QStringLiteral("SELECT Tel FROM tStudents WHERE ID = 1001")).toString(), QStringLiteral("0214444"));
}

ZV_STUDENTS_BACKENDS(StudentWindowsTest);

} // namespace
