/*
 * Checks the daily book, the change-session dialog, the student and educator session lists, and
 * the printed daily programme and work report, each on a temporary database per backend. The
 * dialog test instead runs alone with a fixed clock. prepare fills year, month and day from
 * tomorrow and gives shifts in that month to educators 1 and 2 only, so educator 3 is left without
 * one. Prompts are answered by a ScriptedPrompter and other parts' windows by a
 * RecordingNavigator, so no test waits on a user.
 */
#include "support/pictures.h"
#include "sessions_fixture.h"
#include "reports/template_engine.h"
#include "reports/ui/report_viewer.h"
#include "sessions/daily_programme.h"
#include "support/pdf_words.h"
#include "reports/ui/report_document.h"
#include "sessions/rights.h"
#include "sessions/ui/book_commands.h"
#include "sessions/ui/change_session_dialog.h"
#include "sessions/ui/daily_book_window.h"
#include "sessions/ui/session_list_windows.h"
#include "sessions/work_shifts.h"
#include "support/recording_navigator.h"
#include "support/scripted_prompter.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QApplication>

using namespace sessions;

namespace {

// With ZV_SCREENSHOT_DIR set, the windows are saved there as pictures to be looked at.
void keepPicture(QWidget &w, const QString &name, QSize least = QSize(1000, 520))
{
    if (!picturesWanted())
        return;
    // Grows the window to at least the given size, 1000 by 520 unless told otherwise. An empty
    // QSize, as the dialog test passes, keeps the size hint as it is.
    w.resize(w.sizeHint().expandedTo(least));
    savePicture(w, name);
}

class BookWindowsTest : public SessionsDbTest
{
protected:
    // Set by prepare from tomorrow. The shifts and the educator list's year and month choices use
    // these values.
    int year = 0, month = 0, day = 0;

    void prepare(Database &db)
    {
        // Tomorrow is split first so the shifts land in the month tomorrow falls in, even when
        // today is a month's last day.
        SolarDate::SplitValue(tomorrow, year, month, day);
        ASSERT_NO_FATAL_FAILURE(logIn(db));
        ASSERT_NO_FATAL_FAILURE(addStudent(db, 10, true));
        ASSERT_NO_FATAL_FAILURE(addStudent(db, 11, true, 900, QStringLiteral("رضا"), QStringLiteral("کریمی")));
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 1, true, true));
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 2, true, true, QStringLiteral("رضا"), QStringLiteral("نوری")));
        // Educator 3 gets no shift below, which the missing-shift test relies on.
        ASSERT_NO_FATAL_FAILURE(addEducator(db, 3, false, true, QStringLiteral("مریم"), QStringLiteral("احمدی")));
        ScriptedPrompter quiet;
        // Only educators 1 and 2 get shifts, and their shifts start at different times.
        ASSERT_EQ(setShift(db, {1, year, month, 600, 0, false}, quiet), ShiftResult::Done);
        ASSERT_EQ(setShift(db, {2, year, month, 700, 1, false}, quiet), ShiftResult::Done);
    }

    // Student 10 gets one name and every other id gets the other, so this helper only suits
    // sessions of students 10 and 11.
    TimeSheetRow named(TimeSheetRow r) const
    {
        r.StudentName = r.StudentID == 10 ? QStringLiteral("علی رضایی") : QStringLiteral("رضا کریمی");
        return r;
    }
};

} // namespace

