/*
 * Builds date-range statistics windows and the exam menu. RangeWindow is the shared frame: from/to
 * date fields that start on the current month, a grid table, refresh, report and close buttons, an
 * optional evaluation-form button, and an optional side panel. Each subclass (educators,
 * institute, acceptance) builds its own TextModel and fills it in recompute(), which refresh,
 * Enter and its own controls call. Printing the grid uses whatever the model holds at that moment.
 * ExamMenuDialog lists four entries and opens the chosen window modally over itself.
 */
#include "evaluation_windows.h"

#include "base/installation_profile.h"
#include "base/prompter.h"
#include "base/settings.h"
#include "calendar/solar_date.h"
#include "calendar/ui/date_field.h"
#include "controls/ui/window_size.h"
#include "reports/report_paths.h"
#include "reports/template_engine.h"
#include "reports/ui/grid_export.h"
#include "theory/ui/classes_window.h"
#include "theory/ui/exam_list_window.h"
#include "theory/ui/post_list_window.h"
#include "users/permissions.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace theory::ui {

using spreadsheet::CellKind;

namespace {

// Turning autoDefault off keeps a focused button from taking Enter for itself, so Enter reaches
// the dialog, where RangeWindow turns it into a recompute.
QPushButton *button(QWidget *parent, const QString &text, const QString &tip, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setToolTip(tip);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// ---- the common frame ------------------------------------------------------------------------

namespace {

// A function-local static holds the one maker shared by every RangeWindow. It is created on first
// use and stays empty until setSidePanelMaker assigns it.
RangeWindow::SidePanelMaker &sidePanelMaker()
{
    static RangeWindow::SidePanelMaker maker;
    return maker;
}

} // namespace

// Only windows constructed after this call see the new maker, because the constructor reads it
// once while building its layout.
void RangeWindow::setSidePanelMaker(SidePanelMaker maker)
{
    sidePanelMaker() = std::move(maker);
}

// Builds the widgets but leaves the table empty. Each subclass constructor calls recompute() at
// its end, after its own models and controls exist.
RangeWindow::RangeWindow(Database &db, Prompter &prompter, const QString &title, const QString &formTip, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(title);
    m_from = new DateField(this);
    m_from->setObjectName(QStringLiteral("fromField"));
    m_to = new DateField(this);
    m_to->setObjectName(QStringLiteral("toField"));
    // The current month, from its first day to its last.
    const SolarDate today = SolarDate::Today();
    // For example, if today falls in month 7 of year Y, the range becomes Y/7/1 to
    // Y/7/DaysInMonth(Y, 7), so the last day follows the month's real length.
    m_from->setValue(SolarDate::MakeValue(today.Year(), today.Month(), 1));
    m_to->setValue(SolarDate::MakeValue(today.Year(), today.Month(), SolarDate::DaysInMonth(today.Year(), today.Month())));
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("gridTableView"));

    auto *report = button(this, QStringLiteral("گزارش"), QStringLiteral("نمایش گزارش برای مشاهده و یا چاپ\nF2"), "reportButton");
    auto *refresh = button(this, QStringLiteral("نوسازی"), QStringLiteral("نوسازی جداول\nEnter"), "refreshButton");
    auto *close = button(this, QStringLiteral("خروج"), QString(), "cancelButton");
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("از تاریخ:"), this));
    top->addWidget(m_from);
    top->addWidget(new QLabel(QStringLiteral("تا تاریخ:"), this));
    top->addWidget(m_to);
    top->addWidget(refresh);
    top->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(report);
    // The form button and its F3 shortcut exist only when a tip is given. AcceptanceWindow passes
    // an empty tip, so it has neither.
    if (!formTip.isEmpty()) {
        auto *form = button(this, QStringLiteral("فرم ارزیابی"), formTip + QStringLiteral("\nF3"), "formButton");
        bottom->addWidget(form);
        connect(form, &QPushButton::clicked, this, [this] { printForm(); });
        new QShortcut(QKeySequence(Qt::Key_F3), this, [this] { printForm(); });
    }
    bottom->addStretch();
    bottom->addWidget(close);
    // Layout order is top row, middle row, then the bottom button row. addBelow depends on the
    // bottom row staying last.
    m_layout = new QVBoxLayout(this);
    m_layout->addLayout(top);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_table, 1);
    // Two cases add nothing: no maker has been set, or the maker returns null. The maker receives
    // this window and its prompter.
    if (sidePanelMaker())
        if (QWidget *side = sidePanelMaker()(*this, m_prompter))
            middle->addWidget(side);
    m_layout->addLayout(middle, 1);
    m_layout->addLayout(bottom);
    // The request is supplied as a callback, so an export builds it at that moment and picks up
    // the current date texts.
    reports::addExportCommands(report, m_table, m_prompter, [this] { return reportRequest(); });
    connect(report, &QPushButton::clicked, this, &RangeWindow::printGrid);
    connect(refresh, &QPushButton::clicked, this, [this] { recompute(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    new QShortcut(QKeySequence(Qt::Key_F2), this, [this] { printGrid(); });
}

// Inserts just above the last item, the bottom button row. With three items, count() - 1 is 2, so
// the widget goes to index 2 and the buttons move to 3; successive calls stack in call order.
void RangeWindow::addBelow(QWidget *widget)
{
    m_layout->insertWidget(m_layout->count() - 1, widget);
}

// Return and Enter are consumed here, so QDialog's handling of them never runs. Every other key,
// Escape included, still goes to QDialog.
void RangeWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        recompute();
        return;
    }
    QDialog::keyPressEvent(event);
}

