/*
 * Two list windows over sessions, each a QTableView over a RowTableModel of SessionListRow. One
 * shows a single student's sessions in a chosen order. The other shows the sessions of one
 * educator, or of all educators, filtered by year, month, day, start time, cancelled sessions and
 * an excluded code. Both rebuild their rows through reload(), which reads the database and, on an
 * error, reports it and shows an empty list; order or filter changes and Ctrl+Q call it. Delete
 * and the code change act on the selected row, while printing and export use the whole model with
 * a report request built from the window's state.
 */
#include "session_list_windows.h"

#include "change_session_dialog.h"
#include "educator_list.h"

#include "base/prompter.h"
#include "base/navigator.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "controls/ui/row_table_model.h"
#include "data/tables.h"
#include "reports/report_paths.h"
#include "reports/ui/grid_export.h"
#include "reports/ui/grid_printing.h"
#include "sessions/code_change.h"
#include "sessions/daily_book.h"
#include "sessions/session_codes.h"
#include "sessions/work_shifts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace sessions;
using Column = ListColumn<SessionListRow>;
using spreadsheet::CellKind;

namespace {

// For a hint such as "label\nDelete" the button text is "label", while the tooltip keeps both
// lines, so the key is seen only on hover.
QToolButton *commandButton(const QString &hint, const QString &name, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(hint.section(QLatin1Char('\n'), 0, 0));
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// Colours the status column the way cellColour colours a book cell: a throwaway DayBookCell takes
// the row's key and code. The returned value is split into channels, so 0x336699 gives (51, 102,
// 153), while 0xFFFFFF gives a default-constructed, invalid QColor instead.
QColor codeColour(const SessionListRow &r)
{
    DayBookCell c;
    c.key = r.key;
    c.code = r.code;
    const quint32 v = cellColour(c, true, 0);
    return v == 0xFFFFFF ? QColor() : QColor(int(v >> 16), int((v >> 8) & 0xFF), int(v & 0xFF));
}

// A code with no name on the row's date is shown as its number.
QString codeText(const SessionListRow &r)
{
    const QString name = codeName(r.code, r.date);
    return name.isEmpty() ? QString::number(r.code) : name;
}

// The shortcut is parented to the window and the connection uses the window as context, so both
// end with the window.
void addShortcut(QWidget *w, const QKeySequence &key, const std::function<void()> &f)
{
    auto *s = new QShortcut(key, w);
    QObject::connect(s, &QShortcut::activated, w, f);
}

} // namespace

// ---------------------------------------------------------------------------------------------

StudentSessionsWindow::StudentSessionsWindow(Database &db, Prompter &prompter, int studentId,
                                             const QString &studentName, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_studentId(studentId), m_studentName(studentName)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("جلسات - ") + studentName);
    setObjectName(QStringLiteral("studentSessionsWindow"));

    m_model = new RowTableModel<SessionListRow>(
        {
            Column(QStringLiteral("ردیف"), 600, Qt::AlignCenter,
                   [](const SessionListRow &r) { return QString::number(r.line); })
                .as(CellKind::Number),
            Column(QStringLiteral("شماره"), 1000, Qt::AlignCenter,
                   [](const SessionListRow &r) { return QString::number(r.id); })
                .as(CellKind::Number),
            Column(QStringLiteral("ساعت"), 1500, Qt::AlignCenter,
                   [](const SessionListRow &r) { return r.timeText(); }),
            Column(QStringLiteral("تاریخ"), 1400, Qt::AlignCenter,
                   [](const SessionListRow &r) { return SolarDate::ToText(r.date); })
                .as(CellKind::Date),
            Column(QStringLiteral("مربی"), 2600, Qt::AlignLeading | Qt::AlignVCenter,
                   [](const SessionListRow &r) { return r.educatorName; }),
            Column(QStringLiteral("وضعیت"), 1600, Qt::AlignCenter, &codeText, &codeColour),
        },
        this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("sessionList"));
    showAsList(m_view, m_model);
    m_view->setMinimumSize(640, 360);

    m_order = new QComboBox(this);
    m_order->setObjectName(QStringLiteral("orderComboBox"));
    m_order->addItems(studentSessionOrderTexts());
    // Changing the order reloads at once. reload() casts the index to StudentSessionOrder, so
    // studentSessionOrderTexts must list its texts in that enum's order.
    connect(m_order, &QComboBox::currentIndexChanged, this, &StudentSessionsWindow::reload);

