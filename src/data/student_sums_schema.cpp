/*
 * Generates the SQL text, for SQLite or for the server (PostgreSQL with plpgsql), that keeps
 * zStudentSums and its stamps. That text covers the table, the triggers on tTimeSheet and
 * tAccounting that add and subtract each written row's shares, the stamp tables and triggers, and
 * the queries a reader uses to find changed students. countColumns and moneyColumns are the one
 * list every generator walks, so column lists, trigger shares, grouped rebuild sums and watched
 * names all keep the same order. installStatements puts together createTable, one trigger set per
 * Source and stampStatements, and buildStatements refills the table from scratch. A reader takes
 * nextStampQuery before reading, then later passes that value to changedStudentsQuery.
 */
#include "student_sums_schema.h"

#include <functional>

namespace student_sums_schema {

// Built once on first call. This order is both the table's column order and the order of
// countedCodes, e.g. "1002,1024,3001,1012".
const std::vector<CountColumn> &countColumns()
{
    static const std::vector<CountColumn> cols = {
        {"Booked", kBooked}, {"Held", kHeld}, {"Absent", kStudentAbsent}, {"Supplementary", kSupplementary}};
    return cols;
}

// moneyColumns reads this by index beside itemNames, so the two lists must keep the same length
// and order.
const std::vector<int> &itemReasons()
{
    static const std::vector<int> reasons = {1, 136, 146, 138, 140, 160, 162, 164, 166, 168, 170};
    return reasons;
}

// Seventeen columns: Received, the eleven items, TheoryIn/Out, WithdrawalIn/Out and PaidBack. Each
// condition is unqualified; qualified prefixes it for a trigger, and buildStatements uses it as
// is.
const std::vector<MoneyColumn> &moneyColumns()
{
    static const std::vector<MoneyColumn> cols = [] {
        // InteractType 0 is money received; any other value is money paid out.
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
        // itemNames[i] pairs with itemReasons()[i], so a reason added to one list needs its name
        // in the other.
        for (std::size_t i = 0; i < itemReasons().size(); ++i)
            c.push_back({itemNames[i], QStringLiteral("%1 AND InteractResult = %2").arg(in).arg(itemReasons()[i])});
        c.push_back({"TheoryIn", QStringLiteral("%1 AND InteractResult = %2").arg(in).arg(kTheory)});
        c.push_back({"TheoryOut", QStringLiteral("%1 AND InteractResult = %2").arg(out).arg(kTheory)});
        c.push_back({"WithdrawalIn", QStringLiteral("%1 AND InteractResult = %2").arg(in).arg(kWithdrawal)});
        c.push_back({"WithdrawalOut", QStringLiteral("%1 AND InteractResult = %2").arg(out).arg(kWithdrawal)});
        // Money paid out under any reason other than the items, theory and withdrawal. The
        // two-argument arg fills %1 and %2 in one pass, then %3 and %4 follow, giving
        // "InteractType <> 0 AND InteractResult NOT IN (<item reasons>,32,96)".
        c.push_back({"PaidBack", QStringLiteral("%1 AND InteractResult NOT IN (%2,%3,%4)")
                                     .arg(out, items.join(QLatin1Char(',')))
                                     .arg(kTheory)
                                     .arg(kWithdrawal)});
        return c;
    }();
    return cols;
}

// Counts come first, then a Hi and Lo pair per money column: 4 + 34 = 38 names. createTable and
// the SQLite update trigger's column list both follow this order.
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

// Comma-joined for an SQL IN list, in countColumns order.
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
    // Plain text replacement of every occurrence, so "InteractType = 0 AND InteractResult = 32"
    // over "NEW" becomes "NEW.InteractType = 0 AND NEW.InteractResult = 32". Any other column
    // named in a condition would stay unqualified.
    for (const char *c : {"InteractType", "InteractResult"})
        condition.replace(QLatin1String(c), QStringLiteral("%1.%2").arg(QLatin1String(row), QLatin1String(c)));
    return condition;
}

