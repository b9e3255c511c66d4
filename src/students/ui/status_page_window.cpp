/*
 * Shows one student's status page: personal data, session counters, exam acceptance, finances,
 * payments, and practical and theory sessions, all filled from one StudentStatus.
 * loadStudentStatus loads that status in reload, and fillTables and fillSessions then turn it into
 * tables. Commands open other windows through Navigator and reload afterwards, delete a payment,
 * or produce report forms. For a form, produceForm chooses a template path and a fill function,
 * and writeAndShow writes the report file and opens it. The states of three boxes are read from
 * settings in the constructor and written back in done. FormListDialog is a small list from which
 * chooseForms picks the form to produce.
 */
#include "status_page_window.h"

#include "base/folders.h"
#include "base/navigator.h"
#include "base/prompter.h"
#include "base/settings.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/time_value.h"
#include "base/clock.h"
#include "controls/ui/dialog_buttons.h"
#include "controls/ui/twips.h"
#include "controls/ui/window_size.h"
#include "data/database.h"
#include "reports/report_paths.h"
#include "reports/report_producer.h"
#include "reports/template_engine.h"
#include "users/permissions.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace students::ui {

namespace {

// Right numbers passed to users::require before the commands that need them.
constexpr int kRightReceipt = 8;
constexpr int kRightRecord = 5;
constexpr int kRightCoupons = 15;
constexpr int kRightDebtorSkillSheet = 16;

// Builds a read-only table in which one whole row is selected at a time; column widths are given
// in twips, and the last column stretches to fill the rest.
QTableWidget *makeTable(QWidget *parent, const char *name, const QStringList &headers,
                        const QVector<int> &widthsInTwips)
{
    auto *t = new QTableWidget(parent);
    t->setObjectName(QLatin1String(name));
    t->setColumnCount(headers.size());
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->setVisible(false);
    t->verticalHeader()->setDefaultSectionSize(22);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int i = 0; i < widthsInTwips.size(); ++i)
        t->setColumnWidth(i, controls::twips(widthsInTwips.at(i)));
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

void fillLines(QTableWidget *t, const QVector<StatusLine> &lines)
{
    // setRowCount resizes the table for a new fill, and setItem deletes any item already in a
    // cell, so refilling does not pile up old items.
    t->setRowCount(lines.size());
    for (int r = 0; r < lines.size(); ++r) {
        auto *label = new QTableWidgetItem(lines.at(r).label);
        auto *value = new QTableWidgetItem(lines.at(r).value);
        // Title lines are set off in bold with a grey background on both cells.
        if (lines.at(r).title) {
            QFont f = value->font();
            f.setBold(true);
            value->setFont(f);
            value->setBackground(QColor(0xe8, 0xe8, 0xe8));
            label->setBackground(QColor(0xe8, 0xe8, 0xe8));
        }
        t->setItem(r, 0, label);
        t->setItem(r, 1, value);
    }
}

// Row 0 of the grid is the header row and is skipped, so a grid of 4 entries fills 3 table rows.
// qMax keeps an empty grid at 0 rows rather than -1.
void fillGrid(QTableWidget *t, const QVector<QStringList> &grid)
{
    t->setRowCount(qMax(0, grid.size() - 1));
    for (int r = 1; r < grid.size(); ++r)
        for (int c = 0; c < grid.at(r).size(); ++c)
            t->setItem(r - 1, c, new QTableWidgetItem(grid.at(r).at(c)));
}

// The row selected in a table, -1 for none.
int selectedRow(const QTableWidget *t)
{
    // With single whole-row selection, every selected cell is in the same row, so the first one
    // gives the row.
    const QModelIndexList cells = t->selectionModel()->selectedIndexes();
    return cells.isEmpty() ? -1 : cells.first().row();
}

QPushButton *commandButton(QWidget *parent, const char *name, const QString &text, const QString &tip)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    // Without auto-default a focused command button would take Enter as its own and run its
    // command.
    b->setAutoDefault(false);
    return b;
}

} // namespace

