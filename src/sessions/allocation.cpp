/*
 * Books a student's sessions with an educator across a date range, and supplies the input checks,
 * result text and educator list around it. runAllocation first checks rights, the educator, the
 * sex rule, booking permission and debt. It then reads the period's taken slots, the student's
 * sessions and the holidays once, and walks the days from the later of the start date and today.
 * On each day that passes the request's filters, it tries the shift positions in order and books
 * at most one, through storeNewSession with a silent prompter. Month shifts are read once per
 * month and cached.
 */
#include "allocation.h"
#include "educator_choices.h"

#include "rights.h"
#include "session_codes.h"
#include "time_sheet.h"
#include "work_shifts.h"

#include "base/prompter.h"
#include "base/settings.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "data/database.h"
#include "data/date_range.h"
#include "users/permissions.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace sessions {

namespace {

constexpr int kAllocationRun = 31;

// The store's own messages (a slot taken meanwhile) are not shown during a run: the run goes on
// with the next position.
class QuietPrompter : public Prompter
{
protected:
    // Every question is answered Ok without being shown.
    Answer ask(const Prompt &) override { return Answer::Ok; }
};

qint64 slotKey(int date, int start)
{
    // Gives one key per date and start time, unique while start stays below 10000; a date D with
    // start 830 gives D * 10000 + 830.
    return qint64(date) * 10000 + start;
}

// A date value that exists: a day past the month's end becomes its last day.
int existingDate(int date)
{
    int y = 0, m = 0, d = 0;
    SolarDate::SplitValue(date, y, m, d);
    const int days = SolarDate::DaysInMonth(y, m);
    // A month with no days gives 0, which runAllocation treats as an unusable bound. Otherwise the
    // day is clamped into 1..days, so a day of 0 becomes the 1st.
    if (days <= 0)
        return 0;
    return SolarDate::MakeValue(y, m, std::clamp(d, 1, days));
}

QString proposalQuestion(const QString &educatorName, int date, int start, int end)
{
    return QStringLiteral("آیا جلسه با مشخصات زیر انتخاب شود؟\nمربی: %1\nتاریخ: %2\nزمان: از ساعت %3 تا %4")
        .arg(educatorName, SolarDate::ToText(date), clockText(start), clockText(end));
}

} // namespace

int allocationInputError(int fromDate, int toDate, bool periodHasEnd, int fromTime, int toTime)
{
    // Returns the message id for the first problem found, or 0. The order is an invalid start,
    // then (only when the period has an end) an invalid end and an end before the start, then a
    // time window that ends before it starts; equal times pass.
    if (!SolarDate::IsDay(fromDate))
        return 14153;
    if (periodHasEnd) {
        if (!SolarDate::IsDay(toDate))
            return 14154;
        if (toDate < fromDate)
            return 14151;
    }
    if (toTime < fromTime)
        return 14152;
    return 0;
}

int yearAfter(int date)
{
    // Adds 10000 to the date value and makes the result an existing day, so a day the resulting
    // month lacks becomes that month's last day.
    return existingDate(date + 10000);
}

bool holidayDates(Database &db, int fromDate, int toDate, QVector<int> &dates)
{
    // dates is cleared first, so a failed query leaves it empty and returns false.
    dates.clear();
    QSqlQuery q;
    if (!db.exec(QStringLiteral("SELECT Date FROM tHolydays WHERE Date BETWEEN ? AND ? ORDER BY Date"),
                 {fromDate, toDate}, &q))
        return false;
    while (q.next())
        dates.append(q.value(0).toInt());
    return true;
}

