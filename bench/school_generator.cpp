#include "school_generator.h"

#include "calendar/solar_date.h"
#include "data/database.h"
#include "data/tables.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVector>

#include <array>

namespace benchschool {

namespace {

// splitmix64: small, fast and the same on every platform (the standard distributions are not).
class Random
{
public:
    explicit Random(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    int below(int n) { return n <= 0 ? 0 : int(next() % quint64(n)); }
    // lo .. hi
    qint64 between(qint64 lo, qint64 hi) { return lo + qint64(next() % quint64(hi - lo + 1)); }
    bool chance(int percent) { return below(100) < percent; }

private:
    quint64 m_state;
};

const QStringList &maleNames()
{
    static const QStringList list = {
        QStringLiteral("محمد"),   QStringLiteral("علی"),    QStringLiteral("رضا"),
        QStringLiteral("حسین"),   QStringLiteral("مهدی"),   QStringLiteral("امیر"),
        QStringLiteral("سعید"),   QStringLiteral("حمید"),   QStringLiteral("مجید"),
        QStringLiteral("بهرام"),  QStringLiteral("کاوه"),   QStringLiteral("آرش"),
        QStringLiteral("بابک"),   QStringLiteral("داریوش"), QStringLiteral("فرهاد"),
        QStringLiteral("مسعود"),  QStringLiteral("محسن"),   QStringLiteral("جواد"),
        QStringLiteral("مصطفی"),  QStringLiteral("ابراهیم"), QStringLiteral("پیمان"),
        QStringLiteral("سیاوش"),  QStringLiteral("کامران"), QStringLiteral("نادر"),
        QStringLiteral("یوسف"),   QStringLiteral("اکبر"),   QStringLiteral("هادی"),
        QStringLiteral("وحید"),   QStringLiteral("میلاد"),  QStringLiteral("پویا"),
    };
    return list;
}

const QStringList &femaleNames()
{
    static const QStringList list = {
        QStringLiteral("مریم"),  QStringLiteral("زهرا"),  QStringLiteral("فاطمه"),
        QStringLiteral("نرگس"),  QStringLiteral("لیلا"),  QStringLiteral("سارا"),
        QStringLiteral("پریسا"), QStringLiteral("مینا"),  QStringLiteral("شیرین"),
        QStringLiteral("نازنین"), QStringLiteral("الهام"), QStringLiteral("سمیرا"),
        QStringLiteral("آزاده"), QStringLiteral("مهسا"),  QStringLiteral("نیلوفر"),
        QStringLiteral("شقایق"), QStringLiteral("ترانه"), QStringLiteral("رویا"),
        QStringLiteral("فرشته"), QStringLiteral("سحر"),   QStringLiteral("هانیه"),
        QStringLiteral("بهاره"), QStringLiteral("طاهره"), QStringLiteral("معصومه"),
    };
    return list;
}

const QStringList &familyNames()
{
    static const QStringList list = {
        QStringLiteral("احمدی"),   QStringLiteral("کریمی"),   QStringLiteral("حسینی"),
        QStringLiteral("موسوی"),   QStringLiteral("رستمی"),   QStringLiteral("کاظمی"),
        QStringLiteral("نوری"),    QStringLiteral("صادقی"),   QStringLiteral("جعفری"),
        QStringLiteral("رحیمی"),   QStringLiteral("قاسمی"),   QStringLiteral("مرادی"),
        QStringLiteral("عباسی"),   QStringLiteral("اکبری"),   QStringLiteral("شریفی"),
        QStringLiteral("زارعی"),   QStringLiteral("محمدی"),   QStringLiteral("رضایی"),
        QStringLiteral("حسن‌زاده"), QStringLiteral("تهرانی"),  QStringLiteral("اصفهانی"),
        QStringLiteral("شیرازی"),  QStringLiteral("طباطبایی"), QStringLiteral("نجفی"),
        QStringLiteral("سلطانی"),  QStringLiteral("فرهادی"),  QStringLiteral("بهرامی"),
        QStringLiteral("ملکی"),    QStringLiteral("یزدی"),    QStringLiteral("کرمانی"),
        QStringLiteral("خسروی"),   QStringLiteral("امینی"),   QStringLiteral("باقری"),
        QStringLiteral("پورمحمدی"), QStringLiteral("دهقانی"),  QStringLiteral("غلامی"),
        QStringLiteral("ابراهیمی"), QStringLiteral("یعقوبی"),  QStringLiteral("میرزایی"),
        QStringLiteral("سلیمانی"), QStringLiteral("نظری"),    QStringLiteral("افشار"),
        QStringLiteral("منصوری"),  QStringLiteral("حیدری"),   QStringLiteral("طاهری"),
        QStringLiteral("فتحی"),    QStringLiteral("شجاعی"),   QStringLiteral("ستاری"),
    };
    return list;
}

const QStringList &cities()
{
    static const QStringList list = {
        QStringLiteral("تهران"), QStringLiteral("اصفهان"), QStringLiteral("شیراز"),
        QStringLiteral("مشهد"),  QStringLiteral("تبریز"),  QStringLiteral("کرج"),
        QStringLiteral("قم"),    QStringLiteral("اهواز"),  QStringLiteral("کرمان"),
        QStringLiteral("یزد"),   QStringLiteral("رشت"),    QStringLiteral("همدان"),
    };
    return list;
}

const QStringList &degrees()
{
    static const QStringList list = {QStringLiteral("دیپلم"), QStringLiteral("فوق دیپلم"),
                                     QStringLiteral("لیسانس"), QStringLiteral("فوق لیسانس"),
                                     QStringLiteral("سیکل")};
    return list;
}

const QStringList &streets()
{
    static const QStringList list = {
        QStringLiteral("خیابان آزادی"), QStringLiteral("خیابان انقلاب"),
        QStringLiteral("بلوار کشاورز"), QStringLiteral("خیابان ولیعصر"),
        QStringLiteral("خیابان شریعتی"), QStringLiteral("خیابان بهار"),
        QStringLiteral("کوچه لاله"),    QStringLiteral("خیابان فردوسی"),
    };
    return list;
}

const QStringList &cars()
{
    static const QStringList list = {QStringLiteral("پراید"), QStringLiteral("پژو 206"),
                                     QStringLiteral("سمند"), QStringLiteral("تیبا"),
                                     QStringLiteral("رانا")};
    return list;
}

const QString &pick(const QStringList &list, Random &rng)
{
    return list.at(rng.below(list.size()));
}

// A ten-digit national code with its check digit; distinct for distinct n below 10^9.
QString nationalCode(int n)
{
    const quint64 body = (quint64(n) * 7919ULL + 123456789ULL) % 1000000000ULL;
    const QString digits = QStringLiteral("%1").arg(body, 9, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (digits.at(i).unicode() - '0') * (10 - i);
    const int r = sum % 11;
    return digits + QString::number(r < 2 ? r : 11 - r);
}

QString phone(const char *prefix, qint64 n)
{
    return QLatin1String(prefix) + QStringLiteral("%1").arg(n % 10000000, 7, 10, QLatin1Char('0'));
}

// Inserts many rows of one table through one prepared statement.
template <class Row>
class BulkWriter
{
public:
    explicit BulkWriter(Database &db) : m_query(db.handle())
    {
        const schema::Table &table = Row::schemaTable();
        QStringList cols, marks;
        for (const schema::Column &c : table.columns) {
            cols << QString::fromLatin1(c.name);
            marks << QStringLiteral("?");
        }
        m_ok = m_query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(QString::fromLatin1(table.name), cols.join(QStringLiteral(", ")),
                                        marks.join(QStringLiteral(", "))));
        if (!m_ok)
            m_error = m_query.lastError().text();
    }

    bool write(const Row &row)
    {
        if (!m_ok)
            return false;
        const QVariantList values = row.values();
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &v = values.at(i);
            // Texts are never NULL in the database.
            if (v.typeId() == QMetaType::QString && v.toString().isNull())
                m_query.bindValue(i, QString(QLatin1String("")));
            else
                m_query.bindValue(i, v);
        }
        if (!m_query.exec()) {
            m_ok = false;
            m_error = m_query.lastError().text();
            return false;
        }
        ++m_count;
        return true;
    }

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    qint64 count() const { return m_count; }

private:
    QSqlQuery m_query;
    bool m_ok = false;
    QString m_error;
    qint64 m_count = 0;
};

struct Month {
    int year;
    int month;
};

Month monthAt(const Size &size, int i)
{
    const int m0 = size.startMonth - 1 + i;
    return {size.startYear + m0 / 12, m0 % 12 + 1};
}

// The practical-session codes and how often each occurs in a past month and in the current one.
struct CodeShare {
    int code;
    int pastPercent;
    int currentPercent;
};
constexpr std::array<CodeShare, 11> kCodes = {{
    {1024, 70, 20}, // held
    {1002, 10, 55}, // booked
    {861, 0, 10},   // temporary
    {1004, 2, 1},   // free
    {1006, 1, 1},   // half price
    {1012, 3, 3},   // supplementary
    {2050, 5, 5},   // cancelled by the student
    {2048, 2, 2},   // cancelled by the school
    {2052, 1, 1},   // cancelled by the educator
    {3001, 4, 1},   // student absent
    {3002, 2, 1},   // educator absent
}};

int pickCode(Random &rng, bool current)
{
    int r = rng.below(100);
    for (const CodeShare &c : kCodes) {
        const int share = current ? c.currentPercent : c.pastPercent;
        if (r < share)
            return c.code;
        r -= share;
    }
    return 1024;
}

struct FixedHoliday {
    int month;
    int day;
    const char16_t *name;
};
constexpr FixedHoliday kFixedHolidays[] = {
    {1, 1, u"عید نوروز"},        {1, 2, u"عید نوروز"},         {1, 3, u"عید نوروز"},
    {1, 4, u"عید نوروز"},        {1, 12, u"روز جمهوری اسلامی"}, {1, 13, u"روز طبیعت"},
    {3, 14, u"رحلت امام خمینی"}, {3, 15, u"قیام ۱۵ خرداد"},     {11, 22, u"پیروزی انقلاب"},
    {12, 29, u"ملی شدن صنعت نفت"},
};

} // namespace

Size smallSchool()
{
    Size s;
    s.students = 500;
    s.educators = 8;
    s.months = 6;
    return s;
}

Size largeSchool()
{
    Size s;
    s.students = 20000;
    s.educators = 60;
    s.months = 12;
    return s;
}

bool parseSize(const QString &text, Size &size)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("small")) {
        size = smallSchool();
        return true;
    }
    if (t == QLatin1String("large")) {
        size = largeSchool();
        return true;
    }
    const QStringList parts = t.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return false;
    bool a = false, b = false, c = false;
    Size s;
    s.students = parts[0].toInt(&a);
    s.educators = parts[1].toInt(&b);
    s.months = parts[2].toInt(&c);
    if (!a || !b || !c || s.students < 1 || s.educators < 1 || s.months < 1 || s.months > 120)
        return false;
    size = s;
    return true;
}

