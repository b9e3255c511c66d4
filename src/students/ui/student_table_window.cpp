/*
 * Shows the students as a filtered, sortable table in a dialog and runs the commands on the chosen
 * row. Every filter change ends in requery(), which builds a condition from filter() and either
 * lets StudentPagesModel read rows page by page or, while an advanced condition is applied, loads
 * all matching rows at once. Row commands check a right with users::require, open their dialog,
 * then requery and reselect the student by code, because a requery resets the model. The view type
 * is saved when the window is destroyed and restored when it is built.
 */
#include "student_table_window.h"

#include "base/navigator.h"
#include "base/number_text.h"
#include "base/prompter.h"
#include "base/settings.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/ui/date_field.h"
#include "controls/ui/row_table_model.h"
#include "controls/ui/window_size.h"
#include "data/database.h"
#include "data/tables.h"
#include "reports/report_paths.h"
#include "reports/ui/grid_export.h"
#include "reports/ui/grid_printing.h"
#include "advanced_search_dialog.h"
#include "info_view_dialog.h"
#include "quick_search_dialog.h"
#include "status_page_window.h"
#include "student_edit_dialog.h"
#include "students/student_classes.h"
#include "users/permissions.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include <QTableView>
#include <QVBoxLayout>

namespace students::ui {

namespace {

// Right numbers handed to users::require before each command; the status page passes its right, 3,
// directly.
constexpr int kRightRegister = 1;
constexpr int kRightEdit = 5;
constexpr int kRightSearch = 7;
constexpr int kRightInfo = 6;
constexpr int kRightAdvancedSearch = 9;
constexpr int kRightReport = 11;
constexpr int kRightJump = 12;

// The table's columns, in display order; widths are in twips. HighlightDebits is read here, once
// per window, so changing the setting shows only in a window built afterwards.
QVector<ListColumn<StudentListRow>> columns()
{
    using C = ListColumn<StudentListRow>;
    using spreadsheet::CellKind;
    const Qt::Alignment lead = Qt::AlignLeading | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignCenter;
    const bool highlight = settings::flag(QStringLiteral("HighlightDebits"));
    C::Colour debtor;
    // With the setting off, debtor stays an empty function and cellBackground returns an empty
    // QColor for every cell.
    if (highlight)
        debtor = [](const StudentListRow &r) { return r.debit > 0 && r.credit == 0 ? QColor(255, 228, 225) : QColor(); };
    return {
        C(QStringLiteral("پایه"), 1400, lead, [](const StudentListRow &r) { return className(r.classCode); }, debtor),
        C(QStringLiteral("کد"), 900, centre, [](const StudentListRow &r) { return QString::number(r.id); }, debtor)
            .as(CellKind::Number),
        C(QStringLiteral("ثبت نام"), 1300, centre,
          [](const StudentListRow &r) { return r.regDate == 0 ? QStringLiteral("-") : SolarDate::ToText(r.regDate); },
          debtor)
            .as(CellKind::Date),
        C(QStringLiteral("نام"), 1600, lead, [](const StudentListRow &r) { return r.name; }, debtor),
        C(QStringLiteral("نام خانوادگی"), 2000, lead, [](const StudentListRow &r) { return r.family; }, debtor),
        C(QStringLiteral("تلفن"), 1400, centre, [](const StudentListRow &r) { return r.tel; }, debtor),
        C(QStringLiteral("تلفن همراه"), 1500, centre, [](const StudentListRow &r) { return r.cellPhone; }, debtor),
        C(QStringLiteral("بدهکاری"), 1700, centre,
          [](const StudentListRow &r) {
              // A debit of 5000 with no credit shows only the formatted 5000; with a credit of 200
              // the credit is appended after " [".
              QString t = numbertext::format(r.debit);
              if (r.credit != 0)
                  t += QStringLiteral(" [") + numbertext::format(r.credit);
              return t;
          },
          debtor)
            .as(CellKind::Number), // a debtor who also has credit shows both, and stays text
        C(QStringLiteral("فعال"), 600, centre,
          [](const StudentListRow &r) { return r.active ? QStringLiteral("✓") : QString(); }, debtor),
    };
}

} // namespace

// The student table's rows: the count and the first page at once, every other page as the view
// paints it (StudentPages).
class StudentPagesModel : public RowTableModelBase
{
public:
    // The base gets its headings from columns before the member takes them by move; base classes
    // are built first, so the headings are read while columns is still full.
    StudentPagesModel(QVector<ListColumn<StudentListRow>> columns, QObject *parent)
        : RowTableModelBase(headingsOf(columns), parent), m_columns(std::move(columns))
    {
    }

