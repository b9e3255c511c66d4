/*
 * Lists, builds, adds and deletes an educator's periodic items: accounting rows whose
 * InteractResult is accounting::PeriodicAccount. periodicItems returns them with their hidden
 * keys. addPeriodicItem validates the typed input, then writes the row that periodicRow builds in
 * a transaction under the accounting lock, after checking the closed period again.
 * deletePeriodicItem takes its key and its guard values from a PeriodicItem read by periodicItems,
 * so an item must be listed before it can be deleted.
 */
#include "periodic_items.h"

#include "educators.h"

#include "accounting/codes.h"
#include "accounting/receipts.h"
#include "base/number_text.h"
#include "base/persian_text.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "data/database.h"
#include "users/permissions.h"

namespace staff {

bool periodicItems(Database &db, int educatorId, QVector<PeriodicItem> *out)
{
    // Cleared first, so a failed open leaves an empty list and no stale items.
    out->clear();
    CAccountingSet set(db);
    set.SetFilter(QStringLiteral("InteractResult = ? AND EducatorID = ?"),
                  {int(accounting::PeriodicAccount), educatorId});
    // Newest first; items on the same date are ordered by time.
    set.m_strSort = QStringLiteral("Date DESC, Time DESC");
    if (!set.Open())
        return false;
    // Each key is paired with the row at the same index of the set.
    for (int i = 0; i < set.GetRecordCount(); ++i)
        out->append({set.KeyAt(i), set.Rows().at(i)});
    return true;
}

AccountingRow periodicRow(int educatorId, int date, qint64 amount, const QString &title, const QString &note,
                          int userId)
{
    AccountingRow r;
    r.Date = date;
    // Every item is stored at the same fixed time, so the time plays no part in the order of items
    // on one date.
    r.Time = 80000;
    r.Amount = amount;
    // StudentID and EmployeeID are 0, so the row belongs to the educator alone.
    r.StudentID = 0;
    r.EducatorID = educatorId;
    r.EmployeeID = 0;
    r.UserID = userId;
    r.InteractResult = accounting::PeriodicAccount;
    r.InteractType = true;
    r.OrderType = accounting::Cash;
    r.ReceiptNum.clear();
    const QString t = title.trimmed(), n = note.trimmed();
    // Title and note are trimmed first: "Loan" and "" give "Loan", "" and "x" give "x", "Loan" and
    // "x" give "Loan - x", and two empty texts give an empty description.
    r.Description = n.isEmpty() ? t : (t.isEmpty() ? n : t + QStringLiteral(" - ") + n);
    return r;
}

bool addPeriodicItem(Database &db, Prompter &prompter, const PeriodicInput &input)
{
    if (!users::require(62, prompter))
        return false;
    const numbertext::TypedMoney parsed = numbertext::parseMoney(input.amountText);
    // A text with too many digits is refused with its own message before any other check.
    if (parsed.status == numbertext::Money::TooLong) {
        numbertext::refuseTooLong(prompter);
        return false;
    }
    // A text that does not parse counts as 0, so it is refused by the same check as zero and
    // negative amounts.
    const qint64 amount = parsed.ok() ? parsed.value : 0;
    if (amount <= 0) {
        prompter.show(14047, texts::TitleError, Icon::Stop);
        return false;
    }
    int date = 0;
    // The date must pass acceptDate and must not come back as 0.
    if (!acceptDate(input.dateText, &date) || date == 0) {
        prompter.show(14050, texts::TitleError, Icon::Stop);
        return false;
    }
    if (input.educatorId <= 0) {
        prompter.show(14199, texts::TitleError, Icon::Stop);
        return false;
    }
    // A document inside the closed financial period is refused like every other one; the end is
    // read again under the writers' lock, where a period closed meanwhile is seen.
    Transaction tx(db);
    int periodEnd = 0;
    // The lock is taken inside the transaction before the period end is read, so the check and the
    // insert see the same period.
    if (!tx.ok() || !db.lock(Database::Lock::Accounting) || !accounting::readPeriodEnd(db, &periodEnd)) {
        prompter.databaseError();
        return false;
    }
    if (accounting::isInClosedPeriod(date, periodEnd)) {
        prompter.show(14160, texts::TitleMessage, Icon::Information);
        return false;
    }
    // The row is added only after every check has passed; a failed Update or commit ends with the
    // database error message.
    CAccountingSet set(db);
    set.AddNew();
    set.CurrentRow() = periodicRow(input.educatorId, date, amount, input.title, input.note,
                                   LoginState::current().userId);
    if (!set.Update() || !tx.commit()) {
        prompter.databaseError();
        return false;
    }
    return true;
}

bool deletePeriodicItem(Database &db, Prompter &prompter, const PeriodicItem &item)
{
    if (!users::require(63, prompter))
        return false;
    // The period is checked against the date of the row as it was listed, before the question is
    // asked.
    int periodEnd = 0;
    if (!accounting::readPeriodEnd(db, &periodEnd)) {
        prompter.databaseError();
        return false;
    }
    if (accounting::isInClosedPeriod(item.row.Date, periodEnd)) {
        prompter.show(14160, texts::TitleMessage, Icon::Information);
        return false;
    }
    // Any answer other than Yes cancels the delete without a message.
    if (prompter.show(14004, texts::TitleAlert, Icon::Exclamation, Buttons::YesNo) != Answer::Yes)
        return false;
    CAccountingSet set(db);
    // The delete applies only while these four columns still hold the listed values, so a row
    // changed since the list was read is left alone.
    const QVariantMap guard{{QStringLiteral("EducatorID"), item.row.EducatorID},
                            {QStringLiteral("InteractResult"), item.row.InteractResult},
                            {QStringLiteral("Date"), item.row.Date},
                            {QStringLiteral("Amount"), item.row.Amount}};
    // The outcome of DeleteByKey is reported through reportWriteResult with 14090 as its message
    // code, and its result is what this function returns.
    return reportWriteResult(prompter, set.DeleteByKey(item.key, guard), 14090);
}

} // namespace staff
