/*
 * Tests the month grid and the dialog that shows it. MonthLayout places a solar month in seven
 * rows, one per weekday from Saturday to Friday, and five columns, one per week. Days past the
 * fifth week wrap back into column 0. CalendarPosition turns a passed date text into the month to
 * show, falling back to the clock's month, and steps between months within 1384/01 and 1450/12.
 * The dialog tests pin the clock with FixedClock and ClockOverride. They then drive
 * MonthCalendarDialog by keys, wheel and mouse, checking the shown month, the cell colours and the
 * picked text.
 */
#include "base/clock.h"
#include "calendar/month_layout.h"
#include "calendar/solar_date.h"
#include "calendar/ui/month_calendar_dialog.h"

#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>
#include <QToolButton>
#include <gtest/gtest.h>

// Farvardin 1404 has 31 days and begins on a Friday (21 March 2025).
TEST(MonthLayout, MonthBeginningOnFridayWrapsItsSixthWeek)
{
    // Weekday index 6 is Friday, so day 1 sits in row 6, column 0.
    ASSERT_EQ(SolarDate::Weekday(14040101), 6);
    const MonthLayout page = MonthLayout::of(1404, 1);
    // Day 30 gets column (30 + 6 - 1) / 7 % 5 = 0, and it falls 29 days after a Friday, so on a
    // Saturday. It therefore wraps into row 0 of column 0, and day 31 follows in row 1.
    const int expected[7][5] = {
        {30, 2, 9, 16, 23}, // Saturday
        {31, 3, 10, 17, 24},
        {0, 4, 11, 18, 25},
        {0, 5, 12, 19, 26},
        {0, 6, 13, 20, 27},
        {0, 7, 14, 21, 28},
        {1, 8, 15, 22, 29}, // Friday
    };
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(page.dayAt(r, c), expected[r][c]) << r << "," << c;
}

// Every month of every year with weekdays puts each of its days exactly once, in the row of its
// weekday, and leaves every other cell empty.
TEST(MonthLayout, EveryMonthPlacesEveryDayOnItsWeekday)
{
    // Years before kFirstWeekdayYear have no weekdays to lay out, so the loop starts there.
    for (int y = SolarDate::kFirstWeekdayYear; y <= SolarDate::kLastYear; ++y) {
        for (int m = 1; m <= 12; ++m) {
            const MonthLayout page = MonthLayout::of(y, m);
            const int length = SolarDate::DaysInMonth(y, m);
            int filled = 0;
            for (int r = 0; r < 7; ++r)
                for (int c = 0; c < 5; ++c)
                    filled += page.dayAt(r, c) > 0 ? 1 : 0;
            ASSERT_EQ(filled, length) << y << "/" << m;
            for (int d = 1; d <= length; ++d) {
                int row = -1, column = -1;
                ASSERT_TRUE(page.cellOf(d, &row, &column)) << y << "/" << m << "/" << d;
                ASSERT_EQ(row, SolarDate::Weekday(SolarDate::MakeValue(y, m, d)));
                // The column is the day's week counted from the month's first weekday, taken
                // modulo 5, so sixth-week days land in column 0.
                ASSERT_EQ(column, (d + SolarDate::Weekday(SolarDate::MakeValue(y, m, 1)) - 1) / 7 % 5);
            }
        }
    }
    const MonthLayout early = MonthLayout::of(1383, 5);
    // A month before the weekday years places no day, and cellOf is called here with null output
    // pointers.
    EXPECT_FALSE(early.cellOf(1, nullptr, nullptr));
}

TEST(CalendarPosition, ReadsThePassedTextByPosition)
{
    // 2025-08-03 is 1404/05/12, so a text without a usable date shows month 5 of 1404 with day 0.
    FixedClock clock(QDate(2025, 8, 3)); // 1404/05/12
    ClockOverride guard(clock);
    const struct {
        const char *text;
        int year, month, day;
    } cases[] = {
        {"1394/05/12", 1394, 5, 12}, {"1404/12/30", 1404, 12, 30}, {"", 1404, 5, 0},
        {"____/__/__", 1404, 5, 0},  {"1394/00/12", 1404, 5, 0},    {"1394/05/00", 1404, 5, 0},
        {"1380/05/12", 1384, 5, 12}, {"1394/05/__", 1404, 5, 0},
    };
    for (const auto &c : cases) {
        const CalendarPosition p = CalendarPosition::fromText(QString::fromLatin1(c.text));
        EXPECT_EQ(p.year, c.year) << c.text;
        EXPECT_EQ(p.month, c.month) << c.text;
        EXPECT_EQ(p.day, c.day) << c.text;
    }
    // The clock's own year is raised too: 1378/10 becomes 1384/10.
    clock.setDate(QDate(2000, 1, 1)); // 1378: raised to 1384
    const CalendarPosition early = CalendarPosition::fromText(QString());
    EXPECT_EQ(early.year, 1384);
    EXPECT_EQ(early.month, 10);
}

