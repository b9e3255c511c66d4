/*
 * Builds every row of a synthetic school in memory for buildSchool. makeCalendar lays out each day
 * of the covered months plus the booking month, and addHolidays closes the holidays.
 * Builder::build then runs a fixed sequence: educators and their monthly shifts, blocked
 * positions, students registered month by month (each trained at once through theory, practical
 * lessons and exams), make-up theory meetings, salaries and running costs, the remaining tables,
 * and finish, which sorts and numbers the rows into SchoolData. Lessons share occupancy grids kept
 * per educator and day, so earlier bookings take the slots that later ones must avoid. Every draw
 * through m_rng comes in call order, so reordering steps or adding a draw shifts all later rows.
 */
#include "school_model.h"

#include "school_generator.h"
#include "school_people.h"

#include "calendar/holidays.h"
#include "calendar/solar_date.h"
#include "sessions/session_codes.h"
#include "sessions/work_shifts.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace benchschool {

namespace {

using namespace sessions;

// ---- prices -------------------------------------------------------------------------------

// Prices are given at their 1403 level and follow about 22 % inflation a year backwards.
qint64 priceIn(int year, qint64 price1403, qint64 unit = 1000)
{
    // Example: 1200000 at its 1403 level becomes, in 1402, 1200000 / 1.22 ≈ 983607, rounded to the
    // nearest 1000 as 984000; later years grow the same way. qMax keeps the price at one unit at
    // least, however far back the year is.
    const double scaled = double(price1403) * std::pow(1.22, double(year - 1403));
    return qMax<qint64>(unit, qint64(std::llround(scaled / double(unit))) * unit);
}

// ---- calendar -----------------------------------------------------------------------------

// Every day of the months the school covers (the month after the current one included),
// addressed by a running day index.
struct Calendar {
    // months counts the history plus the booking month. Every per-month vector has that many
    // entries, and monthFirst has one more.
    int months = 0;
    QVector<int> monthFirst; // day index of the 1st of month i; one more entry: the day count
    QVector<int> monthYear, monthNumber;
    // date holds the yyyymmdd value of each day index. The builder works in day indexes throughout
    // and converts through this vector only when writing rows.
    QVector<int> date;
    QVector<qint8> weekday; // 0 Saturday .. 6 Friday
    QVector<bool> closed;   // Friday or holiday

    int days() const { return date.size(); }
    int monthOf(int day) const
    {
        // upper_bound finds the first month that starts after day, so one step back is the month
        // that holds it. With monthFirst {0, 31, 62, …}, day 31 gives 2 − 1 = 1. The closing
        // sentinel makes the last month work the same way.
        return int(std::upper_bound(monthFirst.begin(), monthFirst.end(), day) - monthFirst.begin()) - 1;
    }
    int yearOf(int day) const { return monthYear.at(monthOf(day)); }
    // The first open day at or after from whose weekday is in mask (bit per weekday); days()
    // when there is none.
    int nextOpen(int from, int mask = 0x7f) const
    {
        // A negative from starts at day 0. Example mask: kTheoryExamDays sets bits 2 and 4, so
        // only days whose weekday value is 2 or 4 qualify. Callers must compare the result with
        // days() before indexing with it.
        for (int d = qMax(0, from); d < days(); ++d)
            if (!closed.at(d) && (mask >> weekday.at(d) & 1))
                return d;
        return days();
    }
};

Calendar makeCalendar(const Size &size)
{
    Calendar c;
    // The extra month holds the lessons booked ahead of today; its days are built exactly like the
    // rest.
    c.months = size.months + 1;
    for (int i = 0; i < c.months; ++i) {
        const int m0 = size.startMonth - 1 + i;
        const int year = size.startYear + m0 / 12, month = m0 % 12 + 1;
        c.monthFirst.append(c.date.size());
        c.monthYear.append(year);
        c.monthNumber.append(month);
        for (int d = 1; d <= SolarDate::DaysInMonth(year, month); ++d) {
            const int value = SolarDate::MakeValue(year, month, d);
            c.date.append(value);
            c.weekday.append(qint8(SolarDate::Weekday(value)));
            // Only weekday 6 is closed here. addHolidays later marks holidays in the same vector.
            c.closed.append(SolarDate::Weekday(value) == 6);
        }
    }
    // The closing entry equals the day count, so monthFirst.at(i + 1) is valid for every month,
    // including the last.
    c.monthFirst.append(c.date.size());
    return c;
}

// ---- holidays -----------------------------------------------------------------------------

struct FixedDay {
    // A month and day of the year, with the name written to the holiday row as given.
    int month, day;
    const char16_t *name;
};
// Each entry is applied in every covered year, on the same solar month and day.
constexpr FixedDay kSolarHolidays[] = {
    {1, 1, u"عید نوروز"},         {1, 2, u"عید نوروز"},          {1, 3, u"عید نوروز"},
    {1, 4, u"عید نوروز"},         {1, 12, u"روز جمهوری اسلامی"}, {1, 13, u"روز طبیعت"},
    {3, 14, u"رحلت امام خمینی"},  {3, 15, u"قیام ۱۵ خرداد"},     {11, 22, u"پیروزی انقلاب اسلامی"},
    {12, 29, u"ملی شدن صنعت نفت"},
};
// Holidays of the lunar calendar (month, day); they move about eleven days earlier each year.
constexpr FixedDay kLunarHolidays[] = {
    {1, 9, u"تاسوعای حسینی"},       {1, 10, u"عاشورای حسینی"},        {2, 20, u"اربعین حسینی"},
    {2, 28, u"رحلت رسول اکرم"},     {2, 30, u"شهادت امام رضا"},       {3, 8, u"شهادت امام حسن عسکری"},
    {3, 17, u"میلاد رسول اکرم"},    {6, 3, u"شهادت حضرت فاطمه"},      {7, 13, u"ولادت امام علی"},
    {7, 27, u"مبعث رسول اکرم"},     {8, 15, u"ولادت حضرت قائم"},      {9, 21, u"شهادت امام علی"},
    {10, 1, u"عید سعید فطر"},       {10, 2, u"تعطیل عید فطر"},        {10, 25, u"شهادت امام جعفر صادق"},
    {12, 10, u"عید سعید قربان"},    {12, 18, u"عید سعید غدیر"},
};

void addHolidays(Calendar &cal, const Size &size, Random &rng, QVector<HolydayRow> &out)
{
    // byDay keeps the first entry a day receives. Solar holidays go in first, then the school's
    // days, then the lunar ones, so a later one on a day already taken is dropped.
    QHash<int, std::pair<int, QString>> byDay; // day -> type, name
    auto add = [&](int day, int type, const QString &name) {
        if (day >= 0 && day < cal.days() && !byDay.contains(day))
            byDay.insert(day, {type, name});
    };
    const int firstYear = cal.monthYear.first(), lastYear = cal.monthYear.last();
    for (int year = firstYear; year <= lastYear; ++year) {
        for (const FixedDay &h : kSolarHolidays) {
            // i is the calendar's month index: with startYear 1402 and startMonth 1, month 1 of
            // 1403 is index 12. Months outside the covered span are skipped.
            const int i = (year - size.startYear) * 12 + h.month - size.startMonth;
            if (i >= 0 && i < cal.months)
                add(cal.monthFirst.at(i) + h.day - 1, holidays::Official, QString::fromUtf16(h.name));
        }
        // The school's own closing days: two days after the New Year holidays and one more.
        for (int k = 0; k < 3; ++k) {
            // For k 0 and 1 the school's days are days 5 and 6 of month 1 and draw nothing. For k
            // 2 the month (2–11) and day (1–29) are drawn, and those draws happen even when the
            // month lies outside the calendar.
            const int month = k < 2 ? 1 : 2 + rng.below(10);
            const int day = k < 2 ? 5 + k : 1 + rng.below(29);
            const int i = (year - size.startYear) * 12 + month - size.startMonth;
            if (i >= 0 && i < cal.months)
                add(cal.monthFirst.at(i) + day - 1, holidays::School, QStringLiteral("تعطیلی آموزشگاه"));
        }
    }
    // 1 Muharram 1446 fell on 1403/04/17.
    const int anchorValue = 14030417;
    const int first = cal.date.first();
    // anchor is the day index of anchorValue counted from the calendar's first day. It is negative
    // when the calendar starts after that date.
    const int anchor = first <= anchorValue ? SolarDate::DaysBetween(first, anchorValue)
                                            : -SolarDate::DaysBetween(anchorValue, first);
    constexpr double kLunarMonth = 29.530589;
    for (int h = 1400; h <= 1480; ++h)
        for (const FixedDay &l : kLunarHolidays) {
            // A lunar date sits (h − 1446)·12 lunar months plus (month − 1) lunar months plus (day
            // − 1) days from the anchor, rounded to whole days. For example, month 1 day 10 of the
            // anchor's year lands 9 days after it. Years 1400–1480 are scanned, and add discards
            // days outside the calendar.
            const double offset = (h - 1446) * 12 * kLunarMonth + (l.month - 1) * kLunarMonth + (l.day - 1);
            add(anchor + int(std::lround(offset)), holidays::Official, QString::fromUtf16(l.name));
        }

    // QHash has no defined order, so the days are sorted to give IDs 1, 2, … in date order, the
    // same on every run.
    QList<int> days = byDay.keys();
    std::sort(days.begin(), days.end());
    int id = 0;
    for (int day : days) {
        cal.closed[day] = true;
        HolydayRow r;
        r.ID = ++id;
        r.Date = cal.date.at(day);
        r.Type = byDay.value(day).first;
        r.Description = byDay.value(day).second;
        out.append(r);
    }
}

// ---- educators ----------------------------------------------------------------------------

struct Shift {
    qint8 startIndex = -1; // -1: not working that month
    qint8 restKind = 0;
    // When set, the work-time row carries separateRestMark() in its description. It is drawn only
    // for a nonzero restKind.
    bool separateRest = false;
};

struct Educator {
    int id = 0;
    bool female = false;
    bool allowFemale = true;
    // hireMonth is the index of the first month with a shift. hireDate is a yyyymmdd value and may
    // lie before the calendar.
    int hireMonth = 0;
    int leaveMonth = INT_MAX; // first month without a shift
    int hireDate = 0;
    QString name, family, label;
    QVector<Shift> shift;
    // Fee and base salary are at their 1403 level; priceIn scales them for each year they are paid
    // in.
    qint64 hourFee1403 = 0;
    qint64 base1403 = 0;
    // carId is set equal to id, so educator and car rows pair up by the same number.
    int carId = 0;
    bool schoolCar = false;
};

// Month-by-month growth of the school (more students and more educators in later years) and
// the season (summer is busy, the New Year month quiet).
double growth(const Size &size, int month)
{
    // Grows linearly from 0.85 in month 0 to 1.20 in month months − 1, and the booking month is
    // clamped to that last value. With 24 months, month 12 gives 0.85 + 0.35·12/23 ≈ 1.03. qMax
    // keeps a one-month school from dividing by zero.
    return 0.85 + 0.35 * double(qMin(month, size.months - 1)) / double(qMax(1, size.months - 1));
}
// Indexed by the solar month number minus one.
constexpr double kSeason[12] = {0.72, 1.0, 1.1, 1.25, 1.28, 1.15, 1.0, 0.95, 0.9, 0.9, 0.85, 0.9};

// ---- the builder --------------------------------------------------------------------------

constexpr int kHorizonDays = 28;     // lessons are booked up to four weeks ahead
constexpr int kDailyLessons = 6;     // an educator gives about six lessons a day
constexpr int kThursdayLessons = 4;  // and fewer on Thursdays
constexpr int kClassCapacity = 32;   // students in one theory class
// Bit masks in nextOpen's form: bit n is weekday n, with 0 Saturday.
constexpr int kTheoryExamDays = (1 << 2) | (1 << 4);               // Monday, Wednesday
constexpr int kPracticalExamDays = (1 << 1) | (1 << 3) | (1 << 5); // Sunday, Tuesday, Thursday

struct Lesson {
    // bookDay and day are calendar day indexes. blockRow and bookLesson clamp bookDay so it is
    // never later than today.
    int bookDay;
    int day;
    int student; // index into the students, -1 for rows of the educator alone
    // educator is an index into m_educators; finish turns it into the educator's id.
    qint16 educator;
    qint16 code;
    qint16 start, end;
    qint16 delay;
    // The booking user's number, from userOn on the booking day.
    quint8 user;
    quint8 note; // 0 none, 1 "زمان ثبت: " and the booking date, 2 make-up lesson
};

struct LicenceClass {
    int code;        // MilitaryStatus
    int share;       // in thousandths of the students
    int lessonsMin, lessonsMax;
    qint64 hourFee;  // 1403 rials per practical hour
    qint64 theoryFee;
    int femalePercent; // of the students of this class, relative to the overall share
};
// The shares add up to 1000 and are passed directly as weights to m_rng.weighted. Fees are at
// their 1403 level, and code goes to the student's MilitaryStatus.
constexpr LicenceClass kClasses[] = {
    {24, 560, 14, 20, 2400000, 9000000, 100}, // پایه 3
    {22, 90, 22, 28, 3200000, 11000000, 40},  // پایه 2
    {20, 20, 26, 32, 4000000, 13000000, 10},  // پایه 1
    {26, 90, 6, 9, 1500000, 6000000, 5},      // موتور سیکلت
    {0, 60, 14, 20, 2400000, 9000000, 100},   // ب 1
    {16, 25, 14, 20, 2400000, 9000000, 100},  // ب 2
    {2, 50, 14, 20, 2200000, 8000000, 100},   // دانشجویی
    {4, 30, 14, 20, 2400000, 9000000, 100},   // سازمانی
    {8, 25, 14, 20, 2400000, 9000000, 100},   // وابسته
    {1, 30, 8, 12, 2400000, 0, 100},          // آزاد: no theory course
    {30, 12, 12, 16, 3000000, 12000000, 20},  // ویژه سبک
    {31, 4, 12, 16, 3400000, 12000000, 0},
    {32, 3, 14, 18, 3800000, 13000000, 0},
    {33, 1, 16, 20, 4200000, 14000000, 0},
};

struct TheoryClass {
    int id = 0;
    // firstDay is a day index. slot counts the classes that were already opened on the same first
    // day and picks the class's time slot.
    int firstDay = 0;
    int slot = 0;
    int count = 0;
    int teacher = 0; // educator index
    // days and types run in parallel: the meeting days and each meeting's type.
    QVector<int> days;
    QVector<int> types;
    QString name;
    int start = 0, end = 0;
};

struct MissedTheory {
    int student;
    int day;
    int type;
};

// Holds all working state for one school. m_occupied and m_lessonsOnDay are indexed educator ×
// day, and m_mainLoad, m_given and m_absent educator × month. All of them must be sized after
// hireEducators, since the educator count is known only then.
class Builder
{
public:
    // m_size is a reference, so the Size must outlive the Builder. The generator is seeded from
    // size.seed before anything draws.
    Builder(const Size &size, SchoolData &out)
        : m_size(size), m_out(out), m_rng(size.seed), m_cal(makeCalendar(size))
    {
    }

