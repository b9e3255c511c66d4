/*
 * A non-modal dialog for picking an educator and allocating sessions for the window's student. The
 * constructor builds a form of date, time, day and count options, restores them from settings, and
 * makes every option change refresh the educator grid through listEducators. run() turns the form
 * into an AllocationRequest and hands it, with the selected educator, to runAllocation;
 * fillFromWaitingList passes the selection to the waiting-list hook instead. When the dialog
 * closes, done() writes the options back to settings.
 */
#include "allocation_window.h"

#include "base/prompter.h"
#include "base/settings.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/ui/date_field.h"
#include "sessions/session_codes.h"
#include "sessions/ui/waiting_hooks.h"
#include "users/permissions.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace sessions;

namespace {

// The two widths the "<<"/">>" button switches between; the current width is compared with their
// midpoint.
constexpr int kWide = 641;
constexpr int kNarrow = 415;

} // namespace

AllocationWindow::AllocationWindow(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("انتخاب مربی"));
    setObjectName(QStringLiteral("allocationWindow"));
    setModal(false);

    m_confirm = new QCheckBox(QStringLiteral("گزینش با تائید"), this);
    m_fromDateOnly = new QRadioButton(QStringLiteral("از تاریخ تعیین شده"), this);
    m_datePeriod = new QRadioButton(QStringLiteral("در بازه تعیین شده"), this);
    m_atTime = new QRadioButton(QStringLiteral("در ساعت تعیین شده"), this);
    m_timePeriod = new QRadioButton(QStringLiteral("در بازه تعیین شده"), this);
    auto *dateGroup = new QButtonGroup(this);
    dateGroup->addButton(m_fromDateOnly);
    dateGroup->addButton(m_datePeriod);
    auto *timeGroup = new QButtonGroup(this);
    timeGroup->addButton(m_atTime);
    timeGroup->addButton(m_timePeriod);
    m_days = new QComboBox(this);
    m_days->addItems({QStringLiteral("هر روز"), QStringLiteral("فقط روزهای فرد"),
                      QStringLiteral("فقط روزهای زوج"), QStringLiteral("هر N روز یک جلسه")});
    m_everyNth = new QSpinBox(this);
    m_everyNth->setRange(1, 30);
    m_everyNth->setValue(2);
    m_fridays = new QCheckBox(QStringLiteral("جمعه‌ها"), this);
    m_holidays = new QCheckBox(QStringLiteral("روزهای تعطیل"), this);
    m_wanted = new QSpinBox(this);
    m_wanted->setRange(0, 500);
    // A missing or non-positive DefSessionCount falls back to 10 wanted sessions.
    const qint64 target = settings::number(QStringLiteral("DefSessionCount"));
    m_wanted->setValue(target > 0 ? int(target) : 10);
    m_fromDate = new DateField(this);
    m_toDate = new DateField(this);
    m_fromDate->setValue(SolarDate::TodayValue());
    m_toDate->setValue(SolarDate::TodayValue());
    m_fromTime = new QComboBox(this);
    m_toTime = new QComboBox(this);
    // The first item of each time box is an open bound, with data 0 for the start and 2400 for the
    // end, so the default spans the whole day.
    m_fromTime->addItem(QStringLiteral("ابتدا"), 0);
    m_toTime->addItem(QStringLiteral("انتها"), 2400);
    for (int t : halfHourGrid()) {
        m_fromTime->addItem(clockText(t), t);
        m_toTime->addItem(clockText(t), t);
    }
    m_carType = new QLineEdit(this);
    m_sex = new QComboBox(this);
    m_sex->addItems({QStringLiteral("هر دو"), QStringLiteral("آقا"), QStringLiteral("خانم")});

    m_confirm->setChecked(settings::flag(QStringLiteral("SmartSelConfirm")));
    (settings::number(QStringLiteral("SmartSelDate")) == 1 ? m_datePeriod : m_fromDateOnly)->setChecked(true);
    (settings::number(QStringLiteral("SmartSelTime")) == 1 ? m_timePeriod : m_atTime)->setChecked(true);
    // The stored day choice is clamped to 0..3 to stay inside the four items of m_days.
    m_days->setCurrentIndex(int(std::clamp<qint64>(settings::number(QStringLiteral("SmartSelSelection")), 0, 3)));
    m_fridays->setChecked(settings::flag(QStringLiteral("SmartSelFridays")));
    m_holidays->setChecked(settings::flag(QStringLiteral("SmartSelHolydays")));

    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(QStringLiteral("educatorGrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("کد"), QStringLiteral("نام مربی"),
                                       QStringLiteral("خودرو"), QStringLiteral("جلسات")});
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

    auto *choose = new QPushButton(QStringLiteral("گزینش"), this);
    choose->setObjectName(QStringLiteral("runButton"));
    connect(choose, &QPushButton::clicked, this, [this] { run(); });
    m_fromList = new QPushButton(QStringLiteral("از لیست انتظار"), this);
    m_fromList->setObjectName(QStringLiteral("waitingFillButton"));
    connect(m_fromList, &QPushButton::clicked, this, [this] { fillFromWaitingList(); });
    m_width = new QPushButton(QStringLiteral("<<"), this);
    connect(m_width, &QPushButton::clicked, this, [this] {
        // The midpoint is (641 + 415) / 2 = 528, so any width above 528 counts as wide and shrinks
        // to 415; otherwise the window widens to 641.
        const bool wide = width() > (kWide + kNarrow) / 2;
        resize(wide ? kNarrow : kWide, height());
        m_width->setText(wide ? QStringLiteral(">>") : QStringLiteral("<<"));
    });
    m_progress = new QProgressBar(this);
    m_result = new QPlainTextEdit(this);
    m_result->setReadOnly(true);
    m_result->setMaximumHeight(80);

    auto *form = new QFormLayout;
    auto row = [this](std::initializer_list<QWidget *> widgets) {
        auto *w = new QWidget(this);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        for (QWidget *x : widgets)
            h->addWidget(x);
        h->addStretch(1);
        return w;
    };
    form->addRow(m_confirm);
    form->addRow(QStringLiteral("تاریخ:"), row({m_fromDateOnly, m_datePeriod}));
    form->addRow(QStringLiteral("ساعت:"), row({m_atTime, m_timePeriod}));
    form->addRow(QStringLiteral("روزها:"), row({m_days, m_everyNth, m_fridays, m_holidays}));
    form->addRow(QStringLiteral("تعداد جلسات:"), m_wanted);
    form->addRow(QStringLiteral("از تاریخ:"), row({m_fromDate, new QLabel(QStringLiteral("تا:"), this), m_toDate}));
    form->addRow(QStringLiteral("از ساعت:"), row({m_fromTime, new QLabel(QStringLiteral("تا:"), this), m_toTime}));
    form->addRow(QStringLiteral("نوع خودرو:"), row({m_carType, new QLabel(QStringLiteral("جنس:"), this), m_sex}));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(choose);
    buttons->addWidget(m_fromList);
    buttons->addStretch(1);
    buttons->addWidget(m_width);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_progress);
    layout->addWidget(m_result);
    resize(kWide, 650);

    // Any change to these boxes re-lists the educators, so the grid always matches the form.
    for (QComboBox *c : {m_days, m_fromTime, m_toTime, m_sex})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { listEducators(); });
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{m_fromDateOnly, m_datePeriod, m_atTime,
                                                                       m_timePeriod})
        connect(b, &QAbstractButton::toggled, this, [this](bool on) {
            if (on)
                listEducators();
        });
    connect(m_carType, &QLineEdit::editingFinished, this, [this] { listEducators(); });
    connect(m_fromDate, &DateField::textChanged, this, [this] {
        // Refreshes only while the field holds a nonzero value; the same holds for the end date
        // below.
        if (m_fromDate->value() > 0)
            listEducators();
    });
    connect(m_toDate, &DateField::textChanged, this, [this] {
        if (m_toDate->value() > 0)
            listEducators();
    });
    updateWaitingButton();
    listEducators();
}

