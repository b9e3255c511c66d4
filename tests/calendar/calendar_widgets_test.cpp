/*
 * Drives the date and time entry fields and the two holiday dialogs through simulated keys and
 * clicks, checking what they show, what they parse and what they store. The dialogs take a
 * ScriptedPrompter, so recorded message numbers are compared instead of real message boxes. The
 * calendar, file and add hooks are replaced by lambdas, so no modal window opens. The holiday
 * dialog test fixes the clock and uses a temporary SQLite database, so the year list and the rows
 * are reproducible.
 */
#include "base/clock.h"
#include "formats/kcf_file.h"
#include "calendar/ui/date_field.h"
#include "calendar/ui/holiday_add_dialog.h"
#include "calendar/ui/holiday_dialog.h"
#include "data/tables.h"
#include "support/scripted_prompter.h"
#include "support/temp_database.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(DateField, TypedTextParses)
{
    // status and value come from parsed() and value(). A full valid date gives status 1 and
    // yyyymmdd. A blank mask also gives status 1 but value 0. The typed year 94 is read as 1394
    // with month and day zero, giving 13940000, while 13 alone gives 0. 1394/07/31 fails because
    // Mehr has 30 days, and 1451 lies past the calendar's last year, so both give -1 and 0.
    const struct {
        const char *keys;
        const char *shown;
        int status;
        int value;
    } cases[] = {
        {"13940512", "1394/05/12", 1, 13940512},
        {"", "____/__/__", 1, 0},
        {"13", "13__/__/__", 1, 0},
        {"94", "94__/__/__", 1, 13940000},
        {"13940731", "1394/07/31", -1, 0},
        {"14511212", "1451/12/12", -1, 0},
    };
    for (const auto &c : cases) {
        DateField field;
        // Typing starts at the left end of the mask, so the digits fill the year first.
        field.lineEdit()->setFocus();
        field.lineEdit()->setCursorPosition(0);
        QTest::keyClicks(field.lineEdit(), QString::fromLatin1(c.keys));
        EXPECT_EQ(field.text(), QString::fromLatin1(c.shown)) << c.keys;
        EXPECT_EQ(field.parsed().status, c.status) << c.keys;
        EXPECT_EQ(field.value(), c.value) << c.keys;
    }
    // The mask drops letters, so only 1 and 2 reach the year.
    DateField letters;
    QTest::keyClicks(letters.lineEdit(), QStringLiteral("ab12"));
    EXPECT_EQ(letters.text(), QStringLiteral("12__/__/__"));
}