void RangeWindow::printGrid()
{
    // Prints the model as it stands without recomputing. users::hasPermission is passed in as the
    // check the printing code applies.
    reports::printGrid(this, m_prompter, reportRequest(), *m_table->model(), &users::hasPermission);
}

// The subtitle is built from the fields' displayed texts. The right is always kRightStatistics;
// the subject and output path come from each subclass constructor.
reports::GridReportRequest RangeWindow::reportRequest() const
{
    reports::GridReportRequest request;
    request.right = kRightStatistics;
    request.subject = gridSubject;
    request.subtitle = QStringLiteral("از تاریخ ") + m_from->text() + QStringLiteral(" تا تاریخ ") + m_to->text();
    request.outputPath = gridOutput;
    return request;
}

// ---- educators -------------------------------------------------------------------------------

EducatorEvaluationWindow::EducatorEvaluationWindow(Database &db, Prompter &prompter, QWidget *parent)
    : RangeWindow(db, prompter, QStringLiteral("ارزیابی و آمار قبولی مربیان"),
                  QStringLiteral("چاپ و نمایش فرم ارزیابی عملکرد مربیان"), parent)
{
    setObjectName(QStringLiteral("educatorEvaluationWindow"));
    gridSubject = QStringLiteral("ارزیابی و آمار قبولی مربیان");
    gridOutput = ReportPaths::current().reports.reports;
    m_model = textModel(educatorHeaders(), {600, 800, 2400, 800, 1200, 1200, 1300, 1200, 1200, 1300}, this);
    // Counts and whole percentages are numbers; a percentage with a fraction stays as shown.
    reports::setColumnKinds(*m_model, {{0, CellKind::Number}, {1, CellKind::Number}, {4, CellKind::Number},
                                       {5, CellKind::Number}, {6, CellKind::Number}, {7, CellKind::Number},
                                       {8, CellKind::Number}, {9, CellKind::Number}});
    showAsList(m_table, m_model);
    QStringList totalHeaders = educatorTotalHeaders();
    // The empty first header is the row-label column that recompute fills with the women and men
    // labels. The nine widths cover that column plus the total headers.
    totalHeaders.prepend(QString());
    m_totalModel = textModel(totalHeaders, {1200, 900, 1500, 1200, 1200, 1400, 1200, 1200, 1400}, this);
    m_totals = new QTableView(this);
    m_totals->setObjectName(QStringLiteral("totalsTableView"));
    showAsList(m_totals, m_totalModel);
    m_totals->setMaximumHeight(100);

    m_man = new QSpinBox(this);
    m_man->setObjectName(QStringLiteral("manThresholdSpinBox"));
    m_woman = new QSpinBox(this);
    m_woman->setObjectName(QStringLiteral("womanThresholdSpinBox"));
    for (QSpinBox *s : {m_man, m_woman}) {
        s->setRange(0, 100);
        s->setSuffix(QStringLiteral("%"));
    }
    // Stored thresholds are clamped to the spin range first; a stored 150 becomes 100 and -5
    // becomes 0. These values are set before the valueChanged connections, so construction neither
    // writes settings nor recomputes here.
    m_man->setValue(int(qBound<qint64>(qint64(0), settings::number(QStringLiteral("WeakEduMan")), qint64(100))));
    m_woman->setValue(int(qBound<qint64>(qint64(0), settings::number(QStringLiteral("WeakEduWoman")), qint64(100))));
    auto *thresholds = new QWidget(this);
    auto *row = new QHBoxLayout(thresholds);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("حد قبولی مربیان مرد:"), thresholds));
    row->addWidget(m_man);
    row->addWidget(new QLabel(QStringLiteral("حد قبولی مربیان زن:"), thresholds));
    row->addWidget(m_woman);
    row->addStretch();
    addBelow(m_totals);
    addBelow(thresholds);
    // Every change writes the setting at once and recomputes, so the threshold persists for later
    // windows too.
    connect(m_man, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        settings::setNumber(QStringLiteral("WeakEduMan"), v);
        recompute();
    });
    connect(m_woman, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        settings::setNumber(QStringLiteral("WeakEduWoman"), v);
        recompute();
    });
    controls::resizeWithinScreen(this, QSize(1150, 620));
    // The first fill runs only now, because recompute reads both spin boxes and both models.
    recompute();
}

