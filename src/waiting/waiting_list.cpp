/*
 * Keeps students' session wishes in tWaitList and turns them into bookings. addWish checks and
 * inserts a wish, readWishes lists wishes with names and filters, and findCandidates matches the
 * open wishes against free slots built by freeSlotsOfDay, freeSlotsOfMonth or slotAt.
 * bookCandidate books one candidate through sessions::addFromBoard and counts the wish down in the
 * same write. fillSlots and fillFromWaitingList check the rights and then run fill, which walks
 * slots and candidates. The wish order (WishDate, WishTime, ID), shared by readWishes and
 * findCandidates, decides which student a slot is offered to first.
 */
#include "waiting_list.h"

#include "base/clock.h"
#include "base/persian_text.h"
#include "base/prompter.h"
#include "base/settings.h"
#include "calendar/solar_date.h"
#include "data/database.h"
#include "data/people.h"
#include "sessions/board_month.h"
#include "sessions/daily_book.h"
#include "sessions/rights.h"
#include "sessions/session_codes.h"
#include "sessions/time_sheet.h"
#include "base/texts.h"
#include "users/permissions.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace waiting {

namespace {

// The rows the board's own overlap check reads for a student (addFromBoard): every row but the
// cancellations' range of codes.
const char *const kOverlapRows = "TransactID NOT BETWEEN 2000 AND 2999";

// Car types are compared through this key, trimmed and normalized, so " X" and "X" match; an empty
// key means no car type was given.
QString carKey(const QString &carType)
{
    return normalizeText(carType.trimmed());
}

} // namespace

// Each ID sits between two commas: {3, 7} gives ",3,7,". An empty list gives an empty string, not
// a lone comma.
QString educatorListText(const QVector<int> &ids)
{
    if (ids.isEmpty())
        return QString();
    QString out = QStringLiteral(",");
    for (int id : ids)
        out += QString::number(id) + QLatin1Char(',');
    return out;
}

QVector<int> parseEducatorList(const QString &text)
{
    QVector<int> out;
    // SkipEmptyParts drops the empty pieces left by the outer commas. "3,x,-2,3,7" gives {3, 7}:
    // non-numbers, zero or negative IDs and repeats are dropped, and first occurrences keep their
    // order.
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok && id > 0 && !out.contains(id))
            out << id;
    }
    return out;
}

// A weekday w gives bit 1 << w (weekday 2 gives 4). A negative weekday gives 0, which no non-zero
// weekday mask accepts.
int weekdayBit(int date)
{
    const int w = SolarDate::Weekday(date);
    return w < 0 ? 0 : 1 << w;
}

namespace {

// wishFits with the car keys and the slot's weekday worked out once by the caller.
bool fits(const Wish &wish, const QString &wishCar, const FreeSlot &slot, const QString &slotCar, int slotWeekday)
{
    // A spent wish fits nothing, so a wish whose count reached zero is never offered again.
    if (wish.remaining <= 0)
        return false;
    // A listed educator takes precedence over the car type, which is read only when the list is
    // empty. An empty wish car accepts every slot.
    if (!wish.educatorIds.isEmpty()) {
        if (!wish.educatorIds.contains(slot.educatorId))
            return false;
    } else if (!wishCar.isEmpty() && wishCar != slotCar) {
        return false;
    }
    // Example: weekdays 0b101 (bits 0 and 2) and a slot whose weekday bit is 4 gives 4 & 5 = 4, so
    // the slot passes.
    if (wish.weekdays != 0 && (wish.weekdays & slotWeekday) == 0)
        return false;
    // Position p maps to bit p - 1, so position 3 tests bit 4. A slot with a position below 1
    // fails whenever any position is asked for.
    if (wish.positions != 0 && (slot.position < 1 || (wish.positions & (1 << (slot.position - 1))) == 0))
        return false;
    // A zero date bound leaves that side open. Both bounds are inclusive.
    if (wish.fromDate != 0 && slot.date < wish.fromDate)
        return false;
    if (wish.toDate != 0 && slot.date > wish.toDate)
        return false;
    return true;
}

} // namespace

