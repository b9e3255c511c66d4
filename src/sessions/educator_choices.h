#pragma once
#include <QString>
#include <QVariantList>
#include <QVector>

class Database;

// The educators a window offers to choose from (the board, the shift windows, the session list,
// the salary, month work and periodic items windows), by number.
namespace sessions {

struct EducatorChoice {
    int id = 0;
    QString label; // "(ID) Name Family"
};

enum class EducatorScope { All, ActiveOnly };

// Every educator, or the active ones only, ordered by number. False on a database error (the
// list is then empty).
bool educatorChoices(Database &db, EducatorScope scope, QVector<EducatorChoice> *out);

// The car-type filter of the educator lists: " AND " and the condition, its value appended to
// params; empty for no car type. Either spelling finds the educator (ی/ي, ک/ك, typed or stored).
// Pattern (the daily book) keeps the wildcards typed; Exact (the allocation) takes the text as it is.
enum class CarTypeMatch { Pattern, Exact };
QString carTypeCondition(Database &db, const QString &carType, CarTypeMatch match, QVariantList *params);

} // namespace sessions
