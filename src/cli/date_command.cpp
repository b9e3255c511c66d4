/*
 * Provides the date subcommands and the holiday import of the admin tool. runDateCommand chooses
 * g2s or months by the exact shape of its arguments. g2s converts Gregorian lines from standard
 * input into solar text and a weekday; months prints the twelve month lengths of a solar year.
 * runImportCalendar opens an existing school's main database, builds a holiday set on it for
 * holidays::importFile and maps the import status to an exit code.
 */
#include "date_command.h"

#include "base/folders.h"
#include "base/installation_profile.h"
#include "base/texts.h"
#include "calendar/holidays.h"
#include "calendar/solar_date.h"
#include "data/database.h"
#include "data/tables.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

void usage(QTextStream &err)
{
    err << "usage: zorvand-admin date g2s < DATES       (one Gregorian date YYYY-MM-DD a line)\n"
           "       zorvand-admin date months YEAR       (month lengths of a solar year)\n"
           "  the calendar covers the solar years 1250 to 1450\n";
}

int gregorianToSolar(QTextStream &in, QTextStream &out, QTextStream &err)
{
    // Only four digits, two digits and two digits joined by hyphens match; QDate then rejects
    // impossible days such as 2023-02-30 by staying invalid.
    static const QRegularExpression shape(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    int status = 0;
    int lineNumber = 0;
    QString line;
    while (in.readLineInto(&line)) {
        ++lineNumber;
        const QString text = line.trimmed();
        // Blank lines are skipped without an error but have already advanced lineNumber, so
        // reported numbers match the input.
        if (text.isEmpty())
            continue;
        const QRegularExpressionMatch m = shape.match(text);
        const QDate date = m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(),
                                                m.captured(3).toInt())
                                        : QDate();
        if (!date.isValid()) {
            err << "line " << lineNumber << ": not a date YYYY-MM-DD: " << text << "\n";
            // A bad line sets status to 1 and the loop goes on, so every valid line is still
            // printed.
            status = 1;
            continue;
        }
        // The same range as every other date of the program: the solar years of the calendar.
        const bool near = date.year() >= 1800 && date.year() <= 2100;
        // Years outside 1800..2100 are refused without converting; inside that window, the solar
        // year is still checked against kFirstYear and kLastYear.
        const SolarDate solar = near ? SolarDate::FromGregorian(date.year(), date.month(), date.day()) : SolarDate();
        if (!near || solar.Year() < SolarDate::kFirstYear || solar.Year() > SolarDate::kLastYear) {
            err << "line " << lineNumber << ": outside the calendar, which covers the solar years "
                << SolarDate::kFirstYear << " to " << SolarDate::kLastYear << ": " << text << "\n";
            status = 1;
            continue;
        }
        out << SolarDate::ToText(solar.Value()) << ' ' << solar.Weekday() << '\n';
    }
    // The stream is flushed before returning so the output is written even when the caller exits
    // right away.
    out.flush();
    return status;
}

int monthLengths(const QString &yearText, QTextStream &out, QTextStream &err)
{
    bool ok = false;
    const int year = yearText.toInt(&ok);
    if (!ok) {
        usage(err);
        return 2;
    }
    // A numeric year outside the calendar is a range failure (1), not a usage error (2).
    if (year < SolarDate::kFirstYear || year > SolarDate::kLastYear) {
        err << "the calendar covers the solar years " << SolarDate::kFirstYear << " to "
            << SolarDate::kLastYear << "\n";
        return 1;
    }
    QStringList lengths;
    for (int month = 1; month <= 12; ++month)
        lengths << QString::number(SolarDate::DaysInMonth(year, month));
    out << lengths.join(QLatin1Char(' ')) << '\n';
    out.flush();
    return 0;
}

} // namespace

int runDateCommand(const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err)
{
    // Any other word or argument count prints the usage and returns 2, e.g. "date months" alone or
    // "date g2s extra".
    if (args.size() == 1 && args.at(0) == QLatin1String("g2s"))
        return gregorianToSolar(in, out, err);
    if (args.size() == 2 && args.at(0) == QLatin1String("months"))
        return monthLengths(args.at(1), out, err);
    usage(err);
    return 2;
}

int runImportCalendar(const QString &file, const QString &installFolder, QTextStream &out,
                      QTextStream &err)
{
    const InstallationProfile profile = InstallationProfile::load(installFolder);
    const Folders folders = Folders::fromInstallation(installFolder);
    // A wrong folder must not end in a new, empty school.
    const QString mainFile = QDir(folders.database).filePath(QStringLiteral("velmora.db"));
    // Only single-user installations are checked for the main database file; other modes go
    // straight to open.
    if (profile.databaseMode == DatabaseMode::SingleUser && !QFileInfo::exists(mainFile)) {
        err << "no database at " << mainFile << "\n";
        return 1;
    }
    Database db;
    if (!db.open(profile, Database::Role::Main, folders.database) || !db.ensureSchema()) {
        err << "cannot open the database: " << db.lastError() << "\n";
        return 1;
    }
    // The holiday set works on the just-opened database, so importFile writes into this school.
    CHolydaysSet set(db);
    const holidays::ImportResult result = holidays::importFile(set, file);
    switch (result.status) {
    case holidays::ImportResult::Imported:
        out << result.count << " holidays imported from " << file << "\n";
        out.flush();
        return 0;
    case holidays::ImportResult::FileProblem:
        err << file << ": " << texts::get(14170) << "\n";
        return 1;
    case holidays::ImportResult::DatabaseError:
        err << texts::get(14001) << " (" << db.lastError() << ")\n";
        return 1;
    }
    // Reached only when the status is none of the three handled values.
    return 1;
}
