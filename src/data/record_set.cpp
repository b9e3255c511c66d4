/*
 * Keeps a snapshot of one table's selected rows, with each row's hidden key in m_keys at the same
 * index, and a current position whose row loadCurrent copies into the member values. Open or
 * Requery fills the snapshot. The Move methods and the lookups change only the position, and
 * AddNew or Edit sets a mode that the next Update uses up. Writes go to the database by row key
 * and are mirrored into the snapshot without reading it again. Edits, and keyed writes given a
 * guard, match only while the columns still hold the values they were based on; otherwise the
 * write touches nothing and is reported as Changed or Gone.
 */
#include "record_set.h"

#include "base/persian_text.h"
#include "base/prompter.h"
#include "base/texts.h"

#include <QSqlError>
#include <limits>

RecordSet::RecordSet(Database &db, const schema::Table &table) : m_db(db), m_table(table) {}

// Takes effect only at the next Open or Requery. The params bind to the filter's ? marks in order.
void RecordSet::SetFilter(const QString &filter, const QVariantList &params)
{
    m_strFilter = filter;
    m_params = params;
}

QString RecordSet::selectSql() const
{
    // The row key is column 0 of every result row, ahead of the table's columns in schema order,
    // which is where Requery reads it.
    QStringList cols{QString::fromLatin1(schema::kRowKey)};
    for (const schema::Column &c : m_table.columns)
        cols << QString::fromLatin1(c.name);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")),
                                                          QString::fromLatin1(m_table.name));
    // The parentheses keep an OR inside the filter from escaping the WHERE. A blank filter selects
    // the whole table.
    if (!m_strFilter.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE (%1)").arg(m_strFilter);
    // Without a sort the rows come in the order they were written.
    sql += QStringLiteral(" ORDER BY ")
           + (m_strSort.trimmed().isEmpty() ? QString::fromLatin1(schema::kRowKey) : m_strSort);
    return sql;
}

bool RecordSet::Open()
{
    return Requery();
}

bool RecordSet::OpenEmpty()
{
    // "1 = 0" matches no row, which gives an open, empty set to add to. The filter and its params
    // are restored so that a later Requery reads the real selection.
    const QString saved = m_strFilter;
    const QVariantList savedParams = m_params;
    m_strFilter = QStringLiteral("1 = 0");
    m_params.clear();
    const bool ok = Requery();
    m_strFilter = saved;
    m_params = savedParams;
    return ok;
}

void RecordSet::Close()
{
    m_open = false;
    clearRows();
    m_keys.clear();
    m_pos = 0;
}

// Any pending AddNew or Edit is dropped. If the read fails, or the cursor fails partway, the set
// ends closed and empty rather than partly filled.
bool RecordSet::Requery()
{
    RowCursor c;
    m_mode = Mode::None;
    m_afterDelete = false;
    if (!m_db.read(selectSql(), m_params, &c)) {
        Close();
        return false;
    }
    clearRows();
    m_keys.clear();
    while (c.next()) {
        m_keys.append(c.integer(0));
        appendRow(c);
    }
    // ok() false after the loop means the rows stopped on an error rather than at the end.
    if (!c.ok()) {
        clearRows();
        m_keys.clear();
        Close();
        return false;
    }
    m_open = true;
    m_pos = 0;
    // After success the position is 0, and the members hold the first row, or defaults when
    // nothing matched.
    if (snapshotSize() > 0)
        loadCurrent(0);
    else
        resetMembers();
    return true;
}

void RecordSet::MoveFirst()
{
    m_afterDelete = false;
    m_pos = 0;
    if (m_pos < snapshotSize())
        loadCurrent(m_pos);
}

void RecordSet::MoveNext()
{
    // After Delete, the row that followed the removed one already sits at m_pos. With rows 0..4
    // and row 2 deleted, the old row 3 is now at 2 and MoveNext stays there.
    if (m_afterDelete)
        m_afterDelete = false; // the next row has already moved into place
    else if (m_pos < snapshotSize())
        ++m_pos;
    if (m_pos >= 0 && m_pos < snapshotSize())
        loadCurrent(m_pos);
}

void RecordSet::MovePrev()
{
    m_afterDelete = false;
    // The position may reach -1, before the first row, and stops there.
    if (m_pos >= 0)
        --m_pos;
    if (m_pos >= 0 && m_pos < snapshotSize())
        loadCurrent(m_pos);
}

