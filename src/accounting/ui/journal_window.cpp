/*
 * Lists the accounting journal filtered by period, party, person, reason, ledger and method, in a
 * chosen order, with its totals, and acts on the chosen row. The filter widgets are read by
 * filter(); reload checks the right of the chosen ledger, reads the journal, and only on success
 * replaces m_journal, the model's rows, the title, the totals and m_shownLedger, which lets a
 * refused ledger choice be undone. Changing the party refills the person list before reloading.
 * m_onlyUser, fixed at construction, is passed to every read and to the party list. The printed
 * report takes its title and filter text from the lists as they are now, but its rows and totals
 * from the last successful reload.
 */
#include "journal_window.h"
#include "controls/ui/window_size.h"
#include "document_dialog.h"
#include "institute_receipt_dialog.h"

#include "accounting/receipts.h"
#include "base/navigator.h"
#include "base/number_text.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "data/database.h"
#include "reports/report_paths.h"
#include "reports/ui/grid_export.h"
#include "reports/tabular_report.h"
#include "reports/template_engine.h"
#include "users/permissions.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

using namespace accounting;

namespace {
// Rights checked here: the school's own receipts, the paid, received and general ledgers, the
// report and viewing a document.
constexpr int kRightInstitute = 72;
constexpr int kRightPaidLedger = 76;
constexpr int kRightReceivedLedger = 77;
constexpr int kRightGeneralLedger = 78;
constexpr int kRightReport = 82;
constexpr int kRightDocument = 84;

// Maps the ledger list's position to its right, in the order the list is filled: 1 received, 2
// paid, and 0 or any other value the general ledger.
int ledgerRight(int index)
{
    return index == 1 ? kRightReceivedLedger : index == 2 ? kRightPaidLedger : kRightGeneralLedger;
}

// Lists start sized to their contents; six of them are switched to a fixed minimum length later in
// the constructor.
QComboBox *makeList(QWidget *owner, const char *name)
{
    auto *c = new QComboBox(owner);
    c->setObjectName(QLatin1String(name));
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return c;
}
} // namespace