    // A flat table: only the invisible root has rows, so views never look for child rows.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_pages.size(); }

    // The reset around the load makes views drop indexes into the old pages; the result is what
    // StudentPages::load reports.
    bool load(Database &db, const Condition &condition, const QVector<SortKey> &keys)
    {
        beginResetModel();
        const bool ok = m_pages.load(db, condition, keys);
        endResetModel();
        return ok;
    }
    // Used for advanced search results, which arrive as one finished list of rows rather than
    // through paged reads.
    void setRows(Database &db, const QVector<StudentListRow> &rows)
    {
        beginResetModel();
        m_pages.setRows(db, rows);
        endResetModel();
    }
    // Null for an index the model does not hold, such as the invalid index of an empty view, so
    // callers test the pointer before reading a row.
    const StudentListRow *rowAt(const QModelIndex &index) const
    {
        return holds(index) ? &m_pages.row(index.row()) : nullptr;
    }
    int indexOfKey(qint64 key) const { return m_pages.indexOfKey(key); }
    int indexOfId(int id) const { return m_pages.indexOfId(id); }

protected:
    // A column without a text function shows an empty cell.
    QString cellText(int row, int column) const override
    {
        const ListColumn<StudentListRow> &c = m_columns.at(column);
        return c.text ? c.text(m_pages.row(row)) : QString();
    }
    QColor cellBackground(int row, int column) const override
    {
        const ListColumn<StudentListRow> &c = m_columns.at(column);
        return c.background ? c.background(m_pages.row(row)) : QColor();
    }

private:
    static QVector<Heading> headingsOf(const QVector<ListColumn<StudentListRow>> &columns)
    {
        QVector<Heading> out;
        for (const ListColumn<StudentListRow> &c : columns)
            out.append({c.header, c.widthTwips, c.alignment, c.kind});
        return out;
    }

    QVector<ListColumn<StudentListRow>> m_columns;
    // Mutable because cellText and cellBackground are const yet may cause StudentPages to read a
    // page the first time its rows are painted.
    mutable StudentPages m_pages; // pages are read on first paint
};

StudentTableWindow::StudentTableWindow(Database &main, Database *archive, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_main(main), m_archive(archive), m_prompter(prompter)
{
    setObjectName(QStringLiteral("StudentTableWindow"));
    setWindowTitle(QStringLiteral("جدول هنرجویان"));
    setLayoutDirection(Qt::RightToLeft);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("searchEdit"));
    m_search->setPlaceholderText(QStringLiteral("جستجو"));
    m_search->setClearButtonEnabled(true);
    m_viewType = new QComboBox(this);
    m_viewType->setObjectName(QStringLiteral("viewCombo"));
    m_viewType->addItems(viewLabels());
    m_class = new QComboBox(this);
    m_class->setObjectName(QStringLiteral("classCombo"));
    m_class->addItem(QStringLiteral("همه"));
    // Entry 0 is "همه"; the licence classes follow in the order licenceClasses() returns them, and
    // filter() passes the raw index on.
    for (const LicenceClass &c : licenceClasses())
        m_class->addItem(c.entry);
    m_sort = new QComboBox(this);
    m_sort->setObjectName(QStringLiteral("sortCombo"));
    m_sort->addItems(tableSortLabels());
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("periodCombo"));
    m_period->addItems(periodLabels());
    m_from = new DateField(this);
    m_from->setObjectName(QStringLiteral("fromField"));
    m_to = new DateField(this);
    m_to->setObjectName(QStringLiteral("toField"));
    for (DateField *d : {m_from, m_to})
        d->setMaximumWidth(170);

