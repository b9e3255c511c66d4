// zorvand-admin: the command-line tool for administrators and scripts.
#include "audit_command.h"
#include "backup_command.h"
#include "balance_command.h"
#include "date_command.h"
#include "outreach_command.h"
#include "payslip_command.h"
#include "school_setup.h"
#include "template_command.h"
#include "users/user_admin.h"

#include "base/folders.h"
#include "base/installation_profile.h"
#include "data/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// Printed when there are no arguments, when the first word is --help or -h, and with an unknown
// command; each command's shorter text lives in commandSpecs.
const char *const kUsage =
    "usage: zorvand-admin COMMAND [ARGS]\n"
    "  init [--home DIR] [--institute NAME]\n"
    "        create a school in DIR (default: the current directory) and its first supervisor;\n"
    "        the user name and password are asked on the terminal, or read as two lines from\n"
    "        standard input\n"
    "  demo [--home DIR]\n"
    "        create a demo school (default DIR: ./demo-school) with sample data; its supervisor\n"
    "        is \"admin\" with the password \"zorvand-demo\"\n"
    "  import-calendar FILE [--home DIR]\n"
    "        replace the holidays with those of a calendar update file (.kcf)\n"
    "  update-balances [--home DIR] [--active-only] [--student ID] [--educators]\n"
    "        recompute the students' Active, Debit and Credit (and deactivate the educators\n"
    "        without a shift this month); prints one summary line\n"
    "  balance [--home DIR] STUDENT_ID\n"
    "        print a student's balance, one \"name value\" pair a line\n"
    "  payslip [--home DIR] --educator ID --month YYYY/MM\n"
    "        print an educator's month (hours, work value, carry-over, payable, debt), one\n"
    "        \"name value\" pair a line\n"
    "  backup [--home DIR] [--to FOLDER]\n"
    "        back up the main and archive databases (default FOLDER: the school's backup folder);\n"
    "        prints each file written, exit 0 only when every one was written and checked\n"
    "  ical [--home DIR] (--educator ID | --student ID) [--from YYYY/MM/DD] [--to YYYY/MM/DD]\n"
    "        print the sessions of an educator or a student as an iCalendar file\n"
    "  reminders [--home DIR] [--date YYYY/MM/DD] [--send]\n"
    "        list the lessons of a day (default tomorrow), one tab-separated line a session, or\n"
    "        send their reminders; prints one line per result\n"
    "  waiting [--home DIR] [--date YYYY/MM/DD]\n"
    "        print the free slots of a day (default today) that have waiting candidates, one\n"
    "        tab-separated line a slot, then its candidates, each on a line indented by two spaces\n"
    "  restore [--home DIR] [--from FILE_OR_FOLDER]\n"
    "        replace the school's databases with a backup pair (a file of the pair, or the newest\n"
    "        pair of a folder; default: the backup folder); refused while the school is in use\n"
    "  audit [--home DIR] [--from YYYY/MM/DD] [--to YYYY/MM/DD] [--csv]\n"
    "        print the audit trail of the period (who changed money, sessions, fees, users):\n"
    "        one tab-separated line per change, or CSV with one row per changed column\n"
    "  date g2s            read Gregorian dates YYYY-MM-DD, print solar dates and weekdays\n"
    "  date months YEAR    print the twelve month lengths of a solar year\n"
    "  template pack IN.html OUT.etf | template unpack IN.etf\n"
    "  COMMAND --help      the command's own usage;  --version  the program's version\n";

// Removes "--name VALUE" from args and returns VALUE (or def).
QString takeOption(QStringList &args, const QString &name, const QString &def = QString())
{
    // Only the first occurrence is taken; a name that is the last word stays in args and def is
    // returned.
    const int i = args.indexOf(name);
    if (i < 0 || i + 1 >= args.size())
        return def;
    const QString value = args.at(i + 1);
    args.remove(i, 2);
    return value;
}

// Non-Unix builds always answer false, so no prompts are shown there and the password is read
// once, without confirmation.
bool stdinIsTerminal()
{
#ifdef Q_OS_UNIX
    return isatty(STDIN_FILENO);
#else
    return false;
#endif
}