TEST(ChangeSessionDialogTest, OffersTheEightCodesInOrderAndConfirmsAChoice)
{
    // The clock is fixed so codeName, which is given today's value, gives the same names on every
    // run. The guard holds the override for the rest of the test.
    FixedClock clock{QDate(2026, 5, 10), QTime(10, 0)};
    ClockOverride guard{clock};
    ChangeSessionDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("تغییر جلسه"));
    EXPECT_EQ(dialog.confirmButton()->text(), QStringLiteral("تائید"));
    // The eight codes in the order the list must show them; each item carries its code in
    // Qt::UserRole.
    const int expected[] = {CancelledBySchool, CancelledByStudent, CancelledByEducator, StudentAbsent,
                            EducatorAbsent, Repairs, Booked, Free};
    ASSERT_EQ(dialog.list()->count(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(dialog.list()->item(i)->data(Qt::UserRole).toInt(), expected[i]);
        EXPECT_EQ(dialog.list()->item(i)->text(), codeName(expected[i], SolarDate::TodayValue()));
    }
    EXPECT_EQ(dialog.list()->item(6)->text(), QStringLiteral("فعال"));

    // Confirming without a choice keeps the dialog open.
    dialog.show();
    dialog.confirmButton()->click();
    EXPECT_TRUE(dialog.isVisible());
    // selectedCode stays empty until some row is current.
    EXPECT_FALSE(dialog.selectedCode());
    // Row 3 is StudentAbsent in the order above.
    dialog.list()->setCurrentRow(3);
    dialog.confirmButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedCode(), std::optional<int>(StudentAbsent));
    keepPicture(dialog, QStringLiteral("change-session-dialog"), QSize());
}

TEST_P(BookWindowsTest, DailyBookShowsTheDayAndBooksTheCurrentCell)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    addSession(db, named(session(1, 11, 1, tomorrow, Booked, 800, 1000)));
    addSession(db, named(session(2, 10, 2, tomorrow, StudentAbsent, 700, 900)));
    // ShowTSStdID adds the student id to the cell text and HighlightDebits colours debtors. Both
    // are set back to 0 at the end of the test.
    settings::setNumber(QStringLiteral("ShowTSStdID"), 1);
    settings::setNumber(QStringLiteral("HighlightDebits"), 1);

    ScriptedPrompter p;
    DailyBookWindow w(db, p, active(), tomorrow);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("دفتر روزانه جلسات شهر"));
    EXPECT_EQ(w.studentButton()->text(), QStringLiteral("تغییر هنرجوی فعال\n(10) علی رضایی"));
    QTableWidget *grid = w.grid();
    // Rows are the three educators and columns are positions. Educator 3 appears as row 2 even
    // without a shift.
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->columnCount(), kPositions);
    EXPECT_EQ(grid->verticalHeaderItem(0)->text(), QStringLiteral("1\nحسن مربی"));
    // The 800–1000 session reads as "8-10", then "(id) name", then the code name for that day.
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("8-10\n(11) رضا کریمی\n") + codeName(Booked, tomorrow));
    EXPECT_EQ(grid->item(0, 1)->foreground().color(), QColor(Qt::red)); // a debtor
    EXPECT_EQ(grid->item(0, 1)->background().color(), QColor(0xB9, 0xFF, 0xB9));
    EXPECT_EQ(grid->item(2, 0)->background().color(), QColor(0xE0, 0xE0, 0xE0)); // no shift
    EXPECT_EQ(grid->item(0, 7)->text(), QStringLiteral("*"));

    // The status list follows the current cell.
    grid->setCurrentCell(1, 0);
    // statusIndexOf maps a code to its list row. A cell with no session leaves the list with no
    // current row.
    EXPECT_EQ(w.statusList()->currentRow(), statusIndexOf(StudentAbsent));
    grid->setCurrentCell(0, 2);
    EXPECT_EQ(w.statusList()->currentRow(), -1);

    // Ctrl+Enter books the current cell; again removes the student's own temporary session.
    w.show();
    QTest::keyClick(grid, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(p.ids().isEmpty());
    // Ctrl+Return on row 0, column 2 adds a Temporary session for active student 10 without any
    // prompt.
    EXPECT_EQ(w.book().rows.at(0).cells[2].code, int(Temporary));
    EXPECT_EQ(grid->item(0, 2)->background().color(), QColor(0xFF, 0xFF, 0xD7));
    keepPicture(w, QStringLiteral("daily-book"));
    // Calling the add again on the same cell removes the student's own temporary session.
    w.addOrRemoveCurrent();
    EXPECT_FALSE(w.book().rows.at(0).cells[2].hasSession());

    // The status list changes the code of the session shown.
    grid->setCurrentCell(0, 1);
    // changeCurrentCode takes a list row, not a code, so the code goes through statusIndexOf
    // first.
    w.changeCurrentCode(statusIndexOf(StudentAbsent));
    EXPECT_EQ(w.book().rows.at(0).cells[1].code, int(StudentAbsent));

    // Day steps and the sex filter.
    QTest::keyClick(grid, Qt::Key_PageDown);
    // PageDown steps one day forward, and two PageUps bring the date back to today.
    EXPECT_EQ(w.date(), SolarDate::NextDay(tomorrow));
    QTest::keyClick(grid, Qt::Key_PageUp);
    QTest::keyClick(grid, Qt::Key_PageUp);
    EXPECT_EQ(w.date(), today);
    QTest::keyClick(grid, Qt::Key_F11);
    EXPECT_EQ(w.date(), today);
    // The sex filter with data 0 leaves a single educator row.
    w.sexList()->setCurrentIndex(w.sexList()->findData(0));
    EXPECT_EQ(grid->rowCount(), 1);

    // The context menu in its order.
    QStringList entries;
    // Separators are skipped, and only the first 11 entry texts are compared.
    for (QAction *a : w.contextMenu()->actions())
        if (!a->isSeparator())
            entries << a->text();
    EXPECT_EQ(entries.mid(0, 11),
              (QStringList{"تغییر تاریخ", "تغییر هنرجوی فعال", "نمایش دفتر فردا", "نمایش دفتر دیروز",
                           "نمایش مشخصات هنرجو", "نمایش دفتر امروز", "حذف کامل جلسه",
                           "نمایش و چاپ دفتر روزانه جلسات شهر", "نمایش آماری جلسات",
                           "نمایش وضعیت هنرجو", "جابجایی هنرجو"}));
    settings::setNumber(QStringLiteral("ShowTSStdID"), 0);
    settings::setNumber(QStringLiteral("HighlightDebits"), 0);
}

