/*
 * Shows one educator's month as a day sheet plus labelled totals, and writes that month's pay slip
 * and settlement form. Changing the educator, month or year combo runs fill. fill reads the
 * educator row and computes a MonthWork, then draws the sheet lines into the grid and the amounts
 * into labels keyed by the kFigures names. writeSlip and showSettlement build their reports from
 * m_work and m_educator, so they reflect the last fill. Commands that open other windows first
 * check a right through users::require and then call fill, so the figures show what was changed
 * there.
 */
#include "month_work_window.h"

#include "controls/ui/window_size.h"
#include "educator_dialog.h"
#include "periodic_items_window.h"
#include "salary_terms_dialog.h"

#include "base/navigator.h"
#include "base/installation_profile.h"
#include "base/number_text.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "controls/ui/twips.h"
#include "reports/report_paths.h"
#include "reports/report_producer.h"
#include "reports/template_engine.h"
#include "reports/ui/grid_export.h"
#include "reports/ui/grid_printing.h"
#include "reports/ui/report_document.h"
#include "staff/educators.h"
#include "staff/pay_slip.h"
#include "users/permissions.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace staff;

namespace {

// Rights passed to users::require before the payment, terms, periodic and record commands;
// MonthWorkRight goes on the sheet's print and export request.
enum Right { PaymentRight = 56, TermsRight = 57, PeriodicRight = 61, EditRight = 49, MonthWorkRight = 80 };

// The labelled totals, in the window's order: name, label.
const std::pair<const char *, const char *> kFigures[] = {
    {"base", "حقوق پایه:"},         {"benzene", "بنزین:"},           {"car", "مخارج خودرو:"},
    {"overtime", "اضافه کار:"},      {"extende", "دیگر اضافات:"},     {"reward", "پاداش:"},
    {"work", "کارکرد:"},             {"tax", "مالیات حقوق:"},         {"insurance", "حق بیمه:"},
    {"fractional", "دیگر کسورات:"},  {"fee", "دریافتی ساعتی:"},       {"advances", "مساعده:"},
    {"absence", "غیبت:"},            {"periodic", "دوره ای:"},        {"predebit", "بدهکاری قبلی:"},
    {"precredit", "بستانکاری قبلی:"}, {"salary", "دریافتی این ماه:"}, {"hours", "جمع کل کارکرد:"},
    {"credits", "جمع کل:"},          {"debits", "جمع کل:"},           {"payable", "مبلغ قابل پرداخت:"},
    {"debt", "مجموع بدهی:"}};

} // namespace

