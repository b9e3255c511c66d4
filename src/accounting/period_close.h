#pragma once
#include <QString>

class Database;
class Prompter;

// The end of the closed financial period (tSetting row 110): receipts dated on or before it are
// refused.
namespace accounting {

// "پایان دوره مالی قبلی:": the stored end as yyyy/mm/dd, "-" when none.
QString periodEndText(int periodEnd);

enum class PeriodCloseResult { Saved, Refused, Cancelled, Failed };

// Sets a new end: right 86 first (14062); a date that is not one gives 14050; then the question
// 14158 when the date is not after the stored end (moving it back reopens closed days), 14159
// otherwise; Yes writes it under the writers' lock. A failed write shows 14001 (Failed).
PeriodCloseResult closePeriod(Database &db, Prompter &prompter, const QString &dateText);

} // namespace accounting