JournalWindow::JournalWindow(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_onlyUser(journalUserRestriction())
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("جدول دریافتی ها و پرداختی ها"));
    setObjectName(QStringLiteral("journalWindow"));

    const SolarDate today = SolarDate::Today();
    int latest = 0;
    // If the latest year cannot be read, latest stays 0 and the failure is not reported.
    latestDocumentYear(db, &latest);
    m_year = makeList(this, "yearComboBox");
    m_year->addItem(QStringLiteral("همه"), 0);
    for (int y : journalYears(today.Year(), latest))
        m_year->addItem(QString::number(y), y);
    // If today's year is not among the listed years, findData gives -1 and no year is chosen;
    // filter() then reads year 0, the same as "همه".
    m_year->setCurrentIndex(m_year->findData(today.Year()));
    m_month = makeList(this, "monthComboBox");
    m_month->addItem(QStringLiteral("همه"), 0);
    const QStringList months = monthNames();
    // Month data is 1-based; because "همه" holds index 0, index today.Month() lands on the current
    // month, e.g. month 3 at index 3.
    for (int m = 0; m < months.size(); ++m)
        m_month->addItem(months.at(m), m + 1);
    m_month->setCurrentIndex(today.Month());
    m_day = makeList(this, "dayComboBox");
    m_day->addItem(QStringLiteral("همه"), 0);
    // Days run 1 to 31 for every month; data 0 means every day.
    for (int d = 1; d <= 31; ++d)
        m_day->addItem(QString::number(d), d);
    m_party = makeList(this, "partyComboBox");
    // filter() turns the party's position straight into JournalFilter::Party, so these names must
    // keep the enum's order.
    m_party->addItems(journalPartyNames(m_onlyUser == 0));
    m_person = makeList(this, "personComboBox");
    m_reason = makeList(this, "reasonComboBox");
    m_reason->addItem(QStringLiteral("همه"), 0);
    for (const auto &e : journalReasons())
        m_reason->addItem(e.first, e.second);
    m_ledger = makeList(this, "ledgerComboBox");
    m_ledger->addItems({QStringLiteral("دفتر کل"), QStringLiteral("دفتر دریافتیها"), QStringLiteral("دفتر پرداختیها")});
    // Chooses the first ledger whose right the user has; with none, the list stays at the general
    // ledger and the first reload reports access denied.
    for (int i = 0; i < 3; ++i)
        if (users::hasPermission(ledgerRight(i))) {
            m_ledger->setCurrentIndex(i);
            break;
        }
    m_method = makeList(this, "methodComboBox");
    m_method->addItem(QStringLiteral("همه"), 0);
    for (const auto &e : journalMethods())
        m_method->addItem(e.first, e.second);
    m_sort = makeList(this, "sortComboBox");
    m_sort->addItems({QStringLiteral("تاریخ و زمان"), QStringLiteral("مبلغ"), QStringLiteral("نوع"), QStringLiteral("عنوان")});
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("codeLineEdit"));
    m_code->setMaximumWidth(90);
    m_code->setPlaceholderText(QStringLiteral("کد"));
    auto *jump = new QPushButton(QStringLiteral("پرش"), this);
    jump->setObjectName(QStringLiteral("jumpButton"));
    jump->setToolTip(QStringLiteral("پرش به کد وارد شده"));
    // Filled here so the person list matches the starting party before the first reload.
    fillPersons();
    // The lists keep a width of their own and show long names when opened: sized to their
    // longest entry, the filter row alone would be wider than an office screen.
    const std::pair<QComboBox *, int> lengths[] = {{m_party, 8},  {m_person, 16}, {m_reason, 14},
                                                   {m_ledger, 9}, {m_method, 8},  {m_sort, 9}};
    for (const auto &[list, length] : lengths) {
        list->setMinimumContentsLength(length);
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    QFont bold = m_title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_title->setFont(bold);
    m_title->setAlignment(Qt::AlignCenter);

    using Column = RowTableModel<JournalEntry>::Column;
    const Qt::Alignment centre = Qt::AlignCenter;
    const Qt::Alignment lead = Qt::AlignLeading | Qt::AlignVCenter;
    const QStringList header = journalHeader();
    // One width per header column, indexed by column position, so journalHeader() and this array
    // must keep the same length.
    const int widths[] = {700, 1300, 1100, 1000, 2600, 1600, 1600, 1500, 1200, 1200, 3000};
    QVector<Column> columns;
    for (int i = 0; i < header.size(); ++i)
        columns.append(Column(header.at(i), widths[i], i == 4 || i == 10 ? lead : centre,
                              [i](const JournalEntry &e) { return journalCells(e.number, e.row).at(i); }));
    m_model = new RowTableModel<JournalEntry>(columns, this);
    using spreadsheet::CellKind;
    // Marks the code, the date and the two amount columns as numbers or dates, for export and
    // printing.
    reports::setColumnKinds(*m_model, {{0, CellKind::Number}, {1, CellKind::Date}, {5, CellKind::Number},
                                       {6, CellKind::Number}});
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("journalTableView"));
    showAsList(m_table, m_model);

    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("totalsLabel"));
    m_totals->setFont(bold);
    // Three ten-digit sums: the line breaks rather than widening the window.
    m_totals->setWordWrap(true);

    auto *institute = new QPushButton(QStringLiteral("دریافتی/پرداختی آموزشگاه"), this);
    institute->setObjectName(QStringLiteral("instituteButton"));
    auto *document = new QPushButton(QStringLiteral("نمایش سند"), this);
    document->setObjectName(QStringLiteral("documentButton"));
    auto *remove = new QPushButton(QStringLiteral("حذف سند"), this);
    remove->setObjectName(QStringLiteral("deleteButton"));
    auto *report = new QPushButton(QStringLiteral("نمایش گزارش"), this);
    report->setObjectName(QStringLiteral("reportButton"));
    report->setToolTip(QStringLiteral("نمایش گزارش\nCtrl+F2"));
    auto *close = new QPushButton(QStringLiteral("خروج"), this);
    close->setObjectName(QStringLiteral("cancelButton"));

    for (QComboBox *c : {m_year, m_month, m_day, m_person, m_reason, m_method, m_sort})
        connect(c, qOverload<int>(&QComboBox::activated), this, [this] { reload(); });
    connect(m_party, qOverload<int>(&QComboBox::activated), this, [this] {
        fillPersons();
        reload();
    });
    // A refused ledger puts the list back on m_shownLedger, the last ledger loaded, and leaves the
    // rows shown as they were.
    connect(m_ledger, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (!ledgerAllowed(index)) {
            m_ledger->setCurrentIndex(m_shownLedger);
            return;
        }
        reload();
    });
    connect(jump, &QPushButton::clicked, this, &JournalWindow::jumpToCode);
    connect(m_code, &QLineEdit::returnPressed, this, &JournalWindow::jumpToCode);
    connect(institute, &QPushButton::clicked, this, &JournalWindow::openInstituteReceipt);
    connect(document, &QPushButton::clicked, this, &JournalWindow::showDocument);
    connect(m_table, &QTableView::doubleClicked, this, &JournalWindow::showDocument);
    connect(remove, &QPushButton::clicked, this, &JournalWindow::deleteDocument);
    connect(report, &QPushButton::clicked, this, &JournalWindow::showReport);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+F2")), this, [this] { showReport(); });
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), this, [this] { reload(); });
    new QShortcut(QKeySequence(Qt::Key_Delete), m_table, [this] { deleteDocument(); });

    // Two rows of label and list pairs: the period and the party, then the reason, the ledger,
    // the way and the order with the code to jump to. One row of ten would not fit beside the
    // side bar on an office screen.
    auto *filters = new QGridLayout;
    // Pair n takes grid columns 2n and 2n+1; the code pair uses columns 8 and 9 of the second row,
    // and the stretch on column 10 keeps all pairs at the leading edge.
    const auto place = [&](int row, int pair, const QString &label, QWidget *w) {
        filters->addWidget(new QLabel(label, this), row, 2 * pair);
        filters->addWidget(w, row, 2 * pair + 1);
    };
    place(0, 0, QStringLiteral("سال"), m_year);
    place(0, 1, QStringLiteral("ماه"), m_month);
    place(0, 2, QStringLiteral("روز"), m_day);
    place(0, 3, QStringLiteral("طرف حساب"), m_party);
    place(0, 4, QStringLiteral("نام"), m_person);
    place(1, 0, QStringLiteral("علت"), m_reason);
    place(1, 1, QStringLiteral("دفتر"), m_ledger);
    place(1, 2, QStringLiteral("نحوه"), m_method);
    place(1, 3, QStringLiteral("ترتیب"), m_sort);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(m_code);
    codeRow->addWidget(jump);
    filters->addWidget(new QLabel(QStringLiteral("کد"), this), 1, 8);
    filters->addLayout(codeRow, 1, 9);
    filters->setColumnStretch(10, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_totals, 1);
    bottom->addWidget(institute);
    bottom->addWidget(document);
    bottom->addWidget(remove);
    bottom->addWidget(report);
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_title);
    layout->addWidget(m_table, 1);
    layout->addLayout(bottom);
    // The list as shown, under the journal's report right (82), named after its title.
    reports::addExportCommands(report, m_table, m_prompter, [this] {
        reports::GridReportRequest request;
        request.right = kRightReport;
        request.subject = journalTitle(filter());
        return request;
    });
    controls::resizeWithinScreen(this, QSize(1180, 640));
    // The first load shows the lists' starting choices, which by default are today's year and
    // month.
    reload();
}

