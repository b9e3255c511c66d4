/*
 * Gives each of the two engines its SQL text through one Dialect interface: a subclass per engine
 * in the unnamed namespace overrides the pure virtual fragments, and the shared helpers yearMonth,
 * asText and searchable either build on those fragments or stand alone. Callers reach an engine's
 * instance only through sqlite() or postgres(), so one instance per engine is shared by all of
 * them. Nothing here runs SQL. Every method returns text that the caller puts into its own
 * statements, sometimes with placeholders left for the caller to fill.
 */
#include "dialect.h"

// Joins the engine's fragments with the numbers in plain digits. On SQLite, yearMonth(2024, 3)
// gives "ROUND(DATE/10000) = 2024 AND (DATE/100) % 100 = 3", which holds for 20240315.
QString Dialect::yearMonth(int year, int month, const QString &column) const
{
    return yearEquals(column) + QString::number(year) + monthEquals(column) + QString::number(month);
}

QString Dialect::asText(const QString &column) const
{
    return QStringLiteral("CAST(%1 AS TEXT)").arg(column);
}

// Three nested REPLACE calls each map one letter to its Persian form. No replacement letter is
// itself replaced, so the nesting order does not change the result.
QString Dialect::searchable(const QString &column) const
{
    return QStringLiteral("REPLACE(REPLACE(REPLACE(%1, '\u064A', '\u06CC'), '\u0649', '\u06CC'), "
                          "'\u0643', '\u06A9')")
        .arg(column);
}

