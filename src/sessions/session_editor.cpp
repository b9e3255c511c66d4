/*
 * Holds the rules of the session dialog for one slot, which is found by educator, date and start
 * time. load reads the slot's rows and fixes whether the dialog adds or edits. confirm compares
 * the fields with what load read and checks the times and the user's rights. write then stores the
 * row and advances the session counters inside one transaction. load must run before confirm,
 * because the m_adding and m_initial it sets decide both the comparison and the branch taken.
 */
#include "session_editor.h"

#include "rights.h"
#include "time_sheet.h"

#include "base/prompter.h"
#include "base/settings.h"
#include "base/texts.h"
#include "users/permissions.h"

#include <QSqlQuery>

namespace sessions {

QString multipleSessionsWarning()
{
    return QStringLiteral("در این ساعت بیش از یک جلسه ثبت شده است، واین موضوع ممکن است باعث مشکلاتی "
                          "شود، در صورت لزوم از طریق صفحه جلسات مربی نسبت به حذف جلسات اشتباه اقدام "
                          "نمایید.");
}

SessionEditor::SessionEditor(Database &db, int educatorId, int date, int startTime, int endTime)
    : m_db(db), m_educatorId(educatorId), m_date(date), m_startTime(startTime), m_endTime(endTime)
{
}

QString SessionEditor::slotFilter() const
{
    // Rows with codes 2048 and 2050 (cancelled by the school or by the student) are left out, so
    // such a row leaves the slot free for a new session. The parameters are bound in the order
    // educator, date, start time.
    return QStringLiteral("(TRANSACTID <> 2048 AND TRANSACTID <> 2050) AND EducatorID = ? AND DATE = ? "
                          "AND STARTTIME = ?");
}

bool SessionEditor::load(const ActiveStudent &student, Prompter &prompter)
{
    CTimeSheetSet set(m_db);
    set.SetFilter(slotFilter(), {m_educatorId, m_date, m_startTime});
    if (!set.Requery()) {
        prompter.show(14122, texts::TitleMessage, Icon::Stop);
        return false;
    }
    m_rowsInSlot = set.Rows().size();
    m_adding = m_rowsInSlot == 0;
    // The fields are reset, so a repeated load keeps nothing from an earlier one.
    m_initial = SessionFields();
    if (m_adding) {
        m_initial.studentId = student.id;
        // Student ID 0 means no student and gets no name.
        m_initial.studentName = student.id != 0 ? student.fullName() : QString();
        m_initial.code = Temporary;
        m_initial.startTime = m_startTime;
        // The end is preset to two hours after the start in hhmm form: 1330 gives 1530.
        m_initial.endTime = m_startTime + 200;
        return true;
    }
    // The warning does not stop the load; editing continues on the first row.
    if (m_rowsInSlot > 1)
        prompter.showText(multipleSessionsWarning(), texts::TitleError, Icon::Exclamation);
    const TimeSheetRow &r = set.Rows().first();
    m_initial.studentId = r.StudentID;
    m_initial.studentName = r.StudentName;
    m_initial.code = r.TransactID;
    m_initial.startTime = r.StartTime;
    m_initial.endTime = r.EndTime;
    m_initial.delay = r.Delay;
    m_initial.description = r.Description;
    return true;
}

SessionEditor::Confirm SessionEditor::confirm(const SessionFields &fields, Prompter &prompter)
{
    // Unchanged fields close the dialog without any check, right or write.
    if (fields == m_initial)
        return Confirm::Unchanged;
    if (!isDelayAllowed(fields.delay)) {
        prompter.show(14121, texts::TitleMessage, Icon::Exclamation);
        return Confirm::Kept;
    }
    // A row always ends after it starts; anything else would be stored as a broken session.
    if (fields.endTime <= fields.startTime) {
        prompter.show(14152, texts::TitleMessage, Icon::Exclamation);
        return Confirm::Kept;
    }
    const bool past = isPast(m_date);
    if (m_adding) {
        // Adding to a past day needs both RightAddPast and RightAddSession.
        if (past && !users::require(RightAddPast, prompter))
            return Confirm::Kept;
        if (!users::require(RightAddSession, prompter))
            return Confirm::Kept;
        // A new row with these codes would be left out by slotFilter, so the slot would still read
        // as empty.
        if (fields.code == CancelledBySchool || fields.code == CancelledByStudent) {
            prompter.show(14119, texts::TitleAttention, Icon::Exclamation);
            return Confirm::Kept;
        }
        // The dialog asks first and refuses afterwards.
        if (!checkDebt(m_db, fields.studentId, DebtCheck::AskThenRefuse, prompter).show(prompter))
            return Confirm::Kept;
    } else {
        if (past && !users::require(RightChangePast, prompter))
            return Confirm::Kept;
        if (!users::require(RightChangeSession, prompter))
            return Confirm::Kept;
    }
    return write(fields, prompter);
}

SessionEditor::Confirm SessionEditor::write(const SessionFields &fields, Prompter &prompter)
{
    auto failed = [&] {
        // Every failure in write is reported with the same message and closes the dialog as
        // Failed.
        prompter.show(14122, texts::TitleMessage, Icon::Stop);
        return Confirm::Failed;
    };
    Transaction tx(m_db);
    if (!tx.ok())
        return failed();

    // The student's name is copied when the row is created or its student changes.
    QString studentName = fields.studentName;
    // The stored name is reread from the student record. If that read fails, for example for
    // student 0, the name is empty.
    if (m_adding || fields.studentId != m_initial.studentId) {
        ActiveStudent s;
        studentName = readActiveStudent(m_db, fields.studentId, s) ? s.fullName() : QString();
    }

    CTimeSheetSet set(m_db);
    if (m_adding) {
        // The new-session counter is taken first: it stays locked until the end, so a second
        // workstation adding to the same slot waits and then finds this row.
        const int id = takeSessionId(m_db, CSettingSet::CounterNew);
        // A counter value of 0 means the counter could not be taken.
        if (id == 0)
            return failed();
        set.SetFilter(slotFilter(), {m_educatorId, m_date, m_startTime});
        if (!set.Requery())
            return failed();
        // A row found now was added by someone else since load; the dialog closes as Failed so the
        // screen is rebuilt.
        if (!set.Rows().isEmpty()) {
            prompter.show(14087, texts::TitleWarning, Icon::Exclamation);
            return Confirm::Failed;
        }
        set.AddNew();
        set.ID = id;
        set.Active = true;
        set.EducatorID = m_educatorId;
        set.Date = m_date;
    } else {
        set.SetFilter(slotFilter(), {m_educatorId, m_date, m_startTime});
        // The first row of the slot is edited, which is the same row whose values load showed.
        if (!set.Requery() || set.Rows().isEmpty() || !set.Edit())
            return failed();
        // An edited row's Active flag follows its code: cancellations (2000 to 2999) become
        // inactive.
        set.Active = !isCancellation(fields.code);
    }
    set.StudentID = fields.studentId;
    set.StudentName = studentName;
    set.TransactID = fields.code;
    set.StartTime = fields.startTime;
    set.EndTime = fields.endTime;
    set.Delay = fields.delay;
    set.Description = fields.description;
    set.UserID = LoginState::current().userId;
    if (!set.Update())
        return failed();
    // The copy is taken before the counters and the commit, but it is kept in m_saved only after
    // the commit succeeds.
    const TimeSheetRow written = set.CurrentRow();

    // A Booked row advances the activation counter; an edited row made Temporary advances the
    // new-session counter (a new row has already taken its number from it).
    if (fields.code == Booked && takeSessionId(m_db, CSettingSet::CounterActivated) == 0)
        return failed();
    if (fields.code == Temporary && !m_adding && takeSessionId(m_db, CSettingSet::CounterNew) == 0)
        return failed();
    // Each earlier failure returns before this line, so nothing is committed unless every step
    // succeeded.
    if (!tx.commit())
        return failed();
    m_saved = written;
    return Confirm::Saved;
}

} // namespace sessions