// Builds the selectors, the sheet, the figure labels and the commands, then wires them. The final
// fill makes the window open already populated for the requested educator and month.
MonthWorkWindow::MonthWorkWindow(Database &db, Prompter &prompter, int educatorId, int year, int month,
                                 QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(QStringLiteral("monthWorkWindow"));
    setWindowTitle(QStringLiteral("کارکرد ماهانه مربی"));
    controls::resizeWithinScreen(this, QSize(1180, 720));

    m_educators = new QComboBox(this);
    m_educators->setObjectName(QStringLiteral("educatorComboBox"));
    // If educatorId is not in the list, the first educator is selected, or none when the list is
    // empty.
    fillEducatorList(db, m_educators, educatorId);
    m_months = new QComboBox(this);
    m_months->setObjectName(QStringLiteral("monthComboBox"));
    for (int m = 1; m <= 12; ++m)
        m_months->addItem(SolarDate::MonthName(m), m);
    // qBound keeps an out-of-range month selectable: month 0 becomes index 0, month 15 becomes
    // index 11, and month 7 becomes index 6.
    m_months->setCurrentIndex(qBound(1, month, 12) - 1);
    m_years = new QComboBox(this);
    m_years->setObjectName(QStringLiteral("yearComboBox"));
    for (int y = kFirstSalaryYear; y <= kLastSalaryYear; ++y)
        m_years->addItem(QString::number(y), y);
    // The index is the offset from kFirstSalaryYear, so a year outside the range selects the first
    // or last listed year.
    m_years->setCurrentIndex(qBound(kFirstSalaryYear, year, kLastSalaryYear) - kFirstSalaryYear);

    m_sheet = new QTableWidget(this);
    m_sheet->setObjectName(QStringLiteral("sheetGrid"));
    QStringList headers;
    // Text ids 2200 to 2208 give nine headers. The width loop reads widths[i] for each header, so
    // widths must have one entry per header.
    for (int id = 2200; id <= 2208; ++id)
        headers << texts::get(id);
    // Widths are in twips and are converted to pixels by controls::twips.
    const int widths[] = {2200, 700, 700, 700, 700, 700, 1650, 1650, 1650};
    m_sheet->setColumnCount(headers.size());
    m_sheet->setHorizontalHeaderLabels(headers);
    for (int i = 0; i < headers.size(); ++i)
        m_sheet->setColumnWidth(i, controls::twips(widths[i]));
    m_sheet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sheet->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_sheet->verticalHeader()->hide();
    // The minimum width is the sum of the converted column widths plus 24, so all nine columns fit
    // side by side.
    int sheetWidth = 0;
    for (int w : widths)
        sheetWidth += controls::twips(w);
    m_sheet->setMinimumWidth(sheetWidth + 24);
    m_sheet->horizontalHeader()->setStretchLastSection(true);

    m_carry = new QLabel(this);
    m_carry->setObjectName(QStringLiteral("carryOverLabel"));
    auto *figures = new QGridLayout;
    figures->setHorizontalSpacing(16);
    figures->addWidget(new QLabel(QStringLiteral("انتقال از ماه قبل:"), this), 0, 0);
    figures->addWidget(m_carry, 0, 1);
    // Row 0 holds the carry-over pair, so counting starts at 2. Figure i goes to row i/2, with its
    // label in column (i%2)*2 and its value next to it. For example, i=2 goes to row 1, columns
    // 0-1, and i=3 goes to row 1, columns 2-3.
    int i = 2;
    for (const auto &[name, label] : kFigures) {
        auto *value = new QLabel(this);
        value->setObjectName(QLatin1String(name));
        value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // fill looks labels up by these names, so every key it sets must appear in kFigures.
        m_figures.insert(QLatin1String(name), value);
        figures->addWidget(new QLabel(QString::fromUtf8(label), this), i / 2, (i % 2) * 2);
        figures->addWidget(value, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    m_termsSource = new QLabel(this);
    m_termsSource->setObjectName(QStringLiteral("termsSourceLabel"));
    m_termsSource->setWordWrap(true);
    // After the 22 figures i is 24, so the terms note goes on row 12 across all four columns,
    // right below the last figure row (11). The stretch on row 13 keeps the block at the top.
    figures->addWidget(m_termsSource, (i + 1) / 2, 0, 1, 4);
    figures->setRowStretch((i + 1) / 2 + 1, 1);

    auto button = [this](const QString &text, const QString &tip, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setToolTip(tip);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    QPushButton *previous = button(QStringLiteral("قبلی"), QStringLiteral("نمایش مربی قبلی"), "previousButton");
    QPushButton *next = button(QStringLiteral("بعدی"), QStringLiteral("نمایش مربی بعدی"), "nextButton");
    QPushButton *report = button(QStringLiteral("گزارش"), QStringLiteral("نمایش گزارش\nCtrl+F2"), "reportButton");
    QPushButton *slip = button(QStringLiteral("فیش حقوقی"), QStringLiteral("نمایش فیش حقوق مربی\nF5"), "slipButton");
    QPushButton *print = button(QStringLiteral("چاپ فیش"), QStringLiteral("چاپ فیش حقوقی مربی\nP"), "printSlipButton");
    QPushButton *payment = button(QStringLiteral("پرداختی"), QStringLiteral("پرداختی به مربی\nF3"), "paymentButton");
    QPushButton *terms = button(QStringLiteral("حقوق و مزایا"), QStringLiteral("تعیین حقوق و مزایای مربی\nF6"), "termsButton");
    QPushButton *periodic = button(QStringLiteral("کسورات دوره ای"), QStringLiteral("کسورات دوره ای مربی"), "periodicButton");
    QPushButton *record = button(QStringLiteral("مشخصات مربی"), QStringLiteral("تغییر مشخصات مربی\nF12"), "educatorButton");
    QPushButton *settlement = button(QStringLiteral("تسویه حساب"), QStringLiteral("نمایش و چاپ فرم تسویه حساب مربی"), "settlementButton");

    auto *top = new QHBoxLayout;
    top->addWidget(previous);
    top->addWidget(new QLabel(QStringLiteral("مربی:"), this));
    top->addWidget(m_educators, 1);
    top->addWidget(next);
    top->addWidget(new QLabel(QStringLiteral("ماه:"), this));
    top->addWidget(m_months);
    top->addWidget(new QLabel(QStringLiteral("سال:"), this));
    top->addWidget(m_years);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_sheet, 1);
    middle->addLayout(figures, 0);
    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {report, slip, print, payment, terms, periodic, record, settlement})
        commands->addWidget(b);
    commands->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(commands);
    // The day's counts and the money are numbers (a time or a text in them stays as shown).
    for (int c = 1; c < headers.size(); ++c)
        reports::setColumnKinds(*m_sheet->model(), {{c, spreadsheet::CellKind::Number}});
    // The request is built by a lambda at export time, so it carries the educator and month
    // selected at that moment.
    reports::addExportCommands(report, m_sheet, m_prompter, [this] { return sheetRequest(); });

    // Any change of educator, month or year recomputes the whole window.
    for (QComboBox *c : {m_educators, m_months, m_years})
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, &MonthWorkWindow::fill);
    connect(previous, &QPushButton::clicked, this, [this] { step(-1); });
    connect(next, &QPushButton::clicked, this, [this] { step(1); });
    connect(report, &QPushButton::clicked, this, &MonthWorkWindow::printSheet);
    connect(slip, &QPushButton::clicked, this, &MonthWorkWindow::showSlip);
    connect(print, &QPushButton::clicked, this, &MonthWorkWindow::printSlip);
    connect(settlement, &QPushButton::clicked, this, &MonthWorkWindow::showSettlement);
    auto openPayment = [this] {
        // The right is asked for only once an educator is selected. fill then shows whatever the
        // payment window changed.
        if (this->educatorId() > 0 && users::require(PaymentRight, m_prompter)) {
            Navigator::current().openEducatorPayment(this, this->educatorId());
            fill();
        }
    };
    // The terms dialog opens on this window's educator, year and month. fill runs after it closes
    // whether or not anything was saved.
    auto openTerms = [this] {
        if (!users::require(TermsRight, m_prompter))
            return;
        SalaryTermsDialog dialog(m_db, m_prompter, this->educatorId(), m_years->currentData().toInt(),
                                 m_months->currentData().toInt(), this);
        dialog.exec();
        fill();
    };
    auto openPeriodic = [this] {
        if (!users::require(PeriodicRight, m_prompter))
            return;
        PeriodicItemsWindow window(m_db, m_prompter, this->educatorId(), this);
        window.exec();
        fill();
    };
    // fill runs only when EducatorDialog::run reports true.
    auto openRecord = [this] {
        if (this->educatorId() > 0 && users::require(EditRight, m_prompter) && EducatorDialog::run(m_db, m_prompter, this->educatorId(), this))
            fill();
    };
    connect(payment, &QPushButton::clicked, this, openPayment);
    connect(terms, &QPushButton::clicked, this, openTerms);
    connect(periodic, &QPushButton::clicked, this, openPeriodic);
    connect(record, &QPushButton::clicked, this, openRecord);
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+F2")), this, this, &MonthWorkWindow::printSheet);
    new QShortcut(QKeySequence(Qt::Key_P), this, this, &MonthWorkWindow::printSlip);
    new QShortcut(QKeySequence(Qt::Key_F5), this, this, &MonthWorkWindow::showSlip);
    // The F3, F6 and F12 keys call the same lambdas as the buttons, so the same right checks
    // apply.
    new QShortcut(QKeySequence(Qt::Key_F3), this, openPayment);
    new QShortcut(QKeySequence(Qt::Key_F6), this, openTerms);
    new QShortcut(QKeySequence(Qt::Key_F12), this, openRecord);
    fill();
}