void EducatorEvaluationWindow::recompute()
{
    // On failure the error is reported and the method returns early: both models keep their
    // previous rows and recomputed is not emitted.
    if (!evaluateEducators(m_db, m_from->value(), m_to->value(), m_man->value(), m_woman->value(), &m_eval)) {
        m_prompter.databaseError();
        return;
    }
    QVector<QStringList> rows;
    // Each row's position in m_eval.rows is passed along with the row itself.
    for (int i = 0; i < m_eval.rows.size(); ++i)
        rows.append(educatorCells(m_eval.rows[i], i));
    m_model->setRows(rows);
    QStringList women = educatorTotalCells(m_eval.women);
    women.prepend(QStringLiteral("مربیان زن"));
    QStringList men = educatorTotalCells(m_eval.men);
    men.prepend(QStringLiteral("مربیان مرد"));
    // The totals grid always holds two rows, women first and men second.
    m_totalModel->setRows({women, men});
    emit recomputed();
}

void EducatorEvaluationWindow::printForm()
{
    // The form uses the evaluation kept by the last successful recompute, together with the
    // current thresholds and date fields. The short institute name is simply the full name.
    FormHeader h;
    h.instituteName = InstallationProfile::current().instituteName;
    h.instituteShortName = h.instituteName;
    h.timeDate = dateTimeText();
    h.from = m_from->value();
    h.to = m_to->value();
    const ReportPaths &paths = ReportPaths::current();
    showPage(this, m_prompter,
             educatorForm(reports::LoadTemplate(paths.templates.eduAppraisal), h, m_eval, m_man->value(), m_woman->value()),
             paths.reports.eduAppr);
}

// ---- institute -------------------------------------------------------------------------------

InstituteEvaluationWindow::InstituteEvaluationWindow(Database &db, Prompter &prompter, QWidget *parent)
    : RangeWindow(db, prompter, QStringLiteral("ارزیابی و آمار قبولی آموزشگاه"),
                  QStringLiteral("چاپ و نمایش فرم ارزیابی عملکرد آموزشگاه"), parent)
{
    setObjectName(QStringLiteral("instituteEvaluationWindow"));
    gridSubject = QStringLiteral("ارزیابی و آمار قبولی آموزشگاه");
    gridOutput = ReportPaths::current().reports.reports;
    QVector<int> widths{600, 2600};
    // Two fixed columns plus twelve of 2000 give fourteen widths. This matches the note below that
    // columns 3–8 are the theory exam and 9–14 the practical exam.
    for (int i = 0; i < 12; ++i)
        widths << 2000;
    m_model = textModel(instituteHeaders(), widths, this);
    // Column 1 is marked as a date and every other column as a number, one call per column.
    for (int c = 0; c < m_model->columnCount(); ++c)
        reports::setColumnKinds(*m_model, {{c, c == 1 ? CellKind::Date : CellKind::Number}});
    showAsList(m_table, m_model);
    auto *kinds = new QLabel(QStringLiteral("ستونهای ۳ تا ۸: آزمون تئوری - ستونهای ۹ تا ۱۴: آزمون عملی"), this);
    addBelow(kinds);
    controls::resizeWithinScreen(this, QSize(1200, 620));
    recompute();
}

void InstituteEvaluationWindow::recompute()
{
    if (!evaluateInstitute(m_db, m_from->value(), m_to->value(), &m_eval)) {
        m_prompter.databaseError();
        return;
    }
    QVector<QStringList> rows;
    rows.reserve(m_eval.days.size());
    for (int i = 0; i < m_eval.days.size(); ++i)
        rows.append(instituteCells(m_eval.days[i], i));
    m_model->setRows(rows);
    emit recomputed();
}

void InstituteEvaluationWindow::printForm()
{
    // Registration counts are queried fresh for the current date range each time the form is
    // printed; on failure no page is shown. Unlike the educator form, the short institute name is
    // left unset here.
    RegistrationCounts reg;
    if (!countRegistrations(m_db, m_from->value(), m_to->value(), &reg)) {
        m_prompter.databaseError();
        return;
    }
    FormHeader h;
    h.instituteName = InstallationProfile::current().instituteName;
    h.timeDate = dateTimeText();
    h.from = m_from->value();
    h.to = m_to->value();
    const ReportPaths &paths = ReportPaths::current();
    showPage(this, m_prompter, instituteForm(reports::LoadTemplate(paths.templates.instAppraisal), h, m_eval, reg),
             paths.reports.instAppr);
}

