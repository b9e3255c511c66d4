/*
 * Lists the students in debt or in credit in a table with their total, and the mode list switches
 * between the two. Each mode has its own row model, built once in the constructor. reload() asks
 * debtorList for the chosen mode as of today, passing the kept balances so they can be reused,
 * then puts the rows into that mode's model and shows it. The report button, Ctrl+F2 and the
 * export commands all use the request that reportRequest() builds from the mode and the total.
 */
#include "debtor_list_dialog.h"

#include "base/number_text.h"
#include "accounting/balance.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "reports/report_paths.h"
#include "reports/ui/grid_export.h"
#include "reports/ui/grid_printing.h"
#include "users/permissions.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

using namespace accounting;

DebtorListDialog::DebtorListDialog(Database &db, Prompter &prompter, QWidget *parent, KeptBalances *kept)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_kept(kept)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("دفتر حسابداری آموزشگاه"));
    setObjectName(QStringLiteral("debtorListDialog"));

    // Index 0 is debtors and index 1 is creditors, as mode() reads them.
    m_mode = new QComboBox(this);
    m_mode->setObjectName(QStringLiteral("modeComboBox"));
    m_mode->addItems({QStringLiteral("  نمایش بدهکاران"), QStringLiteral("  نمایش بستانکاران")});
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);

    // The two models differ only in the amount heading. Both are kept, and reload() shows the one
    // for the current mode.
    m_debtModel = makeModel(QStringLiteral("بدهی"));
    m_creditModel = makeModel(QStringLiteral("مانده"));
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("debtorTableView"));
    showAsList(m_table, m_debtModel);

    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("totalLabel"));
    m_report = new QPushButton(QStringLiteral("نمایش گزارش"), this);
    m_report->setObjectName(QStringLiteral("reportButton"));
    m_report->setToolTip(QStringLiteral("نمایش گزارش\nCtrl+F2"));
    auto *close = new QPushButton(QStringLiteral("خروج"), this);
    close->setObjectName(QStringLiteral("cancelButton"));
    connect(m_report, &QPushButton::clicked, this, &DebtorListDialog::showReport);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+F2")), this, [this] { showReport(); });
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), this, [this] { reload(); });
    // activated fires only on a choice by the user. Choosing creditors needs kRightCreditors; when
    // that is refused, the list goes back to m_shownMode, the index last loaded, so the list and
    // the table keep agreeing.
    connect(m_mode, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index == 1 && !users::require(kRightCreditors, m_prompter)) {
            m_mode->setCurrentIndex(m_shownMode);
            return;
        }
        reload();
    });

    auto *top = new QHBoxLayout;
    top->addWidget(m_mode);
    top->addStretch();
    top->addWidget(m_title);
    top->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_total);
    bottom->addStretch();
    bottom->addWidget(m_report);
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    layout->addLayout(bottom);
    reports::addExportCommands(m_report, m_table, m_prompter, [this] { return reportRequest(); });
    resize(900, 520);
    // The first load uses index 0, so the dialog opens on the debtors.
    reload();
}

RowTableModel<DebtorRow> *DebtorListDialog::makeModel(const QString &amountHeader)
{
    using Column = RowTableModel<DebtorRow>::Column;
    // Text columns are aligned to the leading side and the amount to the trailing side; .as marks
    // the cell kind for spreadsheet export.
    const Qt::Alignment lead = Qt::AlignLeading | Qt::AlignVCenter;
    const Qt::Alignment trail = Qt::AlignTrailing | Qt::AlignVCenter;
    return new RowTableModel<DebtorRow>(
        {Column(QStringLiteral("  کد"), 900, lead, [](const DebtorRow &r) { return QString::number(r.id); })
             .as(spreadsheet::CellKind::Number),
         Column(QStringLiteral("  تاریخ ثبت نام"), 1500, lead,
                [](const DebtorRow &r) { return r.regDate ? SolarDate::ToText(r.regDate) : QString(); })
             .as(spreadsheet::CellKind::Date),
         Column(QStringLiteral("  نام"), 1800, lead, [](const DebtorRow &r) { return r.name; }),
         Column(QStringLiteral("  نام خانوادگی"), 2400, lead, [](const DebtorRow &r) { return r.family; }),
         Column(QStringLiteral("  تلفن"), 1600, lead, [](const DebtorRow &r) { return r.tel; }),
         Column(QStringLiteral("  جنسیت"), 900, lead,
                [](const DebtorRow &r) { return r.male ? QStringLiteral("مرد") : QStringLiteral("زن"); }),
         Column(amountHeader, 2000, trail, [](const DebtorRow &r) { return numbertext::format(r.amount); })
             .as(spreadsheet::CellKind::Number)},
        this);
}

DebtorMode DebtorListDialog::mode() const
{
    return m_mode->currentIndex() == 1 ? DebtorMode::Creditors : DebtorMode::Debtors;
}

void DebtorListDialog::reload()
{
    DebtorList list;
    // On a database error the table, title, total and m_shownMode keep what the last successful
    // load put there.
    if (!debtorList(m_db, mode(), SolarDate::TodayValue(), &list, m_kept)) {
        m_prompter.databaseError();
        return;
    }
    m_list = list;
    m_shownMode = m_mode->currentIndex();
    m_title->setText(debtorListTitle(mode()));
    RowTableModel<DebtorRow> *model = mode() == DebtorMode::Debtors ? m_debtModel : m_creditModel;
    model->setRows(m_list.rows);
    // The table is switched to the other model only when the mode changed since the last load.
    if (m_table->model() != model)
        showAsList(m_table, model);
    m_total->setText(QStringLiteral("جمع کل: ") + numbertext::format(m_list.total));
    // Students whose sums are missing are reported on every load that finds any.
    if (!m_list.unsummed.isEmpty())
        m_prompter.showText(unsummedText(m_list.unsummed), texts::TitleWarning, Icon::Exclamation, Buttons::Ok, 15101);
}

void DebtorListDialog::showReport()
{
    // Prints the model the table currently shows; users::hasPermission is passed so the printing
    // can check the user's rights.
    reports::printGrid(this, m_prompter, reportRequest(), *m_table->model(), &users::hasPermission);
}

reports::GridReportRequest DebtorListDialog::reportRequest() const
{
    reports::GridReportRequest request;
    request.subject = mode() == DebtorMode::Debtors ? QStringLiteral("جدول هنرجویان بدهکار")
                                                    : QStringLiteral("جدول هنرجویان بستانکاران");
    // The subtitle copies the total label, so the report shows the same total as the dialog.
    request.subtitle = m_total->text();
    request.outputPath = ReportPaths::current().reports.creDeb;
    return request;
}