    // The model is built before the view so showAsList can attach it straight away.
    m_model = new StudentPagesModel(columns(), this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("studentsView"));
    showAsList(m_view, m_model);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("countLabel"));

    auto *filters = new QHBoxLayout;
    filters->addWidget(m_search, 2);
    filters->addWidget(new QLabel(QStringLiteral("نوع نمایش:"), this));
    filters->addWidget(m_viewType, 1);
    filters->addWidget(new QLabel(QStringLiteral("پایه:"), this));
    filters->addWidget(m_class, 1);
    filters->addWidget(new QLabel(QStringLiteral("ترتیب:"), this));
    filters->addWidget(m_sort, 1);
    auto *period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("ثبت نام:"), this));
    period->addWidget(m_period);
    period->addWidget(new QLabel(QStringLiteral("از"), this));
    period->addWidget(m_from);
    period->addWidget(new QLabel(QStringLiteral("تا"), this));
    period->addWidget(m_to);
    period->addStretch();

    auto *buttons = new QHBoxLayout;
    // Each command button is made non-auto-default so Enter in the search field does not click a
    // button; Enter is handled by returnPressed below.
    auto button = [&](const char *name, const QString &text, auto slot) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button("registerButton", QStringLiteral("ثبت نام"), [this] { registerStudent(); });
    button("editButton", QStringLiteral("تغییر"), [this] { editStudent(); });
    button("infoButton", QStringLiteral("مشخصات"), [this] { showInfo(); });
    // A double click (or "وضعیت") opens the student's status page (right 3).
    const auto showStatus = [this] {
        const StudentListRow *row = currentRow();
        if (!row || !users::require(3, m_prompter))
            return;
        const int id = row->id;
        StatusPageWindow::open(m_main, m_archive, m_prompter, id, this);
        requery();
        selectCode(id);
    };
    button("statusButton", QStringLiteral("وضعیت"), showStatus);
    button("quickSearchButton", QStringLiteral("جستجو"), [this] { quickSearch(); });
    button("reportButton", QStringLiteral("نمایش گزارش"), [this] { report(); });
    button("jumpButton", QStringLiteral("پرش"), [this] { jump(); });
    button("advancedSearchButton", QStringLiteral("جستجوی خاص"), [this] { advancedSearch(); });
    button("requeryButton", QStringLiteral("نوسازی جدول"), [this] { requery(); });
    button("resetButton", QStringLiteral("نمایش همه"), [this] { resetFilters(); });
    buttons->addStretch();
    button("closeButton", QStringLiteral("خروج"), [this] { reject(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(period);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_count);
    layout->addLayout(buttons);
    // The request is built by a callback at the moment of export, so it carries the count label as
    // it reads then.
    reports::addExportCommands(findChild<QPushButton *>(QStringLiteral("reportButton")), m_view, m_prompter,
                               [this] { return reportRequest(); });

    // Typing searches a moment after the last key, not on every key.
    m_typing.setSingleShot(true);
    // 250 ms after the last edited key the timer fires once and requeries; each further key
    // restarts it.
    m_typing.setInterval(250);
    connect(&m_typing, &QTimer::timeout, this, [this] { requery(); });
    connect(m_search, &QLineEdit::textEdited, this, [this] { m_typing.start(); });
    // Stopping the timer first keeps Enter from causing a second requery when the pending timeout
    // fires.
    connect(m_search, &QLineEdit::returnPressed, this, [this] { m_typing.stop(); requery(); });
    // activated fires only on user choice, so the setCurrentIndex calls in resetFilters and
    // viewChosen do not start extra requeries.
    connect(m_viewType, qOverload<int>(&QComboBox::activated), this, [this](int i) { viewChosen(i); });
    for (QComboBox *c : {m_class, m_sort, m_period})
        connect(c, qOverload<int>(&QComboBox::activated), this, [this] { requery(); });
    connect(m_from, &DateField::textChanged, this, [this] {
        // Dates typed while the period is not Dates do not affect the query, and m_quiet keeps
        // resetFilters' clearing of the fields from starting the timer.
        if (!m_quiet && m_period->currentIndex() == int(Period::Dates))
            m_typing.start();
    });
    connect(m_to, &DateField::textChanged, this, [this] {
        if (!m_quiet && m_period->currentIndex() == int(Period::Dates))
            m_typing.start();
    });
    connect(m_view, &QTableView::doubleClicked, this, showStatus);
    auto *refresh = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), this);
    connect(refresh, &QShortcut::activated, this, [this] { requery(); });
    auto *reportKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F2")), this);
    connect(reportKey, &QShortcut::activated, this, [this] { report(); });
    auto *jumpKey = new QShortcut(QKeySequence(QStringLiteral("F9")), this);
    connect(jumpKey, &QShortcut::activated, this, [this] { jump(); });
    // The chosen students to the archive (Ctrl+F), by their codes.
    auto toArchive = [this] {
        QList<int> ids;
        for (const QModelIndex &i : m_view->selectionModel()->selectedRows())
            if (const StudentListRow *r = m_model->rowAt(i))
                ids << r->id;
        if (ids.isEmpty() && currentRow())
            ids << currentRow()->id;
        if (Navigator::current().moveToArchive(this, ids, m_prompter, Navigator::Debtors::Ask))
            requery();
    };
    auto *archiveButton = new QPushButton(QStringLiteral("انتقال به بایگانی"), this);
    archiveButton->setObjectName(QStringLiteral("archiveButton"));
    archiveButton->setAutoDefault(false);
    archiveButton->setToolTip(QStringLiteral("انتقال هنرجویان انتخاب شده به بایگانی\nCtrl+F (ب)"));
    // count() - 2 places the archive button before the stretch and the close button, after the
    // other commands.
    buttons->insertWidget(buttons->count() - 2, archiveButton);
    connect(archiveButton, &QPushButton::clicked, this, toArchive);
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this), &QShortcut::activated, this, toArchive);

    // A saved view outside 0 up to, but not including, View::Special falls back to the first view,
    // so Special, Reset or a damaged setting is never restored.
    const int view = int(settings::number(QStringLiteral("StudentTableViewType")));
    m_viewType->setCurrentIndex(view >= 0 && view < int(View::Special) ? view : 0);
    controls::resizeWithinScreen(this, QSize(1100, 640));
    requery();
}