// Builds both car keys and the weekday bit on every call. findCandidates calls fits directly with
// these values worked out once per wish and once per slot.
bool wishFits(const Wish &wish, const FreeSlot &slot)
{
    return fits(wish, carKey(wish.carType), slot, carKey(slot.carType), weekdayBit(slot.date));
}

Outcome addWish(Database &db, Wish &wish)
{
    // Every check runs before anything is written, so a refused wish leaves the table as it was.
    if (wish.studentId <= 0 || !findPerson(db, PersonKind::Student, wish.studentId))
        return Outcome::refused(15520, texts::TitleWarning, Icon::Exclamation);
    if (wish.fromDate != 0 && wish.toDate != 0 && wish.toDate < wish.fromDate)
        return Outcome::refused(15521, texts::TitleWarning, Icon::Exclamation);
    if (wish.wanted < 1)
        return Outcome::refused(15522, texts::TitleWarning, Icon::Exclamation);
    // remaining always starts at wanted, whatever the caller put in it.
    wish.remaining = wish.wanted;
    wish.wishDate = SolarDate::TodayValue();
    const QTime now = Clock::current().time();
    // Packed as hhmmss: 9:05:07 gives 90507, so comparing the numbers compares the times.
    wish.wishTime = now.hour() * 10000 + now.minute() * 100 + now.second();
    wish.userId = LoginState::current().userId;
    // The transaction and the Students lock come before the ID is read, so the MAX + 1 read and
    // the insert happen under that lock.
    Transaction tx(db);
    if (!tx.ok() || !db.lock(Database::Lock::Students))
        return Outcome::databaseError();
    // COALESCE gives 1 on an empty table.
    const int id = db.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM tWaitList")).toInt();
    // The note is cut to 255 characters and the car type is trimmed; the educator list is stored
    // in its comma form.
    if (id <= 0
        || !db.exec(QStringLiteral("INSERT INTO tWaitList (ID, StudentID, EducatorIDs, CarType, Weekdays, Positions, "
                                   "FromDate, ToDate, Wanted, Remaining, Description, WishDate, WishTime, UserID) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {id, wish.studentId, educatorListText(wish.educatorIds), wish.carType.trimmed(), wish.weekdays,
                     wish.positions, wish.fromDate, wish.toDate, wish.wanted, wish.remaining,
                     wish.note.left(255), wish.wishDate, wish.wishTime, wish.userId})
        || !tx.commit())
        return Outcome::databaseError();
    // The caller's wish gets its ID only after the commit succeeded.
    wish.id = id;
    return Outcome::done();
}

// Deletes by ID alone, whether or not the wish still has sessions left.
bool removeWish(Database &db, int wishId)
{
    return db.exec(QStringLiteral("DELETE FROM tWaitList WHERE ID = ?"), {wishId});
}

namespace {

// The column order must match the indexes in wishOf. Extra columns a query appends start at index
// kWishColumnCount.
const char *const kWishColumns = "w.ID, w.StudentID, w.EducatorIDs, w.CarType, w.Weekdays, w.Positions, w.FromDate, "
                                 "w.ToDate, w.Wanted, w.Remaining, w.Description, w.WishDate, w.WishTime, w.UserID";
constexpr int kWishColumnCount = 14;

Wish wishOf(const QSqlQuery &q)
{
    Wish w;
    w.id = q.value(0).toInt();
    w.studentId = q.value(1).toInt();
    w.educatorIds = parseEducatorList(q.value(2).toString());
    w.carType = q.value(3).toString();
    w.weekdays = q.value(4).toInt();
    w.positions = q.value(5).toInt();
    w.fromDate = q.value(6).toInt();
    w.toDate = q.value(7).toInt();
    w.wanted = q.value(8).toInt();
    w.remaining = q.value(9).toInt();
    w.note = q.value(10).toString();
    w.wishDate = q.value(11).toInt();
    w.wishTime = q.value(12).toInt();
    w.userId = q.value(13).toInt();
    return w;
}

// Oldest wish first; the ID breaks ties between wishes stored in the same second.
const QString kWishOrder = QStringLiteral(" ORDER BY w.WishDate, w.WishTime, w.ID");

} // namespace

