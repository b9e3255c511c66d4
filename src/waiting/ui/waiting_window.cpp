/*
 * Lists the waiting-list wishes with filters and lets the user add, remove, print and export them.
 * reload builds a WishFilter from the student, educator, text and open-only controls, reads the
 * rows into m_rows and rebuilds the table. Any filter change, Enter in a text field, or the show
 * button calls reload. Table rows and m_rows match by index, which removeSelected relies on. Print
 * and export share reportRequest, and both take the table's model, so they output the rows as
 * currently filtered.
 */
#include "waiting_window.h"

#include "wish_dialog.h"

#include "base/folders.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "controls/ui/window_size.h"
#include "reports/ui/grid_export.h"
#include "reports/ui/grid_printing.h"
#include "sessions/educator_choices.h"
#include "sessions/session_codes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace waiting::ui {

namespace {

// Names each set bit below count, joined with the Persian comma; bits at or above count are
// ignored. For example bits 5 with count 7 names days 0 and 2. An empty mask shows text 15539, the
// same text the educator filter uses for its first entry.
QString bitsText(int bits, int count, const std::function<QString(int)> &name)
{
    if (bits == 0)
        return texts::get(15539);
    QStringList parts;
    for (int i = 0; i < count; ++i)
        if (bits & (1 << i))
            parts << name(i);
    return parts.join(QStringLiteral("، "));
}

QString rangeText(const Wish &w)
{
    // A zero date is an open end and shows as "...".
    const QString from = w.fromDate ? SolarDate::ToText(w.fromDate) : QStringLiteral("...");
    const QString to = w.toDate ? SolarDate::ToText(w.toDate) : QStringLiteral("...");
    return from + QStringLiteral(" - ") + to;
}

} // namespace

WaitingWindow::WaitingWindow(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(texts::get(15500));
    setObjectName(QStringLiteral("waitingWindow"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_student = new QLineEdit(this);
    m_student->setObjectName(QStringLiteral("studentFilter"));
    // Empty text reads as 0 in reload, the same value the educator box's first entry carries.
    m_student->setValidator(new QIntValidator(0, 999999999, m_student));
    m_student->setMaximumWidth(110);
    m_educator = new QComboBox(this);
    m_educator->setObjectName(QStringLiteral("educatorFilter"));
    // This entry carries id 0; the educators follow with their own ids.
    m_educator->addItem(texts::get(15539), 0);
    QVector<sessions::EducatorChoice> choices;
    sessions::educatorChoices(db, sessions::EducatorScope::ActiveOnly, &choices);
    for (const sessions::EducatorChoice &c : choices)
        m_educator->addItem(c.label, c.id);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("textFilter"));
    m_openOnly = new QCheckBox(texts::get(15533), this);
    m_openOnly->setObjectName(QStringLiteral("openOnly"));
    m_openOnly->setChecked(true);
    auto *show = new QPushButton(texts::get(15515), this);
    show->setObjectName(QStringLiteral("refreshButton"));
    connect(show, &QPushButton::clicked, this, &WaitingWindow::reload);
    connect(m_student, &QLineEdit::returnPressed, this, &WaitingWindow::reload);
    connect(m_text, &QLineEdit::returnPressed, this, &WaitingWindow::reload);
    // The combo and the check box are connected only after they are filled and set, so building
    // them fires no reload before the table exists.
    connect(m_educator, &QComboBox::currentIndexChanged, this, &WaitingWindow::reload);
    connect(m_openOnly, &QCheckBox::toggled, this, &WaitingWindow::reload);

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(texts::get(15502), this));
    filters->addWidget(m_student);
    filters->addWidget(new QLabel(texts::get(15534), this));
    filters->addWidget(m_educator, 1);
    filters->addWidget(new QLabel(texts::get(15532), this));
    filters->addWidget(m_text, 1);
    filters->addWidget(m_openOnly);
    filters->addWidget(show);

    m_table = new QTableWidget(0, 10, this);
    m_table->setObjectName(QStringLiteral("waitingTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("#"), texts::get(15502), texts::get(15503), texts::get(15504),
                                        texts::get(15505), texts::get(15506), texts::get(15508), texts::get(15509),
                                        texts::get(15511), texts::get(15510)});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);

    auto *add = new QPushButton(texts::get(15501), this);
    add->setObjectName(QStringLiteral("addButton"));
    auto *remove = new QPushButton(texts::get(15512), this);
    remove->setObjectName(QStringLiteral("removeButton"));
    auto *printButton = new QPushButton(texts::get(15513), this);
    printButton->setObjectName(QStringLiteral("printButton"));
    auto *close = new QPushButton(texts::get(15514), this);
    close->setObjectName(QStringLiteral("cancelButton"));
    connect(add, &QPushButton::clicked, this, &WaitingWindow::addWish);
    connect(remove, &QPushButton::clicked, this, &WaitingWindow::removeSelected);
    connect(printButton, &QPushButton::clicked, this, &WaitingWindow::print);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *commands = new QHBoxLayout;
    commands->addWidget(add);
    commands->addWidget(remove);
    commands->addWidget(printButton);
    commands->addStretch(1);
    commands->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_table, 1);
    layout->addLayout(commands);
    // The export button finds its place beside the print button once the layouts are in place.
    reports::addExportCommands(printButton, m_table, m_prompter, [this] { return reportRequest(); });
    reload();
    controls::resizeWithinScreen(this, QSize(1000, 560));
}