void RecordSet::MoveLast()
{
    m_afterDelete = false;
    // An empty set gives -1.
    m_pos = snapshotSize() - 1;
    if (m_pos >= 0)
        loadCurrent(m_pos);
}

void RecordSet::AddNew()
{
    m_mode = Mode::Adding;
    // The position is left as it was, so CancelUpdate can reload the row that was current.
    resetMembers();
}

bool RecordSet::Edit()
{
    // Edit only sets the mode; the values compared later in Update come from the snapshot row at
    // m_pos.
    if (!m_open || m_pos < 0 || m_pos >= snapshotSize()) {
        m_db.setError(QStringLiteral("%1: no current row to edit").arg(QLatin1String(m_table.name)));
        return false;
    }
    m_mode = Mode::Editing;
    return true;
}

void RecordSet::CancelUpdate()
{
    if (m_mode == Mode::None)
        return;
    m_mode = Mode::None;
    // Reloading the snapshot row discards whatever the members were given since AddNew or Edit.
    if (m_pos >= 0 && m_pos < snapshotSize())
        loadCurrent(m_pos);
}

// Int allows -32768..32767, Byte 0..255 and Long the 32-bit range; Text allows up to kTextLength
// characters. Other types pass unchecked. For example, 300 in a Byte column fails with "300 is
// outside 0..255".
bool RecordSet::checkValue(int column, const QVariant &value)
{
    const schema::Column &c = m_table.columns.at(column);
    qint64 low = 0, high = 0;
    switch (c.type) {
    case schema::Type::Int:
        low = std::numeric_limits<qint16>::min();
        high = std::numeric_limits<qint16>::max();
        break;
    case schema::Type::Byte:
        low = 0;
        high = 255;
        break;
    case schema::Type::Long:
        low = std::numeric_limits<qint32>::min();
        high = std::numeric_limits<qint32>::max();
        break;
    case schema::Type::Text:
        if (value.toString().size() <= schema::kTextLength)
            return true;
        m_db.setError(QStringLiteral("%1.%2: text longer than %3 characters")
                          .arg(QLatin1String(m_table.name), QLatin1String(c.name))
                          .arg(schema::kTextLength));
        return false;
    default:
        return true;
    }
    const qint64 v = value.toLongLong();
    if (v >= low && v <= high)
        return true;
    // Both engines would disagree on such a value (SQLite stores it, the server refuses some):
    // it is refused here, the same way for both.
    m_db.setError(QStringLiteral("%1.%2: %3 is outside %4..%5")
                      .arg(QLatin1String(m_table.name), QLatin1String(c.name))
                      .arg(v)
                      .arg(low)
                      .arg(high));
    return false;
}

bool RecordSet::guardCondition(const QVariantMap &guard, QString &sql, QVariantList &params)
{
    // Each entry appends one " AND" term and one bound value, in the same order, so the marks and
    // params stay aligned. COALESCE lets a null match an empty or zero guard. Bool values are
    // reduced to 0 or 1, so any nonzero value stored matches a nonzero guard.
    for (auto it = guard.cbegin(); it != guard.cend(); ++it) {
        const int column = m_table.indexOf(it.key());
        if (column < 0) {
            m_db.setError(QStringLiteral("%1 has no column %2").arg(QLatin1String(m_table.name), it.key()));
            return false;
        }
        const schema::Column &c = m_table.columns.at(column);
        const QString name = QString::fromLatin1(c.name);
        switch (c.type) {
        case schema::Type::Text:
            sql += QStringLiteral(" AND COALESCE(%1, '') = ?").arg(name);
            params << it.value().toString();
            break;
        case schema::Type::Bool:
            sql += QStringLiteral(" AND (CASE WHEN COALESCE(%1, 0) <> 0 THEN 1 ELSE 0 END) = ?").arg(name);
            params << (it.value().toLongLong() != 0 ? 1 : 0);
            break;
        default:
            sql += QStringLiteral(" AND COALESCE(%1, 0) = ?").arg(name);
            params << it.value().toLongLong();
            break;
        }
    }
    return true;
}

// Called when a keyed write touched no row. Counting by key tells the cases apart: the row still
// exists means a guard failed (Changed), no row means Gone, and a failed count means Failed.
RecordSet::WriteResult RecordSet::missedRow(qint64 key)
{
    const QString table = QString::fromLatin1(m_table.name);
    const QVariant still = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE zkey = ?").arg(table), {key});
    if (!still.isValid())
        return fail(WriteResult::Failed);
    if (still.toInt() > 0) {
        m_db.setError(QStringLiteral("%1: the row was changed by someone else meanwhile").arg(table));
        return fail(WriteResult::Changed);
    }
    m_db.setError(QStringLiteral("%1: the row was removed meanwhile").arg(table));
    return fail(WriteResult::Gone);
}