    void build()
    {
        addHolidays(m_cal, m_size, m_rng, m_out.holidays);
        const int last = m_size.months - 1;
        // today is index 14 of the last history month, its 15th day, or the month's last day if
        // the month is shorter. A 30-day month starting at index 700 gives today 714.
        m_today = m_cal.monthFirst.at(last) + qMin(14, m_cal.monthFirst.at(last + 1) - m_cal.monthFirst.at(last) - 1);
        // Lessons can be booked up to 28 days past today, but never beyond the last calendar day.
        m_horizon = qMin(m_cal.days() - 1, m_today + kHorizonDays);
        m_out.today = m_cal.date.at(m_today);

        hireEducators();
        // The grids are sized here because their dimensions need the educator count. Blocking
        // comes before registration so that leave and repair positions are already taken when
        // students book.
        m_occupied.fill(0, m_educators.size() * m_cal.days());
        m_lessonsOnDay.fill(0, m_educators.size() * m_cal.days());
        m_mainLoad.fill(0, m_educators.size() * m_cal.months);
        m_given.fill(0, m_educators.size() * m_cal.months);
        m_absent.fill(0, m_educators.size() * m_cal.months);
        blockEducatorDays();
        registerStudents();
        // The steps depend on each other in this order. Make-up theory needs every class opened,
        // pay needs m_given and m_absent from the bookings, and finish numbers everything at the
        // end.
        makeUpMissedTheory();
        payEducatorsAndSchool();
        otherTables();
        finish();
    }

private:
    // ---- small helpers ----

    int userOn(int day)
    {
        // The supervisor (1) and the two or three clerks of the period.
        if (m_rng.chance(15))
            return 1;
        // era is a four-year block counted from the first year. A day nine years in gives era 2,
        // so the clerks are users 4, 5 or 6.
        const int era = (m_cal.yearOf(day) - m_cal.monthYear.first()) / 4;
        return 2 + era + m_rng.below(3);
    }

    int timeOfDay()
    {
        // An hhmmss value between 08:00:00 and 19:59:59. Draws of 3, 25 and 7 give 112507.
        return (8 + m_rng.below(12)) * 10000 + m_rng.below(60) * 100 + m_rng.below(60);
    }

    // Payment methods drift from cash and bank slips to card readers and online payment.
    int receivedMethod(int day)
    {
        // t is 0 for 1384 and earlier and 1 for 1403 and later; it moves each weight from its from
        // value to its to value.
        const double t = qBound(0.0, double(m_cal.yearOf(day) - 1384) / 19.0, 1.0);
        const std::array<int, 8> codes = {4, 8, 16, 48, 52, 64, 32, 1};
        const std::array<double, 8> from = {55, 30, 8, 3, 0, 0, 3, 1}, to = {8, 5, 3, 50, 17, 14, 2, 1};
        std::array<int, 8> w{};
        for (int i = 0; i < 8; ++i)
            w[i] = int(std::lround((from[i] + (to[i] - from[i]) * t) * 10));
        return codes[m_rng.weighted(w)];
    }

    int paidMethod()
    {
        static constexpr std::array<int, 4> codes = {32, 64, 16, 4}, w = {60, 25, 10, 5};
        return codes[m_rng.weighted(w)];
    }

    QString receiptNumber(int method)
    {
        // Method 4 takes the next value of a counter shared by the whole school. Methods 48 and 64
        // get six zero-padded digits. The others get random numbers of fixed digit counts, and any
        // unknown method gets an empty string.
        switch (method) {
        case 4:
            return QString::number(++m_cashReceipt);
        case 8:
            return QString::number(m_rng.between(1000000, 9999999));
        case 16:
            return QString::number(m_rng.between(100000, 999999));
        case 32:
            return QString::number(m_rng.between(10000000, 99999999));
        case 48:
        case 64:
            return QStringLiteral("%1").arg(m_rng.below(1000000), 6, 10, QLatin1Char('0'));
        case 52:
            return QString::number(m_rng.between(100000000000LL, 999999999999LL));
        default:
            return QString();
        }
    }

    void account(int day, qint64 amount, int reason, bool paid, int studentIndex, int educatorIndex,
                 int employeeIndex, const QString &name, const QString &description, int carId = 0)
    {
        // Rows on or after today and amounts of zero or less are never stored. Future instalments,
        // fees dated past today and refunds that come to nothing vanish here. The draws for time,
        // user and method happen only for stored rows.
        if (day >= m_today || amount <= 0)
            return;
        AccountingRow a;
        a.Date = m_cal.date.at(day);
        a.Time = timeOfDay();
        a.Amount = amount;
        // Index −1 for a student, educator or employee writes ID 0.
        a.StudentID = studentIndex >= 0 ? m_out.students.at(studentIndex).ID : 0;
        a.EducatorID = educatorIndex >= 0 ? m_educators.at(educatorIndex).id : 0;
        a.EmployeeID = employeeIndex >= 0 ? m_out.employees.at(employeeIndex).ID : 0;
        a.UserID = userOn(day);
        a.InteractResult = reason;
        a.InteractType = paid;
        // Paid rows (money going out) take a method from paidMethod; received rows take one from
        // receivedMethod for the year of the day.
        a.OrderType = paid ? paidMethod() : receivedMethod(day);
        a.ReceiptNum = receiptNumber(a.OrderType);
        a.Description = description;
        a.Name = name;
        a.CarID = carId;
        m_out.accounting.append(a);
    }

    bool activeOn(int e, int day) const
    {
        const int m = m_cal.monthOf(day);
        // The month of the day decides, so one shift covers every day of its month.
        return m_educators.at(e).shift.at(m).startIndex >= 0;
    }

    // The grids are row-major: educator e's days occupy days() consecutive entries.
    int cell(int e, int day) const { return e * m_cal.days() + day; }

    SlotBounds bounds(int e, int day, int position) const
    {
        const Shift &s = m_educators.at(e).shift.at(m_cal.monthOf(day));
        return positionBounds(s.restKind, s.startIndex, position);
    }

    int restOf(int e, int day) const
    {
        return restPosition(m_educators.at(e).shift.at(m_cal.monthOf(day)).restKind);
    }

    // ---- educators ----