AllocationResult runAllocation(Database &db, const ActiveStudent &student,
                               const EducatorInfo &educator, const QString &educatorName,
                               const AllocationRequest &request, Prompter &prompter,
                               const std::function<void(int, int)> &progress)
{
    AllocationResult result;
    // Each return before status is set gives the default result. A student id of 0 returns
    // silently, while an educator id of 0 shows message 14024.
    if (!users::require(kAllocationRun, prompter) || !users::require(RightAddSession, prompter))
        return result;
    if (student.id == 0)
        return result;
    if (educator.id == 0) {
        prompter.show(14024, texts::TitleMessage, Icon::Exclamation);
        return result;
    }
    const int sexMessage = sexRuleMessage(sexRule(student.male, educator.male, educator.allowFemale));
    if (sexMessage != 0) {
        prompter.show(sexMessage, texts::TitleWarning, Icon::Exclamation);
        return result;
    }
    if (!checkBookingPermission(db, student.id).show(prompter)
        || !checkDebt(db, student.id, DebtCheck::RefuseThenAsk, prompter).show(prompter))
        return result;

    // Never in the past; an end that is not a date is moved to its month's last day.
    const int from = std::max(existingDate(request.fromDate), SolarDate::TodayValue());
    const int to = existingDate(request.toDate);
    // From here on status is Success even when nothing gets booked. An empty or reversed range
    // returns Success with booked 0, and firstDate and lastDate report the range actually used.
    result.status = AllocationStatus::Success;
    result.firstDate = from;
    result.lastDate = to;
    if (from == 0 || to == 0 || from > to || request.wanted <= 0)
        return result;

    // What the period already holds, read once: the educator's slots, the student's sessions
    // and the holidays. The store checks its slot again under the lock.
    QVector<int> holidayList;
    QSet<qint64> educatorSlots;
    QHash<int, QVector<std::pair<int, int>>> studentTimes;
    QSqlQuery q;
    bool read = holidayDates(db, from, to, holidayList)
                && db.exec(QStringLiteral("SELECT Date, StartTime FROM tTimeSheet WHERE EducatorID = ? AND ")
                               + DateRange::days(from, to).condition() + QStringLiteral(" AND ") + slotTakingRows(),
                           QVariantList{educator.id} + DateRange::days(from, to).params(), &q);
    while (read && q.next())
        educatorSlots.insert(slotKey(q.value(0).toInt(), q.value(1).toInt()));
    QSqlQuery s;
    read = read
           && db.exec(QStringLiteral("SELECT Date, StartTime, EndTime FROM tTimeSheet WHERE StudentID = ? AND ")
                          + DateRange::days(from, to).condition()
                          + QStringLiteral(" AND TransactID NOT BETWEEN 2000 AND 2999"),
                      QVariantList{student.id} + DateRange::days(from, to).params(), &s);
    while (read && s.next())
        studentTimes[s.value(0).toInt()].append({s.value(1).toInt(), s.value(2).toInt()});
    if (!read) {
        prompter.databaseError();
        result.status = AllocationStatus::DatabaseError;
        return result;
    }
    const QSet<int> holidaySet(holidayList.begin(), holidayList.end());
    QHash<int, MonthShift> shifts; // year * 100 + month

    // total counts the days inclusive. index advances on every visited day, skipped ones too, and
    // the loop can stop before total once the wanted count is booked.
    const int total = SolarDate::DaysBetween(from, to) + 1;
    int nextDue = from;
    int index = 0;
    for (int d = from; d != 0 && d <= to && result.booked < request.wanted; d = SolarDate::NextDay(d)) {
        if (progress)
            progress(++index, total);
        const SolarDate day(d);
        if (day.Weekday() == 6 && !request.fridays)
            continue;
        if (holidaySet.contains(d) && !request.holidays)
            continue;
        if ((request.days == AllocationRequest::Days::Odd && day.DayKind() == 2)
            || (request.days == AllocationRequest::Days::Even && day.DayKind() == 1))
            continue;
        // With EveryNth, days before nextDue are skipped. nextDue starts at from, so the first day
        // can be booked, and a booking on d moves it to d plus everyNth days (at least 1); with
        // everyNth 3, a booking on the 5th makes the 8th the next candidate.
        if (request.days == AllocationRequest::Days::EveryNth && d < nextDue)
            continue;
        const int month = day.Year() * 100 + day.Month();
        // Shifts are cached under year * 100 + month and read on the first day reached in each
        // month. A read failure ends the run as DatabaseError.
        if (!shifts.contains(month)) {
            bool ok = false;
            shifts.insert(month, educatorMonthShift(db, educator.id, day.Year(), day.Month(), &ok));
            if (!ok) {
                prompter.databaseError();
                result.status = AllocationStatus::DatabaseError;
                return result;
            }
        }
        const MonthShift &shift = shifts[month];
        // A month without a shift ends the whole run as NoShift and keeps the sessions already
        // booked; allocationResultText words the result by whether any were booked.
        if (!shift.exists) {
            result.status = AllocationStatus::NoShift;
            return result;
        }
        for (int position = 1; position <= kPositions; ++position) {
            if (shift.isRest(position))
                continue;
            const SlotBounds b = shift.bounds(position);
            // The session always ends at start + 200, not at the shift's end bound. A position is
            // passed over when it starts before fromTime, starts at or after toTime, or sits on a
            // slot the educator already holds; the student's own times are checked for overlap
            // against this end.
            const int end = b.start + 200;
            if (b.start < request.fromTime || b.start >= request.toTime
                || educatorSlots.contains(slotKey(d, b.start)))
                continue;
            const auto &taken = studentTimes.value(d);
            if (std::any_of(taken.begin(), taken.end(), [&](const std::pair<int, int> &t) {
                    return intervalsOverlap(b.start, end, t.first, t.second);
                }))
                continue;
            // With confirmation on, No tries the next position of the same day, while Cancel or
            // any other answer but Yes ends the run with what was booked and status Success.
            if (request.confirm) {
                const Answer a = prompter.showText(proposalQuestion(educatorName, d, b.start, end),
                                                   texts::TitleMessage, Icon::Question,
                                                   Buttons::YesNoCancel);
                if (a == Answer::No)
                    continue;
                if (a != Answer::Yes)
                    return result;
            }
            QuietPrompter quiet;
            const AddResult r = storeNewSession(db, newSessionRow(student, educator.id, d, b.start, end),
                                                SlotRule::AnyRow, quiet);
            // A slot taken since the read is marked in educatorSlots and the next position is
            // tried. Any outcome other than Added stops the run as DatabaseError.
            if (r.outcome == AddOutcome::SlotTaken) {
                educatorSlots.insert(slotKey(d, b.start));
                continue;
            }
            if (r.outcome != AddOutcome::Added) {
                prompter.databaseError();
                result.status = AllocationStatus::DatabaseError;
                return result;
            }
            // The new slot and the student's new time are recorded, so later positions and days
            // see them.
            ++result.booked;
            educatorSlots.insert(slotKey(d, b.start));
            studentTimes[d].append({b.start, end});
            nextDue = SolarDate::AddDays(d, std::max(1, request.everyNth));
            break; // one session a day
        }
    }
    return result;
}

