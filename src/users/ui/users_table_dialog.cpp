/*
 * Lists all users in a read-only grid whose every cell carries the user's ID, and runs create,
 * edit and delete on the selected row. Each action checks its right first and reloads the grid
 * only after a successful dialog or deletion. reload keeps the selection on the same user by ID
 * across refreshes.
 */
#include "users_table_dialog.h"

#include "base/prompter.h"
#include "base/texts.h"
#include "user_dialogs.h"
#include "users/accounts.h"
#include "users/permissions.h"
#include "users/rights_catalogue.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

UsersTableDialog::UsersTableDialog(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("جدول کاربران"));

    m_grid = new QTableWidget(0, 5, this);
    m_grid->setObjectName(QStringLiteral("usersGrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("نام کاربری"), QStringLiteral("نام"),
                                       QStringLiteral("نام خانوادگی"), QStringLiteral("گروه عضو"),
                                       QStringLiteral("کد کارمندی")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // A double-click makes that row current before the signal fires, so editUser acts on the
    // clicked user.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { editUser(); });

    auto button = [this](const QString &text, const char *name, const QString &hint) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->setToolTip(hint);
        return b;
    };
    // Each button's tooltip is the catalogue description of the right it needs.
    QPushButton *create = button(QStringLiteral("ایجاد کاربر"), "createButton", users::rightDescription(122));
    QPushButton *edit = button(QStringLiteral("تغییر"), "editButton", users::rightDescription(123));
    QPushButton *remove = button(QStringLiteral("حذف"), "deleteButton", users::rightDescription(124));
    QPushButton *close = button(QStringLiteral("بستن"), "closeButton", QString());
    connect(create, &QPushButton::clicked, this, &UsersTableDialog::createUser);
    connect(edit, &QPushButton::clicked, this, &UsersTableDialog::editUser);
    connect(remove, &QPushButton::clicked, this, &UsersTableDialog::deleteUser);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // Ctrl+Q reloads the list by hand.
    auto *reloadKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(reloadKey, &QShortcut::activated, this, &UsersTableDialog::reload);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(create);
    buttons->addWidget(edit);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    resize(640, 360);
    reload();
}

void UsersTableDialog::reload()
{
    // The selected ID is read before the rows are replaced, so the same user stays selected even
    // if their row moves.
    const int selected = selectedUserId();
    bool ok = false;
    const QVector<UserRow> rows = users::listUsers(m_db, &ok);
    // After a failed read the error is shown, and the grid is sized to whatever rows came back.
    if (!ok)
        m_prompter.databaseError();
    m_grid->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const UserRow &u = rows.at(r);
        const QStringList cells{u.UserName, u.Name, u.Family, u.MemberGroup,
                                u.EmpID ? QString::number(u.EmpID) : QString()};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            // Each cell carries the ID, so the current row alone identifies the user, whichever
            // column was clicked.
            item->setData(Qt::UserRole, u.ID);
            m_grid->setItem(r, c, item);
        }
        if (u.ID == selected)
            m_grid->setCurrentCell(r, 0);
    }
    m_grid->resizeColumnsToContents();
    // If the previous user is gone, or nothing was selected, the first row becomes current.
    if (m_grid->currentRow() < 0 && !rows.isEmpty())
        m_grid->setCurrentCell(0, 0);
}

int UsersTableDialog::selectedUserId() const
{
    const int row = m_grid->currentRow();
    // With no current row, or an empty cell, 0 is returned; edit and delete treat 0 as no
    // selection.
    if (row < 0 || !m_grid->item(row, 0))
        return 0;
    return m_grid->item(row, 0)->data(Qt::UserRole).toInt();
}

void UsersTableDialog::createUser()
{
    if (!users::require(users::RightCreateUser, m_prompter))
        return;
    CreateUserDialog dialog(m_db, m_prompter, this);
    if (dialog.exec() == QDialog::Accepted)
        reload();
}

void UsersTableDialog::editUser()
{
    if (!users::require(users::RightEditUser, m_prompter))
        return;
    const int id = selectedUserId();
    if (id == 0)
        return;
    UserDialog dialog(m_db, m_prompter, id, this);
    // A dialog whose user row could not be read is never shown.
    if (dialog.isLoaded() && dialog.exec() == QDialog::Accepted)
        reload();
}

void UsersTableDialog::deleteUser()
{
    if (!users::require(users::RightDeleteUser, m_prompter))
        return;
    const int id = selectedUserId();
    // The grid is reloaded only when the deletion succeeds.
    if (id != 0 && users::deleteUser(m_db, m_prompter, id))
        reload();
}
