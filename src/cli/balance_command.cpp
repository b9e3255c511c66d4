/*
 * Implements two balance commands over an existing school's main database. update-balances parses
 * its flags into UpdateOptions and switches the database's audit user to the tool's name around
 * the updateBalances call. It then restores the previous audit user and prints the counts and the
 * students whose stored sums differed. balance prints one student's balance as fixed name and
 * value lines taken from the fee, money, session and BalanceSummary fields. Both take --home first
 * through takeHome and open through openSchool; usage errors return 2, database or lookup failures
 * 1.
 */
#include "balance_command.h"

#include "accounting/balance.h"
#include "accounting/balance_update.h"
#include "base/folders.h"
#include "base/installation_profile.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "data/database.h"

#include <QDir>
#include <QSysInfo>
#include <QFileInfo>

using namespace accounting;

namespace {

const char *const kUpdateUsage =
    "usage: zorvand-admin update-balances [--home DIR] [--active-only] [--student ID] [--educators]\n";
const char *const kBalanceUsage = "usage: zorvand-admin balance [--home DIR] STUDENT_ID\n";

// Takes "--home DIR" out of args; false when the option has no value.
bool takeHome(QStringList &args, QString *home)
{
    *home = QDir::currentPath();
    // --home is found wherever it stands among the arguments; *home already holds the current
    // directory when the option is absent or lacks its value.
    const int i = args.indexOf(QStringLiteral("--home"));
    if (i < 0)
        return true;
    if (i + 1 >= args.size())
        return false;
    *home = QDir(args.at(i + 1)).absolutePath();
    args.remove(i, 2);
    return true;
}

bool parseId(const QString &text, int *id)
{
    bool ok = false;
    *id = text.toInt(&ok);
    // Zero, negatives and text that is not a number are refused, which keeps a parsed ID apart
    // from the 0 that runUpdateBalances treats as no --student.
    return ok && *id > 0;
}

// Opens an existing school's main database; a wrong folder never becomes a new school.
bool openSchool(const QString &home, Database &db, QTextStream &err)
{
    const InstallationProfile profile = InstallationProfile::load(home);
    const Folders folders = Folders::fromInstallation(home);
    if (!db.open(profile, Database::Role::Main, folders.database) || !db.ensureSchema()) {
        err << "cannot open the database: " << db.lastError() << "\n";
        return false;
    }
    return true;
}

} // namespace

int runUpdateBalances(QStringList args, QTextStream &out, QTextStream &err)
{
    QString home;
    if (!takeHome(args, &home)) {
        err << kUpdateUsage;
        return 2;
    }
    UpdateOptions options;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--active-only")) {
            options.activeOnly = true;
        } else if (a == QLatin1String("--educators")) {
            options.educators = true;
        } else if (a == QLatin1String("--student") && !args.isEmpty()) {
            if (!parseId(args.takeFirst(), &options.studentId)) {
                err << kUpdateUsage;
                return 2;
            }
        } else {
            err << kUpdateUsage;
            return 2;
        }
    }
    // Example: "--student 12 --educators" passes the loop but is refused here with status 2.
    if (options.studentId != 0 && (options.activeOnly || options.educators)) {
        err << "--student updates one student; it takes neither --active-only nor --educators\n";
        return 2;
    }
    Database db;
    if (!openSchool(home, db, err))
        return 1;
    // The trail names the tool for the balances it writes. A single-user school keeps one name
    // for the file: the program's user, when it runs beside the tool, is named again afterwards.
    QString programUser, programWorkstation;
    // The current audit user and workstation are read before the switch so they can be put back
    // afterwards; if either step fails, nothing has been updated yet.
    if (!db.auditUser(&programUser, &programWorkstation)
        || !db.setAuditUser(QStringLiteral("zorvand-admin"), QSysInfo::machineHostName())) {
        err << texts::get(14001) << " (" << db.lastError() << ")\n";
        return 1;
    }
    const UpdateResult r = updateBalances(db, options, SolarDate::TodayValue());
    // Runs whatever the update's status, so a failed update still puts the previous audit user
    // back before the error is reported.
    db.setAuditUser(programUser, programWorkstation);
    switch (r.status) {
    case UpdateResult::Failed:
        err << texts::get(14001) << " (" << db.lastError() << ")\n";
        return 1;
    case UpdateResult::NoStudents:
        // Without --student, a school with no students is not an error and the zero counts are
        // printed; with --student the same status means the ID was not found.
        if (options.studentId != 0) {
            err << "no student with ID " << options.studentId << "\n";
            return 1;
        }
        break;
    case UpdateResult::Done:
        break;
    }
    // Students whose amounts overflow are listed on err, yet the exit status stays 0 and the
    // summary is still printed.
    for (int id : r.unsummed)
        err << "student " << id << ": amounts cannot be summed in 64 bits; not updated\n";
    out << "students " << r.students << " (active " << r.active << ", inactive " << r.inactive
        << "), educators deactivated " << r.educatorsDeactivated << "\n";
    // The check of the stored sums: "sums checked: 0 differences", or the count and the students.
    out << "sums checked: " << r.sumsDifferences << " differences";
    if (!r.sumsDiffering.isEmpty()) {
        out << ":";
        for (int id : r.sumsDiffering)
            out << ' ' << id;
    }
    out << "\n";
    return 0;
}

