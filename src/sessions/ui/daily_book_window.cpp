/*
 * Shows one day's session book as a grid, with one row per educator and one column per position,
 * next to a list of session codes. `reload` reads the day into `m_book` using the car-type,
 * educator-sex and debtor filters, adds the waiting-student marks, and `fill` rebuilds the grid
 * from it. Every action that may change data calls `reload` afterwards. Grid coordinates are
 * mapped to book cells through `currentRow` and `currentPosition`, where positions are 1-based.
 * `m_filling` keeps the code list from following the current cell mid-rebuild. Opening the
 * programme, work report and board relies on callbacks the owner sets; the shift and session
 * dialogs get default callbacks in the constructor.
 */
#include "daily_book_window.h"

#include "session_dialog.h"
#include "shift_dialog.h"
#include "waiting_hooks.h"

#include "base/navigator.h"
#include "base/prompter.h"
#include "base/settings.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/ui/month_calendar_dialog.h"
#include "reports/ui/grid_export.h"
#include "sessions/code_change.h"
#include "sessions/rights.h"
#include "sessions/session_codes.h"
#include "users/permissions.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace sessions;

namespace {

QColor rgb(quint32 v)
{
    // Splits a 0xRRGGBB value into its channels, e.g. 0x102030 gives 16, 32, 48; any bits above 24
    // are dropped.
    return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

} // namespace

DailyBookWindow::DailyBookWindow(Database &db, Prompter &prompter, const ActiveStudent &student,
                                 int initialDate, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_student(student)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("دفتر روزانه جلسات شهر"));
    setObjectName(QStringLiteral("dailyBookWindow"));
    // A date of 0 or below opens today.
    m_book.date = initialDate > 0 ? initialDate : SolarDate::TodayValue();

