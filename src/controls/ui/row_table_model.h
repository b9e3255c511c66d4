#pragma once
#include "formats/spreadsheet.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QVector>
#include <functional>
#include <utility>

class QTableView;

// A read-only table over a vector of narrow row structs, for the large lists (students, the
// archive, journals, sessions): a view asks only for the cells it paints, so twenty thousand
// rows cost no more than the screenful shown. Screens act on the row of an index (its key and
// values), never on the text of a cell.

// The part that does not depend on the row type: headers, widths, alignment, the roles.
class RowTableModelBase : public QAbstractTableModel
{
public:
    struct Heading {
        QString text;
        int widthTwips;
        Qt::Alignment alignment;
        spreadsheet::CellKind kind = spreadsheet::CellKind::Text; // answered for spreadsheet::KindRole
    };

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Only a column's export kind (spreadsheet::KindRole) can be set.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const Heading &heading(int column) const { return m_headings.at(column); }

protected:
    RowTableModelBase(QVector<Heading> headings, QObject *parent);
    // True when index is a valid index of this model inside its rows and columns.
    bool holds(const QModelIndex &index) const;
    // Called with row and column in range.
    virtual QString cellText(int row, int column) const = 0;
    virtual QColor cellBackground(int row, int column) const = 0;

private:
    QVector<Heading> m_headings;
};

// One column of a list. text gives what a cell shows; background, when given, its colour (an
// invalid colour leaves the view's own). Alignment is logical: leading is the right edge in a
// right-to-left window.
template <class Row>
struct ListColumn {
    using Text = std::function<QString(const Row &)>;
    using Colour = std::function<QColor(const Row &)>;

    ListColumn(QString header, int widthTwips, Qt::Alignment alignment, Text text, Colour background = {})
        : header(std::move(header)), widthTwips(widthTwips), alignment(alignment), text(std::move(text)),
          background(std::move(background))
    {
    }

    // The same column, exported as kind (a number column's grouped figures become numbers).
    ListColumn as(spreadsheet::CellKind exported) &&
    {
        kind = exported;
        return std::move(*this);
    }
    ListColumn as(spreadsheet::CellKind exported) const &
    {
        ListColumn copy = *this;
        copy.kind = exported;
        return copy;
    }

    QString header;
    int widthTwips;
    Qt::Alignment alignment;
    Text text;
    Colour background;
    spreadsheet::CellKind kind = spreadsheet::CellKind::Text;
};

template <class Row>
class RowTableModel : public RowTableModelBase
{
public:
    using Column = ListColumn<Row>;

    explicit RowTableModel(QVector<Column> columns, QObject *parent = nullptr)
        : RowTableModelBase(headingsOf(columns), parent), m_columns(std::move(columns))
    {
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

    // Replaces every row (a reset: selections and persistent indexes are dropped, so a screen
    // that wants to keep its place finds the row again by its key with findRow).
    void setRows(QVector<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

    // Replaces one row in place, as after an edit of that row alone.
    void setRow(int row, Row value)
    {
        if (row < 0 || row >= m_rows.size())
            return;
        m_rows[row] = std::move(value);
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }

    const QVector<Row> &rows() const { return m_rows; }

    // The row an index of this model points at; nullptr for an invalid or foreign index.
    const Row *rowAt(const QModelIndex &index) const
    {
        return holds(index) ? &m_rows.at(index.row()) : nullptr;
    }

    // The position of the first row that match accepts, or -1.
    int findRow(const std::function<bool(const Row &)> &match) const
    {
        for (int i = 0; i < m_rows.size(); ++i)
            if (match(m_rows.at(i)))
                return i;
        return -1;
    }

protected:
    QString cellText(int row, int column) const override
    {
        const Column &c = m_columns.at(column);
        return c.text ? c.text(m_rows.at(row)) : QString();
    }
    QColor cellBackground(int row, int column) const override
    {
        const Column &c = m_columns.at(column);
        return c.background ? c.background(m_rows.at(row)) : QColor();
    }

private:
    static QVector<Heading> headingsOf(const QVector<Column> &columns)
    {
        QVector<Heading> out;
        out.reserve(columns.size());
        for (const Column &c : columns)
            out.append({c.header, c.widthTwips, c.alignment, c.kind});
        return out;
    }

    QVector<Column> m_columns;
    QVector<Row> m_rows;
};

// Shows model in view as a list: the column widths in twips, whole rows selected one at a time,
// no editing, fixed row heights (nothing measures twenty thousand rows), no row numbers.
void showAsList(QTableView *view, RowTableModelBase *model);

// Makes row (of the view's model) the current and only selected row and scrolls to it; a row
// outside the model clears the selection. QTableView::selectRow selects nothing in a
// right-to-left view (it looks for a column one pixel past the viewport's edge).
void selectListRow(QTableView *view, int row);