// The open-only and student filters go into the SQL. The educator and text filters are applied row
// by row afterwards, since they need the parsed educator list and normalized text.
bool readWishes(Database &db, const WishFilter &filter, QVector<WishRow> &rows)
{
    rows.clear();
    QHash<int, QString> educatorNames;
    {
        // All educator names are read once into a hash, so building each row's educator text needs
        // no further query.
        QSqlQuery e;
        if (!db.exec(QStringLiteral("SELECT ID, Name, Family FROM tEducators"), {}, &e))
            return false;
        while (e.next())
            educatorNames.insert(e.value(0).toInt(), e.value(1).toString() + QLatin1Char(' ') + e.value(2).toString());
    }
    // The LEFT JOIN keeps a wish whose student row is missing; its studentName is then just " ".
    QString sql = QStringLiteral("SELECT ") + QLatin1String(kWishColumns)
                  + QStringLiteral(", s.Name, s.Family FROM tWaitList w LEFT JOIN tStudents s ON s.ID = w.StudentID "
                                   "WHERE 1 = 1");
    QVariantList params;
    if (filter.openOnly)
        sql += QStringLiteral(" AND w.Remaining > 0");
    if (filter.studentId > 0) {
        sql += QStringLiteral(" AND w.StudentID = ?");
        params << filter.studentId;
    }
    QString educatorCar;
    // Read once, before the loop. An educator that is not found gives an empty car.
    if (filter.educatorId > 0)
        educatorCar = db.scalar(QStringLiteral("SELECT CarType FROM tEducators WHERE ID = ?"), {filter.educatorId}).toString();
    QSqlQuery q;
    if (!db.exec(sql + kWishOrder, params, &q))
        return false;
    const QString text = normalizeText(filter.text.trimmed());
    while (q.next()) {
        WishRow r;
        r.wish = wishOf(q);
        r.studentName = q.value(kWishColumnCount).toString() + QLatin1Char(' ') + q.value(kWishColumnCount + 1).toString();
        if (filter.educatorId > 0) {
            // A wish listing {3, 7} meets only educators 3 and 7, whatever their car. A wish with
            // no list meets any educator when its car is empty, otherwise only one whose car key
            // is the same.
            const bool meets = r.wish.educatorIds.isEmpty()
                                   ? carKey(r.wish.carType).isEmpty() || carKey(r.wish.carType) == carKey(educatorCar)
                                   : r.wish.educatorIds.contains(filter.educatorId);
            if (!meets)
                continue;
        }
        // Both sides are normalized, and the text may match either the student's name or the note.
        if (!text.isEmpty() && !normalizeText(r.studentName).contains(text)
            && !normalizeText(r.wish.note).contains(text))
            continue;
        QStringList names;
        // Each ID is shown as "(3) Name Family". An ID missing from tEducators shows as "(3) "
        // only.
        for (int id : r.wish.educatorIds)
            names << QStringLiteral("(%1) ").arg(id) + educatorNames.value(id);
        // With no listed educators the text is message 15530 when there is also no car type,
        // otherwise 15531 filled with the car type.
        r.educators = names.isEmpty() ? (r.wish.carType.trimmed().isEmpty() ? texts::get(15530)
                                                                            : texts::get(15531).arg(r.wish.carType))
                                      : names.join(QStringLiteral("، "));
        rows << r;
    }
    return true;
}

