#include "kept_balances.h"

#include "data/database.h"
#include "data/row_cursor.h"
#include "data/student_sums_schema.h"

#include <QHash>
#include <algorithm>

namespace accounting {

void KeptBalances::clear()
{
    m_location.clear();
    m_next = -1;
    m_entries.clear();
    m_pool.clear();
    m_free.clear();
}

std::vector<KeptBalances::Entry>::iterator KeptBalances::find(int id)
{
    const auto e = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                                    [](const Entry &x, int key) { return x.id < key; });
    return e != m_entries.end() && e->id == id ? e : m_entries.end();
}

KeptBalances::Entry KeptBalances::briefOf(const StudentBalance &b)
{
    Entry e;
    e.id = b.id;
    e.fits = b.summary.fits;
    e.debtor = b.summary.debtor();
    e.debit = b.summary[BalanceSummary::Debit];
    e.credit = b.summary[BalanceSummary::Credit];
    e.male = b.male;
    e.regDate = b.regDate;
    e.name = b.name;
    e.family = b.family;
    e.tel = b.tel;
    return e;
}

KeptBalances::Entry KeptBalances::keep(const StudentBalance &b)
{
    Entry e = briefOf(b);
    if (m_free.empty()) {
        e.slot = std::uint32_t(m_pool.size());
        m_pool.push_back(b);
    } else {
        e.slot = m_free.back();
        m_free.pop_back();
        m_pool[e.slot] = b;
    }
    return e;
}

void KeptBalances::rebrief(Entry *e) const
{
    const std::uint32_t slot = e->slot;
    *e = briefOf(m_pool[slot]);
    e->slot = slot;
}

bool KeptBalances::read(Database &db, int today, bool itemsApart)
{
    // The stamp first, then the reads, all in one snapshot: whatever this reading does not see
    // carries a stamp at or after next, and the next reading takes it.
    Transaction snapshot(db, Transaction::Snapshot);
    bool ok = snapshot.ok();
    const QVariant next = ok ? db.scalar(student_sums_schema::nextStampQuery(db.mode() == DatabaseMode::Network))
                             : QVariant();
    ok = next.isValid();
    bool whole = m_next < 0 || m_location != db.location() || today < m_today || itemsApart != m_itemsApart;
    m_lastChanged = 0;
    ok = ok && (whole || readChanges(db, today, &whole));
    ok = ok && (!whole || readWhole(db, today, itemsApart));
    ok = ok && snapshot.commit();
    if (!ok) {
        clear();
        return false;
    }
    m_location = db.location();
    m_today = today;
    m_itemsApart = itemsApart;
    m_next = next.toLongLong(); // -1 without stamps to go on from: the next reading is whole too
    m_lastWhole = whole;
    return true;
}

bool KeptBalances::readWhole(Database &db, int today, bool itemsApart)
{
    clear();
    StudentFilter filter{StudentFilter::ActiveOnly, 0};
    filter.itemsApart = itemsApart;
    return forEachStudentBalance(db, filter, today, [this](const StudentBalance &b) {
        m_entries.push_back(keep(b)); // the read comes in ID order
        return true;
    });
}

bool KeptBalances::readChanges(Database &db, int today, bool *whole)
{
    RowCursor c;
    if (!db.read(student_sums_schema::changedStudentsQuery(), {m_next, m_next}, &c))
        return false;
    std::vector<int> changed; // each code once (the query's UNION), sorted below
    while (c.next())
        changed.push_back(c.number(0));
    if (!c.ok())
        return false;
    c.finish();
    if (changed.size() > std::size_t(kMostChanged)) {
        *whole = true;
        return true;
    }
    std::sort(changed.begin(), changed.end());
    m_lastChanged = int(changed.size());

    // The day has moved on: the sessions dated since the last reading's day are given now, for
    // the students not read again (their sums are as they were, so each such session was among
    // their sessions from today on).
    if (today > m_today) {
        QHash<int, qint64> passed;
        if (!readPassedSessions(db, m_today, today, &passed))
            return false;
        for (auto it = passed.cbegin(); it != passed.cend(); ++it) {
            const auto e = find(it.key());
            if (e == m_entries.end() || std::binary_search(changed.cbegin(), changed.cend(), it.key()))
                continue;
            StudentBalance &b = m_pool[e->slot];
            b.sessions.given += it.value();
            b.sessions.future -= it.value();
            b.summary = studentBalance(b.sessions, b.money, b.hourlyFee);
            rebrief(&*e);
        }
    }
    if (changed.empty())
        return true;

    // A changed student is read again whole, with his sessions from today on as of today; one
    // that left the students in training, or was removed, is not read and so leaves the list.
    std::vector<StudentBalance> fresh;
    StudentFilter filter{StudentFilter::Changed, 0};
    filter.since = m_next;
    filter.itemsApart = m_itemsApart;
    if (!forEachStudentBalance(db, filter, today, [&fresh](const StudentBalance &b) {
            fresh.push_back(b); // in ID order
            return true;
        }))
        return false;
    // Most often the changed students were listed and still are (a receipt, a booking): each one
    // takes his own place.
    bool inPlace = fresh.size() == changed.size();
    for (std::size_t i = 0; inPlace && i < fresh.size(); ++i)
        inPlace = fresh[i].id == changed[i] && find(changed[i]) != m_entries.end();
    if (inPlace) {
        for (StudentBalance &b : fresh) {
            const auto e = find(b.id);
            m_pool[e->slot] = std::move(b);
            rebrief(&*e);
        }
        return true;
    }
    // Else one pass in ID order: the kept entries without the changed students, the fresh ones
    // among them.
    std::vector<Entry> merged;
    merged.reserve(m_entries.size() + fresh.size());
    auto f = fresh.cbegin();
    auto g = changed.cbegin();
    for (Entry &e : m_entries) {
        for (; f != fresh.cend() && f->id < e.id; ++f)
            merged.push_back(keep(*f));
        for (; g != changed.cend() && *g < e.id; ++g) {
        }
        if (g != changed.cend() && *g == e.id)
            m_free.push_back(e.slot);
        else
            merged.push_back(std::move(e));
    }
    for (; f != fresh.cend(); ++f)
        merged.push_back(keep(*f));
    m_entries = std::move(merged);
    return true;
}

} // namespace accounting