// One row's share of every column, negated for a row that leaves (sign "-").
QStringList sessionShares(const char *row, const QString &sign)
{
    // One CASE per count column, so a row adds 1 to the column of its code and 0 to the rest; with
    // sign "-" the same row takes its 1 away.
    QStringList out;
    for (const CountColumn &c : countColumns())
        out << QStringLiteral("%1CASE WHEN %2.TransactID = %3 THEN 1 ELSE 0 END").arg(sign, QLatin1String(row)).arg(c.code);
    return out;
}

QStringList moneyShares(const char *row, const QString &sign)
{
    QStringList out;
    // A NULL Amount counts as 0, so it never turns a stored sum NULL.
    const QString amount = QStringLiteral("COALESCE(%1.Amount, 0)").arg(QLatin1String(row));
    for (const MoneyColumn &m : moneyColumns()) {
        const QString cond = qualified(m.condition, row);
        // Integer division truncates toward zero on both engines. So 5000000000 gives Hi 1 and Lo
        // 705032704, and -5000000000 gives Hi -1 and Lo -705032704. Hi * 4294967296 + Lo gives
        // back the amount either way.
        out << QStringLiteral("%1CASE WHEN %2 THEN %3 / 4294967296 ELSE 0 END").arg(sign, cond, amount)
            << QStringLiteral("%1CASE WHEN %2 THEN %3 % 4294967296 ELSE 0 END").arg(sign, cond, amount);
    }
    return out;
}

// Same order as sessionShares' values, which addShares pairs with these names by position.
QStringList countNames()
{
    QStringList out;
    for (const CountColumn &c : countColumns())
        out << QLatin1String(c.name);
    return out;
}

// Hi before Lo for each column, matching the order of moneyShares.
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
    // A new row takes the shares as its values. An existing row has each named column grow by its
    // share, which is negative for a row that leaves.
    QStringList set;
    for (const QString &n : names)
        set << QStringLiteral("%1 = zStudentSums.%1 + excluded.%1").arg(n);
    // SQLite's trigger programs take INSERT ... SELECT ... WHERE; the server's a plain VALUES
    // under its own IF.
    const QString values = server ? QStringLiteral("VALUES (%1, %2)").arg(student, shares.join(QStringLiteral(", ")))
                                  : QStringLiteral("SELECT %1, %2 WHERE %3").arg(student, shares.join(QStringLiteral(", ")), when);
    // The row's StudentID is the conflict target, so each student keeps exactly one sums row,
    // whichever trigger or order of writes reaches it first.
    return QStringLiteral("INSERT INTO zStudentSums (StudentID, %1) %2 ON CONFLICT (StudentID) DO UPDATE SET %3;")
        .arg(names.join(QStringLiteral(", ")), values, set.join(QStringLiteral(", ")));
}

// Every sum is BIGINT NOT NULL DEFAULT 0, so a student with only sessions holds zero money parts
// and the reverse. In SQLite, INTEGER PRIMARY KEY makes StudentID the rowid.
QString createTable(bool server)
{
    QStringList cols;
    cols << (server ? QStringLiteral("StudentID BIGINT PRIMARY KEY") : QStringLiteral("StudentID INTEGER PRIMARY KEY"));
    for (const QString &c : sumColumns())
        cols << QStringLiteral("%1 BIGINT NOT NULL DEFAULT 0").arg(c);
    // zStamp is not in sumColumns, so the SQLite update trigger, which watches sumColumns, ignores
    // writes of the stamp alone.
    cols << QStringLiteral("zStamp BIGINT NOT NULL DEFAULT 0");
    return QStringLiteral("CREATE TABLE IF NOT EXISTS zStudentSums (%1)").arg(cols.join(QStringLiteral(", ")));
}

// The stamp of a write: the server's transaction number; in SQLite the counter, moved on by the
// trigger program's first step (counterStep).
QString stampValue(bool server)
{
    // In SQLite the stamp is 0 when the counter row is gone.
    return server ? QStringLiteral("txid_current()") : QStringLiteral("COALESCE((SELECT n FROM zStampCounter), 0)");
}

