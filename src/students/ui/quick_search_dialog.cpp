/*
 * Searches students by nine line edits and lists the matches as code plus full name, sorted by the
 * chosen order. A search runs on Enter, on the search button, on a new sort choice, or 250 ms
 * after typing pauses when the sync box is checked. Rows come from findStudents with a condition
 * built from fields() and the main database's dialect. accept takes the current row's id into
 * m_chosen, which the static pick returns. The states of the two boxes and the sort choice are
 * read from settings in the constructor and written back in the destructor.
 */
#include "quick_search_dialog.h"

#include "base/settings.h"
#include "controls/ui/dialog_buttons.h"
#include "controls/ui/row_table_model.h"
#include "data/database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace students::ui {

namespace {
// kLabels, kNames, m_edits and the SearchFields pointers in fields() and setFields all use this
// same order.
const char *const kLabels[9] = {"کد:", "نام:", "نام خانوادگی:", "تلفن:", "تلفن همراه:",
                                "شماره شناسنامه:", "نام پدر:", "کدملی:", "کدپستی:"};
const char *const kNames[9] = {"codeEdit", "nameEdit", "familyEdit", "telEdit", "cellPhoneEdit",
                               "identyNumEdit", "fatherNameEdit", "nationalIdEdit", "zipCodeEdit"};
} // namespace

QuickSearchDialog::QuickSearchDialog(Database &main, QWidget *parent) : QDialog(parent), m_main(main)
{
    setObjectName(QStringLiteral("QuickSearchDialog"));
    setWindowTitle(QStringLiteral("جستجوی هنرجو"));
    setLayoutDirection(Qt::RightToLeft);

    auto *form = new QFormLayout;
    for (int i = 0; i < 9; ++i) {
        m_edits[i] = new QLineEdit(this);
        m_edits[i]->setObjectName(QLatin1String(kNames[i]));
        // Each field takes at most 50 characters.
        m_edits[i]->setMaxLength(50);
        form->addRow(QString::fromUtf8(kLabels[i]), m_edits[i]);
        // Each keystroke restarts the single-shot timer, so three letters typed 100 ms apart run
        // one search 250 ms after the last one.
        connect(m_edits[i], &QLineEdit::textEdited, this, [this] {
            if (m_sync->isChecked())
                m_typing.start();
        });
        // Enter searches at once, whatever the sync box says.
        connect(m_edits[i], &QLineEdit::returnPressed, this, [this] { search(); });
    }
    m_sync = new QCheckBox(QStringLiteral("جستجوی همزمان"), this);
    m_sync->setObjectName(QStringLiteral("syncCheck"));
    m_familyFirst = new QCheckBox(QStringLiteral("ابتدا نمایش نام خانوادگی"), this);
    m_familyFirst->setObjectName(QStringLiteral("familyFirstCheck"));
    auto *searchButton = new QPushButton(QStringLiteral("جستجو"), this);
    searchButton->setObjectName(QStringLiteral("searchButton"));
    searchButton->setAutoDefault(false);
    connect(searchButton, &QPushButton::clicked, this, [this] { search(); });

    using C = ListColumn<StudentListRow>;
    m_model = new RowTableModel<StudentListRow>(
        {C(QStringLiteral("  کد"), 1000, Qt::AlignCenter, [](const StudentListRow &r) { return QString::number(r.id); }),
         C(QStringLiteral("  نام و نام خانوادگی"), 3600, Qt::AlignLeading | Qt::AlignVCenter,
           [this](const StudentListRow &r) {
               // The name is built each time the cell is shown, so toggling the family-first box
               // only needs the repaint connected below, not a new search.
               return m_familyFirst->isChecked() ? r.family + QLatin1Char(' ') + r.name
                                                 : r.name + QLatin1Char(' ') + r.family;
           })},
        this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("resultView"));
    showAsList(m_view, m_model);
    m_view->horizontalHeader()->setStretchLastSection(true);
    // A double-click picks the row under the current index.
    connect(m_view, &QTableView::doubleClicked, this, [this] { accept(); });
    connect(m_familyFirst, &QCheckBox::toggled, this, [this] { m_view->viewport()->update(); });

    m_sort = new QComboBox(this);
    m_sort->setObjectName(QStringLiteral("sortCombo"));
    m_sort->addItems(quickSearchSortLabels());
    // activated comes only from a user choice, so setting the saved index below does not start a
    // search.
    connect(m_sort, qOverload<int>(&QComboBox::activated), this, [this] { search(); });
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("countLabel"));

    auto *left = new QVBoxLayout;
    auto *sortRow = new QHBoxLayout;
    sortRow->addWidget(new QLabel(QStringLiteral("ترتیب:"), this));
    sortRow->addWidget(m_sort, 1);
    sortRow->addWidget(m_count);
    left->addLayout(sortRow);
    left->addWidget(m_view, 1);
    auto *right = new QVBoxLayout;
    right->addLayout(form);
    right->addWidget(m_sync);
    right->addWidget(m_familyFirst);
    right->addWidget(searchButton);
    right->addStretch();
    auto *body = new QHBoxLayout;
    body->addLayout(right);
    body->addLayout(left, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    QHBoxLayout *ok = okCancelRow(this, QStringLiteral("خروج"), false);
    if (auto *b = findChild<QPushButton *>(QStringLiteral("okButton")))
        b->setText(QStringLiteral("انتخاب"));
    layout->addLayout(ok);

    m_sync->setChecked(settings::flag(QStringLiteral("SpecSearchSync")));
    m_familyFirst->setChecked(settings::flag(QStringLiteral("SpecSearchFamilyFirst")));
    const int sort = int(settings::number(QStringLiteral("SpecSearchSort")));
    // A saved sort index outside the combo's range falls back to the first order.
    m_sort->setCurrentIndex(sort >= 0 && sort < m_sort->count() ? sort : 0);
    m_typing.setSingleShot(true);
    m_typing.setInterval(250);
    connect(&m_typing, &QTimer::timeout, this, [this] { search(); });
    // No search runs when the window opens; the list starts empty with a count of 0.
    m_count->setText(QStringLiteral("0"));
    resize(760, 480);
}

