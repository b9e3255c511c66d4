#pragma once
#include "database.h"
#include "row_cursor.h"
#include "schema.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>
#include <type_traits>

// Helpers for the generated row structs.
namespace rowdetail {
inline void read(int &v, const QVariant &x) { v = x.toInt(); }
inline void read(qint64 &v, const QVariant &x) { v = x.toLongLong(); }
inline void read(bool &v, const QVariant &x) { v = x.toLongLong() != 0; }
inline void read(QString &v, const QVariant &x) { v = x.toString(); }
inline void read(int &v, const RowCursor &c, int column) { v = c.number(column); }
inline void read(qint64 &v, const RowCursor &c, int column) { v = c.integer(column); }
inline void read(bool &v, const RowCursor &c, int column) { v = c.flag(column); }
inline void read(QString &v, const RowCursor &c, int column) { v = c.text(column); }
inline QVariant write(int v) { return v; }
inline QVariant write(qint64 v) { return v; }
inline QVariant write(bool v) { return v ? 1 : 0; }
inline QVariant write(const QString &v) { return v; }
template <class T>
T initial(int def)
{
    return static_cast<T>(def);
}
template <>
inline QString initial<QString>(int)
{
    return {};
}
template <>
inline bool initial<bool>(int def)
{
    return def != 0;
}
template <class T, class = void>
struct HasId : std::false_type {};
template <class T>
struct HasId<T, std::void_t<decltype(std::declval<T>().ID)>> : std::true_type {};
} // namespace rowdetail

// A snapshot of the rows of one table that match the current filter, in the current sort order,
// with a current row. Callers set m_strFilter / m_params / m_strSort and requery. Values typed by
// a person enter the filter only as bound parameters ("Name LIKE ?" with the text in m_params).
//
// Edits work on the current row: Edit(), change the members, Update(); AddNew() starts a new row
// with the defaults of the table, Update() inserts it. Each row is addressed by the hidden key of
// the database, so an edit or delete touches exactly that row even where ID repeats.
class RecordSet
{
public:
    RecordSet(Database &db, const schema::Table &table);
    virtual ~RecordSet() = default;
    RecordSet(const RecordSet &) = delete;
    RecordSet &operator=(const RecordSet &) = delete;

    QString m_strFilter;
    QVariantList m_params;
    QString m_strSort;

    // Sets the filter and its bound values in one call.
    void SetFilter(const QString &filter, const QVariantList &params = {});

    // Opens the table: runs the first query. A table that cannot be opened stays closed and
    // every operation on it fails.
    bool Open();
    // Opens the table with an empty selection (the filter in force is kept for the next
    // requery): for large tables whose users always set their own filter first.
    bool OpenEmpty();
    bool IsOpen() const { return m_open; }
    void Close();
    bool Requery();

    // Navigation over the snapshot.
    bool IsBOF() const { return m_pos < 0 || snapshotSize() == 0; }
    bool IsEOF() const { return m_pos >= snapshotSize() || snapshotSize() == 0; }
    void MoveFirst();
    void MoveNext();
    void MovePrev();
    void MoveLast();
    int GetRecordCount() const { return snapshotSize(); }
    int CurrentIndex() const { return m_pos; }

    // Row changes. Each returns false (and leaves the database unchanged) on a database error,
    // a value out of its column's range, or a row that changed or went meanwhile
    // (LastWriteResult() tells which).
    //
    // Update() after Edit() writes only the columns whose members changed, and only while each of
    // them still holds the value this snapshot read: an edit never reverts what another
    // workstation, window or the balance update wrote meanwhile to the same or other columns.
    void AddNew();
    bool Edit();
    bool Update();
    bool Delete();
    void CancelUpdate();

    enum class WriteResult {
        Done,
        Changed, // the row's guarded values are no longer those read: someone else changed it
        Gone,    // no row has that key any more: someone else deleted it
        Failed,  // a database error or a value the column cannot hold
    };
    WriteResult LastWriteResult() const { return m_lastResult; }