    void hireEducators()
    {
        const int months = m_cal.months;
        // Dividing by 1.025 works because growth averages (0.85 + 1.20)/2 = 1.025 over the months,
        // so the average headcount comes out near m_size.educators. With 5 educators it runs from
        // round(4.15) = 4 to round(5.85) = 6.
        auto target = [&](int i) { return qMax(1, int(std::lround(m_size.educators * growth(m_size, i) / 1.025))); };
        QVector<int> active;
        auto hire = [&](int month) {
            Educator e;
            // Ids are 1, 2, … in hire order, equal to the index plus one.
            e.id = m_educators.size() + 1;
            e.female = m_rng.chance(18);
            e.allowFemale = e.female || m_rng.chance(65);
            e.hireMonth = month;
            const int firstDay = m_cal.monthFirst.at(month);
            if (month == 0) {
                // The first staff get hire dates 1–12 years before the first covered year. Later
                // hires get one 1–20 days before their month's first day, clamped to day 0.
                const int year = m_cal.monthYear.first() - 1 - m_rng.below(12);
                e.hireDate = SolarDate::MakeValue(year, 1 + m_rng.below(12), 1 + m_rng.below(29));
            } else {
                e.hireDate = m_cal.date.at(qMax(0, firstDay - 1 - m_rng.below(20)));
            }
            e.name = people::pick(e.female ? people::femaleNames() : people::maleNames(), m_rng);
            e.family = people::pick(people::familyNames(), m_rng);
            e.label = e.name + QLatin1Char(' ') + e.family;
            e.shift.resize(months);
            e.hourFee1403 = 700000 + m_rng.below(8) * 50000;
            e.base1403 = 95000000 + m_rng.below(30) * 1000000;
            e.carId = e.id;
            e.schoolCar = m_rng.chance(50);
            m_educators.append(e);
            active.append(m_educators.size() - 1);
        };
        // The loop includes the booking month. There, i ≥ m_size.months, so nobody leaves or is
        // hired, but shifts still carry over.
        for (int i = 0; i < months; ++i) {
            if (i == 0) {
                for (int k = 0; k < target(0); ++k)
                    hire(0);
            } else if (i < m_size.months) {
                // About one educator in seven leaves in a year; a shrinking school lets more go.
                for (int k = active.size() - 1; k >= 0; --k) {
                    // extra is recomputed after each departure, so the 20 % cuts for a shrinking
                    // school stop once at most one educator is over the target.
                    const int extra = active.size() - target(i);
                    // 12 per mille a month is about 1 − 0.988¹² ≈ 13 % a year.
                    if (m_rng.permille(12) || (extra > 1 && m_rng.chance(20))) {
                        m_educators[active.at(k)].leaveMonth = i;
                        active.remove(k);
                    }
                }
                while (active.size() < target(i))
                    hire(i);
            }
            bool anyForWomen = false;
            for (int e : active)
                anyForWomen = anyForWomen || m_educators.at(e).allowFemale;
            // Each month keeps at least one educator who may teach women; otherwise a random
            // active one is allowed.
            if (!anyForWomen)
                m_educators[active.at(m_rng.below(active.size()))].allowFemale = true;
            for (int e : active) {
                Educator &ed = m_educators[e];
                // A shift carries over from the previous month. It gets a new start index when
                // there is none, or with a 12 % chance. The rest kind is redrawn in the hire month
                // or with an 8 % chance.
                Shift s = i > ed.hireMonth ? ed.shift.at(i - 1) : Shift{};
                if (s.startIndex < 0 || m_rng.chance(12))
                    s.startIndex = qint8(m_rng.below(4));
                if (i == ed.hireMonth || m_rng.chance(8)) {
                    static constexpr std::array<int, 3> kRest = {50, 35, 15};
                    s.restKind = qint8(m_rng.weighted(kRest));
                    s.separateRest = s.restKind > 0 && m_rng.chance(15);
                }
                ed.shift[i] = s;
            }
        }
        // One row per educator per month worked. Months after leaving keep startIndex −1 and
        // produce none.
        for (const Educator &e : m_educators)
            for (int i = 0; i < months; ++i) {
                const Shift &s = e.shift.at(i);
                if (s.startIndex < 0)
                    continue;
                WorkTimeRow w;
                w.ID = s.restKind; // the shift list reads the rest kind from ID
                w.EducatorID = e.id;
                w.Year = m_cal.monthYear.at(i);
                w.Month = m_cal.monthNumber.at(i);
                w.Time = shiftStartTime(s.startIndex);
                if (s.separateRest)
                    w.Description = separateRestMark();
                m_out.shifts.append(w);
            }
        // The sort is stable, so within a month the educators stay in hire order.
        std::stable_sort(m_out.shifts.begin(), m_out.shifts.end(), [](const WorkTimeRow &a, const WorkTimeRow &b) {
            return std::make_pair(a.Year, a.Month) < std::make_pair(b.Year, b.Month);
        });
    }

    // Leave days, blocked positions and repair days, decided before students book.
    void blockEducatorDays()
    {
        for (int e = 0; e < m_educators.size(); ++e) {
            for (int i = 0; i < m_cal.months; ++i) {
                if (m_educators.at(e).shift.at(i).startIndex < 0)
                    continue;
                // end is capped at horizon + 1, so nothing is blocked beyond the booking horizon;
                // a month that lies wholly beyond it is skipped.
                const int first = m_cal.monthFirst.at(i), end = qMin(m_cal.monthFirst.at(i + 1), m_horizon + 1);
                if (first >= end)
                    continue;
                auto randomOpenDay = [&]() {
                    // A random offset into the month is moved to the next open day; −1 when that
                    // day reaches end.
                    const int d = m_cal.nextOpen(first + m_rng.below(end - first));
                    return d < end ? d : -1;
                };
                // Leave: a whole day or the first or last three positions of one.
                static constexpr std::array<int, 4> kLeave = {55, 33, 10, 2};
                // Zero to three leaves a month, weighted 55, 33, 10 and 2.
                for (int k = m_rng.weighted(kLeave); k > 0; --k) {
                    const int day = randomOpenDay();
                    // A day that already holds any blocked position is skipped, so leaves never
                    // overlap another block.
                    if (day < 0 || m_occupied.at(cell(e, day)))
                        continue;
                    // A leave is booked 1–6 days ahead, never before day 0.
                    const int booked = qMax(0, day - 1 - m_rng.below(6));
                    const int part = m_rng.below(3); // 0 whole day, 1 morning, 2 evening
                    for (int p = 1; p <= kPositions; ++p) {
                        // part 1 keeps positions 1–3, part 2 keeps the last three (kPositions − 2
                        // to kPositions), and part 0 keeps all of them. The rest position never
                        // gets a row.
                        if (p == restOf(e, day) || (part == 1 && p > 3) || (part == 2 && p < kPositions - 2))
                            continue;
                        blockRow(e, day, p, CancelledByEducator, booked);
                        m_occupied[cell(e, day)] |= quint8(1 << (p - 1));
                    }
                }
                if (m_rng.chance(12)) {
                    // One position taken out of the shift from some day to the end of the month.
                    const int position = m_rng.chance(60) ? kPositions : 1;
                    const int from = randomOpenDay();
                    for (int day = from; day >= 0 && day < end; ++day) {
                        if (m_cal.closed.at(day) || position == restOf(e, day)
                            || (m_occupied.at(cell(e, day)) >> (position - 1) & 1))
                            continue;
                        blockRow(e, day, position, TimeRestriction, qMax(0, from - 1));
                        m_occupied[cell(e, day)] |= quint8(1 << (position - 1));
                    }
                }
                if (m_rng.chance(4)) {
                    const int day = randomOpenDay();
                    if (day >= 0 && !m_occupied.at(cell(e, day))) {
                        // Repairs take a short run of consecutive positions starting at 1–4,
                        // capped at kPositions. They are booked on the day itself.
                        const int from = 1 + m_rng.below(4);
                        for (int p = from; p < from + 2 + m_rng.below(3) && p <= kPositions; ++p) {
                            if (p == restOf(e, day))
                                continue;
                            blockRow(e, day, p, Repairs, day);
                            m_occupied[cell(e, day)] |= quint8(1 << (p - 1));
                        }
                    }
                }
            }
        }
    }

    void blockRow(int e, int day, int position, int code, int bookDay)
    {
        const SlotBounds b = bounds(e, day, position);
        // bookDay is clamped to today. The row has no student (−1), no delay and no note.
        m_lessons.append({qMin(bookDay, m_today), day, -1, qint16(e), qint16(code), qint16(b.start), qint16(b.end), 0,
                          quint8(userOn(day)), 0});
    }

    // An active educator of the day for a student, least loaded of three drawn at random.
    int chooseEducator(int day, bool female, int avoid = -1)
    {
        const int month = m_cal.monthOf(day);
        // Each month has a pool of educators, split by whether the student is female; the key is
        // month·2 + 1 for women. A pool is filled on first use and never refreshed. Shifts are
        // fixed before any call, so it cannot go stale.
        QVector<int> &pool = m_poolCache[month * 2 + (female ? 1 : 0)];
        if (pool.isEmpty())
            for (int e = 0; e < m_educators.size(); ++e)
                if (m_educators.at(e).shift.at(month).startIndex >= 0 && (!female || m_educators.at(e).allowFemale))
                    pool.append(e);
        if (pool.isEmpty())
            return -1;
        int best = -1;
        // Three random draws are made. A draw equal to avoid is skipped when another educator
        // exists. The lowest main load wins, and ties keep the earlier draw. If every draw was
        // avoid, the pool's first educator is used.
        for (int k = 0; k < 3; ++k) {
            const int e = pool.at(m_rng.below(pool.size()));
            if (e == avoid && pool.size() > 1)
                continue;
            if (best < 0 || m_mainLoad.at(e * m_cal.months + month) < m_mainLoad.at(best * m_cal.months + month))
                best = e;
        }
        if (best < 0)
            best = pool.first();
        // Every call counts, including the one-lesson substitutes chosen by bookLesson.
        ++m_mainLoad[best * m_cal.months + month];
        return best;
    }

    // The first open day from `from` (up to maxDays on) on which educator e works, has fewer
    // lessons than a day holds and a free position; the position nearest the preferred one.
    bool findSlot(int e, int from, int maxDays, int preferred, int &day, int &position)
    {
        // The window runs from from to from + maxDays inclusive, so 21 covers 22 days.
        const int last = qMin(m_cal.days() - 1, from + maxDays);
        for (int d = qMax(0, from); d <= last; ++d) {
            if (m_cal.closed.at(d) || !activeOn(e, d))
                continue;
            // Weekday 5 (Thursday) allows four lessons; the other days allow six.
            const int cap = m_cal.weekday.at(d) == 5 ? kThursdayLessons : kDailyLessons;
            if (m_lessonsOnDay.at(cell(e, d)) >= cap)
                continue;
            const quint8 used = m_occupied.at(cell(e, d));
            const int rest = restOf(e, d);
            int best = -1;
            for (int p = 1; p <= kPositions; ++p) {
                if (p == rest || (used >> (p - 1) & 1))
                    continue;
                // Ties go to the lower position: with preferred 4 and positions 2 and 6 free, 2 is
                // chosen.
                if (best < 0 || qAbs(p - preferred) < qAbs(best - preferred))
                    best = p;
            }
            if (best > 0) {
                day = d;
                position = best;
                return true;
            }
        }
        return false;
    }

    // ---- students ----

    struct Student {
        int index;
        int regDay;
        int klass; // index into kClasses
        bool female;
        qint64 hourFee;
        // mainEducator is −1 when no educator works that month. preferred is a position from 1 to
        // kPositions.
        int mainEducator;
        int preferred;
        QString fullName;
    };

