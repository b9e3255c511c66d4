/*
 * Turns an educator's month of timesheet rows into the board's grid of cells. readBoardRows loads
 * the rows with their students' debit, rest-add place and registration date in one query, and only
 * for the days StudentFieldDays names. buildBoardMonth then picks one row per slot and asks
 * boardCellText and boardCellColour for each cell's text and background.
 * BoardOptions::fromSettings supplies the options both of them read. None of the cell functions
 * touch the database, so a refill is a read followed by a build.
 */
#include "board_month.h"
#include "booking.h"

#include "session_codes.h"

#include "base/settings.h"
#include "calendar/solar_date.h"
#include "data/database.h"
#include "data/date_range.h"
#include "data/row_cursor.h"

#include <QHash>
#include <QSqlQuery>

namespace sessions {

BoardOptions BoardOptions::fromSettings(bool viewOnly, int activeStudentId)
{
    BoardOptions o;
    o.viewOnly = viewOnly;
    o.activeStudentId = activeStudentId;
    o.idFirst = settings::flag(QStringLiteral("ShowTSStdID"));
    // The colour rule needs both conditions: the setting must equal 1 and DiffColorDate must parse
    // to a day. Otherwise diffColourDate stays 0, and boardCellColour and
    // StudentFieldDays::forBoard treat 0 as off.
    if (settings::number(QStringLiteral("ShowSessionWithDiffColor")) == 1) {
        const SolarDate::Parsed p = SolarDate::ParseText(settings::text(QStringLiteral("DiffColorDate")));
        if (p.isDay())
            o.diffColourDate = p.value();
    }
    return o;
}

QString BoardMonth::dayLabel(int day) const
{
    const int weekday = SolarDate::Weekday(SolarDate::MakeValue(year, month, day));
    // The day's number and weekday name are joined by one blank.
    return QString::number(day) + QLatin1Char(' ') + SolarDate::WeekdayName(weekday);
}

bool BoardMonth::isFriday(int day) const
{
    return SolarDate::Weekday(SolarDate::MakeValue(year, month, day)) == 6;
}

QString boardLabel(int studentId, const QString &studentName, bool idFirst)
{
    QString label;
    // Both branches give the same text for a name without a '%'.
    if (studentName.contains(QLatin1Char('%'))) {
        // A name holding a place marker is filled in as arg fills it.
        label = idFirst ? QStringLiteral("(%1) %2").arg(studentId).arg(studentName)
                        : QStringLiteral("%1 (%2)").arg(studentName).arg(studentId);
    } else {
        // Put together in one string: a board makes one label per cell.
        const QString id = QString::number(studentId);
        label.reserve(studentName.size() + id.size() + 3);
        if (idFirst) {
            label += QLatin1Char('(');
            label += id;
            label += QLatin1String(") ");
            label += studentName;
        } else {
            label += studentName;
            label += QLatin1String(" (");
            label += id;
            label += QLatin1Char(')');
        }
    }
    // Every blank becomes '~', the separators as well as those inside the name. For example, id 12
    // and "Ali Reza" with idFirst false gives "Ali~Reza~(12)".
    label.replace(QLatin1Char(' '), QLatin1Char('~'));
    return label;
}

QString boardCellText(const BoardRow &row, const BoardOptions &options, int today)
{
    const TimeSheetRow &s = row.session;
    const QString label = options.viewOnly ? QStringLiteral("-")
                                           : boardLabel(s.StudentID, s.StudentName, options.idFirst);
    // Markers are added to the Temporary and default texts only. "¤" means the row has a
    // description. "-آ" appears only on today's rows that have a student and a rest-add place,
    // because readBoardRows fills restAdd only on the days it was asked for.
    QString markers;
    if (!s.Description.isEmpty())
        markers += QStringLiteral("¤");
    if (s.Date == today && s.StudentID != 0 && !row.restAdd.isEmpty())
        markers += QStringLiteral("-آ");
    // The leave and repairs texts get the student's "Name(ID)" line above them, or "-" when
    // view-only. This is built without boardLabel, so idFirst and the '~' replacement do not
    // apply. A row without a student shows the word alone.
    auto withStudent = [&](const QString &what) {
        if (s.StudentID == 0)
            return what;
        const QString who = options.viewOnly
                                ? QStringLiteral("-")
                                : s.StudentName + QStringLiteral("(%1)").arg(s.StudentID);
        return who + QLatin1Char('\n') + what;
    };
    switch (s.TransactID) {
    case CancelledByStudent:
        // A row its student cancelled shows no text at all.
        return QString();
    case TimeRestriction:
        return QStringLiteral("-") + (s.Description.isEmpty() ? QString() : QStringLiteral("¤"));
    case Temporary:
        return QStringLiteral("~*") + label + markers;
    case CancelledByEducator:
        return withStudent(QStringLiteral("مرخصی"));
    case Repairs:
        return withStudent(QStringLiteral("تعمیرات"));
    default: {
        // The times come from effectiveStart and effectiveEnd, not from the stored StartTime and
        // EndTime.
        const QString start = clockText(effectiveStart(s)), end = clockText(effectiveEnd(s));
        QString text;
        text.reserve(label.size() + start.size() + end.size() + markers.size() + 2);
        text += label;
        text += QLatin1Char('\n');
        text += start;
        text += QLatin1Char('-');
        text += end;
        text += markers;
        return text;
    }
    }
}

quint32 boardCellColour(const BoardRow &row, const BoardOptions &options, bool pastDay,
                        bool *laterRegistration)
{
    // The flag is cleared first, so the caller gets a defined value for every code and not only
    // for Booked.
    if (laterRegistration)
        *laterRegistration = false;
    const quint32 plain = pastDay ? colours::PastDay : colours::Empty;
    switch (row.session.TransactID) {
    case StudentAbsent:
        return colours::StudentAbsent;
    case EducatorAbsent:
        return colours::EducatorAbsent;
    case OfficialHoliday:
    case SchoolHoliday:
        return colours::Holiday;
    case Booked:
        // The later-registration colour wins over the own-booking colour. It only applies when the
        // colour rule is on and the student's registration date is on or after diffColourDate.
        if (options.diffColourDate > 0 && row.regDate >= options.diffColourDate) {
            if (laterRegistration)
                *laterRegistration = true;
            return colours::LaterRegistration;
        }
        // A booking is shown as the student's own only on a board that is not view-only and has an
        // active student.
        if (!options.viewOnly && options.activeStudentId != 0
            && row.session.StudentID == options.activeStudentId)
            return colours::OwnBooked;
        return colours::Booked;
    case Held:
        return colours::Held;
    case Repairs:
        return colours::Repairs;
    case Temporary:
        return colours::Temporary;
    case TimeRestriction:
        return colours::TimeRestriction;
    case CancelledByEducator:
        return colours::Leave;
    case Free:
        return colours::Free;
    case Supplementary:
        return colours::Supplementary;
    default:
        // Codes with no colour of their own fall back to PastDay on past days and to Empty
        // otherwise.
        return plain;
    }
}

BoardMonth buildBoardMonth(int educatorId, int year, int month, const MonthShift &shift,
                           const QVector<BoardRow> &rows, const BoardOptions &options, int today)
{
    BoardMonth m;
    m.educatorId = educatorId;
    m.year = year;
    m.month = month;
    m.days = SolarDate::DaysInMonth(year, month);
    m.shift = shift;
    // A month with no days yields an empty cell vector, which cell() must not be called on.
    if (m.days <= 0)
        return m;

    // The row each slot shows: the newest active row, else the newest inactive one; a booking
    // made over a cancelled row is never hidden behind it.
    struct Choice {
        const BoardRow *row = nullptr;
        int count = 0;
    };
    // The packed key keeps slots distinct only while start times stay under 10000. The stored
    // pointers stay valid because `rows` is not changed while the month is built.
    QHash<qint64, Choice> bySlot; // date * 10000 + start
    for (const BoardRow &r : rows) {
        Choice &c = bySlot[qint64(r.session.Date) * 10000 + r.session.StartTime];
        ++c.count;
        if (!c.row) {
            c.row = &r;
            continue;
        }
        const bool newActive = r.session.Active, oldActive = c.row->session.Active;
        // An active row replaces an inactive one. Between two rows of the same activity, the
        // larger key wins. For example, an inactive row with key 5 and an active row with key 3 in
        // one slot: key 3 is shown, whatever order they arrive in.
        if ((newActive && !oldActive) || (newActive == oldActive && r.key > c.row->key))
            c.row = &r;
    }

    m.cells.resize(m.days * kPositions);
    for (int day = 1; day <= m.days; ++day) {
        const int date = SolarDate::MakeValue(year, month, day);
        for (int position = 1; position <= kPositions; ++position) {
            BoardSlot &cell = m.cells[(day - 1) * kPositions + (position - 1)];
            cell.date = date;
            cell.position = position;
            cell.past = date < today;
            cell.background = cell.past ? colours::PastDay : colours::Empty;
            // Without a shift, every cell keeps only its date, position and past flag; no row is
            // matched to it.
            if (!shift.exists) {
                cell.kind = SlotKind::NoShift;
                continue;
            }
            const SlotBounds b = shift.bounds(position);
            cell.startTime = b.start;
            cell.endTime = b.end;
            cell.kind = shift.isRest(position) ? SlotKind::Rest : SlotKind::Open;
            if (cell.kind == SlotKind::Rest)
                cell.fixedBackground = true;
            // Rows are matched on the position's start time. A row whose StartTime matches no
            // position of the shift never reaches the grid.
            const auto found = bySlot.constFind(qint64(date) * 10000 + b.start);
            if (found == bySlot.constEnd())
                continue;
            const BoardRow &r = *found->row;
            cell.key = r.key;
            cell.rowId = r.session.ID;
            cell.code = r.session.TransactID;
            cell.studentId = r.session.StudentID;
            cell.studentName = r.session.StudentName;
            cell.rowsInSlot = found->count;
            cell.taken = takesSlot(r.session);
            cell.text = boardCellText(r, options, today);
            // The rest position keeps its fixed background, though its text still shows the row.
            if (cell.kind != SlotKind::Rest) {
                cell.background = boardCellColour(r, options, cell.past, &cell.laterRegistration);
                if (cell.laterRegistration)
                    ++m.laterRegistrations;
            }
            // Red text needs today's date and a positive debit, which readBoardRows only reads for
            // the days in StudentFieldDays.
            cell.redText = date == today && r.session.StudentID != 0 && r.debit > 0;
        }
    }
    return m;
}

StudentFieldDays StudentFieldDays::forBoard(const BoardOptions &options, int today)
{
    // With the later-registration colour on, every row needs its registration date, so the default
    // range covering every day is returned.
    if (options.diffColourDate > 0)
        return {};
    return {today, today};
}

bool readBoardRows(Database &db, int educatorId, int year, int month, QVector<BoardRow> &rows,
                   const StudentFieldDays &fieldDays)
{
    // The vector is emptied first, so a failed read never leaves rows of an earlier month behind.
    rows.clear();
    const DateRange range = DateRange::month(year, month);
    RowCursor c;
    // Students may have moved to the archive: their rows still show, without debt or marks. The
    // join's key is NULL outside the days asked for, so neither engine looks those students up.
    if (!db.read(QStringLiteral("SELECT t.zkey, t.ID, t.StudentID, t.Date, t.StartTime, t.EndTime, "
                                "t.TransactID, t.Active, t.Delay, t.Description, t.StudentName, "
                                "t.UserID, s.Debit, s.RestAdd, s.RegDate FROM tTimeSheet t "
                                "LEFT JOIN tStudents s ON s.ID = CASE WHEN t.Date BETWEEN ? AND ? "
                                "THEN t.StudentID END AND t.StudentID <> 0 "
                                "WHERE t.EducatorID = ? AND ")
                     + range.condition(QStringLiteral("t.Date")),
                 QVariantList{fieldDays.from, fieldDays.to, educatorId} + range.params(), &c))
        return false;
    // The column indexes follow the SELECT list. The placeholders take fieldDays.from,
    // fieldDays.to and educatorId in that order, before the range's own parameters.
    while (c.next()) {
        BoardRow &r = rows.emplace_back();
        r.key = c.integer(0);
        TimeSheetRow &s = r.session;
        s.ID = c.number(1);
        s.StudentID = c.number(2);
        s.Date = c.number(3);
        s.StartTime = c.number(4);
        s.EndTime = c.number(5);
        s.TransactID = c.number(6);
        s.Active = c.flag(7);
        s.Delay = c.number(8);
        s.Description = c.text(9);
        s.StudentName = c.text(10);
        s.UserID = c.number(11);
        s.EducatorID = educatorId;
        r.debit = c.integer(12);
        r.restAdd = c.text(13);
        r.regDate = c.number(14);
    }
    // An error found while stepping through the rows also empties the vector, so callers see
    // either every row or none.
    if (!c.ok()) {
        rows.clear();
        return false;
    }
    return true;
}

QString laterRegistrationCountText(int fromDate, int count)
{
    // The count comes from BoardMonth::laterRegistrations, following the date in its text form.
    return QStringLiteral("تعداد جلسات هنرجویان ثبت نامی بعد از ") + SolarDate::ToText(fromDate)
           + QStringLiteral(": ") + QString::number(count);
}

} // namespace sessions
