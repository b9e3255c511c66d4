#pragma once
#include "balance.h"

#include <functional>
#include <map>

class Database;

namespace accounting {

// The students in training with their balances, kept in memory from one reading to the next, so
// that a list opened again costs what changed instead of every student. A reading takes, in one
// snapshot of the books, only the students whose sums or listed columns changed since the last
// one (the stamps of student_sums_schema) and, when the day has moved on, the sessions that have
// passed from "from today on" to given since. The first reading, a reading on another database
// or connection, an earlier day or many changes read every student as forEachStudentBalance does.
class KeptBalances
{
public:
    // More changed students than this are read as a whole list (one pass beats many probes).
    static constexpr int kMostChanged = 2000;

    // Calls back every student in training with his balance on today, in ID order, with the
    // same values forEachStudentBalance(ActiveOnly, itemsApart) gives; the callback returns false
    // to stop. False on a database error (what was kept is dropped).
    bool forEachActive(Database &db, int today, bool itemsApart,
                       const std::function<bool(const StudentBalance &)> &callback);

    // Drops what is kept: the next reading reads every student.
    void clear();

    // How the last reading went (for tests and the benchmark): whether it read every student,
    // and how many changed students it read again.
    bool lastReadWhole() const { return m_lastWhole; }
    // The stamp the next reading takes changes from (-1: nothing kept).
    qint64 nextStamp() const { return m_next; }
    int lastChanged() const { return m_lastChanged; }

private:
    bool read(Database &db, int today, bool itemsApart);
    bool readWhole(Database &db, int today, bool itemsApart);
    bool readChanges(Database &db, int today, bool *whole);

    const Database *m_db = nullptr;
    QString m_connection;
    int m_today = 0;
    bool m_itemsApart = true;
    qint64 m_next = -1; // the first stamp the last reading had not seen; -1: nothing kept
    std::map<int, StudentBalance> m_students; // by ID
    bool m_lastWhole = false;
    int m_lastChanged = 0;
};

} // namespace accounting