bool RecordSet::Update()
{
    // The mode is taken and cleared first, so every return, including a failure, leaves no pending
    // AddNew or Edit.
    const Mode mode = m_mode;
    m_mode = Mode::None;
    m_lastResult = WriteResult::Failed;
    if (!m_open && !m_db.isOpen()) {
        m_db.setError(QStringLiteral("%1 is not open").arg(QLatin1String(m_table.name)));
        return false;
    }
    // Typed text is kept in one spelling (Persian yeh and keheh), whatever keyboard typed it;
    // an edit leaves the columns it did not change as they are.
    const QVariantList raw = memberValues();
    QVariantList values = raw;
    for (int i = 0; i < values.size(); ++i) {
        // In edit mode, a column whose member still equals its snapshot value is not normalized. A
        // stored value in another spelling is therefore neither rewritten nor counted as a change
        // below.
        const bool untouched = mode == Mode::Editing && valueAt(m_pos, i) == raw.at(i);
        if (m_table.columns.at(i).type == schema::Type::Text && !untouched)
            values[i] = normalizeText(values.at(i).toString());
        if (!checkValue(i, values.at(i)))
            return false;
    }
    // The members take the normalized values, so a later storeCurrent or appendCurrent records the
    // text as written.
    assignMembers(values);
    const QString table = QString::fromLatin1(m_table.name);

    if (mode == Mode::Adding) {
        QStringList cols;
        QStringList marks;
        for (const schema::Column &c : m_table.columns) {
            cols << QString::fromLatin1(c.name);
            marks << QStringLiteral("?");
        }
        QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        const QString returning = m_db.dialect().returningKey();
        sql += returning;
        QSqlQuery q;
        if (!m_db.exec(sql, values, &q))
            return false;
        qint64 key = 0;
        // On the server, RETURNING yields the key as the one result row; SQLite reports it as the
        // last insert ID.
        if (!returning.isEmpty()) {
            if (q.next())
                key = q.value(0).toLongLong();
        } else {
            key = q.lastInsertId().toLongLong();
        }
        // The new row joins the snapshot and becomes the current row.
        m_keys.append(key);
        appendCurrent();
        m_pos = snapshotSize() - 1;
        m_afterDelete = false;
        m_open = true;
        m_lastResult = WriteResult::Done;
        return true;
    }
    if (mode == Mode::Editing) {
        // Only the changed columns are written, each guarded by the value it had when read.
        QVariantMap changed, guard;
        // Each changed column is written with its new value and guarded by its snapshot value. For
        // example, Name read as "A" and typed as "B" gives SET Name = 'B' WHERE zkey = ? AND
        // COALESCE(Name, '') = 'A'.
        for (int i = 0; i < values.size(); ++i) {
            const QVariant before = valueAt(m_pos, i);
            if (before == values.at(i))
                continue;
            const QString name = QString::fromLatin1(m_table.columns.at(i).name);
            changed.insert(name, values.at(i));
            guard.insert(name, before);
        }
        // Nothing changed, so no statement runs and the result is still Done.
        if (changed.isEmpty()) {
            m_lastResult = WriteResult::Done;
            return true;
        }
        if (UpdateByKey(m_keys.at(m_pos), changed, guard) != WriteResult::Done)
            return false;
        // Only after the database took the write does the snapshot row take the members, so later
        // edits are guarded by the new values.
        storeCurrent(m_pos);
        return true;
    }
    m_db.setError(QStringLiteral("%1: Update without AddNew or Edit").arg(table));
    return false;
}

qint64 RecordSet::KeyAt(int index) const
{
    // An index out of range gives key 0.
    return index >= 0 && index < m_keys.size() ? m_keys.at(index) : 0;
}

bool RecordSet::MoveToKey(qint64 key)
{
    const int i = m_keys.indexOf(key);
    if (i < 0)
        return false;
    m_afterDelete = false;
    m_pos = i;
    loadCurrent(i);
    return true;
}

