#pragma once
#include "schema.h"

#include <QString>

// What differs between the two database engines: column types, the surrogate key, and the
// fragments that pick the year, month or day out of a yyyymmdd column in a filter.
class Dialect
{
public:
    virtual ~Dialect() = default;
    virtual QString name() const = 0;
    virtual QString columnType(schema::Type type) const = 0;
    virtual QString rowKeyDefinition() const = 0;

    // "year equals", " AND month equals", " AND day equals" for a date column; the caller
    // appends the number in plain digits.
    virtual QString yearEquals(const QString &column = QStringLiteral("DATE")) const = 0;
    virtual QString monthEquals(const QString &column = QStringLiteral("DATE")) const = 0;
    virtual QString dayEquals(const QString &column = QStringLiteral("DATE")) const = 0;
    // A column as text, for matching numbers with LIKE ("CAST(ID AS TEXT) LIKE ?").
    QString asText(const QString &column) const;
    // The pattern match of typed search text; case-insensitive in both engines.
    virtual QString like() const = 0;
    // A text column as it compares with typed text that went through normalizeText(): rows
    // written with the Arabic yeh, alef maksura or kaf read with the Persian letters. The same
    // SQL on both engines: searchable("Name") + " " + like() + " ?".
    QString searchable(const QString &column) const;
    // The year and month condition of a date column.
    QString yearMonth(int year, int month, const QString &column = QStringLiteral("DATE")) const;

    static const Dialect &sqlite();
    static const Dialect &postgres();
};
