/*
 * Shows one student's information lines in a two-column grid, with the caption in column 0 and the
 * value in column 1. Lines marked not editable are greyed and locked. lines() copies the original
 * lines and replaces their texts with the grid's current column-1 texts. accept hands these to
 * saveStudentInfo and stays open on failure, moving to the reported row.
 */
#include "info_view_dialog.h"

#include "controls/ui/dialog_buttons.h"
#include "controls/ui/twips.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace students::ui {

InfoViewDialog::InfoViewDialog(Database &db, Prompter &prompter, qint64 key, const StudentRow &row, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_key(key), m_row(row), m_lines(studentInfoLines(row))
{
    setObjectName(QStringLiteral("InfoViewDialog"));
    setWindowTitle(QStringLiteral("نمایش اطلاعات"));
    setLayoutDirection(Qt::RightToLeft);
    auto *heading = new QLabel(QStringLiteral("کد: %1").arg(row.ID), this);
    m_grid = new QTableWidget(m_lines.size(), 2, this);
    m_grid->setObjectName(QStringLiteral("infoGrid"));
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->horizontalHeader()->hide();
    // The first column width is given in twips and converted by controls::twips.
    m_grid->setColumnWidth(0, controls::twips(2600));
    m_grid->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < m_lines.size(); ++i) {
        auto *caption = new QTableWidgetItem(m_lines.at(i).caption);
        // Enabled only, so captions can be neither edited nor selected.
        caption->setFlags(Qt::ItemIsEnabled);
        auto *value = new QTableWidgetItem(m_lines.at(i).text);
        if (!m_lines.at(i).editable) {
            value->setFlags(Qt::ItemIsEnabled);
            value->setBackground(QColor(240, 240, 240));
        }
        m_grid->setItem(i, 0, caption);
        m_grid->setItem(i, 1, value);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_grid, 1);
    layout->addLayout(okCancelRow(this, QStringLiteral("خروج"), false));
    resize(520, 620);
}

QVector<InfoLine> InfoViewDialog::lines() const
{
    QVector<InfoLine> out = m_lines;
    for (int i = 0; i < out.size(); ++i)
        out[i].text = m_grid->item(i, 1)->text();
    return out;
}

void InfoViewDialog::accept()
{
    int bad = -1;
    if (!saveStudentInfo(m_db, m_prompter, m_key, m_row, lines(), &bad).ok) {
        // bad stays -1 when no row is blamed; the dialog then only stays open.
        if (bad >= 0)
            m_grid->setCurrentCell(bad, 1);
        return;
    }
    QDialog::accept();
}

} // namespace students::ui
