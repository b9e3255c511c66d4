#include "student_sums_schema.h"

#include <functional>

namespace student_sums_schema {

const std::vector<CountColumn> &countColumns()
{
    static const std::vector<CountColumn> cols = {
        {"Booked", kBooked}, {"Held", kHeld}, {"Absent", kStudentAbsent}, {"Supplementary", kSupplementary}};
    return cols;
}

const std::vector<int> &itemReasons()
{
    static const std::vector<int> reasons = {1, 136, 146, 138, 140, 160, 162, 164, 166, 168, 170};
    return reasons;
}

const std::vector<MoneyColumn> &moneyColumns()
{
    static const std::vector<MoneyColumn> cols = [] {
        const QString in = QStringLiteral("InteractType = 0");
        const QString out = QStringLiteral("InteractType <> 0");
        QStringList items;
        for (int r : itemReasons())
            items << QString::number(r);
        std::vector<MoneyColumn> c;
        c.push_back({"Received", in});
        static const char *const itemNames[] = {"Misc",     "Book",        "TrainingCard",  "CityExam",
                                                "TheoryExam", "CardIssue", "CardRenewal",   "CardDuplicate",
                                                "CardLost", "Transfer",    "Postal"};
        for (std::size_t i = 0; i < itemReasons().size(); ++i)
            c.push_back({itemNames[i], QStringLiteral("%1 AND InteractResult = %2").arg(in).arg(itemReasons()[i])});
        c.push_back({"TheoryIn", QStringLiteral("%1 AND InteractResult = %2").arg(in).arg(kTheory)});
        c.push_back({"TheoryOut", QStringLiteral("%1 AND InteractResult = %2").arg(out).arg(kTheory)});
        c.push_back({"WithdrawalIn", QStringLiteral("%1 AND InteractResult = %2").arg(in).arg(kWithdrawal)});
        c.push_back({"WithdrawalOut", QStringLiteral("%1 AND InteractResult = %2").arg(out).arg(kWithdrawal)});
        c.push_back({"PaidBack", QStringLiteral("%1 AND InteractResult NOT IN (%2,%3,%4)")
                                     .arg(out, items.join(QLatin1Char(',')))
                                     .arg(kTheory)
                                     .arg(kWithdrawal)});
        return c;
    }();
    return cols;
}

QStringList sumColumns(const QString &prefix)
{
    QStringList out;
    for (const CountColumn &c : countColumns())
        out << prefix + QLatin1String(c.name);
    for (const MoneyColumn &m : moneyColumns())
        out << prefix + QLatin1String(m.name) + QStringLiteral("Hi") << prefix + QLatin1String(m.name) + QStringLiteral("Lo");
    return out;
}

namespace {

QString countedCodes()
{
    QStringList codes;
    for (const CountColumn &c : countColumns())
        codes << QString::number(c.code);
    return codes.join(QLatin1Char(','));
}

// A condition over a row's columns, each column qualified with row ("NEW" or "OLD").
QString qualified(QString condition, const char *row)
{
    for (const char *c : {"InteractType", "InteractResult"})
        condition.replace(QLatin1String(c), QStringLiteral("%1.%2").arg(QLatin1String(row), QLatin1String(c)));
    return condition;
}

// One row's share of every column, negated for a row that leaves (sign "-").
QStringList sessionShares(const char *row, const QString &sign)
{
    QStringList out;
    for (const CountColumn &c : countColumns())
        out << QStringLiteral("%1CASE WHEN %2.TransactID = %3 THEN 1 ELSE 0 END").arg(sign, QLatin1String(row)).arg(c.code);
    return out;
}

QStringList moneyShares(const char *row, const QString &sign)
{
    QStringList out;
    const QString amount = QStringLiteral("COALESCE(%1.Amount, 0)").arg(QLatin1String(row));
    for (const MoneyColumn &m : moneyColumns()) {
        const QString cond = qualified(m.condition, row);
        out << QStringLiteral("%1CASE WHEN %2 THEN %3 / 4294967296 ELSE 0 END").arg(sign, cond, amount)
            << QStringLiteral("%1CASE WHEN %2 THEN %3 % 4294967296 ELSE 0 END").arg(sign, cond, amount);
    }
    return out;
}

QStringList countNames()
{
    QStringList out;
    for (const CountColumn &c : countColumns())
        out << QLatin1String(c.name);
    return out;
}

QStringList moneyNames()
{
    QStringList out;
    for (const MoneyColumn &m : moneyColumns())
        out << QLatin1String(m.name) + QStringLiteral("Hi") << QLatin1String(m.name) + QStringLiteral("Lo");
    return out;
}

// Adds shares to the student's row, making the row when it is missing: one statement, which on
// the server is safe against another workstation adding to the same student at the same time.
QString addShares(const QStringList &names, const QStringList &shares, const QString &student, bool server,
                  const QString &when)
{
    QStringList set;
    for (const QString &n : names)
        set << QStringLiteral("%1 = zStudentSums.%1 + excluded.%1").arg(n);
    // SQLite's trigger programs take INSERT ... SELECT ... WHERE; the server's a plain VALUES
    // under its own IF.
    const QString values = server ? QStringLiteral("VALUES (%1, %2)").arg(student, shares.join(QStringLiteral(", ")))
                                  : QStringLiteral("SELECT %1, %2 WHERE %3").arg(student, shares.join(QStringLiteral(", ")), when);
    return QStringLiteral("INSERT INTO zStudentSums (StudentID, %1) %2 ON CONFLICT (StudentID) DO UPDATE SET %3;")
        .arg(names.join(QStringLiteral(", ")), values, set.join(QStringLiteral(", ")));
}

QString createTable(bool server)
{
    QStringList cols;
    cols << (server ? QStringLiteral("StudentID BIGINT PRIMARY KEY") : QStringLiteral("StudentID INTEGER PRIMARY KEY"));
    for (const QString &c : sumColumns())
        cols << QStringLiteral("%1 BIGINT NOT NULL DEFAULT 0").arg(c);
    return QStringLiteral("CREATE TABLE IF NOT EXISTS zStudentSums (%1)").arg(cols.join(QStringLiteral(", ")));
}

struct Source {
    const char *table;
    QStringList names;
    std::function<QStringList(const char *, const QString &)> shares;
    QString counted;        // a row counts at all (over NEW / OLD by "%1")
    QStringList watched;    // the columns whose change moves a row's shares
};

std::vector<Source> sources()
{
    const QString codes = countedCodes();
    return {
        {"tTimeSheet", countNames(), sessionShares,
         QStringLiteral("%1.StudentID > 0 AND %1.TransactID IN (") + codes + QLatin1Char(')'),
         {QStringLiteral("StudentID"), QStringLiteral("TransactID")}},
        {"tAccounting", moneyNames(), moneyShares, QStringLiteral("%1.StudentID > 0"),
         {QStringLiteral("StudentID"), QStringLiteral("Amount"), QStringLiteral("InteractType"),
          QStringLiteral("InteractResult")}},
    };
}

QString triggerName(const char *table) { return QStringLiteral("zsums_") + QString::fromLatin1(table).toLower(); }

} // namespace

QStringList installStatements(bool server)
{
    QStringList out;
    out << createTable(server);
    for (const Source &s : sources()) {
        const QString table = QString::fromLatin1(s.table);
        const QString name = triggerName(s.table);
        const QString counts = s.counted;
        auto add = [&](const char *row, bool leaves) {
            const QString student = QStringLiteral("%1.StudentID").arg(QLatin1String(row));
            return addShares(s.names, s.shares(row, leaves ? QStringLiteral("-") : QString()), student, server,
                             counts.arg(QLatin1String(row)));
        };
        if (server) {
            QStringList same;
            for (const QString &c : s.watched)
                same << QStringLiteral("OLD.%1 IS NOT DISTINCT FROM NEW.%1").arg(c);
            const QString body =
                QStringLiteral("BEGIN "
                               "IF TG_OP = 'UPDATE' AND %1 THEN RETURN NULL; END IF; "
                               "IF TG_OP <> 'INSERT' AND %2 THEN %3 END IF; "
                               "IF TG_OP <> 'DELETE' AND %4 THEN %5 END IF; "
                               "RETURN NULL; END")
                    .arg(same.join(QStringLiteral(" AND ")), counts.arg(QStringLiteral("OLD")), add("OLD", true),
                         counts.arg(QStringLiteral("NEW")), add("NEW", false));
            out << QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $f$ %2 $f$")
                       .arg(name, body)
                << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(name, table)
                << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT OR DELETE OR UPDATE OF %2 ON %3 "
                                  "FOR EACH ROW EXECUTE FUNCTION %1()")
                       .arg(name, s.watched.join(QStringLiteral(", ")), table)
                // The sums follow every write, a session that runs with the replication role's
                // triggers off (a replica's apply, a tool) too.
                << QStringLiteral("ALTER TABLE %1 ENABLE ALWAYS TRIGGER %2").arg(table, name);
            continue;
        }
        QStringList changed;
        for (const QString &c : s.watched)
            changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(c);
        out << QStringLiteral("DROP TRIGGER IF EXISTS %1_i").arg(name)
            << QStringLiteral("CREATE TRIGGER %1_i AFTER INSERT ON %2 WHEN %3 BEGIN %4 END")
                   .arg(name, table, counts.arg(QStringLiteral("NEW")), add("NEW", false))
            << QStringLiteral("DROP TRIGGER IF EXISTS %1_d").arg(name)
            << QStringLiteral("CREATE TRIGGER %1_d AFTER DELETE ON %2 WHEN %3 BEGIN %4 END")
                   .arg(name, table, counts.arg(QStringLiteral("OLD")), add("OLD", true))
            << QStringLiteral("DROP TRIGGER IF EXISTS %1_u").arg(name)
            << QStringLiteral("CREATE TRIGGER %1_u AFTER UPDATE OF %2 ON %3 WHEN %4 BEGIN %5 %6 END")
                   .arg(name, s.watched.join(QStringLiteral(", ")), table, changed.join(QStringLiteral(" OR ")),
                        add("OLD", true), add("NEW", false));
    }
    return out;
}