StatusPageWindow::StatusPageWindow(Database &main, Database *archive, Prompter &prompter, int studentId,
                                   QWidget *parent)
    : QDialog(parent), m_main(main), m_archive(archive), m_prompter(prompter), m_studentId(studentId)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("وضعیت هنرجو"));
    setObjectName(QStringLiteral("statusPageWindow"));

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("headingLabel"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    // The heading is shown bold and 2 points larger than the default font.
    bold.setPointSize(bold.pointSize() + 2);
    m_heading->setFont(bold);

    const QStringList lv = {QStringLiteral("عنوان"), QStringLiteral("مقدار")};
    m_personal = makeTable(this, "personalTable", lv, {1300, 2200});
    m_counters = makeTable(this, "counterTable", lv, {1700, 700});
    m_acceptance = makeTable(this, "acceptanceTable", lv, {1500, 1850});
    m_financial = makeTable(this, "financialTable", lv, {1500, 1850});
    m_payments = makeTable(this, "paymentTable",
                           {QStringLiteral("ردیف"), QStringLiteral("تاریخ و ساعت"), QStringLiteral("مبلغ"),
                            QStringLiteral("علت و نحوه"), QStringLiteral("شماره رسید")},
                           {600, 2600, 1500, 2600, 1200});
    m_sessions = makeTable(this, "sessionTable",
                           {QStringLiteral("ردیف"), QStringLiteral("تاریخ"), QStringLiteral("ساعت"),
                            QStringLiteral("مربی"), QStringLiteral("وضعیت"), QStringLiteral("شماره جلسه")},
                           {600, 2200, 1500, 2200, 1800, 1200});
    m_theory = makeTable(this, "theoryTable",
                         {QStringLiteral("ردیف"), QStringLiteral("تاریخ"), QStringLiteral("ساعت"),
                          QStringLiteral("نوع"), QStringLiteral("مدرس"), QStringLiteral("وضعیت")},
                         {600, 1500, 1500, 1300, 2000, 900});

    m_sessionLabel = new QLabel(QStringLiteral("جلسات عملی (0)"), this);
    m_sessionLabel->setObjectName(QStringLiteral("sessionLabel"));
    m_activeOnly = new QCheckBox(QStringLiteral("نمایش جلسات فعال"), this);
    m_activeOnly->setObjectName(QStringLiteral("activeOnlyCheckBox"));
    m_dayNames = new QCheckBox(QStringLiteral("نام روزها"), this);
    m_dayNames->setObjectName(QStringLiteral("dayNamesCheckBox"));
    m_theoryOnStatement = new QCheckBox(QStringLiteral("اعمال جلسات تئوری در صورت وضعیت"), this);
    m_theoryOnStatement->setObjectName(QStringLiteral("theoryOnStatementCheckBox"));
    m_couponHeader = new QCheckBox(QStringLiteral("سرصفحه در کوپن"), this);
    m_couponHeader->setObjectName(QStringLiteral("couponHeaderCheckBox"));
    m_couponSlip = new QCheckBox(QStringLiteral("چاپ کوپن فیش "), this);
    m_couponSlip->setObjectName(QStringLiteral("couponSlipCheckBox"));
    // The boxes start as last saved; done stores them again.
    m_theoryOnStatement->setChecked(settings::flag(QStringLiteral("ReportApplyTheory")));
    m_couponHeader->setChecked(settings::flag(QStringLiteral("CoponApplyHeader")));
    m_dayNames->setChecked(settings::flag(QStringLiteral("StatusShowDayName")));

    auto *statement = commandButton(this, "statementButton", QStringLiteral("صورت وضعیت"),
                                    QStringLiteral("نمایش و چاپ صورت وضعیت هنرجو\nCtrl+F2"));
    auto *receipt = commandButton(this, "receiptButton", QStringLiteral("دریافتی و انصرافی"),
                                  QStringLiteral("ثبت دریافتی و انصرافی هنرجو\nF3"));
    auto *record = commandButton(this, "recordButton", QStringLiteral("تغییر مشخصات"),
                                 QStringLiteral("تغییر مشخصات هنرجو\nF5"));
    auto *theory = commandButton(this, "theoryButton", texts::get(4485), texts::get(4484));
    auto *coupons = commandButton(this, "couponButton", QStringLiteral("کوپن تمرین"),
                                  QStringLiteral("نمایش و چاپ کوپن تمرین جلسات شهر\nF6"));
    auto *receiptPrint = commandButton(this, "receiptPrintButton", QStringLiteral("رسید با جلسات"),
                                       QStringLiteral("چاپ رسید هنرجو به همراه جدول جلسات عملی\nShift+P"));
    auto *card = commandButton(this, "cardButton", QStringLiteral("کارنامه"),
                               QStringLiteral("نمایش و چاپ قرارداد هنرجو\nF2"));
    auto *forms = commandButton(this, "formsButton", QStringLiteral("انتخاب فرم ها"), QStringLiteral("انتخاب فرم ها"));
    auto *remove = commandButton(this, "deletePaymentButton", QStringLiteral("حذف سند مالی"),
                                 QStringLiteral("حذف سند مالی هنرجو"));
    auto *waitingList = commandButton(this, "waitingButton", texts::get(15500), texts::get(15540));
    // Unlike the receipt and record commands, the waiting list is not followed by a reload.
    connect(waitingList, &QPushButton::clicked, this,
            [this] { Navigator::current().openWishDialog(this, m_studentId); });
    auto *close = commandButton(this, "cancelButton", QStringLiteral("خروج"), QString());
    connect(statement, &QPushButton::clicked, this, &StatusPageWindow::showStatement);
    connect(receipt, &QPushButton::clicked, this, &StatusPageWindow::openReceipt);
    connect(record, &QPushButton::clicked, this, &StatusPageWindow::openRecord);
    connect(coupons, &QPushButton::clicked, this, &StatusPageWindow::showCoupons);
    connect(theory, &QPushButton::clicked, this, &StatusPageWindow::openTheory);
    connect(receiptPrint, &QPushButton::clicked, this, &StatusPageWindow::printReceiptWithSessions);
    connect(card, &QPushButton::clicked, this, [this] { produceForm(StudentForm::RecordCard); });
    connect(forms, &QPushButton::clicked, this, &StatusPageWindow::chooseForms);
    connect(remove, &QPushButton::clicked, this, &StatusPageWindow::deleteSelectedPayment);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The shortcuts mirror the keys named in the button tips; Ctrl+Q reloads the page and has no
    // button.
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+F2")), this, [this] { showStatement(); });
    new QShortcut(QKeySequence(Qt::Key_F3), this, [this] { openReceipt(); });
    new QShortcut(QKeySequence(Qt::Key_F5), this, [this] { openRecord(); });
    new QShortcut(QKeySequence(Qt::Key_F4), this, [this] { openTheory(); });
    new QShortcut(QKeySequence(Qt::Key_F6), this, [this] { showCoupons(); });
    new QShortcut(QKeySequence(QStringLiteral("Shift+P")), this, [this] { printReceiptWithSessions(); });
    new QShortcut(QKeySequence(Qt::Key_F2), this, [this] { produceForm(StudentForm::RecordCard); });
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), this, [this] { reload(); });
    // Both boxes refill only the sessions table from the loaded status, without going back to the
    // database.
    connect(m_activeOnly, &QCheckBox::toggled, this, [this] { fillSessions(); });
    connect(m_dayNames, &QCheckBox::toggled, this, [this] { fillSessions(); });
    // The coupons follow their two boxes at once.
    connect(m_couponHeader, &QCheckBox::clicked, this, [this] { showCoupons(); });
    // clicked, unlike toggled, fires only on a user click, so setting the saved header state above
    // produces no coupons while the window is built.
    connect(m_couponSlip, &QCheckBox::clicked, this, [this] { showCoupons(); });

    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {statement, receipt, record, theory, coupons, receiptPrint, card, forms, remove, waitingList})
        commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(close);

    auto *left = new QVBoxLayout; // personal data and counters
    left->addWidget(new QLabel(QStringLiteral("مشخصات هنرجو"), this));
    left->addWidget(m_personal, 3);
    left->addWidget(new QLabel(QStringLiteral("آمار جلسات"), this));
    left->addWidget(m_counters, 2);
    auto *middle = new QVBoxLayout; // acceptance and money
    middle->addWidget(new QLabel(QStringLiteral("وضعیت آزمون ها"), this));
    middle->addWidget(m_acceptance, 2);
    middle->addWidget(new QLabel(QStringLiteral("وضعیت مالی"), this));
    middle->addWidget(m_financial, 4);
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(m_sessionLabel);
    boxes->addStretch();
    boxes->addWidget(m_activeOnly);
    boxes->addWidget(m_dayNames);
    auto *printBoxes = new QHBoxLayout;
    printBoxes->addWidget(m_theoryOnStatement);
    printBoxes->addWidget(m_couponHeader);
    printBoxes->addWidget(m_couponSlip);
    printBoxes->addStretch();
    auto *right = new QVBoxLayout; // the documents and sessions
    right->addWidget(new QLabel(QStringLiteral("پرداختی ها و انصرافی ها"), this));
    right->addWidget(m_payments, 2);
    right->addLayout(boxes);
    right->addWidget(m_sessions, 3);
    right->addWidget(new QLabel(QStringLiteral("جلسات تئوری"), this));
    right->addWidget(m_theory, 1);
    right->addLayout(printBoxes);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    columns->addLayout(middle, 3);
    columns->addLayout(right, 6);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addLayout(columns, 1);
    layout->addLayout(commands);
    // The size asked for is kept within the screen by controls::resizeWithinScreen.
    controls::resizeWithinScreen(this, QSize(1400, 820));

    // The first load decides m_loaded; when it fails, the message is shown and open() never shows
    // the window.
    reload();
}