// With an empty list, currentData is an invalid QVariant and toInt gives 0, which every caller
// treats as no educator.
int MonthWorkWindow::educatorId() const
{
    return m_educators->currentData().toInt();
}

// Moving past the first or last educator does nothing. A valid move fires currentIndexChanged and
// so runs fill.
void MonthWorkWindow::step(int delta)
{
    const int index = m_educators->currentIndex() + delta;
    if (index >= 0 && index < m_educators->count())
        m_educators->setCurrentIndex(index);
}

// Clears the sheet and m_work first, so with no educator, or after a read failure, the sheet is
// left empty.
void MonthWorkWindow::fill()
{
    const int id = educatorId();
    m_sheet->setRowCount(0);
    m_work = MonthWork();
    if (id <= 0)
        return;
    // Either read failing shows the database error and stops before any row is drawn.
    if (!readEducator(m_db, id, &m_educator)
        || !monthWork(m_db, id, m_years->currentData().toInt(), m_months->currentData().toInt(),
                      SolarDate::TodayValue(), &m_work)) {
        m_prompter.databaseError();
        return;
    }
    const QVector<SheetLine> lines = sheetLines(m_work);
    m_sheet->setRowCount(lines.size());
    for (int r = 0; r < lines.size(); ++r) {
        const SheetLine &line = lines.at(r);
        QColor background;
        // Day lines keep an invalid QColor, so the isValid check below leaves their cells
        // uncoloured.
        switch (line.kind) {
        case SheetLine::Friday:
            background = QColor(255, 228, 225);
            break;
        case SheetLine::Deductions:
        case SheetLine::Additions:
            background = QColor(230, 240, 255);
            break;
        case SheetLine::Total:
            background = QColor(220, 245, 220);
            break;
        case SheetLine::Day:
            break;
        }
        for (int c = 0; c < line.cells.size(); ++c) {
            auto *item = new QTableWidgetItem(line.cells.at(c));
            // The first column (the line's label) is leading-aligned and the counts and amounts
            // are centred.
            item->setTextAlignment(c == 0 ? Qt::Alignment(Qt::AlignLeading | Qt::AlignVCenter) : Qt::Alignment(Qt::AlignCenter));
            if (background.isValid())
                item->setBackground(background);
            m_sheet->setItem(r, c, item);
        }
    }
    const MonthWork &w = m_work;
    const SalaryTerms &t = w.terms;
    // termsCarriedFrom holds year*100+month. For example, 140203 prints as 1402/03, with the month
    // padded to two digits. Zero leaves the note empty.
    m_carry->setText(balanceText(w.carryOver));
    // A month without its own terms is paid on what the months before hand on: said here, as the
    // figures would otherwise look typed for this month.
    m_termsSource->setText(w.termsCarriedFrom == 0 ? QString()
                                                   : QStringLiteral("حقوق و مزایای این ماه: از ماه قبل (ثبت شده در %1/%2)")
                                                         .arg(w.termsCarriedFrom / 100)
                                                         .arg(w.termsCarriedFrom % 100, 2, 10, QLatin1Char('0')));
    // Money figures keyed by label name. "hours" is left out because it is an hour count, not
    // money, and is set as a plain number below.
    const QMap<QString, qint64> values = {
        {QStringLiteral("base"), t.baseSalary},   {QStringLiteral("benzene"), t.benzene},
        {QStringLiteral("car"), t.carExpense},    {QStringLiteral("overtime"), t.overtimePay()},
        {QStringLiteral("extende"), t.extende},   {QStringLiteral("reward"), t.reward},
        {QStringLiteral("work"), w.workValue},    {QStringLiteral("tax"), t.tax},
        {QStringLiteral("insurance"), t.insurance}, {QStringLiteral("fractional"), t.fractional},
        {QStringLiteral("fee"), t.hourlyFee},     {QStringLiteral("advances"), w.advances},
        {QStringLiteral("absence"), w.absencePenalty}, {QStringLiteral("periodic"), w.periodic},
        {QStringLiteral("predebit"), w.previousDebit}, {QStringLiteral("precredit"), w.previousCredit},
        {QStringLiteral("salary"), w.salary},     {QStringLiteral("credits"), w.credits},
        {QStringLiteral("debits"), w.debits},     {QStringLiteral("payable"), w.payable},
        {QStringLiteral("debt"), w.debt}};
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_figures.value(it.key())->setText(numbertext::format(it.value()));
    m_figures.value(QStringLiteral("hours"))->setText(QString::number(w.totalHours()));
}

