/*
 * Stores and interprets educators' monthly shifts in tEduWorkTime, where a row's Time holds the
 * start as an hhmm number, its ID the rest kind and its Description the separate-rest mark. The
 * helpers turn a start index (0..3) and a rest kind (0..2) into times, texts and the bounds of
 * each numbered session position. monthShift, shiftOfRows and readMonthShifts build MonthShift
 * values from stored rows. setShift and deleteShift write and remove rows inside transactions,
 * each first touching a row so that workstations take turns, and readShiftList feeds the shift
 * list window.
 */
#include "work_shifts.h"

#include "data/row_cursor.h"

#include "data/date_range.h"

#include "base/prompter.h"
#include "base/texts.h"
#include "data/tables.h"

#include <QSqlQuery>

namespace sessions {

QString separateRestMark()
{
    return QStringLiteral("€");
}

int shiftStartTime(int startIndex)
{
    // Index 0..3 maps to an hhmm start; any other index gives 0, which positionBounds treats as no
    // shift.
    static const int kStarts[] = {600, 630, 700, 730};
    return startIndex >= 0 && startIndex < 4 ? kStarts[startIndex] : 0;
}

QString shiftStartText(int startIndex)
{
    static const char *const kTexts[] = {"6", "6:30", "7", "7:30"};
    return startIndex >= 0 && startIndex < 4 ? QString::fromLatin1(kTexts[startIndex]) : QString();
}

QString restKindText(int restKind)
{
    switch (restKind) {
    case 0:
        return QStringLiteral("بدون استراحت");
    case 1:
        return QStringLiteral("1 ساعت");
    case 2:
        return QStringLiteral("2 ساعت");
    default:
        return QString();
    }
}

int restPosition(int restKind)
{
    // Kind 0 gives 8 and kinds 1 and 2 give 4; a result of 0 is how callers recognise a kind
    // outside 0..2.
    switch (restKind) {
    case 0:
        return 8;
    case 1:
    case 2:
        return 4;
    default:
        return 0;
    }
}

SlotBounds positionBounds(int restKind, int startIndex, int position)
{
    const int first = shiftStartTime(startIndex);
    if (first == 0 || restPosition(restKind) == 0 || position < 1 || position > kPositions)
        return {};
    // Kinds 0 and 2 run in two-hour steps from the start; kind 1 has a one-hour rest at
    // position 4, so every later position starts one hour earlier than in kind 0.
    auto boundary = [&](int i) { // i-th boundary, 0..8
        // Example: start 600, kind 1, position 5 uses boundaries 4 and 5: 360 + 480 = 840, less 60
        // is 780, and 960 less 60 is 900, so the slot runs 1300 to 1500 (in kind 0 it runs 1400 to
        // 1600). Kind 1's rest position 4 runs 1200 to 1300.
        int minutes = (first / 100) * 60 + first % 100 + i * 120;
        if (restKind == 1 && i >= 4)
            minutes -= 60;
        // Minutes back to hhmm, e.g. 780 gives 13 * 100 + 0 = 1300.
        return (minutes / 60) * 100 + minutes % 60;
    };
    return {boundary(position - 1), boundary(position)};
}

int slotLabelId(int startTime)
{
    const int hour = startTime / 100;
    const int minute = startTime % 100;
    // Only whole and half hours have a label id; any other minute gives 0.
    if (minute != 0 && minute != 30)
        return 0;
    const bool oddHour = hour % 2 == 1;
    const int column = (minute == 30 ? 1 : 0) + (oddHour ? 2 : 0); // 6:00, 6:30, 7:00, 7:30
    // The id comes from a column (minute 30 adds 1, an odd hour adds 2) and a two-hour step from 6
    // or 7. Example: 1330 gives column 1 + 2 = 3, step (13 - 7) / 2 = 3, id 3000 + 27 + 3 = 3030.
    const int step = (hour - (oddHour ? 7 : 6)) / 2;
    // Hours before 6, or more than seven steps on (2200 gives step 8), have no id.
    if (hour < 6 || step > 7)
        return 0;
    return 3000 + 9 * column + step;
}

QString slotLabel(int restKind, int startIndex, int position)
{
    const SlotBounds b = positionBounds(restKind, startIndex, position);
    // A start of 0 means the start index, rest kind or position was out of range; real starts are
    // never 0.
    if (b.start == 0)
        return QString();
    // The rest position gets one fixed text, whatever its times.
    if (position == restPosition(restKind))
        return texts::get(3053);
    return texts::get(slotLabelId(b.start));
}

SlotBounds MonthShift::bounds(int position) const
{
    return exists ? positionBounds(restKind, startIndex, position) : SlotBounds{};
}

QString MonthShift::label(int position) const
{
    return exists ? slotLabel(restKind, startIndex, position) : QString();
}

bool MonthShift::isRest(int position) const
{
    return exists && position == restPosition(restKind);
}

MonthShift monthShift(CWorkTimeSet &set, int educatorId, int year, int month)
{
    MonthShift s;
    s.startIndex = set.ShiftKindOf(educatorId, year, month);
    // A negative start index means no shift is stored for that educator and month, so the default
    // MonthShift is returned.
    if (s.startIndex < 0)
        return s;
    s.startTime = shiftStartTime(s.startIndex);
    s.restKind = set.IdOf(educatorId, year, month);
    s.separateRest = set.DescriptionIs(educatorId, year, month, separateRestMark());
    // A row whose rest kind is outside 0..2 has no position table; it is read as no rest.
    if (restPosition(s.restKind) == 0)
        s.restKind = 0;
    s.exists = true;
    return s;
}

MonthShift shiftOfRows(const QVector<ShiftRow> &rows)
{
    MonthShift s;
    for (const ShiftRow &r : rows) {
        // The first row with a recognised start sets the shift; if no row has one, the month
        // counts as having no shift.
        const int kind = CWorkTimeSet::KindOfTime(r.time);
        if (kind < 0)
            continue;
        s.startIndex = kind;
        s.startTime = shiftStartTime(kind);
        s.exists = true;
        break;
    }
    if (!s.exists)
        return MonthShift();
    // A first row whose rest kind is outside 0..2 has no position table; it is read as no rest.
    const ShiftRow &first = rows.first();
    s.restKind = restPosition(first.restKind) == 0 ? 0 : first.restKind;
    s.separateRest = first.separateRest;
    return s;
}

namespace {

// The shifts of one month, of every educator or of one (educatorId not 0).
QHash<int, MonthShift> readMonthShifts(Database &db, int year, int month, int educatorId, bool *ok)
{
    RowCursor c;
    // Rows come in zkey order, so the first row that shiftOfRows reads is the one with the lowest
    // zkey.
    const bool read = educatorId != 0
                          ? db.read(QStringLiteral("SELECT EducatorID, ID, Time, Description FROM tEduWorkTime "
                                                   "WHERE EducatorID = ? AND Year = ? AND Month = ? ORDER BY zkey"),
                                    {educatorId, year, month}, &c)
                          : db.read(QStringLiteral("SELECT EducatorID, ID, Time, Description FROM tEduWorkTime "
                                                   "WHERE Year = ? AND Month = ? ORDER BY zkey"),
                                    {year, month}, &c);
    QHash<int, QVector<ShiftRow>> rows;
    // Groups the rows by educator, keeping each row's ID, Time and whether its Description is the
    // separate-rest mark.
    while (read && c.next())
        rows[c.number(0)].append({c.number(1), c.number(2), c.text(3) == separateRestMark()});
    // The hash is empty both on failure and for a month without shifts, so only ok tells them
    // apart.
    if (ok)
        *ok = read && c.ok();
    if (!read || !c.ok())
        return {};
    QHash<int, MonthShift> out;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const MonthShift s = shiftOfRows(it.value());
        // Educators whose rows have no recognised start are left out.
        if (s.exists)
            out.insert(it.key(), s);
    }
    return out;
}

} // namespace

