/*
 * Lists the work groups, at most kMaxRows of them, in a read-only grid. Each item stores the
 * group's ID and permission text, so opening the rights editor needs no further query. Enter or a
 * double-click opens RightsEditorDialog for that row, and an accepted edit reloads the list so the
 * stored permission text is current for the next edit.
 */
#include "work_group_dialog.h"

#include "base/prompter.h"
#include "rights_editor_dialog.h"
#include "controls/ui/twips.h"
#include "users/accounts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Groups past the eleventh are dropped from the grid.
constexpr int kMaxRows = 11;
constexpr int kGroupIdRole = Qt::UserRole;
constexpr int kRightsRole = Qt::UserRole + 1;
} // namespace

WorkGroupDialog::WorkGroupDialog(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    using controls::twips;
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("گروه کاری"));

    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("groupsGrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("کد"), QStringLiteral("نام گروه کاربری")});
    m_grid->setColumnWidth(0, twips(800));
    m_grid->setColumnWidth(1, twips(3850));
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setToolTip(QStringLiteral("تعیین سطح دسترسی گروه کاربری انتخاب شده\nEnter"));
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { editRights(row); });

    auto *close = new QPushButton(QStringLiteral("بستن"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *reloadKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(reloadKey, &QShortcut::activated, this, &WorkGroupDialog::reload);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    resize(twips(800) + twips(3850) + 40, 320);
    reload();
}

void WorkGroupDialog::reload()
{
    // The row is clamped at both ends: with current row 5 and 3 groups, row 2 gets selected; with
    // no current row, row 0 does.
    const int current = qMax(0, m_grid->currentRow());
    bool ok = false;
    QVector<WorkGroupRow> groups = users::listWorkGroups(m_db, &ok);
    if (!ok)
        m_prompter.databaseError();
    if (groups.size() > kMaxRows)
        groups.resize(kMaxRows);
    m_grid->setRowCount(groups.size());
    for (int r = 0; r < groups.size(); ++r) {
        const WorkGroupRow &g = groups.at(r);
        // A leading space pads both cells away from the grid line.
        auto *id = new QTableWidgetItem(QLatin1Char(' ') + QString::number(g.ID));
        auto *name = new QTableWidgetItem(QLatin1Char(' ') + g.Name);
        for (QTableWidgetItem *item : {id, name}) {
            item->setData(kGroupIdRole, g.ID);
            item->setData(kRightsRole, g.Permission);
        }
        m_grid->setItem(r, 0, id);
        m_grid->setItem(r, 1, name);
    }
    if (!groups.isEmpty())
        m_grid->selectRow(qMin(current, groups.size() - 1));
}

void WorkGroupDialog::editRights(int row)
{
    // A row of -1, or one with no item, opens nothing.
    QTableWidgetItem *item = m_grid->item(row, 0);
    if (!item)
        return;
    RightsEditorDialog editor(m_db, m_prompter, item->data(kGroupIdRole).toInt(),
                              item->data(kRightsRole).toString(), this);
    // Without this reload, the items would keep the old permission text and the next edit would
    // start from stale rights.
    if (editor.exec() == QDialog::Accepted)
        reload();
}

bool WorkGroupDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the grid is consumed here, so it opens the rights editor instead of reaching
        // the dialog.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            editRights(m_grid->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