namespace {

// Dates are integers, so integer division and remainder pick out their parts in both engines.
class SqliteDialect : public Dialect
{
public:
    QString name() const override { return QStringLiteral("SQLite"); }
    QString columnType(schema::Type type) const override
    {
        switch (type) {
        case schema::Type::Text:
            // %1 is the column name; its CHECK caps text at 255 characters, matching the server's
            // VARCHAR(255). %2, in the other types, is the default value.
            return QStringLiteral("TEXT NOT NULL DEFAULT '' CHECK (length(%1) <= 255)");
        default:
            // Every other type, Money and Bool included, is INTEGER, so SQLite gives no type a
            // narrower width.
            return QStringLiteral("INTEGER NOT NULL DEFAULT %2");
        }
    }
    QString like() const override { return QStringLiteral("LIKE"); }
    QString searchKey(const QString &column) const override { return searchable(column); }
    QString rowKeyDefinition() const override
    {
        return QStringLiteral("zkey INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    QString yearEquals(const QString &c) const override
    {
        // Both operands are integers, so the division already drops the month and day
        // (20240315/10000 is 2024), and ROUND leaves that whole number unchanged.
        return QStringLiteral("ROUND(%1/10000) = ").arg(c);
    }
    QString monthEquals(const QString &c) const override
    {
        // (20240315/100) % 100 is 202403 % 100, which is 3. The leading " AND" lets this follow
        // yearEquals directly.
        return QStringLiteral(" AND (%1/100) % 100 = ").arg(c);
    }
    QString dayEquals(const QString &c) const override
    {
        // 20240315 % 100 is 15.
        return QStringLiteral(" AND %1 % 100 = ").arg(c);
    }
    QString forUpdate() const override { return {}; }
    QString groupKeyWithoutIndexOrder(const QString &column) const override { return QLatin1Char('+') + column; }
    QString refreshStatistics() const override { return {}; }
    QString returningKey() const override { return {}; }
    QString commitLevelQuery() const override { return QStringLiteral("PRAGMA synchronous"); }
    bool commitsReachDisk(const QString &level) const override { return level.toInt() >= 2; }
    QString durableCommits() const override { return QStringLiteral("2"); }
    QString setCommitLevel(const QString &level) const override
    {
        // toInt keeps the statement to a bare number; text such as "FULL" becomes 0.
        return QStringLiteral("PRAGMA synchronous = %1").arg(level.toInt());
    }
    QString indexExistsQuery() const override
    {
        return QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?");
    }
    QString columnTypeQuery() const override { return {}; }
    QString moneyTypeName() const override { return {}; }
    QString widenToMoney(const QString &, const QString &) const override { return {}; }
};

class PostgresDialect : public Dialect
{
public:
    QString name() const override { return QStringLiteral("PostgreSQL"); }
    QString columnType(schema::Type type) const override
    {
        switch (type) {
        case schema::Type::Text:
            return QStringLiteral("VARCHAR(255) NOT NULL DEFAULT ''");
        case schema::Type::Money:
            // Money widens to BIGINT. Int and Byte fit SMALLINT, because the record set's
            // checkValue holds them to the 16-bit range and to 0..255.
            return QStringLiteral("BIGINT NOT NULL DEFAULT %2");
        case schema::Type::Int:
        case schema::Type::Byte:
            return QStringLiteral("SMALLINT NOT NULL DEFAULT %2");
        default:
            return QStringLiteral("INTEGER NOT NULL DEFAULT %2");
        }
    }
    QString like() const override { return QStringLiteral("ILIKE"); }
    QString searchKey(const QString &column) const override
    {
        return QStringLiteral("(%1 COLLATE \"C\")").arg(searchable(column));
    }
    QString rowKeyDefinition() const override
    {
        return QStringLiteral("zkey BIGSERIAL PRIMARY KEY");
    }
    QString yearEquals(const QString &c) const override
    {
        return QStringLiteral("TRUNC(%1/10000) = ").arg(c);
    }
    QString monthEquals(const QString &c) const override
    {
        return QStringLiteral(" AND (%1/100) % 100 = ").arg(c);
    }
    QString dayEquals(const QString &c) const override
    {
        return QStringLiteral(" AND %1 % 100 = ").arg(c);
    }
    QString forUpdate() const override { return QStringLiteral(" FOR UPDATE"); }
    QString groupKeyWithoutIndexOrder(const QString &column) const override { return column; }
    QString refreshStatistics() const override { return QStringLiteral("ANALYZE"); }
    QString returningKey() const override { return QStringLiteral(" RETURNING zkey"); }
    QString commitLevelQuery() const override { return QStringLiteral("SHOW synchronous_commit"); }
    bool commitsReachDisk(const QString &level) const override
    {
        // The comparison ignores case, so "OFF" also counts as not waiting for the disk.
        return level.compare(QLatin1String("off"), Qt::CaseInsensitive) != 0;
    }
    QString durableCommits() const override { return QStringLiteral("on"); }
    QString setCommitLevel(const QString &level) const override
    {
        QString quoted = level;
        // The level goes into the statement text as a quoted literal. Doubling each single quote
        // keeps it one literal: o'n becomes 'o''n'.
        quoted.replace(QLatin1Char('\''), QLatin1String("''"));
        return QStringLiteral("SET synchronous_commit TO '%1'").arg(quoted);
    }
    QString indexExistsQuery() const override
    {
        // current_schema() limits the count to the schema the connection uses, so an index of the
        // same name in another schema is not counted.
        return QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexname = ?");
    }
    QString columnTypeQuery() const override
    {
        return QStringLiteral("SELECT data_type FROM information_schema.columns WHERE "
                              "table_schema = current_schema() AND table_name = ? AND column_name = ?");
    }
    QString moneyTypeName() const override { return QStringLiteral("bigint"); }
    QString widenToMoney(const QString &table, const QString &column) const override
    {
        // The server converts the existing values in place. Both names go into the text unquoted.
        return QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE BIGINT").arg(table, column);
    }
};

} // namespace

const Dialect &Dialect::sqlite()
{
    // A function-local static is built once, on the first call, even when threads race to it, and
    // it lives until the program ends, so the returned reference stays valid.
    static const SqliteDialect d;
    return d;
}

const Dialect &Dialect::postgres()
{
    static const PostgresDialect d;
    return d;
}
