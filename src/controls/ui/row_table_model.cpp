/*
 * Implements the row-type-independent half of the list models. The headings give the column count,
 * header text, alignment and export kind. The cell text and background come from the subclass's
 * cellText and cellBackground, which are called only after holds has checked the index. showAsList
 * and selectListRow set up a QTableView to show these models as single-selection lists.
 */
#include "row_table_model.h"

#include "twips.h"

#include <QAbstractItemView>
#include <QBrush>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

RowTableModelBase::RowTableModelBase(QVector<Heading> headings, QObject *parent)
    : QAbstractTableModel(parent), m_headings(std::move(headings))
{
}

int RowTableModelBase::columnCount(const QModelIndex &parent) const
{
    // A table has no children: a valid parent has zero columns, just as rowCount gives zero rows.
    return parent.isValid() ? 0 : static_cast<int>(m_headings.size());
}

bool RowTableModelBase::holds(const QModelIndex &index) const
{
    // Comparing index.model() rejects an index of another model whose row and column happen to be
    // in range. isValid already excludes negative positions.
    return index.isValid() && index.model() == this && index.row() < rowCount()
           && index.column() < columnCount();
}

QVariant RowTableModelBase::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections out of range get the base class's answer.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headings.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return m_headings.at(section).text;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case spreadsheet::KindRole:
        return int(m_headings.at(section).kind);
    default:
        return {};
    }
}

bool RowTableModelBase::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || role != spreadsheet::KindRole || section < 0 || section >= m_headings.size())
        return false;
    m_headings[section].kind = spreadsheet::CellKind(value.toInt());
    // Tells views and exporters to reread the kind of that one column.
    emit headerDataChanged(orientation, section, section);
    return true;
}

QVariant RowTableModelBase::data(const QModelIndex &index, int role) const
{
    if (!holds(index))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // The column's horizontal alignment is combined with vertical centring for every cell.
        return QVariant::fromValue(m_headings.at(index.column()).alignment | Qt::AlignVCenter);
    case Qt::BackgroundRole: {
        const QColor colour = cellBackground(index.row(), index.column());
        // An invalid colour gives an empty QVariant, so the view paints its own background.
        return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
    }
    default:
        return {};
    }
}

Qt::ItemFlags RowTableModelBase::flags(const QModelIndex &index) const
{
    if (!holds(index))
        return Qt::NoItemFlags;
    // ItemIsEditable is never given; rows change only through setRows and setRow.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void showAsList(QTableView *view, RowTableModelBase *model)
{
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font height plus 6 pixels, fixed, so no row is measured.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < model->columnCount(); ++c)
        view->setColumnWidth(c, controls::twips(model->heading(c).widthTwips));
}

void selectListRow(QTableView *view, int row)
{
    const QAbstractItemModel *model = view->model();
    // A missing model or an out-of-range row, such as the -1 that findRow returns, clears the
    // selection.
    if (!model || row < 0 || row >= model->rowCount()) {
        view->clearSelection();
        return;
    }
    const QModelIndex index = model->index(row, 0);
    // Making column 0 current with the Rows flag selects the whole row and moves the current index
    // with it.
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(index);
}