    // Row identity: the hidden key of a snapshot row (0 outside the snapshot). Screens keep it
    // with the values they showed and act on exactly that row.
    qint64 KeyAt(int index) const;
    qint64 CurrentKey() const { return KeyAt(m_pos); }
    // Makes the snapshot row with that key the current row; false when the snapshot lacks it.
    bool MoveToKey(qint64 key);
    // Deletes the row with that key when its guard columns still hold the given values (the ones
    // the screen showed, e.g. code and student). Removes it from the snapshot too.
    WriteResult DeleteByKey(qint64 key, const QVariantMap &guard = {});
    // Sets the given columns of the row with that key, under the same guard.
    WriteResult UpdateByKey(qint64 key, const QVariantMap &values, const QVariantMap &guard = {});

    // Navigation and lookup operations shared by every table.
    int CountRows();
    void MoveToIndex(int n);
    bool FindByID(int id);
    int IndexOfID(int id);
    int IDAt(int n);
    bool ScanCountAndMaxID(int &count, int &maxId);
    // The largest ID of the whole table plus one (filter ignored).
    int NextID();
    bool DeleteAll();

    Database &database() const { return m_db; }
    const schema::Table &table() const { return m_table; }
    QString lastError() const { return m_db.lastError(); }

protected:
    // True when no row of the current selection has value in column (requeries first in
    // Network mode so that rows of other workstations are seen). Texts compare exactly.
    bool isValueFree(int column, const QVariant &value);
    // 0-based position in the current selection of the first row whose column equals value.
    int indexOfValue(int column, const QVariant &value);

    virtual int snapshotSize() const = 0;
    virtual void clearRows() = 0;
    virtual void appendRow(const RowCursor &c) = 0; // values start at column 1 (0 is the key)
    virtual void loadCurrent(int index) = 0;        // snapshot row -> members
    virtual void storeCurrent(int index) = 0;       // members -> snapshot row
    virtual void appendCurrent() = 0;               // members -> new snapshot row
    virtual void removeRow(int index) = 0;
    virtual void resetMembers() = 0;
    virtual QVariantList memberValues() const = 0;
    virtual void assignMembers(const QVariantList &values) = 0;
    virtual QVariant valueAt(int index, int column) const = 0;
    virtual int idOf(int index) const = 0; // 0 for tables without ID

private:
    QString selectSql() const;
    // "col = ?" conditions of a guard, NULLs of older tables read as the column's default.
    bool guardCondition(const QVariantMap &guard, QString &sql, QVariantList &params);
    // Checks a value against its column (range of Int, Byte and Long columns, text length).
    bool checkValue(int column, const QVariant &value);
    // After a guarded write touched no row: Changed when the key still exists, else Gone.
    WriteResult missedRow(qint64 key);
    WriteResult fail(WriteResult r) { m_lastResult = r; return r; }
    enum class Mode { None, Adding, Editing };
    Database &m_db;
    const schema::Table &m_table;
    bool m_open = false;
    int m_pos = 0;
    bool m_afterDelete = false;
    Mode m_mode = Mode::None;
    WriteResult m_lastResult = WriteResult::Done;
    QVector<qint64> m_keys;
};

// The columns an edit changed: their new values and, as the guard of the write, the values the
// screen read. Columns named in fixed are never written.
template <class Row>
void changedColumns(const Row &before, const Row &after, QVariantMap *values, QVariantMap *guard,
                    const QStringList &fixed = {})
{
    const auto &columns = Row::schemaTable().columns;
    const QVariantList b = before.values(), a = after.values();
    for (int i = 0; i < int(columns.size()); ++i) {
        const QString name = QString::fromLatin1(columns.at(i).name);
        if (fixed.contains(name) || b.at(i) == a.at(i))
            continue;
        values->insert(name, a.at(i));
        guard->insert(name, b.at(i));
    }
}

// Writes what an edit of a record changed: the columns in which after differs from before, to
// the row whose ID is before's, each guarded by the value before holds (the ID is never written
// and guards too). Done when nothing changed; Gone when no row has that ID; Changed when
// someone else changed a column meanwhile (nothing written); Failed on a database error. Set is
// the table class of Row.
template <class Set, class Row>
RecordSet::WriteResult updateChangedColumns(Database &db, const Row &before, const Row &after)
{
    QVariantMap values, guard;
    changedColumns(before, after, &values, &guard, {QStringLiteral("ID")});
    if (values.isEmpty())
        return RecordSet::WriteResult::Done;
    Set set(db);
    set.SetFilter(QStringLiteral("ID = ?"), {before.ID});
    if (!set.Open())
        return RecordSet::WriteResult::Failed;
    if (set.IsEOF())
        return RecordSet::WriteResult::Gone;
    guard.insert(QStringLiteral("ID"), before.ID);
    return set.UpdateByKey(set.CurrentKey(), values, guard);
}

