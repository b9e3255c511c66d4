#pragma once
#include "balance.h"

#include <cstdint>
#include <vector>

class Database;

namespace accounting {

// The students in training with their balances, kept in memory from one reading to the next, so
// that a list opened again costs what changed instead of every student. A reading takes, in one
// snapshot of the books, only the students whose sums or listed columns changed since the last
// one (the stamps of student_sums_schema) and, when the day has moved on, the sessions that have
// passed from "from today on" to given since. The first reading, a reading on another database,
// an earlier day or many changes read every student as forEachStudentBalance does.
class KeptBalances
{
public:
    // More changed students than this are read as a whole list (one pass beats many probes).
    static constexpr int kMostChanged = 2000;

    // A kept student in brief, in ID order: what a list shows and decides from, without reading
    // the whole balance (which student(entry) gives).
    struct Entry {
        int id = 0;
        bool fits = true;    // BalanceSummary::fits
        bool debtor = false; // BalanceSummary::debtor()
        bool male = false;
        int regDate = 0;
        qint64 debit = 0;  // BalanceSummary::Debit
        qint64 credit = 0; // BalanceSummary::Credit
        QString name;
        QString family;
        QString tel;
        std::uint32_t slot = 0;
    };

    // A balance in brief (slot 0).
    static Entry briefOf(const StudentBalance &b);

    // Brings the kept students up to the database's state on today (itemsApart as
    // StudentFilter::itemsApart). False on a database error (what was kept is dropped).
    bool read(Database &db, int today, bool itemsApart);
    // The students in training after the last reading, in ID order, and each one's balance with
    // the same values forEachStudentBalance(ActiveOnly, itemsApart) gives.
    const std::vector<Entry> &entries() const { return m_entries; }
    const StudentBalance &student(const Entry &e) const { return m_pool[e.slot]; }

    // Drops what is kept: the next reading reads every student.
    void clear();

    // How the last reading went (for tests and the benchmark): whether it read every student,
    // and how many changed students it read again.
    bool lastReadWhole() const { return m_lastWhole; }
    int lastChanged() const { return m_lastChanged; }
    // The stamp the next reading takes changes from (-1: nothing kept).
    qint64 nextStamp() const { return m_next; }

private:
    bool readWhole(Database &db, int today, bool itemsApart);
    bool readChanges(Database &db, int today, bool *whole);
    std::vector<Entry>::iterator find(int id); // the entry of a student code, or the end
    Entry keep(const StudentBalance &b);       // into a free slot of the pool
    void rebrief(Entry *e) const;        // again from its balance in the pool

    QString m_location; // the database (its file or server database) the students were read from
    int m_today = 0;
    bool m_itemsApart = true;
    qint64 m_next = -1; // the first stamp the last reading had not seen; -1: nothing kept
    std::vector<Entry> m_entries;      // by ID
    std::vector<StudentBalance> m_pool; // the balances, by Entry::slot
    std::vector<std::uint32_t> m_free; // slots of the pool no entry uses
    bool m_lastWhole = false;
    int m_lastChanged = 0;
};

} // namespace accounting