    m_studentButton = new QPushButton(this);
    m_studentButton->setObjectName(QStringLiteral("studentButton"));
    connect(m_studentButton, &QPushButton::clicked, this, &DailyBookWindow::changeActiveStudent);

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("dateLabel"));
    QFont f = m_heading->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    m_heading->setFont(f);

    m_carType = new QLineEdit(this);
    m_carType->setObjectName(QStringLiteral("carTypeField"));
    m_carType->setPlaceholderText(QStringLiteral("همه"));
    m_carType->setMaximumWidth(120);
    // Changing either filter re-reads the day, since `reload` builds the filter from these fields.
    connect(m_carType, &QLineEdit::editingFinished, this, &DailyBookWindow::reload);
    m_sex = new QComboBox(this);
    m_sex->setObjectName(QStringLiteral("sexComboBox"));
    m_sex->addItem(QStringLiteral("همه"), -1);
    m_sex->addItem(QStringLiteral("مرد"), 1);
    m_sex->addItem(QStringLiteral("زن"), 0);
    // The item data (-1, 1, 0) becomes `filter.sex` in `reload`.
    connect(m_sex, &QComboBox::currentIndexChanged, this, &DailyBookWindow::reload);

    auto *top = new QHBoxLayout;
    top->addWidget(m_studentButton);
    top->addStretch(1);
    top->addWidget(m_heading);
    top->addStretch(1);
    top->addWidget(new QLabel(QStringLiteral("نوع خودرو:"), this));
    top->addWidget(m_carType);
    top->addWidget(new QLabel(QStringLiteral("جنسیت مربی:"), this));
    top->addWidget(m_sex);

    // Grid column c shows position c + 1.
    m_grid = new QTableWidget(0, kPositions, this);
    m_grid->setObjectName(QStringLiteral("bookGrid"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setMouseTracking(true);
    m_grid->setWordWrap(true);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->verticalHeader()->setDefaultSectionSize(62);
    m_grid->verticalHeader()->setMinimumWidth(120);
    QStringList headers;
    for (int p = 1; p <= kPositions; ++p)
        headers << QString::number(p);
    m_grid->setHorizontalHeaderLabels(headers);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->setMinimumSize(900, 420);
    // The current cell keeps its code's colour and is framed instead.
    m_grid->setStyleSheet(QStringLiteral("QTableWidget::item:selected { border: 2px solid #1e5aa8; "
                                         "color: black; background: transparent; }"));
    // A double click acts on the current cell, which the click has already made current.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { addOrRemoveCurrent(); });
    connect(m_grid, &QTableWidget::cellEntered, this, &DailyBookWindow::showStatusLine);
    // Keeps the code list showing the code of the cell under the cursor.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { showCurrentStatus(); });

    m_status = new QListWidget(this);
    m_status->setObjectName(QStringLiteral("statusList"));
    m_status->setMaximumWidth(150);
    // List row i stands for status index i; the texts depend on the date and are refreshed in
    // `fill`.
    for (int i = 0; i < int(kStatusList.size()); ++i)
        m_status->addItem(statusText(i, m_book.date));
    connect(m_status, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { changeCurrentCode(m_status->row(item)); });

    auto *middle = new QHBoxLayout;
    middle->addWidget(m_grid, 1);
    middle->addWidget(m_status);

    m_statusLine = new QLabel(this);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addWidget(m_statusLine);

    // The context menu, in its order.
    m_menu = new QMenu(this);
    m_menu->addAction(QStringLiteral("تغییر تاریخ"), this, &DailyBookWindow::changeDate);
    m_menu->addAction(QStringLiteral("تغییر هنرجوی فعال"), this, &DailyBookWindow::changeActiveStudent);
    m_menu->addAction(QStringLiteral("نمایش دفتر فردا"), this, [this] { showDate(SolarDate::NextDay(date())); });
    m_menu->addAction(QStringLiteral("نمایش دفتر دیروز"), this, [this] { showDate(SolarDate::PrevDay(date())); });
    m_menu->addAction(QStringLiteral("نمایش مشخصات هنرجو"), this, &DailyBookWindow::showStudentRecord);
    m_menu->addAction(QStringLiteral("نمایش دفتر امروز"), this, [this] { showDate(SolarDate::TodayValue()); });
    m_menu->addAction(QStringLiteral("حذف کامل جلسه"), this, [this] { deleteCurrent(true); });
    m_menu->addAction(QStringLiteral("نمایش و چاپ دفتر روزانه جلسات شهر"), this, [this] {
        if (m_openProgramme)
            m_openProgramme(this, date());
    });
    m_menu->addAction(QStringLiteral("نمایش آماری جلسات"), this, &DailyBookWindow::showStatistics);
    m_menu->addAction(QStringLiteral("نمایش وضعیت هنرجو"), this, &DailyBookWindow::showStatusPage);
    m_menu->addAction(QStringLiteral("جابجایی هنرجو"), this, &DailyBookWindow::replaceCurrentStudent);
    m_menu->addAction(texts::get(15528), this, &DailyBookWindow::offerCurrent)
        ->setObjectName(QStringLiteral("waitingCandidatesAction"));
    // Opened for the active student's id, even when that id is 0.
    m_menu->addAction(texts::get(15540), this, [this] { Navigator::current().openWishDialog(this, m_student.id); })
        ->setObjectName(QStringLiteral("waitingWishAction"));
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("کارکرد روزانه مربیان"), this, [this] {
        if (m_openWorkReport)
            m_openWorkReport(this, date());
    });
    m_menu->addAction(QStringLiteral("برنامه کار مربی"), this, &DailyBookWindow::openBoard);
    m_menu->addAction(QStringLiteral("مشخصات جلسه"), this, &DailyBookWindow::openSessionDialog);
    m_menu->addAction(QStringLiteral("تعیین شیفت کاری مربی"), this, &DailyBookWindow::openShiftDialog);
    m_menu->addSeparator();
    // The day's grid as shown, each educator's row named first.
    for (const reports::ExportFormat format : {reports::ExportFormat::Xlsx, reports::ExportFormat::Csv})
        m_menu->addAction(reports::exportCommandText(format), this, [this, format] {
                  reports::GridReportRequest request;
                  request.subject = windowTitle() + QLatin1Char(' ') + SolarDate::ToText(date());
                  reports::exportGrid(this, m_prompter, request, *m_grid->model(), format, true);
              })
            ->setObjectName(format == reports::ExportFormat::Xlsx ? QStringLiteral("exportXlsxAction")
                                                                  : QStringLiteral("exportCsvAction"));
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_menu->popup(m_grid->viewport()->mapToGlobal(pos)); });

    // Lets `handleKey` see keys such as PageUp and Return before the grid uses them for
    // navigation.
    m_grid->installEventFilter(this);

    // Returns whether the shift dialog changed anything, which callers use to decide on a reload.
    m_openShift = [this](QWidget *parent, int educatorId, int year, int month) {
        ShiftDialog dialog(m_db, m_prompter, educatorId, year, month, parent);
        dialog.exec();
        return dialog.changed();
    };
    m_openSession = [this](QWidget *parent, const BookCell &cell, const ActiveStudent &student) {
        SessionDialog dialog(m_db, m_prompter, cell.educator.id, cell.date, cell.startTime,
                             cell.endTime, student, parent);
        // A cell the dialog cannot load still asks for a reload, so the book is re-read.
        if (!dialog.loaded())
            return true;
        dialog.exec();
        return dialog.needsRefresh();
    };

    // `setActiveStudent` fills only once rows are loaded, so `reload` does the first fill.
    setActiveStudent(student);
    reload();
}