namespace {

// Key presses that carry a character no Latin key has, as a Persian keyboard sends them.
void typeText(QWidget *widget, const QString &text)
{
    // Key_unknown with text set mimics a layout whose keys have no Qt key code, so the field has
    // to read the digit from the event text.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

} // namespace

// Typed on a Persian keyboard (or with the Arabic-Indic digits), dates and times read the same.
TEST(DateField, PersianKeyboardDigits)
{
    DateField date;
    date.lineEdit()->setFocus();
    date.lineEdit()->setCursorPosition(0);
    typeText(date.lineEdit(), QStringLiteral("۱۴۰۳۱۲۳۰"));
    EXPECT_EQ(date.value(), 14031230) << date.text().toStdString();

    // The time field gets Arabic-Indic digits without any focus or cursor setup. 06:30 reads as
    // the integer 630, that is hours times 100 plus minutes.
    TimeField time;
    typeText(time.lineEdit(), QStringLiteral("٠٦٣٠"));
    int t = 0;
    ASSERT_TRUE(time.value(&t)) << time.text().toStdString();
    EXPECT_EQ(t, 630);
}

TEST(DateField, ValuesAndTheCalendarButton)
{
    DateField field;
    EXPECT_EQ(field.calendarButton()->toolTip(), QStringLiteral("انتخاب روز از جدول ماهنامه"));
    // setValue formats yyyymmdd into the slashed mask. Setting 0 clears the field, so parsed()
    // reports it empty.
    field.setValue(14031230);
    EXPECT_EQ(field.text(), QStringLiteral("1403/12/30"));
    EXPECT_EQ(field.value(), 14031230);
    field.setValue(0);
    EXPECT_TRUE(field.parsed().isEmpty());

    QStringList asked;
    QString answer = QStringLiteral("1404/02/03");
    // The opener receives the field's current text, and the text it returns replaces the date. An
    // empty return leaves the date as it was, as the second click shows.
    field.setCalendarOpener([&](QWidget *, const QString &text) {
        asked << text;
        return answer;
    });
    field.setValue(13940512);
    QTest::mouseClick(field.calendarButton(), Qt::LeftButton);
    EXPECT_EQ(asked, QStringList{QStringLiteral("1394/05/12")});
    EXPECT_EQ(field.value(), 14040203);
    answer.clear(); // closed without a choice: the field keeps its date
    QTest::mouseClick(field.calendarButton(), Qt::LeftButton);
    EXPECT_EQ(field.value(), 14040203);
}

TEST(TimeField, ShortAndLongForms)
{
    TimeField shortField;
    QTest::keyClicks(shortField.lineEdit(), QStringLiteral("0630"));
    EXPECT_EQ(shortField.text(), QStringLiteral("06:30"));
    int t = 0;
    ASSERT_TRUE(shortField.value(&t));
    EXPECT_EQ(t, 630);
    shortField.setValue(2330);
    EXPECT_EQ(shortField.text(), QStringLiteral("23:30"));
    // 25:00 fits the mask but has no valid hour, so value() returns false.
    shortField.setText(QStringLiteral("25:00"));
    EXPECT_FALSE(shortField.value(&t));

    // The Long form adds seconds: six digits 233015 give hours*10000 + minutes*100 + seconds,
    // which is 233015.
    TimeField longField(TimeField::Long);
    EXPECT_EQ(longField.text(), QStringLiteral("__:__:__"));
    QTest::keyClicks(longField.lineEdit(), QStringLiteral("233015"));
    ASSERT_TRUE(longField.value(&t));
    EXPECT_EQ(t, 233015);
}

TEST(HolidayAddDialog, RefusesIncompleteDatesAndReturnsTheChoice)
{
    ScriptedPrompter prompter;
    HolidayAddDialog d(prompter);
    d.show();
    // The OK button is looked up by object name, so that name must not change in the dialog.
    auto *ok = d.findChild<QPushButton *>(QStringLiteral("okButton"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("تائید"));

    // An empty field, Mehr 31, day 0, month 0 and Esfand 30 of 1407 (a 29-day Esfand) each keep
    // the dialog open and record message 14003.
    const char *refused[] = {"", "1394/07/31", "1394/05/00", "1394/00/05", "1407/12/30"};
    for (const char *text : refused) {
        d.dateField()->setText(QString::fromLatin1(text));
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible()) << text;
    }
    EXPECT_EQ(prompter.ids(), (QList<int>{14003, 14003, 14003, 14003, 14003}));

    d.dateField()->setText(QStringLiteral("1403/12/30"));
    // The school choice gives type 4 and the official choice type 2. type() follows the radio
    // buttons even after the dialog has been accepted.
    d.schoolChoice()->setChecked(true);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.date(), 14031230);
    EXPECT_EQ(d.type(), 4);
    d.officialChoice()->setChecked(true);
    EXPECT_EQ(d.type(), 2);
}

