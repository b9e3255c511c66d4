/*
 * Carries out the board's cell commands: clicks, inserts, delay spreading, removal of temporary
 * rows, activation, blocking and unblocking of days, positions and single cells, code changes, and
 * month and year steps. Most commands first check that the board and cell are editable and that
 * the user holds the board right, then read the slot again, because the board may be stale. Writes
 * of new rows into slots run in a Transaction that first takes lockSlots and then counts the slot
 * again with slotRows, so writers using that lock cannot both fill one slot between check and
 * insert. Results come back as BoardAction or BlockResult, telling the caller whether to refill
 * the board or open the session dialog; every message goes through the Prompter.
 */
#include "board_commands.h"

#include "code_change.h"
#include "session_codes.h"
#include "time_sheet.h"

#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/month_layout.h"
#include "calendar/solar_date.h"
#include "data/database.h"
#include "data/date_range.h"
#include "users/permissions.h"

#include <QSqlQuery>
#include <algorithm>

namespace sessions {

namespace {

// Returns what users::require gives for the right's integer value, so each board command can stop
// on a false result.
bool require(BoardRight right, Prompter &prompter)
{
    return users::require(int(right), prompter);
}

// The slot's rows as the board shows them: the newest active row, else the newest inactive one.
struct SlotLookup {
    // False when the query failed; the other fields are then left at their defaults.
    bool ok = false;
    // Counts every slot-taking row, active or not, not only the one chosen for display.
    int rows = 0;
    int studentId = 0;
    QString studentName;
};

// Rows come in zkey order. A later row replaces the chosen one unless an active row is already
// chosen and the later one is inactive. Example: inactive A, active B, inactive C gives B;
// inactive A, inactive C gives C.
SlotLookup lookUpSlot(Database &db, int educatorId, int date, int startTime)
{
    SlotLookup s;
    QSqlQuery q;
    // Only the rows that take the slot: a cancelled session leaves it free.
    if (!db.exec(QStringLiteral("SELECT StudentID, StudentName, Active FROM tTimeSheet WHERE "
                                "EducatorID = ? AND Date = ? AND StartTime = ? AND ")
                     + slotTakingRows() + QStringLiteral(" ORDER BY zkey"),
                 {educatorId, date, startTime}, &q))
        return s;
    s.ok = true;
    bool shownActive = false;
    while (q.next()) {
        const bool active = q.value(2).toInt() != 0;
        ++s.rows;
        if (active || !shownActive) {
            s.studentId = q.value(0).toInt();
            s.studentName = q.value(1).toString();
            shownActive = shownActive || active;
        }
    }
    return s;
}

// The lock every writer of new rows into slots takes first inside its transaction: the new-session
// counter's row (storeNewSession takes its number from it).
bool lockSlots(Database &db)
{
    // The update writes intValue back unchanged, so no data moves; the point is the write on that
    // row, which a second transaction doing the same must wait on until the first ends.
    return db.exec(QStringLiteral("UPDATE tSetting SET intValue = intValue WHERE ID = ?"),
                   {int(CSettingSet::CounterNew)});
}

// Inside a transaction holding lockSlots: how many rows take the slot (-1 on an error).
int slotRows(Database &db, int educatorId, int date, int startTime)
{
    // Returns -1 both when the query fails and when it yields no row, so callers treat any
    // negative count as a database failure.
    QSqlQuery q;
    if (!db.exec(QStringLiteral("SELECT COUNT(*) FROM tTimeSheet WHERE EducatorID = ? AND Date = ? "
                                "AND StartTime = ? AND ")
                     + slotTakingRows(),
                 {educatorId, date, startTime}, &q)
        || !q.next())
        return -1;
    return q.value(0).toInt();
}

// Writes a row without a student, numbered from the blocking counter.
bool insertStudentless(Database &db, int educatorId, int date, const SlotBounds &b, int code)
{
    // An id of 0 means no number could be taken; nothing is written and the caller sees a failure.
    const int id = takeSessionId(db, CSettingSet::CounterBlocking);
    if (id == 0)
        return false;
    TimeSheetRow row;
    row.ID = id;
    row.StudentID = 0;
    row.EducatorID = educatorId;
    row.Date = date;
    row.StartTime = b.start;
    row.EndTime = b.end;
    row.Active = true;
    row.Delay = 0;
    // The row records the logged-in user and, in TransactID, the code given by the caller, such as
    // TimeRestriction for a block.
    row.UserID = LoginState::current().userId;
    row.TransactID = code;
    // The row is copied into a new record of the set and written by Update, whose result is the
    // function's result.
    CTimeSheetSet set(db);
    set.AddNew();
    set.CurrentRow() = row;
    return set.Update();
}

// The first row of the range that is not a TimeRestriction: its code and date, code 0 when none,
// -1 on an error.
std::pair<int, int> firstSession(Database &db, int educatorId, const DateRange &days,
                                 int startTime)
{
    // Rows coded TimeRestriction are passed over, so slots already blocked never refuse a new
    // block. A startTime of 0 covers every start time of the range. Ordering by date, start time
    // and zkey makes the returned row the earliest one.
    QSqlQuery q;
    QString sql = QStringLiteral("SELECT TransactID, Date FROM tTimeSheet WHERE EducatorID = ? AND ")
                  + days.condition() + QStringLiteral(" AND TransactID <> ?");
    QVariantList params = QVariantList{educatorId} + days.params() + QVariantList{int(TimeRestriction)};
    if (startTime > 0) {
        sql += QStringLiteral(" AND StartTime = ?");
        params << startTime;
    }
    sql += QStringLiteral(" ORDER BY Date, StartTime, zkey");
    if (!db.exec(sql, params, &q))
        return {-1, 0};
    if (!q.next())
        return {0, 0};
    return {q.value(0).toInt(), q.value(1).toInt()};
}

// Written: the row was inserted and committed. Taken: the slot held a row under the lock and
// nothing was written. Failed: a database step or the commit failed.
enum class Store { Written, Taken, Failed };

// One row without a student into an empty slot: under the lock, the slot checked again.
Store storeStudentless(Database &db, int educatorId, const BoardSlot &cell, int code)
{
    Transaction tx(db);
    if (!tx.ok() || !lockSlots(db))
        return Store::Failed;
    // Counted after the lock, so a row written since the board was drawn by another writer taking
    // the same lock is seen here.
    const int rows = slotRows(db, educatorId, cell.date, cell.startTime);
    if (rows < 0)
        return Store::Failed;
    if (rows > 0)
        return Store::Taken;
    if (!insertStudentless(db, educatorId, cell.date, {cell.startTime, cell.endTime}, code)
        || !tx.commit())
        return Store::Failed;
    return Store::Written;
}

// View-only boards and slots of any kind other than Open take no edit commands.
bool editable(const BoardContext &board, const BoardSlot &cell)
{
    return !board.state.viewOnly && cell.kind == SlotKind::Open;
}

} // namespace

// The order of the checks matters: a shown temporary row is deleted; otherwise the slot is read
// again; rows found there bring a warning naming the student; a cell shown as taken but now empty
// opens the session dialog; an empty slot is booked for the active student.
BoardClickResult boardClick(Database &db, const BoardContext &board, const BoardSlot &cell,
                            Prompter &prompter)
{
    BoardClickResult r;
    if (!editable(board, cell))
        return r;
    if (cell.hasRow() && cell.code == Temporary) {
        if (!require(BoardRight::DeleteTemporary, prompter))
            return r;
        deleteShownTemporary(db, cell, prompter);
        r.action = BoardAction::Refill;
        return r;
    }
    const SlotLookup slot = lookUpSlot(db, board.educator.id, cell.date, cell.startTime);
    if (!slot.ok) {
        prompter.databaseError();
        r.action = BoardAction::Refill;
        return r;
    }
    if (slot.rows > 0) {
        QString text = texts::get(14163);
        // Each '%' in the text becomes "(id) name" of the row lookUpSlot chose, e.g. "(42) name".
        text.replace(QLatin1Char('%'), QStringLiteral("(%1) %2").arg(slot.studentId).arg(slot.studentName));
        // Only Yes refills the board; any other answer leaves it as it is.
        if (prompter.showText(text, texts::TitleWarning, Icon::Exclamation, Buttons::YesNo, 14163)
            == Answer::Yes)
            r.action = BoardAction::Refill;
        return r;
    }
    if (cell.taken) {
        // The cell showed a row that has gone meanwhile.
        r.action = BoardAction::OpenSessionDialog;
        return r;
    }
    // Without an active student a click on an empty slot does nothing.
    if (board.student.id == 0)
        return r;
    BoardCell target;
    target.educator = board.educator;
    target.date = cell.date;
    target.startTime = cell.startTime;
    target.endTime = cell.endTime;
    // addFromBoard runs the booking checks; its refresh() alone decides whether the board is
    // refilled.
    r.add = addFromBoard(db, board.student, target, board.state, prompter);
    if (r.add.refresh())
        r.action = BoardAction::Refill;
    return r;
}

BoardAction boardInsert(Database &db, const BoardContext &board, const BoardSlot &cell,
                        Prompter &prompter)
{
    if (!editable(board, cell))
        return BoardAction::Nothing;
    // Both rights are needed; a refused first right stops the check before the second is asked.
    if (!require(BoardRight::SessionDialog, prompter) || !require(BoardRight::Change, prompter))
        return BoardAction::Nothing;
    const SlotLookup slot = lookUpSlot(db, board.educator.id, cell.date, cell.startTime);
    if (!slot.ok) {
        prompter.databaseError();
        return BoardAction::Refill;
    }
    // The cell showed no row but the slot now holds one: warn and refill rather than open the
    // dialog on stale data. A cell that showed a row opens the dialog even when rows are found.
    if (slot.rows > 0 && !cell.hasRow()) {
        prompter.show(14087, texts::TitleWarning, Icon::Exclamation);
        return BoardAction::Refill;
    }
    return BoardAction::OpenSessionDialog;
}

// Sets one Delay on every row of the educator's day that starts after startTime and carries one of
// the seven listed codes; rows with other codes, TimeRestriction among them, keep their delay.
// Returns the number of rows changed, or -1 when the transaction, the update or the commit fails.
int applyDelayToLaterSessions(Database &db, int educatorId, int date, int startTime, int delay)
{
    Transaction tx(db);
    QSqlQuery q;
    if (!tx.ok()
        || !db.exec(QStringLiteral("UPDATE tTimeSheet SET Delay = ?, UserID = ? WHERE EducatorID = ? "
                                   "AND Date = ? AND StartTime > ? AND TransactID IN (?, ?, ?, ?, ?, ?, ?)"),
                    {delay, LoginState::current().userId, educatorId, date, startTime, int(Booked),
                     int(Free), int(CancelledByEducator), int(StudentAbsent), int(EducatorAbsent),
                     int(Repairs), int(Temporary)},
                    &q))
        return -1;
    // Read before the commit, while the query still holds the update's count.
    const int changed = q.numRowsAffected();
    return tx.commit() ? changed : -1;
}

// A No answer returns 0 without touching the database, the same value as a run that changed no
// rows; -1 comes after the error message.
int offerDelayToLaterSessions(Database &db, int educatorId, int date, int startTime, int delay,
                              Prompter &prompter)
{
    if (prompter.show(14118, texts::TitleMessage, Icon::Question, Buttons::YesNo) != Answer::Yes)
        return 0;
    const int changed = applyDelayToLaterSessions(db, educatorId, date, startTime, delay);
    if (changed < 0)
        prompter.databaseError();
    return changed;
}

// Deletes by zkey but only while the row is still Temporary and held by the same student, so a row
// activated or given to another student since the board was drawn survives and message 14088 is
// shown. Returns true whenever the cell had a row, even after a database error.
bool deleteShownTemporary(Database &db, const BoardSlot &cell, Prompter &prompter)
{
    if (!cell.hasRow())
        return false;
    QSqlQuery q;
    if (!db.exec(QStringLiteral("DELETE FROM tTimeSheet WHERE zkey = ? AND TransactID = ? AND "
                                "StudentID = ?"),
                 {cell.key, int(Temporary), cell.studentId}, &q)) {
        prompter.databaseError();
        return true;
    }
    if (q.numRowsAffected() == 0)
        prompter.show(14088, texts::TitleMessage, Icon::Information);
    return true;
}

// Counts first so the question is skipped when the student has no temporary rows. Returns the rows
// removed, 0 when refused, empty or answered No, and -1 after any database error.
int deleteStudentTemporaries(Database &db, int studentId, Prompter &prompter)
{
    if (!require(BoardRight::DeleteTemporary, prompter) || studentId == 0)
        return 0;
    QSqlQuery q;
    if (!db.exec(QStringLiteral("SELECT COUNT(*) FROM tTimeSheet WHERE TransactID = ? AND StudentID = ?"),
                 {int(Temporary), studentId}, &q)
        || !q.next()) {
        prompter.databaseError();
        return -1;
    }
    const int count = q.value(0).toInt();
    // Ends the count query before the delete runs inside the transaction.
    q.finish();
    if (count == 0)
        return 0;
    if (prompter.show(14045, texts::TitleMessage, Icon::Question, Buttons::YesNo) != Answer::Yes)
        return 0;
    // The code condition spares rows activated elsewhere while the question was open.
    Transaction tx(db);
    QSqlQuery d;
    if (!tx.ok()
        || !db.exec(QStringLiteral("DELETE FROM tTimeSheet WHERE TransactID = ? AND StudentID = ?"),
                    {int(Temporary), studentId}, &d)) {
        prompter.databaseError();
        return -1;
    }
    const int removed = d.numRowsAffected();
    if (!tx.commit()) {
        prompter.databaseError();
        return -1;
    }
    return removed;
}

// Returns false only when nothing was tried: view-only board, right refused or no active student.
// Once activateTemporary runs the result is true, and a failure shows message 14025.
bool activateFromBoard(Database &db, const BoardContext &board, Prompter &prompter)
{
    if (board.state.viewOnly || !require(BoardRight::Activate, prompter) || board.student.id == 0)
        return false;
    if (!activateTemporary(db, board.student.id).ok)
        prompter.show(14025, texts::TitleError, Icon::Stop);
    return true;
}

// Builds the message around the name that codeName gives for the found code on that date.
QString dayHoldsSessionText(int code, int date)
{
    return QStringLiteral("در این روز حداقل یک جلسه از نوع «") + codeName(code, date)
           + QStringLiteral("» وجود دارد و نمیتوان آنرا از ساعات کاری مربی حذف نمود.");
}

// Differs from the day text only in its opening words; both name the code of the first session
// found.
QString positionHoldsSessionText(int code, int date)
{
    return QStringLiteral("در این ساعت حداقل یک جلسه از نوع «") + codeName(code, date)
           + QStringLiteral("» وجود دارد و نمیتوان آنرا از ساعات کاری مربی حذف نمود.");
}

// Fixed question that blockDay passes to blockSlots; the work is done only on Yes.
QString blockDayQuestion()
{
    return QStringLiteral("آیا مایلید این روز از ساعات کاری مربی حذف شود؟");
}

QString blockPositionQuestion()
{
    return QStringLiteral("آیا مایلید این ساعت در ماه از ساعات کاری مربی حذف شود؟");
}

namespace {

// The common path of day and position blocking: check, question, then inside one transaction the
// lock, the check again and one row for every slot that holds none.
struct BlockTarget {
    // One slot to block: its date and the start and end of its position.
    int date = 0;
    SlotBounds bounds;
};

// Checks once before asking, so no question is shown when a session is already in the way. After
// Yes, the lock is taken and the check repeated, since the question may stay open for a long time.
// Only empty slots get a TimeRestriction row; slots that already hold a row are skipped and not
// counted.
BlockResult blockSlots(Database &db, int educatorId, const DateRange &days, int startTime,
                       const QVector<BlockTarget> &targets, bool dayBlock, const QString &question,
                       Prompter &prompter)
{
    // The first session in the way: shown after any transaction has ended.
    auto sessionInTheWay = [&](std::pair<int, int> found) -> std::optional<BlockResult> {
        // -1 from firstSession means a database error, a positive code means a session refuses the
        // block, and 0 lets the caller go on.
        if (found.first < 0) {
            prompter.databaseError();
            return BlockResult::DatabaseError;
        }
        if (found.first > 0) {
            prompter.showText(dayBlock ? dayHoldsSessionText(found.first, found.second)
                                       : positionHoldsSessionText(found.first, found.second),
                              texts::TitleMessage, Icon::Exclamation);
            return BlockResult::Refused;
        }
        return std::nullopt;
    };
    if (auto refused = sessionInTheWay(firstSession(db, educatorId, days, startTime)))
        return *refused;
    if (prompter.showText(question, texts::TitleMessage, Icon::Question, Buttons::YesNo) != Answer::Yes)
        return BlockResult::Refused;

    std::pair<int, int> found{0, 0};
    int written = 0;
    bool failed = false;
    {
        Transaction tx(db);
        // Failing to open the transaction or take the lock skips every write below.
        failed = !tx.ok() || !lockSlots(db);
        // A session booked elsewhere while the question was open.
        if (!failed)
            found = firstSession(db, educatorId, days, startTime);
        // A session found under the lock writes nothing and skips the commit; it is reported after
        // the block scope ends.
        if (!failed && found.first == 0) {
            for (const BlockTarget &t : targets) {
                const int rows = slotRows(db, educatorId, t.date, t.bounds.start);
                // A failed count or a failed insert stops the loop at once and counts as failure
                // for the whole run, so the commit is skipped.
                if (rows < 0
                    || (rows == 0 && !insertStudentless(db, educatorId, t.date, t.bounds, TimeRestriction))) {
                    failed = true;
                    break;
                }
                if (rows == 0)
                    ++written;
            }
            // A commit that fails after every insert succeeded is still reported as a database
            // error.
            failed = failed || !tx.commit();
        }
    }
    if (failed) {
        prompter.databaseError();
        return BlockResult::DatabaseError;
    }
    if (auto refused = sessionInTheWay(found))
        return *refused;
    // Nothing means every target slot already held a row, so no write was needed.
    return written > 0 ? BlockResult::Done : BlockResult::Nothing;
}

} // namespace

// Blocks every position of one day. Months without a shift, view-only boards and days outside
// 1..month.days give Nothing without a message. Past days are refused with message 14043. The
// check uses start time 0, so any non-restriction row of that day refuses.
BlockResult blockDay(Database &db, const BoardContext &board, const BoardMonth &month, int day,
                     Prompter &prompter)
{
    if (board.state.viewOnly || !month.shift.exists || day < 1 || day > month.days)
        return BlockResult::Nothing;
    if (!require(BoardRight::Block, prompter))
        return BlockResult::Refused;
    const int date = SolarDate::MakeValue(month.year, month.month, day);
    if (isPast(date)) {
        prompter.show(14043, texts::TitleWarning, Icon::Exclamation);
        return BlockResult::Refused;
    }
    QVector<BlockTarget> targets;
    for (int position = 1; position <= kPositions; ++position)
        targets.append({date, month.shift.bounds(position)});
    return blockSlots(db, month.educatorId, DateRange::days(date, date), 0, targets, true,
                      blockDayQuestion(), prompter);
}

// Blocks one position for the rest of the month. Rest positions and out-of-range positions give
// Nothing. The check passes the position's start time, so only rows starting at that time refuse
// the block.
BlockResult blockPosition(Database &db, const BoardContext &board, const BoardMonth &month,
                          int position, Prompter &prompter)
{
    if (board.state.viewOnly || !month.shift.exists || position < 1 || position > kPositions
        || month.shift.isRest(position) || month.days <= 0)
        return BlockResult::Nothing;
    if (!require(BoardRight::Block, prompter))
        return BlockResult::Refused;
    // Days before today keep what they hold; the check and the blocks cover today onwards.
    const int first = SolarDate::MakeValue(month.year, month.month, 1);
    const int last = SolarDate::MakeValue(month.year, month.month, month.days);
    // Example: in a 31-day month with today the 10th, the targets are days 10 to 31, twenty-two
    // slots; for a month wholly ahead, from is its first day.
    const int from = std::max(first, SolarDate::TodayValue());
    // Whole month already past: refused with the same message as a past day.
    if (from > last) {
        prompter.show(14043, texts::TitleWarning, Icon::Exclamation);
        return BlockResult::Refused;
    }
    const SlotBounds b = month.shift.bounds(position);
    QVector<BlockTarget> targets;
    for (int date = from; date <= last; date = SolarDate::NextDay(date))
        targets.append({date, b});
    return blockSlots(db, month.educatorId, DateRange::days(from, last), b.start, targets, false,
                      blockPositionQuestion(), prompter);
}

// A cell with a row can only be freed when it is studentless and coded TimeRestriction,
// CancelledByEducator or Repairs, and that also needs the Unblock right. An empty, non-past cell
// gets a TimeRestriction row.
BlockResult blockOrUnblockCell(Database &db, const BoardContext &board, const BoardSlot &cell,
                               Prompter &prompter)
{
    if (!editable(board, cell))
        return BlockResult::Nothing;
    if (!require(BoardRight::Block, prompter))
        return BlockResult::Refused;
    if (cell.hasRow()) {
        const bool freeable = cell.studentId == 0
                              && (cell.code == TimeRestriction || cell.code == CancelledByEducator
                                  || cell.code == Repairs);
        if (!freeable)
            return BlockResult::Nothing;
        if (!require(BoardRight::Unblock, prompter))
            return BlockResult::Refused;
        QSqlQuery q;
        // Matches by educator, date and start time rather than by key, so every studentless row of
        // those three codes in the slot is removed together.
        if (!db.exec(QStringLiteral("DELETE FROM tTimeSheet WHERE EducatorID = ? AND Date = ? AND "
                                    "StartTime = ? AND StudentID = 0 AND TransactID IN (?, ?, ?)"),
                     {board.educator.id, cell.date, cell.startTime, int(TimeRestriction),
                      int(CancelledByEducator), int(Repairs)},
                     &q)) {
            prompter.databaseError();
            return BlockResult::DatabaseError;
        }
        // Zero rows means the block was removed after the board was drawn.
        if (q.numRowsAffected() == 0) {
            prompter.show(14088, texts::TitleMessage, Icon::Information);
            return BlockResult::Gone;
        }
        return BlockResult::Done;
    }
    if (cell.past) {
        prompter.show(14043, texts::TitleWarning, Icon::Exclamation);
        return BlockResult::Refused;
    }
    switch (storeStudentless(db, board.educator.id, cell, TimeRestriction)) {
    case Store::Written:
        return BlockResult::Done;
    case Store::Taken:
        return BlockResult::Gone; // filled meanwhile: the refill shows it
    case Store::Failed:
        break;
    }
    prompter.databaseError();
    return BlockResult::DatabaseError;
}

// Unlike the commands using editable, it does not need SlotKind::Open: only NoShift cells and
// view-only boards are left alone, and Rest cells are refused with a message. A student's row gets
// a picked code through changeSessionCode; an empty future slot can take only a studentless
// CancelledByEducator or Repairs row.
BlockResult altClickCell(Database &db, const BoardContext &board, const BoardSlot &cell,
                         const CodePicker &pickCode, Prompter &prompter)
{
    if (board.state.viewOnly || cell.kind == SlotKind::NoShift)
        return BlockResult::Nothing;
    if (!require(BoardRight::Change, prompter))
        return BlockResult::Refused;
    if (cell.kind == SlotKind::Rest) {
        prompter.show(14042, texts::TitleMessage, Icon::Exclamation);
        return BlockResult::Refused;
    }
    if (cell.hasRow()) {
        if (cell.studentId == 0) {
            prompter.show(14117, texts::TitleMessage, Icon::Exclamation);
            return BlockResult::Refused;
        }
        // An empty pickCode, or a picker returning no value, counts as cancelling: nothing changes
        // and no message is shown.
        const std::optional<int> code = pickCode ? pickCode() : std::nullopt;
        if (!code)
            return BlockResult::Nothing;
        ShownSession shown;
        shown.educatorId = board.educator.id;
        shown.date = cell.date;
        shown.startTime = cell.startTime;
        shown.studentId = cell.studentId;
        shown.cellText = cell.text;
        shown.rowId = cell.rowId;
        // Each CodeChange maps to one BlockResult; the return after the switch is reached only for
        // a value outside the listed five.
        switch (changeSessionCode(db, shown, *code, prompter)) {
        case CodeChange::Changed:
            return BlockResult::Done;
        case CodeChange::LeftAlone:
            return BlockResult::Nothing;
        case CodeChange::Refused:
            return BlockResult::Refused;
        case CodeChange::NotFound:
            return BlockResult::Gone;
        case CodeChange::DatabaseError:
            return BlockResult::DatabaseError;
        }
        return BlockResult::Nothing;
    }
    if (cell.past) {
        prompter.show(14043, texts::TitleWarning, Icon::Exclamation);
        return BlockResult::Refused;
    }
    const std::optional<int> code = pickCode ? pickCode() : std::nullopt;
    if (!code)
        return BlockResult::Nothing;
    // Any other picked code is refused with message 14075 before the database is touched.
    if (*code != CancelledByEducator && *code != Repairs) {
        prompter.show(14075, texts::TitleMessage, Icon::Exclamation);
        return BlockResult::Refused;
    }
    switch (storeStudentless(db, board.educator.id, cell, *code)) {
    case Store::Written:
        return BlockResult::Done;
    // Unlike blockOrUnblockCell, a slot filled meanwhile is reported here with message 14026.
    case Store::Taken:
        prompter.show(14026, texts::TitleWarning, Icon::Exclamation);
        return BlockResult::Gone;
    case Store::Failed:
        break;
    }
    prompter.databaseError();
    return BlockResult::DatabaseError;
}

BoardMonthStep nextBoardMonth(int year, int month)
{
    // The day given is 0 and the day of the result is dropped; only year and month are returned.
    const CalendarPosition p = CalendarPosition{year, month, 0}.nextMonth();
    return {p.year, p.month};
}

BoardMonthStep previousBoardMonth(int year, int month)
{
    const CalendarPosition p = CalendarPosition{year, month, 0}.previousMonth();
    return {p.year, p.month};
}

BoardMonthStep nextBoardYear(int year, int month)
{
    // The year stops at SolarDate::kLastYear and the month is kept.
    return {std::min(year + 1, SolarDate::kLastYear), month};
}

BoardMonthStep previousBoardYear(int year, int month)
{
    // The year stops at SolarDate::kFirstWeekdayYear, and the month stays unchanged.
    return {std::max(year - 1, SolarDate::kFirstWeekdayYear), month};
}

} // namespace sessions