QString allocationResultText(const AllocationResult &result, const QString &fromDateText,
                             const QString &toDateText, const QString &fromTimeText,
                             const QString &toTimeText)
{
    // NoShift is worded one way with and another without sessions booked; any other status gives
    // the count with the dates and times passed in.
    if (result.status == AllocationStatus::NoShift) {
        if (result.booked == 0)
            return QStringLiteral("خطا در هنگام انتخاب جلسات\nممکن است مربی در این ماه تعیین شیفت نشده باشد");
        return QStringLiteral("تعداد جلسات: %1\r\nخطا - مربی در تاریخ پایانی تعیین شیفت نشده است.")
            .arg(result.booked);
    }
    return QStringLiteral("تعداد جلسات: %1\r\nتاریخ: از %2 تا %3\r\nساعت: از %4 تا %5")
        .arg(QString::number(result.booked), fromDateText, toDateText, fromTimeText, toTimeText);
}

bool listAllocationEducators(Database &db, const QString &carType, int sex, int fromDate,
                             int toDate, int fromTime, int toTime, QVector<AllocationEducator> &out)
{
    out.clear();
    QString where = QStringLiteral("Active <> 0");
    QVariantList params;
    where += carTypeCondition(db, carType, CarTypeMatch::Exact, &params);
    // A sex of 1 keeps rows with Sex not 0, and 2 keeps rows with Sex 0; any other value adds no
    // condition.
    if (sex == 1)
        where += QStringLiteral(" AND Sex <> 0");
    else if (sex == 2)
        where += QStringLiteral(" AND Sex = 0");
    QSqlQuery e;
    if (!db.exec(QStringLiteral("SELECT ID, Name, Family, CarType FROM tEducators WHERE ") + where
                     + QStringLiteral(" ORDER BY ID"),
                 params, &e))
        return false;
    while (e.next()) {
        AllocationEducator a;
        a.id = e.value(0).toInt();
        a.name = e.value(1).toString() + QLatin1Char(' ') + e.value(2).toString();
        a.carType = e.value(3).toString();
        out.append(a);
    }
    // The load counts what the educator's statistics count, half-price sessions and student
    // cancellations left out: the codes below.
    const DateRange period = DateRange::days(fromDate, toDate);
    QSqlQuery l;
    // The time window is widened by 100 on each side and held within 0..2400. For example,
    // fromTime 800 and toTime 1200 count rows with StartTime at least 700 and EndTime at most
    // 1300.
    if (!db.exec(QStringLiteral("SELECT EducatorID, COUNT(*) FROM tTimeSheet WHERE ") + period.condition()
                     + QStringLiteral(" AND StartTime >= ? AND EndTime <= ? AND TransactID IN "
                                      "(?, ?, ?, ?, ?, ?, ?, ?) GROUP BY EducatorID"),
                 period.params()
                     + QVariantList{std::max(0, fromTime - 100), std::min(2400, toTime + 100),
                                    int(Temporary), int(Booked), int(Free), int(Supplementary),
                                    int(TimeRestriction), int(StudentAbsent), int(EducatorAbsent),
                                    int(Repairs)},
                 &l))
        return false;
    QHash<int, int> loads;
    while (l.next())
        loads.insert(l.value(0).toInt(), l.value(1).toInt());
    int y = 0, m = 0, d = 0;
    SolarDate::SplitValue(fromDate, y, m, d);
    bool ok = false;
    // Shift presence is checked only in the month of fromDate.
    const QHash<int, MonthShift> shifts = monthShifts(db, y, m, &ok);
    if (!ok)
        return false;
    for (AllocationEducator &a : out) {
        // An educator with no counted rows gets load 0, the hash's default value.
        a.load = loads.value(a.id);
        a.hasShift = shifts.contains(a.id);
    }
    return true;
}

} // namespace sessions