QString mainDatabaseFile(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("DB/velmora.db"));
}

int monthDate(const Size &size, int i, int day)
{
    const Month m = monthAt(size, i);
    return SolarDate::MakeValue(m.year, m.month, day);
}

bool generate(const QString &dir, const Size &size, Stats &stats, QString &error)
{
    QElapsedTimer timer;
    timer.start();
    stats = Stats();
    if (size.students < 1 || size.educators < 1 || size.months < 1) {
        error = QStringLiteral("the school needs at least one student, educator and month");
        return false;
    }
    const Month last = monthAt(size, size.months - 1);
    if (size.startYear < SolarDate::kFirstWeekdayYear || last.year > SolarDate::kLastYear - 1) {
        error = QStringLiteral("the months must lie between %1 and %2")
                    .arg(SolarDate::kFirstWeekdayYear)
                    .arg(SolarDate::kLastYear - 1);
        return false;
    }
    const QString dbFolder = QDir(dir).filePath(QStringLiteral("DB"));
    if (!QDir().mkpath(dbFolder)) {
        error = QStringLiteral("cannot create %1").arg(dbFolder);
        return false;
    }
    const QString file = mainDatabaseFile(dir);
    for (const QString &f : {file, file + QStringLiteral("-journal")})
        if (QFile::exists(f) && !QFile::remove(f)) {
            error = QStringLiteral("cannot replace %1").arg(f);
            return false;
        }

    {
        Database archive;
        if (!archive.openSqlite(QDir(dbFolder).filePath(QStringLiteral("archive.db")))
            || !archive.ensureSchema(Database::Role::Archive)) {
            error = archive.lastError();
            return false;
        }
    }

    Database db;
    if (!db.openSqlite(file) || !db.ensureSchema(Database::Role::Main)) {
        error = db.lastError();
        return false;
    }
    // The school is written once by this process: no journal to keep while it is built.
    db.exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
    db.exec(QStringLiteral("PRAGMA synchronous = OFF"));

    Random rng(size.seed);
    auto fail = [&](const QString &why) {
        error = why.isEmpty() ? db.lastError() : why;
        return false;
    };

    Transaction tx(db);
    if (!tx.ok())
        return fail({});

    // Holidays of every year the data touches.
    QSet<int> holidayDates;
    {
        CHolydaysSet set(db);
        set.Open();
        int id = 0;
        for (int year = size.startYear; year <= last.year; ++year) {
            QVector<HolydayRow> rows;
            for (const FixedHoliday &h : kFixedHolidays) {
                HolydayRow r;
                r.Date = SolarDate::MakeValue(year, h.month, h.day);
                r.Type = 2;
                r.Description = QString::fromUtf16(h.name);
                rows.append(r);
            }
            // The lunar holidays move through the solar year.
            for (int k = 0; k < 12; ++k) {
                HolydayRow r;
                const int month = 1 + rng.below(12);
                r.Date = SolarDate::MakeValue(year, month, 1 + rng.below(29));
                r.Type = k < 10 ? 2 : 4;
                r.Description = k < 10 ? QStringLiteral("تعطیل مذهبی") : QStringLiteral("تعطیلی آموزشگاه");
                rows.append(r);
            }
            for (const HolydayRow &r : rows) {
                if (holidayDates.contains(r.Date))
                    continue;
                holidayDates.insert(r.Date);
                set.AddNew();
                static_cast<HolydayRow &>(set) = r;
                set.ID = ++id;
                if (!set.Update())
                    return fail({});
            }
        }
        stats.holidays = id;
    }

    // Educators and their monthly shifts.
    static constexpr int kShiftTimes[4] = {600, 630, 700, 730};
    QVector<QVector<int>> shiftOf(size.educators + 1, QVector<int>(size.months, 600));
    QVector<bool> educatorFemale(size.educators + 1, false);
    {
        CEducatorsSet edu(db);
        edu.Open();
        for (int e = 1; e <= size.educators; ++e) {
            const bool female = rng.chance(20);
            educatorFemale[e] = female;
            edu.AddNew();
            edu.ID = e;
            edu.GroupID = 1;
            edu.Name = pick(female ? femaleNames() : maleNames(), rng);
            edu.Family = pick(familyNames(), rng);
            edu.FatherName = pick(maleNames(), rng);
            edu.Sex = !female;
            edu.Active = true;
            edu.AllowFemale = female || rng.chance(70);
            edu.BirthDate = SolarDate::MakeValue(1340 + rng.below(40), 1 + rng.below(12), 1 + rng.below(29));
            edu.BirthCity = pick(cities(), rng);
            edu.EduDegree = pick(degrees(), rng);
            edu.Address = pick(cities(), rng) + QStringLiteral("، ") + pick(streets(), rng)
                          + QStringLiteral("، پلاک ") + QString::number(1 + rng.below(200));
            edu.Tel = phone("021", rng.next());
            edu.CellPhone = phone("0912", rng.next());
            edu.NationalID = nationalCode(1000000 + e);
            edu.EducatorCode = QString::number(5000 + e);
            edu.EduCardID = QString::number(880000 + e * 13);
            edu.EndEduCardDate = SolarDate::MakeValue(last.year + 2, 1 + rng.below(12), 1 + rng.below(29));
            edu.EmployeeDate = SolarDate::MakeValue(1390 + rng.below(12), 1 + rng.below(12), 1 + rng.below(29));
            edu.CarType = pick(cars(), rng);
            edu.CarColor = QStringLiteral("سفید");
            edu.CarModel = QString::number(1390 + rng.below(13));
            edu.CarID = e;
            edu.AmountFee = 2500000;
            edu.salBase = 120000000 + rng.between(0, 40) * 1000000;
            edu.salInsurance = 9000000;
            edu.salTax = 4000000;
            edu.TreatPercent = 10;
            edu.TrainingPercent = 15;
            if (!edu.Update())
                return fail({});
        }
        stats.educators = size.educators;

        CWorkTimeSet shifts(db);
        shifts.Open();
        int id = 0;
        for (int i = 0; i < size.months; ++i) {
            const Month m = monthAt(size, i);
            for (int e = 1; e <= size.educators; ++e) {
                const int time = kShiftTimes[(e + i + rng.below(2)) % 4];
                shiftOf[e][i] = time;
                shifts.AddNew();
                shifts.ID = ++id;
                shifts.EducatorID = e;
                shifts.Year = m.year;
                shifts.Month = m.month;
                shifts.Time = time;
                if (!shifts.Update())
                    return fail({});
            }
        }
        stats.shifts = id;
    }

    // Students: when each one starts, who teaches him, what he pays.
    struct Student {
        QString name;
        QString family;
        bool female;
        int firstMonth;
        int mainEducator;
        qint64 fee;
        qint64 paid = 0;
        int regDate;
    };
    QVector<Student> students(size.students);
    // Most students are enrolled through the whole period; the rest join during its first third.
    const int joinMonths = qMax(1, size.months / 3);
    QVector<int> femaleEducators, allEducators;
    for (int e = 1; e <= size.educators; ++e) {
        allEducators.append(e);
        if (educatorFemale[e] || e % 3 == 0)
            femaleEducators.append(e);
    }
    for (Student &s : students) {
        s.female = rng.chance(40);
        s.name = pick(s.female ? femaleNames() : maleNames(), rng);
        s.family = pick(familyNames(), rng);
        s.firstMonth = rng.below(joinMonths);
        const QVector<int> &pool = s.female && !femaleEducators.isEmpty() ? femaleEducators : allEducators;
        s.mainEducator = pool.at(rng.below(pool.size()));
        s.fee = 45000000 + rng.between(0, 75) * 1000000;
        s.regDate = monthDate(size, s.firstMonth, 1 + rng.below(28));
    }

    // Payments: the first instalment at registration, the rest later; educators' salaries; a
    // car bought now and then (billions of rials).
    {
        BulkWriter<AccountingRow> acc(db);
        BulkWriter<EduSalaryRow> sal(db);
        int receipt = 1000;
        for (int sid = 1; sid <= size.students; ++sid) {
            Student &s = students[sid - 1];
            const int parts = 1 + rng.below(3);
            for (int p = 0; p < parts; ++p) {
                AccountingRow a;
                const int monthIndex = qMin(size.months - 1, s.firstMonth + p);
                a.Date = p == 0 ? s.regDate : monthDate(size, monthIndex, 1 + rng.below(29));
                a.Time = 800 + rng.below(10) * 100 + rng.below(60);
                a.Amount = p + 1 == parts ? s.fee - s.paid : s.fee / parts;
                a.StudentID = sid;
                a.UserID = 1 + rng.below(4);
                a.InteractResult = 1;
                a.InteractType = true;
                a.OrderType = 1;
                a.ReceiptNum = QString::number(++receipt);
                a.Name = s.name + QLatin1Char(' ') + s.family;
                a.Description = p == 0 ? QStringLiteral("پیش پرداخت ثبت نام") : QStringLiteral("قسط شهریه");
                s.paid += a.Amount;
                if (!acc.write(a))
                    return fail(acc.error());
            }
        }
        for (int i = 0; i < size.months; ++i) {
            const Month m = monthAt(size, i);
            for (int e = 1; e <= size.educators; ++e) {
                EduSalaryRow r;
                r.EducatorID = e;
                r.Year = m.year;
                r.Month = m.month;
                r.BaseSalary = 120000000 + rng.between(0, 40) * 1000000;
                r.CarExpence = 15000000;
                r.Benzene = 6000000;
                r.OvertimeWork = rng.between(0, 30) * 500000;
                r.Insurance = 9000000;
                r.Tax = 4000000;
                r.AmountFee = r.BaseSalary + r.CarExpence + r.Benzene + r.OvertimeWork - r.Insurance - r.Tax;
                r.AmountTrans = true;
                r.SalaryTrans = true;
                if (!sal.write(r))
                    return fail(sal.error());
                AccountingRow a;
                a.Date = monthDate(size, i, 28);
                a.Time = 1400;
                a.Amount = r.AmountFee;
                a.EducatorID = e;
                a.UserID = 1;
                a.InteractResult = 1;
                a.InteractType = false;
                a.OrderType = 3;
                a.Description = QStringLiteral("حقوق ماهانه");
                if (!acc.write(a))
                    return fail(acc.error());
            }
            AccountingRow car;
            car.Date = monthDate(size, i, 15);
            car.Time = 1100;
            car.Amount = 3500000000LL + rng.between(0, 5500) * 1000000LL;
            car.UserID = 1;
            car.InteractResult = 1;
            car.InteractType = false;
            car.OrderType = 4;
            car.CarID = 1 + rng.below(size.educators);
            car.Description = QStringLiteral("خرید خودرو آموزشی");
            if (!acc.write(car))
                return fail(acc.error());
        }
        stats.accounting = acc.count();
    }

    {
        CStudentsSet set(db);
        set.Open();
        for (int sid = 1; sid <= size.students; ++sid) {
            const Student &s = students[sid - 1];
            set.AddNew();
            set.ID = sid;
            set.Name = s.name;
            set.Family = s.family;
            set.FatherName = pick(maleNames(), rng);
            set.Sex = !s.female;
            set.Active = true;
            set.TSAllow = true;
            set.RegDate = s.regDate;
            set.BirthDate = SolarDate::MakeValue(1350 + rng.below(35), 1 + rng.below(12), 1 + rng.below(29));
            set.BirthCity = pick(cities(), rng);
            set.IDExpCity = set.BirthCity;
            set.IdentyNum = QString::number(100 + rng.below(900000));
            set.EduDegree = pick(degrees(), rng);
            set.Tel = phone("021", rng.next());
            set.CellPhone = phone("0935", quint64(sid) * 7919ULL + 17);
            set.Address = pick(cities(), rng) + QStringLiteral("، ") + pick(streets(), rng)
                          + QStringLiteral("، پلاک ") + QString::number(1 + rng.below(200));
            set.ZipCode = QString::number(1000000000LL + rng.between(0, 8999999999LL));
            set.NationalID = nationalCode(sid);
            set.Married = rng.chance(35);
            set.AmountFee = s.fee;
            set.TheoryFee = 4000000;
            set.Debit = s.fee;
            set.Credit = s.paid;
            set.MainEduID = s.mainEducator;
            set.AcptTheory = s.firstMonth + 1 < size.months;
            set.AcptTheoryDate = set.AcptTheory ? monthDate(size, s.firstMonth + 1, 10) : 0;
            if (!set.Update())
                return fail({});
        }
        stats.students = size.students;
    }

    // Practical sessions, month by month in the order they would have been booked.
    {
        BulkWriter<TimeSheetRow> ts(db);
        int id = 0;
        for (int i = 0; i < size.months; ++i) {
            const Month m = monthAt(size, i);
            QVector<int> workDays;
            const int days = SolarDate::DaysInMonth(m.year, m.month);
            for (int d = 1; d <= days; ++d) {
                const int date = SolarDate::MakeValue(m.year, m.month, d);
                if (SolarDate::Weekday(date) != 6 && !holidayDates.contains(date))
                    workDays.append(date);
            }
            if (workDays.isEmpty())
                continue;
            const bool current = i == size.months - 1;
            for (int sid = 1; sid <= size.students; ++sid) {
                const Student &s = students[sid - 1];
                if (s.firstMonth > i)
                    continue;
                const int count = 3 + rng.below(2);
                for (int k = 0; k < count; ++k) {
                    TimeSheetRow r;
                    r.ID = ++id;
                    r.StudentID = sid;
                    r.EducatorID = rng.chance(80) ? s.mainEducator : 1 + rng.below(size.educators);
                    r.UserID = 1 + rng.below(4);
                    r.Date = workDays.at(rng.below(workDays.size()));
                    r.StartTime = shiftOf[r.EducatorID][i] + 200 * rng.below(7);
                    r.EndTime = r.StartTime + 200;
                    r.Delay = rng.chance(5) ? (rng.chance(50) ? 15 : -10) : 0;
                    r.TransactID = pickCode(rng, current);
                    r.Active = r.TransactID != 861 && !(r.TransactID >= 2000 && r.TransactID <= 2999);
                    r.StudentName = s.name + QLatin1Char(' ') + s.family;
                    if (rng.chance(3))
                        r.Description = QStringLiteral("جلسه جبرانی");
                    if (!ts.write(r))
                        return fail(ts.error());
                }
            }
        }
        stats.sessions = ts.count();
        stats.lastSessionId = id;
    }

    {
        CSettingSet settings(db);
        if (!settings.WriteSetting(CSettingSet::CounterActivated, stats.lastSessionId)
            || !settings.WriteSetting(CSettingSet::CounterNew, stats.lastSessionId)
            || !settings.WriteSetting(CSettingSet::CounterBlocking, stats.lastSessionId))
            return fail({});
    }

    if (!tx.commit())
        return fail({});
    db.close();
    stats.seconds = timer.elapsed() / 1000.0;
    stats.fileBytes = QFileInfo(file).size();
    return true;
}

} // namespace benchschool
