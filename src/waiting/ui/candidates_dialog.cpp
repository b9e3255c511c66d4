/*
 * Shows the waiting-list candidates for one free slot and books the one the user picks. The
 * constructor builds a heading with the educator, the long date and the clock range, a read-only
 * table with single row selection, and the book and close buttons. reload then fills m_candidates
 * and the table from findCandidates for this one slot, so table rows and m_candidates match by
 * index. A double click and the book button both go through book, which hands the row's wish to
 * bookCandidate. On success book sets m_booked and accepts, and offerSlot reads that flag after
 * exec.
 */
#include "candidates_dialog.h"

#include "base/number_text.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "controls/ui/window_size.h"
#include "data/people.h"
#include "sessions/session_codes.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace waiting::ui {

CandidatesDialog::CandidatesDialog(Database &db, Prompter &prompter, const FreeSlot &slot, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_slot(slot)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(texts::get(15517));
    setObjectName(QStringLiteral("candidatesDialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *heading = new QLabel(QStringLiteral("%1: %2   %3   %4-%5")
                                   .arg(texts::get(15534), personLabelOf(db, PersonKind::Educator, slot.educatorId),
                                        SolarDate(slot.date).ToLongText(true, true),
                                        sessions::clockText(slot.startTime), sessions::clockText(slot.endTime)),
                               this);
    heading->setObjectName(QStringLiteral("heading"));
    m_table = new QTableWidget(0, 5, this);
    m_table->setObjectName(QStringLiteral("candidateTable"));
    m_table->setHorizontalHeaderLabels({texts::get(15502), texts::get(15509), texts::get(15511), texts::get(15537),
                                        texts::get(15510)});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // The column is ignored; any cell of a row books that row's candidate.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { book(row); });

    auto *buttons = new QDialogButtonBox(this);
    auto *bookButton = buttons->addButton(texts::get(15518), QDialogButtonBox::AcceptRole);
    bookButton->setObjectName(QStringLiteral("bookButton"));
    auto *close = buttons->addButton(texts::get(15514), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("cancelButton"));
    // The selected row is preferred; with no selection the current row is used, which is -1 on an
    // empty table, and book refuses it.
    connect(bookButton, &QPushButton::clicked, this, [this] {
        const QModelIndexList chosen = m_table->selectionModel()->selectedRows();
        book(chosen.isEmpty() ? m_table->currentRow() : chosen.first().row());
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_table, 1);
    layout->addWidget(buttons);
    reload();
    controls::resizeWithinScreen(this, QSize(720, 380));
}

void CandidatesDialog::reload()
{
    QVector<QVector<Candidate>> found;
    // findCandidates answers one candidate list per slot given; only this slot is asked, so its
    // list is at index 0. On failure found becomes one empty list, and the table is emptied rather
    // than left showing old rows.
    if (!findCandidates(m_db, {m_slot}, found)) {
        m_prompter.databaseError();
        found = {{}};
    }
    m_candidates = found.value(0);
    m_table->setRowCount(int(m_candidates.size()));
    for (int i = 0; i < m_candidates.size(); ++i) {
        const Candidate &c = m_candidates.at(i);
        // The cells follow the five headers: "(id) name", remaining count, wish date and clock,
        // debit only when above zero, note. wishTime is divided by 100 before clockText, so its
        // last two digits are dropped, e.g. 143005 is passed as 1430.
        const QStringList cells = {QStringLiteral("(%1) ").arg(c.studentId) + c.fullName(),
                                   QString::number(c.remaining),
                                   SolarDate::ToText(c.wishDate) + QLatin1Char(' ')
                                       + sessions::clockText(c.wishTime / 100),
                                   c.debit > 0 ? numbertext::format(c.debit) : QString(), c.note};
        for (int col = 0; col < cells.size(); ++col)
            m_table->setItem(i, col, new QTableWidgetItem(cells.at(col)));
    }
    // The first candidate is made current so the book button works without a click.
    if (!m_candidates.isEmpty())
        m_table->setCurrentCell(0, 0);
    controls::fitColumnsToContents(m_table);
}

bool CandidatesDialog::book(int row)
{
    // Rejects -1 (nothing current) and any row past the loaded candidates.
    if (row < 0 || row >= m_candidates.size())
        return false;
    // bookCandidate gets the prompter, so any message about the booking comes from it, not from
    // this dialog.
    const sessions::AddResult r = bookCandidate(m_db, m_slot, m_candidates.at(row).wishId, m_prompter);
    if (r.outcome == sessions::AddOutcome::Added) {
        m_booked = true;
        accept();
        return true;
    }
    // Other failures keep the dialog open, so another candidate can still be chosen.
    if (r.refresh()) // taken meanwhile: nothing more to offer here
        reject();
    return false;
}

// Searches once to decide whether the dialog is worth opening; the dialog's reload then searches
// the same slot again. Nothing is shown when slotAt cannot fill the slot.
bool offerSlot(QWidget *parent, Database &db, Prompter &prompter, int educatorId, int date, int position)
{
    FreeSlot slot;
    if (!slotAt(db, educatorId, date, position, slot))
        return false;
    QVector<QVector<Candidate>> found;
    if (!findCandidates(db, {slot}, found)) {
        prompter.databaseError();
        return false;
    }
    if (found.value(0).isEmpty()) {
        prompter.show(15519, texts::TitleMessage, Icon::Information);
        return false;
    }
    CandidatesDialog dialog(db, prompter, slot, parent);
    dialog.exec();
    // Closing without booking leaves m_booked false, so the caller gets false.
    return dialog.booked();
}

} // namespace waiting::ui
