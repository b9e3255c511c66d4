/*
 * Generates SQL for an append-only audit trail of changes to the tables listed in watched, for
 * SQLite or a PostgreSQL server. Each entry gives the table, the recorded columns, whether inserts
 * and deletes are logged, the student and educator id columns, and the secret columns. Both
 * builders create the audit table and its indexes, forbid rewriting it, and add per-table
 * triggers. Each trigger writes one audit row per change, whose Changes text holds one line per
 * column: name, tab, old value, tab, new value. dropTriggerStatements removes the per-table
 * triggers by the same names.
 */
#include "audit_schema.h"

namespace audit_schema {

const std::vector<Watched> &watched()
{
    // Fields in order: table, columns, inserts logged, deletes logged, student id column, educator
    // id column (nullptr is recorded as 0), secret columns. For tStudents the row's own ID is its
    // student id.
    static const std::vector<Watched> tables = {
        {"tAccounting",
         {"Date", "Time", "Amount", "StudentID", "EducatorID", "EmployeeID", "UserID", "InteractResult", "InteractType",
          "OrderType", "ReceiptNum", "Description", "Name", "CarID"},
         true, true, "StudentID", "EducatorID", {}},
        // A booking is no change of money: a session is recorded when its code, student, educator
        // or time changes, and when it is deleted.
        {"tTimeSheet", {"StudentID", "EducatorID", "Date", "TransactID", "StartTime", "EndTime"}, false, true,
         "StudentID", "EducatorID", {}},
        {"tStudents", {"AmountFee", "TheoryFee", "Debit", "Credit"}, false, false, "ID", nullptr, {}},
        {"tUsers", {"ID", "UserName", "Name", "Family", "PW", "Permission", "MemberGroup", "EmpID", "Description"}, true,
         true, nullptr, nullptr, {"PW"}},
        {"tWorkGroup", {"ID", "Name", "Permission"}, true, true, nullptr, nullptr, {}},
    };
    return tables;
}

namespace {

bool isSecret(const Watched &w, const char *column)
{
    // Names are compared by text, not by pointer, since equal names may be different literals.
    for (const char *s : w.secret)
        if (QLatin1String(s) == QLatin1String(column))
            return true;
    return false;
}

QString lower(const char *name)
{
    return QString::fromLatin1(name).toLower();
}

// SQLite: one trigger per action; the changed columns joined in one expression.
QStringList sqliteStatements()
{
    QStringList out;
    // The triggers read user and workstation from the first row of zAuditSession, and use empty
    // text when it has no row.
    out << QStringLiteral("CREATE TABLE IF NOT EXISTS zAudit (zkey INTEGER PRIMARY KEY, "
                          "At TEXT NOT NULL, UserName TEXT NOT NULL, Workstation TEXT NOT NULL, "
                          "TableName TEXT NOT NULL, RowKey INTEGER NOT NULL, Action TEXT NOT NULL, "
                          "StudentID INTEGER NOT NULL, EducatorID INTEGER NOT NULL, Changes TEXT NOT NULL)")
        << QStringLiteral("CREATE TABLE IF NOT EXISTS zAuditSession (UserName TEXT NOT NULL, Workstation TEXT NOT NULL)")
        << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_zaudit_at ON zAudit (At)")
        << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_zaudit_row ON zAudit (TableName, RowKey)")
        << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_zaudit_student ON zAudit (StudentID)")
        << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_zaudit_educator ON zAudit (EducatorID)");
    // Two BEFORE triggers on zAudit abort any UPDATE or DELETE of its rows. Each is dropped first,
    // so running the statements again is harmless.
    for (const char *action : {"UPDATE", "DELETE"})
        out << QStringLiteral("DROP TRIGGER IF EXISTS zaudit_keep_%1").arg(lower(action))
            << QStringLiteral("CREATE TRIGGER zaudit_keep_%1 BEFORE %2 ON zAudit "
                              "BEGIN SELECT RAISE(ABORT, 'the audit trail is append-only'); END")
                   .arg(lower(action), QLatin1String(action));

    // Three expressions filling At, UserName and Workstation: local time to the second, then the
    // session's user and workstation.
    const QString who = QStringLiteral(
        "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'), "
        "COALESCE((SELECT UserName FROM zAuditSession LIMIT 1), ''), "
        "COALESCE((SELECT Workstation FROM zAuditSession LIMIT 1), '')");
    for (const Watched &w : watched()) {
        const QString table = QString::fromLatin1(w.table);
        // Gives, for example, "NEW.StudentID", or the literal 0 when the entry has no such column.
        auto idOf = [](const char *column, const char *row) {
            return column ? QStringLiteral("%1.%2").arg(QLatin1String(row), QLatin1String(column)) : QStringLiteral("0");
        };
        // One printf per row (and one per changed column of an update): a trigger's program is
        // compiled into every statement that fires it, so a short one keeps each write cheap.
        auto lineFormat = [&w](const char *c) {
            return isSecret(w, c) ? QStringLiteral("%1\t*\t*\n").arg(QLatin1String(c))
                                  : QStringLiteral("%1\t%s\t%s\n").arg(QLatin1String(c));
        };
        // Builds one printf for a whole inserted or deleted row. For a tWorkGroup insert the lines
        // are "ID", tab, tab, %s, newline, and so on, with arguments NEW.ID, NEW.Name and
        // NEW.Permission. An insert leaves the old value empty and a delete leaves the new one
        // empty; secret columns add asterisks and no argument.
        auto rowChanges = [&](const char *row, bool isNew) {
            QString format;
            QStringList args;
            for (const char *c : w.columns) {
                if (isSecret(w, c)) {
                    format += lineFormat(c);
                    continue;
                }
                format += isNew ? QStringLiteral("%1\t\t%s\n").arg(QLatin1String(c))
                                : QStringLiteral("%1\t%s\t\n").arg(QLatin1String(c));
                args << QStringLiteral("%1.%2").arg(QLatin1String(row), QLatin1String(c));
            }
            return QStringLiteral("printf('%1', %2)").arg(format, args.join(QStringLiteral(", ")));
        };
        // INSERT ... SELECT lets the changed row's columns supply the values. RowKey reads that
        // row's zkey, and TableName keeps the spelling used in watched.
        auto insertInto = [&](const QString &action, const char *row, const QString &changes) {
            return QStringLiteral("INSERT INTO zAudit (At, UserName, Workstation, TableName, RowKey, Action, StudentID, "
                                  "EducatorID, Changes) SELECT %1, '%2', %3.zkey, '%4', %5, %6, %7;")
                .arg(who, table, QLatin1String(row), action, idOf(w.studentColumn, row), idOf(w.educatorColumn, row),
                     changes);
        };
        // changed holds one IS NOT test per column, where two NULLs count as equal. Joined with
        // OR, it forms the update trigger's WHEN, so an update of unrecorded columns writes
        // nothing. Each updateParts entry adds a line only for a column that changed.
        QStringList changed, updateParts;
        for (const char *c : w.columns) {
            changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(QLatin1String(c));
            updateParts << (isSecret(w, c)
                                ? QStringLiteral("CASE WHEN OLD.%1 IS NOT NEW.%1 THEN '%2' ELSE '' END")
                                      .arg(QLatin1String(c), lineFormat(c))
                                : QStringLiteral("CASE WHEN OLD.%1 IS NOT NEW.%1 THEN printf('%2', OLD.%1, NEW.%1) ELSE '' END")
                                      .arg(QLatin1String(c), lineFormat(c)));
        }
        const QString insertChanges = rowChanges("NEW", true);
        const QString deleteChanges = rowChanges("OLD", false);
        const QString name = QStringLiteral("zaudit_") + table.toLower();
        out << QStringLiteral("DROP TRIGGER IF EXISTS %1_u").arg(name)
            << QStringLiteral("CREATE TRIGGER %1_u AFTER UPDATE ON %2 WHEN %3 BEGIN %4 END")
                   .arg(name, table, changed.join(QStringLiteral(" OR ")),
                        insertInto(QStringLiteral("U"), "NEW", updateParts.join(QStringLiteral(" || "))));
        // Insert and delete triggers are always dropped but created only when the entry logs that
        // action, so turning one off takes effect at the next install.
        out << QStringLiteral("DROP TRIGGER IF EXISTS %1_i").arg(name);
        if (w.inserts)
            out << QStringLiteral("CREATE TRIGGER %1_i AFTER INSERT ON %2 BEGIN %3 END")
                       .arg(name, table, insertInto(QStringLiteral("I"), "NEW", insertChanges));
        out << QStringLiteral("DROP TRIGGER IF EXISTS %1_d").arg(name);
        if (w.deletes)
            out << QStringLiteral("CREATE TRIGGER %1_d AFTER DELETE ON %2 BEGIN %3 END")
                       .arg(name, table, insertInto(QStringLiteral("D"), "OLD", deleteChanges));
    }
    return out;
}

// The server: one trigger function per table, its user and workstation from the session's
// settings (the login role where the program set none: a tool or a person at psql).
QStringList postgresStatements()
{
    QStringList out;
    // The append-only rule covers UPDATE and DELETE per row and TRUNCATE per statement, since row
    // triggers do not fire on TRUNCATE.
    out << QStringLiteral("CREATE TABLE IF NOT EXISTS zaudit (zkey BIGSERIAL PRIMARY KEY, At TEXT NOT NULL, "
                          "UserName TEXT NOT NULL, Workstation TEXT NOT NULL, TableName TEXT NOT NULL, "
                          "RowKey BIGINT NOT NULL, Action TEXT NOT NULL, StudentID BIGINT NOT NULL, "
                          "EducatorID BIGINT NOT NULL, Changes TEXT NOT NULL)")
        << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_zaudit_at ON zaudit (At)")
        << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_zaudit_row ON zaudit (TableName, RowKey)")
        << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_zaudit_student ON zaudit (StudentID)")
        << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_zaudit_educator ON zaudit (EducatorID)")
        << QStringLiteral("CREATE OR REPLACE FUNCTION zaudit_keep() RETURNS trigger LANGUAGE plpgsql AS $f$ "
                          "BEGIN RAISE EXCEPTION 'the audit trail is append-only'; END $f$")
        << QStringLiteral("DROP TRIGGER IF EXISTS zaudit_keep_rows ON zaudit")
        << QStringLiteral("CREATE TRIGGER zaudit_keep_rows BEFORE UPDATE OR DELETE ON zaudit "
                          "FOR EACH ROW EXECUTE FUNCTION zaudit_keep()")
        << QStringLiteral("DROP TRIGGER IF EXISTS zaudit_keep_table ON zaudit")
        << QStringLiteral("CREATE TRIGGER zaudit_keep_table BEFORE TRUNCATE ON zaudit "
                          "FOR EACH STATEMENT EXECUTE FUNCTION zaudit_keep()")
        // The program's own role loses the right to change or empty the trail; as the table's
        // owner it could take the right back or drop the triggers, which no statement of the
        // program does.
        << QStringLiteral("REVOKE UPDATE, DELETE, TRUNCATE ON zaudit FROM PUBLIC")
        << QStringLiteral("REVOKE UPDATE, DELETE, TRUNCATE ON zaudit FROM CURRENT_USER");

    // current_setting with missing_ok true gives NULL for a setting never made. NULLIF also turns
    // an empty user into NULL, so session_user is used; the workstation falls back to empty text.
    const QString who = QStringLiteral(
        "to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS'), "
        "COALESCE(NULLIF(current_setting('zorvand.user', true), ''), session_user::text), "
        "COALESCE(current_setting('zorvand.workstation', true), '')");
    for (const Watched &w : watched()) {
        const QString table = QString::fromLatin1(w.table);
        const QString name = QStringLiteral("zaudit_") + table.toLower();
        auto idOf = [](const char *column, const char *row) {
            // PostgreSQL folds unquoted identifiers to lower case, so column references are
            // lowered to match the stored names.
            return column ? QStringLiteral("%1.%2").arg(QLatin1String(row), lower(column)) : QStringLiteral("0");
        };
        auto line = [&w](const char *c, const QString &before, const QString &after) {
            if (isSecret(w, c))
                return QStringLiteral("'%1' || chr(9) || '*' || chr(9) || '*' || chr(10)").arg(QLatin1String(c));
            return QStringLiteral("'%1' || chr(9) || %2 || chr(9) || %3 || chr(10)").arg(QLatin1String(c), before, after);
        };
        // COALESCE gives empty text for NULL, since concatenating a NULL would make the whole
        // change text NULL.
        auto value = [](const char *row, const char *c) {
            return QStringLiteral("COALESCE(%1.%2::text, '')").arg(QLatin1String(row), lower(c));
        };
        auto insertInto = [&](const QString &action, const char *row, const QString &changes) {
            return QStringLiteral("INSERT INTO zaudit (At, UserName, Workstation, TableName, RowKey, Action, StudentID, "
                                  "EducatorID, Changes) VALUES (%1, '%2', %3.zkey, '%4', %5, %6, %7);")
                .arg(who, table, QLatin1String(row), action, idOf(w.studentColumn, row), idOf(w.educatorColumn, row),
                     changes);
        };
        QStringList updateParts, insertParts, deleteParts;
        for (const char *c : w.columns) {
            updateParts << QStringLiteral("IF OLD.%1 IS DISTINCT FROM NEW.%1 THEN c := c || %2; END IF;")
                               .arg(lower(c), line(c, value("OLD", c), value("NEW", c)));
            insertParts << line(c, QStringLiteral("''"), value("NEW", c));
            deleteParts << line(c, value("OLD", c), QStringLiteral("''"));
        }
        // For UPDATE, c collects the changed columns' lines and a row is written only when c is
        // not empty. INSERT and DELETE branches exist only when logged. The result of an AFTER row
        // trigger is ignored, hence RETURN NULL.
        QString body = QStringLiteral("DECLARE c TEXT := ''; BEGIN IF TG_OP = 'UPDATE' THEN %1 IF c <> '' THEN %2 END IF; ")
                           .arg(updateParts.join(QLatin1Char(' ')), insertInto(QStringLiteral("U"), "NEW", QStringLiteral("c")));
        if (w.inserts)
            body += QStringLiteral("ELSIF TG_OP = 'INSERT' THEN %1 ")
                        .arg(insertInto(QStringLiteral("I"), "NEW", insertParts.join(QStringLiteral(" || "))));
        if (w.deletes)
            body += QStringLiteral("ELSIF TG_OP = 'DELETE' THEN %1 ")
                        .arg(insertInto(QStringLiteral("D"), "OLD", deleteParts.join(QStringLiteral(" || "))));
        body += QStringLiteral("END IF; RETURN NULL; END");
        // The events match the branches in the body: UPDATE always, INSERT and DELETE only when
        // logged.
        QStringList events{QStringLiteral("UPDATE")};
        if (w.inserts)
            events << QStringLiteral("INSERT");
        if (w.deletes)
            events << QStringLiteral("DELETE");
        // CREATE OR REPLACE, then drop and recreate the trigger, so installing again updates an
        // existing database in place.
        out << QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $f$ %2 $f$").arg(name, body)
            << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(name, table)
            << QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                   .arg(name, events.join(QStringLiteral(" OR ")), table);
    }
    return out;
}

} // namespace

QStringList installStatements(bool server)
{
    return server ? postgresStatements() : sqliteStatements();
}

QStringList dropTriggerStatements(bool server)
{
    QStringList out;
    // Names match those installed: one trigger per table on the server, three per table in SQLite.
    // Only the per-table triggers are listed, not the append-only ones on the audit table.
    for (const Watched &w : watched()) {
        const QString name = QStringLiteral("zaudit_") + QString::fromLatin1(w.table).toLower();
        if (server) {
            out << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(name, QLatin1String(w.table));
        } else {
            for (const char *suffix : {"_u", "_i", "_d"})
                out << QStringLiteral("DROP TRIGGER IF EXISTS %1%2").arg(name, QLatin1String(suffix));
        }
    }
    return out;
}

} // namespace audit_schema