int AllocationWindow::fromTime() const
{
    return m_fromTime->currentData().toInt();
}

int AllocationWindow::toTime() const
{
    return m_toTime->currentData().toInt();
}

AllocationRequest AllocationWindow::request() const
{
    AllocationRequest r;
    r.fromDate = m_fromDate->value();
    // Without a date period, the range runs from fromDate to yearAfter(fromDate).
    r.toDate = m_datePeriod->isChecked() ? m_toDate->value() : yearAfter(r.fromDate);
    r.fromTime = fromTime();
    r.toTime = toTime();
    // In single-time mode with a chosen time, the end is set 200 past the start (800 gives 1000).
    // With the open start item (0), the end box's value is kept.
    if (m_atTime->isChecked() && r.fromTime > 0)
        r.toTime = r.fromTime + 200;
    r.days = AllocationRequest::Days(m_days->currentIndex());
    r.everyNth = m_everyNth->value();
    r.fridays = m_fridays->isChecked();
    r.holidays = m_holidays->isChecked();
    r.wanted = m_wanted->value();
    r.confirm = m_confirm->isChecked();
    return r;
}

bool AllocationWindow::listEducators()
{
    // Guards against re-entry, since changing m_toTime below fires currentIndexChanged, which
    // calls listEducators again.
    if (m_listing)
        return false;
    m_listing = true;
    const AllocationRequest r = request();
    // Checked against the raw box values, not the end time that request() adjusts in single-time
    // mode.
    const int error = allocationInputError(r.fromDate, r.toDate, m_datePeriod->isChecked(),
                                           fromTime(), toTime());
    if (error != 0) {
        m_prompter.show(error, texts::TitleMessage, Icon::Exclamation);
        // For this one error the end time is reset to its open item. That reset's own signal is
        // ignored because m_listing is still set, so the list is rebuilt by the explicit call
        // below.
        if (error == 14152)
            m_toTime->setCurrentIndex(0);
        m_listing = false;
        if (error != 14152)
            return false;
        return listEducators();
    }
    // The selected ID is taken before the grid is refilled, so the same educator can be selected
    // again afterwards.
    const int selected = selectedEducatorId();
    // Maps the sex box to 0 (both), 1 or 2; any other index also gives 0.
    const int sex = m_sex->currentIndex() == 1 ? 1 : (m_sex->currentIndex() == 2 ? 2 : 0);
    if (!listAllocationEducators(m_db, m_carType->text().trimmed(), sex, r.fromDate, r.toDate,
                                 r.fromTime, r.toTime, m_rows)) {
        // A failed read shows an empty grid and the database-error prompt.
        m_rows.clear();
        m_prompter.databaseError();
    }
    m_grid->setRowCount(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        const AllocationEducator &e = m_rows.at(i);
        const QStringList cells{QString::number(e.id), e.name, e.carType,
                                e.hasShift ? QString::number(e.load) : QStringLiteral("<*>")};
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
    m_listing = false;
    // If the earlier educator is no longer listed, the grid's current row is left unchanged.
    selectEducator(selected);
    updateWaitingButton();
    return true;
}

void AllocationWindow::updateWaitingButton()
{
    // Shown only where the waiting list is part of the program; usable with its right.
    m_fromList->setVisible(bool(WaitingHooks::current().fillFromList));
    m_fromList->setEnabled(users::hasPermission(kWaitingListRight));
}

int AllocationWindow::selectedEducatorId() const
{
    const int row = m_grid->currentRow();
    // 0 when no row is current or the row is outside m_rows.
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).id : 0;
}