QStringList dropTriggerStatements(bool server)
{
    QStringList out;
    for (const Source &s : sources()) {
        const QString name = triggerName(s.table);
        if (server) {
            out << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(name, QLatin1String(s.table));
        } else {
            for (const char *suffix : {"_i", "_d", "_u"})
                out << QStringLiteral("DROP TRIGGER IF EXISTS %1%2").arg(name, QLatin1String(suffix));
        }
    }
    return out;
}

namespace {

// The names of the sums' triggers: one per table on the server, one per kind of write in SQLite.
QStringList triggerNames(bool server)
{
    QStringList out;
    for (const Source &s : sources()) {
        const QString name = triggerName(s.table);
        if (server)
            out << name;
        else
            for (const char *suffix : {"_i", "_d", "_u"})
                out << name + QLatin1String(suffix);
    }
    return out;
}

} // namespace

QString installedTriggersQuery(bool server)
{
    const QString names = QLatin1Char('\'') + triggerNames(server).join(QStringLiteral("', '")) + QLatin1Char('\'');
    // On the server a trigger counts only when it fires in every replication role, as installed.
    return server ? QStringLiteral("SELECT COUNT(*) FROM pg_trigger WHERE NOT tgisinternal AND tgenabled = 'A' "
                                   "AND tgname IN (%1)").arg(names)
                  : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name IN (%1)").arg(names);
}

