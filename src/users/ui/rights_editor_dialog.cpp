/*
 * Shows a RightsEditor as a two-column grid: the description, and a mark when the right is
 * granted. The editor holds the only state. The grid mirrors it through showMark after each
 * toggle, so the two stay in step only if every change goes through toggleRow. Double-click and
 * the space bar both toggle, and accept saves through the editor.
 */
#include "rights_editor_dialog.h"
#include "controls/ui/dialog_buttons.h"

#include "controls/ui/twips.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kMark = QStringLiteral("§");
} // namespace

RightsEditorDialog::RightsEditorDialog(Database &db, Prompter &prompter, int groupId,
                                       const QString &permission, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    using controls::twips;
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("تعیین دسترسی"));
    setModal(true);
    // The rights are loaded before the rows are built, because showMark reads isGranted for each
    // row.
    m_editor.load(groupId, permission);

    const int rows = users::RightsEditor::rowCount();
    m_grid = new QTableWidget(rows, 2, this);
    m_grid->setObjectName(QStringLiteral("rightsGrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("    شرح"), QStringLiteral("وضعیت")});
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_grid->setColumnWidth(0, twips(6220));
    m_grid->setColumnWidth(1, twips(800));
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing is switched off so a double-click toggles the mark instead of opening a cell editor.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < rows; ++r) {
        m_grid->setItem(r, 0, new QTableWidgetItem(users::RightsEditor::descriptionText(r)));
        auto *mark = new QTableWidgetItem;
        mark->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(r, 1, mark);
        showMark(r);
        m_grid->setRowHidden(r, users::RightsEditor::isHidden(r));
    }
    // Space on the grid is taken by eventFilter before the table's own key handling sees it.
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { toggleRow(row); });

    auto *buttons = okCancelRow(this, QStringLiteral("انصراف"), false);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    resize(twips(6220) + twips(800) + 60, 520);

    // The first visible row becomes current, so space acts on a real right from the start. If
    // every row is hidden there is no current row, and toggleRow ignores -1.
    for (int r = 0; r < rows; ++r) {
        if (!m_grid->isRowHidden(r)) {
            m_grid->setCurrentCell(r, 0);
            break;
        }
    }
}

void RightsEditorDialog::showMark(int row)
{
    m_grid->item(row, 1)->setText(m_editor.isGranted(row) ? kMark : QString());
}

void RightsEditorDialog::toggleRow(int row)
{
    // Hidden rows pass this check, but the editor refuses to flip them, so showMark only repaints
    // the unchanged mark.
    if (row < 0 || row >= m_grid->rowCount())
        return;
    m_editor.toggle(row);
    showMark(row);
}

void RightsEditorDialog::accept()
{
    // When saving is refused or fails, the dialog stays open with the edits intact.
    if (m_editor.save(m_db, m_prompter))
        QDialog::accept();
}

bool RightsEditorDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        toggleRow(m_grid->currentRow());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