// The values are checked and text is normalized as in Update. The params follow the order of the
// marks: the SET values, then the key, then the guards. The snapshot is left as it was, so a
// caller that wants it current must call Requery or move to the row again.
RecordSet::WriteResult RecordSet::UpdateByKey(qint64 key, const QVariantMap &values, const QVariantMap &guard)
{
    m_lastResult = WriteResult::Failed;
    // An empty map writes nothing and counts as Done.
    if (values.isEmpty())
        return m_lastResult = WriteResult::Done;
    QStringList sets;
    QVariantList params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int column = m_table.indexOf(it.key());
        if (column < 0) {
            m_db.setError(QStringLiteral("%1 has no column %2").arg(QLatin1String(m_table.name), it.key()));
            return WriteResult::Failed;
        }
        const QVariant value = m_table.columns.at(column).type == schema::Type::Text
                                   ? QVariant(normalizeText(it.value().toString()))
                                   : it.value();
        if (!checkValue(column, value))
            return WriteResult::Failed;
        sets << QString::fromLatin1(m_table.columns.at(column).name) + QStringLiteral(" = ?");
        params << value;
    }
    QString where = QStringLiteral("zkey = ?");
    params << key;
    if (!guardCondition(guard, where, params))
        return WriteResult::Failed;
    QSqlQuery q;
    if (!m_db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                       .arg(QLatin1String(m_table.name), sets.join(QStringLiteral(", ")), where),
                   params, &q))
        return WriteResult::Failed;
    // No row matched the key and the guards; missedRow tells why.
    if (q.numRowsAffected() == 0)
        return missedRow(key);
    return m_lastResult = WriteResult::Done;
}

RecordSet::WriteResult RecordSet::DeleteByKey(qint64 key, const QVariantMap &guard)
{
    m_lastResult = WriteResult::Failed;
    QString where = QStringLiteral("zkey = ?");
    QVariantList params{key};
    if (!guardCondition(guard, where, params))
        return WriteResult::Failed;
    QSqlQuery q;
    if (!m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(QLatin1String(m_table.name), where),
                   params, &q))
        return WriteResult::Failed;
    if (q.numRowsAffected() == 0)
        return missedRow(key);
    // If the snapshot holds the row, it is removed and the position kept on the same row. With
    // m_pos at 3, deleting index 1 moves it to 2. Deleting the current last row steps back one,
    // and deleting the current row elsewhere leaves the next row under m_pos.
    const int i = m_keys.indexOf(key);
    if (i >= 0) {
        removeRow(i);
        m_keys.remove(i);
        if (m_pos > i || m_pos >= snapshotSize())
            m_pos = qMax(0, m_pos - 1);
        if (m_pos < snapshotSize())
            loadCurrent(m_pos);
    }
    return m_lastResult = WriteResult::Done;
}

bool RecordSet::Delete()
{
    // This delete has no guard, so it removes the row even if someone else changed it after it was
    // read.
    if (!m_open || m_pos < 0 || m_pos >= snapshotSize()) {
        m_db.setError(QStringLiteral("%1: no current row to delete").arg(QLatin1String(m_table.name)));
        return false;
    }
    m_lastResult = WriteResult::Failed;
    QSqlQuery q;
    if (!m_db.exec(QStringLiteral("DELETE FROM %1 WHERE zkey = ?").arg(QLatin1String(m_table.name)),
                   {m_keys.at(m_pos)}, &q))
        return false;
    // m_pos stays on the row that followed the removed one, and m_afterDelete makes the next
    // MoveNext stay there.
    if (q.numRowsAffected() == 0) {
        // Another workstation removed it first: the snapshot no longer holds it either.
        missedRow(m_keys.at(m_pos));
        removeRow(m_pos);
        m_keys.remove(m_pos);
        m_afterDelete = true;
        if (m_pos < snapshotSize())
            loadCurrent(m_pos);
        return false;
    }
    m_lastResult = WriteResult::Done;
    removeRow(m_pos);
    m_keys.remove(m_pos);
    m_afterDelete = true;
    if (m_pos < snapshotSize())
        loadCurrent(m_pos);
    return true;
}

int RecordSet::CountRows()
{
    m_afterDelete = false;
    // The count is taken from the snapshot, not the database, and the position moves past the end
    // as a finished scan would leave it.
    m_pos = snapshotSize(); // the scan ends past the last row
    return snapshotSize();
}

void RecordSet::MoveToIndex(int n)
{
    if (n < 0)
        return;
    MoveFirst();
    // An n beyond the last row gives the past-the-end position, and no row is loaded.
    m_pos = qMin(n, snapshotSize());
    if (m_pos < snapshotSize())
        loadCurrent(m_pos);
}

bool RecordSet::FindByID(int id)
{
    // IndexOfID has already made a found row current.
    const int i = IndexOfID(id);
    if (i < 0)
        return false;
    return true;
}

