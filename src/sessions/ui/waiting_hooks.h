#pragma once
#include <QSet>
#include <QtGlobal>
#include <functional>

class Database;
class Prompter;
class QWidget;

// What the waiting list (src/waiting, a layer above) lends the board, the daily book and the
// allocation window: the marks of free slots that have candidates (one read per month or day
// shown), the candidates' dialog of a slot and the fill of an
// educator's free slots from the list. Hooks left unset (a program or test without
// the waiting list) leave the marks and the commands without effect.
namespace sessions {

// The waiting list's right (waiting::kRight): its window and the allocation window's button.
constexpr int kWaitingListRight = 154;

// The colour of a free slot that has waiting candidates (0xRRGGBB).
constexpr quint32 kWaitingMarkColour = 0xFFC870;

struct WaitingHooks {
    // Free slots of an educator's month with candidates, as day * 10 + position.
    std::function<QSet<int>(Database &db, int educatorId, int year, int month)> monthMarks;
    // Free slots of a day with candidates, as educatorId * 10 + position.
    std::function<QSet<qint64>(Database &db, int date)> dayMarks;
    // Shows the candidates of a slot and books the chosen one; true when a session was booked.
    std::function<bool(QWidget *parent, Database &db, Prompter &prompter, int educatorId, int date, int position)>
        offerSlot;
    // Books waiting students into an educator's free slots from fromDate to toDate (the
    // allocation window's button; confirm asks before each); the number of sessions booked, its
    // messages shown on the way.
    std::function<int(Database &db, Prompter &prompter, int educatorId, int fromDate, int toDate, bool confirm)>
        fillFromList;

    static WaitingHooks &current();
};

inline qint64 dayMarkKey(int educatorId, int position)
{
    return qint64(educatorId) * 10 + position;
}

} // namespace sessions
