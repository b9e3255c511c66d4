#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class Database;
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

// A long list read in pages: the keys of every row that meets the condition, in order, at once;
// a row's columns when it is first asked for, with the page of rows around it. A screen of the
// student table so reads its few dozen rows, not sixty thousand.
class StudentPages
{
public:
    static constexpr int kPageSize = 200;

    // Reads the keys; false on a database error (the list is then empty).
    bool load(Database &db, const Condition &condition, const QString &order);
    // Rows already read in full (the advanced search's result).
    void setRows(Database &db, const QVector<StudentListRow> &rows);
    int size() const { return int(m_keys.size()); }
    qint64 keyAt(int index) const { return index >= 0 && index < m_keys.size() ? m_keys.at(index) : 0; }
    // The row at index (read with its page on first use); a row gone meanwhile reads empty.
    const StudentListRow &row(int index);
    int indexOfKey(qint64 key) const;
    // The position of the student with that code in the list, or -1.
    int indexOfId(int id);

private:
    Database *m_db = nullptr;
    QVector<qint64> m_keys;
    QVector<QVector<StudentListRow>> m_pages; // empty until read
    StudentListRow m_none;
};

} // namespace students
