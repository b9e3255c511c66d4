/*
 * Sets up a school folder and can fill a new school with sample records. shareFolder finds the
 * shipped resources. prepare creates the folders, writes the installation profile and copies
 * templates and pictures only where they are missing, then creates the main and archive databases
 * and seeds work groups when there are none. Running prepare again on an existing school therefore
 * leaves existing files and rows alone. addDemoData opens the databases without the create mode
 * and writes educators, shifts, students, employees and booked sessions under one transaction.
 */
#include "school_setup.h"

#include "base/clock.h"
#include "base/folders.h"
#include "base/installation_profile.h"
#include "calendar/solar_date.h"
#include "data/database.h"
#include "data/tables.h"
#include "users/user_admin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace school {

QString shareFolder()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    // Candidates are tried in order and the first one holding default-profile.ini wins, so a share
    // folder next to the executable takes precedence over the system folders.
    for (const QString &candidate : {exeDir + QStringLiteral("/../share/zorvand"),
                                     exeDir + QStringLiteral("/share/zorvand"),
                                     QStringLiteral("/usr/local/share/zorvand"),
                                     QStringLiteral("/usr/share/zorvand")}) {
        if (QFileInfo::exists(candidate + QStringLiteral("/default-profile.ini")))
            return QDir(candidate).absolutePath();
    }
    // An empty result means no shipped resources were found; prepare then skips every copy step.
    return {};
}

namespace {

// Copies files of a shipped folder that the school does not have yet.
void copyMissing(const QString &from, const QString &to)
{
    const QDir src(from);
    if (!src.exists())
        return;
    QDir().mkpath(to);
    for (const QFileInfo &f : src.entryInfoList(QDir::Files)) {
        const QString target = QDir(to).filePath(f.fileName());
        // Existing files are never overwritten, so a school's edited templates survive a later
        // run.
        if (!QFileInfo::exists(target))
            QFile::copy(f.absoluteFilePath(), target);
    }
}

bool openBoth(const QString &home, Database &main, Database &archive, QTextStream &err,
              Database::OpenMode mode = Database::OpenMode::Existing)
{
    QString error;
    // Both databases live under the DB subfolder of home, and mode decides whether they may be
    // created.
    if (!openSchoolDatabases(InstallationProfile::load(home), QDir(home).filePath(QStringLiteral("DB")),
                             main, archive, &error, mode)) {
        err << "cannot prepare the " << error << Qt::endl;
        return false;
    }
    return true;
}

} // namespace