// This runs first in every SQLite stamp program, so the stamp written later in the same program
// equals or passes the value nextStampQuery gave any reading made before this write.
const QString &counterStep()
{
    static const QString step = QStringLiteral("UPDATE zStampCounter SET n = n + 1;");
    return step;
}

// Stamps the student code id (over NEW / OLD) in zStudentStamps.
QString stampStudent(const QString &id, bool server)
{
    const QString upsert = QStringLiteral("ON CONFLICT (ID) DO UPDATE SET zStamp = excluded.zStamp;");
    // On the server the IF skips a NULL code, and the upsert keeps only each code's latest stamp.
    if (server)
        return QStringLiteral("IF %1 IS NOT NULL THEN INSERT INTO zStudentStamps (ID, zStamp) VALUES (%1, %2) %3 END IF;")
            .arg(id, stampValue(true), upsert);
    // The stamp comes from zStampCounter inside the SELECT, so with no counter row nothing is
    // written. The WHERE drops a NULL code and also lets SQLite parse the upsert after a SELECT.
    return QStringLiteral("INSERT INTO zStudentStamps (ID, zStamp) SELECT %1, n FROM zStampCounter WHERE %1 IS NOT NULL %2")
        .arg(id, upsert);
}

// The stamps' tables, indexes and triggers (see the header).
QStringList stampStatements(bool server)
{
    // Both stamp indexes serve the two "zStamp >= ?" scans of changedStudentsQuery.
    QStringList out;
    out << QStringLiteral("CREATE TABLE IF NOT EXISTS zStudentStamps (ID %1 PRIMARY KEY, zStamp BIGINT NOT NULL DEFAULT 0)")
               .arg(server ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER"))
        << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_zstudentsums_stamp ON zStudentSums (zStamp)")
        << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_zstudentstamps_stamp ON zStudentStamps (zStamp)");
    // The tStudents triggers on both engines watch exactly these columns, so a change of Tel
    // stamps the student and a change of an unlisted column does not.
    const QStringList watched = stampedStudentColumns();
    // The server's zStudentSums function runs BEFORE the write so it can set NEW.zStamp itself.
    // Its DELETE branch returns OLD, because a BEFORE trigger that returns NULL would cancel the
    // delete.
    if (server) {
        // A sums row takes its stamp as it is written; a removed one stamps its student.
        out << QStringLiteral("CREATE OR REPLACE FUNCTION zstamp_zstudentsums() RETURNS trigger LANGUAGE plpgsql AS $f$ "
                              "BEGIN IF TG_OP = 'DELETE' THEN %1 RETURN OLD; END IF; "
                              "NEW.zStamp := txid_current(); RETURN NEW; END $f$")
                   .arg(stampStudent(QStringLiteral("OLD.StudentID"), true))
            << QStringLiteral("DROP TRIGGER IF EXISTS zstamp_zstudentsums ON zStudentSums")
            << QStringLiteral("CREATE TRIGGER zstamp_zstudentsums BEFORE INSERT OR UPDATE OR DELETE ON zStudentSums "
                              "FOR EACH ROW EXECUTE FUNCTION zstamp_zstudentsums()")
            << QStringLiteral("ALTER TABLE zStudentSums ENABLE ALWAYS TRIGGER zstamp_zstudentsums");
        // Row constructors compared with IS NOT DISTINCT FROM, so an update that leaves every
        // watched column equal, NULLs included, returns early and stamps nothing.
        QStringList oldRow, newRow;
        for (const QString &c : watched) {
            oldRow << QStringLiteral("OLD.") + c;
            newRow << QStringLiteral("NEW.") + c;
        }
        // An AFTER trigger, so its NULL return is ignored. An update stamps both OLD.ID and
        // NEW.ID, so a changed code marks both students.
        out << QStringLiteral("CREATE OR REPLACE FUNCTION zstamp_tstudents() RETURNS trigger LANGUAGE plpgsql AS $f$ "
                              "BEGIN "
                              "IF TG_OP = 'UPDATE' AND (%1) IS NOT DISTINCT FROM (%2) THEN RETURN NULL; END IF; "
                              "IF TG_OP <> 'INSERT' THEN %3 END IF; "
                              "IF TG_OP <> 'DELETE' THEN %4 END IF; "
                              "RETURN NULL; END $f$")
                   .arg(oldRow.join(QStringLiteral(", ")), newRow.join(QStringLiteral(", ")),
                        stampStudent(QStringLiteral("OLD.ID"), true), stampStudent(QStringLiteral("NEW.ID"), true))
            << QStringLiteral("DROP TRIGGER IF EXISTS zstamp_tstudents ON tStudents")
            << QStringLiteral("CREATE TRIGGER zstamp_tstudents AFTER INSERT OR DELETE OR UPDATE OF %1 ON tStudents "
                              "FOR EACH ROW EXECUTE FUNCTION zstamp_tstudents()")
                   .arg(watched.join(QStringLiteral(", ")))
            << QStringLiteral("ALTER TABLE tStudents ENABLE ALWAYS TRIGGER zstamp_tstudents");
        return out;
    }
    out << QStringLiteral("CREATE TABLE IF NOT EXISTS zStampCounter (n INTEGER NOT NULL)")
        // A counter row made again (someone removed it) goes on from the highest stamp written, so
        // that no later stamp is below one a reading has gone past.
        << QStringLiteral("INSERT INTO zStampCounter (n) SELECT MAX(COALESCE((SELECT MAX(zStamp) FROM zStudentSums), 0), "
                          "COALESCE((SELECT MAX(zStamp) FROM zStudentStamps), 0)) "
                          "WHERE NOT EXISTS (SELECT 1 FROM zStampCounter)");
    // SQLite's triggers cannot change the row being written: the row is stamped after it, by a
    // write of zStamp alone, which fires none of these triggers again.
    // Without the counter row a stamp stays as it was (never lower than one a reading went past);
    // the check finds the row missing, puts it back and stamps every student.
    const QString stampRow = QStringLiteral("UPDATE zStudentSums SET zStamp = COALESCE((SELECT n FROM zStampCounter), "
                                            "zStamp) WHERE StudentID = NEW.StudentID;");
    // IS NOT is SQLite's NULL-safe inequality, so the trigger fires when a watched column changes
    // to or from NULL too.
    QStringList changed;
    for (const QString &c : watched)
        changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(c);
    // Each trigger replaced by its current definition; each program moves the counter on first.
    const auto trigger = [&out](const QString &name, const QString &event, const QString &program) {
        out << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name)
            << QStringLiteral("CREATE TRIGGER %1 AFTER %2 BEGIN %3 %4 END").arg(name, event, counterStep(), program);
    };
    trigger(QStringLiteral("zstamp_zstudentsums_i"), QStringLiteral("INSERT ON zStudentSums"), stampRow);
    // The sums triggers' upserts change sum columns and so fire this one. A row moved to another
    // StudentID is stamped under its new code.
    trigger(QStringLiteral("zstamp_zstudentsums_u"),
            QStringLiteral("UPDATE OF StudentID, %1 ON zStudentSums").arg(sumColumns().join(QStringLiteral(", "))), stampRow);
    trigger(QStringLiteral("zstamp_zstudentsums_d"), QStringLiteral("DELETE ON zStudentSums"),
            stampStudent(QStringLiteral("OLD.StudentID"), false));
    trigger(QStringLiteral("zstamp_tstudents_i"), QStringLiteral("INSERT ON tStudents"),
            stampStudent(QStringLiteral("NEW.ID"), false));
    trigger(QStringLiteral("zstamp_tstudents_d"), QStringLiteral("DELETE ON tStudents"),
            stampStudent(QStringLiteral("OLD.ID"), false));
    // The WHEN keeps the counter and stamps unchanged when listed columns are rewritten with their
    // old values.
    trigger(QStringLiteral("zstamp_tstudents_u"),
            QStringLiteral("UPDATE OF %1 ON tStudents WHEN %2")
                .arg(watched.join(QStringLiteral(", ")), changed.join(QStringLiteral(" OR "))),
            stampStudent(QStringLiteral("OLD.ID"), false) + QLatin1Char(' ') + stampStudent(QStringLiteral("NEW.ID"), false));
    return out;
}

