/*
 * Builds the phone book dialog and its add dialog. PhoneBookWindow keeps m_rows, the entries last
 * loaded by loadPhoneBook, in the same order as the list widget rows, so a list row index is also
 * an index into m_rows. reload refreshes both at start, on every search edit, after an add and
 * after a delete. showSelected copies the current entry's fields into the detail labels.
 * AddNumberDialog collects one entry and closes only when addPhoneEntry accepts it.
 */
#include "phone_book_window.h"

#include "base/prompter.h"
#include "controls/ui/dialog_buttons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tools::ui {

PhoneBookWindow::PhoneBookWindow(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("دفترچه تلفن"));
    setObjectName(QStringLiteral("phoneBookWindow"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("searchEdit"));
    m_search->setPlaceholderText(QStringLiteral("جستجوی نام"));
    m_search->setClearButtonEnabled(true);
    // Each edit of the search text queries the database again, so the list always follows the
    // typed filter.
    connect(m_search, &QLineEdit::textChanged, this, [this] { reload(); });
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("nameList"));
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { showSelected(); });

    auto makeValue = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        // Numbers are left-to-right text: keep them against the labels all the same.
        l->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        return l;
    };
    m_tel = makeValue("tel");
    m_necTel = makeValue("necTel");
    m_cell = makeValue("cellPhone");
    m_address = makeValue("address");
    auto *details = new QFormLayout;
    details->addRow(QStringLiteral("تلفن:"), m_tel);
    details->addRow(QStringLiteral("تلفن ضروری:"), m_necTel);
    details->addRow(QStringLiteral("تلفن همراه:"), m_cell);
    details->addRow(QStringLiteral("نشانی:"), m_address);

    auto *add = new QPushButton(QStringLiteral("افزودن به دفترچه تلفن"), this);
    add->setObjectName(QStringLiteral("addButton"));
    connect(add, &QPushButton::clicked, this, &PhoneBookWindow::addEntry);
    auto *remove = new QPushButton(QStringLiteral("حذف از دفترچه تلفن"), this);
    remove->setObjectName(QStringLiteral("deleteButton"));
    connect(remove, &QPushButton::clicked, this, &PhoneBookWindow::deleteSelected);
    auto *close = new QPushButton(QStringLiteral("خروج"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *left = new QVBoxLayout;
    left->addLayout(details);
    left->addStretch(1);
    left->addWidget(add);
    left->addWidget(remove);
    left->addWidget(close);
    auto *names = new QVBoxLayout;
    names->addWidget(m_search);
    names->addWidget(m_list, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(names, 1);
    layout->addLayout(left, 1);
    resize(560, 400);

    // The default opens a modal AddNumberDialog and reports whether it was accepted, which happens
    // only when a row was written.
    openAddDialog = [this] {
        AddNumberDialog dialog(m_db, m_prompter, this);
        return dialog.exec() == QDialog::Accepted;
    };
    reload();
}

void PhoneBookWindow::reload()
{
    QVector<PhoneEntry> rows;
    // On a load error the old rows and the list stay as they were, so the selection and the detail
    // labels still match m_rows.
    if (!loadPhoneBook(m_db, m_search->text(), &rows)) {
        m_prompter.databaseError();
        return;
    }
    m_rows = rows;
    m_list->clear();
    if (m_rows.isEmpty()) {
        // The placeholder has no flags, so it cannot be selected. It exists only when m_rows is
        // empty, so list rows still line up with m_rows.
        auto *empty = new QListWidgetItem(QStringLiteral("خالی است"), m_list);
        empty->setFlags(Qt::NoItemFlags);
    }
    for (const PhoneEntry &e : m_rows)
        new QListWidgetItem(e.name, m_list);
    if (!m_rows.isEmpty())
        m_list->setCurrentRow(0);
    // Called directly so that the labels are refreshed even when no row change is signalled, as
    // with an empty result.
    showSelected();
}

const PhoneEntry *PhoneBookWindow::selectedEntry() const
{
    const int row = m_list->currentRow();
    // Any row outside m_rows, including -1 for no selection, gives nullptr.
    return row >= 0 && row < m_rows.size() ? &m_rows.at(row) : nullptr;
}

QString PhoneBookWindow::detailText() const
{
    // Joins the four shown label texts with '|': a tel of "123" with nothing else gives "123|||".
    return QStringList{m_tel->text(), m_necTel->text(), m_cell->text(), m_address->text()}.join(QLatin1Char('|'));
}

void PhoneBookWindow::showSelected()
{
    const PhoneEntry *e = selectedEntry();
    m_tel->setText(e ? e->tel : QString());
    m_necTel->setText(e ? e->necTel : QString());
    m_cell->setText(e ? e->cellPhone : QString());
    m_address->setText(e ? e->address : QString());
}

void PhoneBookWindow::addEntry()
{
    // The list reloads only when an entry was added; a cancelled dialog leaves it as it is.
    if (openAddDialog && openAddDialog())
        reload();
}

void PhoneBookWindow::deleteSelected()
{
    const PhoneEntry *shown = selectedEntry();
    if (!shown)
        return;
    // The list reloads whatever the result, so a row already deleted or renamed elsewhere is
    // dropped or refreshed.
    deletePhoneEntry(m_db, m_prompter, *shown);
    reload();
}

AddNumberDialog::AddNumberDialog(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("افزودن شماره تلفن"));
    setObjectName(QStringLiteral("addNumberDialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *form = new QFormLayout;
    const struct {
        const char *name;
        const char16_t *label;
        int max;
    } fields[] = {{"name", u"نام:", kNameMax},
                  {"tel", u"تلفن:", kTelMax},
                  {"necTel", u"تلفن ضروری:", kTelMax},
                  {"cellPhone", u"تلفن همراه:", kCellPhoneMax},
                  {"address", u"نشانی:", kAddressMax}};
    for (const auto &f : fields) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(f.name));
        // The limits match those addPhoneEntry enforces, so typing stops at the limit instead of
        // being refused on OK.
        edit->setMaxLength(f.max);
        form->addRow(QString::fromUtf16(f.label), edit);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancelRow(this, QStringLiteral("انصراف")));
    resize(400, 220);
}

QLineEdit *AddNumberDialog::field(const char *name) const
{
    // Finds an edit by the object name set in the constructor. accept relies on those five names,
    // and an unknown name gives nullptr.
    return findChild<QLineEdit *>(QLatin1String(name));
}

void AddNumberDialog::accept()
{
    PhoneEntry e;
    e.name = field("name")->text();
    e.tel = field("tel")->text();
    e.necTel = field("necTel")->text();
    e.cellPhone = field("cellPhone")->text();
    e.address = field("address")->text();
    // Only a successful add closes the dialog; after a refusal the message has been shown and the
    // typed values stay.
    if (addPhoneEntry(m_db, m_prompter, e))
        QDialog::accept();
}

} // namespace tools::ui
