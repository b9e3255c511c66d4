#include "kept_balances.h"

#include "data/database.h"
#include "data/row_cursor.h"
#include "data/student_sums_schema.h"

#include <QHash>
#include <QSet>

namespace accounting {

void KeptBalances::clear()
{
    m_db = nullptr;
    m_connection.clear();
    m_next = -1;
    m_students.clear();
}

bool KeptBalances::forEachActive(Database &db, int today, bool itemsApart,
                                 const std::function<bool(const StudentBalance &)> &callback)
{
    if (!read(db, today, itemsApart)) {
        clear();
        return false;
    }
    for (const auto &entry : m_students)
        if (!callback(entry.second))
            break;
    return true;
}

bool KeptBalances::read(Database &db, int today, bool itemsApart)
{
    // The stamp first, then the reads, all in one snapshot: whatever this reading does not see
    // carries a stamp at or after next, and the next reading takes it.
    ReadSnapshot snapshot(db);
    if (!snapshot.ok())
        return false;
    const QVariant next = db.scalar(student_sums_schema::nextStampQuery(db.mode() == DatabaseMode::Network));
    if (!next.isValid())
        return false;
    bool whole = m_next < 0 || m_db != &db || m_connection != db.connectionName() || today < m_today
                 || itemsApart != m_itemsApart;
    m_lastChanged = 0;
    if (!whole && !readChanges(db, today, &whole))
        return false;
    if (whole && !readWhole(db, today, itemsApart))
        return false;
    if (!snapshot.finish())
        return false;
    m_db = &db;
    m_connection = db.connectionName();
    m_today = today;
    m_itemsApart = itemsApart;
    m_next = next.toLongLong();
    m_lastWhole = whole;
    return true;
}

bool KeptBalances::readWhole(Database &db, int today, bool itemsApart)
{
    m_students.clear();
    StudentFilter filter{StudentFilter::ActiveOnly, 0};
    filter.itemsApart = itemsApart;
    auto hint = m_students.end();
    return forEachStudentBalance(db, filter, today, [this, &hint](const StudentBalance &b) {
        hint = m_students.emplace_hint(hint, b.id, b); // in ID order: each goes at the end
        return true;
    });
}

bool KeptBalances::readChanges(Database &db, int today, bool *whole)
{
    RowCursor c;
    if (!db.read(student_sums_schema::changedStudentsQuery(), {m_next, m_next}, &c))
        return false;
    QSet<int> changed;
    while (c.next())
        changed.insert(c.number(0));
    if (!c.ok())
        return false;
    c.finish();
    if (changed.size() > kMostChanged) {
        *whole = true;
        return true;
    }
    m_lastChanged = int(changed.size());
    // A changed student is read again whole, with his sessions from today on as of today (one
    // that left the students in training, or was removed, is not read and so leaves the list).
    for (int id : std::as_const(changed))
        m_students.erase(id);
    if (!changed.isEmpty()) {
        StudentFilter filter{StudentFilter::Changed, 0};
        filter.since = m_next;
        filter.itemsApart = m_itemsApart;
        if (!forEachStudentBalance(db, filter, today, [this](const StudentBalance &b) {
                m_students.insert_or_assign(b.id, b);
                return true;
            }))
            return false;
    }
    // The day has moved on: the sessions dated since the last reading's day are given now. Only
    // the students not read again take them (their sums are as they were, so each such session
    // was among their sessions from today on).
    if (today > m_today) {
        QHash<int, qint64> passed;
        if (!readPassedSessions(db, m_today, today, &passed))
            return false;
        for (auto it = passed.cbegin(); it != passed.cend(); ++it) {
            if (changed.contains(it.key()))
                continue;
            const auto kept = m_students.find(it.key());
            if (kept == m_students.end())
                continue;
            StudentBalance &b = kept->second;
            b.sessions.given += it.value();
            b.sessions.future -= it.value();
            b.summary = studentBalance(b.sessions, b.money, b.hourlyFee);
        }
    }
    return true;
}

} // namespace accounting