// One table that feeds zStudentSums. names and the result of shares(row, sign) line up by
// position, one value per name.
struct Source {
    const char *table;
    QStringList names;
    std::function<QStringList(const char *, const QString &)> shares;
    QString counted;        // a row counts at all (over NEW / OLD by "%1")
    QStringList watched;    // the columns whose change moves a row's shares
};

// Rebuilt on each call. The session source writes only count columns and the money source only
// Hi/Lo parts, so the two never overwrite each other's columns.
std::vector<Source> sources()
{
    const QString codes = countedCodes();
    return {
        {"tTimeSheet", countNames(), sessionShares,
         QStringLiteral("%1.StudentID > 0 AND %1.TransactID IN (") + codes + QLatin1Char(')'),
         // A session's day leaves the sums as they are, but moves it into or out of the student's
         // sessions from today on: its student's sums row is written (and stamped) all the same.
         {QStringLiteral("StudentID"), QStringLiteral("TransactID"), QStringLiteral("Date")}},
        {"tAccounting", moneyNames(), moneyShares, QStringLiteral("%1.StudentID > 0"),
         {QStringLiteral("StudentID"), QStringLiteral("Amount"), QStringLiteral("InteractType"),
          QStringLiteral("InteractResult")}},
    };
}

// Lower case because the server folds unquoted names to lower case, and installedTriggersQuery
// compares these exact strings with pg_trigger.tgname.
QString triggerName(const char *table) { return QStringLiteral("zsums_") + QString::fromLatin1(table).toLower(); }

} // namespace

