/*
 * Changes the code of the session a screen cell shows. It checks the user's rights first, then
 * takes one of two paths. With the row's key it makes a single guarded update of exactly that row.
 * Without the key it finds the row again by date, start, educator and student, and edits it
 * through the record set's cursor. Both paths set Active from whether the new code is a
 * cancellation, stamp the current user, and may remind the user that a replacement lesson is due.
 */
#include "code_change.h"

#include "rights.h"
#include "session_codes.h"

#include "base/prompter.h"
#include "base/texts.h"
#include "data/tables.h"
#include "users/permissions.h"

namespace sessions {

QString replacementReminderText()
{
    return QStringLiteral("یک جلسه از جلسات کاری هنرجو حذف شده و می بایست یک جلسه جایگزین آن گردد.");
}

namespace {

// True for the two cancellations and the educator's absence named here, and for repairs: after
// these the student lost a lesson that must be made up. Every other code, unknown ones included,
// gives false.
bool needsReplacement(int code)
{
    switch (code) {
    case CancelledBySchool:
    case CancelledByStudent:
    case CancelledByEducator:
    case EducatorAbsent:
    case Repairs:
        return true;
    default:
        return false;
    }
}

} // namespace

CodeChange changeSessionCode(Database &db, const ShownSession &slot, int newCode,
                             Prompter &prompter)
{
    if (!users::require(RightChangeSession, prompter))
        return CodeChange::Refused;
    // Checked only after the change right, so a user without that right is refused even on an
    // empty cell. A rest position, or a slot without a shift or a student, is never written.
    if (slot.startTime == 0 || slot.studentId == 0 || slot.cellText == QLatin1String("*"))
        return CodeChange::LeftAlone;
    if (isPast(slot.date) && !users::require(RightChangePast, prompter))
        return CodeChange::Refused;

    if (slot.rowKey != 0) {
        CTimeSheetSet set(db);
        QVariantMap guard{{QStringLiteral("StudentID"), slot.studentId}};
        // A shown code of 0 leaves the guard on the student alone. Otherwise a row whose code
        // changed meanwhile is not overwritten.
        if (slot.code != 0)
            guard.insert(QStringLiteral("TransactID"), slot.code);
        const auto result = set.UpdateByKey(
            slot.rowKey,
            {{QStringLiteral("Active"), isCancellation(newCode) ? 0 : 1},
             {QStringLiteral("TransactID"), newCode},
             {QStringLiteral("UserID"), LoginState::current().userId}},
            guard);
        // A failing write maps Failed to DatabaseError. Any other failing result means the guarded
        // row went or changed, and gives NotFound.
        if (!reportWriteResult(prompter, result, 14088))
            return result == RecordSet::WriteResult::Failed ? CodeChange::DatabaseError
                                                             : CodeChange::NotFound;
        if (needsReplacement(newCode))
            prompter.showText(replacementReminderText(), texts::TitleAlert, Icon::Exclamation);
        return CodeChange::Changed;
    }

    CTimeSheetSet set(db);
    set.SetFilter(QStringLiteral("Date = ? AND StartTime = ? AND EducatorID = ? AND StudentID = ?"),
                  {slot.date, slot.startTime, slot.educatorId, slot.studentId});
    if (!set.Requery()) {
        prompter.databaseError();
        return CodeChange::DatabaseError;
    }
    // The row the screen shows: the one with its ID when known, else the student's active row
    // of the slot, else the student's first row there.
    int index = -1;
    for (int i = 0; i < set.Rows().size() && index < 0; ++i) {
        const TimeSheetRow &r = set.Rows().at(i);
        if (slot.rowId != 0 ? r.ID == slot.rowId : r.Active)
            index = i;
    }
    // Without a known ID and without an active row, the student's first row of the slot is used. A
    // known ID that is not found leaves index at -1.
    if (index < 0 && slot.rowId == 0 && !set.Rows().isEmpty())
        index = 0;
    if (index < 0) {
        prompter.databaseError();
        return CodeChange::NotFound;
    }
    set.MoveToIndex(index);
    if (!set.Edit()) {
        prompter.databaseError();
        return CodeChange::DatabaseError;
    }
    set.Active = !isCancellation(newCode);
    set.TransactID = newCode;
    set.UserID = LoginState::current().userId;
    if (!set.Update()) {
        prompter.databaseError();
        return CodeChange::DatabaseError;
    }
    if (needsReplacement(newCode))
        prompter.showText(replacementReminderText(), texts::TitleAlert, Icon::Exclamation);
    return CodeChange::Changed;
}

} // namespace sessions