TEST(CalendarPosition, MonthStepsAndTheirLimits)
{
    // Next and previous wrap across year ends. At 1384/01 and 1450/12 they return the same month.
    const int cases[][4] = {
        // year, month, next (yyyymm), previous (yyyymm)
        {1394, 5, 139406, 139404},
        {1394, 12, 139501, 139411},
        {1395, 1, 139502, 139412},
        {1384, 1, 138402, 138401},
        {1450, 12, 145012, 145011},
    };
    for (const auto &c : cases) {
        const CalendarPosition p{c[0], c[1], 0};
        EXPECT_EQ(p.nextMonth().year * 100 + p.nextMonth().month, c[2]) << c[0] << "/" << c[1];
        EXPECT_EQ(p.previousMonth().year * 100 + p.previousMonth().month, c[3]) << c[0] << "/" << c[1];
    }
}

class MonthCalendarDialogTest : public ::testing::Test
{
protected:
    // clock is declared before guard, so the override is built after the clock and destroyed
    // before it, while the dialogs read today through it.
    FixedClock clock{QDate(2025, 8, 3)}; // 1404/05/12, a Sunday
    ClockOverride guard{clock};

    // Scans all 35 cells for the one whose text is the day number and returns its background. An
    // invalid QColor means the day is not on the page.
    static QColor cellColour(MonthCalendarDialog &d, int day)
    {
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c)
                if (d.grid()->item(r, c)->text() == QString::number(day))
                    return d.grid()->item(r, c)->background().color();
        return QColor();
    }
};

TEST_F(MonthCalendarDialogTest, ShowsThePassedMonthWithItsColours)
{
    // Month 5 of 1404 is shown with today (day 12) in the today colour and the passed day 20 in
    // the marked colour. The passed day also starts as the current cell.
    MonthCalendarDialog d(QStringLiteral("1404/05/20"));
    EXPECT_EQ(d.heading(), QStringLiteral("مرداد 1404"));
    EXPECT_EQ(d.grid()->verticalHeaderItem(0)->text(), QStringLiteral("شنبه"));
    EXPECT_EQ(d.grid()->verticalHeaderItem(6)->text(), QStringLiteral("جمعه"));
    EXPECT_EQ(MonthCalendarDialog::dayColour(), QColor(0xEF, 0xEF, 0xEF));
    EXPECT_EQ(MonthCalendarDialog::todayColour(), QColor(0x3F, 0xF3, 0xBD));
    EXPECT_EQ(MonthCalendarDialog::markedColour(), QColor(0xFB, 0xBC, 0x7D));
    EXPECT_EQ(cellColour(d, 12), MonthCalendarDialog::todayColour());
    EXPECT_EQ(cellColour(d, 20), MonthCalendarDialog::markedColour());
    EXPECT_EQ(cellColour(d, 1), MonthCalendarDialog::dayColour());
    EXPECT_EQ(d.grid()->item(d.grid()->currentRow(), d.grid()->currentColumn())->text(),
              QStringLiteral("20"));
    // The passed date is not marked in another month.
    d.showNextMonth();
    EXPECT_EQ(cellColour(d, 20), MonthCalendarDialog::dayColour());
    // Today's colour likewise stays with today's month.
    EXPECT_EQ(cellColour(d, 12), MonthCalendarDialog::dayColour());
    EXPECT_EQ(d.grid()->currentItem(), nullptr) << "no cell of another month looks chosen";
    EXPECT_TRUE(d.grid()->selectedItems().isEmpty());
    // Right to left: the earlier month's button is on the right and points right.
    auto *previous = d.findChild<QToolButton *>(QStringLiteral("previousButton"));
    auto *next = d.findChild<QToolButton *>(QStringLiteral("nextButton"));
    // Geometry settles once the dialog is shown, so the buttons' positions are compared after
    // show().
    d.show();
    EXPECT_GT(previous->mapTo(&d, QPoint()).x(), next->mapTo(&d, QPoint()).x());
    EXPECT_EQ(previous->text(), QStringLiteral("\u25B6"));
    EXPECT_EQ(next->text(), QStringLiteral("\u25C0"));
}