QString readLine(QTextStream &in, bool echo)
{
#ifdef Q_OS_UNIX
    termios saved{};
    const bool tty = isatty(STDIN_FILENO);
    // When reading a hidden line from a terminal, echo is switched off only for this one read and
    // the saved settings are put back right after it.
    if (tty && !echo) {
        tcgetattr(STDIN_FILENO, &saved);
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    const QString line = in.readLine();
    if (tty && !echo) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        // The user's Enter was not echoed, so a newline is written to stderr to keep the next
        // prompt on its own line.
        std::fputs("\n", stderr);
    }
    return line;
#else
    Q_UNUSED(echo);
    return in.readLine();
#endif
}

// Opens the DB subfolder of home directly. If any user already exists, it says so and returns 0,
// leaving the school unchanged. Otherwise it reads the name and the password and, on a terminal
// only, a confirmation; piped input therefore supplies just two lines.
int createSupervisor(const QString &home, QTextStream &in, QTextStream &out, QTextStream &err)
{
    Database db;
    if (!db.open(InstallationProfile::load(home), Database::Role::Main, QDir(home).filePath(QStringLiteral("DB")))) {
        err << "cannot open the database: " << db.lastError() << Qt::endl;
        return 1;
    }
    if (users::hasAnyUser(db)) {
        out << "the school has users already; no supervisor was created" << Qt::endl;
        return 0;
    }
    const bool tty = stdinIsTerminal();
    if (tty)
        err << "Supervisor user name: " << Qt::flush;
    // The name is trimmed, but the password is kept exactly as read, spaces included.
    const QString name = readLine(in, true).trimmed();
    if (tty)
        err << "Password (6 characters or more): " << Qt::flush;
    const QString password = readLine(in, false);
    if (tty) {
        err << "Password again: " << Qt::flush;
        if (readLine(in, false) != password) {
            err << "the two passwords differ; nothing was created" << Qt::endl;
            return 1;
        }
    }
    QString error;
    // Whatever createFirstSupervisor refuses comes back in error and is printed unchanged, with
    // exit 1.
    if (!users::createFirstSupervisor(db, name, password, QString(), QString(), &error)) {
        err << error << Qt::endl;
        return 1;
    }
    out << "supervisor \"" << name << "\" created" << Qt::endl;
    return 0;
}

// What each command accepts: options that take a value, options that are flags, and how many
// plain arguments. Anything else is refused before the command does anything.
struct CommandSpec {
    const char *name;
    // Options whose next word is consumed as their value and is never counted as a plain argument.
    QStringList valueOptions;
    QStringList flags;
    // Bounds on the count of words that are neither options nor option values; e.g. template
    // allows 2 or 3, so pack takes two files and unpack one.
    int minPlain, maxPlain;
    const char *usage;
};