class Prompter;
// Tells the user why a write of a screen did not happen: goneMessage (14090 "no row to delete",
// or the screen's own, e.g. 14088 for a session) when the row went, a note that another user
// changed it when it changed, 14001 on a database error. True (and nothing shown) when it was
// done. The screen reloads afterwards.
bool reportWriteResult(Prompter &prompter, RecordSet::WriteResult result, int goneMessage = 14090);

// The table class of one row struct: the members of the current row are the members of Row.
template <class Row>
class TableSet : public RecordSet, public Row
{
public:
    explicit TableSet(Database &db) : RecordSet(db, Row::schemaTable()) {}

    // The snapshot, for callers that scan many rows at once.
    const QVector<Row> &Rows() const { return m_rows; }
    Row &CurrentRow() { return *this; }
    const Row &CurrentRow() const { return *this; }

protected:
    int snapshotSize() const override { return m_rows.size(); }
    void clearRows() override { m_rows.clear(); }
    void appendRow(const RowCursor &c) override
    {
        Row r;
        r.readFrom(c, 1);
        m_rows.append(std::move(r));
    }
    void loadCurrent(int i) override { static_cast<Row &>(*this) = m_rows.at(i); }
    void storeCurrent(int i) override { m_rows[i] = static_cast<const Row &>(*this); }
    void appendCurrent() override { m_rows.append(static_cast<const Row &>(*this)); }
    void removeRow(int i) override { m_rows.remove(i); }
    void resetMembers() override { static_cast<Row &>(*this) = Row(); }
    QVariantList memberValues() const override { return Row::values(); }
    void assignMembers(const QVariantList &values) override { Row::assign(values); }
    QVariant valueAt(int i, int column) const override { return m_rows.at(i).valueOf(column); }
    int idOf(int i) const override
    {
        if constexpr (rowdetail::HasId<Row>::value)
            return m_rows.at(i).ID;
        else
            return 0;
    }

private:
    QVector<Row> m_rows;
};


#define ZV_CTYPE_Long int
#define ZV_CTYPE_Int int
#define ZV_CTYPE_Byte int
#define ZV_CTYPE_Bool bool
#define ZV_CTYPE_Money qint64
#define ZV_CTYPE_Text QString
#define ZV_ROW_MEMBER(name, type, def) ZV_CTYPE_##type name = rowdetail::initial<ZV_CTYPE_##type>(def);
#define ZV_ROW_READ(name, type, def) rowdetail::read(name, c, i++);
#define ZV_ROW_ASSIGN(name, type, def) rowdetail::read(name, v.at(i++));
#define ZV_ROW_WRITE(name, type, def) out.append(rowdetail::write(name));
#define ZV_ROW_VALUE_OF(name, type, def)                                                           \
    if (column == i++)                                                                             \
        return rowdetail::write(name);

// Declares a row struct with one member per column of LIST and its bindings.
#define ZV_DECLARE_ROW(RowName, LIST)                                                              \
    struct RowName {                                                                               \
        LIST(ZV_ROW_MEMBER)                                                                        \
        static const schema::Table &schemaTable();                                                 \
        void readFrom(const RowCursor &c, int i)                                                   \
        {                                                                                          \
            LIST(ZV_ROW_READ)                                                                      \
        }                                                                                          \
        void assign(const QVariantList &v)                                                         \
        {                                                                                          \
            int i = 0;                                                                             \
            LIST(ZV_ROW_ASSIGN)                                                                    \
        }                                                                                          \
        QVariant valueOf(int column) const                                                         \
        {                                                                                          \
            int i = 0;                                                                             \
            LIST(ZV_ROW_VALUE_OF)                                                                  \
            return {};                                                                             \
        }                                                                                          \
        QVariantList values() const                                                                \
        {                                                                                          \
            QVariantList out;                                                                      \
            LIST(ZV_ROW_WRITE)                                                                     \
            return out;                                                                            \
        }                                                                                          \
    };
