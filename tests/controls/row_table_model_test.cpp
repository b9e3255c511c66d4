#include "controls/ui/row_table_model.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBrush>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A narrow row as a list reads it: the key the screen acts on and what it shows.
struct Person {
    int key = 0;
    QString name;
    qint64 debt = 0;
};

QVector<RowTableModel<Person>::Column> personColumns()
{
    return {
        {QStringLiteral("شماره"), 900, Qt::AlignCenter, [](const Person &p) { return QString::number(p.key); }},
        {QStringLiteral("نام"), 3000, Qt::AlignLeading, [](const Person &p) { return p.name; }},
        {QStringLiteral("بدهی"), 1500, Qt::AlignTrailing, [](const Person &p) { return QString::number(p.debt); },
         [](const Person &p) { return p.debt > 0 ? QColor(Qt::yellow) : QColor(); }},
    };
}

QVector<Person> people(int n)
{
    QVector<Person> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.append({1000 + i, QStringLiteral("هنرجو %1").arg(i), i % 3 == 0 ? 0 : qint64(i) * 1000});
    return out;
}

// Collects what Qt's model tester reports; a model that breaks the rules shows up here.
class ModelTesterLog
{
public:
    ModelTesterLog() { s_log = &m_messages; s_previous = qInstallMessageHandler(&ModelTesterLog::handle); }
    ~ModelTesterLog()
    {
        qInstallMessageHandler(s_previous);
        s_log = nullptr;
    }
    const QStringList &messages() const { return m_messages; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (s_log && context.category && QByteArray(context.category).startsWith("qt.modeltest"))
            s_log->append(text);
        else if (s_previous)
            s_previous(type, context, text);
    }
    QStringList m_messages;
    static inline QStringList *s_log = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
};

TEST(RowTableModel, KeepsTheModelRulesThroughEveryChange)
{
    ModelTesterLog log;
    RowTableModel<Person> model(personColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    // A sorted proxy knows the model only through its signals, as every view does.
    QSortFilterProxyModel sorted;
    sorted.setSourceModel(&model);
    sorted.sort(0);

    model.setRows(people(5));
    EXPECT_EQ(sorted.rowCount(), 5);
    model.setRows(people(20000));
    EXPECT_EQ(sorted.rowCount(), 20000);
    model.setRow(7, {99999, QStringLiteral("تغییر"), 50}); // "99999" sorts last as text
    EXPECT_EQ(sorted.index(19999, 1).data().toString(), QStringLiteral("تغییر"));
    model.setRow(20000, {}); // past the end: ignored
    EXPECT_EQ(model.rowCount(), 20000);
    model.setRows({});
    EXPECT_EQ(sorted.rowCount(), 0);
    model.setRows(people(3));
    EXPECT_EQ(sorted.rowCount(), 3);
    EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join(QLatin1Char('\n')).toStdString();
}

TEST(RowTableModel, CellsComeFromTheColumnsOfTheirRow)
{
    RowTableModel<Person> model(personColumns());
    model.setRows({{10, QStringLiteral("سارا"), 0}, {11, QStringLiteral("علی"), 0}, {12, QStringLiteral("مینا"), 2500}});
    const QModelIndex stale = model.index(2, 0);
    model.setRows({{11, QStringLiteral("علی"), 0}, {12, QStringLiteral("مینا"), 2500}});

    struct Case {
        int row, column, role;
        QVariant expected;
    };
    const Case cases[] = {
        {0, 0, Qt::DisplayRole, QStringLiteral("11")},
        {1, 1, Qt::DisplayRole, QStringLiteral("مینا")},
        {1, 2, Qt::DisplayRole, QStringLiteral("2500")},
        {0, 0, Qt::TextAlignmentRole, QVariant::fromValue(Qt::Alignment(Qt::AlignCenter))},
        {0, 1, Qt::TextAlignmentRole, QVariant::fromValue(Qt::Alignment(Qt::AlignLeading | Qt::AlignVCenter))},
        {0, 2, Qt::TextAlignmentRole, QVariant::fromValue(Qt::Alignment(Qt::AlignTrailing | Qt::AlignVCenter))},
        {1, 2, Qt::BackgroundRole, QBrush(Qt::yellow)},
        {0, 2, Qt::BackgroundRole, QVariant()},  // the colour function gives none
        {1, 1, Qt::BackgroundRole, QVariant()},  // the column has no colour function
        {1, 1, Qt::EditRole, QVariant()},        // nothing is edited in place
    };
    for (const Case &c : cases)
        EXPECT_EQ(model.data(model.index(c.row, c.column), c.role), c.expected)
            << c.row << "," << c.column << " role " << c.role;
    // An index kept from before the rows were replaced points past the last row now.
    EXPECT_EQ(model.data(stale), QVariant());
    EXPECT_EQ(model.rowAt(stale), nullptr);
    EXPECT_EQ(model.flags(stale), Qt::NoItemFlags);

    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("نام"));
    EXPECT_EQ(model.heading(1).widthTwips, 3000);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsSelectable);
}

TEST(RowTableModel, AnIndexLeadsToItsRowNotToItsText)
{
    RowTableModel<Person> model(personColumns());
    // Two rows that show the same name: only the key tells them apart.
    model.setRows({{21, QStringLiteral("رضا"), 0}, {22, QStringLiteral("رضا"), 0}});
    const Person *second = model.rowAt(model.index(1, 1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->key, 22);

    RowTableModel<Person> other(personColumns());
    other.setRows(people(4));
    EXPECT_EQ(model.rowAt(other.index(3, 0)), nullptr); // an index of another model
    EXPECT_EQ(model.rowAt(QModelIndex()), nullptr);

    // After the rows are read again the same position holds another row; the screen finds its
    // row by the key.
    model.setRows({{22, QStringLiteral("رضا"), 0}, {23, QStringLiteral("سارا"), 0}, {21, QStringLiteral("رضا"), 0}});
    EXPECT_EQ(model.rowAt(model.index(1, 0))->key, 23);
    EXPECT_EQ(model.findRow([](const Person &p) { return p.key == 21; }), 2);
    EXPECT_EQ(model.findRow([](const Person &p) { return p.key == 99; }), -1);
}

TEST(RowTableModel, ListViewShowsTwipWidthsAndSelectsWholeRows)
{
    RowTableModel<Person> model(personColumns());
    model.setRows(people(20000));
    QTableView view;
    view.setLayoutDirection(Qt::RightToLeft);
    showAsList(&view, &model);
    view.resize(600, 400);
    view.show();
    QApplication::processEvents();

    const QList<int> widths{900 / 15, 3000 / 15, 1500 / 15};
    for (int c = 0; c < model.columnCount(); ++c)
        EXPECT_EQ(view.columnWidth(c), widths.at(c)) << c;

    // A screen puts the selection back on its row after reading the rows again.
    selectListRow(&view, 15000);
    const QModelIndexList rows = view.selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(model.rowAt(rows.first())->key, 1000 + 15000);
    EXPECT_EQ(view.currentIndex().row(), 15000);
    EXPECT_TRUE(view.viewport()->rect().intersects(view.visualRect(model.index(15000, 0))));
    selectListRow(&view, 20000);
    EXPECT_TRUE(view.selectionModel()->selectedRows().isEmpty());
    // Clicking a cell selects its whole row, and only that one.
    view.selectionModel()->select(model.index(3, 2), QItemSelectionModel::ClearAndSelect);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(2, 0)).center());
    const QModelIndexList clicked = view.selectionModel()->selectedRows();
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(model.rowAt(clicked.first())->key, 1002);
}

} // namespace