bool findCandidates(Database &db, const QVector<FreeSlot> &freeSlots, QVector<QVector<Candidate>> &out,
                    RightCheck rightCheck)
{
    out.clear();
    // out is sized before any early return, so out[i] exists for every slot even when it stays
    // empty.
    out.resize(freeSlots.size());
    // Without the right to add sessions every slot gets an empty list and the call still succeeds.
    // AdminTool skips this check.
    if (freeSlots.isEmpty()
        || (rightCheck == RightCheck::CurrentUser && !users::hasPermission(sessions::RightAddSession)))
        return true;
    // Past slots are left out. first and last span only today's and later dates: with slots on T -
    // 1, T + 2 and T + 5, first is T + 2 and last is T + 5.
    const int today = SolarDate::TodayValue();
    int first = 0, last = 0;
    for (const FreeSlot &s : freeSlots) {
        if (s.date < today)
            continue;
        first = first == 0 ? s.date : std::min(first, s.date);
        last = std::max(last, s.date);
    }
    // first stays 0 only when every slot is in the past.
    if (first == 0)
        return true;

    // The open wishes whose range meets the freeSlots' dates, with their students, in wish order.
    struct Open {
        Wish wish;
        QString car; // the wish's car key
        Candidate candidate;
    };
    QVector<Open> wishes;
    QSqlQuery q;
    // Keeps wishes whose range meets [first, last], where zero is open; the parameters bind last
    // first, then first. The inner JOIN drops wishes without a student row.
    if (!db.exec(QStringLiteral("SELECT ") + QLatin1String(kWishColumns)
                     + QStringLiteral(", s.Name, s.Family, s.Sex, s.Debit FROM tWaitList w "
                                      "JOIN tStudents s ON s.ID = w.StudentID WHERE w.Remaining > 0 "
                                      "AND (w.FromDate = 0 OR w.FromDate <= ?) AND (w.ToDate = 0 OR w.ToDate >= ?)")
                     + kWishOrder,
                 {last, first}, &q))
        return false;
    // The debt rule is applied once per wish here, not once per slot.
    const bool forbidDebt = settings::flag(QStringLiteral("ExcDebitForbid"));
    while (q.next()) {
        Open o;
        o.wish = wishOf(q);
        o.car = carKey(o.wish.carType);
        Candidate &c = o.candidate;
        c.wishId = o.wish.id;
        c.studentId = o.wish.studentId;
        c.name = q.value(kWishColumnCount).toString();
        c.family = q.value(kWishColumnCount + 1).toString();
        c.male = q.value(kWishColumnCount + 2).toBool();
        c.debit = q.value(kWishColumnCount + 3).toLongLong();
        c.remaining = o.wish.remaining;
        c.wishDate = o.wish.wishDate;
        c.wishTime = o.wish.wishTime;
        c.note = o.wish.note;
        if (forbidDebt && c.debit > 0)
            continue;
        wishes << o;
    }
    // Releases the result set so the same query object can run the timesheet read.
    q.finish();
    if (wishes.isEmpty())
        return true;

    // The wishing students' own rows over those dates, for the overlap check: the dates' rows
    // read by the date index (a few hundred a day) and kept for the wishing students only; asking
    // the database for the wishing students' rows instead walks each one's whole history.
    struct Busy {
        int date, start, end;
    };
    // Each wishing student gets an empty entry up front, so a found entry means the student is one
    // of them.
    QHash<int, QVector<Busy>> busy;
    for (const Open &o : wishes)
        busy.insert(o.candidate.studentId, {});
    // The date index limits the read to the slots' span; kOverlapRows leaves out the same code
    // range the board's own check ignores.
    if (!db.exec(QStringLiteral("SELECT StudentID, Date, StartTime, EndTime FROM tTimeSheet "
                                "WHERE Date BETWEEN ? AND ? AND StudentID > 0 AND ")
                     + QLatin1String(kOverlapRows),
                 {first, last}, &q))
        return false;
    // Rows of students without an open wish are dropped here.
    while (q.next()) {
        const auto it = busy.find(q.value(0).toInt());
        if (it != busy.end())
            it->append({q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()});
    }

    for (int i = 0; i < freeSlots.size(); ++i) {
        const FreeSlot &s = freeSlots.at(i);
        if (s.date < today)
            continue;
        // Because wishes come in wish order, a student with several fitting wishes is offered once
        // per slot, carrying the oldest wish's ID and count.
        QSet<int> offered; // one offer a student and slot, from the oldest wish
        const QString slotCar = carKey(s.carType);
        const int slotWeekday = weekdayBit(s.date);
        for (const Open &o : wishes) {
            if (!fits(o.wish, o.car, s, slotCar, slotWeekday))
                continue;
            // Only Allowed passes; any other verdict drops the candidate for this slot without
            // asking anything.
            if (sessions::sexRule(o.candidate.male, s.educatorMale, s.allowFemale) != sessions::SexRule::Allowed)
                continue;
            const auto it = busy.constFind(o.candidate.studentId);
            bool overlaps = false;
            // Only the student's rows on the slot's own date are compared with the slot's times.
            if (it != busy.constEnd())
                for (const Busy &b : *it)
                    overlaps = overlaps
                               || (b.date == s.date && sessions::intervalsOverlap(b.start, b.end, s.startTime, s.endTime));
            if (overlaps)
                continue;
            if (!offered.contains(o.candidate.studentId)) {
                offered.insert(o.candidate.studentId);
                out[i] << o.candidate;
            }
        }
    }
    return true;
}

