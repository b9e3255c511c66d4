#pragma once
#include <QStringList>
#include <QTextStream>

// zorvand-admin backup [--home DIR] [--to FOLDER]: writes and checks both databases' backups,
// prints each file written; exit 0 only when every one was written and checked.
int runBackup(QStringList args, QTextStream &out, QTextStream &err);

// zorvand-admin restore [--home DIR] [--from FILE_OR_FOLDER]: puts a backup pair in place of the
// school's databases (the newest pair of the school's backup folder by default).
int runRestore(QStringList args, QTextStream &out, QTextStream &err);