StatusPageWindow::~StatusPageWindow() = default;

void StatusPageWindow::open(Database &main, Database *archive, Prompter &prompter, int studentId, QWidget *parent)
{
    // Built on the stack and shown modally only if the student could be loaded.
    StatusPageWindow window(main, archive, prompter, studentId, parent);
    if (window.isLoaded())
        window.exec();
}

// Runs however the dialog ends, whether through accept, reject or the close button, so the three
// box states are always stored.
void StatusPageWindow::done(int result)
{
    settings::setNumber(QStringLiteral("ReportApplyTheory"), m_theoryOnStatement->isChecked());
    settings::setNumber(QStringLiteral("CoponApplyHeader"), m_couponHeader->isChecked());
    settings::setNumber(QStringLiteral("StatusShowDayName"), m_dayNames->isChecked());
    QDialog::done(result);
}

void StatusPageWindow::reload()
{
    StudentStatus status;
    // Loads the status as of today's date into a local copy first, so a failed load cannot replace
    // the shown data.
    if (!loadStudentStatus(m_main, m_studentId, SolarDate::TodayValue(), &status)) {
        // A student that went meanwhile (or a database error) leaves the page as it was.
        if (!m_loaded)
            m_prompter.showText(QStringLiteral("هنرجویی با کد %1 وجود ندارد.").arg(m_studentId),
                                texts::TitleMessage, Icon::Information);
        else
            m_prompter.databaseError();
        return;
    }
    // The status changes only here, and the tables are refilled from it right away.
    m_status = std::move(status);
    m_loaded = true;
    fillTables();
}

