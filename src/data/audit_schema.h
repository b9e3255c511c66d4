#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// The audit trail inside the main database: the append-only table zAudit and the triggers that
// write it in the same transaction as each watched change, whichever program, tool or
// workstation makes it. The program user a change is made by is told to the database per
// connection (Database::setAuditUser): on the server a setting of the session, in SQLite (one
// program at a time holds the school) the one row of zAuditSession.
//
// A row of zAudit: At (local "yyyy-MM-dd HH:mm:ss"), UserName, Workstation, TableName, RowKey (the
// row's zkey), Action ('I', 'U', 'D'), StudentID and EducatorID of the row (0 where it has none),
// Changes: one line per changed column, "column TAB before TAB after" (before empty for an
// insert, after empty for a delete; a secret column shows "*" for both).
namespace audit_schema {

struct Watched {
    const char *table;
    std::vector<const char *> columns; // the columns whose changes are recorded
    bool inserts;                      // inserts are recorded (updates always are)
    bool deletes;                      // deletes are recorded
    const char *studentColumn;         // nullptr: none
    const char *educatorColumn;
    std::vector<const char *> secret;  // recorded as changed, never with their values
};
const std::vector<Watched> &watched();

// The statements that make the table, its append-only guard and every trigger; each may run
// again (a trigger is replaced by the current definition).
QStringList installStatements(bool server);

// The statements that take the triggers away (a bulk load of a made-up school writes history, not
// changes); installStatements puts them back.
QStringList dropTriggerStatements(bool server);

} // namespace audit_schema