TEST_P(BookWindowsTest, SessionListsDeleteAndChangeTheRowShown)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // Two rows share id 5 in the same slot: one cancelled for student 10 and one booked for
    // student 11.
    addSession(db, named(session(5, 10, 1, tomorrow, CancelledByStudent, 800, 1000)));
    addSession(db, named(session(5, 11, 1, tomorrow, Booked, 800, 1000)));
    addSession(db, named(session(6, 10, 2, yesterday, Booked, 700, 900)));

    // The single Yes answers the delete's confirmation.
    ScriptedPrompter p({Answer::Yes});
    StudentSessionsWindow students(db, p, 10, QStringLiteral("علی رضایی"));
    EXPECT_EQ(students.windowTitle(), QStringLiteral("جلسات - علی رضایی"));
    ASSERT_EQ(students.rows().size(), 2);
    // The cancelled session is left out of the first count and kept in the total.
    EXPECT_EQ(students.footer()->text(), QStringLiteral("تعداد جلسات موثر: 1 / تعداد کل جلسات: 2"));
    keepPicture(students, QStringLiteral("student-sessions"));
    students.selectRow(1); // tomorrow's cancelled row
    ASSERT_EQ(students.rows().at(1).id, 5);
    // Only student 10's row goes: the database keeps 2 sessions and student 11's row with id 5
    // comes first.
    students.deleteSelected();
    EXPECT_EQ(students.rows().size(), 1);
    ASSERT_EQ(allSessions(db).size(), 2);
    EXPECT_EQ(allSessions(db).at(0).StudentID, 11);

    ScriptedPrompter q;
    EducatorSessionsWindow educators(db, q, 1);
    // The year list is found by its data, while the month list is indexed directly by month
    // number.
    educators.yearList()->setCurrentIndex(educators.yearList()->findData(year));
    educators.monthList()->setCurrentIndex(month);
    EXPECT_EQ(educators.windowTitle(), QStringLiteral("جلسات مربی - (1) حسن مربی"));
    // Only student 11's booked session of educator 1 falls in that month.
    ASSERT_EQ(educators.rows().size(), 1);
    keepPicture(educators, QStringLiteral("educator-sessions"));
    // The picker returns EducatorAbsent without showing a dialog.
    educators.setCodePicker([](QWidget *) { return std::optional<int>(EducatorAbsent); });
    educators.selectRow(0);
    educators.changeSelectedCode();
    ASSERT_EQ(educators.rows().size(), 1);
    EXPECT_EQ(educators.rows().first().code, int(EducatorAbsent));
    EXPECT_EQ(q.shown().size(), 1); // the replacement reminder
    // Excluding EducatorAbsent hides the one row, which now has that code.
    educators.excludedList()->setCurrentIndex(educators.excludedList()->findData(int(EducatorAbsent)));
    EXPECT_TRUE(educators.rows().isEmpty());
}

