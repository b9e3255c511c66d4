/*
 * Implements the payslip command. Options are read strictly in name and value pairs, the educator
 * ID and month are validated, and then the school database is opened. Next the educator's row is
 * read, which tells an unknown ID apart from a database failure. Finally the month's salary
 * figures are computed and printed as one "name value" pair a line. Usage errors exit with 2,
 * lookup and database failures with 1.
 */
#include "payslip_command.h"

#include "base/folders.h"
#include "base/installation_profile.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "data/database.h"
#include "staff/educators.h"
#include "staff/salary.h"

#include <QDir>
#include <QRegularExpression>

namespace {

const char *const kUsage = "usage: zorvand-admin payslip [--home DIR] --educator ID --month YYYY/MM\n";

} // namespace

int runPayslip(QStringList args, QTextStream &out, QTextStream &err)
{
    QString home = QDir::currentPath();
    int educator = 0, year = 0, month = 0;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        // An option with no value after it is a usage error, so every option, including --home,
        // must come with its value.
        if (args.isEmpty()) {
            err << kUsage;
            return 2;
        }
        const QString value = args.takeFirst();
        // A repeated option simply overwrites the earlier value.
        if (option == QLatin1String("--home")) {
            home = QDir(value).absolutePath();
        } else if (option == QLatin1String("--educator")) {
            bool ok = false;
            educator = value.toInt(&ok);
            if (!ok || educator <= 0) {
                err << kUsage;
                return 2;
            }
        } else if (option == QLatin1String("--month")) {
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("^(\\d{4})/(\\d{1,2})$")).match(value);
            // The pattern takes four year digits and one or two month digits, so "2/5" and
            // "12345/1" fail it; salaryMonthValid then checks the numbers against the allowed
            // range.
            if (!m.hasMatch() || !staff::salaryMonthValid(m.captured(1).toInt(), m.captured(2).toInt())) {
                err << "the month must be YYYY/MM, months 1 to 12 of the years " << staff::kFirstSalaryYear
                    << " to " << staff::kLastSalaryYear << "\n";
                return 2;
            }
            year = m.captured(1).toInt();
            month = m.captured(2).toInt();
        } else {
            err << kUsage;
            return 2;
        }
    }
    // Zero marks a required option that was never accepted: --educator cannot be zero after its
    // check, and --month sets year only on success.
    if (educator == 0 || year == 0) {
        err << kUsage;
        return 2;
    }
    const InstallationProfile profile = InstallationProfile::load(home);
    const Folders folders = Folders::fromInstallation(home);
    Database db;
    if (!db.open(profile, Database::Role::Main, folders.database) || !db.ensureSchema()) {
        err << "cannot open the database: " << db.lastError() << "\n";
        return 1;
    }
    EducatorRow row;
    if (!staff::readEducator(db, educator, &row)) {
        // A failed read with no database error is taken to mean the ID does not exist.
        if (db.lastError().isEmpty())
            err << "no educator with ID " << educator << "\n";
        else
            err << texts::get(14001) << " (" << db.lastError() << ")\n";
        return 1;
    }
    staff::MonthWork work;
    // Today's value is passed in so the month's figures are computed relative to the current day.
    if (!staff::monthWork(db, educator, year, month, SolarDate::TodayValue(), &work)) {
        err << texts::get(14001) << " (" << db.lastError() << ")\n";
        return 1;
    }
    for (const auto &[name, value] : staff::slipFigures(work))
        out << name << ' ' << value << "\n";
    return 0;
}
