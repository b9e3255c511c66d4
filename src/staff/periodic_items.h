#pragma once
#include "data/tables.h"

#include <QString>
#include <QVector>

class Database;
class Prompter;

// "حساب دوره ای": the periodic items booked to an educator's account outside the salary (reason
// 142, always paid, cash, at 8:00:00), which the pay slip subtracts.
namespace staff {

struct PeriodicItem {
    qint64 key = 0; // the row's hidden key
    AccountingRow row;
};

// The educator's items, newest first.
bool periodicItems(Database &db, int educatorId, QVector<PeriodicItem> *out);

struct PeriodicInput {
    int educatorId = 0;
    QString dateText;
    QString amountText; // rial, digits
    QString title;
    QString note;
};

// The row an item is stored as (description: the title, and " - " and the note when given).
AccountingRow periodicRow(int educatorId, int date, qint64 amount, const QString &title, const QString &note,
                          int userId);

// Adds an item: right 62 (14062), amount beyond numbertext::kMoneyDigits digits (15100), 0 or not a
// number (14047), a date that is not a day of
// the calendar (14050), no educator (14199); 14001 on a database error.
bool addPeriodicItem(Database &db, Prompter &prompter, const PeriodicInput &input);

// Deletes the item shown (its key, guarded by its educator, reason, date and amount): right 63,
// question 14004 (Yes/No), 14090 when the row is gone already.
bool deletePeriodicItem(Database &db, Prompter &prompter, const PeriodicItem &item);

} // namespace staff