    void registerStudents()
    {
        // Registrations per month in proportion to growth and season; the current month up to
        // yesterday.
        QVector<double> weight(m_size.months);
        double total = 0;
        for (int i = 0; i < m_size.months; ++i) {
            weight[i] = growth(m_size, i) * kSeason[m_cal.monthNumber.at(i) - 1];
            if (i == m_size.months - 1)
                weight[i] *= double(m_today - m_cal.monthFirst.at(i)) / double(m_cal.monthFirst.at(i + 1) - m_cal.monthFirst.at(i));
            total += weight[i];
        }
        QVector<int> count(m_size.months);
        QVector<std::pair<double, int>> remainder;
        int assigned = 0;
        for (int i = 0; i < m_size.months; ++i) {
            // Largest remainder method: each month first gets the floor of its exact share. The
            // leftovers go to the largest fractions, with earlier months first on ties, since −i
            // sorts higher. For 10 students with exact shares 3.6, 3.3 and 3.1, the floors give 3,
            // 3, 3 and month 0 gets the tenth.
            const double exact = m_size.students * weight[i] / total;
            count[i] = int(exact);
            assigned += count[i];
            remainder.append({exact - count[i], -i});
        }
        std::sort(remainder.begin(), remainder.end(), std::greater<>());
        // The modulo wraps only if more students remain than there are months.
        for (int k = 0; assigned < m_size.students; ++k, ++assigned)
            ++count[-remainder.at(k % remainder.size()).second];

        std::array<int, std::size(kClasses)> classShare{};
        for (size_t c = 0; c < std::size(kClasses); ++c)
            classShare[c] = kClasses[c].share;

        // Ids are consecutive from 1000 in registration order.
        int id = 1000; // the first student code of an empty school
        for (int i = 0; i < m_size.months; ++i) {
            const int first = m_cal.monthFirst.at(i);
            // The last month registers only up to the day before today.
            const int end = i == m_size.months - 1 ? m_today : m_cal.monthFirst.at(i + 1);
            QVector<int> open;
            for (int d = first; d < end; ++d)
                if (!m_cal.closed.at(d))
                    open.append(d);
            // A month with no open day still registers, on its first day.
            if (open.isEmpty())
                open.append(first);
            QVector<int> regDays;
            for (int k = 0; k < count[i]; ++k)
                regDays.append(open.at(m_rng.below(open.size())));
            // The days are sorted so that ids rise with the date and students book in date order.
            std::sort(regDays.begin(), regDays.end());
            for (int regDay : regDays)
                enrol(id++, regDay, classShare);
        }
    }

    void enrol(int id, int regDay, const std::array<int, std::size(kClasses)> &classShare)
    {
        Student s;
        s.index = m_out.students.size();
        s.regDay = regDay;
        // t runs from 0 for the first month to 1 for the last history month.
        const double t = double(m_cal.monthOf(regDay)) / double(qMax(1, m_size.months - 1));
        s.klass = m_rng.weighted(classShare);
        // A per-mille threshold of (300 + 150t)·femalePercent/100. A class at 100 goes from 300
        // (30 %) at the start to 450 at the end, a class at 40 from 120 to 180, and a class at 0
        // is never female.
        s.female = m_rng.below(1000) < int((300 + 150 * t) * kClasses[s.klass].femalePercent / 100);
        const int year = m_cal.yearOf(regDay);
        s.hourFee = priceIn(year, kClasses[s.klass].hourFee);
        s.preferred = 1 + m_rng.below(kPositions);

        StudentRow r;
        r.ID = id;
        r.Name = people::pick(s.female ? people::femaleNames() : people::maleNames(), m_rng);
        r.Family = people::pick(people::familyNames(), m_rng);
        s.fullName = r.Name + QLatin1Char(' ') + r.Family;
        r.FatherName = people::pick(people::maleNames(), m_rng);
        r.Sex = !s.female;
        // City index 0 is used in 78 % of cases; otherwise any index is drawn, including 0.
        const int city = m_rng.chance(78) ? 0 : m_rng.below(people::cities().size());
        r.IDExpCity = people::cities().at(city);
        r.BirthCity = m_rng.chance(90) ? r.IDExpCity : people::pick(people::cities(), m_rng);
        // Ages are 18–25 for 70 % of students, otherwise 18–57.
        const int age = 18 + (m_rng.chance(70) ? m_rng.below(8) : m_rng.below(40));
        const int birthYear = year - age;
        r.BirthDate = SolarDate::MakeValue(birthYear, 1 + m_rng.below(12), 1 + m_rng.below(29));
        r.NationalID = m_registry.nationalCode(city);
        // From birth year 1368 on, IdentyNum repeats the national ID; earlier births get a random
        // number.
        r.IdentyNum = birthYear >= 1368 ? r.NationalID : QString::number(1 + m_rng.below(600000));
        r.EduDegree = people::degrees().at(people::degreeIndex(m_rng));
        r.Tel = people::Registry::landline(m_rng);
        r.CellPhone = m_registry.mobile();
        if (m_rng.chance(60))
            r.NeccTel = m_registry.mobile();
        r.Address = people::Registry::address(m_rng);
        if (m_rng.chance(15))
            r.RestAdd = people::Registry::address(m_rng);
        r.ZipCode = people::Registry::postalCode(m_rng);
        r.RegDate = m_cal.date.at(regDay);
        r.AmountFee = s.hourFee;
        r.TheoryFee = priceIn(year, kClasses[s.klass].theoryFee, 10000);
        r.MilitaryStatus = kClasses[s.klass].code;
        r.Married = age > 26 ? m_rng.chance(60) : m_rng.chance(10);
        // Counted per registration year: the first two of 1403 get "1403-1" and "1403-2".
        r.IndexID = QStringLiteral("%1-%2").arg(year).arg(++m_indexInYear[year]);
        r.AgreeID = QString::number(id + 500);
        r.AgreeDate = r.RegDate;
        if (m_rng.chance(85)) {
            r.RahgoshaID = QString::number(m_rng.between(100000000000LL, 999999999999LL));
            // The date is clamped to the calendar's last day.
            r.RahgoshaDate = m_cal.date.at(qMin(regDay + 1 + m_rng.below(10), m_cal.days() - 1));
        }
        if (m_rng.chance(8))
            r.eMail = QStringLiteral("user%1@mail.ir").arg(id);
        if (m_rng.chance(4))
            r.Description = QStringLiteral("تماس قبل از جلسه");
        m_out.students.append(r);

        // The main educator is chosen after the row is appended; MainEduID stays 0 when there is
        // none. m_names must grow in step with the students, because finish looks lesson names up
        // by student index.
        s.mainEducator = chooseEducator(regDay, s.female);
        m_out.students.last().MainEduID = s.mainEducator >= 0 ? m_educators.at(s.mainEducator).id : 0;
        m_names.append(s.fullName);
        train(s);
    }

    // Everything that happens to a student from registration to the licence (or to today).
    void train(Student &s)
    {
        StudentRow &r = m_out.students[s.index];
        const int year = m_cal.yearOf(s.regDay);
        // These mark where this student's rows begin. finishStudent scans only from here, which
        // works because each student's history is written in one call.
        const int accountingStart = m_out.accounting.size();
        const int lessonStart = m_lessons.size();

        // Registration: theory fee, training card, record card, a book.
        const bool theory = kClasses[s.klass].theoryFee > 0;
        if (theory) {
            if (m_rng.chance(85)) {
                account(s.regDay, r.TheoryFee, 32, false, s.index, -1, -1, s.fullName, QStringLiteral("شهریه دوره تئوری"));
            } else {
                // The half is rounded down to 10000: 9150000 pays 4570000 now and 4580000 fourteen
                // days later. account drops the second if it falls on or after today.
                const qint64 half = r.TheoryFee / 20000 * 10000;
                account(s.regDay, half, 32, false, s.index, -1, -1, s.fullName, QStringLiteral("شهریه دوره تئوری"));
                account(s.regDay + 14, r.TheoryFee - half, 32, false, s.index, -1, -1, s.fullName,
                        QStringLiteral("باقی شهریه تئوری"));
            }
        }
        if (m_rng.chance(85))
            account(s.regDay, priceIn(year, 1200000), 146, false, s.index, -1, -1, s.fullName, QStringLiteral("کارت آموزشی"));
        if (m_rng.chance(70))
            account(s.regDay, priceIn(year, 800000), 160, false, s.index, -1, -1, s.fullName, QStringLiteral("صدور کاردکس"));
        if (m_rng.chance(30))
            account(s.regDay, priceIn(year, 1500000), 136, false, s.index, -1, -1, s.fullName, QStringLiteral("کتاب آموزشی"));

        int cursor = s.regDay;
        bool dropped = false, finished = false;

        // Theory class and exam.
        if (theory) {
            // The class is the first one starting 2–6 days after registration (or later) that
            // still has room.
            TheoryClass &c = classFor(s.regDay + 2 + m_rng.below(5));
            ++c.count;
            r.ClassID = c.id;
            // Only meetings before today are recorded. Each is attended with a 90 % chance, and
            // misses are kept for makeUpMissedTheory.
            for (int k = 0; k < c.days.size(); ++k) {
                if (c.days.at(k) >= m_today)
                    break;
                if (m_rng.chance(90))
                    attend(s.index, c, k, c.id);
                else
                    m_missed.append({s.index, c.days.at(k), c.types.at(k)});
            }
            // The cursor moves to the last meeting whether it was attended or not. When that is
            // today or later, the student stays active with no exam yet.
            cursor = c.days.last();
            if (cursor >= m_today)
                return finishStudent(s, accountingStart, lessonStart, false, false);
            // The first exam falls 4–12 days later, on the next open day allowed by
            // kTheoryExamDays.
            int exam = m_cal.nextOpen(cursor + 4 + m_rng.below(9), kTheoryExamDays);
            bool passed = false;
            for (int attempt = 0; attempt < 4 && !passed; ++attempt) {
                // Entry comes 3–7 days before the exam, never before the cursor. An entry on or
                // after today, or no exam day left (nextOpen returned days()), ends the student
                // here.
                const int entry = qMax(cursor, exam - 3 - m_rng.below(5));
                if (entry >= m_today || exam >= m_cal.days())
                    return finishStudent(s, accountingStart, lessonStart, false, false);
                // Pass chances are 70 % on the first try and 76 % after. An exam on or after today
                // is written as not passed and stops the loop as pending; no draw is made for it.
                passed = exam < m_today && m_rng.chance(attempt == 0 ? 70 : 76);
                addTheoryExam(s, entry, exam, attempt, passed);
                account(entry, priceIn(m_cal.yearOf(entry), 1100000), 140, false, s.index, -1, -1, s.fullName,
                        QStringLiteral("هزینه آزمون آیین‌نامه"));
                // TheoRetry counts attempts from 1, while the exam row's Retry starts at 0.
                r.TheoRetry = attempt + 1;
                if (exam >= m_today)
                    return finishStudent(s, accountingStart, lessonStart, false, false);
                if (passed) {
                    r.AcptTheory = true;
                    r.AcptTheoryDate = m_cal.date.at(exam);
                    cursor = exam;
                } else {
                    cursor = exam;
                    // A retake follows 14–28 days after a failure.
                    exam = m_cal.nextOpen(exam + 14 + m_rng.below(15), kTheoryExamDays);
                }
            }
            if (!passed) {
                // Four failures end the course and make the student inactive.
                dropped = true;
                return finishStudent(s, accountingStart, lessonStart, dropped, finished);
            }
        }

        // Practical lessons.
        const LicenceClass &lc = kClasses[s.klass];
        // The planned lessons range from lessonsMin to lessonsMax inclusive.
        const int planned = lc.lessonsMin + m_rng.below(lc.lessonsMax - lc.lessonsMin + 1);
        // With a 6 % chance the student drops after 1 to planned − 1 lessons; otherwise the limit
        // is never reached.
        const int dropAfter = m_rng.chance(6) ? 1 + m_rng.below(qMax(1, planned - 1)) : INT_MAX;
        // A lesson is two hours: an hourly fee of 2400000 charges 4800000 per lesson.
        const qint64 price = 2 * s.hourFee;
        QVector<int> charged; // days of the lessons the practical payments cover
        int given = 0;
        // The first lesson is sought 3–13 days after the cursor.
        int day = cursor + 3 + m_rng.below(11);
        int lastLesson = -1;
        bool rebook = false;
        while (given < planned) {
            int code = 0;
            const int at = bookLesson(s, day, false, rebook, code);
            if (at < 0)
                break; // beyond the booking horizon: not booked yet
            lastLesson = at;
            // Cancellations and educator absences are neither counted nor charged, and they mark
            // the next booking as a make-up.
            rebook = isCancellation(code) || code == EducatorAbsent;
            if (!rebook) {
                ++given;
                // Only these three codes are charged. Free, HalfPrice and Held lessons count as
                // given but add nothing to the payments.
                if (code == Booked || code == StudentAbsent || code == Temporary)
                    charged.append(at);
            }
            static constexpr std::array<int, 4> kGap = {20, 40, 25, 15};
            // The next lesson is sought 1–4 days later, weighted 20, 40, 25 and 15.
            day = at + 1 + m_rng.weighted(kGap);
            // A student drops only after a lesson that lies before today.
            if (given >= dropAfter && at < m_today) {
                dropped = true;
                break;
            }
        }
        // The drop day is passed only for a student who dropped, and it limits and settles the
        // instalments.
        payLessons(s, charged, price, cursor, dropped ? lastLesson : -1);
        // A student who reached the horizon or whose last lesson is still ahead stays active
        // without exams.
        if (dropped || given < planned || lastLesson < 0 || lastLesson >= m_today)
            return finishStudent(s, accountingStart, lessonStart, dropped, false);

        // Acceptance by the educator and the head educator, then the city exam and retakes.
        cursor = lastLesson;
        r.AcptEdu = true;
        // Both acceptance dates are clamped to before today. Head acceptance is recorded only when
        // the day after the last lesson has already passed.
        r.AcptEduDate = m_cal.date.at(qMin(cursor + m_rng.below(2), m_today - 1));
        if (cursor + 1 < m_today) {
            r.AcptHeadEdu = true;
            r.AcptHeadEduDate = m_cal.date.at(qMin(cursor + 1 + m_rng.below(3), m_today - 1));
        }
        // The first city exam falls 3–10 days after the last lesson, on an open day allowed by
        // kPracticalExamDays.
        int exam = m_cal.nextOpen(cursor + 3 + m_rng.below(8), kPracticalExamDays);
        for (int attempt = 0; attempt < 6; ++attempt) {
            const int entry = qMax(cursor, exam - 2 - m_rng.below(5));
            if (entry >= m_today || exam >= m_cal.days())
                break;
            // Pass chances are 55 % at first, then 68, 71, 74, 77 and 80 %.
            const bool passed = exam < m_today && m_rng.chance(attempt == 0 ? 55 : 65 + 3 * attempt);
            addPracticalExam(s, entry, exam, attempt, passed);
            account(entry, priceIn(m_cal.yearOf(entry), 1600000), 138, false, s.index, -1, -1, s.fullName,
                    QStringLiteral("هزینه آزمون شهر"));
            r.ExcRetry = attempt + 1;
            if (exam >= m_today)
                break;
            if (passed) {
                r.AcptFinal = true;
                r.AcptFinalDate = m_cal.date.at(exam);
                finished = true;
                // The post fee is dated 1–10 days after the exam, and account drops it if that
                // falls on or after today.
                if (m_rng.chance(70))
                    account(exam + 1 + m_rng.below(10), priceIn(m_cal.yearOf(exam), 450000), 170, false, s.index, -1, -1,
                            s.fullName, QStringLiteral("قبض پستی گواهینامه"));
                break;
            }
            // A failed exam: two or three supplementary lessons before the next one.
            const int extra = 2 + m_rng.below(2);
            // Supplementary lessons are sought from 2–5 days after the exam, 1–3 days apart;
            // cancelled ones are rebooked as make-ups.
            int d = exam + 2 + m_rng.below(4), booked = 0, lastExtra = -1;
            bool again = false;
            while (booked < extra) {
                int code = 0;
                const int at = bookLesson(s, d, true, again, code);
                if (at < 0)
                    break;
                again = isCancellation(code) || code == EducatorAbsent;
                if (!again)
                    ++booked;
                lastExtra = at;
                d = at + 1 + m_rng.below(3);
            }
            // The supplementary lessons are paid in one row, booked × price, 1–3 days after the
            // exam.
            if (booked > 0)
                account(exam + 1 + m_rng.below(3), booked * price, 64, false, s.index, -1, -1, s.fullName,
                        QStringLiteral("جلسات تکمیلی"));
            // The loop stops when a lesson could not be booked (horizon reached) or the last one
            // is still ahead.
            if (booked < extra || lastExtra >= m_today)
                break;
            cursor = lastExtra;
            exam = m_cal.nextOpen(cursor + 2 + m_rng.below(6), kPracticalExamDays);
        }
        finishStudent(s, accountingStart, lessonStart, false, finished);
    }