void AllocationWindow::selectEducator(int educatorId)
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).id == educatorId) {
            m_grid->setCurrentCell(i, 0);
            return;
        }
}

bool AllocationWindow::run()
{
    // Re-lists first, so a run with invalid date or time input stops here.
    if (!listEducators())
        return false;
    EducatorInfo educator;
    QString name;
    const int row = m_grid->currentRow();
    // The educator's info and name are passed only when a row is selected and its info is read;
    // otherwise a default EducatorInfo and an empty name go to runAllocation.
    if (row >= 0 && row < m_rows.size() && readEducatorInfo(m_db, m_rows.at(row).id, educator))
        name = m_rows.at(row).name;
    const AllocationRequest r = request();
    m_progress->setValue(0);
    const AllocationResult result = runAllocation(
        m_db, m_student, educator, name, r, m_prompter, [this](int day, int days) {
            m_progress->setMaximum(days);
            m_progress->setValue(day);
        });
    // A refused or failed run shows no result text, but still emits booked when some sessions were
    // booked before it stopped.
    if (result.status == AllocationStatus::Refused || result.status == AllocationStatus::DatabaseError) {
        if (result.booked > 0)
            emit booked();
        return result.booked > 0;
    }
    m_result->setPlainText(allocationResultText(result, SolarDate::ToText(result.firstDate),
                                                SolarDate::ToText(result.lastDate),
                                                m_fromTime->currentText(), m_toTime->currentText()));
    if (result.status == AllocationStatus::Success)
        m_wanted->setValue(std::max(0, r.wanted - result.booked));
    // Re-listed so the loads in the grid include the new sessions.
    listEducators();
    if (result.booked > 0)
        emit booked();
    return result.booked > 0;
}

int AllocationWindow::fillFromWaitingList()
{
    const auto &fill = WaitingHooks::current().fillFromList;
    // Nothing happens without a waiting-list hook or with invalid form input.
    if (!fill || !listEducators())
        return 0;
    const int educatorId = selectedEducatorId();
    if (educatorId == 0) {
        // Filling needs a selected educator; the message is shown and 0 returned when there is
        // none.
        m_prompter.show(14024, texts::TitleMessage, Icon::Exclamation);
        return 0;
    }
    const AllocationRequest r = request();
    const int count = fill(m_db, m_prompter, educatorId, r.fromDate, r.toDate, r.confirm);
    // The result text 15542 gets the number of sessions filled.
    m_result->setPlainText(texts::get(15542).arg(count));
    listEducators();
    if (count > 0)
        emit booked();
    return count;
}

void AllocationWindow::done(int result)
{
    // Every way of closing ends here, so the options are saved whether the dialog is accepted or
    // rejected.
    settings::setNumber(QStringLiteral("SmartSelConfirm"), m_confirm->isChecked() ? 1 : 0);
    settings::setNumber(QStringLiteral("SmartSelDate"), m_datePeriod->isChecked() ? 1 : 0);
    settings::setNumber(QStringLiteral("SmartSelTime"), m_timePeriod->isChecked() ? 1 : 0);
    settings::setNumber(QStringLiteral("SmartSelSelection"), m_days->currentIndex());
    settings::setNumber(QStringLiteral("SmartSelFridays"), m_fridays->isChecked() ? 1 : 0);
    settings::setNumber(QStringLiteral("SmartSelHolydays"), m_holidays->isChecked() ? 1 : 0);
    QDialog::done(result);
}