namespace {

// The defaults (male, women allowed, no car) are what QHash::value gives for an educator missing
// from the hash.
struct EducatorFields {
    bool male = true;
    bool allowFemale = true;
    QString carType;
};

bool readEducatorFields(Database &db, int educatorId, QHash<int, EducatorFields> &out)
{
    QSqlQuery q;
    // A given ID is read whether or not the educator is active; 0 reads every active educator.
    const QString where = educatorId > 0 ? QStringLiteral(" WHERE ID = ?") : QStringLiteral(" WHERE Active <> 0");
    if (!db.exec(QStringLiteral("SELECT ID, Sex, AllowFemale, CarType FROM tEducators") + where,
                 educatorId > 0 ? QVariantList{educatorId} : QVariantList{}, &q))
        return false;
    while (q.next())
        out.insert(q.value(0).toInt(), {q.value(1).toBool(), q.value(2).toBool(), q.value(3).toString()});
    return true;
}

FreeSlot slotOf(int educatorId, const EducatorFields &e, int date, int position, int start, int end)
{
    FreeSlot s;
    s.educatorId = educatorId;
    s.educatorMale = e.male;
    s.allowFemale = e.allowFemale;
    s.carType = e.carType;
    s.date = date;
    s.position = position;
    s.startTime = start;
    s.endTime = end;
    return s;
}

} // namespace

// A cell counts as free when it is not a rest, has a start time and holds no session, and only
// rows whose educator has a shift are read. An educator in the day book but not read as active
// gets the default fields.
bool freeSlotsOfDay(Database &db, int date, QVector<FreeSlot> &freeSlots)
{
    freeSlots.clear();
    sessions::DayBook book;
    QHash<int, EducatorFields> educators;
    if (!sessions::loadDayBook(db, date, sessions::BookFilter(), book) || !readEducatorFields(db, 0, educators))
        return false;
    for (const sessions::DayBookRow &r : book.rows) {
        if (!r.shift.exists)
            continue;
        for (const sessions::DayBookCell &c : r.cells)
            if (!c.rest && c.startTime > 0 && !c.hasSession())
                freeSlots << slotOf(r.educator.id, educators.value(r.educator.id), date, c.position, c.startTime, c.endTime);
    }
    return true;
}

bool freeSlotsOfMonth(Database &db, int educatorId, int year, int month, QVector<FreeSlot> &freeSlots)
{
    freeSlots.clear();
    QHash<int, EducatorFields> educators;
    if (!readEducatorFields(db, educatorId, educators))
        return false;
    // An unknown educator yields no slots, and the call still succeeds.
    if (!educators.contains(educatorId))
        return true;
    CWorkTimeSet shifts(db);
    const sessions::MonthShift shift = sessions::monthShift(shifts, educatorId, year, month);
    QVector<sessions::BoardRow> rows;
    if (!sessions::readBoardRows(db, educatorId, year, month, rows))
        return false;
    // Today's date is passed so that past cells are flagged and then skipped below.
    const sessions::BoardMonth board = sessions::buildBoardMonth(
        educatorId, year, month, shift, rows, sessions::BoardOptions(), SolarDate::TodayValue());
    for (const sessions::BoardSlot &c : board.cells)
        if (c.kind == sessions::SlotKind::Open && !c.taken && !c.past)
            freeSlots << slotOf(educatorId, educators.value(educatorId), c.date, c.position, c.startTime, c.endTime);
    return true;
}