const QList<CommandSpec> &commandSpecs()
{
    // Built once on first use. A command missing from this table is refused as unknown in main,
    // even if main has a branch for it.
    static const QList<CommandSpec> specs = {
        {"init", {QStringLiteral("--home"), QStringLiteral("--institute")}, {}, 0, 0,
         "usage: zorvand-admin init [--home DIR] [--institute NAME]\n"
         "  create a school in DIR (default: the current directory) and its first supervisor\n"},
        {"demo", {QStringLiteral("--home")}, {}, 0, 0,
         "usage: zorvand-admin demo [--home DIR]\n"
         "  create a demo school (default DIR: ./demo-school) with sample data\n"},
        {"import-calendar", {QStringLiteral("--home")}, {}, 1, 1,
         "usage: zorvand-admin import-calendar FILE [--home DIR]\n"
         "  replace the holidays with those of a calendar update file (.kcf)\n"},
        {"update-balances", {QStringLiteral("--home"), QStringLiteral("--student")},
         {QStringLiteral("--active-only"), QStringLiteral("--educators")}, 0, 0,
         "usage: zorvand-admin update-balances [--home DIR] [--active-only] [--student ID] [--educators]\n"
         "  recompute the students' Active, Debit and Credit\n"},
        {"balance", {QStringLiteral("--home")}, {}, 1, 1,
         "usage: zorvand-admin balance [--home DIR] STUDENT_ID\n"
         "  print a student's balance, one \"name value\" pair a line\n"},
        {"date", {}, {}, 1, 2,
         "usage: zorvand-admin date g2s < DATES       (one Gregorian date YYYY-MM-DD a line)\n"
         "       zorvand-admin date months YEAR       (month lengths of a solar year)\n"
         "  the calendar covers the solar years 1250 to 1450\n"},
        {"payslip", {QStringLiteral("--home"), QStringLiteral("--educator"), QStringLiteral("--month")}, {}, 0, 0,
         "usage: zorvand-admin payslip [--home DIR] --educator ID --month YYYY/MM\n"
         "  print an educator's month (hours, work value, carry-over, payable, debt), one\n"
         "  \"name value\" pair a line\n"},
        {"backup", {QStringLiteral("--home"), QStringLiteral("--to")}, {}, 0, 0,
         "usage: zorvand-admin backup [--home DIR] [--to FOLDER]\n"
         "  back up the main and archive databases; prints each file written\n"},
        {"restore", {QStringLiteral("--home"), QStringLiteral("--from")}, {}, 0, 0,
         "usage: zorvand-admin restore [--home DIR] [--from FILE_OR_FOLDER]\n"
         "  replace the school's databases with a backup pair; refused while the school is in use\n"},
        {"audit", {QStringLiteral("--home"), QStringLiteral("--from"), QStringLiteral("--to")}, {QStringLiteral("--csv")}, 0, 0,
         "usage: zorvand-admin audit [--home DIR] [--from YYYY/MM/DD] [--to YYYY/MM/DD] [--csv]\n"
         "  print the audit trail of the period: one tab-separated line per change, or CSV\n"},
        {"ical", {QStringLiteral("--home"), QStringLiteral("--educator"), QStringLiteral("--student"),
                  QStringLiteral("--from"), QStringLiteral("--to")}, {}, 0, 0,
         "usage: zorvand-admin ical [--home DIR] (--educator ID | --student ID) [--from YYYY/MM/DD] [--to YYYY/MM/DD]\n"
         "  print the sessions of an educator or a student as an iCalendar file\n"},
        {"reminders", {QStringLiteral("--home"), QStringLiteral("--date")}, {QStringLiteral("--send")}, 0, 0,
         "usage: zorvand-admin reminders [--home DIR] [--date YYYY/MM/DD] [--send]\n"
         "  list the lessons of a day (default tomorrow) with the students' mobile numbers, or send\n"
         "  their reminders through the reminder program of the settings\n"},
        {"waiting", {QStringLiteral("--home"), QStringLiteral("--date")}, {}, 0, 0,
         "usage: zorvand-admin waiting [--home DIR] [--date YYYY/MM/DD]\n"
         "  print the free slots of a day (default today) that have waiting candidates, in\n"
         "  educator and position order. A slot's line:\n"
         "    DATE<TAB>EDUCATOR ID<TAB>(ID) EDUCATOR<TAB>POSITION<TAB>START-END\n"
         "  then its candidates in wish order (oldest first), each on its own line:\n"
         "    <2 spaces>STUDENT ID<TAB>STUDENT<TAB>SESSIONS STILL WANTED<TAB>WISH DATE\n"},
        {"template", {}, {}, 2, 3,
         "usage: zorvand-admin template pack IN.html OUT.etf | template unpack IN.etf\n"},
    };
    return specs;
}

// 0 when args suit the command; otherwise the exit status, with the reason and the command's
// usage written. "--help" (or "-h") anywhere prints the usage and stops with status 0 (help).
int checkArguments(const CommandSpec &spec, const QStringList &args, QTextStream &out, QTextStream &err, bool *help)
{
    *help = false;
    int plain = 0;
    // The help scan runs over all words first, so "--to --help" prints help instead of complaining
    // about the missing value.
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out << spec.usage;
            *help = true;
            return 0;
        }
    }
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (spec.valueOptions.contains(a)) {
            // A value may not itself begin with "--", so "--home --csv" is refused; a single-dash
            // value such as "-5" is accepted here.
            if (i + 1 >= args.size() || args.at(i + 1).startsWith(QLatin1String("--"))) {
                err << "option " << a << " needs a value\n" << spec.usage;
                return 2;
            }
            // Skips the value so it is neither counted as a plain word nor checked as an option.
            ++i;
        } else if (spec.flags.contains(a)) {
            continue;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            err << "unknown option: " << a << "\n" << spec.usage;
            return 2;
        } else {
            ++plain;
        }
    }
    // Example: "balance --home x" has zero plain words against minPlain 1 and prints "missing
    // argument".
    if (plain < spec.minPlain || plain > spec.maxPlain) {
        err << (plain > spec.maxPlain ? "unexpected argument\n" : "missing argument\n") << spec.usage;
        return 2;
    }
    return 0;
}