namespace {

// Flattens the grid into one string per row, with cells joined by '|' and missing items read as
// empty, so a whole table compares in one assertion.
QStringList gridRows(QTableWidget *grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

TEST(HolidayDialog, ListsAddsDeletesAndReadsAFile)
{
    // 2025-08-03 falls in solar year 1404, which is list entry 21. Entry 1 is 1384 and the last
    // entry is 1414, ten years past the current year.
    FixedClock clock(QDate(2025, 8, 3)); // 1404
    ClockOverride guard(clock);
    ZV_OPEN_TEMP_DB(tdb, Backend::Sqlite);
    QTemporaryDir dir;
    KcfFile file;
    file.dates = {14040113, 14040101, 14050101};
    const QString path = dir.filePath(QStringLiteral("official.kcf"));
    ASSERT_TRUE(kcf::writeFile(path, file));

    CHolydaysSet set(tdb.db());
    ScriptedPrompter prompter;
    HolidayDialog d(set, prompter);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("تعطیلات"));
    EXPECT_EQ(d.yearList()->currentIndex(), 21);
    EXPECT_EQ(d.yearList()->itemText(1), QStringLiteral("1384"));
    EXPECT_EQ(d.yearList()->itemText(d.yearList()->count() - 1), QStringLiteral("1414")) << "ten years ahead";
    EXPECT_EQ(d.shownYear(), 1404);
    EXPECT_EQ(d.grid()->horizontalHeaderItem(1)->text(), QStringLiteral("تاریخ"));
    // The date column is 1900/15 wide, which in integer division is 126.
    EXPECT_EQ(d.grid()->columnWidth(1), 1900 / 15);
    // A year with no holidays still shows one row of three empty cells.
    EXPECT_EQ(gridRows(d.grid()), QStringList{QStringLiteral("||")});

    int fileAsked = 0;
    // The first call returns an empty path, as a cancelled file dialog would, so nothing is read.
    // The second call returns the written file.
    d.setFileChooser([&](QWidget *) {
        ++fileAsked;
        return fileAsked == 1 ? QString() : path;
    });
    QTest::mouseClick(d.findChild<QToolButton *>(QStringLiteral("readFileButton")), Qt::LeftButton);
    EXPECT_EQ(gridRows(d.grid()), QStringList{QStringLiteral("||")}); // cancelled
    QTest::mouseClick(d.findChild<QToolButton *>(QStringLiteral("readFileButton")), Qt::LeftButton);
    // Only the two 1404 dates show, sorted by date and numbered from 1 in the first column; the
    // 1405 date belongs to another year.
    EXPECT_EQ(gridRows(d.grid()), (QStringList{QStringLiteral("1|1404/01/01|تعطیل رسمی"),
                                               QStringLiteral("2|1404/01/13|تعطیل رسمی")}));

    // The add hook returns an accepted choice of date 14040105 and type 4. The new row sorts
    // between the two official days, and message 14093 is recorded.
    d.setAddAsker([](QWidget *) { return HolidayDialog::NewHoliday{true, 14040105, 4}; });
    QTest::mouseClick(d.findChild<QToolButton *>(QStringLiteral("addButton")), Qt::LeftButton);
    EXPECT_EQ(gridRows(d.grid()).value(1), QStringLiteral("2|1404/01/05|تعطیلی آموزشگاه"));
    EXPECT_EQ(prompter.ids(), QList<int>{14093});

    // Delete the second row: refused once, then confirmed.
    prompter.queue(Answer::No);
    // The first delete meets the queued No and keeps all three rows. The second meets Yes and
    // removes 1404/01/05. Each attempt records message 14004.
    prompter.queue(Answer::Yes);
    d.grid()->setCurrentCell(1, 0);
    QTest::mouseClick(d.findChild<QToolButton *>(QStringLiteral("deleteButton")), Qt::LeftButton);
    EXPECT_EQ(d.grid()->rowCount(), 3);
    d.grid()->setCurrentCell(1, 0);
    QTest::mouseClick(d.findChild<QToolButton *>(QStringLiteral("deleteButton")), Qt::LeftButton);
    EXPECT_EQ(gridRows(d.grid()), (QStringList{QStringLiteral("1|1404/01/01|تعطیل رسمی"),
                                               QStringLiteral("2|1404/01/13|تعطیل رسمی")}));
    EXPECT_EQ(prompter.ids(), (QList<int>{14093, 14004, 14004}));

    // Entry 0 is year 0, which shows every stored holiday; entry 22 is 1405, which shows only its
    // own date.
    d.yearList()->setCurrentIndex(0);
    EXPECT_EQ(d.grid()->rowCount(), 3) << gridRows(d.grid()).join(QLatin1Char(' ')).toStdString();
    d.yearList()->setCurrentIndex(22);
    EXPECT_EQ(gridRows(d.grid()), QStringList{QStringLiteral("1|1405/01/01|تعطیل رسمی")});

    // A holiday of another year: its year is shown. A day that is a holiday already is refused.
    prompter.clear();
    // Adding a 1407 date switches the shown year to 1407. Repeating the same add leaves the grid
    // unchanged and records a message with id 0 rather than 14093.
    d.setAddAsker([](QWidget *) { return HolidayDialog::NewHoliday{true, 14070301, 4}; });
    QTest::mouseClick(d.findChild<QToolButton *>(QStringLiteral("addButton")), Qt::LeftButton);
    EXPECT_EQ(d.shownYear(), 1407);
    EXPECT_EQ(gridRows(d.grid()), QStringList{QStringLiteral("1|1407/03/01|تعطیلی آموزشگاه")});
    QTest::mouseClick(d.findChild<QToolButton *>(QStringLiteral("addButton")), Qt::LeftButton);
    EXPECT_EQ(gridRows(d.grid()), QStringList{QStringLiteral("1|1407/03/01|تعطیلی آموزشگاه")});
    EXPECT_EQ(prompter.ids(), (QList<int>{14093, 0}));
}