// The table comes first, since every trigger program writes it and the stamp statements index it
// and put triggers on it; the stamp statements come last.
QStringList installStatements(bool server)
{
    QStringList out;
    out << createTable(server);
    for (const Source &s : sources()) {
        const QString table = QString::fromLatin1(s.table);
        const QString name = triggerName(s.table);
        const QString counts = s.counted;
        // counts.arg fills every %1, so the condition over "OLD" reads "OLD.StudentID > 0 AND
        // OLD.TransactID IN (...)". leaves chooses the "-" sign.
        auto add = [&](const char *row, bool leaves) {
            const QString student = QStringLiteral("%1.StudentID").arg(QLatin1String(row));
            return addShares(s.names, s.shares(row, leaves ? QStringLiteral("-") : QString()), student, server,
                             counts.arg(QLatin1String(row)));
        };
        // One plpgsql function per table handles all three kinds of write: take the old row's
        // shares away if it counted, then add the new row's if it counts. A session moved from
        // code 1002 to 1024 takes 1 from Booked and adds 1 to Held. One moved from 1002 to an
        // uncounted code only takes 1 from Booked.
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
        // The update trigger has no counted test in its WHEN because each addShares statement
        // filters with its own WHERE. So a row that starts or stops counting changes only one
        // side.
        QStringList changed;
        for (const QString &c : s.watched)
            changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(c);
        // The insert and delete triggers also test the counted condition in WHEN, so a session
        // with StudentID 0 runs no program at all.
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
    out << stampStatements(server);
    return out;
}

namespace {

// Every table with triggers of the sums or the stamps, with its trigger's name.
std::vector<std::pair<QString, QString>> triggeredTables()
{
    // Four entries: the two sources, then the two stamped tables. The SQLite names add _i, _d and
    // _u to each.
    std::vector<std::pair<QString, QString>> out;
    for (const Source &s : sources())
        out.emplace_back(QString::fromLatin1(s.table), triggerName(s.table));
    out.emplace_back(QStringLiteral("zStudentSums"), QStringLiteral("zstamp_zstudentsums"));
    out.emplace_back(QStringLiteral("tStudents"), QStringLiteral("zstamp_tstudents"));
    return out;
}

} // namespace

QStringList dropTriggerStatements(bool server)
{
    QStringList out;
    // On the server only the triggers go; the plpgsql functions stay, and installStatements
    // replaces them with CREATE OR REPLACE.
    for (const auto &[table, name] : triggeredTables()) {
        if (server) {
            out << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(name, table);
        } else {
            for (const char *suffix : {"_i", "_d", "_u"})
                out << QStringLiteral("DROP TRIGGER IF EXISTS %1%2").arg(name, QLatin1String(suffix));
        }
    }
    return out;
}

namespace {

// The names of the triggers: one per table on the server, one per kind of write in SQLite.
QStringList triggerNames(bool server)
{
    // Four names on the server and twelve in SQLite. triggerCount is this list's size.
    QStringList out;
    for (const auto &entry : triggeredTables()) {
        const QString &name = entry.second;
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
    // Quoted names for the IN list. In SQLite the MIN term adds 1 with a counter row and 0
    // without, less 1. So twelve triggers and the row give 12, and the same triggers without the
    // row give 11, below triggerCount.
    const QString names = QLatin1Char('\'') + triggerNames(server).join(QStringLiteral("', '")) + QLatin1Char('\'');
    // On the server a trigger counts only when it fires in every replication role, as installed.
    // In SQLite the stamps' counter row is part of them: without it one is counted missing.
    return server ? QStringLiteral("SELECT COUNT(*) FROM pg_trigger WHERE NOT tgisinternal AND tgenabled = 'A' "
                                   "AND tgname IN (%1)").arg(names)
                  : QStringLiteral("SELECT (SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name IN (%1)) "
                                   "+ (SELECT MIN(COUNT(*), 1) FROM zStampCounter) - 1").arg(names);
}

// 4 on the server, 12 in SQLite.
int triggerCount(bool server) { return int(triggerNames(server).size()); }

// Rows that already exist take stamp 0 until their next write stamps them.
QString addStampColumn()
{
    return QStringLiteral("ALTER TABLE zStudentSums ADD COLUMN zStamp BIGINT NOT NULL DEFAULT 0");
}

// ID is listed so that a changed code stamps both the old and the new student. This list sets the
// triggers' UPDATE OF columns, the server's row comparison and SQLite's WHEN.
QStringList stampedStudentColumns()
{
    return {QStringLiteral("ID"),     QStringLiteral("AmountFee"), QStringLiteral("Active"),
            QStringLiteral("Debit"),  QStringLiteral("Credit"),    QStringLiteral("Name"),
            QStringLiteral("Family"), QStringLiteral("Tel"),       QStringLiteral("Sex"),
            QStringLiteral("RegDate")};
}

// On the server, every transaction the snapshot cannot see has a number at or above xmin, so its
// writes carry a stamp that the next reading still finds. In SQLite a counter of 41 gives 42; the
// next write's step moves the counter to 42 and stamps 42, which ">= 42" finds.
QString nextStampQuery(bool server)
{
    return server ? QStringLiteral("SELECT txid_snapshot_xmin(txid_current_snapshot())")
                  : QStringLiteral("SELECT COALESCE((SELECT n + 1 FROM zStampCounter), -1)");
}

QString changedStudentsQuery()
{
    // UNION drops duplicates, so a student stamped in both tables appears once. Students whose
    // sums row was removed come only from zStudentStamps.
    return QStringLiteral("SELECT StudentID FROM zStudentSums WHERE zStamp >= ? "
                          "UNION SELECT ID FROM zStudentStamps WHERE zStamp >= ?");
}

// In SQLite the counter moves first, so every student gets a stamp at or above any value earlier
// readings took. On the server the stamp is this transaction's number. Students with a NULL ID are
// left out.
QStringList stampAllStatements(bool server)
{
    QStringList out;
    if (!server)
        out << counterStep();
    out << QStringLiteral("INSERT INTO zStudentStamps (ID, zStamp) SELECT ID, %1 FROM tStudents WHERE ID IS NOT NULL "
                          "ON CONFLICT (ID) DO UPDATE SET zStamp = excluded.zStamp")
               .arg(stampValue(server));
    return out;
}

// A DELETE, then two grouped inserts. Sessions make rows with their counts; money then upserts its
// parts into those rows or makes new ones, whose counts keep their 0 default.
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
