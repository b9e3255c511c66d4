#pragma once
#include <QStringList>
#include <QTextStream>

// zorvand-admin audit [--home DIR] [--from YYYY/MM/DD] [--to YYYY/MM/DD] [--csv]
// Prints the audit trail of the period, oldest first: one tab-separated line per change
// ("date time, user, workstation, table, action, row key, changes"), or with --csv a header
// line and one CSV row per changed column. Exit 1 on a database failure, 2 on a usage error.
int runAudit(QStringList args, QTextStream &out, QTextStream &err);