void DailyBookWindow::setActiveStudent(const ActiveStudent &student)
{
    m_student = student;
    QString text = QStringLiteral("تغییر هنرجوی فعال");
    if (student.id != 0)
        text += QStringLiteral("\n(%1) ").arg(student.id) + student.fullName();
    m_studentButton->setText(text);
    // Refilled because cell colours depend on the active student's id.
    if (!m_book.rows.isEmpty())
        fill();
}

void DailyBookWindow::showDate(int date)
{
    // A date of 0 or below leaves the book on its current day.
    if (date <= 0)
        return;
    m_book.date = date;
    reload();
}

void DailyBookWindow::reload()
{
    // Kept so that, after a failed read resets the book, it stays on the requested day and stays
    // navigable.
    const int date = m_book.date;
    BookFilter filter;
    filter.carType = m_carType->text();
    filter.sex = m_sex->currentData().toInt();
    filter.debtors = settings::flag(QStringLiteral("HighlightDebits"));
    if (!loadDayBook(m_db, date, filter, m_book)) {
        m_prompter.databaseError();
        m_book = DayBook();
        m_book.date = date;
    }
    // The free slots that waiting students would take: one read for the day.
    m_waitingMarks.clear();
    // Without a `dayMarks` hook the day simply has no marks.
    if (WaitingHooks::current().dayMarks)
        m_waitingMarks = WaitingHooks::current().dayMarks(m_db, m_book.date);
    fill();
}

bool DailyBookWindow::offerCurrent()
{
    const DayBookCell *c = currentCell();
    const WaitingHooks &hooks = WaitingHooks::current();
    // Offers only a working, non-rest slot with a start time and no session; the return value says
    // whether it was booked.
    if (!c || !hooks.offerSlot || c->rest || c->startTime == 0 || c->hasSession())
        return false;
    const bool booked = hooks.offerSlot(this, m_db, m_prompter, m_book.rows.at(currentRow()).educator.id,
                                        m_book.date, c->position);
    if (booked)
        reload();
    return booked;
}

void DailyBookWindow::fill()
{
    m_filling = true;
    // The current cell is restored after the rebuild when its row still exists; a column of -1
    // becomes 0.
    const int keepRow = m_grid->currentRow();
    const int keepColumn = m_grid->currentColumn();
    const SolarDate day(m_book.date);
    QString heading = day.ToLongText(true, true);
    if (!m_book.holiday.isEmpty())
        heading += QStringLiteral(" - ") + m_book.holiday;
    m_heading->setText(heading);
    for (int i = 0; i < m_status->count(); ++i)
        m_status->item(i)->setText(statusText(i, m_book.date));

    const bool showId = settings::flag(QStringLiteral("ShowTSStdID"));
    const bool highlight = settings::flag(QStringLiteral("HighlightDebits"));
    m_grid->clearContents();
    m_grid->setRowCount(m_book.rows.size());
    for (int r = 0; r < m_book.rows.size(); ++r) {
        const DayBookRow &row = m_book.rows.at(r);
        m_grid->setVerticalHeaderItem(r, new QTableWidgetItem(row.header()));
        for (int p = 0; p < kPositions; ++p) {
            const DayBookCell &c = row.cells[p];
            auto *item = new QTableWidgetItem(cellText(c, m_book.date, showId));
            item->setTextAlignment(Qt::AlignCenter);
            // Rest cells get one fixed colour; other cells are coloured by code, by whether the
            // educator has a shift, and by the active student.
            item->setBackground(rgb(c.rest ? 0xD4D0C8 : cellColour(c, row.shift.exists, m_student.id)));
            // A free cell that a waiting student would take overrides that colour. The key
            // combines educator and position, and `UserRole + 1` flags the item.
            if (!c.hasSession() && m_waitingMarks.contains(dayMarkKey(row.educator.id, c.position))) {
                item->setBackground(rgb(kWaitingMarkColour));
                item->setToolTip(texts::get(15527));
                item->setData(Qt::UserRole + 1, true);
            }
            // Red text appears only when the setting is on and the cell is a debtor's.
            if (highlight && c.debtor)
                item->setForeground(Qt::red);
            m_grid->setItem(r, p, item);
        }
    }
    if (keepRow >= 0 && keepRow < m_grid->rowCount())
        m_grid->setCurrentCell(keepRow, qMax(0, keepColumn));
    // Cleared before the status sync so it runs once, for the restored cell.
    m_filling = false;
    showCurrentStatus();
}

