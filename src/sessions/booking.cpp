/*
 * Books sessions from the daily book and from the educator board. Both entry points run a chain of
 * checks: rights, booking permission, debt, the sex rule, past days and overlapping sessions. Each
 * check either shows its own message through the Prompter or returns an Outcome for the caller to
 * show. storeNewSession is the only writer of a new row: it takes a session id from the
 * new-session counter inside a transaction, counts the slot's rows again and only then inserts the
 * Temporary row built by newSessionRow. takesSlot and slotTakingRows must express the same rule,
 * one in C++ and one in SQL, because the board and the store both decide occupancy with it.
 */
#include "booking.h"

#include "rights.h"
#include "session_codes.h"
#include "time_sheet.h"
#include "work_shifts.h"

#include "base/prompter.h"
#include "base/settings.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/time_value.h"
#include "data/people.h"
#include "users/permissions.h"

#include <QSqlQuery>

namespace sessions {

bool readActiveStudent(Database &db, int studentId, ActiveStudent &student)
{
    // A non-positive id is never looked up and gives false, as a missing person does. An unknown
    // sex is read as male.
    const std::optional<Person> p = studentId > 0 ? findPerson(db, PersonKind::Student, studentId) : std::nullopt;
    if (!p)
        return false;
    student.id = p->id;
    student.name = p->name;
    student.family = p->family;
    student.male = p->male.value_or(true);
    return true;
}

bool readEducatorInfo(Database &db, int educatorId, EducatorInfo &educator)
{
    CEducatorsSet set(db);
    set.SetFilter(QStringLiteral("ID = ?"), {educatorId});
    // The short-circuit skips the query for a non-positive id. A missing educator also gives false
    // and leaves `educator` unchanged.
    if (educatorId <= 0 || !set.Requery() || set.Rows().isEmpty())
        return false;
    const EducatorRow &r = set.Rows().first();
    educator.id = r.ID;
    educator.male = r.Sex;
    educator.allowFemale = r.AllowFemale;
    return true;
}

bool isDebtor(Database &db, int studentId)
{
    // Student 0 and a student the query cannot find both count as not in debt; only a positive
    // Debit does.
    if (studentId == 0)
        return false;
    CStudentsSet set(db);
    set.SetFilter(QStringLiteral("ID = ?"), {studentId});
    if (!set.Requery() || set.Rows().isEmpty())
        return false;
    return set.Rows().first().Debit > 0;
}

Outcome checkBookingPermission(Database &db, int studentId)
{
    // With AllowTS off, or for a non-positive student, booking is always allowed. Otherwise
    // TSAllow must be non-zero, and a missing row refuses with 15420.
    if (!settings::flag(QStringLiteral("AllowTS")) || studentId <= 0)
        return Outcome::done();
    QSqlQuery q(db.handle());
    if (!db.exec(QStringLiteral("SELECT TSAllow FROM tStudents WHERE ID = ?"), {studentId}, &q))
        return Outcome::databaseError();
    const bool allowed = q.next() && q.value(0).toLongLong() != 0;
    return allowed ? Outcome::done() : Outcome::refused(15420, texts::TitleWarning, Icon::Exclamation);
}

Outcome checkDebt(Database &db, int studentId, DebtCheck mode, Prompter &prompter)
{
    // Warn mode never forbids and Refuse mode never warns, whatever the settings say. In Refuse
    // mode only the forbid flag can lead to the refusal below.
    const bool forbid = mode != DebtCheck::Warn && settings::flag(QStringLiteral("ExcDebitForbid"));
    const bool warn = mode != DebtCheck::Refuse && settings::flag(QStringLiteral("ExcDebitWarn"));
    // The debtor lookup runs only when a flag applies. A student who is not in debt always passes.
    if ((!forbid && !warn) || !isDebtor(db, studentId))
        return Outcome::done();
    const Outcome refusal = Outcome::refused(14205, texts::TitleError, Icon::Stop);
    switch (mode) {
    case DebtCheck::Warn:
        prompter.show(14203, texts::TitleError, Icon::Exclamation);
        return Outcome::done();
    case DebtCheck::Refuse:
        return refusal;
    case DebtCheck::RefuseThenAsk:
        if (forbid)
            return refusal;
        break;
    case DebtCheck::AskThenRefuse:
        break;
    }
    // Answering No refuses without a further message. Answering Yes still gives the refusal when
    // forbidding is on: for example, AskThenRefuse with both flags set, answered Yes, returns
    // 14205.
    if (warn && prompter.show(14204, texts::TitleError, Icon::Exclamation, Buttons::YesNo) != Answer::Yes)
        return Outcome::refused();
    return forbid ? refusal : Outcome::done();
}

SexRule sexRule(bool studentMale, bool educatorMale, bool educatorAllowFemale)
{
    // A male student is never booked with a female educator. A female student needs a male
    // educator who allows female students; a female student with a female educator always passes.
    if (studentMale && !educatorMale)
        return SexRule::FemaleEducatorMaleStudent;
    if (!studentMale && educatorMale && !educatorAllowFemale)
        return SexRule::NoPermitForFemale;
    return SexRule::Allowed;
}

int sexRuleMessage(SexRule rule)
{
    switch (rule) {
    case SexRule::FemaleEducatorMaleStudent:
        return 14136;
    case SexRule::NoPermitForFemale:
        return 14137;
    case SexRule::Allowed:
        break;
    }
    // 0 means no message. Callers refuse only on a non-zero result.
    return 0;
}

QString overlapQuestion(const TimeSheetRow &existing, const QString &educatorName)
{
    return QStringLiteral("جلسهای که شما قصد افزودن آن را دارید با جلسه زیر تداخل دارد:\n")
           + QStringLiteral("زمان: (") + timevalue::TimeToText(existing.StartTime, true)
           + QStringLiteral(" - ") + timevalue::TimeToText(existing.EndTime, true)
           + QStringLiteral(") - ") + SolarDate::ToText(existing.Date) + QStringLiteral("\nمربی: ")
           + educatorName + QStringLiteral("\nبا این حال آیا مایلید این جلسه اضافه گردد؟");
}

namespace {

QString educatorFullName(Database &db, int educatorId)
{
    CEducatorsSet set(db);
    set.SetFilter(QStringLiteral("ID = ?"), {educatorId});
    // An empty name comes back when the educator cannot be read; the overlap question still shows,
    // with a blank educator line.
    if (!set.Requery() || set.Rows().isEmpty())
        return QString();
    return set.Rows().first().Name + QLatin1Char(' ') + set.Rows().first().Family;
}

} // namespace

bool passOverlap(CTimeSheetSet &set, int date, int start, int end, int studentId,
                 Prompter &prompter)
{
    // A negative index means no overlap, and the booking goes ahead without a question.
    if (overlapIndex(set, date, start, end, studentId) < 0)
        return true;
    // The set's current row is read as the overlapping session. The educator named is that row's
    // own, which on the board can differ from the educator being booked.
    const TimeSheetRow existing = set.CurrentRow();
    const QString text = overlapQuestion(existing, educatorFullName(set.database(), existing.EducatorID));
    return prompter.showText(text, texts::TitleWarning, Icon::Exclamation, Buttons::YesNo)
           == Answer::Yes;
}

QString registrationNote()
{
    // The note holds today's date value as a plain number, not its text form.
    return QStringLiteral("زمان ثبت: ") + QString::number(SolarDate::TodayValue());
}

TimeSheetRow newSessionRow(const ActiveStudent &student, int educatorId, int date, int startTime,
                           int endTime)
{
    // Every new session starts as an active Temporary row with no delay, recorded under the
    // logged-in user.
    TimeSheetRow row;
    row.Active = true;
    row.EducatorID = educatorId;
    row.Date = date;
    row.StudentID = student.id;
    row.UserID = LoginState::current().userId;
    row.TransactID = Temporary;
    row.StartTime = startTime;
    row.EndTime = endTime;
    row.Description = registrationNote();
    row.StudentName = student.fullName();
    row.Delay = 0;
    return row;
}

// The counter is taken first inside the transaction: it stays locked until the end, so two
// workstations adding at once take turns and the second one sees the first one's row in the
// slot.
bool takesSlot(const TimeSheetRow &row)
{
    // Only the Active flag decides whether a row holds its slot; slotTakingRows must state the
    // same rule in SQL.
    return row.Active;
}

QString slotTakingRows()
{
    return QStringLiteral("Active <> 0");
}

AddResult storeNewSession(Database &db, TimeSheetRow row, SlotRule rule, Prompter &prompter,
                          const std::function<bool()> &alsoWrite)
{
    AddResult result;
    const QString condition = QStringLiteral(" AND ") + slotTakingRows();
    Transaction tx(db);
    // Both a failed transaction and a failed counter leave id at 0, and both are reported as a
    // database error.
    const int id = tx.ok() ? takeSessionId(db, CSettingSet::CounterNew) : 0;
    QSqlQuery q;
    // The slot is counted again inside the transaction, so a row stored by another workstation
    // since the screen was filled is seen here.
    if (id == 0
        || !db.exec(QStringLiteral("SELECT COUNT(*) FROM tTimeSheet WHERE Date = ? AND StartTime = ? "
                                   "AND EducatorID = ?")
                        + condition,
                    {row.Date, row.StartTime, row.EducatorID}, &q)
        || !q.next()) {
        prompter.databaseError();
        result.outcome = AddOutcome::DatabaseError;
        return result;
    }
    const bool occupied = q.value(0).toInt() > 0;
    // The count's result is released before the insert runs on the same connection.
    q.finish();
    if (occupied) {
        // The rule only chooses the message; the count's condition is the same for both rules.
        if (rule == SlotRule::ActiveRows)
            prompter.show(14087, texts::TitleWarning, Icon::Exclamation);
        else
            prompter.show(14026, texts::TitleWarning, Icon::Exclamation);
        result.outcome = AddOutcome::SlotTaken;
        return result;
    }
    // `row` is a copy, so the caller's row never receives the id.
    row.ID = id;
    CTimeSheetSet set(db);
    set.AddNew();
    set.CurrentRow() = row;
    // alsoWrite runs inside the same transaction after the insert. If it returns false, or the
    // insert fails, the commit is never reached and a database error is reported.
    if (!set.Update() || (alsoWrite && !alsoWrite()) || !tx.commit()) {
        prompter.databaseError();
        result.outcome = AddOutcome::DatabaseError;
        return result;
    }
    result.outcome = AddOutcome::Added;
    result.sessionId = id;
    return result;
}

namespace {

AddResult outcome(AddOutcome o, bool shiftChanged = false)
{
    AddResult r;
    r.outcome = o;
    r.shiftChanged = shiftChanged;
    return r;
}

// Deletes the student's own Temporary session of a daily-book cell: rights 29 and 36, and 40
// for a past day.
AddResult removeOwnTemporary(Database &db, const ActiveStudent &student, const BookCell &cell,
                             bool shiftChanged, Prompter &prompter)
{
    if (!users::require(RightDeleteSession, prompter) || !users::require(RightDeleteSession2, prompter))
        return outcome(AddOutcome::Refused, shiftChanged);
    if (isPast(cell.date) && !users::require(RightDeletePast, prompter))
        return outcome(AddOutcome::Refused, shiftChanged);
    QSqlQuery q;
    // The delete is guarded by the student and the Temporary code, so a slot that has since been
    // activated or rebooked by someone else is left untouched.
    if (!db.exec(QStringLiteral("DELETE FROM tTimeSheet WHERE Date = ? AND StartTime = ? AND "
                                "EducatorID = ? AND StudentID = ? AND TransactID = ?"),
                 {cell.date, cell.startTime, cell.educator.id, student.id, int(Temporary)}, &q)) {
        prompter.databaseError();
        return outcome(AddOutcome::DatabaseError, shiftChanged);
    }
    // No row deleted means the session vanished or changed after the book was drawn; this is
    // reported as SlotTaken.
    if (q.numRowsAffected() == 0) {
        // Someone else removed it meanwhile.
        prompter.show(14088, texts::TitleMessage, Icon::Information);
        return outcome(AddOutcome::SlotTaken, shiftChanged);
    }
    return outcome(AddOutcome::Removed, shiftChanged);
}

} // namespace

AddResult addFromDailyBook(Database &db, const ActiveStudent &student, const BookCell &given,
                           const std::function<bool()> &openShiftDialog, Prompter &prompter)
{
    if (!users::require(RightAddSession, prompter))
        return outcome(AddOutcome::Refused);
    // Without an active student a click does nothing, but only after the right check has run.
    if (student.id == 0)
        return outcome(AddOutcome::Ignored);

    BookCell cell = given;
    bool shiftChanged = false;
    // A start time of 0 means the position has no shift bounds. The user is asked whether to set
    // the shift, and the booking goes on only if the shift dialog reports success.
    if (cell.startTime == 0) {
        if (prompter.show(14044, texts::TitleMessage, Icon::Question, Buttons::YesNo) != Answer::Yes)
            return outcome(AddOutcome::Refused);
        if (!openShiftDialog || !openShiftDialog())
            return outcome(AddOutcome::Refused);
        shiftChanged = true;
        // The book is rebuilt with the new shift: the cell takes the position's new bounds and
        // whatever session the slot now holds.
        int y = 0, m = 0, d = 0;
        SolarDate::SplitValue(cell.date, y, m, d);
        CWorkTimeSet shifts(db);
        const MonthShift shift = monthShift(shifts, cell.educator.id, y, m);
        const SlotBounds b = shift.bounds(cell.position);
        cell.startTime = b.start;
        cell.endTime = b.end;
        cell.label = shift.label(cell.position);
        // If the position still has no bounds under the new shift, the click is ignored, but
        // shiftChanged still tells the caller to rebuild.
        if (cell.startTime == 0)
            return outcome(AddOutcome::Ignored, shiftChanged);
        CTimeSheetSet day(db);
        day.SetFilter(QStringLiteral("ACTIVE <> 0 AND Date = ?"), {cell.date});
        if (!day.Requery()) {
            prompter.databaseError();
            return outcome(AddOutcome::DatabaseError, shiftChanged);
        }
        cell.studentId = 0;
        cell.code = 0;
        // The day's active rows of every educator are read. findSlot narrows them to this
        // educator's slot, and the cell takes that slot's current student and code.
        if (findSlot(day, cell.date, cell.startTime, cell.educator.id)) {
            cell.studentId = day.StudentID;
            cell.code = day.TransactID;
        }
    }

    // Clicking one's own Temporary session removes it instead of booking again.
    if (cell.code == Temporary && cell.studentId == student.id)
        return removeOwnTemporary(db, student, cell, shiftChanged, prompter);
    // Any other row in the slot, or the rest position ("*"), ignores the click.
    if (cell.code != 0 || cell.label == QLatin1String("*"))
        return outcome(AddOutcome::Ignored, shiftChanged);

    if (!checkBookingPermission(db, student.id).show(prompter)
        || !checkDebt(db, student.id, DebtCheck::RefuseThenAsk, prompter).show(prompter))
        return outcome(AddOutcome::Refused, shiftChanged);
    const int sexMessage = sexRuleMessage(sexRule(student.male, cell.educator.male,
                                                  cell.educator.allowFemale));
    if (sexMessage != 0) {
        prompter.show(sexMessage, texts::TitleError, Icon::Exclamation);
        return outcome(AddOutcome::Refused, shiftChanged);
    }
    if (isPast(cell.date) && !users::require(RightAddPast, prompter))
        return outcome(AddOutcome::Refused, shiftChanged);

    CTimeSheetSet day(db);
    day.SetFilter(QStringLiteral("ACTIVE <> 0 AND Date = ?"), {cell.date});
    if (!day.Requery()) {
        prompter.databaseError();
        return outcome(AddOutcome::DatabaseError, shiftChanged);
    }
    // Overlap is checked against every active row of that day, for any educator or student, as
    // passOverlap receives them.
    if (!passOverlap(day, cell.date, cell.startTime, cell.endTime, student.id, prompter))
        return outcome(AddOutcome::Refused, shiftChanged);

    AddResult r = storeNewSession(
        db, newSessionRow(student, cell.educator.id, cell.date, cell.startTime, cell.endTime),
        SlotRule::ActiveRows, prompter);
    r.shiftChanged = shiftChanged;
    return r;
}

AddResult addFromBoard(Database &db, const ActiveStudent &student, const BoardCell &cell,
                       const BoardState &board, Prompter &prompter)
{
    if (!users::require(RightAddSession, prompter))
        return outcome(AddOutcome::Refused);
    if (board.viewOnly)
        return outcome(AddOutcome::Ignored);
    // The educator check comes before the date, sex and past-day checks, so a board without an
    // educator gives 14024 even for an invalid or past date.
    if (cell.educator.id == 0) {
        prompter.show(14024, texts::TitleMessage, Icon::Exclamation);
        return outcome(AddOutcome::Refused);
    }
    if (!SolarDate::IsDay(cell.date))
        return outcome(AddOutcome::Ignored);
    const int sexMessage = sexRuleMessage(sexRule(student.male, cell.educator.male,
                                                  cell.educator.allowFemale));
    if (sexMessage != 0) {
        prompter.show(sexMessage, texts::TitleWarning, Icon::Exclamation);
        return outcome(AddOutcome::Refused);
    }
    if (isPast(cell.date)) {
        // The board never books in the past; the message tells whether the right would allow
        // it elsewhere.
        if (users::hasPermission(RightAddPast))
            prompter.show(14043, texts::TitleWarning, Icon::Exclamation);
        else
            prompter.accessDenied();
        return outcome(AddOutcome::Refused);
    }
    if (!db.isOpen()) {
        prompter.show(14000, texts::TitleError, Icon::Stop);
        return outcome(AddOutcome::DatabaseError);
    }
    // Any text in the cell means the slot shows something, and the click is refused before the
    // database is asked.
    if (!cell.text.isEmpty()) {
        prompter.show(14026, texts::TitleWarning, Icon::Exclamation);
        return outcome(AddOutcome::Refused);
    }
    if (!checkBookingPermission(db, student.id).show(prompter)
        || !checkDebt(db, student.id, DebtCheck::RefuseThenAsk, prompter).show(prompter))
        return outcome(AddOutcome::Refused);

    CTimeSheetSet rows(db);
    // Overlap is checked against all of the student's rows except codes 2000 to 2999, across every
    // educator and date.
    rows.SetFilter(QStringLiteral("StudentID = ? AND TransactID NOT BETWEEN 2000 AND 2999"),
                   {student.id});
    if (!rows.Requery()) {
        prompter.databaseError();
        return outcome(AddOutcome::DatabaseError);
    }
    if (!passOverlap(rows, cell.date, cell.startTime, cell.endTime, student.id, prompter))
        return outcome(AddOutcome::Refused);

    AddResult r = storeNewSession(
        db, newSessionRow(student, cell.educator.id, cell.date, cell.startTime, cell.endTime),
        SlotRule::AnyRow, prompter, board.alsoWrite);
    // The target count takes every row of the student, whatever its code. A sessionTarget of 0 is
    // never reached, and a failed count leaves targetReached at its default.
    if (r.outcome == AddOutcome::Added && board.refresh) {
        QSqlQuery q;
        if (db.exec(QStringLiteral("SELECT COUNT(*) FROM tTimeSheet WHERE StudentID = ?"),
                    {student.id}, &q)
            && q.next())
            r.targetReached = board.sessionTarget > 0 && q.value(0).toInt() >= board.sessionTarget;
    }
    return r;
}

} // namespace sessions