    // Books one lesson at or after `from`; returns its day (-1 when it would lie beyond the
    // booking horizon) and its code.
    int bookLesson(Student &s, int from, bool supplementary, bool makeUp, int &code)
    {
        // from beyond the horizon books nothing and consumes no draw.
        if (from > m_horizon)
            return -1;
        int e = s.mainEducator;
        // A missing or idle main educator is replaced for good. Otherwise the 12 % case takes a
        // substitute for this lesson only. The chance is drawn only when the main educator is
        // working.
        if (e < 0 || !activeOn(e, qMin(from, m_cal.days() - 1)) || m_rng.chance(12)) {
            // The main educator has left (a new one takes the student over) or is busy.
            const int other = chooseEducator(qMin(from, m_cal.days() - 1), s.female, e);
            if (e < 0 || !activeOn(e, qMin(from, m_cal.days() - 1))) {
                s.mainEducator = other;
                m_out.students[s.index].MainEduID = other >= 0 ? m_educators.at(other).id : 0;
            }
            e = other;
        }
        int day = -1, position = 0;
        // The search first covers 22 days with the chosen educator, then four more educators whose
        // windows start a week apart.
        bool found = e >= 0 && findSlot(e, from, 21, s.preferred, day, position);
        for (int k = 0; k < 4 && !found; ++k) {
            e = chooseEducator(qMin(from + 7 * k, m_cal.days() - 1), s.female);
            found = e >= 0 && findSlot(e, from + 7 * k, 21, s.preferred, day, position);
        }
        // When no free slot is found, the lesson lands on the next open day with the last educator
        // tried, at a random position that may already be taken.
        if (!found) {
            // No free slot within weeks: the lesson is squeezed into an occupied one.
            day = m_cal.nextOpen(from);
            if (day >= m_cal.days() || e < 0 || !activeOn(e, day))
                return -1;
            position = 1 + m_rng.below(kPositions);
            if (position == restOf(e, day))
                position = position % kPositions + 1;
            ++m_out.overbooked;
        }
        // findSlot may return a day up to 21 days past from, so a found slot can still lie beyond
        // the horizon; nothing is booked then.
        if (day > m_horizon)
            return -1;
        if (day < m_today) {
            // Both weight tables add up to 1000; for example, Booked takes 850 of every 1000 past
            // lessons.
            static constexpr std::array<int, 9> kCodes = {Booked, StudentAbsent, CancelledByStudent, CancelledBySchool,
                                                          CancelledByEducator, EducatorAbsent, Free, HalfPrice, Held};
            static constexpr std::array<int, 9> kShare = {850, 40, 45, 12, 18, 15, 8, 5, 7};
            static constexpr std::array<int, 4> kExtraCodes = {Supplementary, CancelledByStudent, StudentAbsent,
                                                               EducatorAbsent};
            static constexpr std::array<int, 4> kExtraShare = {920, 40, 25, 15};
            code = supplementary ? kExtraCodes[m_rng.weighted(kExtraShare)] : kCodes[m_rng.weighted(kShare)];
        } else {
            // A future lesson is Temporary with a 28 % chance, otherwise plainly booked.
            code = m_rng.chance(28) ? Temporary : (supplementary ? Supplementary : Booked);
        }
        // Every code occupies its slot, cancellations included, so a cancelled slot is not offered
        // again.
        m_occupied[cell(e, day)] |= quint8(1 << (position - 1));
        ++m_lessonsOnDay[cell(e, day)];
        const int month = m_cal.monthOf(day);
        // m_given feeds salary hours and overtime, and m_absent feeds the absence forfeit in
        // payEducatorsAndSchool.
        if (code == Booked || code == Supplementary || code == StudentAbsent)
            ++m_given[e * m_cal.months + month];
        if (code == EducatorAbsent)
            ++m_absent[e * m_cal.months + month];

        const SlotBounds b = bounds(e, day, position);
        // Temporary lessons are booked 0–3 days before today; others 1–10 days before the lesson.
        // Both are clamped between registration and today.
        int bookDay = code == Temporary ? m_today - m_rng.below(4) : day - 1 - m_rng.below(10);
        bookDay = qBound(s.regDay, bookDay, m_today);
        static constexpr std::array<int, 6> kDelays = {15, 30, -15, 45, -30, 100};
        // Past lessons get a delay from kDelays with a 4 % chance.
        const qint16 delay = day < m_today && m_rng.chance(4) ? qint16(kDelays[m_rng.below(6)]) : 0;
        // The make-up chance is drawn only when makeUp is true; then 2 marks a make-up. Otherwise
        // 70 % of notes are 1.
        const quint8 note = makeUp && m_rng.chance(50) ? 2 : (m_rng.chance(70) ? 1 : 0);
        m_lessons.append({bookDay, day, s.index, qint16(e), qint16(code), qint16(b.start), qint16(b.end), delay,
                          quint8(userOn(bookDay)), note});
        return day;
    }

    // Practical instalments: the first before the first lesson, the rest as the lessons go on.
    // A few students stay in debt or pay a lesson ahead; a student who leaves gets back what
    // was paid beyond the lessons given.
    void payLessons(const Student &s, const QVector<int> &charged, qint64 price, int cursor, int dropDay)
    {
        if (charged.isEmpty())
            return;
        // One or two instalments for fewer than six charged lessons, otherwise two to four.
        const int n = charged.size() < 6 ? 1 + m_rng.below(2) : 2 + m_rng.below(3);
        const qint64 total = charged.size() * price;
        // Every instalment but the last is rounded down to 10000, and the last takes the rest.
        // Five lessons at 4800000 with n = 2 give 12000000 twice.
        const qint64 part = total / n / 10000 * 10000;
        const int profile = m_rng.below(100);
        qint64 paid = 0;
        for (int j = 0; j < n; ++j) {
            // The first instalment comes up to 3 days before the first charged lesson, not before
            // the cursor. Instalment j falls on the day of charged lesson j·size/n: for 5 lessons,
            // the second instalment is at index 2.
            int day = j == 0 ? qMax(cursor, charged.first() - m_rng.below(4)) : charged.at(j * charged.size() / n);
            qint64 amount = j + 1 < n ? part : total - part * (n - 1);
            // Profiles 0–6 (7 %) cut the last instalment to 0–59 %, leaving a debt. Profiles 7–9
            // add one more lesson's price, leaving a credit.
            if (j + 1 == n && profile < 7)
                amount = amount * m_rng.below(60) / 100 / 10000 * 10000;
            if (j + 1 == n && profile >= 7 && profile < 10)
                amount += price;
            // A dropped student pays no instalment after the drop day. Only instalments dated
            // before today count as paid.
            if (dropDay >= 0 && day > dropDay)
                break;
            if (day < m_today)
                paid += amount;
            account(day, amount, 16, false, s.index, -1, -1, s.fullName, QStringLiteral("پرداخت جلسات عملی"));
        }
        // The refund is what was paid minus the lessons charged up to the drop day. When that is
        // zero or less, account stores nothing.
        if (dropDay >= 0) {
            qint64 cost = 0;
            for (int d : charged)
                if (d <= dropDay)
                    cost += price;
            account(dropDay + 3 + m_rng.below(8), paid - cost, 96, true, s.index, -1, -1, s.fullName,
                    QStringLiteral("عودت وجه انصراف"));
        }
    }