int DailyBookWindow::currentRow() const
{
    const int r = m_grid->currentRow();
    // Gives -1 when there is no current row or the grid row has no book row.
    return r >= 0 && r < m_book.rows.size() ? r : -1;
}

int DailyBookWindow::currentPosition() const
{
    const int c = m_grid->currentColumn();
    // Column 0 gives position 1; 0 means no position.
    return c >= 0 && c < kPositions ? c + 1 : 0;
}

const DayBookCell *DailyBookWindow::currentCell() const
{
    const int r = currentRow();
    const int p = currentPosition();
    if (r < 0 || p == 0)
        return nullptr;
    // Positions are 1-based, so the cell index is p - 1.
    return &m_book.rows.at(r).cells[p - 1];
}

void DailyBookWindow::showCurrentStatus()
{
    if (m_filling)
        return;
    const DayBookCell *c = currentCell();
    // Index -1 (no session) clears the list's current row.
    const int index = c && c->hasSession() ? statusIndexOf(c->code) : -1;
    // Signals are blocked so this programmatic change does not notify the list's listeners.
    m_status->blockSignals(true);
    m_status->clearSelection();
    m_status->setCurrentRow(index);
    m_status->blockSignals(false);
}

void DailyBookWindow::showStatusLine(int row, int column)
{
    // Hover coordinates are checked against the book, not the grid, before indexing.
    if (row < 0 || row >= m_book.rows.size() || column < 0 || column >= kPositions)
        return;
    m_statusLine->setText(statusLineText(m_book.rows.at(row).cells[column], m_book.date));
}

void DailyBookWindow::addOrRemoveCurrent()
{
    const int r = currentRow();
    const int p = currentPosition();
    if (r < 0 || p == 0)
        return;
    // The callback lets `addFromDailyBook` open the shift dialog for the book's month and learn
    // whether it changed; without an opener it gives false.
    const BookCell cell = bookCellOf(m_book, r, p);
    int y = 0, m = 0, d = 0;
    SolarDate::SplitValue(m_book.date, y, m, d);
    const int educatorId = cell.educator.id;
    const AddResult result = addFromDailyBook(
        m_db, m_student, cell,
        [this, educatorId, y, m] { return m_openShift && m_openShift(this, educatorId, y, m); },
        m_prompter);
    if (result.refresh())
        reload();
}

void DailyBookWindow::deleteCurrent(bool askConfirm)
{
    const DayBookCell *c = currentCell();
    if (!c)
        return;
    const ShownRow row{c->key, m_book.date, c->studentId, c->code};
    const BookChange r = deleteShownSession(m_db, row, askConfirm, m_prompter);
    // Only refused or ignored deletions skip the reload.
    if (r != BookChange::Refused && r != BookChange::Ignored)
        reload();
}

void DailyBookWindow::replaceCurrentStudent()
{
    if (replaceSessionStudent(m_db, m_book, currentRow(), currentPosition(), m_student, m_prompter)
        != BookChange::Refused)
        reload();
}

void DailyBookWindow::changeCurrentCode(int listIndex)
{
    const int code = statusCodeAt(listIndex);
    const int r = currentRow();
    const int p = currentPosition();
    // An invalid list row gives code 0. The list is then reset to the cell's own code so it does
    // not show the clicked entry.
    if (code == 0 || r < 0 || p == 0) {
        showCurrentStatus();
        return;
    }
    const CodeChange result = changeSessionCode(m_db, shownSessionOf(m_book, r, p), code, m_prompter);
    // With nothing changed, the list is only resynced instead of reloading the day.
    if (result == CodeChange::Refused || result == CodeChange::LeftAlone)
        showCurrentStatus();
    else
        reload();
}

void DailyBookWindow::openSessionDialog()
{
    const int r = currentRow();
    const int p = currentPosition();
    if (r < 0 || p == 0 || !m_openSession)
        return;
    const BookCell cell = bookCellOf(m_book, r, p);
    // Cells without a start time, or labelled "*", open no session dialog.
    if (cell.startTime == 0 || cell.label == QLatin1String("*"))
        return;
    if (m_openSession(this, cell, m_student))
        reload();
}