QString versionText()
{
    // Major is v / 100000, minor the next two digits, patch the last three, zero-padded: 401020
    // gives 4.01.020.
    const int v = Folders::kAppVer; // 390006 -> 3.90.006
    return QStringLiteral("%1.%2.%3").arg(v / 100000).arg(v / 1000 % 100, 2, 10, QLatin1Char('0')).arg(v % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream in(stdin), out(stdout), err(stderr);
    // mid(1) drops the program name, so args holds only the command and its words.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        out << kUsage;
        // No arguments at all is a usage error (2); asking for help is success (0).
        return args.isEmpty() ? 2 : 0;
    }
    if (args.first() == QLatin1String("--version")) {
        out << "zorvand-admin " << versionText() << Qt::endl;
        return 0;
    }
    const QString command = args.takeFirst();
    const CommandSpec *spec = nullptr;
    for (const CommandSpec &c : commandSpecs())
        if (command == QLatin1String(c.name))
            spec = &c;
    if (!spec) {
        err << "unknown command: " << command << "\n" << kUsage;
        return 2;
    }
    bool help = false;
    // checkArguments returns nonzero only for errors; a help request comes back as 0 with help
    // set, hence the separate check below.
    if (const int status = checkArguments(*spec, args, out, err, &help))
        return status;
    if (help)
        return 0;

    // These commands get args with only the command name removed and parse their own options
    // again; the spec check above has already refused unknown words.
    if (command == QLatin1String("date"))
        return runDateCommand(args, in, out, err);
    if (command == QLatin1String("template"))
        return runTemplateCommand(args, out, err);
    if (command == QLatin1String("update-balances"))
        return runUpdateBalances(args, out, err);
    if (command == QLatin1String("balance"))
        return runBalance(args, out, err);
    if (command == QLatin1String("payslip"))
        return runPayslip(args, out, err);
    if (command == QLatin1String("backup"))
        return runBackup(args, out, err);
    if (command == QLatin1String("restore"))
        return runRestore(args, out, err);
    if (command == QLatin1String("audit"))
        return runAudit(args, out, err);
    if (command == QLatin1String("ical"))
        return runIcal(args, out, err);
    if (command == QLatin1String("reminders"))
        return runReminders(args, out, err);
    if (command == QLatin1String("waiting"))
        return runWaiting(args, out, err);

    // The school is prepared and reported ready before the supervisor is read, so a failed
    // supervisor step returns 1 with the prepared school left in place.
    if (command == QLatin1String("init")) {
        const QString home = QDir(takeOption(args, QStringLiteral("--home"), QDir::currentPath())).absolutePath();
        const QString institute = takeOption(args, QStringLiteral("--institute"));
        if (!school::prepare(home, institute, err))
            return 1;
        out << "school ready in " << home << Qt::endl;
        return createSupervisor(home, in, out, err);
    }
    if (command == QLatin1String("demo")) {
        // The demo default is a relative folder, made absolute against the current directory.
        const QString home = QDir(takeOption(args, QStringLiteral("--home"), QStringLiteral("demo-school"))).absolutePath();
        if (!school::prepare(home, QStringLiteral("آموزشگاه رانندگی نمونه"), err))
            return 1;
        Database db;
        if (!db.open(InstallationProfile::load(home), Database::Role::Main, QDir(home).filePath(QStringLiteral("DB")))) {
            err << db.lastError() << Qt::endl;
            return 1;
        }
        QString error;
        // When a user already exists, the fixed demo supervisor is not created, but the demo data
        // is still added.
        if (!users::hasAnyUser(db)
            && !users::createFirstSupervisor(db, QStringLiteral("admin"), QStringLiteral("zorvand-demo"),
                                             QStringLiteral("مدیر"), QStringLiteral("آموزشگاه"), &error)) {
            err << error << Qt::endl;
            return 1;
        }
        // The database is closed before addDemoData, which is given only the home folder and err.
        db.close();
        if (!school::addDemoData(home, err))
            return 1;
        out << "demo school ready in " << home << " (user admin, password zorvand-demo)" << Qt::endl;
        return 0;
    }
    if (command == QLatin1String("import-calendar")) {
        const QString home = QDir(takeOption(args, QStringLiteral("--home"), QDir::currentPath())).absolutePath();
        // After --home is removed, exactly the FILE word must remain.
        if (args.size() != 1) {
            err << kUsage;
            return 2;
        }
        return runImportCalendar(args.first(), home, out, err);
    }
    // Reached only for a command listed in commandSpecs that has no branch above.
    err << "unknown command: " << command << "\n" << kUsage;
    return 2;
}