    // The student row's closing state and balance, as the balance update would compute it
    // on the school's today.
    void finishStudent(const Student &s, int accountingStart, int lessonStart, bool dropped, bool finished)
    {
        StudentRow &r = m_out.students[s.index];
        if (r.MainEduID == 0 && s.mainEducator >= 0)
            r.MainEduID = m_educators.at(s.mainEducator).id;
        // With a 3 % chance there is one card-related fee (the fourth kind costs more), and with a
        // 6 % chance a miscellaneous service. account drops either if it falls past today.
        if (m_rng.chance(3)) {
            static constexpr std::array<int, 4> kReasons = {162, 164, 166, 168};
            static const char16_t *const kTexts[] = {u"تمدید کاردکس", u"المثنی کاردکس", u"مفقودی کاردکس", u"انتقال هنرجو"};
            const int k = m_rng.below(4);
            account(s.regDay + 20 + m_rng.below(60), priceIn(m_cal.yearOf(s.regDay), k == 3 ? 2500000 : 700000),
                    kReasons[k], false, s.index, -1, -1, s.fullName, QString::fromUtf16(kTexts[k]));
        }
        if (m_rng.chance(6))
            account(s.regDay + m_rng.below(60), priceIn(m_cal.yearOf(s.regDay), 500000 + 500000 * m_rng.below(5)), 1, false,
                    s.index, -1, -1, s.fullName, QStringLiteral("خدمات متفرقه"));

        // Only this student's rows since accountingStart are summed. received covers every
        // incoming row, and items and theory are subtracted, so what remains pays for practical
        // lessons.
        qint64 received = 0, items = 0, theory = 0, withdrawals = 0;
        for (int k = accountingStart; k < m_out.accounting.size(); ++k) {
            const AccountingRow &a = m_out.accounting.at(k);
            if (a.StudentID != r.ID)
                continue;
            if (!a.InteractType) {
                received += a.Amount;
                switch (a.InteractResult) {
                // These reasons are the fees for items and exams written above; they do not pay
                // for lessons.
                case 1: case 136: case 138: case 140: case 146: case 160: case 162: case 164: case 166: case 168: case 170:
                    items += a.Amount;
                    break;
                default:
                    break;
                }
            }
            if (a.InteractResult == 32)
                theory += a.Amount;
            if (a.InteractResult == 96)
                withdrawals += a.Amount;
        }
        int given = 0, absent = 0;
        for (int k = lessonStart; k < m_lessons.size(); ++k) {
            const Lesson &l = m_lessons.at(k);
            if (l.student != s.index)
                continue;
            // Only past Booked and Supplementary lessons count as given. Student absences count at
            // any date.
            if ((l.code == Booked || l.code == Supplementary) && l.day < m_today)
                ++given;
            if (l.code == StudentAbsent)
                ++absent;
        }
        const qint64 paid = received - items - theory;
        // Example: 19000000 paid against four lessons at a fee of 2400000 (19200000 due) gives
        // Debit 200000 and Credit 0. A refund row raises the cost by its amount, which cancels the
        // refunded money.
        const qint64 cost = withdrawals + (given + absent) * 2 * r.AmountFee;
        r.Credit = paid > cost ? paid - cost : 0;
        r.Debit = paid < cost ? cost - paid : 0;
        // Students who finished or dropped are inactive; all others stay active, and TSAllow
        // follows.
        r.Active = !dropped && !finished;
        r.TSAllow = r.Active;
    }

    // ---- theory ----

    TheoryClass &classFor(int day)
    {
        // Classes are scanned in the order they were opened, from m_classScan. The first that
        // starts on or after day and has room is joined.
        for (int k = m_classScan; k < m_classes.size(); ++k) {
            TheoryClass &c = m_classes[k];
            if (c.firstDay >= day && c.count < kClassCapacity)
                return c;
        }
        // m_classScan moves past classes that started more than 30 days before day, and only when
        // a new class must be opened.
        while (m_classScan < m_classes.size() && m_classes.at(m_classScan).firstDay < day - 30)
            ++m_classScan;
        // A new class: starts on the next open Saturday; nine meetings every other open day,
        // six on the regulations and three on the car.
        TheoryClass c;
        c.id = m_classes.size() + 1;
        // 1 << 0 asks for a Saturday. The fallbacks are any open day, then the last calendar day.
        c.firstDay = m_cal.nextOpen(day, 1 << 0);
        if (c.firstDay >= m_cal.days())
            c.firstDay = m_cal.nextOpen(qMin(day, m_cal.days() - 1));
        if (c.firstDay >= m_cal.days())
            c.firstDay = m_cal.days() - 1;
        // slot counts the classes already starting on the same day, so the second such class takes
        // the second time slot.
        for (const TheoryClass &o : m_classes)
            if (o.firstDay == c.firstDay)
                ++c.slot;
        static constexpr int kSlots[4][2] = {{1600, 1730}, {900, 1030}, {1800, 1930}, {1100, 1230}};
        static const char16_t *const kSlotNames[4] = {u"عصر", u"صبح", u"شب", u"ظهر"};
        // Slots cycle through four times; the fifth class on a day reuses the first slot.
        c.start = kSlots[c.slot % 4][0];
        c.end = kSlots[c.slot % 4][1];
        int d = c.firstDay;
        for (int k = 0; k < 9 && d < m_cal.days(); ++k) {
            c.days.append(d);
            c.types.append(k < 6 ? 2 : 4);
            // A meeting skips one open day: a Saturday meeting with Sunday open is followed by one
            // on the next open day from Monday. The loop stops early at the calendar's end.
            d = m_cal.nextOpen(m_cal.nextOpen(d + 1) + 1);
        }
        if (c.days.isEmpty()) {
            c.days.append(c.firstDay);
            c.types.append(2);
        }
        c.teacher = chooseTeacher(c.firstDay);
        const int month = m_cal.monthOf(c.firstDay);
        // A class in slot 4 or above gets a numeric suffix: slot 5 gives " 2".
        c.name = QStringLiteral("کلاس %1/%2 %3%4")
                     .arg(m_cal.monthYear.at(month))
                     .arg(m_cal.monthNumber.at(month), 2, 10, QLatin1Char('0'))
                     .arg(QString::fromUtf16(kSlotNames[c.slot % 4]))
                     .arg(c.slot >= 4 ? QStringLiteral(" %1").arg(c.slot / 4 + 1) : QString());
        m_classes.append(c);
        // The reference stays valid only until the next class is appended to m_classes.
        return m_classes.last();
    }

    int chooseTeacher(int day)
    {
        const int month = m_cal.monthOf(qMin(day, m_cal.days() - 1));
        // Up to 50 random draws look for an educator working that month; failing that, educator
        // index 0 teaches.
        for (int k = 0; k < 50; ++k) {
            const int e = m_rng.below(m_educators.size());
            if (m_educators.at(e).shift.at(month).startIndex >= 0)
                return e;
        }
        return 0;
    }

    void attend(int student, const TheoryClass &c, int k, int classId)
    {
        StdTheoSessionRow a;
        a.StudentID = m_out.students.at(student).ID;
        a.StartTime = c.start;
        a.FinishTime = c.end;
        a.ClassID = classId;
        a.EduName = m_educators.at(c.teacher).label;
        a.Date = m_cal.date.at(c.days.at(k));
        a.Type = c.types.at(k);
        // Rows are numbered later, in finish, after they are sorted by date.
        a.Status = 1;
        m_out.theoryAttendance.append(a);
    }

    // Half of the missed theory meetings are made up in a meeting of the same subject of a later
    // class (recorded without a class).
    void makeUpMissedTheory()
    {
        // The second value is the class index × 16 + meeting index, decoded below. Classes have at
        // most nine meetings, so each pair is unique.
        QVector<std::pair<int, int>> meetings; // (day, class index * 16 + meeting)
        for (int c = 0; c < m_classes.size(); ++c)
            for (int k = 0; k < m_classes.at(c).days.size(); ++k)
                meetings.append({m_classes.at(c).days.at(k), c * 16 + k});
        std::sort(meetings.begin(), meetings.end());
        for (const MissedTheory &m : m_missed) {
            if (!m_rng.chance(50))
                continue;
            // (day, INT_MAX) makes upper_bound skip every meeting on the missed day itself.
            auto it = std::upper_bound(meetings.begin(), meetings.end(), std::make_pair(m.day, INT_MAX));
            // Only meetings within 21 days and before today are candidates.
            for (; it != meetings.end() && it->first < qMin(m.day + 21, m_today); ++it) {
                const TheoryClass &c = m_classes.at(it->second / 16);
                const int k = it->second % 16;
                // The make-up must have the same type and belong to another class; its row carries
                // ClassID 0.
                if (c.types.at(k) == m.type && c.id != m_out.students.at(m.student).ClassID) {
                    attend(m.student, c, k, 0);
                    break;
                }
            }
        }
    }

    void addTheoryExam(const Student &s, int entry, int exam, int attempt, bool passed)
    {
        const StudentRow &r = m_out.students.at(s.index);
        TheoListRow t;
        t.Date = m_cal.date.at(exam);
        t.StudentID = r.ID;
        t.StdName = s.fullName;
        t.Retry = attempt;
        t.Result = passed;
        t.StdSex = r.Sex;
        // The entry day is kept in step with the exam rows; numberExamLists orders them by it.
        m_theoryEntry.append(entry);
        m_out.theoryExams.append(t);
    }

    void addPracticalExam(const Student &s, int entry, int exam, int attempt, bool passed)
    {
        const StudentRow &r = m_out.students.at(s.index);
        ExcListRow x;
        x.Date = m_cal.date.at(exam);
        x.StudentID = r.ID;
        x.StdName = r.Name;
        x.StdFamily = r.Family;
        x.Retry = attempt;
        x.Result = passed;
        // EducatorID is the main educator at the time the exam is recorded.
        x.EducatorID = r.MainEduID;
        if (s.mainEducator >= 0)
            x.EduSpec = m_educators.at(s.mainEducator).label;
        x.StdSex = r.Sex;
        m_practicalEntry.append(entry);
        m_out.practicalExams.append(x);
    }

    // ---- educators' pay, employees and the school's own money ----

