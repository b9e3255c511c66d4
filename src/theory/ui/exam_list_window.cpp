/*
 * Builds and runs the participants window for one exam kind, theory or practical, for a chosen
 * exam day and list name. The constructor lays out the fields, grid, counts and commands. Only the
 * practical kind gets the signatory fields, the old-form box, the score form button and the F3
 * shortcut. It wires buttons, shortcuts and field changes to the slots, then ends with a first
 * reload. reload reads m_rows and the saved list names from the database and rebuilds the grid and
 * counts from them, so grid row i is m_rows[i]. The adding, removing and result slots write
 * through the exam-list functions and then reload. Printing fills a template with pageHeader() and
 * m_rows.
 */
#include "exam_list_window.h"

#include "base/navigator.h"
#include "base/installation_profile.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/ui/date_field.h"
#include "reports/ui/grid_export.h"
#include "reports/report_paths.h"
#include "reports/template_engine.h"
#include "users/permissions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace theory::ui {

namespace {

// Makes a push button with its tip and object name. Auto-default is off, so a focused button never
// becomes the dialog's default for Enter.
QPushButton *button(QWidget *parent, const QString &text, const QString &tip, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setToolTip(tip);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The right check starts as users::hasPermission and is handed to addToExamList on each addition;
// setRightCheck can replace it.
ExamListWindow::ExamListWindow(Database &db, Prompter &prompter, ExamKind kind, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_kind(kind),
      m_allowed(&users::hasPermission)
{
    const bool practical = kind == ExamKind::Practical;
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(practical ? QStringLiteral("تعیین شرکت کنندگان آزمون عملی")
                             : QStringLiteral("فهرست شرکت کنندگان در آزمون تئوری"));
    setObjectName(QStringLiteral("examListWindow"));

    m_date = new DateField(this);
    m_date->setObjectName(QStringLiteral("dateField"));
    // The window opens on today's exam day.
    m_date->setValue(SolarDate::TodayValue());
    m_listName = new QLineEdit(QStringLiteral("فهرست اول"), this);
    m_listName->setObjectName(QStringLiteral("listNameEdit"));
    m_lists = new QComboBox(this);
    m_lists->setObjectName(QStringLiteral("listComboBox"));
    m_lists->setMinimumContentsLength(22);
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("codeEdit"));
    m_showResults = new QCheckBox(QStringLiteral("نمایش نتیجه آزمون"), this);
    m_showResults->setObjectName(QStringLiteral("showResultsCheckBox"));
    m_showResults->setChecked(true);
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("totalLabel"));
    m_passed = new QLabel(this);
    m_failed = new QLabel(this);

    // Only the header row is taken here. The first list of the grid functions' result is the
    // column titles, which reload likewise skips with begin() + 1.
    const QList<QStringList> header = practical ? practicalGrid({}, false) : theoryGrid({}, false);
    // Nine widths for the practical grid and six for the theory grid, one per column of that
    // kind's header.
    const QVector<int> widths = practical ? QVector<int>{600, 900, 1500, 2000, 1500, 1000, 1100, 2600, 1500}
                                          : QVector<int>{600, 900, 3200, 1500, 1200, 1200};
    m_model = textModel(header.first(), widths, this);
    // Columns 0 and 1 are typed as numbers for the grid's export; the other columns stay text.
    reports::setColumnKinds(*m_model, {{0, spreadsheet::CellKind::Number}, {1, spreadsheet::CellKind::Number}});
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("participantsTableView"));
    showAsList(m_table, m_model);

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("تاریخ آزمون:"), this), 0, 0);
    top->addWidget(m_date, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("نام فهرست:"), this), 0, 2);
    top->addWidget(m_listName, 0, 3);
    top->addWidget(new QLabel(QStringLiteral("فهرستها:"), this), 0, 4);
    top->addWidget(m_lists, 0, 5);
    top->addWidget(new QLabel(QStringLiteral("کد هنرجو:"), this), 1, 0);
    top->addWidget(m_code, 1, 1);
    top->addWidget(m_showResults, 1, 3);
    // m_oldForm stays null for the theory kind. printList reaches its check only in the practical
    // branch.
    if (practical) {
        m_oldForm = new QCheckBox(QStringLiteral("نمایش فرم قدیمی"), this);
        m_oldForm->setObjectName(QStringLiteral("oldFormCheckBox"));
        top->addWidget(m_oldForm, 1, 5);
    }

    auto *add = button(this, QStringLiteral("افزودن"), QStringLiteral("افزودن هنرجو به فهرست شرکت کنندگان\nEnter"), "addButton");
    auto *search = button(this, QStringLiteral("جستجو"), QStringLiteral("جستجوی هنرجو\nF7"), "searchButton");
    auto *remove = button(this, QStringLiteral("حذف"), QStringLiteral("حذف هنرجوی انتخاب شده از فهرست شرکت کنندگان"), "removeButton");
    // The tip names the same key the result shortcut uses below: F3 for practical, Space for
    // theory.
    auto *result = button(this, QStringLiteral("قبول / مردود"),
                          QStringLiteral("تعیین وضعیت قبولی و یا مردودی هنرجو\n") + (practical ? QStringLiteral("F3") : QStringLiteral("Space")),
                          "resultButton");
    auto *theoryState = button(this, QStringLiteral("وضعیت آزمونها"), QStringLiteral("نمایش وضعیت تئوری و آزمونهای هنرجو\nF4"), "examsButton");
    auto *status = button(this, QStringLiteral("صفحه وضعیت"), QStringLiteral("نمایش صفحه وضعیت هنرجو\nF6"), "statusButton");
    auto *print = button(this, QStringLiteral("چاپ فهرست"), QStringLiteral("نمایش و چاپ فهرست هنرجویان\nF2"), "printButton");
    auto *close = button(this, QStringLiteral("خروج"), QString(), "cancelButton");
    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {add, search, remove, result, theoryState, status, print})
        commands->addWidget(b);
    // The score form applies only to the practical exam, so the button and its connection exist
    // only then.
    if (practical) {
        auto *score = button(this, QStringLiteral("فرم نمرات"), QStringLiteral("نمایش و چاپ فرم نمرات آزمایش عملی مهارت رانندگی"), "scoreButton");
        commands->addWidget(score);
        connect(score, &QPushButton::clicked, this, &ExamListWindow::printScoreForm);
    }
    commands->addStretch();
    commands->addWidget(close);

    auto *counts = new QHBoxLayout;
    counts->addWidget(m_total);
    counts->addWidget(m_passed);
    counts->addWidget(m_failed);
    counts->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    layout->addLayout(counts);
    if (practical) {
        // The signatories of the printed forms, kept in the settings.
        auto *box = new QGroupBox(QStringLiteral("امضا کنندگان"), this);
        auto *grid = new QGridLayout(box);
        const QStringList labels{QStringLiteral("کارشناس آزمون گیرنده:"), QStringLiteral("کارشناس آزمایشات:"),
                                 QStringLiteral("متصدی تنظیم:")};
        const Signatories s = readSignatories();
        // The order is the examiner's three fields, the expert's three, then the compiler's two.
        // saveSignatories reads the edits back by these same indices 0..7.
        const QStringList values{s.examinerTitle, s.examinerName, s.examinerFamily, s.expertTitle, s.expertName,
                                 s.expertFamily, s.compilerName, s.compilerFamily};
        for (int i = 0; i < values.size(); ++i) {
            auto *edit = new QLineEdit(values[i], box);
            edit->setObjectName(QStringLiteral("signatoryEdit%1").arg(i));
            m_signatories.append(edit);
        }
        // Rows 0 and 1 take three edits each (indices 0–2 and 3–5). Row 2 takes two (first = 6,
        // count = 2), which leaves column 3 of row 2 free for the save button.
        for (int r = 0; r < 3; ++r) {
            grid->addWidget(new QLabel(labels[r], box), r, 0);
            const int first = r * 3;
            const int count = r == 2 ? 2 : 3;
            for (int c = 0; c < count; ++c)
                grid->addWidget(m_signatories[first + c], r, 1 + c);
        }
        auto *save = button(box, QStringLiteral("ثبت"), QString(), "saveSignatoriesButton");
        grid->addWidget(save, 2, 3);
        connect(save, &QPushButton::clicked, this, &ExamListWindow::saveSignatories);
        layout->addWidget(box);
    }
    layout->addLayout(commands);
    // The participants as listed, named after the window, the list and the exam's day.
    reports::addExportCommands(print, m_table, m_prompter, [this] {
        // Built when an export runs, so the subject uses the title, list name and date text shown
        // at that moment.
        reports::GridReportRequest request;
        request.subject = windowTitle() + QLatin1Char(' ') + m_listName->text() + QLatin1Char(' ') + m_date->text();
        return request;
    });

    connect(add, &QPushButton::clicked, this, &ExamListWindow::addStudent);
    connect(m_code, &QLineEdit::returnPressed, this, &ExamListWindow::addStudent);
    connect(remove, &QPushButton::clicked, this, &ExamListWindow::removeSelected);
    connect(result, &QPushButton::clicked, this, &ExamListWindow::toggleResult);
    connect(print, &QPushButton::clicked, this, &ExamListWindow::printList);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // pickStudent gives a positive id only when a student was picked. That id is then added
    // exactly as if it had been typed into the code field.
    connect(search, &QPushButton::clicked, this, [this] {
        const int id = Navigator::current().pickStudent(this);
        if (id > 0) {
            m_code->setText(QString::number(id));
            addStudent();
        }
    });
    // selectedStudent returns 0 without a selected row, so nothing opens.
    connect(theoryState, &QPushButton::clicked, this, [this] {
        const int id = selectedStudent();
        if (id > 0)
            Navigator::current().openStudentTheory(this, id);
    });
    connect(status, &QPushButton::clicked, this, [this] {
        const int id = selectedStudent();
        if (id > 0)
            Navigator::current().openStatusPage(this, id);
    });
    // The grid follows three inputs: the results box, every change of the date text, and the end
    // of editing the list name.
    connect(m_showResults, &QCheckBox::toggled, this, &ExamListWindow::reload);
    connect(m_date, &DateField::textChanged, this, &ExamListWindow::reload);
    connect(m_listName, &QLineEdit::editingFinished, this, &ExamListWindow::reload);
    // Each item's data is the [date, name] pair stored by reload; any other shape is ignored. The
    // explicit reload is needed because QLineEdit::setText does not emit editingFinished.
    connect(m_lists, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        const QVariantList v = m_lists->itemData(i).toList();
        if (v.size() != 2)
            return;
        m_date->setValue(v[0].toInt());
        m_listName->setText(v[1].toString());
        reload();
    });
    new QShortcut(QKeySequence(Qt::Key_F2), this, [this] { printList(); });
    new QShortcut(QKeySequence(Qt::Key_F4), this, [theoryState] { theoryState->click(); });
    new QShortcut(QKeySequence(Qt::Key_F6), this, [status] { status->click(); });
    new QShortcut(QKeySequence(Qt::Key_F7), this, [search] { search->click(); });
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), this, [this] { reload(); });
    if (practical) {
        new QShortcut(QKeySequence(Qt::Key_F3), this, [this] { toggleResult(); });
    } else {
        // Space on the grid sets the theory result (the grid would take it for selection).
        auto *space = new QShortcut(QKeySequence(Qt::Key_Space), m_table, [this] { toggleResult(); });
        // WidgetShortcut makes Space act only while the grid has focus, so Space still types in
        // the edits and toggles the check boxes.
        space->setContext(Qt::WidgetShortcut);
    }

    resize(practical ? 1100 : 900, 600);
    // The first reload fills the grid, counts and list choice before the window is shown; focus
    // then goes to the code field for typing codes.
    reload();
    m_code->setFocus();
}

void ExamListWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter never closes the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    // Every other key, Escape included, keeps QDialog's handling.
    QDialog::keyPressEvent(event);
}

// Remembers the selected entry's key rather than its row index. After the reload the same entry is
// reselected even if its position changed; key is 0 when nothing is selected.
void ExamListWindow::reload()
{
    const int keepKey = selectedRow(m_table);
    const qint64 key = keepKey >= 0 && keepKey < m_rows.size() ? m_rows[keepKey].key : 0;
    QVector<ExamListName> lists;
    // If either read fails, the list choice and grid are left as they were and a database error is
    // shown.
    if (!loadExamList(m_db, m_kind, m_date->value(), m_listName->text().trimmed(), false, &m_rows)
        || !examLists(m_db, m_kind, &lists)) {
        m_prompter.databaseError();
        return;
    }
    // The list choice is rebuilt on each reload. Each item carries a QVariantList of date and
    // name, which the activated handler reads back.
    m_lists->clear();
    for (const ExamListName &l : lists)
        m_lists->addItem(SolarDate::ToText(l.date) + QStringLiteral(" - ") + l.name, QVariantList{l.date, l.name});
    const bool results = m_showResults->isChecked();
    const QList<QStringList> grid = m_kind == ExamKind::Practical ? practicalGrid(m_rows, results) : theoryGrid(m_rows, results);
    // Drops the header row so model rows line up with m_rows.
    m_model->setRows(QVector<QStringList>(grid.begin() + 1, grid.end()));
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].key == key)
            selectListRow(m_table, i);
    const ListCounts c = countResults(m_rows);
    // With results hidden, all three count labels are emptied rather than hidden.
    m_total->setText(results ? QStringLiteral("تعداد کل: ") + QString::number(c.total) : QString());
    m_passed->setText(results ? QStringLiteral("تعداد قبولی ها: ") + QString::number(c.passed) : QString());
    m_failed->setText(results ? QStringLiteral("تعداد مردودی ها: ") + QString::number(c.failed) : QString());
}