QHash<int, MonthShift> monthShifts(Database &db, int year, int month, bool *ok)
{
    return readMonthShifts(db, year, month, 0, ok);
}

MonthShift educatorMonthShift(Database &db, int educatorId, int year, int month, bool *ok)
{
    // An educator without a shift gets the default MonthShift from value().
    return readMonthShifts(db, year, month, educatorId, ok).value(educatorId);
}

namespace {

// Returns false only when the count query fails; found is written only on success.
bool hasShift(Database &db, int educatorId, int year, int month, bool &found)
{
    QSqlQuery q;
    if (!db.exec(QStringLiteral("SELECT COUNT(*) FROM tEduWorkTime WHERE EducatorID = ? AND Year = ? "
                                "AND Month = ?"),
                 {educatorId, year, month}, &q)
        || !q.next())
        return false;
    found = q.value(0).toInt() > 0;
    return true;
}

} // namespace

ShiftResult setShift(Database &db, const ShiftRequest &r, Prompter &prompter)
{
    // Every field is checked before the database is touched; an unknown start time, an unknown
    // rest kind or an unchosen educator counts as incomplete.
    if (r.year < kFirstShiftYear || r.year > kLastShiftYear || r.month < 1 || r.month > 12
        || CWorkTimeSet::KindOfTime(r.startTime) < 0 || restPosition(r.restKind) == 0
        || r.educatorId <= 0) {
        prompter.show(14039, texts::TitleMessage, Icon::Information);
        return ShiftResult::Incomplete;
    }
    if (!db.isOpen()) {
        prompter.show(14000, texts::TitleError, Icon::Stop);
        return ShiftResult::DatabaseError;
    }
    Transaction tx(db);
    // Touching the educator's own row makes two workstations that set a shift for the same
    // educator take turns, so the check below sees the other's row.
    if (!tx.ok()
        || !db.exec(QStringLiteral("UPDATE tEducators SET ID = ID WHERE ID = ?"), {r.educatorId})) {
        prompter.databaseError();
        return ShiftResult::DatabaseError;
    }
    bool found = false;
    if (!hasShift(db, r.educatorId, r.year, r.month, found)) {
        prompter.databaseError();
        return ShiftResult::DatabaseError;
    }
    // Any existing row for the month blocks a new one, whatever its start or rest; the shift must
    // be deleted first.
    if (found) {
        prompter.show(14040, texts::TitleMessage, Icon::Exclamation);
        return ShiftResult::AlreadySet;
    }
    // The rest kind goes into ID: kind 1 with start 700 is stored as ID 1, Time 700.
    CWorkTimeSet set(db);
    set.AddNew();
    set.ID = r.restKind;
    set.EducatorID = r.educatorId;
    set.Month = r.month;
    set.Year = r.year;
    set.Time = r.startTime;
    set.Description = r.separateRest ? separateRestMark() : QString();
    if (!set.Update() || !tx.commit()) {
        prompter.databaseError();
        return ShiftResult::DatabaseError;
    }
    return ShiftResult::Done;
}