int runBalance(QStringList args, QTextStream &out, QTextStream &err)
{
    QString home;
    int id = 0;
    if (!takeHome(args, &home) || args.size() != 1 || !parseId(args.first(), &id)) {
        err << kBalanceUsage;
        return 2;
    }
    Database db;
    if (!openSchool(home, db, err))
        return 1;
    StudentBalance b;
    if (!balanceOfStudent(db, id, SolarDate::TodayValue(), &b)) {
        // A false result with an empty lastError is read as an unknown student; any error text
        // means the database itself failed.
        if (db.lastError().isEmpty())
            err << "no student with ID " << id << "\n";
        else
            err << texts::get(14001) << " (" << db.lastError() << ")\n";
        return 1;
    }
    if (!b.summary.fits) {
        // Values that mean nothing are not printed.
        err << "student " << id << ": amounts cannot be summed in 64 bits\n";
        return 1;
    }
    using S = BalanceSummary;
    const S &s = b.summary;
    // The printed order is fixed by this list. The eleven item lines read consecutive slots from
    // S::FirstItem upward, so reordering those slots in BalanceSummary changes which name each
    // value is printed under.
    const QList<QPair<const char *, qint64>> lines = {
        {"hourly_fee", b.hourlyFee},
        {"received", b.money.received},
        {"paid", s[S::Paid]},
        {"given", s[S::Given]},
        {"absent", b.sessions.absent},
        {"effective", s[S::Effective]},
        {"future", b.sessions.future},
        {"given_cost", s[S::GivenCost]},
        {"effective_cost", s[S::EffectiveCost]},
        {"withdrawals", s[S::Withdrawals]},
        {"remaining", s[S::Remaining]},
        {"debit", s[S::Debit]},
        {"credit", s[S::Credit]},
        {"theory_net", b.money.theoryNet()},
        {"misc", s[S::FirstItem + 0]},
        {"book", s[S::FirstItem + 1]},
        {"training_card", s[S::FirstItem + 2]},
        {"city_exam", s[S::FirstItem + 3]},
        {"theory_exam", s[S::FirstItem + 4]},
        {"card_issue", s[S::FirstItem + 5]},
        {"card_renewal", s[S::FirstItem + 6]},
        {"card_duplicate", s[S::FirstItem + 7]},
        {"card_lost", s[S::FirstItem + 8]},
        {"transfer", s[S::FirstItem + 9]},
        {"postal", s[S::FirstItem + 10]},
        {"debtor", s[S::Debtor]},
    };
    for (const auto &[name, value] : lines)
        out << name << ' ' << value << "\n";
    return 0;
}