TEST_F(MonthCalendarDialogTest, KeysMoveBetweenMonthsAndPick)
{
    MonthCalendarDialog d(QStringLiteral("1384/02/05"));
    QTableWidget *grid = d.grid();
    // PageUp shows the previous month and PageDown the next. From 1384/02, one PageUp already
    // reaches the lower limit.
    QTest::keyClick(grid, Qt::Key_PageUp);
    EXPECT_EQ(d.shownYear() * 100 + d.shownMonth(), 138401);
    QTest::keyClick(grid, Qt::Key_PageUp); // not before month 1 of 1384
    EXPECT_EQ(d.shownYear() * 100 + d.shownMonth(), 138401);
    EXPECT_EQ(d.heading(), QStringLiteral("فروردین 1384"));
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(grid, Qt::Key_PageDown);
    // Twelve PageDowns from 1384/01 land on 1385/01.
    EXPECT_EQ(d.shownYear() * 100 + d.shownMonth(), 138501);
    // F11 returns to the clock's month, 1404/05, and makes today's cell current.
    QTest::keyClick(grid, Qt::Key_F11);
    EXPECT_EQ(d.shownYear() * 100 + d.shownMonth(), 140405);
    // Today's cell is the framed one in today's month.
    ASSERT_NE(grid->currentItem(), nullptr);
    EXPECT_EQ(grid->currentItem()->text(), QStringLiteral("12"));

    // The wheel: forward is the next month.
    QWheelEvent forward(QPointF(10, 10), grid->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                        QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // A vertical angle delta of +120 (one notch) steps forward a month and -120 steps back, so two
    // steps back from 1404/06 give 1404/04.
    QCoreApplication::sendEvent(grid->viewport(), &forward);
    EXPECT_EQ(d.shownYear() * 100 + d.shownMonth(), 140406);
    QWheelEvent back(QPointF(10, 10), grid->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                     QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grid->viewport(), &back);
    QCoreApplication::sendEvent(grid->viewport(), &back);
    EXPECT_EQ(d.shownYear() * 100 + d.shownMonth(), 140404);

    // Tir 1404 begins on a Sunday: row 0 of column 0 is empty, Enter there picks nothing.
    grid->setCurrentCell(0, 0);
    // The dialog has been neither shown nor accepted, so result() stays Rejected after Enter on an
    // empty cell.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(d.pickedText().isEmpty());
    // Row 1, column 0 is Sunday of the first week, which holds day 1. Enter there accepts with the
    // zero-padded date text.
    grid->setCurrentCell(1, 0);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.pickedText(), QStringLiteral("1404/04/01"));
}

TEST_F(MonthCalendarDialogTest, MouseChoosesNonEmptyCellsAndEscapeCloses)
{
    MonthCalendarDialog d(QStringLiteral("1404/04/10"));
    d.show();
    QTableWidget *grid = d.grid();
    // Cell (0, 0) is Saturday of the first week, empty in Tir 1404 because day 1 is a Sunday.
    // Clicking it leaves the dialog open.
    const QRect empty = grid->visualItemRect(grid->item(0, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, empty.center());
    EXPECT_TRUE(d.isVisible());
    const QRect day = grid->visualItemRect(grid->item(2, 1)); // Monday of the second week: 9
    // Day 1 is in row 1, so Monday's row 2 holds 2 in column 0 and 9 in column 1. Clicking a day
    // closes the dialog.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, day.center());
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.pickedText(), QStringLiteral("1404/04/09"));

    // An empty text opens on the clock's month. Escape rejects and leaves no picked text.
    MonthCalendarDialog other{QString()};
    other.show();
    QTest::keyClick(other.grid(), Qt::Key_Escape);
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(other.result(), QDialog::Rejected);
    EXPECT_TRUE(other.pickedText().isEmpty());
}