QString deleteShiftQuestion()
{
    return QStringLiteral("آیا مایلید این شیفت کاری مربی حذف شود؟");
}

ShiftResult deleteShift(Database &db, int educatorId, int year, int month, Prompter &prompter)
{
    const DateRange days = DateRange::month(year, month);
    CTimeSheetSet sessions(db);
    // This first check runs outside a transaction, so the question is never asked for a month that
    // already has sessions.
    sessions.SetFilter(QStringLiteral("EducatorID = ? AND ") + days.condition(),
                       QVariantList{educatorId} + days.params());
    sessions.m_strSort = QStringLiteral("EducatorID, TransactID DESC");
    if (!sessions.Requery()) {
        prompter.databaseError();
        return ShiftResult::DatabaseError;
    }
    if (sessions.CountRows() > 0) {
        prompter.show(14073, texts::TitleMessage, Icon::Exclamation);
        return ShiftResult::HasSessions;
    }
    // Declined returns before any transaction is opened, so nothing has been changed.
    if (prompter.showText(deleteShiftQuestion(), texts::TitleMessage, Icon::Question,
                          Buttons::YesNo)
        != Answer::Yes)
        return ShiftResult::Declined;

    // The month is checked again inside the transaction, under the lock that new sessions take
    // (their counter row): a session booked by another workstation while the question was open
    // keeps the shift.
    Transaction tx(db);
    QSqlQuery q;
    if (!tx.ok()
        || !db.exec(QStringLiteral("UPDATE tSetting SET intValue = intValue WHERE ID = ?"),
                    {int(CSettingSet::CounterNew)})
        || !db.exec(QStringLiteral("SELECT COUNT(*) FROM tTimeSheet WHERE EducatorID = ? AND ")
                        + days.condition(),
                    QVariantList{educatorId} + days.params(), &q)
        || !q.next()) {
        prompter.databaseError();
        return ShiftResult::DatabaseError;
    }
    const int sessionsNow = q.value(0).toInt();
    // Releases the count's result before the delete runs.
    q.finish();
    if (sessionsNow > 0) {
        prompter.show(14073, texts::TitleMessage, Icon::Exclamation);
        return ShiftResult::HasSessions;
    }
    QSqlQuery d;
    if (!db.exec(QStringLiteral("DELETE FROM tEduWorkTime WHERE EducatorID = ? AND Year = ? AND Month = ?"),
                 {educatorId, year, month}, &d)) {
        prompter.databaseError();
        return ShiftResult::DatabaseError;
    }
    // Read before the commit; 0 removed rows means no shift existed for the month, reported as
    // NotFound.
    const int removed = d.numRowsAffected();
    if (!tx.commit()) {
        prompter.databaseError();
        return ShiftResult::DatabaseError;
    }
    return removed > 0 ? ShiftResult::Done : ShiftResult::NotFound;
}

