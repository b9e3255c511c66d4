// zorvand-gen-school DIR [--students N] [--educators M] [--months K] [--start YYYYMM] [--seed S]
// Writes a synthetic school database to DIR/DB/velmora.db for measurements and manual trials.
#include "school_generator.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

namespace {
int usage(QTextStream &err)
{
    err << "usage: zorvand-gen-school DIR [--size small|large] [--students N] [--educators M]\n"
           "                          [--months K] [--start YYYYMM] [--seed S]\n";
    return 2;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const QStringList args = app.arguments().mid(1);
    QString dir;
    benchschool::Size size = benchschool::smallSchool();
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (!a.startsWith(QLatin1String("--"))) {
            if (!dir.isEmpty())
                return usage(err);
            dir = a;
            continue;
        }
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            usage(out);
            return 0;
        }
        if (i + 1 >= args.size())
            return usage(err);
        const QString value = args.at(++i);
        bool ok = false;
        if (a == QLatin1String("--size")) {
            ok = benchschool::parseSize(value, size);
        } else if (a == QLatin1String("--students")) {
            size.students = value.toInt(&ok);
        } else if (a == QLatin1String("--educators")) {
            size.educators = value.toInt(&ok);
        } else if (a == QLatin1String("--months")) {
            size.months = value.toInt(&ok);
        } else if (a == QLatin1String("--start")) {
            const int ym = value.toInt(&ok);
            size.startYear = ym / 100;
            size.startMonth = ym % 100;
            ok = ok && size.startMonth >= 1 && size.startMonth <= 12;
        } else if (a == QLatin1String("--seed")) {
            size.seed = value.toULongLong(&ok);
        }
        if (!ok) {
            err << "bad value for " << a << ": " << value << "\n";
            return usage(err);
        }
    }
    if (dir.isEmpty())
        return usage(err);

    benchschool::Stats stats;
    QString error;
    if (!benchschool::generate(dir, size, stats, error)) {
        err << "zorvand-gen-school: " << error << "\n";
        return 1;
    }
    out << benchschool::mainDatabaseFile(dir) << "\n"
        << "  students    " << stats.students << "\n"
        << "  educators   " << stats.educators << " (" << stats.shifts << " monthly shifts)\n"
        << "  sessions    " << stats.sessions << " (last ID " << stats.lastSessionId << ")\n"
        << "  accounting  " << stats.accounting << "\n"
        << "  holidays    " << stats.holidays << "\n"
        << "  file        " << QString::number(stats.fileBytes / 1048576.0, 'f', 1) << " MB\n"
        << "  time        " << QString::number(stats.seconds, 'f', 1) << " s\n";
    return 0;
}