// Gives 0 when no grid row is selected, which callers test with id > 0.
int ExamListWindow::selectedStudent() const
{
    const int row = selectedRow(m_table);
    return row >= 0 && row < m_rows.size() ? m_rows[row].studentId : 0;
}

void ExamListWindow::addStudent()
{
    // Unlike reload and pageHeader, this passes the list name untrimmed.
    const AddResult r = addToExamList(m_db, m_prompter, m_kind, m_date->value(), m_listName->text(), m_code->text(), m_allowed);
    // The list is reloaded on Added and on Refused. Only Added selects the last row of the
    // reloaded list. The code field is cleared in every case for the next entry.
    if (r == AddResult::Added || r == AddResult::Refused)
        reload();
    if (r == AddResult::Added)
        selectListRow(m_table, m_rows.size() - 1);
    m_code->clear();
    m_code->setFocus();
}

// Does nothing without a selected row; otherwise removes that entry by key and student and
// reloads.
void ExamListWindow::removeSelected()
{
    const int row = selectedRow(m_table);
    if (row < 0 || row >= m_rows.size())
        return;
    removeFromExamList(m_db, m_prompter, m_kind, m_rows[row].key, m_rows[row].studentId);
    reload();
}

// Flips the selected row's passed flag through setExamResult, then reselects the same row index
// after the reload.
void ExamListWindow::toggleResult()
{
    const int row = selectedRow(m_table);
    if (row < 0 || row >= m_rows.size())
        return;
    setExamResult(m_db, m_prompter, m_kind, m_rows[row].key, m_rows[row].studentId, !m_rows[row].passed);
    reload();
    selectListRow(m_table, row);
}