// Chooses the viewer or export path by variant and fills the eduSalary template with this month's
// work, educator and header. path is set even when writing fails.
bool MonthWorkWindow::writeSlip(bool printVariant, QString *path)
{
    const ReportPaths &paths = ReportPaths::current();
    *path = printVariant ? paths.exports.eduSal : paths.reports.eduSal;
    // The header carries the institute name, the current time and date, and the slip's month text
    // from m_work.
    const SlipHeader header{InstallationProfile::current().instituteName, reports::currentTimeDateText(),
                            salaryMonthText(m_work.year, m_work.month)};
    // No educator, no slip: the empty page is refused like a missing template.
    return reports::writeReport(
        m_prompter, paths.templates.eduSalary,
        [&](const QString &text) {
            return m_work.educatorId > 0 ? fillPaySlip(text, m_work, m_educator, header, printVariant) : QString();
        },
        *path);
}

// The slip opens in the report viewer only when it was written.
void MonthWorkWindow::showSlip()
{
    QString path;
    if (writeSlip(false, &path))
        Navigator::current().openReport(this, path, m_prompter);
}

// The exported slip goes straight to the printer. Message 14054 is also shown when that direct
// printing fails.
void MonthWorkWindow::printSlip()
{
    QString path;
    if (writeSlip(true, &path) && !reports::printReportFileDirectly(path))
        m_prompter.show(14054, texts::TitleError, Icon::Stop);
}