bool slotAt(Database &db, int educatorId, int date, int position, FreeSlot &slot)
{
    QHash<int, EducatorFields> educators;
    // Positions outside 1..kPositions, an unknown educator or a failed read all give false before
    // any shift is read.
    if (position < 1 || position > sessions::kPositions || !readEducatorFields(db, educatorId, educators)
        || !educators.contains(educatorId))
        return false;
    // The date is split only to find the month whose shift gives the position's times.
    int y = 0, m = 0, d = 0;
    SolarDate::SplitValue(date, y, m, d);
    CWorkTimeSet shifts(db);
    const sessions::MonthShift shift = sessions::monthShift(shifts, educatorId, y, m);
    if (!shift.exists || shift.isRest(position))
        return false;
    const sessions::SlotBounds b = shift.bounds(position);
    // slot is filled before the start time is checked, so the caller's slot changes even when the
    // result is false.
    slot = slotOf(educatorId, educators.value(educatorId), date, position, b.start, b.end);
    return b.start > 0;
}

sessions::AddResult bookCandidate(Database &db, const FreeSlot &slot, int wishId, Prompter &prompter)
{
    sessions::AddResult result;
    // The result starts as Refused, so the early return below reports a refusal, not a database
    // error.
    result.outcome = sessions::AddOutcome::Refused;
    // Finds nothing once the wish is gone or spent; the QVariant is then invalid.
    const QVariant studentId = db.scalar(QStringLiteral("SELECT StudentID FROM tWaitList WHERE ID = ? AND Remaining > 0"),
                                         {wishId});
    sessions::ActiveStudent student;
    if (!studentId.isValid() || !sessions::readActiveStudent(db, studentId.toInt(), student)) {
        prompter.show(15523, texts::TitleWarning, Icon::Exclamation); // the wish went meanwhile
        return result;
    }
    sessions::BoardCell cell;
    cell.educator.id = slot.educatorId;
    cell.educator.male = slot.educatorMale;
    cell.educator.allowFemale = slot.allowFemale;
    cell.date = slot.date;
    cell.startTime = slot.startTime;
    cell.endTime = slot.endTime;
    sessions::BoardState state;
    state.refresh = false;
    // The wish is counted down in the session's own transaction: both are written or neither.
    // The add procedure asks its questions (a debt, an overlap) before that transaction opens, so
    // no question waits with the database held.
    state.alsoWrite = [&db, wishId] {
        return db.exec(QStringLiteral("UPDATE tWaitList SET Remaining = Remaining - 1 WHERE ID = ? AND Remaining > 0"),
                       {wishId})
               && db.exec(QStringLiteral("DELETE FROM tWaitList WHERE ID = ? AND Remaining <= 0"), {wishId});
    };
    return sessions::addFromBoard(db, student, cell, state, prompter);
}