QStringList shiftSortTexts()
{
    // The window casts each text's index to ShiftSort, so this order must follow the enum's.
    return {QStringLiteral("سال، ماه، شروع"), QStringLiteral("مربی، سال، ماه"),
            QStringLiteral("شروع، سال، ماه"), QStringLiteral("استراحت، سال، ماه")};
}

bool readShiftList(Database &db, int year, int month, int educatorId, ShiftSort sort,
                   QVector<ShiftListRow> &rows)
{
    rows.clear();
    CWorkTimeSet set(db);
    QStringList where;
    QVariantList params;
    // An educatorId of 0 or less lists every educator but skips rows whose EducatorID is not
    // positive; a year or month of 0 drops that condition. With a year set and month and educator
    // 0, the filter is "EducatorID > 0 AND Year = ?" with the year as its only parameter.
    if (educatorId > 0) {
        where << QStringLiteral("EducatorID = ?");
        params << educatorId;
    } else {
        where << QStringLiteral("EducatorID > 0");
    }
    if (year > 0) {
        where << QStringLiteral("Year = ?");
        params << year;
    }
    if (month > 0) {
        where << QStringLiteral("Month = ?");
        params << month;
    }
    set.SetFilter(where.join(QStringLiteral(" AND ")), params);
    switch (sort) {
    case ShiftSort::YearMonthTime:
        set.m_strSort = QStringLiteral("Year,Month,Time");
        break;
    case ShiftSort::EducatorYearMonth:
        // Orders by educator id, not by name.
        set.m_strSort = QStringLiteral("EducatorID,Year,Month");
        break;
    case ShiftSort::TimeYearMonth:
        set.m_strSort = QStringLiteral("Time,Year,Month");
        break;
    case ShiftSort::RestYearMonth:
        // ID is the column that holds the rest kind.
        set.m_strSort = QStringLiteral("ID,Year,Month");
        break;
    }
    // On failure rows stays empty, as it was cleared at the start.
    if (!set.Requery())
        return false;
    CEducatorsSet educators(db);
    if (!educators.Requery())
        return false;
    for (const WorkTimeRow &w : set.Rows()) {
        ShiftListRow r;
        r.educatorId = w.EducatorID;
        r.year = w.Year;
        r.month = w.Month;
        r.startTime = w.Time;
        r.restKind = w.ID;
        r.separateRest = w.Description == separateRestMark();
        // An educator missing from the educators' table appears as its id in parentheses, e.g.
        // "(42)".
        if (educators.IndexOfID(w.EducatorID) >= 0)
            r.educatorName = educators.Label();
        else
            r.educatorName = QStringLiteral("(%1)").arg(w.EducatorID);
        rows.append(r);
    }
    return true;
}

} // namespace sessions