// Nothing happens with no educator selected. The form is filled from m_educator as read by the
// last fill, and is opened only when written to eduSettRec.
void MonthWorkWindow::showSettlement()
{
    if (educatorId() <= 0)
        return;
    const ReportPaths &paths = ReportPaths::current();
    if (!reports::writeReport(m_prompter, paths.templates.eduSettlement,
                              [&](const QString &text) {
                                  return fillSettlementForm(text, m_educator,
                                                            InstallationProfile::current().instituteName,
                                                            reports::currentTimeDateText(),
                                                            reports::todayLongSolarText());
                              },
                              paths.reports.eduSettRec))
        return;
    Navigator::current().openReport(this, paths.reports.eduSettRec, m_prompter);
}

// Prints the grid's current model under the sheet's right and title.
void MonthWorkWindow::printSheet()
{
    reports::printGrid(this, m_prompter, sheetRequest(), *m_sheet->model());
}

// The subtitle comes from the combos' current educator, year and month, not from m_work.
reports::GridReportRequest MonthWorkWindow::sheetRequest() const
{
    reports::GridReportRequest request;
    request.right = MonthWorkRight;
    request.subject = QStringLiteral("کارکرد ماهانه مربی");
    request.subtitle = m_educators->currentText() + QStringLiteral(" - ")
                       + salaryMonthText(m_years->currentData().toInt(), m_months->currentData().toInt());
    request.outputPath = ReportPaths::current().reports.eduWrk;
    return request;
}