void WaitingWindow::reload()
{
    WishFilter filter;
    filter.studentId = m_student->text().toInt();
    filter.educatorId = m_educator->currentData().toInt();
    filter.text = m_text->text();
    filter.openOnly = m_openOnly->isChecked();
    // On failure the rows are cleared, so the table is emptied rather than left out of step with
    // m_rows.
    if (!readWishes(m_db, filter, m_rows)) {
        m_prompter.databaseError();
        m_rows.clear();
    }
    m_table->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const WishRow &r = m_rows.at(i);
        const Wish &w = r.wish;
        // Ten cells, in the order of the ten headers; the first is a running number, and positions
        // are shown one-based (bit 0 as 1).
        const QStringList cells = {
            QString::number(i + 1),
            QStringLiteral("(%1) ").arg(w.studentId) + r.studentName,
            r.educators,
            bitsText(w.weekdays, 7, [](int d) { return SolarDate::WeekdayName(d); }),
            bitsText(w.positions, 8, [](int p) { return QString::number(p + 1); }),
            rangeText(w),
            QString::number(w.wanted),
            QString::number(w.remaining),
            SolarDate::ToText(w.wishDate) + QLatin1Char(' ') + sessions::clockText(w.wishTime / 100),
            w.note};
        for (int c = 0; c < cells.size(); ++c)
            m_table->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
    controls::fitColumnsToContents(m_table);
}

bool WaitingWindow::removeSelected()
{
    // Uses the current row; the range check covers an empty table and a row that is no longer
    // loaded.
    const int row = m_table->currentRow();
    if (row < 0 || row >= m_rows.size())
        return false;
    if (m_prompter.show(15516, texts::TitleWarning, Icon::Question, Buttons::YesNo) != Answer::Yes)
        return false;
    // Removes by the wish id held in m_rows, then reloads so the table shows the list as stored.
    if (!removeWish(m_db, m_rows.at(row).wish.id)) {
        m_prompter.databaseError();
        return false;
    }
    reload();
    return true;
}

void WaitingWindow::addWish()
{
    // The student filter's number becomes the dialog's starting student; an empty filter gives 0,
    // and the dialog leaves its field empty then.
    if (openWishDialog(this, m_db, m_prompter, m_student->text().toInt()))
        reload();
}

reports::GridReportRequest WaitingWindow::reportRequest() const
{
    reports::GridReportRequest request;
    // Carries kRight, the same right openWishDialog requires before adding a wish.
    request.right = kRight;
    request.subject = texts::get(15500);
    request.subtitle = SolarDate::ToText(SolarDate::TodayValue());
    request.outputPath = QDir(Folders::current().reports).filePath(QStringLiteral("waiting.htm"));
    return request;
}

void WaitingWindow::print()
{
    // Prints the table's model, so the filters and row order on screen are what is printed.
    reports::printGrid(this, m_prompter, reportRequest(), *m_table->model());
}

} // namespace waiting::ui