JournalFilter JournalWindow::filter() const
{
    JournalFilter f;
    f.year = m_year->currentData().toInt();
    f.month = m_month->currentData().toInt();
    f.day = m_day->currentData().toInt();
    // qMax turns a list with no choice (-1) into the enum's first value.
    f.party = JournalFilter::Party(qMax(0, m_party->currentIndex()));
    f.personId = m_person->currentData().toInt();
    f.reason = m_reason->currentData().toInt();
    f.ledger = JournalFilter::Ledger(qMax(0, m_ledger->currentIndex()));
    f.method = m_method->currentData().toInt();
    f.sort = JournalFilter::Sort(qMax(0, m_sort->currentIndex()));
    return f;
}

// Returns false when the user lacks the chosen ledger's right.
bool JournalWindow::ledgerAllowed(int index) { return users::require(ledgerRight(index), m_prompter); }

void JournalWindow::fillPersons()
{
    m_person->clear();
    m_person->addItem(QStringLiteral("همه"), 0);
    const auto party = JournalFilter::Party(m_party->currentIndex());
    // For a party without persons, the list holds only "همه" and is disabled, so filter() reads
    // person 0.
    if (!partyListsPersons(party)) {
        m_person->setEnabled(false);
        return;
    }
    m_person->setEnabled(true);
    QVector<JournalPerson> persons;
    // On a read failure the list keeps only "همه" and stays enabled.
    if (!journalPersons(m_db, party, &persons)) {
        m_prompter.databaseError();
        return;
    }
    for (const JournalPerson &p : persons)
        m_person->addItem(p.label, p.id);
}

