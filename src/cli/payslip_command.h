#pragma once
#include <QStringList>
#include <QTextStream>

// zorvand-admin payslip [--home DIR] --educator ID --month YYYY/MM
// Prints the educator's month as "name value" lines (work_hours, work_value, additions,
// deductions, carry_over, credits, debits, payable, debt, ...). Exit 1 for an unknown educator
// or a database failure, 2 on a usage error.
int runPayslip(QStringList args, QTextStream &out, QTextStream &err);
