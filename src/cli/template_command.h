#pragma once
#include <QStringList>
#include <QTextStream>

// zorvand-admin template pack IN.html OUT.etf   packs a UTF-8 HTML template into a template file
// zorvand-admin template unpack IN.etf          prints a template file's text as UTF-8
// args are the words after "template". Returns 0 on success, 1 when the work failed, 2 on a
// usage error.
int runTemplateCommand(const QStringList &args, QTextStream &out, QTextStream &err);
