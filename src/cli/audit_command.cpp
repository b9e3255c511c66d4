/*
 * Runs the audit command. It walks the arguments as option and value pairs and fills an
 * audit::Filter with the solar day values of --from and --to. It then opens the home folder's main
 * database and reads the matching trail entries. Each entry is printed as one line, or, with
 * --csv, as a header followed by the entry's group of rows. Usage problems return 2 before any
 * database work; open or read failures return 1 with the database's last error.
 */
#include "audit_command.h"

#include "audit/audit_trail.h"
#include "base/folders.h"
#include "base/installation_profile.h"
#include "calendar/solar_date.h"
#include "data/database.h"

#include <QDir>

namespace {

const char *const kUsage = "usage: zorvand-admin audit [--home DIR] [--from YYYY/MM/DD] [--to YYYY/MM/DD] [--csv]\n";

// A typed day: a solar date that exists.
bool readDay(const QString &text, int *day)
{
    const SolarDate::Parsed p = SolarDate::ParseText(text);
    // Only a parse that isDay() accepts fills *day; on false the caller's filter bound keeps its
    // earlier value.
    if (!p.isDay())
        return false;
    *day = p.value();
    return true;
}

} // namespace

int runAudit(QStringList args, QTextStream &out, QTextStream &err)
{
    QString home = QDir::currentPath();
    audit::Filter filter;
    bool csv = false;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--csv")) {
            csv = true;
            continue;
        }
        // Every option except --csv takes the next word as its value, so a value option standing
        // last is a usage error rather than being ignored.
        if (args.isEmpty()) {
            err << kUsage;
            return 2;
        }
        const QString value = args.takeFirst();
        if (option == QLatin1String("--home")) {
            home = QDir(value).absolutePath();
        } else if (option == QLatin1String("--from") || option == QLatin1String("--to")) {
            // Both date options share one path: the pointer picks which filter bound receives the
            // parsed day, and a repeated option overwrites the earlier value.
            int *day = option == QLatin1String("--from") ? &filter.fromDate : &filter.toDate;
            if (!readDay(value, day)) {
                err << "not a day: " << value << " (YYYY/MM/DD, a solar date)\n";
                return 2;
            }
        } else {
            err << kUsage;
            return 2;
        }
    }
    const InstallationProfile profile = InstallationProfile::load(home);
    const Folders folders = Folders::fromInstallation(home);
    Database db;
    if (!db.open(profile, Database::Role::Main, folders.database) || !db.ensureSchema()) {
        err << "cannot open the database: " << db.lastError() << "\n";
        return 1;
    }
    QVector<audit::Entry> entries;
    if (!audit::readTrail(db, filter, &entries)) {
        err << "cannot read the audit trail: " << db.lastError() << "\n";
        return 1;
    }
    // The header is written even when no entries match, so an empty period still yields a one-line
    // CSV.
    if (csv)
        out << audit::csvHeader() << "\n";
    for (const audit::Entry &e : entries) {
        if (csv) {
            for (const QString &row : audit::csvRows(e))
                out << row << "\n";
        } else {
            out << audit::entryLine(e) << "\n";
        }
    }
    return 0;
}