namespace {

// The booking's messages pass through, but for the slot filled meanwhile: the run skips that
// slot as the allocation does, without a message for each.
class SkipTakenSlots : public Prompter
{
public:
    // The inner prompter must outlive this wrapper, which holds only a reference to it.
    explicit SkipTakenSlots(Prompter &inner) : m_inner(inner) {}

protected:
    // That one message is answered Ok without reaching the inner prompter. Every other prompt goes
    // to showText with its text, title, icon, buttons and ID unchanged.
    Answer ask(const Prompt &p) override
    {
        if (p.messageId == 14026)
            return Answer::Ok;
        return m_inner.showText(p.text, p.titleId, p.icon, p.buttons, p.messageId);
    }

private:
    Prompter &m_inner;
};

bool mayFill(Prompter &prompter)
{
    // The second right is checked, with its message, only when the first is held.
    return users::require(kRight, prompter) && users::require(sessions::RightAddSession, prompter);
}

FillResult fill(Database &db, const QVector<FreeSlot> &freeSlots, bool confirm, Prompter &prompter)
{
    FillResult result;
    QVector<QVector<Candidate>> found;
    // Candidates are found once, before any booking, so they do not see this run's bookings; left,
    // given and refused carry that knowledge through the run.
    if (!findCandidates(db, freeSlots, found)) {
        prompter.databaseError();
        result.status = FillResult::Status::DatabaseError;
        return result;
    }
    SkipTakenSlots booking(prompter);
    QHash<int, int> left;                   // wish ID -> sessions left in this run
    QHash<int, QVector<FreeSlot>> given;    // student ID -> the slots booked for him in this run
    QSet<int> refused;                      // students the booking refused in this run
    for (int i = 0; i < freeSlots.size(); ++i) {
        const FreeSlot &s = freeSlots.at(i);
        for (const Candidate &c : found.at(i)) {
            // Starts from the count read with the candidates. A wish with 2 left is skipped after
            // two bookings in this run.
            const int remaining = left.value(c.wishId, c.remaining);
            if (remaining <= 0 || refused.contains(c.studentId))
                continue;
            // given[] adds an empty list for a student not yet booked; findCandidates' overlap
            // check cannot see slots booked during this run.
            const QVector<FreeSlot> &mine = given[c.studentId];
            if (std::any_of(mine.begin(), mine.end(), [&s](const FreeSlot &g) {
                    return g.date == s.date && sessions::intervalsOverlap(g.startTime, g.endTime, s.startTime, s.endTime);
                }))
                continue;
            if (confirm) {
                const Answer a = prompter.showText(texts::get(15541).arg(c.fullName(), SolarDate::ToText(s.date),
                                                                         sessions::clockText(s.startTime),
                                                                         sessions::clockText(s.endTime)),
                                                   texts::TitleMessage, Icon::Question, Buttons::YesNoCancel, 15541);
                // No moves on to the next candidate of the same slot; any answer other than Yes or
                // No ends the run.
                if (a == Answer::No)
                    continue;
                if (a != Answer::Yes) {
                    result.status = FillResult::Status::Ended;
                    return result;
                }
            }
            // The booking talks through SkipTakenSlots, so a slot filled meanwhile shows no
            // message.
            const sessions::AddResult r = bookCandidate(db, s, c.wishId, booking);
            if (r.outcome == sessions::AddOutcome::DatabaseError) {
                result.status = FillResult::Status::DatabaseError;
                return result;
            }
            if (r.outcome == sessions::AddOutcome::Added) {
                left.insert(c.wishId, remaining - 1);
                given[c.studentId] << s;
                ++result.booked;
                // The slot is filled, so no other candidate of it is tried.
                break;
            }
            // A slot taken meanwhile is dropped for everyone, and its student may still be offered
            // later slots.
            if (r.outcome == sessions::AddOutcome::SlotTaken)
                break;
            // Any other outcome counts as the student's refusal, and the student is left out of
            // every later slot of the run.
            refused.insert(c.studentId);
        }
    }
    return result;
}

} // namespace

FillResult fillSlots(Database &db, const QVector<FreeSlot> &freeSlots, bool confirm, Prompter &prompter)
{
    // The rights are checked before anything is read, and the refusal returns nothing booked.
    if (!mayFill(prompter))
        return {FillResult::Status::Refused, 0};
    return fill(db, freeSlots, confirm, prompter);
}

FillResult fillFromWaitingList(Database &db, int educatorId, int fromDate, int toDate, bool confirm,
                               Prompter &prompter)
{
    if (!mayFill(prompter))
        return {FillResult::Status::Refused, 0};
    // The start is clamped to today. When it then falls after toDate, no month is read and fill
    // runs on an empty list, returning Done with nothing booked.
    const int from = std::max(fromDate, SolarDate::TodayValue());
    QVector<FreeSlot> freeSlots;
    int year = 0, month = 0, day = 0, lastYear = 0, lastMonth = 0;
    SolarDate::SplitValue(from, year, month, day);
    SolarDate::SplitValue(toDate, lastYear, lastMonth, day);
    // Reads every month from the start's month to toDate's month, rolling month 12 over into month
    // 1 of the next year. A period from the 20th of month 5 to the 10th of month 7 reads months 5,
    // 6 and 7 and keeps only the slots within the dates.
    while (from <= toDate && year * 100 + month <= lastYear * 100 + lastMonth) {
        QVector<FreeSlot> ofMonth;
        if (!freeSlotsOfMonth(db, educatorId, year, month, ofMonth)) {
            prompter.databaseError();
            return {FillResult::Status::DatabaseError, 0};
        }
        for (const FreeSlot &s : ofMonth)
            if (s.date >= from && s.date <= toDate)
                freeSlots << s;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    // Sorts by date, then position. The sort is stable, so slots that compare equal keep the order
    // the months gave them.
    std::stable_sort(freeSlots.begin(), freeSlots.end(), [](const FreeSlot &a, const FreeSlot &b) {
        return a.date != b.date ? a.date < b.date : a.position < b.position;
    });
    return fill(db, freeSlots, confirm, prompter);
}

} // namespace waiting
