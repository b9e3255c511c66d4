#pragma once
#include <QStringList>
#include <QTextStream>

// zorvand-admin update-balances [--home DIR] [--active-only] [--student ID] [--educators]
// Prints "students N (active A, inactive I), educators deactivated E". Exit 0 on success, 1 on a
// failure (nothing written), 2 on a usage error.
int runUpdateBalances(QStringList args, QTextStream &out, QTextStream &err);

// zorvand-admin balance [--home DIR] STUDENT_ID
// Prints the student's balance, one "name value" pair a line. Exit 1 for an unknown student or a
// database failure, 2 on a usage error.
int runBalance(QStringList args, QTextStream &out, QTextStream &err);