// Stores the view type shown when the window goes away, read back by the constructor.
StudentTableWindow::~StudentTableWindow()
{
    settings::setNumber(QStringLiteral("StudentTableViewType"), m_viewType->currentIndex());
}

TableFilter StudentTableWindow::filter() const
{
    TableFilter f;
    f.text = m_search->text();
    f.view = View(m_viewType->currentIndex());
    f.classIndex = m_class->currentIndex();
    // A combo with no current entry reports -1; qMax turns that into period 0.
    f.period = Period(qMax(0, m_period->currentIndex()));
    f.from = m_from->value();
    f.to = m_to->value();
    return f;
}

// Remembers the current row's key, reads the rows again and reselects that key. An advanced
// condition is joined to the table's with AND, and its parameters are appended after the table's
// so they follow their placeholders in the joined SQL. A timeout gets its own message; any other
// failure is reported as a database error.
void StudentTableWindow::requery()
{
    const StudentListRow *current = currentRow();
    const qint64 key = current ? current->key : 0;
    bool ok = false;
    RunStatus status = RunStatus::Ok;
    Condition condition = tableCondition(m_main.dialect(), filter(), SolarDate::TodayValue());
    if (m_advanced.ok) {
        ParsedCondition combined = m_advanced;
        combined.condition.sql = condition.sql + QStringLiteral(" AND ") + m_advanced.condition.sql;
        combined.condition.params = condition.params + m_advanced.condition.params;
        // This path reads every matching row at once and reports its status through ok and status;
        // the paged path below gives only ok, so status stays Ok there.
        m_model->setRows(m_main, runCondition(m_main, combined, tableOrder(m_sort->currentIndex()), &ok, &status));
    } else {
        ok = m_model->load(m_main, condition, tableSortKeys(m_sort->currentIndex()));
    }
    if (!ok && status == RunStatus::TimedOut)
        m_prompter.showText(conditionTimedOutText(), texts::TitleAlert, Icon::Exclamation);
    else if (!ok)
        m_prompter.databaseError();
    m_count->setText(QStringLiteral("تعداد هنرجویان نمایش یافته: %1      نوع نمایش: %2")
                         .arg(m_model->rowCount())
                         .arg(m_viewType->currentText().trimmed()));
    // Key 0 means no row was current before the query, so nothing is reselected.
    if (key)
        selectListRow(m_view, m_model->indexOfKey(key));
}

// indexOfId gives a negative row when the list lacks the code; that row is still passed to
// selectListRow and the result reports false.
bool StudentTableWindow::selectCode(int id)
{
    const int row = m_model->indexOfId(id);
    selectListRow(m_view, row);
    return row >= 0;
}

const StudentListRow *StudentTableWindow::currentRow() const
{
    return m_model->rowAt(m_view->currentIndex());
}

int StudentTableWindow::rowCount() const
{
    return m_model->rowCount();
}

// The Reset entry clears every filter instead of being a view; the Special entry is not kept and
// the combo is switched to Active before the query.
void StudentTableWindow::viewChosen(int index)
{
    if (View(index) == View::Reset) {
        resetFilters();
        return;
    }
    if (View(index) == View::Special)
        m_viewType->setCurrentIndex(int(View::Active));
    requery();
}

