#pragma once
// zorvand-admin run as a process by the tests: its exit status and both outputs.
#include "data/database.h"

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

inline ToolRun runAdmin(const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(QStringLiteral(ZV_ADMIN_PATH), args);
    if (!p.waitForStarted())
        return {};
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// A new school's main database in folder/DB, as `zorvand-admin init` makes it, open on db; false
// with the reason in db.lastError().
inline bool createSchoolDatabase(const QString &folder, Database &db)
{
    return QDir(folder).mkpath(QStringLiteral("DB"))
           && db.openSqlite(QDir(folder).filePath(QStringLiteral("DB/velmora.db")), Database::OpenMode::Create)
           && db.ensureSchema(Database::Role::Main, Database::OpenMode::Create);
}
