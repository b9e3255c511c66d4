/*
 * Shows the kSentenceCount predefined sentences in a one-column table, and each edited cell is
 * written to the database at once by its row index. The line edit and its button put the trimmed
 * typed text into the current row, which is stored the same way, through itemChanged. choose runs
 * the dialog modally and returns the current row's text only when the dialog is accepted.
 */
#include "sentence_dialog.h"

#include "accounting/sentences.h"
#include "base/prompter.h"
#include "controls/ui/dialog_buttons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace accounting;

SentenceDialog::SentenceDialog(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("شرح"));
    setObjectName(QStringLiteral("sentenceDialog"));

    m_table = new QTableWidget(kSentenceCount, 1, this);
    m_table->setObjectName(QStringLiteral("sentenceTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("  شرح")});
    QStringList numbers;
    for (int i = 1; i <= kSentenceCount; ++i)
        numbers << QStringLiteral("  %1").arg(i);
    m_table->setVerticalHeaderLabels(numbers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList sentences;
    // A failed read is reported, but the dialog still opens; value(i) gives an empty cell for each
    // missing sentence, so every row has an item.
    if (!readSentences(db, &sentences))
        m_prompter.databaseError();
    m_loading = true;
    for (int i = 0; i < kSentenceCount; ++i)
        m_table->setItem(i, 0, new QTableWidgetItem(sentences.value(i)));
    m_loading = false;
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_loading)
            store(item->row(), item->text());
    });

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("sentenceLineEdit"));
    m_edit->setMaxLength(255);
    auto *put = new QPushButton(QStringLiteral("افزودن جمله به گزینه انتخاب شده درفهرست"), this);
    put->setObjectName(QStringLiteral("putButton"));
    connect(put, &QPushButton::clicked, this, &SentenceDialog::putTypedSentence);
    auto *typed = new QHBoxLayout;
    typed->addWidget(m_edit, 1);
    typed->addWidget(put);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(typed);
    layout->addLayout(okCancelRow(this, QStringLiteral("خروج")));
    resize(560, 520);
}

QString SentenceDialog::sentence() const
{
    const int row = m_table->currentRow();
    // currentRow is -1 when there is no current cell, and the item check covers a row without an
    // item; both give an empty text.
    return row >= 0 && m_table->item(row, 0) ? m_table->item(row, 0)->text() : QString();
}

void SentenceDialog::putTypedSentence()
{
    const int row = m_table->currentRow();
    // Without a current row the typed text is dropped and nothing is stored.
    if (row < 0)
        return;
    m_table->item(row, 0)->setText(m_edit->text().trimmed()); // stored through itemChanged
}

void SentenceDialog::store(int row, const QString &text)
{
    // A failed write is only reported; the cell keeps its new text even though the database may
    // still hold the old one.
    if (!writeSentence(m_db, row, text))
        m_prompter.databaseError();
}

QString SentenceDialog::choose(Database &db, Prompter &prompter, QWidget *parent)
{
    SentenceDialog dialog(db, prompter, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.sentence() : QString();
}
