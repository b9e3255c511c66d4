#pragma once
#include "data/database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

// The engine's plan of a statement as one text: SQLite's EXPLAIN QUERY PLAN with the values
// bound; the server cannot prepare an EXPLAIN, so there the values are written in (a test's own
// numbers, and texts without quotes). ok is false when the engine refused the statement.
inline QString queryPlan(Database &db, const QString &sql, const QVariantList &params, bool *ok)
{
    const bool server = db.mode() == DatabaseMode::Network;
    QString statement;
    if (server) {
        int next = 0;
        for (const QChar ch : sql) {
            if (ch != QLatin1Char('?')) {
                statement += ch;
                continue;
            }
            const QVariant v = params.at(next++);
            statement += v.typeId() == QMetaType::QString ? QLatin1Char('\'') + v.toString() + QLatin1Char('\'')
                                                          : v.toString();
        }
    }
    QSqlQuery q;
    *ok = server ? db.exec(QStringLiteral("EXPLAIN ") + statement, {}, &q)
                 : db.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params, &q);
    QString plan;
    while (*ok && q.next())
        for (int i = 0; i < q.record().count(); ++i)
            plan += q.value(i).toString() + QLatin1Char(' ');
    return plan;
}
