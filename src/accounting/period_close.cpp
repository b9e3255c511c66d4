/*
 * Checks and stores a new end of the closed financial period. The right comes first, then a whole
 * date, then a question chosen by comparing the date with the stored end. Only a Yes writes the
 * date, inside a transaction under the accounting lock.
 */
#include "period_close.h"

#include "receipts.h"

#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "data/database.h"
#include "data/tables.h"
#include "users/permissions.h"

namespace accounting {

namespace {
constexpr int kRightPeriodEnd = 86;
}

QString periodEndText(int periodEnd)
{
    // 0 stands for no closed period.
    return periodEnd == 0 ? QStringLiteral("-") : SolarDate::ToText(periodEnd);
}

PeriodCloseResult closePeriod(Database &db, Prompter &prompter, const QString &dateText)
{
    if (!users::require(kRightPeriodEnd, prompter))
        return PeriodCloseResult::Refused;
    const SolarDate::Parsed date = SolarDate::ParseText(dateText);
    if (!date.isDay()) {
        prompter.show(14050, texts::TitleMessage, Icon::Information);
        return PeriodCloseResult::Refused;
    }
    int stored = 0;
    if (!readPeriodEnd(db, &stored)) {
        prompter.databaseError();
        return PeriodCloseResult::Failed;
    }
    // A date equal to the stored end also gets the first question.
    const int question = date.value() <= stored ? 14158 : 14159;
    if (prompter.show(question, texts::TitleMessage, Icon::Question, Buttons::YesNo) != Answer::Yes)
        return PeriodCloseResult::Cancelled;

    Transaction tx(db);
    CSettingSet settings(db);
    if (!tx.ok() || !db.lock(Database::Lock::Accounting) || !settings.OpenEmpty()
        || !settings.WriteSetting(CSettingSet::PeriodEnd, date.value()) || !tx.commit()) {
        prompter.databaseError();
        return PeriodCloseResult::Failed;
    }
    return PeriodCloseResult::Saved;
}

} // namespace accounting