    QToolButton *remove = commandButton(QStringLiteral("حذف جلسه\nDelete"), QStringLiteral("deleteButton"), this);
    QToolButton *printButton = commandButton(QStringLiteral("چاپ جلسات\nCtrl+P"), QStringLiteral("printButton"), this);
    connect(remove, &QToolButton::clicked, this, &StudentSessionsWindow::deleteSelected);
    connect(printButton, &QToolButton::clicked, this, &StudentSessionsWindow::print);
    // The student's sessions as a calendar file (the outreach subsystem's window, through the
    // navigator).
    QToolButton *calendarButton = commandButton(texts::get(15308), QStringLiteral("calendarButton"), this);
    connect(calendarButton, &QToolButton::clicked, this,
            [this] { Navigator::current().saveCalendar(this, 0, m_studentId); });

    auto *top = new QHBoxLayout;
    top->addWidget(remove);
    top->addWidget(printButton);
    top->addWidget(calendarButton);
    top->addStretch(1);
    top->addWidget(new QLabel(QStringLiteral("ترتیب:"), this));
    top->addWidget(m_order);

    m_footer = new QLabel(this);
    m_footer->setObjectName(QStringLiteral("footerLabel"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    // The export commands build their report request only when used, so the subtitle carries the
    // footer text of that moment.
    reports::addExportCommands(printButton, m_view, m_prompter, [this] { return reportRequest(); });

    addShortcut(this, QKeySequence(Qt::Key_Delete), [this] { deleteSelected(); });
    addShortcut(this, QKeySequence(QStringLiteral("Ctrl+P")), [this] { print(); });
    addShortcut(this, QKeySequence(QStringLiteral("Ctrl+Q")), [this] { reload(); });
    // The first read happens here, after m_order, m_model and m_footer exist, because reload()
    // uses all three.
    reload();
}

const QVector<SessionListRow> &StudentSessionsWindow::rows() const
{
    return m_model->rows();
}

void StudentSessionsWindow::reload()
{
    QVector<SessionListRow> rows;
    // qMax turns the -1 of an order list with no current entry into the first order.
    if (!readStudentSessions(m_db, m_studentId, static_cast<StudentSessionOrder>(qMax(0, m_order->currentIndex())), rows)) {
        m_prompter.databaseError();
        // Clearing makes a failed read show an empty list rather than whatever the read left in
        // rows.
        rows.clear();
    }
    // The footer is computed from the same rows, so after a failed read it describes the empty
    // list.
    m_model->setRows(rows);
    m_footer->setText(studentListFooter(rows));
}

void StudentSessionsWindow::selectRow(int row)
{
    selectListRow(m_view, row);
}

const SessionListRow *StudentSessionsWindow::selected() const
{
    // The result may be null, so callers check it before reading the row.
    return m_model->rowAt(m_view->currentIndex());
}

void StudentSessionsWindow::deleteSelected()
{
    const SessionListRow *r = selected();
    // With nothing selected, an empty ShownRow is still passed, leaving deleteShownSession to
    // answer it; its result alone decides whether to reload.
    const ShownRow row = r ? ShownRow{r->key, r->date, r->studentId, r->code} : ShownRow{};
    const BookChange result = deleteShownSession(m_db, row, true, m_prompter);
    // Any other result, a failure included, reloads so that the list matches the database.
    if (result != BookChange::Refused && result != BookChange::Ignored)
        reload();
}

void StudentSessionsWindow::print()
{
    // Printing covers every row of the model, not just the selection, and uses the same request as
    // the export commands.
    reports::printGrid(this, m_prompter, reportRequest(), *m_model);
}

reports::GridReportRequest StudentSessionsWindow::reportRequest() const
{
    reports::GridReportRequest request;
    request.subject = QStringLiteral("جلسات هنرجو");
    // For example, student 1203 named N with footer F gives the subtitle "(1203) N - F".
    request.subtitle = QStringLiteral("(%1) ").arg(m_studentId) + m_studentName + QStringLiteral(" - ")
                       + m_footer->text();
    request.outputPath = ReportPaths::current().reports.stdSes;
    return request;
}

// ---------------------------------------------------------------------------------------------

EducatorSessionsWindow::EducatorSessionsWindow(Database &db, Prompter &prompter, int educatorId,
                                               QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(QStringLiteral("educatorSessionsWindow"));

    m_model = new RowTableModel<SessionListRow>(
        {
            Column(QStringLiteral("شماره"), 1000, Qt::AlignCenter,
                   [](const SessionListRow &r) { return QString::number(r.id); })
                .as(CellKind::Number),
            Column(QStringLiteral("شروع"), 800, Qt::AlignCenter,
                   [](const SessionListRow &r) { return clockText(r.startTime); }),
            Column(QStringLiteral("پایان"), 800, Qt::AlignCenter,
                   [](const SessionListRow &r) { return clockText(r.endTime); }),
            Column(QStringLiteral("تاریخ"), 1400, Qt::AlignCenter,
                   [](const SessionListRow &r) { return SolarDate::ToText(r.date); })
                .as(CellKind::Date),
            Column(QStringLiteral("مربی"), 2400, Qt::AlignLeading | Qt::AlignVCenter,
                   [](const SessionListRow &r) { return r.educatorName; }),
            Column(QStringLiteral("هنرجو"), 2800, Qt::AlignLeading | Qt::AlignVCenter,
                   [](const SessionListRow &r) { return r.studentLabel(); }),
            Column(QStringLiteral("وضعیت"), 1600, Qt::AlignCenter, &codeText, &codeColour),
        },
        this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("sessionList"));
    showAsList(m_view, m_model);
    m_view->setMinimumSize(760, 380);

    const SolarDate today = SolarDate::Today();
    m_year = new QComboBox(this);
    m_year->setObjectName(QStringLiteral("yearComboBox"));
    // The years run from kFirstShiftYear to kLastShiftYear, stretched to the current year when
    // that is later.
    for (int y = kFirstShiftYear; y <= qMax(kLastShiftYear, today.Year()); ++y)
        m_year->addItem(QString::number(y), y);
    // If the current year is not in the list, the first year is selected.
    m_year->setCurrentIndex(qMax(0, m_year->findData(today.Year())));
    m_month = new QComboBox(this);
    m_month->setObjectName(QStringLiteral("monthComboBox"));
    m_month->addItem(QStringLiteral("همه"), 0);
    for (int m = 1; m <= 12; ++m)
        m_month->addItem(SolarDate::MonthName(m), m);
    // The index equals the month number only because the all entry with data 0 sits at index 0;
    // this call relies on that.
    m_month->setCurrentIndex(today.Month());
    m_day = new QComboBox(this);
    m_day->setObjectName(QStringLiteral("dayComboBox"));
    m_day->addItem(QStringLiteral("همه"), 0);
    // Days run from 1 to 31 whatever the month.
    for (int d = 1; d <= 31; ++d)
        m_day->addItem(QString::number(d), d);
    m_start = new QComboBox(this);
    m_start->setObjectName(QStringLiteral("startComboBox"));
    m_start->addItem(QStringLiteral("همه"), 0);
    for (int t : halfHourGrid())
        m_start->addItem(clockText(t), t);
    m_cancelled = new QComboBox(this);
    m_cancelled->setObjectName(QStringLiteral("cancelledComboBox"));
    m_cancelled->addItem(QStringLiteral("بدون جلسات لغو شده"), 0);
    m_cancelled->addItem(QStringLiteral("با جلسات لغو شده"), 1);
    m_excluded = new QComboBox(this);
    m_excluded->setObjectName(QStringLiteral("excludedComboBox"));
    m_excluded->addItem(QStringLiteral("همه وضعیت ها"), 0);
    // Each code is named as of today, since codeName takes a date.
    for (int code : {Temporary, Booked, Free, HalfPrice, Supplementary, Held, TimeRestriction,
                     CancelledBySchool, CancelledByStudent, CancelledByEducator, StudentAbsent,
                     EducatorAbsent, Repairs, OfficialHoliday, SchoolHoliday})
        m_excluded->addItem(QStringLiteral("بجز ") + codeName(code, SolarDate::TodayValue()), code);
    m_educator = new QComboBox(this);
    m_educator->setObjectName(QStringLiteral("educatorComboBox"));
    m_order = new QComboBox(this);
    m_order->setObjectName(QStringLiteral("orderComboBox"));
    m_order->addItems(sessionListOrderTexts());
    // The list is filled before the given educator is selected. An educator missing from the list
    // falls back to index 0, the all entry that reloadEducators adds first.
    reloadEducators();
    m_educator->setCurrentIndex(qMax(0, m_educator->findData(educatorId)));

    auto *filters = new QHBoxLayout;
    const std::pair<const char *, QComboBox *> fields[] = {
        {"سال:", m_year}, {"ماه:", m_month}, {"روز:", m_day}, {"ساعت:", m_start},
        {"مربی:", m_educator}, {"ترتیب:", m_order}};
    for (const auto &f : fields) {
        filters->addWidget(new QLabel(QString::fromUtf8(f.first), this));
        // Only the educator list gets a stretch factor, so it takes the spare width of the row.
        filters->addWidget(f.second, f.second == m_educator ? 1 : 0);
    }
    filters->addWidget(m_cancelled);
    filters->addWidget(m_excluded);

    QToolButton *reloadEdu = commandButton(QStringLiteral("فراخوانی مربیان"), QStringLiteral("reloadEducatorsButton"), this);
    QToolButton *printButton = commandButton(QStringLiteral("نمایش و چاپ جلسات\nCtrl+P"), QStringLiteral("printButton"), this);
    QToolButton *change = commandButton(QStringLiteral("تغییر وضعیت جلسه انتخاب شده\nF2"), QStringLiteral("changeButton"), this);
    QToolButton *remove = commandButton(QStringLiteral("حذف کامل جلسه انتخاب شده\nDelete"), QStringLiteral("deleteButton"), this);
    connect(reloadEdu, &QToolButton::clicked, this, &EducatorSessionsWindow::reloadEducators);
    connect(printButton, &QToolButton::clicked, this, &EducatorSessionsWindow::print);
    connect(change, &QToolButton::clicked, this, &EducatorSessionsWindow::changeSelectedCode);
    connect(remove, &QToolButton::clicked, this, &EducatorSessionsWindow::deleteSelected);
    auto *commands = new QHBoxLayout;
    for (QToolButton *b : {reloadEdu, printButton, change, remove})
        commands->addWidget(b);
    commands->addStretch(1);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("countLabel"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(commands);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_count);
    reports::addExportCommands(printButton, m_view, m_prompter, [this] { return reportRequest(); });

    addShortcut(this, QKeySequence(Qt::Key_Delete), [this] { deleteSelected(); });
    addShortcut(this, QKeySequence(Qt::Key_F2), [this] { changeSelectedCode(); });
    addShortcut(this, QKeySequence(QStringLiteral("Ctrl+P")), [this] { print(); });
    addShortcut(this, QKeySequence(QStringLiteral("Ctrl+Q")), [this] { reload(); });

    // The code picker is held as a function. An empty picker, or an empty optional from it, ends
    // changeSelectedCode without a change.
    m_pickCode = [](QWidget *parent) { return ChangeSessionDialog::pickCode(parent); };
    // The lists are connected to reload only now, after their initial selections, so building the
    // window reads the sessions just once, at the end.
    for (QComboBox *list : {m_year, m_month, m_day, m_start, m_cancelled, m_excluded, m_educator, m_order})
        connect(list, &QComboBox::currentIndexChanged, this, &EducatorSessionsWindow::reload);
    reload();
}

const QVector<SessionListRow> &EducatorSessionsWindow::rows() const
{
    return m_model->rows();
}

// Each field is the current entry's item data, so the all entries give 0. The order is not part of
// the filter and is passed to readSessionList separately.
SessionListFilter EducatorSessionsWindow::filter() const
{
    SessionListFilter f;
    f.year = m_year->currentData().toInt();
    f.month = m_month->currentData().toInt();
    f.day = m_day->currentData().toInt();
    f.startTime = m_start->currentData().toInt();
    f.showCancelled = m_cancelled->currentData().toInt() != 0;
    f.excludedCode = m_excluded->currentData().toInt();
    f.educatorId = m_educator->currentData().toInt();
    return f;
}

void EducatorSessionsWindow::reloadEducators()
{
    // The chosen educator is kept by its number across the refill, and falls back to the all entry
    // if it is gone. Because the clear, refill and selection all happen under the signal blocker,
    // reloadEducators itself never triggers reload().
    const int keep = m_educator->currentData().toInt();
    const QSignalBlocker block(m_educator);
    m_educator->clear();
    m_educator->addItem(QStringLiteral("همه"), 0);
    addEducatorChoices(m_educator, m_db, sessions::EducatorScope::All);
    m_educator->setCurrentIndex(qMax(0, m_educator->findData(keep)));
}

void EducatorSessionsWindow::updateTitle()
{
    const int id = m_educator->currentData().toInt();
    // Number 0 is the all entry, titled as the school's sessions; any other number shows the
    // educator's label.
    setWindowTitle(id == 0 ? QStringLiteral("جلسات آموزشگاه")
                           : QStringLiteral("جلسات مربی - ") + m_educator->currentText());
}

void EducatorSessionsWindow::reload()
{
    // The title is set first, and reportRequest() later uses windowTitle() as its subject.
    updateTitle();
    QVector<SessionListRow> rows;
    // As in the student window, the order index is cast to an enum, so sessionListOrderTexts must
    // follow SessionListOrder's order.
    if (!readSessionList(m_db, filter(), static_cast<SessionListOrder>(qMax(0, m_order->currentIndex())), rows)) {
        m_prompter.databaseError();
        rows.clear();
    }
    m_model->setRows(rows);
    // The count is of the rows read, so it is 0 after a failed read.
    m_count->setText(QStringLiteral("تعداد جلسات: ") + QString::number(rows.size()));
}

void EducatorSessionsWindow::selectRow(int row)
{
    selectListRow(m_view, row);
}

const SessionListRow *EducatorSessionsWindow::selected() const
{
    return m_model->rowAt(m_view->currentIndex());
}

void EducatorSessionsWindow::changeSelectedCode()
{
    const SessionListRow *r = selected();
    if (!r) {
        m_prompter.show(14075, texts::TitleMessage, Icon::Information);
        return;
    }
    // A row without a student is stopped with a message before the code picker opens.
    if (r->studentId == 0) {
        m_prompter.show(14117, texts::TitleMessage, Icon::Information);
        return;
    }
    // The row is copied before the picker's event loop runs, so the values used afterwards no
    // longer depend on the model's storage.
    const SessionListRow row = *r;
    const std::optional<int> code = m_pickCode ? m_pickCode(this) : std::nullopt;
    if (!code)
        return;
    ShownSession shown;
    shown.educatorId = row.educatorId;
    shown.date = row.date;
    shown.startTime = row.startTime;
    shown.studentId = row.studentId;
    shown.rowId = row.id;
    shown.rowKey = row.key;
    shown.code = row.code;
    const CodeChange result = changeSessionCode(m_db, shown, *code, m_prompter);
    // A failed change also reloads, so the list shows what the database now holds.
    if (result != CodeChange::Refused && result != CodeChange::LeftAlone)
        reload();
}

void EducatorSessionsWindow::deleteSelected()
{
    const SessionListRow *r = selected();
    // The same path as the student window: an empty ShownRow when nothing is selected, and a
    // reload for every result except Refused and Ignored.
    const ShownRow row = r ? ShownRow{r->key, r->date, r->studentId, r->code} : ShownRow{};
    const BookChange result = deleteShownSession(m_db, row, true, m_prompter);
    if (result != BookChange::Refused && result != BookChange::Ignored)
        reload();
}

void EducatorSessionsWindow::print()
{
    reports::printGrid(this, m_prompter, reportRequest(), *m_model);
}

reports::GridReportRequest EducatorSessionsWindow::reportRequest() const
{
    reports::GridReportRequest request;
    request.subject = windowTitle();
    const SessionListFilter f = filter();
    // With month 0, the all entry, the subtitle is just the year Y. Month 3 gives "Y - " followed
    // by the third month's name.
    request.subtitle = f.month == 0 ? QString::number(f.year)
                                    : QString::number(f.year) + QStringLiteral(" - ") + SolarDate::MonthName(f.month);
    request.outputPath = ReportPaths::current().reports.eduWrk;
    return request;
}