ZV_SESSION_BACKENDS(BookWindowsTest);

TEST_P(BookWindowsTest, PrintedProgrammeAndWorkReportOfTheDayOpenInTheViewer)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    addSession(db, named(session(1, 11, 1, tomorrow, Booked, 800, 1000)));
    addSession(db, named(session(2, 10, 2, tomorrow, StudentAbsent, 700, 900)));
    DayBook book;
    // Loads tomorrow's book with an empty filter, the same data the windows show.
    ASSERT_TRUE(loadDayBook(db, tomorrow, {}, book));

    // The lambda returns a string, so it checks the open with EXPECT; an ASSERT would not compile
    // in a lambda that returns a value.
    auto source = [](const char *name) {
        QFile f(QStringLiteral(ZV_SOURCE_DIR "/resources/templates/") + QLatin1String(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    };
    // The header's time text, 10:00, is what the stamp checks below look for on paper.
    const ProgrammeHeader header{QStringLiteral("آموزشگاه رانندگی نمونه"), QStringLiteral("10:00"), true};
    const QString programme = buildDailyProgramme(book, source("1057-EduWorkProgram.html"), header);
    const QString work = buildWorkReport(book, source("report.html"), source("dailyworkrow.html"), header,
                                         {}, QString());
    // The programme writes the id in brackets before the name, while the work report writes the
    // bare id.
    ASSERT_TRUE(programme.contains(QStringLiteral("(11) رضا کریمی")));
    ASSERT_TRUE(work.contains(QStringLiteral("11 رضا کریمی")));

    QTemporaryDir dir;
    const QString programmeFile = dir.filePath(QStringLiteral("eduworkprogram.nrfx"));
    const QString workFile = dir.filePath(QStringLiteral("dailywork.nrfx"));
    // Both pages are written as report files, then opened in viewers and printed from those files.
    ASSERT_TRUE(reports::WriteReportFile(programme, programmeFile));
    ASSERT_TRUE(reports::WriteReportFile(work, workFile));
    ScriptedPrompter p;
    reports::ReportViewer programmeViewer(programmeFile, p);
    EXPECT_TRUE(programmeViewer.browser()->toPlainText().contains(QStringLiteral("رضا کریمی")));
    keepPicture(programmeViewer, QStringLiteral("daily-programme"));
    reports::ReportViewer workViewer(workFile, p);
    EXPECT_TRUE(workViewer.browser()->toPlainText().contains(QStringLiteral("کارکرد روزانه مربیان")));
    keepPicture(workViewer, QStringLiteral("daily-work"));

    // On paper, read from the PDF: the first educator's block is the right one of its row, each
    // stamp's label stands right of its time, and a work row reads from the educator's name on
    // the right to his sessions on the left.
    struct Paper {
        // In each pair, the first word must stand to the right of the second on the printed page.
        QString file;
        QList<std::pair<QString, QString>> rightOfLeft;
    } papers[] = {
        {programmeFile, {{QStringLiteral("حسن"), QStringLiteral("نوری")}, {QStringLiteral("تهیه"), QStringLiteral("10:00")}}},
        {workFile, {{QStringLiteral("حسن"), QStringLiteral("کریمی")}, {QStringLiteral("گزارش"), QStringLiteral("10:00")}}},
    };
    for (const Paper &paper : papers) {
        const QString pdfPath = paper.file + QStringLiteral(".pdf");
        // Prints each report file to a high-resolution PDF next to it, and the PDF's words are
        // then read back with their positions.
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(pdfPath);
        ASSERT_TRUE(reports::printReportFileDirectly(paper.file, &pdf));
        const QList<PdfWord> words = pdfWords(pdfPath);
        // An empty word list means pdftotext could not read the PDF, and the test stops there.
        ASSERT_FALSE(words.isEmpty()) << "pdftotext could not read " << pdfPath.toStdString();
        // Lists every pair whose first word does not lie to the right of the second.
        const QStringList faults = rightToLeftFaults(words, paper.rightOfLeft);
        EXPECT_TRUE(faults.isEmpty()) << paper.file.toStdString() << ": " << faults.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_P(BookWindowsTest, DailyBookSetsAMissingShiftAndRestoresARefusedCode)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    addSession(db, named(session(1, 11, 1, tomorrow, Booked, 800, 1000)));

    // Educator 3 has no shift: the book asks, the shift dialog sets one, the book is rebuilt and
    // the add continues with its checks (a female educator never teaches a male student).
    ScriptedPrompter p({Answer::Yes});
    DailyBookWindow w(db, p, active(), tomorrow);
    int opened = 0;
    // The opener sets a shift starting at 700 for the asked educator and month, and reports
    // success only when setShift returns Done.
    w.setShiftDialogOpener([&](QWidget *, int educatorId, int y, int m) {
        ++opened;
        ScriptedPrompter quiet;
        return setShift(db, {educatorId, y, m, 700, 0, false}, quiet) == ShiftResult::Done;
    });
    // Row 2 is educator 3, the one without a shift.
    w.grid()->setCurrentCell(2, 0);
    w.addOrRemoveCurrent();
    EXPECT_EQ(opened, 1);
    // The shift question comes first. After the rebuild the add is refused with 14136, and the
    // session count stays 1.
    EXPECT_EQ(p.ids(), (QList<int>{14044, 14136}));
    // Once the shift exists, the empty first position shows its hours, "7-9".
    EXPECT_EQ(w.grid()->item(2, 0)->text(), QStringLiteral("7-9"));
    EXPECT_EQ(allSessions(db).size(), 1);

    // Without right 35 the code is not changed and the list shows the session's code again.
    setMissingRights(db, {RightChangeSession});
    ScriptedPrompter refused;
    DailyBookWindow v(db, refused, active(), tomorrow);
    v.grid()->setCurrentCell(0, 1);
    // The list is moved by hand first, so the check below shows the window set it back.
    v.statusList()->setCurrentRow(statusIndexOf(CancelledByStudent));
    v.changeCurrentCode(statusIndexOf(CancelledByStudent));
    EXPECT_EQ(refused.ids(), (QList<int>{14062}));
    // After the refusal the list shows the session's own code again, Booked.
    EXPECT_EQ(v.statusList()->currentRow(), statusIndexOf(Booked));
    // The stored code is unchanged in TransactID.
    EXPECT_EQ(allSessions(db).first().TransactID, int(Booked));
}

// The daily book opened from the menu picks its active student through the student search the
// program gives it; a search that chose nobody leaves the active student as it was.
TEST_P(BookWindowsTest, DailyBookFromTheMenuPicksTheActiveStudentThroughTheSearch)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    Database &db = tdb.db();
    ASSERT_NO_FATAL_FAILURE(prepare(db));
    // The picker returns this id, and the test sets it to 0 before the second click to stand for a
    // search that chose nobody.
    int chosen = 11;
    int asked = 0;
    RecordingNavigator navigator;
    navigator.studentPicker = [&] {
        ++asked;
        return chosen;
    };
    QStringList headings;
    // The timer fires once openDailyBook runs its own event loop. The book is looked for as the
    // active modal widget, then among top-level widgets; if none is found, any modal is closed so
    // the test cannot hang.
    QTimer::singleShot(0, [&] {
        auto *book = qobject_cast<DailyBookWindow *>(QApplication::activeModalWidget());
        if (!book) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *b = qobject_cast<DailyBookWindow *>(w))
                    book = b;
        }
        if (!book) {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
            return;
        }
        book->studentButton()->click();
        headings << book->studentButton()->text();
        // With 0 chosen, the second click must leave the heading as it was.
        chosen = 0;
        book->studentButton()->click();
        headings << book->studentButton()->text();
        // Rejecting ends the book's loop so openDailyBook returns.
        book->reject();
    });
    ScriptedPrompter p;
    commands::openDailyBook(db, p, nullptr);
    // The search is asked once per click.
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(headings.size(), 2);
    EXPECT_TRUE(headings[0].contains(QStringLiteral("رضا کریمی"))) << headings[0].toStdString();
    EXPECT_EQ(headings[1], headings[0]);
}