int RecordSet::IndexOfID(int id)
{
    m_afterDelete = false;
    // A linear scan of the snapshot for the first row with that ID. A miss leaves the position
    // past the end.
    for (int i = 0; i < snapshotSize(); ++i) {
        if (idOf(i) == id) {
            m_pos = i;
            loadCurrent(i);
            return i;
        }
    }
    m_pos = snapshotSize();
    return -1;
}

int RecordSet::IDAt(int n)
{
    if (n < 0 || n >= snapshotSize())
        return 0;
    // The row at n becomes current as a side effect.
    MoveToIndex(n);
    return idOf(n);
}

bool RecordSet::ScanCountAndMaxID(int &count, int &maxId)
{
    const bool idColumn = m_table.hasId();
    // Two subqueries, so that each can use its own index.
    const QString table = QString::fromLatin1(m_table.name);
    // The count and MAX(ID) cover the whole table, whatever the filter. A table without an ID
    // column gives 0 for the maximum, and so does an empty table, where MAX gives null.
    const QString sql = QStringLiteral("SELECT (SELECT COUNT(*) FROM %1), %2")
                            .arg(table, idColumn ? QStringLiteral("(SELECT MAX(ID) FROM %1)").arg(table)
                                                 : QStringLiteral("0"));
    QSqlQuery q;
    if (!m_db.exec(sql, {}, &q) || !q.next())
        return false;
    count = q.value(0).toInt();
    maxId = q.value(1).isNull() ? 0 : q.value(1).toInt();
    // The result is released before any Requery.
    q.finish();
    // The filter in force is kept; the selection is read again as after a scan of the whole table.
    if (!m_strFilter.trimmed().isEmpty())
        return Requery();
    return true;
}

int RecordSet::NextID()
{
    // The maximum over the whole table plus one, so an empty table gives 1.
    const QVariant v = m_db.scalar(QStringLiteral("SELECT MAX(ID) FROM %1").arg(QLatin1String(m_table.name)));
    return (v.isNull() ? 0 : v.toInt()) + 1;
}

bool RecordSet::DeleteAll()
{
    // CountRows also moves the position past the end. Only the rows of the snapshot, the current
    // selection, are deleted, one key at a time, inside one transaction.
    if (CountRows() == 0)
        return true;
    Transaction tx(m_db);
    if (!tx.ok())
        return false;
    for (qint64 key : qAsConst(m_keys))
        if (!m_db.exec(QStringLiteral("DELETE FROM %1 WHERE zkey = ?").arg(QLatin1String(m_table.name)),
                       {key}))
            return false;
    if (!tx.commit())
        return false;
    // The snapshot is cleared only after the commit succeeds.
    clearRows();
    m_keys.clear();
    m_pos = 0;
    resetMembers();
    return true;
}

bool RecordSet::isValueFree(int column, const QVariant &value)
{
    // In network mode the rows are read again first, to see what other workstations wrote. Only
    // the selection is searched, not the whole table.
    if (m_db.mode() == DatabaseMode::Network && !Requery())
        return false;
    return indexOfValue(column, value) < 0;
}

int RecordSet::indexOfValue(int column, const QVariant &value)
{
    // Text is compared as strings and every other type as integers, so 5 and "5" match in a
    // numeric column.
    const bool text = m_table.columns.at(column).type == schema::Type::Text;
    for (int i = 0; i < snapshotSize(); ++i) {
        const QVariant v = valueAt(i, column);
        if (text ? v.toString() == value.toString() : v.toLongLong() == value.toLongLong())
            return i;
    }
    return -1;
}

// Returns true only for Done. Gone shows the caller's message, Changed shows a fixed text, and
// Failed shows the database error.
bool reportWriteResult(Prompter &prompter, RecordSet::WriteResult result, int goneMessage)
{
    switch (result) {
    case RecordSet::WriteResult::Done:
        return true;
    case RecordSet::WriteResult::Gone:
        prompter.show(goneMessage, texts::TitleMessage, Icon::Information);
        return false;
    case RecordSet::WriteResult::Changed:
        prompter.showText(QStringLiteral("این اطلاعات پس از نمایش، توسط کاربر دیگری تغییر کرده است و "
                                         "تغییر شما ثبت نشد. اطلاعات دوباره خوانده می شود."),
                          texts::TitleAttention, Icon::Exclamation);
        return false;
    case RecordSet::WriteResult::Failed:
        prompter.databaseError();
        return false;
    }
    return false;
}