    void payEducatorsAndSchool()
    {
        const int months = m_cal.months;
        // Educators: a salary row per finished month, paid early in the next; advances.
        for (int e = 0; e < m_educators.size(); ++e) {
            const Educator &ed = m_educators.at(e);
            // The booking month is never paid, and the months whose successor starts on or after
            // today are skipped below.
            for (int i = 0; i + 1 < months; ++i) {
                if (ed.shift.at(i).startIndex < 0)
                    continue;
                const int year = m_cal.monthYear.at(i);
                // payDay is drawn before the skip check, so the draw happens for skipped months
                // too.
                const int payDay = m_cal.nextOpen(m_cal.monthFirst.at(i + 1) + m_rng.below(5));
                if (m_cal.monthFirst.at(i + 1) >= m_today)
                    continue;
                EduSalaryRow r;
                r.EducatorID = ed.id;
                r.Year = year;
                r.Month = m_cal.monthNumber.at(i);
                r.BaseSalary = priceIn(year, ed.base1403, 10000);
                r.CarExpence = priceIn(year, 20000000, 10000);
                r.Benzene = priceIn(year, 8000000, 10000);
                const int lessons = m_given.at(e * months + i);
                const int absent = m_absent.at(e * months + i);
                // The terms as the program reads them: overtime in minutes (the hours of the
                // lessons beyond 110 a month), the fee and the absence forfeit per hour; the
                // hours themselves come from the month's sheet.
                const qint64 hourFee = priceIn(year, ed.hourFee1403);
                // Lessons count as two hours each. 130 lessons give (130 − 110)·2·60 = 2400
                // minutes.
                r.OvertimeWork = qMax(0, lessons - 110) * 2 * 60;
                if (m_rng.chance(8))
                    r.Reward = priceIn(year, 5000000 + 1000000 * m_rng.below(10), 10000);
                // Both are rounded down to 1000: a base of 100000000 gives 7000000 insurance and
                // 5000000 tax.
                r.Insurance = r.BaseSalary * 7 / 100 / 1000 * 1000;
                r.Tax = r.BaseSalary * 5 / 100 / 1000 * 1000;
                r.AmountFee = hourFee;
                r.AbsenceForfeit = hourFee / 2 / 1000 * 1000;
                r.AmountTrans = payDay < m_today;
                r.SalaryTrans = payDay < m_today;
                m_out.salaries.append(r);
                // net = base + car + fuel + overtime hours × fee + reward + all lesson hours × fee
                // − insurance − tax − absent lessons × 2 × forfeit.
                const qint64 net = r.BaseSalary + r.CarExpence + r.Benzene + r.OvertimeWork / 60 * hourFee + r.Reward
                                   + lessons * 2 * hourFee - r.Insurance - r.Tax - absent * 2 * r.AbsenceForfeit;
                account(payDay, net, 4, true, -1, e, -1, ed.label, QStringLiteral("حقوق ماهیانه"));
                // An advance is a fifth of the base, rounded to 10000, dated 10–19 days into the
                // month.
                if (m_rng.chance(12))
                    account(m_cal.monthFirst.at(i) + 10 + m_rng.below(10), r.BaseSalary / 5 / 10000 * 10000, 8, true, -1,
                            e, -1, ed.label, QStringLiteral("مساعده"));
                if (m_rng.chance(3))
                    account(payDay, priceIn(year, 3000000 + 1000000 * m_rng.below(10), 10000), 142, true, -1, e, -1,
                            ed.label, QStringLiteral("تسویه حساب دوره‌ای"));
                // The school's cars: service, repairs, insurance.
                if (ed.schoolCar && m_rng.chance(25))
                    account(m_cal.monthFirst.at(i) + m_rng.below(25), priceIn(year, 8000000 + 4000000 * m_rng.below(8), 10000),
                            128, true, -1, -1, -1, QStringLiteral("تعمیرگاه مجاز"), QStringLiteral("سرویس و تعمیر خودرو"),
                            ed.carId);
            }
            // A school car is bought on the day before a later hire's first month. Educators
            // present from month 0 get none.
            if (ed.schoolCar && ed.hireMonth > 0) {
                // A new car for a new educator: billions of rials in later years.
                const int day = m_cal.monthFirst.at(ed.hireMonth) - 1;
                account(day, priceIn(m_cal.yearOf(day), 6000000000LL + 500000000LL * m_rng.below(7), 1000000), 128, true,
                        -1, -1, -1, QStringLiteral("نمایندگی فروش خودرو"), QStringLiteral("خرید خودرو آموزشی"), ed.carId);
            }
        }
        // Theory teaching, paid when a class ends.
        for (const TheoryClass &c : m_classes)
            account(c.days.last() + 3, c.days.size() * 3 * priceIn(m_cal.yearOf(c.days.last()), 600000), 132, true, -1,
                    c.teacher, -1, m_educators.at(c.teacher).label, QStringLiteral("تدریس تئوری ") + c.name);

        // Employees: four at a time, now and then one leaves and another comes.
        static const char16_t *const kJobs[] = {u"منشی", u"حسابدار", u"پذیرش", u"خدمات"};
        // Four positions, each holding an index into m_out.employees, or −1 when empty.
        QVector<int> staff(4, -1);
        for (int i = 0; i + 1 < months; ++i) {
            const int year = m_cal.monthYear.at(i);
            for (int j = 0; j < 4; ++j) {
                // A departure (10 per mille a month) ends on the month's last day, and a
                // replacement is hired from the same month's first day.
                if (staff[j] >= 0 && m_rng.permille(10)) {
                    m_out.employees[staff[j]].EndWorkDate = m_cal.date.at(m_cal.monthFirst.at(i + 1) - 1);
                    staff[j] = -1;
                }
                if (staff[j] < 0) {
                    staff[j] = m_out.employees.size();
                    m_out.employees.append(makeEmployee(i, QString::fromUtf16(kJobs[j])));
                }
                const EmployeeRow &em = m_out.employees.at(staff[j]);
                // Salaries are paid early the next month. The second position earns more.
                account(m_cal.nextOpen(m_cal.monthFirst.at(i + 1) + m_rng.below(5)),
                        priceIn(year, j == 1 ? 140000000 : 90000000, 10000), 4, true, -1, -1, staff[j],
                        em.Name + QLatin1Char(' ') + em.Family, QStringLiteral("حقوق ماهیانه"));
            }
            // Running costs, taxes, other income.
            static const char16_t *const kPayees[] = {u"مالک ساختمان", u"اداره برق", u"اداره آب", u"اداره گاز",
                                                      u"مخابرات", u"فروشگاه لوازم اداری"};
            static constexpr qint64 kCosts[] = {180000000, 6000000, 2000000, 3000000, 4000000, 5000000};
            // The first payee is paid every month; the others each month with an 80 % chance.
            // Amounts are the base plus 0–39 %.
            for (int k = 0; k < 6; ++k)
                if (k == 0 || m_rng.chance(80))
                    account(m_cal.monthFirst.at(i) + 2 + m_rng.below(25),
                            priceIn(year, kCosts[k] + kCosts[k] * m_rng.below(40) / 100, 10000), 12, true, -1, -1, -1,
                            QString::fromUtf16(kPayees[k]), QStringLiteral("هزینه جاری"));
            // Quarterly tax is paid in solar months 3, 6, 9 and 12, three days before the next
            // month.
            if (m_cal.monthNumber.at(i) % 3 == 0)
                account(m_cal.monthFirst.at(i + 1) - 3, priceIn(year, 250000000 + 10000000 * m_rng.below(20), 10000), 72,
                        true, -1, -1, -1, QStringLiteral("اداره امور مالیاتی"), QStringLiteral("مالیات فصلی"));
            if (m_rng.chance(20))
                account(m_cal.monthFirst.at(i) + m_rng.below(25), priceIn(year, 20000000 + 5000000 * m_rng.below(10), 10000),
                        14, false, -1, -1, -1, QStringLiteral("فروش ضایعات و لوازم"), QStringLiteral("درآمد متفرقه"));
        }
    }

    EmployeeRow makeEmployee(int month, const QString &job)
    {
        EmployeeRow r;
        // The caller stores the index before appending, so ID equals that index plus one.
        r.ID = m_out.employees.size() + 1;
        // Employees in the fourth job of kJobs are never drawn female; the others are female with
        // a 60 % chance.
        const bool female = job != QStringLiteral("خدمات") && m_rng.chance(60);
        r.Name = people::pick(female ? people::femaleNames() : people::maleNames(), m_rng);
        r.Family = people::pick(people::familyNames(), m_rng);
        r.FatherName = people::pick(people::maleNames(), m_rng);
        r.IDNumber = QString::number(1 + m_rng.below(600000));
        const int year = m_cal.monthYear.at(month);
        r.BirthDate = SolarDate::MakeValue(year - 22 - m_rng.below(25), 1 + m_rng.below(12), 1 + m_rng.below(29));
        r.BirthCity = people::pick(people::cities(), m_rng);
        r.EduDegree = people::degrees().at(people::degreeIndex(m_rng));
        r.Address = people::Registry::address(m_rng);
        r.Tel = people::Registry::landline(m_rng);
        r.CellPhone = m_registry.mobile();
        r.ZipCode = people::Registry::postalCode(m_rng);
        r.NationalID = m_registry.nationalCode(0);
        r.EmployeeDate = m_cal.date.at(m_cal.monthFirst.at(month));
        r.SocInsuranceDate = r.EmployeeDate;
        r.salBase = priceIn(year, 90000000, 10000);
        r.salInsurance = r.salBase * 7 / 100;
        r.Label = job;
        return r;
    }

    // ---- the remaining tables ----

