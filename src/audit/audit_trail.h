#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

class Database;

// Reading the audit trail the database keeps (zAudit, written by its triggers): the entries of a
// period and of a user, kind, student or educator, a row's history, and the trail as text lines
// and CSV for the administrator's tool.
namespace audit {

struct Change {
    QString column;
    QString before; // empty for a row added
    QString after;  // empty for a row deleted
};

struct Entry {
    qint64 key = 0;
    int date = 0;      // solar yyyymmdd of the change
    QString time;      // "HH:mm:ss"
    QString user;
    QString workstation;
    QString table;     // tAccounting, tTimeSheet, tStudents, tUsers, tWorkGroup
    qint64 rowKey = 0; // the changed row's zkey
    QChar action;      // 'I' added, 'U' changed, 'D' deleted
    qint64 studentId = 0;
    qint64 educatorId = 0;
    QList<Change> changes;
};

struct Filter {
    int fromDate = 0; // solar yyyymmdd, 0: no bound
    int toDate = 0;
    QString user;     // exact program user, empty: any
    QString table;    // one table, empty: any
    qint64 studentId = 0;
    qint64 educatorId = 0;
    qint64 rowKey = 0; // with table: one row's history
};

// The entries the filter lets through, oldest first. False on a database error.
bool readTrail(Database &db, const Filter &filter, QVector<Entry> *out);
// The users the trail names, in order.
bool trailUsers(Database &db, QStringList *out);

// "column TAB before TAB after" lines as stored.
QList<Change> parseChanges(const QString &stored);
// The kinds of record in the window's filter: the table and its Persian name, in menu order.
struct Kind {
    const char *table;
    QString name;
};
const QList<Kind> &kinds();
QString kindName(const QString &table);
QString actionName(QChar action);
// A column's Persian name in the window (the stored name where none is known).
QString columnName(const QString &column);
// "Amount: 5000000 -> 6000000; Description: ... -> ..." (a row added shows only the new values,
// a row deleted only the old ones); the window writes "←", which points from the old value to
// the new one in right-to-left text.
QString changesText(const Entry &e, const QString &arrow = QStringLiteral("->"), bool persianNames = false);

// The administrator's tool's forms: one tab-separated line per entry ("1405/09/21 10:00:00
// TAB user TAB workstation TAB table TAB action TAB row key TAB changes"), and CSV of one row per
// changed column with a header line.
QString entryLine(const Entry &e);
QString csvHeader();
QStringList csvRows(const Entry &e);

} // namespace audit