bool prepare(const QString &home, const QString &instituteName, QTextStream &err)
{
    if (!QDir().mkpath(home)) {
        err << "cannot create the folder " << home << Qt::endl;
        return false;
    }
    const Folders folders = Folders::fromInstallation(home);
    if (!folders.ensureExist()) {
        err << "cannot create the folders of the school under " << home << Qt::endl;
        return false;
    }
    const QString share = shareFolder();
    const QString profilePath = QDir(home).filePath(QString::fromLatin1(InstallationProfile::kFileName));
    // The profile is written only when it is absent, so an existing profile, institute name
    // included, is never touched.
    if (!QFileInfo::exists(profilePath)) {
        bool shipped = false;
        InstallationProfile p;
        // Without shipped resources, p stays default-constructed and only the institute name, if
        // one is given, is filled in before saving.
        if (!share.isEmpty()) {
            QFile::copy(share + QStringLiteral("/default-profile.ini"), profilePath);
            // Restricts the copied file to its owner right away, before the profile is read back.
            QFile(profilePath).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            p = InstallationProfile::load(home, &shipped);
        }
        if (!instituteName.isEmpty())
            p.instituteName = instituteName;
        if (!p.save(home)) {
            err << "cannot write " << profilePath << Qt::endl;
            return false;
        }
        // The permissions are set again after saving, since save writes the file anew and may not
        // keep the earlier mode.
        QFile(profilePath).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    if (!share.isEmpty()) {
        copyMissing(share + QStringLiteral("/templates"), folders.templates);
        // The pictures the printed forms show: the logo, the empty photo frame, the post logo.
        for (const char *name : {"logo.gif", "photoframe.gif", "PostLogo.gif"}) {
            const QString picture = QDir(folders.installed).filePath(QLatin1String(name));
            if (!QFileInfo::exists(picture))
                QFile::copy(share + QLatin1Char('/') + QLatin1String(name), picture);
        }
    }
    Database main, archive;
    // Create mode is used here so that a new school gets its databases; addDemoData opens them
    // with the default Existing mode instead.
    if (!openBoth(home, main, archive, err, Database::OpenMode::Create))
        return false;
    CWorkGroupSet groups(main);
    if (!groups.Open()) {
        err << "cannot read the work groups: " << main.lastError() << Qt::endl;
        return false;
    }
    // Work groups are seeded only into an empty table, which keeps repeated runs from adding
    // duplicates.
    if (groups.CountRows() == 0 && !users::seedWorkGroups(main)) {
        err << "cannot create the work groups: " << main.lastError() << Qt::endl;
        return false;
    }
    return true;
}

bool addDemoData(const QString &home, QTextStream &err)
{
    Database main, archive;
    if (!openBoth(home, main, archive, err))
        return false;
    CStudentsSet students(main);
    if (!students.Open()) {
        err << main.lastError() << Qt::endl;
        return false;
    }
    // Any existing student counts as demo data being present, so nothing is added to a school that
    // already has records.
    if (students.CountRows() > 0)
        return true; // the demo data is there already

    // Everything below is written under this transaction and is committed only at the end. A
    // failed Update returns before commit.
    Transaction tx(main);
    const int today = SolarDate::TodayValue();
    // Reads the packed date value as year times 10000 plus month times 100 plus day.
    const int year = today / 10000, month = today / 100 % 100;

    struct Person {
        const char16_t *name;
        const char16_t *family;
        bool male;
    };
    const Person educators[] = {{u"محمد", u"احمدی", true},
                                {u"رضا", u"کریمی", true},
                                {u"مریم", u"حسینی", false},
                                {u"علی", u"موسوی", true}};
    CEducatorsSet edu(main);
    edu.Open();
    int id = 0;
    for (const Person &p : educators) {
        edu.AddNew();
        edu.ID = ++id;
        edu.Name = QString::fromUtf16(p.name);
        edu.Family = QString::fromUtf16(p.family);
        edu.Sex = p.male;
        edu.Active = true;
        edu.AllowFemale = true;
        edu.CarType = QStringLiteral("پراید");
        // Each educator gets a distinct number, offset by id times 1111.
        edu.CellPhone = QStringLiteral("0912%1").arg(3000000 + id * 1111);
        edu.EmployeeDate = 14000101 + id * 100;
        edu.AmountFee = 1500000;
        if (!edu.Update())
            return false;
    }
    CWorkTimeSet shifts(main);
    shifts.Open();
    // Shift start values cycle over these four entries by educator. For example, educator 5 would
    // get times[(5-1)%4] = times[0] = 600.
    const int times[] = {600, 630, 700, 730};
    for (int e = 1; e <= id; ++e) {
        shifts.AddNew();
        shifts.ID = shifts.NextID();
        shifts.EducatorID = e;
        shifts.Year = year;
        shifts.Month = month;
        shifts.Time = times[(e - 1) % 4];
        if (!shifts.Update())
            return false;
    }

    const Person people[] = {
        {u"امیر", u"رستمی", true},   {u"زهرا", u"کاظمی", false}, {u"حسین", u"نوری", true},
        {u"فاطمه", u"صادقی", false}, {u"مهدی", u"جعفری", true},  {u"نرگس", u"رحیمی", false},
        {u"سعید", u"قاسمی", true},   {u"لیلا", u"مرادی", false}, {u"بهرام", u"عباسی", true},
        {u"سارا", u"اکبری", false},  {u"کاوه", u"شریفی", true},  {u"پریسا", u"زارعی", false}};
    int sid = 0;
    for (const Person &p : people) {
        students.AddNew();
        students.ID = ++sid;
        students.Name = QString::fromUtf16(p.name);
        students.Family = QString::fromUtf16(p.family);
        students.Sex = p.male;
        students.Active = true;
        students.TSAllow = true;
        students.RegDate = today;
        students.NationalID = QStringLiteral("00%1").arg(12345670 + sid);
        students.CellPhone = QStringLiteral("0935%1").arg(1000000 + sid * 7);
        students.AmountFee = 1500000;
        students.TheoryFee = 4000000;
        // Assigns main educators round robin: with 4 educators, students 1 and 5 both get educator
        // 1, and student 4 gets educator 4.
        students.MainEduID = (sid - 1) % id + 1;
        if (!students.Update())
            return false;
    }

    CEmployeesSet employees(main);
    employees.Open();
    const Person staff[] = {{u"شهلا", u"امامی", false}, {u"داوود", u"توکلی", true}};
    int eid = 0;
    for (const Person &p : staff) {
        employees.AddNew();
        employees.ID = ++eid;
        employees.Name = QString::fromUtf16(p.name);
        employees.Family = QString::fromUtf16(p.family);
        employees.Label = eid == 1 ? QStringLiteral("منشی") : QStringLiteral("حسابدار");
        employees.salBase = 120000000;
        employees.EmployeeDate = 14010101;
        if (!employees.Update())
            return false;
    }

    // A few booked lessons this month (code 1002), two hours each inside each educator's shift.
    CTimeSheetSet sessions(main);
    CSettingSet counters(main);
    sessions.Open();
    for (int s = 1; s <= sid; ++s) {
        // Uses the same round robin as MainEduID, so each student's sessions are with their own
        // main educator.
        const int e = (s - 1) % id + 1;
        // Each later round of students on the same educator starts 200 later. With 4 educators,
        // student 1 starts at 600, student 5 at 800 and student 9 at 1000, and each session ends
        // 200 after its start.
        const int start = times[(e - 1) % 4] + 200 * ((s - 1) / id);
        for (int k = 0; k < 3; ++k) {
            // Three sessions a week apart, shifted by s % 5 and capped at the month's last day.
            // For student 6: 1+0+1 = 2, then 9, then 16.
            const int day = qMin(SolarDate::DaysInMonth(year, month), 1 + k * 7 + (s % 5));
            sessions.AddNew();
            // Session IDs come from a shared counter rather than a running number, so later
            // bookings continue the same sequence.
            sessions.ID = counters.NextCounter(CSettingSet::CounterActivated);
            sessions.StudentID = s;
            sessions.EducatorID = e;
            sessions.UserID = 1;
            sessions.Date = SolarDate::MakeValue(year, month, day);
            sessions.TransactID = 1002;
            sessions.StartTime = start;
            sessions.EndTime = start + 200;
            sessions.StudentName = QString::fromUtf16(people[s - 1].name) + QLatin1Char(' ')
                                   + QString::fromUtf16(people[s - 1].family);
            sessions.Description = QStringLiteral("زمان ثبت: %1").arg(today);
            if (!sessions.Update())
                return false;
        }
    }
    if (!tx.commit()) {
        err << "cannot write the demo data: " << main.lastError() << Qt::endl;
        return false;
    }
    return true;
}

} // namespace school