// ---- acceptance ------------------------------------------------------------------------------

AcceptanceWindow::AcceptanceWindow(Database &db, Prompter &prompter, QWidget *parent)
    : RangeWindow(db, prompter, QStringLiteral("قبولی آزمونها"), QString(), parent)
{
    setObjectName(QStringLiteral("acceptanceWindow"));
    gridSubject = QStringLiteral("فهرست قبولی آزمونها");
    gridOutput = ReportPaths::current().reports.students;
    m_stage = new QComboBox(this);
    m_stage->setObjectName(QStringLiteral("stageComboBox"));
    // recompute turns the current index straight back into a Stage, so the insertion order here is
    // what maps each index to its stage.
    for (Stage s : {Stage::Theory, Stage::Educator, Stage::HeadEducator, Stage::Final})
        m_stage->addItem(stageName(s));
    addBelow(m_stage);
    m_model = textModel({QStringLiteral("ردیف"), QStringLiteral("کد"), QStringLiteral("نام"), QStringLiteral("نام خانوادگی"),
                         QStringLiteral("نام پدر"), QStringLiteral("کد ملی"), QStringLiteral("جنسیت"),
                         QStringLiteral("تاریخ قبولی"), QStringLiteral("مرحله")},
                        {600, 900, 1600, 2200, 1500, 1500, 800, 1300, 1600}, this);
    reports::setColumnKinds(*m_model, {{0, CellKind::Number}, {1, CellKind::Number}, {7, CellKind::Date}});
    showAsList(m_table, m_model);
    // activated fires only when the user picks an item, not when the index changes in code.
    connect(m_stage, qOverload<int>(&QComboBox::activated), this, [this] { recompute(); });
    controls::resizeWithinScreen(this, QSize(1000, 560));
    recompute();
}

void AcceptanceWindow::recompute()
{
    const Stage stage = Stage(m_stage->currentIndex());
    QVector<AcceptedStudent> students;
    if (!acceptedStudents(m_db, stage, m_from->value(), m_to->value(), &students)) {
        m_prompter.databaseError();
        return;
    }
    QVector<QStringList> rows;
    for (int i = 0; i < students.size(); ++i) {
        const AcceptedStudent &s = students[i];
        // Row numbers start at 1. The gender text comes from the male flag, and every row repeats
        // the selected stage's name.
        rows.append({QString::number(i + 1), QString::number(s.id), s.name, s.family, s.fatherName, s.nationalId,
                     s.male ? QStringLiteral("مرد") : QStringLiteral("زن"), SolarDate::ToText(s.date), stageName(stage)});
    }
    m_model->setRows(rows);
}

// ---- exam menu -------------------------------------------------------------------------------

ExamMenuDialog::ExamMenuDialog(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("فهرست آزمون"));
    setObjectName(QStringLiteral("examMenuDialog"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("entryList"));
    m_list->addItems({QStringLiteral(" 1- آزمون تئوری"), QStringLiteral(" 2- آزمون عملی - شهر"),
                      QStringLiteral(" 3- فهرست پست - ارسال گواهینامه"), QStringLiteral(" 4- فهرست حاضرین در کلاس تئوری")});
    // Selecting the first entry lets the show button work before the user picks anything.
    m_list->setCurrentRow(0);
    auto *show = new QPushButton(QStringLiteral("نمایش"), this);
    show->setObjectName(QStringLiteral("okButton"));
    show->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("خروج"), this);
    close->setObjectName(QStringLiteral("cancelButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(show);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("از فـهـرسـت زیـر گزینه مـورد نـظــر خـود را انتخاب نمائید:"), this));
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    // The button and item activation (double-click or Enter on an item) both open whichever row is
    // current.
    connect(show, &QPushButton::clicked, this, [this] { open(m_list->currentRow()); });
    connect(m_list, &QListWidget::itemActivated, this, [this] { open(m_list->currentRow()); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 260);
}

// Each entry runs its window modally on the stack and returns when it closes, leaving the menu
// open. Any other index, such as -1 when no row is current, does nothing.
void ExamMenuDialog::open(int entry)
{
    switch (entry) {
    case 0:
    case 1: {
        // Entries 0 and 1 share one window class; only the exam kind passed in differs.
        ExamListWindow w(m_db, m_prompter, entry == 0 ? ExamKind::Theory : ExamKind::Practical, this);
        w.exec();
        break;
    }
    case 2: {
        PostListWindow w(m_db, m_prompter, this);
        w.exec();
        break;
    }
    case 3: {
        // The course attendance list: the classes shown, never changed (the register needs right 81).
        ClassesWindow w(m_db, m_prompter, ClassesWindow::Mode::AttendanceOnly, this);
        w.exec();
        break;
    }
    default:
        break;
    }
}

} // namespace theory::ui