int QuickSearchDialog::pick(Database &main, QWidget *parent)
{
    // The dialog lives on the stack, so its destructor stores the settings whether or not a
    // student was chosen.
    QuickSearchDialog search(main, parent);
    return search.exec() == QDialog::Accepted ? search.chosenId() : 0;
}

QuickSearchDialog::~QuickSearchDialog()
{
    // The states are stored as 1 or 0 numbers and read back in the constructor with
    // settings::flag.
    settings::setNumber(QStringLiteral("SpecSearchSync"), m_sync->isChecked() ? 1 : 0);
    settings::setNumber(QStringLiteral("SpecSearchFamilyFirst"), m_familyFirst->isChecked() ? 1 : 0);
    settings::setNumber(QStringLiteral("SpecSearchSort"), m_sort->currentIndex());
}

SearchFields QuickSearchDialog::fields() const
{
    SearchFields f;
    // Pointers into f, in the same order as m_edits, so one loop fills every member.
    QString *out[9] = {&f.code, &f.name, &f.family, &f.tel, &f.cellPhone, &f.identyNum, &f.fatherName,
                       &f.nationalId, &f.zipCode};
    for (int i = 0; i < 9; ++i)
        *out[i] = m_edits[i]->text();
    return f;
}

void QuickSearchDialog::setFields(const SearchFields &f)
{
    const QString in[9] = {f.code, f.name, f.family, f.tel, f.cellPhone, f.identyNum, f.fatherName,
                           f.nationalId, f.zipCode};
    for (int i = 0; i < 9; ++i)
        m_edits[i]->setText(in[i]);
}

void QuickSearchDialog::search()
{
    // Stopping the timer stops a pending timed search from repeating one just run by Enter or the
    // button.
    m_typing.stop();
    bool ok = false;
    QVector<StudentListRow> rows =
        findStudents(m_main, quickSearchCondition(m_main.dialect(), fields()), quickSearchOrder(m_sort->currentIndex()), &ok);
    m_model->setRows(std::move(rows));
    m_count->setText(QString::number(m_model->rowCount()));
    // The first match is selected, so "انتخاب" works without a click.
    if (m_model->rowCount() > 0)
        selectListRow(m_view, 0);
}

int QuickSearchDialog::resultCount() const
{
    return m_model->rowCount();
}

void QuickSearchDialog::accept()
{
    const StudentListRow *row = m_model->rowAt(m_view->currentIndex());
    // With no current row there is nothing to choose, and the dialog stays open.
    if (!row)
        return;
    m_chosen = row->id;
    QDialog::accept();
}

} // namespace students::ui