    void otherTables()
    {
        for (int e = 0; e < m_educators.size(); ++e) {
            const Educator &ed = m_educators.at(e);
            EducatorRow r;
            r.ID = ed.id;
            r.GroupID = 1;
            r.Name = ed.name;
            r.Family = ed.family;
            r.FatherName = people::pick(people::maleNames(), m_rng);
            r.Sex = !ed.female;
            r.AllowFemale = ed.allowFemale;
            // hireDate is yyyymmdd, so dividing by 10000 gives the year.
            const int hireYear = ed.hireDate / 10000;
            r.BirthDate = SolarDate::MakeValue(hireYear - 25 - m_rng.below(20), 1 + m_rng.below(12), 1 + m_rng.below(29));
            r.BirthCity = people::pick(people::cities(), m_rng);
            r.IdentyNum = QString::number(1 + m_rng.below(600000));
            r.Married = m_rng.chance(75);
            // The degree index is raised to at least 5.
            r.EduDegree = people::degrees().at(qMax(5, people::degreeIndex(m_rng)));
            r.Address = people::Registry::address(m_rng);
            r.Tel = people::Registry::landline(m_rng);
            r.CellPhone = m_registry.mobile();
            r.NeccTel = m_registry.mobile();
            r.NationalID = m_registry.nationalCode(m_rng.chance(80) ? 0 : m_rng.below(27));
            r.EducatorCode = QString::number(41000 + ed.id * 7);
            r.EduCardID = QString::number(880000 + ed.id * 13);
            r.EmployeeDate = ed.hireDate;
            r.InsuranceDate = ed.hireDate;
            r.CorporateType = m_rng.chance(70) ? QStringLiteral("قراردادی") : QStringLiteral("حق‌التدریس");
            r.SocInsuranceID = QString::number(m_rng.between(1000000000LL, 9999999999LL));
            r.CarType = people::pick(people::carTypes(), m_rng);
            r.CarColor = people::pick(people::carColors(), m_rng);
            r.CarModel = QString::number(qMax(1375, hireYear - m_rng.below(4)));
            r.CarID = ed.carId;
            // An educator who left before the booking month is inactive; their work ends on the
            // last day before leaveMonth.
            const bool left = ed.leaveMonth < m_size.months;
            r.Active = !left;
            const int endYear = left ? m_cal.monthYear.at(ed.leaveMonth) : m_cal.monthYear.last();
            r.EndEduCardDate = SolarDate::MakeValue(endYear + 1 + m_rng.below(3), 1 + m_rng.below(12), 1 + m_rng.below(29));
            r.InspectionDate = SolarDate::MakeValue(endYear, 1 + m_rng.below(12), 1 + m_rng.below(29));
            if (left) {
                r.EndWorkDate = m_cal.date.at(m_cal.monthFirst.at(ed.leaveMonth) - 1);
                static const char16_t *const kWhy[] = {u"استعفا", u"پایان قرارداد", u"بازنشستگی", u"انتقال"};
                r.EndWorkResult = QString::fromUtf16(kWhy[m_rng.below(4)]);
            }
            // Fees and salary terms are at the level of the last year worked.
            r.AmountFee = priceIn(endYear, ed.hourFee1403);
            r.salBase = priceIn(endYear, ed.base1403, 10000);
            r.salCarExpence = priceIn(endYear, 20000000, 10000);
            r.salBenzene = priceIn(endYear, 8000000, 10000);
            r.salInsurance = r.salBase * 7 / 100 / 1000 * 1000;
            r.salTax = r.salBase * 5 / 100 / 1000 * 1000;
            r.WorkDirectionPercent = 60 + m_rng.below(40);
            r.TreatPercent = 60 + m_rng.below(40);
            r.TrainingPercent = 60 + m_rng.below(40);
            r.FirstTimeAcceptPercent = 40 + m_rng.below(40);
            r.RenewedAcceptPercent = 50 + m_rng.below(40);
            m_out.educators.append(r);

            CarRow car;
            // One car per educator, with the same number as the educator's CarID.
            car.ID = ed.carId;
            car.Name = r.CarType;
            car.Color = r.CarColor;
            car.CarNumber = people::Registry::plate(m_rng);
            m_out.cars.append(car);
        }

        static const char16_t *const kContacts[] = {u"پلیس راهور", u"مرکز آزمون شهر", u"بیمه ایران", u"تعمیرگاه مجاز",
                                                    u"نمایندگی ایران‌خودرو", u"اداره آموزش و پرورش", u"چاپخانه"};
        for (int k = 0; k < 150; ++k) {
            PhoneBookRow p;
            p.ID = k + 1;
            // The first seven entries are the fixed contacts; the rest get random names.
            p.Name = k < 7 ? QString::fromUtf16(kContacts[k])
                           : people::pick(m_rng.chance(50) ? people::maleNames() : people::femaleNames(), m_rng)
                                 + QLatin1Char(' ') + people::pick(people::familyNames(), m_rng);
            p.Tel = people::Registry::landline(m_rng);
            if (m_rng.chance(30))
                p.NecTel = people::Registry::landline(m_rng);
            p.CellPhone = m_registry.mobile();
            p.Address = people::Registry::address(m_rng);
            m_out.phoneBook.append(p);
        }

        static const char16_t *const kSubjects[] = {u"جلسه با مربیان", u"تمدید بیمه خودروها", u"بازدید پلیس راهور",
                                                    u"تحویل فهرست آزمون", u"پرداخت اجاره", u"جلسه هیئت مدیره"};
        int id = 0;
        // Meetings come 3–7 days apart, each moved to the next open day, from the first open day
        // to the calendar's end.
        for (int d = m_cal.nextOpen(0); d < m_cal.days(); d = m_cal.nextOpen(d + 3 + m_rng.below(5))) {
            MeetTimeRow m;
            m.ID = ++id;
            m.Date = m_cal.date.at(d);
            m.Time = (9 + m_rng.below(9)) * 100 + (m_rng.chance(50) ? 30 : 0);
            m.Subject = QString::fromUtf16(kSubjects[m_rng.below(6)]);
            m.AlertDate = m_cal.date.at(qMax(0, d - m_rng.below(2)));
            m.AlertTime = (8 + m_rng.below(2)) * 10000;
            m.Active = d >= m_today;
            m_out.meetings.append(m);
        }
    }

    // Orders the rows as they were written, numbers them and fills the tables.
    void finish()
    {
        // Sessions: numbered from the counters in the order they were booked.
        QVector<int> order(m_lessons.size());
        for (int i = 0; i < order.size(); ++i)
            order[i] = i;
        // Sessions are ordered by booking day, then lesson day, educator and start time. The sort
        // is stable, so full ties keep creation order, and IDs follow this order.
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
            const Lesson &x = m_lessons.at(a), &y = m_lessons.at(b);
            return std::make_tuple(x.bookDay, x.day, x.educator, x.start) < std::make_tuple(y.bookDay, y.day, y.educator, y.start);
        });
        // Each booking day's note text is built once and shared by every lesson booked that day.
        QHash<int, QString> bookedText;
        const QString makeUp = QStringLiteral("جلسه جبرانی");
        m_out.sessions.reserve(order.size());
        int id = 0;
        for (int i : order) {
            const Lesson &l = m_lessons.at(i);
            TimeSheetRow r;
            r.ID = ++id;
            r.StudentID = l.student >= 0 ? m_out.students.at(l.student).ID : 0;
            r.EducatorID = m_educators.at(l.educator).id;
            r.UserID = l.user;
            r.Date = m_cal.date.at(l.day);
            r.Delay = l.delay;
            r.TransactID = l.code;
            r.StartTime = l.start;
            r.EndTime = l.end;
            if (l.note == 1) {
                auto it = bookedText.find(l.bookDay);
                if (it == bookedText.end())
                    it = bookedText.insert(l.bookDay, QStringLiteral("زمان ثبت: %1").arg(m_cal.date.at(l.bookDay)));
                r.Description = *it;
            } else if (l.note == 2) {
                r.Description = makeUp;
            }
            if (l.student >= 0)
                r.StudentName = m_names.at(l.student);
            // Cancelled lessons are written inactive; all other codes stay active.
            r.Active = !isCancellation(l.code);
            m_out.sessions.append(r);
        }
        m_out.lastSessionId = id;
        // The lessons are no longer needed once written, so their memory is released.
        m_lessons.clear();
        m_lessons.squeeze();

        // The sort is stable by date and time, so rows with equal times keep the order they were
        // written in.
        std::stable_sort(m_out.accounting.begin(), m_out.accounting.end(), [](const AccountingRow &a, const AccountingRow &b) {
            return std::make_pair(a.Date, a.Time) < std::make_pair(b.Date, b.Time);
        });

        // Theory classes and their meetings, in the order the classes were opened.
        for (const TheoryClass &c : m_classes) {
            TheorySessionRow head;
            head.ID = c.id;
            // A class stays active when its last meeting falls at most ten days before today, or
            // later.
            head.Active = c.days.last() >= m_today - 10;
            head.ClassName = c.name;
            head.EduName = m_educators.at(c.teacher).label;
            m_out.theorySessions.append(head);
            for (int k = 0; k < c.days.size(); ++k) {
                // Each meeting row copies the head's ID, name and teacher and is always active.
                TheorySessionRow s = head;
                s.Active = true;
                s.Date = m_cal.date.at(c.days.at(k));
                s.StartTime = c.start;
                s.EndTime = c.end;
                s.Type = c.types.at(k);
                m_out.theorySessions.append(s);
            }
        }
        std::stable_sort(m_out.theoryAttendance.begin(), m_out.theoryAttendance.end(),
                         [](const StdTheoSessionRow &a, const StdTheoSessionRow &b) {
                             return std::make_pair(a.Date, a.StartTime) < std::make_pair(b.Date, b.StartTime);
                         });
        // IDs are given after the date sort, so they rise with date and start time.
        for (int i = 0; i < m_out.theoryAttendance.size(); ++i)
            m_out.theoryAttendance[i].ID = i + 1;

        numberExamLists(m_out.theoryExams, m_theoryEntry);
        numberExamLists(m_out.practicalExams, m_practicalEntry);
    }

    // Exam rows in the order students were entered, numbered with a rising tick count, and put
    // into lists of at most thirty per exam day.
    template <class Row>
    void numberExamLists(QVector<Row> &rows, const QVector<int> &entry)
    {
        QVector<int> order(rows.size());
        for (int i = 0; i < order.size(); ++i)
            order[i] = i;
        // The sort is stable, so students entered on the same day keep the order they were written
        // in.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return entry.at(a) < entry.at(b); });
        static const char16_t *const kNames[] = {u"فهرست اول", u"فهرست دوم", u"فهرست سوم", u"فهرست چهارم", u"فهرست پنجم"};
        QHash<int, int> perDay;
        QVector<Row> sorted;
        sorted.reserve(rows.size());
        // IDs start at a random value from 5000000 to 5999999 and rise by 1–4000 per row.
        int tick = 5000000 + m_rng.below(1000000);
        for (int i : order) {
            Row r = rows.at(i);
            tick += 1 + m_rng.below(4000);
            r.ID = tick;
            // Rows are counted per exam date, thirty to a list: the 65th row on a date has count
            // 64, which is list 2, the third name. Lists beyond the fifth get a numbered name.
            const int list = perDay[r.Date]++ / 30;
            r.ListName = list < 5 ? QString::fromUtf16(kNames[list]) : QStringLiteral("فهرست %1").arg(list + 1);
            sorted.append(r);
        }
        rows = sorted;
    }

    const Size &m_size;
    SchoolData &m_out;
    Random m_rng;
    Calendar m_cal;
    people::Registry m_registry;
    int m_today = 0;
    int m_horizon = 0;
    QVector<Educator> m_educators;
    // Bit p − 1 of a cell stands for position p, so positions must fit in eight bits.
    QVector<quint8> m_occupied;     // per educator and day: the positions taken
    QVector<quint8> m_lessonsOnDay; // per educator and day: lessons booked
    QVector<int> m_mainLoad;        // per educator and month: students given to him
    QVector<int> m_given;           // per educator and month: lessons given
    QVector<int> m_absent;          // per educator and month: absences
    // Keyed month·2 + 1 for women, + 0 otherwise; see chooseEducator.
    QHash<int, QVector<int>> m_poolCache;
    QVector<Lesson> m_lessons;
    QVector<QString> m_names; // per student: "Name Family"
    QVector<TheoryClass> m_classes;
    // The first index classFor scans from; it only moves forward.
    int m_classScan = 0;
    QVector<MissedTheory> m_missed;
    // Entry days in step with theoryExams and practicalExams, one per exam row.
    QVector<int> m_theoryEntry, m_practicalEntry;
    // The last IndexID number used in each registration year.
    QHash<int, int> m_indexInYear;
    // The running receipt number for method 4.
    int m_cashReceipt = 0;
};

} // namespace

void buildSchool(const Size &size, SchoolData &out)
{
    // out is emptied first, so nothing from an earlier build survives.
    out = SchoolData();
    Builder(size, out).build();
}

} // namespace benchschool
