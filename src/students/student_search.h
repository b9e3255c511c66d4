#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class Database;
class RowCursor;
class Dialect;

// Finding students: the quick search, the student table's filters and sorts, and the narrow rows
// both lists show. Typed values are bound parameters: "%" and "_" keep their meaning as the
// user's wildcards, a quote is just a letter, and either spelling of yeh and kaf finds the other.
// An empty field adds no condition.
namespace students {

// A WHERE condition with its bound values (empty sql: no condition).
struct Condition {
    QString sql;
    QVariantList params;
    bool isEmpty() const { return sql.isEmpty(); }
};

// The fields of the quick search, in the order they are matched.
struct SearchFields {
    QString code, name, family, tel, cellPhone, identyNum, fatherName, nationalId, zipCode;
};

// The filled fields, each matched as the beginning of its column ("text%"), joined with OR.
// Nothing filled gives a condition no row meets.
Condition quickSearchCondition(const Dialect &dialect, const SearchFields &fields);
// One typed text matched in the same nine columns (the student table's search field); empty text
// gives no condition.
Condition textSearchCondition(const Dialect &dialect, const QString &text);

// The quick search's sort orders (index kept in SpecSearchSort) and their labels.
QStringList quickSearchSortLabels();
QString quickSearchOrder(int index);

// The student table.
enum class View { All, Active, Women, Men, Debtors, Creditors, Inactive, Special, Reset };
enum class Period { All, ThisMonth, LastMonth, ThisYear, LastYear, Dates };

struct TableFilter {
    QString text;
    View view = View::All;
    int classIndex = 0; // 0 every class, 1.. the entries of the licence-class list
    Period period = Period::All;
    int from = 0; // yyyymmdd, for Period::Dates (0: not set)
    int to = 0;
};

QStringList viewLabels();
QStringList tableSortLabels();
QStringList periodLabels();
// The ORDER BY list of tableSortKeys(index).
QString tableOrder(int index);

// The registration dates a period covers (today yyyymmdd); false for no bound at all. For given
// dates a missing end leaves that side open (from 0 or to 99999999).
bool periodRange(Period period, int today, int from, int to, int *outFrom, int *outTo);

// "ID > 0" and, for every part that is set (text, view, class, period), " AND (part)".
Condition tableCondition(const Dialect &dialect, const TableFilter &filter, int today);

// One student of a list: only the columns the lists show.
struct StudentListRow {
    qint64 key = 0;
    int id = 0;
    QString name, family, tel, cellPhone;
    int regDate = 0;
    int classCode = 0;
    qint64 debit = 0, credit = 0;
    bool active = false, male = false;
};

// The students that meet condition, in order (an ORDER BY list of the tables above). ok is false
// on a database error.
QVector<StudentListRow> findStudents(Database &db, const Condition &condition, const QString &order,
                                     bool *ok = nullptr);

// A column of a sort order and its direction.
struct SortKey {
    QString column;
    bool descending = false;
};
// The student table's sort order of index (as tableOrder): its columns, each ending in ID, which
// is unique, so that the order is total and a row's place is fixed by its values.
QVector<SortKey> tableSortKeys(int index);

// Where a page's read starts and what bounds it: the rows past the sort keys' values from (none:
// the list's start, or its end when reversed), strictly before bound (none: no bound), in the
// order of the keys or reversed, skipping skip rows, at most limit rows.
struct PageSeek {
    QVariantList from;
    QVariantList bound;
    bool reversed = false;
    int skip = 0;
    int limit = 0;
};
// The statement of one page read with its values: the list's columns, then the sort keys as
// zk0, zk1, ... . Past a row it is one read for each run of keys with one direction, each from
// its own index range, merged in order.
Condition pageStatement(const Condition &condition, const QVector<SortKey> &keys, const PageSeek &seek);
// The sort keys (zk0, zk1, ...) of the last row a jump skips: the row seek.skip rows past
// seek.from, found by a walk of one range of the order's index that reads the keys alone (every
// sort index holds its keys and ID), so that skipped rows are never read whole. seek.bound is
// left to the page read that follows (a boundary past it reads no rows there).
Condition skipStatement(const Condition &condition, const QVector<SortKey> &keys, const PageSeek &seek);

// A long list read in pages by its sort keys: the count of the rows that meet the condition and
// the first page at once; every other page when first asked for, from the boundary of the
// nearest page read (the next rows after its last row, or the rows before its first), skipping
// whole pages from there for a jump. A screen of the student table so reads its few dozen rows,
// never every key of sixty thousand. A page once read stays as read until the next load; rows
// another workstation adds or deletes meanwhile shift no page already read and never show twice
// (a page is read only between its read neighbours); a place a deleted row leaves at the end of
// a page reads empty.
class StudentPages
{
public:
    static constexpr int kPageSize = 200;

    // Counts the rows and reads the first page, in the order of keys; false on a database error
    // (the list is then empty).
    bool load(Database &db, const Condition &condition, const QVector<SortKey> &keys);
    // Rows already read in full (the advanced search's result).
    void setRows(Database &db, const QVector<StudentListRow> &rows);
    int size() const { return m_size; }
    // The row at index (read with its page on first use); a place with no row reads empty.
    const StudentListRow &row(int index);
    // The position of the row with that key in the list, or -1: from the pages read, else from
    // the number of the list's rows before the row's sort keys.
    int indexOfKey(qint64 key);
    // The position of the student with that code in the list, or -1.
    int indexOfId(int id);

private:
    struct Page {
        bool read = false;
        QVector<StudentListRow> rows;
        QVariantList first, last; // the sort keys of the first and the last row found
    };
    void clear();
    bool readPage(int page);
    bool readRows(const PageSeek &seek, QVector<StudentListRow> *rows, QVector<QVariantList> *keys);
    bool readSkipped(const PageSeek &seek, QVariantList *keys);
    QVariantList keyValues(const RowCursor &c, int first) const;

    Database *m_db = nullptr;
    Condition m_condition;
    QVector<SortKey> m_keys;
    bool m_inMemory = false; // setRows: every row is there, nothing is read
    int m_size = 0;
    QVector<Page> m_pages;
    StudentListRow m_none;
};

} // namespace students