void StatusPageWindow::fillTables()
{
    const StudentRow &r = m_status.student;
    m_heading->setText(personLabel(r.ID, r.Name, r.Family));
    fillLines(m_personal, personalLines(r));
    fillLines(m_counters, counterLines(m_status));
    fillLines(m_acceptance, acceptanceLines(m_status));
    fillLines(m_financial, financialLines(m_status));
    fillGrid(m_payments, paymentGrid(m_status));
    fillGrid(m_theory, theoryGrid(m_status));
    fillSessions();
}

void StatusPageWindow::fillSessions()
{
    // sessionGrid includes a header row, so the count is one less than its size; a grid of 13
    // entries shows "(12)".
    const QVector<QStringList> grid = sessionGrid(m_status, m_activeOnly->isChecked(), m_dayNames->isChecked());
    fillGrid(m_sessions, grid);
    m_sessionLabel->setText(QStringLiteral("جلسات عملی (%1)").arg(grid.size() - 1));
}

PageHeader StatusPageWindow::header() const
{
    const ReportPaths &paths = ReportPaths::current();
    PageHeader h;
    h.instituteName = instituteInfo().name;
    h.timeDate = reports::currentTimeDateText();
    // Paths are turned into fully encoded file URLs for use in the report templates.
    h.logoUrl = QUrl::fromLocalFile(paths.logo).toString(QUrl::FullyEncoded);
    const QString folder = Folders::current().photos;
    const QString url = m_status.student.URL;
    const QString photo = folder + QLatin1Char('/') + url;
    const QString frame = Folders::current().installed + QStringLiteral("/photoframe.gif");
    // The student's photo is used only when the photo folder and the stored file name are both set
    // and the file exists; otherwise the photo frame from the installed folder is shown.
    h.photoUrl = QUrl::fromLocalFile(!folder.isEmpty() && !url.isEmpty() && QFileInfo::exists(photo) ? photo : frame)
                     .toString(QUrl::FullyEncoded);
    h.importantNote = settings::text(QStringLiteral("ImportantNote"));
    return h;
}