// The header of every printed list: institute name, time stamp, exam day and trimmed list name.
ListPageHeader ExamListWindow::pageHeader() const
{
    ListPageHeader h;
    h.instituteName = InstallationProfile::current().instituteName;
    h.timeDate = dateTimeText();
    h.date = m_date->value();
    h.listName = m_listName->text().trimmed();
    return h;
}

// Chooses one of three forms: the theory list for theory exams, the old practical form when its
// box is checked, and the practical office form otherwise.
void ExamListWindow::printList()
{
    const ReportPaths &paths = ReportPaths::current();
    if (m_kind == ExamKind::Theory) {
        showPage(this, m_prompter, theoryListForm(reports::LoadTemplate(paths.templates.theoExamList), pageHeader(), m_rows),
                 paths.reports.examList);
    } else if (m_oldForm && m_oldForm->isChecked()) {
        showPage(this, m_prompter,
                 practicalListForm(reports::LoadTemplate(paths.templates.stdExcList), pageHeader(), readSignatories(), m_rows),
                 paths.reports.stdExcLst);
    } else {
        showPage(this, m_prompter,
                 practicalOfficeForm(reports::LoadTemplate(paths.templates.excExamList), pageHeader(), readSignatories(), m_rows),
                 paths.reports.excExamList);
    }
}

// Needs a selected student. Without one, prompt 14165 is shown with the error title and nothing
// prints.
void ExamListWindow::printScoreForm()
{
    const int id = selectedStudent();
    if (id <= 0) {
        m_prompter.show(14165, texts::TitleError, Icon::Stop);
        return;
    }
    ScoreStudent s;
    if (!readScoreStudent(m_db, id, &s)) {
        m_prompter.databaseError();
        return;
    }
    const ReportPaths &paths = ReportPaths::current();
    showPage(this, m_prompter,
             scoreForm(reports::LoadTemplate(paths.templates.evalOffc), InstallationProfile::current().instituteName,
                       dateTimeText(), m_date->value(), s),
             paths.reports.evalOffc);
}

void ExamListWindow::saveSignatories()
{
    // The eight edits exist only in the practical window; in the theory window this returns
    // without writing.
    if (m_signatories.size() != 8)
        return;
    Signatories s;
    s.examinerTitle = m_signatories[0]->text();
    s.examinerName = m_signatories[1]->text();
    s.examinerFamily = m_signatories[2]->text();
    s.expertTitle = m_signatories[3]->text();
    s.expertName = m_signatories[4]->text();
    s.expertFamily = m_signatories[5]->text();
    s.compilerName = m_signatories[6]->text();
    s.compilerFamily = m_signatories[7]->text();
    writeSignatories(s);
}

} // namespace theory::ui