// m_quiet is set while the fields are cleared so the date fields' handlers do not start the timer;
// one requery runs at the end. The sort combo is left as it is, and the advanced condition is
// dropped.
void StudentTableWindow::resetFilters()
{
    m_quiet = true;
    m_search->clear();
    m_viewType->setCurrentIndex(0);
    m_class->setCurrentIndex(0);
    m_period->setCurrentIndex(0);
    m_from->clear();
    m_to->clear();
    m_advanced = ParsedCondition();
    m_quiet = false;
    requery();
}

// run writes the new student's code into id, which is reselected after the list is read again.
void StudentTableWindow::registerStudent()
{
    if (!users::require(kRightRegister, m_prompter))
        return;
    int id = 0;
    if (StudentEditDialog::run(m_main, m_archive, m_prompter, 0, this, &id)) {
        requery();
        selectCode(id);
    }
}

// The code is copied first because requery resets the model and the row pointer no longer refers
// to a live row afterwards.
void StudentTableWindow::editStudent()
{
    const StudentListRow *row = currentRow();
    if (!row || !users::require(kRightEdit, m_prompter))
        return;
    const int id = row->id;
    if (StudentEditDialog::run(m_main, m_archive, m_prompter, id, this)) {
        requery();
        selectCode(id);
    }
}

// When the chosen student is hidden by the current filters, the filters are reset and the
// selection tried once more.
void StudentTableWindow::quickSearch()
{
    if (!users::require(kRightSearch, m_prompter))
        return;
    QuickSearchDialog dialog(m_main, this);
    if (dialog.exec() == QDialog::Accepted && !selectCode(dialog.chosenId())) {
        resetFilters();
        selectCode(dialog.chosenId());
    }
}

} // namespace students::ui

namespace students::ui {

// The condition stays applied through every later requery until resetFilters clears it.
void StudentTableWindow::applyAdvanced(const ParsedCondition &condition)
{
    m_advanced = condition;
    requery();
}

void StudentTableWindow::advancedSearch()
{
    if (!users::require(kRightAdvancedSearch, m_prompter))
        return;
    AdvancedSearchDialog dialog(m_main, m_prompter, this);
    // Nothing changes when the search window is cancelled.
    if (dialog.exec() == QDialog::Accepted)
        applyAdvanced(dialog.parsed());
}

} // namespace students::ui

namespace students::ui {

// The subtitle is the count label, which names the row count and view type of the last requery.
reports::GridReportRequest StudentTableWindow::reportRequest() const
{
    reports::GridReportRequest request;
    request.right = kRightReport;
    request.subject = QStringLiteral("جدول هنرجویان");
    request.subtitle = m_count->text();
    request.outputPath = ReportPaths::current().reports.students;
    return request;
}

void StudentTableWindow::report()
{
    // Prints the model's rows as they stand, through the same request the export commands use.
    reports::printGrid(this, m_prompter, reportRequest(), *m_model);
}

void StudentTableWindow::jump()
{
    if (!users::require(kRightJump, m_prompter))
        return;
    bool ok = false;
    // The code may be 1 up to the largest int; only the rows shown now are searched, so a student
    // hidden by a filter gets the message.
    const int id = QInputDialog::getInt(this, QStringLiteral("پرش به کد"), QStringLiteral("کد هنرجو:"), 0, 1,
                                        2147483647, 1, &ok);
    if (ok && !selectCode(id))
        m_prompter.showText(QStringLiteral("هنرجویی با کد %1 در جدول نمایش یافته نیست.").arg(id),
                            texts::TitleMessage, Icon::Information);
}

} // namespace students::ui

namespace students::ui {

void StudentTableWindow::showInfo()
{
    const StudentListRow *row = currentRow();
    if (!row || !users::require(kRightInfo, m_prompter))
        return;
    // The list row holds only the listed columns, so the full record is read again by its key; an
    // open failure or no matching row is reported as a database error.
    const qint64 key = row->key;
    CStudentsSet set(m_main);
    set.SetFilter(QStringLiteral("zkey = ?"), {key});
    if (!set.Open() || set.GetRecordCount() == 0) {
        m_prompter.databaseError();
        return;
    }
    set.MoveFirst();
    InfoViewDialog dialog(m_main, m_prompter, key, set.CurrentRow(), this);
    // The list is read again only when the information window is accepted.
    if (dialog.exec() == QDialog::Accepted)
        requery();
}

} // namespace students::ui