bool StatusPageWindow::writeAndShow(const QString &templatePath, const reports::PageFill &fill, const QString &file)
{
    // When the report cannot be written, nothing is opened and false is returned.
    if (!reports::writeReport(m_prompter, templatePath, fill, file))
        return false;
    Navigator::current().openReport(this, file, m_prompter);
    return true;
}

void StatusPageWindow::showStatement()
{
    produceForm(StudentForm::Statement);
}

void StatusPageWindow::openReceipt()
{
    // Without the right the command stops before any window opens.
    if (!users::require(kRightReceipt, m_prompter))
        return;
    // The page reloads only when the receipt window reports true; otherwise the shown data stays.
    if (Navigator::current().openStudentReceipt(this, m_studentId))
        reload();
}

void StatusPageWindow::openRecord()
{
    if (!users::require(kRightRecord, m_prompter))
        return;
    if (Navigator::current().openStudentRecord(this, m_studentId))
        reload();
}

void StatusPageWindow::openTheory()
{
    Navigator::current().openStudentTheory(this, m_studentId);
    // Unlike the receipt and record commands, the theory window is always followed by a reload.
    reload();
}

void StatusPageWindow::showCoupons()
{
    produceForm(StudentForm::Coupons);
}

void StatusPageWindow::printReceiptWithSessions()
{
    // The selected table row is used as the index into m_status.payments; with no selection, or an
    // index outside that list, nothing is printed.
    const int row = selectedRow(m_payments);
    if (row < 0 || row >= m_status.payments.size())
        return;
    const ReportPaths &paths = ReportPaths::current();
    const PaymentLine &payment = m_status.payments.at(row);
    const PageHeader h = header();
    writeAndShow(paths.templates.stdReceipt,
                 [&](const QString &text) {
                     return buildReceiptWithSessions(text, m_status, payment, h, LoginState::current().issuerName());
                 },
                 paths.reports.stdRcp);
}

void StatusPageWindow::chooseForms()
{
    StudentForm form;
    if (FormListDialog::pick(this, &form))
        produceForm(form);
}

void StatusPageWindow::deleteSelectedPayment()
{
    const int row = selectedRow(m_payments);
    if (row < 0 || row >= m_status.payments.size())
        return;
    // deletePayment gets the payment line as loaded, not the table's text.
    deletePayment(m_main, m_prompter, m_status.payments.at(row));
    // Deleted, gone or changed meanwhile: the page shows the books as they are now.
    reload();
}

