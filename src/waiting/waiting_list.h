#pragma once
#include "sessions/booking.h"

#include <QString>
#include <QVector>

class Database;
class Prompter;

// The waiting list: students' wishes for sessions in slots that free up (tWaitList), the
// candidates of free slots (the wishes that fit, passed through the booking's own checks without
// asking anything) and the booking of a chosen candidate through the board's add procedure, which
// counts the wish down in the same transaction.
namespace waiting {

constexpr int kRight = 154; // the waiting list's window and its commands

// A student's wish.
struct Wish {
    int id = 0;
    int studentId = 0;
    QVector<int> educatorIds; // empty: any educator of carType (empty carType: any educator)
    QString carType;
    int weekdays = 0;  // bit 0 Saturday .. bit 6 Friday; 0: any day
    int positions = 0; // bit 0 position 1 .. bit 7 position 8; 0: any position
    int fromDate = 0;  // 0: open
    int toDate = 0;    // 0: open
    int wanted = 1;
    int remaining = 1;
    QString note;
    int wishDate = 0; // set by addWish from the Clock
    int wishTime = 0; // hhmmss
    int userId = 0;
};

// ",3,7," for {3, 7}; the list read back in its order, ignoring what is not a number.
QString educatorListText(const QVector<int> &ids);
QVector<int> parseEducatorList(const QString &text);
// The bit of a date's weekday in Wish::weekdays (0 for a date without a weekday).
int weekdayBit(int date);

// A free slot of an educator: the educator's fields the fit and the sex rule need.
struct FreeSlot {
    int educatorId = 0;
    bool educatorMale = true;
    bool allowFemale = true;
    QString carType;
    int date = 0;
    int position = 0; // 1..8
    int startTime = 0;
    int endTime = 0;
};

// Whether the wish asks for this slot: educator (listed, or of the wish's car type), weekday,
// position and date range; a wish with nothing remaining fits nothing.
bool wishFits(const Wish &wish, const FreeSlot &slot);

// Stores a new wish (ID, wish date and time, user taken here). Refused with 15520 without a
// student or an educator choice that cannot be met, 15521 for a date range ending before it
// starts, 15522 for a session count below 1; database error otherwise.
Outcome addWish(Database &db, Wish &wish);
bool removeWish(Database &db, int wishId);

// A row of the list window and the admin tool.
struct WishRow {
    Wish wish;
    QString studentName; // "Name Family"
    QString educators;   // the wanted educators' names, or the car type's text
};
struct WishFilter {
    int studentId = 0;  // 0: every student
    int educatorId = 0; // 0: any; else the wishes this educator can meet
    QString text;       // a part of the student's name or the note
    bool openOnly = true;
};
// The wishes in wish order (date, time, ID); false on a database error.
bool readWishes(Database &db, const WishFilter &filter, QVector<WishRow> &rows);

// A candidate of a slot: the wish and its student.
struct Candidate {
    int wishId = 0;
    int studentId = 0;
    QString name;
    QString family;
    bool male = true;
    qint64 debit = 0;
    int remaining = 0;
    int wishDate = 0;
    int wishTime = 0;
    QString note;

    QString fullName() const { return name + QLatin1Char(' ') + family; }
};

// The candidates of each slot, in wish order, from one read of the open wishes and one of the
// wishing students' sessions over the slots' dates. A candidate passes the booking's checks as
// they stand without a question: the right to add sessions, no past day, the debt rule (a debtor
// drops out when debts are forbidden), the sex rule, and no session of the student's own that
// overlaps the slot. out[i] belongs to freeSlots[i]; false on a database error.
// The admin tool lists the candidates without a logged-in user (AdminTool skips the right).
enum class RightCheck { CurrentUser, AdminTool };
bool findCandidates(Database &db, const QVector<FreeSlot> &freeSlots, QVector<QVector<Candidate>> &out,
                    RightCheck rightCheck = RightCheck::CurrentUser);

// The free slots of a day (every active educator's open, untaken positions) with the educators'
// car types; false on a database error.
bool freeSlotsOfDay(Database &db, int date, QVector<FreeSlot> &freeSlots);
// The free slots of an educator's month on the board; false on a database error.
bool freeSlotsOfMonth(Database &db, int educatorId, int year, int month, QVector<FreeSlot> &freeSlots);

// The slot of an educator's position on a date (its times from the month's shift); false when
// the educator or the shift is missing.
bool slotAt(Database &db, int educatorId, int date, int position, FreeSlot &slot);

// Books the candidate through the board's add procedure (sessions::addFromBoard, with its checks,
// questions and the slot's lock) and, in the same transaction, counts the wish down (removed at
// zero). A slot another workstation filled meanwhile comes back SlotTaken with nothing written.
sessions::AddResult bookCandidate(Database &db, const FreeSlot &slot, int wishId, Prompter &prompter);

// Smart allocation from the list: each free slot, in the order given, goes to its first candidate
// (oldest wish) whose wish still has sessions left in this run, booked through bookCandidate. A
// student is never given two overlapping slots in one run; a candidate the booking refuses (its
// message shown by the booking) gives way to the next of the slot and is not proposed again in
// this run, as the refusals (booking permission, debt, a wish gone) are the student's; a slot
// another workstation filled meanwhile is skipped without a message. With confirm each proposal
// is asked (15541: Yes books, No the next candidate, Cancel ends). Needs kRight and the right to
// add sessions (14062).
struct FillResult {
    enum class Status {
        Done,          // every slot was tried
        Ended,         // the user answered Cancel; booked holds what was booked before
        Refused,       // a right was missing (message shown); nothing booked
        DatabaseError, // reported with 14001; booked holds what was stored before
    };
    Status status = Status::Done;
    int booked = 0;
};
FillResult fillSlots(Database &db, const QVector<FreeSlot> &freeSlots, bool confirm, Prompter &prompter);
// fillSlots over an educator's free slots from fromDate (never before today) to toDate, in date
// and position order, as freeSlotsOfMonth gives them for each month of the period.
FillResult fillFromWaitingList(Database &db, int educatorId, int fromDate, int toDate, bool confirm,
                               Prompter &prompter);

} // namespace waiting