void DailyBookWindow::openShiftDialog()
{
    const int r = currentRow();
    if (r < 0 || !m_openShift)
        return;
    int y = 0, m = 0, d = 0;
    SolarDate::SplitValue(m_book.date, y, m, d);
    if (m_openShift(this, m_book.rows.at(r).educator.id, y, m))
        reload();
}

void DailyBookWindow::openBoard()
{
    const int r = currentRow();
    if (r < 0 || !m_openBoard)
        return;
    m_openBoard(this, m_book.rows.at(r).educator.id, m_book.date, m_student);
    // Always reloads, since the board may have changed the day's sessions.
    reload();
}

void DailyBookWindow::changeActiveStudent()
{
    // The student search; choosing nobody leaves the active student as it was.
    const int id = Navigator::current().pickStudent(this);
    ActiveStudent picked;
    // A cancelled search (id 0) or a failed read leaves the active student unchanged.
    if (id != 0 && readActiveStudent(m_db, id, picked))
        setActiveStudent(picked);
}

void DailyBookWindow::changeDate()
{
    const QString picked = MonthCalendarDialog::pick(this, SolarDate::ToText(m_book.date));
    const SolarDate::Parsed parsed = SolarDate::ParseText(picked);
    // A cancelled or unparsable choice keeps the current day.
    if (parsed.ok() && !parsed.isEmpty())
        showDate(parsed.value());
}

void DailyBookWindow::showStatusPage()
{
    // The right is checked before looking at the cell; without it nothing opens.
    if (!users::require(bookrights::StudentStatus, m_prompter))
        return;
    const DayBookCell *c = currentCell();
    if (c && c->studentId != 0)
        Navigator::current().openStatusPage(this, c->studentId);
}

void DailyBookWindow::showStudentRecord()
{
    const DayBookCell *c = currentCell();
    // Falls back to the active student when the cell has no student.
    const int id = c && c->studentId != 0 ? c->studentId : m_student.id;
    if (id != 0)
        Navigator::current().openStudentRecord(this, id);
}

void DailyBookWindow::showStatistics()
{
    // The sessions the book shows, counted by code.
    QMap<int, int> byCode;
    int total = 0;
    for (const DayBookRow &row : m_book.rows)
        for (const DayBookCell &c : row.cells)
            if (c.hasSession()) {
                byCode[c.code] += 1;
                ++total;
            }
    QString text = QStringLiteral("جلسات روز ") + SolarDate::ToText(m_book.date) + QLatin1Char('\n');
    for (auto it = byCode.cbegin(); it != byCode.cend(); ++it) {
        const QString name = codeName(it.key(), m_book.date);
        // A code with no name is listed by its number.
        text += (name.isEmpty() ? QString::number(it.key()) : name) + QStringLiteral(": ")
                + QString::number(it.value()) + QLatin1Char('\n');
    }
    text += QStringLiteral("تعداد کل: ") + QString::number(total);
    m_prompter.showText(text, texts::TitleInformation, Icon::Information);
}

bool DailyBookWindow::handleKey(QKeyEvent *event)
{
    // The keypad flag is removed so that keypad Enter with Ctrl still matches
    // `Qt::ControlModifier`.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_PageUp:
        showDate(SolarDate::PrevDay(date()));
        return true;
    case Qt::Key_PageDown:
        showDate(SolarDate::NextDay(date()));
        return true;
    case Qt::Key_F11:
        showDate(SolarDate::TodayValue());
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Without Ctrl exactly, Return is left to the grid or dialog.
        if (mods != Qt::ControlModifier)
            return false;
        addOrRemoveCurrent();
        return true;
    case Qt::Key_F7:
        changeActiveStudent();
        return true;
    case Qt::Key_F6:
        showStatusPage();
        return true;
    case Qt::Key_Insert:
        openSessionDialog();
        return true;
    case Qt::Key_Q:
        if (mods != Qt::ControlModifier)
            return false;
        reload();
        return true;
    default:
        return false;
    }
}

bool DailyBookWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the grid are intercepted; everything else goes to the base filter.
    if (watched == m_grid && event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void DailyBookWindow::keyPressEvent(QKeyEvent *event)
{
    // Unhandled keys go to `QDialog`, which keeps its own keys such as Escape.
    if (!handleKey(event))
        QDialog::keyPressEvent(event);
}
