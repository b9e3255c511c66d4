/*
 * Supplies the educators offered in choice lists and the optional car-type condition of educator
 * queries. educatorChoices fills the caller's vector; carTypeCondition returns an SQL fragment and
 * appends its one parameter.
 */
#include "educator_choices.h"

#include "base/persian_text.h"
#include "data/database.h"
#include "data/tables.h"

#include <QSqlQuery>

namespace sessions {

QString carTypeCondition(Database &db, const QString &carType, CarTypeMatch match, QVariantList *params)
{
    // The text is trimmed and normalized before the empty test, so a blank car type adds neither a
    // condition nor a parameter.
    const QString typed = normalizeText(carType.trimmed());
    if (typed.isEmpty())
        return QString();
    *params << typed;
    return QStringLiteral(" AND ") + db.dialect().searchable(QStringLiteral("CarType")) + QLatin1Char(' ')
        + (match == CarTypeMatch::Pattern ? db.dialect().like() : QStringLiteral("=")) + QStringLiteral(" ?");
}

bool educatorChoices(Database &db, EducatorScope scope, QVector<EducatorChoice> *out)
{
    // The list is cleared first, so a failed query leaves it empty.
    out->clear();
    QSqlQuery q;
    const QString where = scope == EducatorScope::ActiveOnly ? QStringLiteral(" WHERE Active <> 0") : QString();
    if (!db.exec(QStringLiteral("SELECT ID, Name, Family FROM tEducators") + where + QStringLiteral(" ORDER BY ID"),
                 {}, &q))
        return false;
    while (q.next()) {
        const int id = q.value(0).toInt();
        out->append({id, personLabel(id, q.value(1).toString(), q.value(2).toString())});
    }
    return true;
}

} // namespace sessions
