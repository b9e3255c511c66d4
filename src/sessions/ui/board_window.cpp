/*
 * Shows one educator's month as a grid of days by shift positions and hands every click and key to
 * the sessions board commands, refilling the grid when they report a change. The constructor
 * builds the lists, a row of command buttons each paired with a keyboard shortcut, and the grid,
 * then calls fill(). fill() reads the educator, refuses a debtor, makes sure a monthly shift
 * exists, reads the sessions into a BoardMonth, marks the slots with waiting candidates and
 * paints. m_filling is set while a fill or list change runs, so the lists' signals, clicks and
 * shortcuts that arrive meanwhile are ignored. The allocation window is created on the first F4
 * and refills this board each time it books.
 */
#include "board_window.h"

#include "allocation_window.h"
#include "controls/ui/window_size.h"
#include "educator_list.h"
#include "session_dialog.h"
#include "shift_dialog.h"
#include "waiting_hooks.h"

#include "base/navigator.h"
#include "base/prompter.h"
#include "base/settings.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "data/tables.h"
#include "reports/report_paths.h"
#include "reports/ui/grid_printing.h"
#include "sessions/code_change.h"
#include "sessions/session_codes.h"
#include "users/permissions.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace sessions;

namespace {

// Lower end of the year list, which runs up to SolarDate::kLastYear; a year outside that range is
// not found by findData, and the list falls back to its first entry.
constexpr int kFirstYear = 1384;

// Unpacks a 0xRRGGBB value and ignores the top byte: 0x00FF8000 gives red 255, green 128, blue 0.
QColor rgb(quint32 value)
{
    return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

// Each line of a cell is isolated in its own direction, so that "8:00-10:00" keeps its order
// inside the right-to-left grid and page.
QString shownText(const QString &text)
{
    // An isolate ends at a paragraph break, so each line gets its own pair of U+2068 (first strong
    // isolate) and U+2069 (pop directional isolate).
    QStringList lines = text.split(QLatin1Char('\n'));
    // Empty lines are left bare, so an empty cell stays an empty string.
    for (QString &line : lines)
        if (!line.isEmpty())
            line = QChar(0x2068) + line + QChar(0x2069);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

BoardWindow::BoardWindow(Database &db, Prompter &prompter, const ActiveStudent &student,
                         int initialEducator, int initialYear, int initialMonth, Mode mode,
                         QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_student(student), m_mode(mode)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("انتخاب ساعت"));
    setObjectName(QStringLiteral("boardWindow"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    // A missing or non-positive setting gives a target of 10 sessions; it reaches the commands
    // through context().
    const qint64 target = settings::number(QStringLiteral("DefSessionCount"));
    m_sessionTarget = target > 0 ? int(target) : 10;
    // Any nonzero value hides the past days; done() writes the choice back as 1 or 0.
    m_hidePastDays = settings::number(QStringLiteral("ShowBeforeDays")) != 0;

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("heading"));
    QFont f = m_heading->font();
    f.setBold(true);
    m_heading->setFont(f);

    m_educators = new QComboBox(this);
    m_educators->setObjectName(QStringLiteral("educatorComboBox"));
    addEducatorChoices(m_educators, db, sessions::EducatorScope::ActiveOnly);
    // findData gives -1 when the educator is not among the active ones, and qMax turns that into
    // the first educator.
    m_educators->setCurrentIndex(qMax(0, m_educators->findData(initialEducator)));

    m_years = new QComboBox(this);
    m_years->setObjectName(QStringLiteral("yearComboBox"));
    for (int y = kFirstYear; y <= SolarDate::kLastYear; ++y)
        m_years->addItem(QString::number(y), y);
    m_months = new QComboBox(this);
    m_months->setObjectName(QStringLiteral("monthComboBox"));
    for (int m = 1; m <= 12; ++m)
        m_months->addItem(SolarDate::MonthName(m), m);
    m_years->setCurrentIndex(qMax(0, m_years->findData(initialYear)));
    // The month is clamped rather than looked up: 0 selects the first month and 13 selects the
    // twelfth.
    m_months->setCurrentIndex(qBound(0, initialMonth - 1, 11));

    m_studentField = new QLineEdit(this);
    m_studentField->setObjectName(QStringLiteral("studentField"));
    m_studentField->setMaximumWidth(90);
    m_studentField->setPlaceholderText(QStringLiteral("کد هنرجو"));
    // The student field is shown only in Normal mode, and it is laid out only in that mode.
    m_studentField->setVisible(mode == Mode::Normal);
    if (student.id > 0)
        m_studentField->setText(QString::number(student.id));
    // Text that is not a number converts to 0, which clears the active student.
    connect(m_studentField, &QLineEdit::returnPressed, this,
            [this] { setActiveStudent(m_studentField->text().toInt()); });

    auto *lists = new QHBoxLayout;
    lists->addWidget(new QLabel(QStringLiteral("مربی:"), this));
    lists->addWidget(m_educators, 1);
    lists->addWidget(new QLabel(QStringLiteral("سال:"), this));
    lists->addWidget(m_years);
    lists->addWidget(new QLabel(QStringLiteral("ماه:"), this));
    lists->addWidget(m_months);
    if (mode == Mode::Normal) {
        lists->addWidget(new QLabel(QStringLiteral("هنرجو:"), this));
        lists->addWidget(m_studentField);
    }

    // The commands, each on a button whose tooltip names its key, and on the key itself.
    auto *commands = new QHBoxLayout;
    // Each command gets a button and a shortcut with the same action. Editing commands are off in
    // ViewOnly mode. The shortcut also does nothing while a fill runs.
    auto command = [&](const QString &hint, const QString &key, std::function<void()> action,
                       bool editing) {
        auto *b = new QToolButton(this);
        b->setText(key);
        b->setObjectName(QStringLiteral("key_") + key);
        b->setToolTip(hint + QLatin1Char('\n') + key);
        // The shortcut checks b->isEnabled(), so disabling the button also silences its key.
        b->setEnabled(!(editing && m_mode == Mode::ViewOnly));
        connect(b, &QToolButton::clicked, this, action);
        commands->addWidget(b);
        auto *s = new QShortcut(QKeySequence(key), this);
        connect(s, &QShortcut::activated, this, [this, b, action] {
            if (b->isEnabled() && !m_filling)
                action();
        });
    };
    command(QStringLiteral("نمایش مشخصات جلسات انتخاب شده و یا افزودن یک جلسه جدید"),
            QStringLiteral("Ins"), [this] { insertSelected(); }, true);
    command(QStringLiteral("فعال کردن جلسات موقت"), QStringLiteral("F2"), [this] { activate(); }, true);
    command(QStringLiteral("حذف کلیه جلسات هنرجوی فعال"), QStringLiteral("F3"),
            [this] { deleteTemporaries(); }, true);
    command(QStringLiteral("انتخاب ساعت هوشمند"), QStringLiteral("F4"), [this] { toggleAllocation(); }, true);
    command(QStringLiteral("ادامه انتخاب ساعت هوشمند"), QStringLiteral("F9"), [this] { continueAllocation(); },
            true);
    // F5 runs only when a sessions opener was set and a student is active.
    command(QStringLiteral("نمایش جلسات هنرجوی فعال"), QStringLiteral("F5"), [this] {
        if (m_openStudentSessions && m_student.id > 0)
            m_openStudentSessions(this, m_student.id);
    }, false);
    command(QStringLiteral("نمایش وضعیت هنرجوی انتخاب شده"), QStringLiteral("F6"), [this] {
        const BoardSlot *cell = selectedSlot();
        if (cell && cell->studentId > 0)
            Navigator::current().openStatusPage(this, cell->studentId);
    }, false);
    command(QStringLiteral("تعیین شیفت کاری مربی"), QStringLiteral("F7"), [this] {
        // F7 refills only when the shift opener reports a change.
        if (m_openShift && educatorId() > 0 && m_openShift(this, educatorId(), year(), monthNumber()))
            fill();
    }, false);
    command(QStringLiteral("جابجایی هنرجوی فعال با هنرجوی انتخاب شده"), QStringLiteral("F8"),
            [this] { swapStudent(); }, true);
    command(QStringLiteral("پرش به ماه جاری"), QStringLiteral("F11"), [this] {
        const SolarDate today = SolarDate::Today();
        showMonth(today.Year(), today.Month());
    }, false);
    command(QStringLiteral("نمایش اطلاعات مربی"), QStringLiteral("F12"), [this] {
        if (educatorId() > 0)
            Navigator::current().openEducatorRecord(this, educatorId());
    }, false);
    command(QStringLiteral("نمایش و چاپ برنامه کار ماهانه مربی"), QStringLiteral("Ctrl+F2"),
            [this] { printMonth(); }, false);
    command(QStringLiteral("نمایش برنامه کار ماه قبل این مربی"), QStringLiteral("Home"), [this] {
        const BoardMonthStep s = previousBoardMonth(year(), monthNumber());
        showMonth(s.year, s.month);
    }, false);
    command(QStringLiteral("نمایش برنامه کار ماه بعد این مربی"), QStringLiteral("End"), [this] {
        const BoardMonthStep s = nextBoardMonth(year(), monthNumber());
        showMonth(s.year, s.month);
    }, false);
    command(QStringLiteral("سال قبل"), QStringLiteral("Ctrl+Home"), [this] {
        const BoardMonthStep s = previousBoardYear(year(), monthNumber());
        showMonth(s.year, s.month);
    }, false);
    command(QStringLiteral("سال بعد"), QStringLiteral("Ctrl+End"), [this] {
        const BoardMonthStep s = nextBoardYear(year(), monthNumber());
        showMonth(s.year, s.month);
    }, false);
    command(QStringLiteral("مربی قبل"), QStringLiteral("PgUp"), [this] { stepEducator(-1); }, false);
    command(QStringLiteral("مربی بعد"), QStringLiteral("PgDown"), [this] { stepEducator(1); }, false);
    command(QStringLiteral("نمایش یا عدم نمایش روزهای گذشته"), QStringLiteral("1"),
            [this] { togglePastDays(); }, false);
    command(QStringLiteral("نمایش یادداشت مربوط به این برنامه این مربی"), QStringLiteral("D"), [this] {
        if (educatorId() > 0)
            Navigator::current().openBoardNote(this, educatorId(), year(), monthNumber());
    }, false);
    command(QStringLiteral("نوسازی جدول"), QStringLiteral("Ctrl+Q"), [this] { fill(); }, false);
    // The tooltips come from texts::get; the numbers are text ids, not keys.
    command(texts::get(15308), QStringLiteral("Ctrl+E"), [this] {
        if (educatorId() > 0)
            Navigator::current().saveCalendar(this, educatorId(), 0);
    }, false);
    command(texts::get(15528), QStringLiteral("Ctrl+G"), [this] { offerSelected(); }, true);
    command(texts::get(15540), QStringLiteral("Ctrl+Shift+G"),
            [this] { Navigator::current().openWishDialog(this, m_student.id); }, true);
    commands->addStretch(1);

    // Columns are fixed at kPositions; rows are set by paint() to the month's day count and to 0
    // by clearGrid().
    m_grid = new QTableWidget(0, kPositions, this);
    m_grid->setObjectName(QStringLiteral("boardGrid"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setWordWrap(true);
    // A label too long for its cell keeps its start and its end (the name and the student's
    // number); the whole label is the cell's tool tip.
    m_grid->setTextElideMode(Qt::ElideMiddle);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->verticalHeader()->setSectionsClickable(true);
    m_grid->verticalHeader()->setDefaultSectionSize(38);
    m_grid->verticalHeader()->setMinimumWidth(80);
    // Wheel events on the viewport go through eventFilter, which scrolls by whole rows.
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // A right click on a cell is ignored; only left clicks act, with the modifiers held at
        // that moment.
        if (QApplication::mouseButtons() & Qt::RightButton)
            return;
        clickCell(row, column, QApplication::keyboardModifiers());
    });
    connect(m_grid->verticalHeader(), &QHeaderView::sectionClicked, this,
            [this](int row) { clickDayLabel(row, QApplication::keyboardModifiers()); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { clickPositionLabel(column, QApplication::keyboardModifiers()); });
    auto *enter = new QShortcut(QKeySequence(Qt::Key_Return), m_grid);
    // With a widget context, Enter acts only while the grid has focus. It acts like a plain click
    // on the current cell, so Ctrl and Alt have no effect through it.
    enter->setContext(Qt::WidgetShortcut); // the student field keeps its own Enter
    connect(enter, &QShortcut::activated, this, [this] {
        if (!m_grid->selectedItems().isEmpty())
            clickCell(m_grid->currentRow(), m_grid->currentColumn(), Qt::NoModifier);
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addLayout(lists);
    layout->addLayout(commands);
    layout->addWidget(m_grid, 1);
    m_statusLine = new QLabel(this);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    layout->addWidget(m_statusLine);
    // 1340 by 720 is the wanted size, fitted within the screen.
    controls::resizeWithinScreen(this, QSize(1340, 720));

    // The default shift opener runs ShiftDialog modally and reports whether it changed anything.
    // setShiftDialogOpener can replace it, and fill() uses it in its missing-shift loop.
    m_openShift = [this](QWidget *parent, int educator, int y, int m) {
        ShiftDialog dialog(m_db, m_prompter, educator, y, m, parent);
        dialog.exec();
        return dialog.changed();
    };

    // Each list change refills, except while showMonth or fill itself set m_filling. That lets
    // showMonth change both year and month with a single read.
    for (QComboBox *list : {m_educators, m_years, m_months})
        connect(list, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_filling)
                fill();
        });

    // Opening: the debt warning, then the month.
    if (m_student.id > 0)
        checkDebt(m_db, m_student.id, DebtCheck::Warn, m_prompter);
    // The first fill comes last, after every widget and the shift opener exist.
    fill();
}

int BoardWindow::educatorId() const
{
    // currentData() of an empty list gives an invalid variant, which converts to 0.
    return m_educators->currentData().toInt();
}

int BoardWindow::year() const
{
    return m_years->currentData().toInt();
}

int BoardWindow::monthNumber() const
{
    return m_months->currentData().toInt();
}

BoardContext BoardWindow::context() const
{
    // A fresh copy of the educator, the student and the board state on each call, for the command
    // functions to decide on.
    BoardContext b;
    b.educator = m_educator;
    b.student = m_student;
    b.state.viewOnly = m_mode == Mode::ViewOnly;
    b.state.sessionTarget = m_sessionTarget;
    return b;
}

void BoardWindow::updateHeading()
{
    QString name;
    // With ShowRevStdName set, the family name comes first; otherwise fullName() is used.
    if (m_student.id > 0)
        name = settings::flag(QStringLiteral("ShowRevStdName"))
                   ? m_student.family + QLatin1Char(' ') + m_student.name
                   : m_student.fullName();
    m_heading->setText(QStringLiteral("برنامه کار مربی: ") + m_educatorName
                       + (name.isEmpty() ? QString() : QStringLiteral("     هنرجو: ") + name));
}

bool BoardWindow::refreshEducator()
{
    // The educator is reset before reading, so a failed read leaves id 0, and fill() then shows an
    // empty grid.
    m_educator = EducatorInfo();
    m_educatorName.clear();
    if (educatorId() <= 0 || !readEducatorInfo(m_db, educatorId(), m_educator))
        return false;
    m_educatorName = m_educators->currentText();
    return true;
}

void BoardWindow::setActiveStudent(int studentId)
{
    ActiveStudent s;
    // A failed read falls back to no active student, so the field is cleared rather than keeping a
    // code nobody matches.
    if (studentId > 0 && !readActiveStudent(m_db, studentId, s))
        s = ActiveStudent();
    m_student = s;
    m_studentField->setText(s.id > 0 ? QString::number(s.id) : QString());
    fill();
}

void BoardWindow::clearGrid()
{
    // Resetting the month sets its day count to 0, which slotAt, clickPositionLabel and printMonth
    // treat as no month.
    m_month = BoardMonth();
    m_waitingMarks.clear();
    m_statusLine->clear();
    m_grid->clearContents();
    m_grid->setRowCount(0);
    // Blank header items replace the position labels of the previous month.
    for (int c = 0; c < kPositions; ++c)
        m_grid->setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
}

void BoardWindow::fill()
{
    // Re-entry guard: a list signal, a prompt or a dialog opened during the fill could otherwise
    // start a second fill over a half-built month.
    if (m_filling)
        return;
    // Every return below clears m_filling first. Left set, it would block fill, clicks and
    // shortcuts for good.
    m_filling = true;
    // The allocation window, once created, follows the board's active student on every refill.
    if (m_allocation)
        m_allocation->setStudent(m_student);
    refreshEducator();
    updateHeading();
    // Options are rebuilt from the settings on each fill, so a changed setting shows on the next
    // refill.
    m_options = BoardOptions::fromSettings(m_mode == Mode::ViewOnly, m_student.id);
    const bool viewOnly = m_mode == Mode::ViewOnly;
    // A debtor's board stays empty when debt forbids booking.
    if (!viewOnly && m_student.id > 0) {
        // In refusing mode a failing outcome empties the grid, and its message is shown only after
        // the guard is cleared.
        if (const Outcome debt = checkDebt(m_db, m_student.id, DebtCheck::Refuse, m_prompter); !debt.ok()) {
            clearGrid();
            m_filling = false;
            debt.show(m_prompter);
            return;
        }
    }
    if (m_educator.id == 0) {
        clearGrid();
        m_filling = false;
        return;
    }
    MonthShift shift = educatorMonthShift(m_db, m_educator.id, year(), monthNumber());
    // Without a shift the user is asked to set one, again until there is one or the answer is No.
    while (!shift.exists && !viewOnly) {
        clearGrid();
        if (m_prompter.show(14044, texts::TitleMessage, Icon::Question, Buttons::YesNo) != Answer::Yes
            || !m_openShift)
            break;
        m_openShift(this, m_educator.id, year(), monthNumber());
        shift = educatorMonthShift(m_db, m_educator.id, year(), monthNumber());
    }
    if (!shift.exists) {
        clearGrid();
        m_filling = false;
        return;
    }
    QVector<BoardRow> rows;
    const int today = SolarDate::TodayValue();
    // A failed read empties the grid and reports a database error instead of painting a partial
    // month.
    if (!readBoardRows(m_db, m_educator.id, year(), monthNumber(), rows, StudentFieldDays::forBoard(m_options, today))) {
        clearGrid();
        m_filling = false;
        m_prompter.databaseError();
        return;
    }
    m_month = buildBoardMonth(m_educator.id, year(), monthNumber(), shift, rows, m_options, today);
    // The free slots that waiting students would take: one read for the month.
    m_waitingMarks.clear();
    // Marks come only from the waiting list's hook when it is set, and never in ViewOnly mode.
    if (!viewOnly && WaitingHooks::current().monthMarks)
        m_waitingMarks = WaitingHooks::current().monthMarks(m_db, m_educator.id, year(), monthNumber());
    paint();
    m_filling = false;
    // The later registrations are counted on the status line, not in a box after every refill.
    m_statusLine->setText(m_options.diffColourDate > 0
                              ? laterRegistrationCountText(m_options.diffColourDate, m_month.laterRegistrations)
                              : QString());
}

void BoardWindow::paint()
{
    const int days = m_month.days;
    m_grid->setRowCount(days);
    for (int p = 1; p <= kPositions; ++p)
        m_grid->setHorizontalHeaderItem(p - 1, new QTableWidgetItem(m_month.positionLabel(p)));
    const SolarDate today = SolarDate::Today();
    // Past days can be hidden only in the month that contains today.
    const bool currentMonth = today.Year() == m_month.year && today.Month() == m_month.month;
    const QColor fixed(0xD4, 0xD0, 0xC8); // the fixed cells of a grid
    for (int day = 1; day <= days; ++day) {
        auto *label = new QTableWidgetItem(m_month.dayLabel(day));
        if (m_month.isFriday(day))
            label->setForeground(Qt::red);
        m_grid->setVerticalHeaderItem(day - 1, label);
        for (int p = 1; p <= kPositions; ++p) {
            const BoardSlot &cell = m_month.cell(day, p);
            auto *item = new QTableWidgetItem(shownText(cell.text));
            // The raw text stays under UserRole, while the shown text carries the direction marks.
            item->setData(Qt::UserRole, cell.text);
            if (!cell.text.isEmpty())
                item->setToolTip(item->text());
            item->setTextAlignment(Qt::AlignCenter);
            item->setBackground(cell.fixedBackground ? fixed : rgb(cell.background));
            // Marks use the key day * 10 + position: day 12, position 3 gives 123. A mark
            // overrides the cell's colour and tooltip and flags the item under UserRole + 1.
            if (m_waitingMarks.contains(day * 10 + p)) {
                item->setBackground(rgb(kWaitingMarkColour));
                item->setToolTip(texts::get(15527));
                item->setData(Qt::UserRole + 1, true);
            }
            item->setForeground(cell.redText ? QColor(Qt::red) : QColor(Qt::black));
            m_grid->setItem(day - 1, p - 1, item);
        }
        // On day 15 of the current month with hiding on, rows 0 to 13 (days 1 to 14) are hidden;
        // other months show every day.
        m_grid->setRowHidden(day - 1, currentMonth && m_hidePastDays && day < today.Day());
    }
}

const BoardSlot *BoardWindow::slotAt(int row, int column) const
{
    // Grid rows and columns are 0-based and the month's days and positions 1-based. Anything
    // outside the month, including an empty one, gives null.
    if (row < 0 || row >= m_month.days || column < 0 || column >= kPositions)
        return nullptr;
    return &m_month.cell(row + 1, column + 1);
}

const BoardSlot *BoardWindow::selectedSlot() const
{
    // With nothing selected the current row and column can still point at a cell, so selection is
    // checked first.
    if (m_grid->selectedItems().isEmpty())
        return nullptr;
    return slotAt(m_grid->currentRow(), m_grid->currentColumn());
}

void BoardWindow::clickCell(int row, int column, Qt::KeyboardModifiers modifiers)
{
    const BoardSlot *found = slotAt(row, column);
    if (m_filling || !found)
        return;
    // A copy, so the cell's data stays valid if a refill rebuilds m_month while it is still in
    // use.
    const BoardSlot cell = *found;
    if (modifiers & Qt::ControlModifier) {
        // Ctrl-click blocks or unblocks the cell, and afterBlock decides whether to refill.
        afterBlock(blockOrUnblockCell(m_db, context(), cell, m_prompter));
        return;
    }
    if (modifiers & Qt::AltModifier) {
        const CodePicker picker = m_pickCode;
        // The window's picker is wrapped so the board is its parent; with no picker set, the
        // command gets no code.
        const sessions::CodePicker pick = [this, picker]() -> std::optional<int> {
            return picker ? picker(this) : std::nullopt;
        };
        afterBlock(altClickCell(m_db, context(), cell, pick, m_prompter));
        return;
    }
    // Without an active student, a free slot with waiting candidates offers them.
    if (m_student.id == 0 && m_mode == Mode::Normal && m_waitingMarks.contains(cell.date % 100 * 10 + cell.position)) {
        offerSlot(cell);
        return;
    }
    const BoardClickResult r = boardClick(m_db, context(), cell, m_prompter);
    // Beeps when adding reached the session target.
    if (r.add.targetReached)
        QApplication::beep();
    if (r.action == BoardAction::OpenSessionDialog)
        openSessionDialog(cell);
    else if (r.action == BoardAction::Refill)
        fill();
}

bool BoardWindow::offerSlot(const BoardSlot &cell)
{
    const WaitingHooks &hooks = WaitingHooks::current();
    // Only an open, untaken slot is offered, and only when the hook is set and the board is not
    // view-only.
    if (!hooks.offerSlot || m_mode == Mode::ViewOnly || cell.kind != SlotKind::Open || cell.taken)
        return false;
    const bool booked = hooks.offerSlot(this, m_db, m_prompter, m_educator.id, cell.date, cell.position);
    if (booked)
        fill();
    return booked;
}

void BoardWindow::offerSelected()
{
    if (const BoardSlot *cell = selectedSlot())
        offerSlot(*cell);
}

void BoardWindow::clickDayLabel(int row, Qt::KeyboardModifiers modifiers)
{
    // Day labels act only with Ctrl held and only on a row of the month.
    if (m_filling || !(modifiers & Qt::ControlModifier) || row < 0 || row >= m_month.days)
        return;
    afterBlock(blockDay(m_db, context(), m_month, row + 1, m_prompter));
}

void BoardWindow::clickPositionLabel(int column, Qt::KeyboardModifiers modifiers)
{
    // Position labels act only with Ctrl held and only when a month is shown.
    if (m_filling || !(modifiers & Qt::ControlModifier) || m_month.days == 0)
        return;
    afterBlock(blockPosition(m_db, context(), m_month, column + 1, m_prompter));
}

void BoardWindow::afterBlock(BlockResult r)
{
    // Refills on Done, Gone or DatabaseError; any other result leaves the grid as it is.
    if (r == BlockResult::Done || r == BlockResult::Gone || r == BlockResult::DatabaseError)
        fill();
}

void BoardWindow::insertSelected()
{
    const BoardSlot *found = selectedSlot();
    if (m_filling || !found)
        return;
    const BoardSlot cell = *found;
    switch (boardInsert(m_db, context(), cell, m_prompter)) {
    case BoardAction::OpenSessionDialog:
        openSessionDialog(cell);
        break;
    case BoardAction::Refill:
        fill();
        break;
    case BoardAction::Nothing:
        break;
    }
}

void BoardWindow::openSessionDialog(const BoardSlot &cell)
{
    SessionDialog dialog(m_db, m_prompter, m_educator.id, cell.date, cell.startTime, cell.endTime,
                         m_student, this);
    // When the dialog cannot load the slot, the board is refilled instead of opening it.
    if (!dialog.loaded()) {
        fill();
        return;
    }
    dialog.exec();
    if (dialog.outcome() == SessionEditor::Confirm::Saved) {
        const SessionEditor &e = dialog.editor();
        // Changing the delay of an existing session offers to carry the new delay to the later
        // sessions, starting from its saved start time.
        if (!e.adding() && e.saved().Delay != e.initial().delay)
            offerDelayToLaterSessions(m_db, m_educator.id, cell.date, e.saved().StartTime,
                                      e.saved().Delay, m_prompter);
        const int code = e.saved().TransactID;
        // The bounds are strict: codes 2001 to 2998, plus EducatorAbsent and Repairs, show the
        // replacement reminder.
        if ((code > 2000 && code < 2999) || code == EducatorAbsent || code == Repairs)
            m_prompter.showText(replacementReminderText(), texts::TitleMessage, Icon::Information);
    }
    // The refill comes after the reminders, whether or not the dialog saved.
    if (dialog.needsRefresh())
        fill();
}

void BoardWindow::activate()
{
    if (activateFromBoard(m_db, context(), m_prompter))
        fill();
}

void BoardWindow::deleteTemporaries()
{
    if (m_mode == Mode::ViewOnly)
        return;
    // Refills only when the delete reports a nonzero result.
    if (deleteStudentTemporaries(m_db, m_student.id, m_prompter) != 0)
        fill();
}

void BoardWindow::swapStudent()
{
    const BoardSlot *cell = selectedSlot();
    if (m_mode == Mode::ViewOnly || !cell)
        return;
    // The right is checked after the cheap checks, so a refused mode or an empty selection asks
    // for nothing.
    if (!users::require(int(BoardRight::SwapStudent), m_prompter))
        return;
    // The active row of the slot only; a cancelled row names no one to swap with.
    ActiveStudent s;
    // The slot's student becomes the active student. An empty slot, a cancellation code or a
    // failed read changes nothing.
    if (cell->studentId == 0 || isCancellation(cell->code)
        || !readActiveStudent(m_db, cell->studentId, s))
        return;
    m_student = s;
    m_studentField->setText(QString::number(s.id));
    fill();
}

void BoardWindow::printMonth()
{
    if (m_month.days == 0)
        return;
    QList<QStringList> grid;
    QStringList header{QStringLiteral("روز")};
    for (int p = 1; p <= kPositions; ++p)
        header << m_month.positionLabel(p);
    grid << header;
    for (int day = 1; day <= m_month.days; ++day) {
        // Hidden past days are left out, so the printout matches the screen.
        if (m_grid->isRowHidden(day - 1))
            continue;
        QStringList row{m_month.dayLabel(day)};
        for (int p = 1; p <= kPositions; ++p)
            row << shownText(m_month.cell(day, p).text);
        grid << row;
    }
    reports::GridReportRequest request;
    request.subject = QStringLiteral("برنامه کار ماهانه - ") + m_educatorName;
    request.subtitle = SolarDate::MonthName(m_month.month) + QLatin1Char(' ') + QString::number(m_month.year);
    request.outputPath = ReportPaths::current().reports.eduWorkProgram;
    // users::hasPermission is passed for the printing step to check the user's rights.
    reports::printGrid(this, m_prompter, request, grid, &users::hasPermission);
}

void BoardWindow::showMonth(int y, int m)
{
    // m_filling suppresses the two list signals and is cleared before fill(), which would
    // otherwise return at once.
    m_filling = true;
    m_years->setCurrentIndex(qMax(0, m_years->findData(y)));
    m_months->setCurrentIndex(qBound(0, m - 1, 11));
    m_filling = false;
    fill();
}

void BoardWindow::stepEducator(int delta)
{
    const int index = m_educators->currentIndex() + delta;
    // Stepping past either end of the list does nothing; a valid step refills through the list's
    // signal.
    if (index >= 0 && index < m_educators->count())
        m_educators->setCurrentIndex(index);
}

void BoardWindow::togglePastDays()
{
    m_hidePastDays = !m_hidePastDays;
    // Refilling repaints, and paint() applies the new hiding to the rows.
    fill();
}

void BoardWindow::toggleAllocation()
{
    if (m_mode == Mode::ViewOnly || !users::require(int(BoardRight::Allocate), m_prompter))
        return;
    // F4 toggles: a visible allocation window is hidden, not destroyed, and keeps its fields.
    if (m_allocation && m_allocation->isVisible()) {
        m_allocation->hide();
        return;
    }
    if (!m_allocation) {
        // Created once with the board as parent; each booking it reports refills the board.
        m_allocation = new AllocationWindow(m_db, m_prompter, this);
        connect(m_allocation, &AllocationWindow::booked, this, &BoardWindow::fill);
    }
    m_allocation->setStudent(m_student);
    m_allocation->listEducators();
    m_allocation->selectEducator(educatorId());
    // Placed to the left of the board with an 8-pixel gap, its top level with the board's.
    m_allocation->move(geometry().left() - m_allocation->width() - 8, geometry().top());
    m_allocation->show();
}

void BoardWindow::continueAllocation()
{
    // F9 runs the allocation again only while its window is shown, after passing it the current
    // student.
    if (m_allocation && m_allocation->isVisible()) {
        m_allocation->setStudent(m_student);
        m_allocation->run();
    }
}

void BoardWindow::done(int result)
{
    // The allocation window is closed first so it goes with the board. The past-days choice is
    // saved for the next board.
    if (m_allocation)
        m_allocation->close();
    settings::setNumber(QStringLiteral("ShowBeforeDays"), m_hidePastDays ? 1 : 0);
    QDialog::done(result);
}

bool BoardWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel moves one row, five with Ctrl.
    if (watched == m_grid->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // Only the wheel's direction counts, not its size. One notch up without Ctrl scrolls by -1
        // single step and with Ctrl by -5. A purely horizontal wheel moves nothing, yet the event
        // is still consumed.
        const int steps = wheel->angleDelta().y() > 0 ? -1 : (wheel->angleDelta().y() < 0 ? 1 : 0);
        const int rows = (wheel->modifiers() & Qt::ControlModifier) ? 5 : 1;
        QScrollBar *bar = m_grid->verticalScrollBar();
        bar->setValue(bar->value() + steps * rows * bar->singleStep());
        // Returning true stops the grid's own wheel scrolling from also running.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