// Returns false when a required right is missing or the report could not be written, and true once
// the report was written and opened.
bool StatusPageWindow::produceForm(StudentForm form)
{
    const ReportPaths &paths = ReportPaths::current();
    const int today = SolarDate::TodayValue();
    const PageHeader h = header();
    QString templatePath;
    reports::PageFill fill;
    switch (form) {
    case StudentForm::Statement: {
        const bool theory = m_theoryOnStatement->isChecked();
        const bool dayNames = m_dayNames->isChecked();
        // The theory box chooses between two statement templates, and the same flag is passed on
        // to buildStatement.
        templatePath = theory ? paths.templates.stdStatusTheory : paths.templates.stdStatus;
        fill = [this, h, theory, dayNames](const QString &text) {
            return buildStatement(text, m_status, h, theory, dayNames);
        };
        break;
    }
    case StudentForm::Coupons: {
        if (!users::require(kRightCoupons, m_prompter))
            return false;
        const bool slip = m_couponSlip->isChecked();
        // The slip box wins: with it checked, the receipt sheet is used whatever the header box
        // says; otherwise the header box chooses between the sheets with and without a header.
        const QString sheet = slip ? paths.templates.couponSheetReceipt
                              : m_couponHeader->isChecked() ? paths.templates.couponSheet
                                                            : paths.templates.couponSheetNoHeader;
        const QString cell = slip ? paths.templates.couponCellReceipt : paths.templates.couponCell;
        templatePath = sheet;
        fill = [this, h, cell](const QString &text) {
            // The cell template is loaded only when the fill runs, and is filled once for each
            // coupon by buildCoupons.
            return buildCoupons(text, reports::LoadTemplate(cell), m_status, h);
        };
        break;
    }
    case StudentForm::RecordCardBothSides:
        // The message is shown first, and the form then goes on as a record card; formTemplatePath
        // and formOutputPath still receive RecordCardBothSides.
        m_prompter.show(14174, texts::TitleMessage, Icon::Information);
        [[fallthrough]];
    case StudentForm::RecordCard:
    case StudentForm::NationalContract:
    case StudentForm::ProvincialContract:
    case StudentForm::SkillSheet: {
        // A debtor's skill sheet is a right of its own.
        if (form == StudentForm::SkillSheet && m_status.balance.debtor() && !users::require(kRightDebtorSkillSheet, m_prompter))
            return false;
        const QTime now = Clock::current().time();
        // The current time is packed as HHMMSS, so 14:05:09 becomes 140509, before TimeToText
        // turns it into text.
        const FormInput in = formInput(m_status, today,
                                       timevalue::TimeToText(now.hour() * 10000 + now.minute() * 100 + now.second(), false),
                                       h.photoUrl);
        templatePath = formTemplatePath(paths, form, m_status.student.MilitaryStatus);
        // form and in are captured by value; contracts, skill sheets and record cards each use
        // their own builder, and RecordCardBothSides falls to buildRecordCard.
        fill = [form, in](const QString &text) {
            if (form == StudentForm::NationalContract || form == StudentForm::ProvincialContract)
                return buildContract(text, in);
            if (form == StudentForm::SkillSheet)
                return buildSkillSheet(text, in);
            return buildRecordCard(text, in);
        };
        break;
    }
    }
    return writeAndShow(templatePath, fill, formOutputPath(paths, form));
}

FormListDialog::FormListDialog(QWidget *parent) : QDialog(parent)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("انتخاب فرم ها"));
    setObjectName(QStringLiteral("formListDialog"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("formList"));
    // List rows follow the order of formList(), which chosen() relies on to map a row back to its
    // form.
    for (const FormEntry &e : formList())
        m_list->addItem(e.text);
    // A double-click accepts the dialog with the clicked item as the current one.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(okCancelRow(this, QStringLiteral("خروج")));
    resize(360, 260);
}

bool FormListDialog::chosen(StudentForm *form) const
{
    const int row = m_list->currentRow();
    // A current row alone is not enough: an item can be current without being selected, and then
    // nothing counts as chosen.
    if (row < 0 || row >= formList().size() || !m_list->currentItem() || !m_list->currentItem()->isSelected())
        return false;
    *form = formList().at(row).form;
    return true;
}

bool FormListDialog::pick(QWidget *parent, StudentForm *form)
{
    FormListDialog dialog(parent);
    // chosen runs only when the dialog was accepted, so form is written only then.
    return dialog.exec() == QDialog::Accepted && dialog.chosen(form);
}

} // namespace students::ui
