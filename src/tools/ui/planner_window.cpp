/*
 * Builds the planner dialog and its add dialog. PlannerWindow shows the entries of the chosen
 * period in a five-column grid. It keeps m_rows in grid row order, so a grid row index is also an
 * index into m_rows. reload runs at start, on a period change, on Ctrl+Q, after an add and after a
 * delete. AddMeetingDialog reads the alert date, time, subject and description and leaves every
 * check and the write to addMeeting, closing only when that succeeds.
 */
#include "planner_window.h"

#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/ui/date_field.h"
#include "controls/ui/dialog_buttons.h"
#include "controls/ui/twips.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tools::ui {

PlannerWindow::PlannerWindow(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("برنامه‌ریزی و قرار ملاقات"));
    setObjectName(QStringLiteral("plannerWindow"));

    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("periodBox"));
    // The item order must follow the Period values 0 to 3, since reload casts the current index
    // straight to Period.
    m_period->addItems({QStringLiteral("همه قرارها"), QStringLiteral("قرارهای امروز"),
                        QStringLiteral("قرارهای این ماه"), QStringLiteral("قرارهای امسال")});
    // This is set before the signal is connected, so it triggers no reload; the reload at the end
    // of the constructor loads the first list.
    m_period->setCurrentIndex(int(Period::Today));
    connect(m_period, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { reload(); });

    m_grid = new QTableWidget(0, 5, this);
    m_grid->setObjectName(QStringLiteral("plannerGrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("   "), QStringLiteral("زمان ایجاد"),
                                       QStringLiteral("زمان اعلام"), QStringLiteral("موضوع"),
                                       QStringLiteral("شرح")});
    // Widths are in twips and are converted by controls::twips.
    const int widths[] = {600, 1200, 1200, 2700, 4400};
    for (int c = 0; c < 5; ++c)
        m_grid->setColumnWidth(c, controls::twips(widths[c]));
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setWordWrap(true);

    auto *add = new QPushButton(QStringLiteral("افزودن یک قرار ملاقات"), this);
    add->setObjectName(QStringLiteral("addButton"));
    connect(add, &QPushButton::clicked, this, &PlannerWindow::addEntry);
    auto *remove = new QPushButton(QStringLiteral("حذف قرار ملاقات"), this);
    remove->setObjectName(QStringLiteral("deleteButton"));
    connect(remove, &QPushButton::clicked, this, &PlannerWindow::deleteSelected);
    auto *close = new QPushButton(QStringLiteral("خروج"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("نمایش:"), this));
    top->addWidget(m_period);
    top->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(760, 460);

    openAddDialog = [this] {
        AddMeetingDialog dialog(m_db, m_prompter, this);
        return dialog.exec() == QDialog::Accepted;
    };
    reload();
}

void PlannerWindow::reload()
{
    QVector<MeetingEntry> rows;
    // Today is read from SolarDate at each reload, so Today, ThisMonth and ThisYear follow a date
    // change while the window stays open.
    if (!loadMeetings(m_db, Period(m_period->currentIndex()), SolarDate::TodayValue(), &rows)) {
        m_prompter.databaseError();
        return; // the list stays as it was
    }
    m_rows = rows;
    // clearContents removes the items but keeps the rows; setRowCount then trims or grows them to
    // the new count.
    m_grid->clearContents();
    // An empty list keeps one empty row under the header.
    m_grid->setRowCount(std::max(1, int(m_rows.size())));
    // Row heights are multiples of the default section height: a 100-character description gets
    // three times base.
    const int base = m_grid->verticalHeader()->defaultSectionSize();
    for (int i = 0; i < m_rows.size(); ++i) {
        const MeetingEntry &e = m_rows.at(i);
        const QString cells[] = {rowNumberText(i + 1, e.active), stampText(e.date, e.time),
                                 stampText(e.alertDate, e.alertTime), e.subject, e.description};
        for (int c = 0; c < 5; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // The number and the two date stamps are centered; the subject and description start
            // at the reading side.
            item->setTextAlignment(c < 3 ? Qt::AlignCenter : Qt::AlignLeading | Qt::AlignVCenter);
            m_grid->setItem(i, c, item);
        }
        m_grid->setRowHeight(i, base * rowHeightFactor(e.description));
    }
    // The empty placeholder row gets the plain base height, since the loop set no height for it.
    if (m_rows.isEmpty())
        m_grid->setRowHeight(0, base);
}

const MeetingEntry *PlannerWindow::entryAt(int row) const
{
    // The empty placeholder row has no entry behind it, so it gives nullptr, as -1 does.
    return row >= 0 && row < m_rows.size() ? &m_rows.at(row) : nullptr;
}

void PlannerWindow::addEntry()
{
    // Reloads only when the dialog reports an entry added.
    if (openAddDialog && openAddDialog())
        reload();
}

void PlannerWindow::deleteSelected()
{
    const MeetingEntry *shown = entryAt(m_grid->currentRow());
    if (!shown)
        return;
    // Reloads whatever deleteMeeting returns, so the grid shows the stored rows afterward.
    deleteMeeting(m_db, m_prompter, *shown);
    reload();
}

void PlannerWindow::keyPressEvent(QKeyEvent *event)
{
    // Only Ctrl, Alt and Shift are compared, so Ctrl+Q still reloads with other modifiers such as
    // keypad held, but Ctrl+Shift+Q does not.
    const auto mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (event->key() == Qt::Key_Q && mods == Qt::ControlModifier) {
        reload();
        return;
    }
    QDialog::keyPressEvent(event);
}

AddMeetingDialog::AddMeetingDialog(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("افزودن رویداد"));
    setObjectName(QStringLiteral("addMeetingDialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_date = new DateField(this);
    m_date->setObjectName(QStringLiteral("alertDate"));
    m_time = new TimeField(TimeField::Long, this);
    m_time->setObjectName(QStringLiteral("alertTime"));
    m_subject = new QLineEdit(this);
    m_subject->setObjectName(QStringLiteral("subject"));
    // The subject edit stops at kSubjectMax. The description edit has no limit, so kDescriptionMax
    // is enforced by addMeeting on OK.
    m_subject->setMaxLength(kSubjectMax);
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("description"));
    // Tab moves the focus instead of putting a tab character into the description.
    m_description->setTabChangesFocus(true);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("تاریخ اعلام:"), m_date);
    form->addRow(QStringLiteral("زمان اعلام:"), m_time);
    form->addRow(QStringLiteral("موضوع:"), m_subject);
    form->addRow(QStringLiteral("شرح:"), m_description);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancelRow(this, QStringLiteral("انصراف"), false));
    resize(420, 300);
}

void AddMeetingDialog::accept()
{
    int time = -1;
    // When value reports failure, time becomes -1, which isTimeOfDay refuses, so addMeeting shows
    // its time message.
    if (!m_time->value(&time))
        time = -1; // refused as not a time of day
    // The date is checked before the time, as the fields are ordered.
    const int date = m_date->value();
    // A refused or failed add returns early, so the dialog stays open with the typed values.
    if (!addMeeting(m_db, m_prompter, date, time, m_subject->text(), m_description->toPlainText()))
        return;
    QDialog::accept();
}

} // namespace tools::ui