int triggerCount(bool server) { return int(triggerNames(server).size()); }

QStringList buildStatements()
{
    QStringList sessionSums, moneySums, set;
    for (const CountColumn &c : countColumns())
        sessionSums << QStringLiteral("SUM(CASE WHEN TransactID = %1 THEN 1 ELSE 0 END)").arg(c.code);
    for (const MoneyColumn &m : moneyColumns())
        moneySums << QStringLiteral("CAST(SUM(CASE WHEN %1 THEN Amount / 4294967296 ELSE 0 END) AS BIGINT)").arg(m.condition)
                  << QStringLiteral("CAST(SUM(CASE WHEN %1 THEN Amount % 4294967296 ELSE 0 END) AS BIGINT)").arg(m.condition);
    for (const QString &n : moneyNames())
        set << QStringLiteral("%1 = excluded.%1").arg(n);
    return {
        QStringLiteral("DELETE FROM zStudentSums"),
        QStringLiteral("INSERT INTO zStudentSums (StudentID, %1) SELECT StudentID, %2 FROM tTimeSheet "
                       "WHERE StudentID > 0 AND TransactID IN (%3) GROUP BY StudentID")
            .arg(countNames().join(QStringLiteral(", ")), sessionSums.join(QStringLiteral(", ")), countedCodes()),
        QStringLiteral("INSERT INTO zStudentSums (StudentID, %1) SELECT StudentID, %2 FROM tAccounting "
                       "WHERE StudentID > 0 GROUP BY StudentID ON CONFLICT (StudentID) DO UPDATE SET %3")
            .arg(moneyNames().join(QStringLiteral(", ")), moneySums.join(QStringLiteral(", ")), set.join(QStringLiteral(", "))),
    };
}

} // namespace student_sums_schema