void JournalWindow::reload()
{
    const JournalFilter f = filter();
    // Checked on every reload, because the starting ledger and the other filter changes reach here
    // without passing through ledgerAllowed.
    if (!users::hasPermission(ledgerRight(int(f.ledger)))) {
        m_prompter.accessDenied();
        return;
    }
    Journal journal;
    // Read into a local first so a failed read leaves the previous rows, totals and m_shownLedger
    // untouched.
    if (!readJournal(m_db, f, m_onlyUser, &journal)) {
        m_prompter.databaseError();
        return;
    }
    m_journal = std::move(journal);
    m_shownLedger = int(f.ledger);
    m_model->setRows(m_journal.entries);
    m_title->setText(journalTitle(f));
    // Totals beyond 64 bits (rows stored beyond what the program accepts): the rows are shown,
    // the totals say why they are not.
    m_totals->setText(m_journal.totals.fits
                          ? QStringLiteral("جمع کل دریافتی: %1    جمع کل پرداختی: %2    مانده: %3")
                                .arg(numbertext::format(m_journal.totals.received),
                                     numbertext::format(m_journal.totals.paid),
                                     numbertext::format(m_journal.totals.balance()))
                          : texts::get(15102));
}

const JournalEntry *JournalWindow::selectedEntry() const
{
    // The row is taken from the table's current index.
    return m_model->rowAt(m_table->currentIndex());
}

void JournalWindow::jumpToCode()
{
    const QString typed = m_code->text().trimmed();
    bool ok = false;
    const int code = typed.toInt(&ok);
    // Only a positive whole number is used, e.g. " 12 " picks person 12 if the list holds that id;
    // "0", "abc" or a disabled person list do nothing.
    if (!ok || code <= 0 || !m_person->isEnabled())
        return;
    const int index = m_person->findData(code);
    if (index < 0)
        return;
    // setCurrentIndex does not emit activated, so the reload is called explicitly.
    m_person->setCurrentIndex(index);
    reload();
}

void JournalWindow::openInstituteReceipt()
{
    if (!users::require(kRightInstitute, m_prompter))
        return;
    bool saved = false;
    // When set, m_openInstitute replaces the modal dialog and its return value decides whether the
    // list reloads.
    if (m_openInstitute) {
        saved = m_openInstitute(this);
    } else {
        InstituteReceiptDialog dialog(m_db, m_prompter, this);
        saved = dialog.exec() == QDialog::Accepted;
    }
    if (saved)
        reload();
}

void JournalWindow::showDocument()
{
    const JournalEntry *e = selectedEntry();
    // The selection is checked before the right, so no refusal is shown when no row is chosen.
    if (!e || !users::require(kRightDocument, m_prompter))
        return;
    if (m_openDocument) {
        m_openDocument(e->row, this);
        return;
    }
    DocumentDialog dialog(m_prompter, e->row, this);
    dialog.exec();
}

void JournalWindow::deleteDocument()
{
    const JournalEntry *e = selectedEntry();
    if (!e)
        return;
    // The shown entry's key and stored row are passed so deleteDocument can tell a record that is
    // gone or changed from the one on screen.
    const JournalEntry shown = *e;
    // Deleted, or gone or changed meanwhile: the list shows the books as they are now.
    const DeleteResult r = accounting::deleteDocument(m_db, m_prompter, shown.key, shown.row);
    // Any other result, such as a refusal or a failure, leaves the list as it is.
    if (r == DeleteResult::Deleted || r == DeleteResult::Stale)
        reload();
}

void JournalWindow::showReport()
{
    if (!users::require(kRightReport, m_prompter))
        return;
    const JournalFilter f = filter();
    const ReportPaths &paths = ReportPaths::current();
    const PaymentReceiptPage common = currentReceiptPage();
    JournalPage page;
    page.instituteName = common.instituteName;
    page.logoUrl = common.logoUrl;
    page.subject = journalTitle(f);
    // The person is named by the text the person list shows, not by its id.
    page.filterText = journalFilterText(f, m_person->currentText());
    page.timeDate = reports::currentTimeDateText();
    // The totals come from the last successful reload, including whether they fitted in 64 bits.
    page.totals = m_journal.totals;
    // The table is built from the model as shown, so it keeps the rows and the order of the last
    // successful reload.
    page.table = reports::tabularFromGrid(reports::gridFromModel(*m_model), page.subject).BuildTable();
    QString written;
    if (!writeReceiptPage(m_prompter, paths.templates.journal, paths.reports.acc,
                          [&](const QString &t) { return fillJournalReport(t, page); }, &written))
        return;
    Navigator::current().openReport(this, written, m_prompter);
}
