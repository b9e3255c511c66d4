/*
 * Builds the daily book of one date and carries out the book's commands on the cells it shows.
 * loadDayBook reads the active educators and their shift rows for the month in one joined query,
 * and lays out kPositions cells per educator from the shift. It then reads the date's active
 * timesheet rows and drops each into the cell of its educator and start time. The text,
 * status-line and colour functions render a cell. bookCellOf and shownSessionOf turn a cell into
 * the input of the add and code-change procedures. Delete and replace write only through the
 * cell's row key, guarded by the student and code the cell showed.
 */
#include "daily_book.h"
#include "educator_choices.h"

#include "rights.h"
#include "session_codes.h"

#include "base/persian_text.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "data/dialect.h"
#include "data/row_cursor.h"
#include "data/tables.h"
#include "users/permissions.h"

#include <QHash>
#include <QSqlQuery>

namespace sessions {

QString DayBookRow::header() const
{
    return QString::number(educator.id) + QLatin1Char('\n') + fullName();
}

namespace {

// The educator ID goes in the high 32 bits and the start time in the low 32, so each (educator,
// start) pair has its own key. Casting through quint32 stops a negative value from spilling into
// the other half. Example: educator 3, start 480 gives 0x00000003000001E0.
quint64 slotKey(int educatorId, int startTime)
{
    return (quint64(quint32(educatorId)) << 32) | quint32(startTime);
}

// The active educators of the filter with their shift of the month, in one read: each educator's
// shift rows in key order come with him (none: no shift that month).
bool readEducators(Database &db, const BookFilter &filter, int year, int month, QVector<DayBookRow> &rows)
{
    // The LEFT JOIN keeps an educator who has no shift row that month. That educator's single
    // result row carries NULL shift columns, which the loop skips.
    QString sql = QStringLiteral("SELECT e.ID, e.Name, e.Family, e.Sex, e.AllowFemale, w.ID, w.Time, w.Description "
                                 "FROM tEducators e LEFT JOIN tEduWorkTime w ON w.EducatorID = e.ID AND w.Year = ? "
                                 "AND w.Month = ? WHERE e.Active <> 0");
    QVariantList params{year, month};
    // CarType is the educator's alone (the shift rows have none).
    sql += carTypeCondition(db, filter.carType, CarTypeMatch::Pattern, &params);
    // Only 0 and 1 filter by sex; -1 or any other value shows both.
    if (filter.sex == 0 || filter.sex == 1) {
        sql += QStringLiteral(" AND e.Sex = ?");
        params << filter.sex;
    }
    // Ordering by educator keeps each educator's rows adjacent. The loop relies on this to start a
    // new DayBookRow only when the ID changes.
    sql += QStringLiteral(" ORDER BY e.ID, w.zkey");
    RowCursor c;
    if (!db.read(sql, params, &c))
        return false;
    QVector<ShiftRow> shiftRows;
    // Gives the collected shift rows to the row being built and empties the buffer. It runs on
    // each change of educator and once after the loop, so the last educator also gets a shift.
    const auto closeRow = [&] {
        if (!rows.isEmpty())
            rows.last().shift = shiftOfRows(shiftRows);
        shiftRows.clear();
    };
    while (c.next()) {
        const int id = c.number(0);
        if (rows.isEmpty() || rows.last().educator.id != id) {
            closeRow();
            DayBookRow &r = rows.emplace_back();
            r.educator.id = id;
            r.name = c.text(1);
            r.family = c.text(2);
            r.educator.male = c.flag(3);
            r.educator.allowFemale = c.flag(4);
        }
        // The third field marks a shift row whose Description equals separateRestMark().
        if (!c.isNull(5))
            shiftRows.append({c.number(5), c.number(6), c.text(7) == separateRestMark()});
    }
    closeRow();
    // The result reflects the cursor's state after the last row as well as the initial read, so a
    // failure partway through still returns false.
    return c.ok();
}

QString holidayOf(Database &db, int date, bool &ok)
{
    // Read through a cursor: the statement stays compiled from one day to the next.
    RowCursor c;
    ok = db.read(QStringLiteral("SELECT Description FROM tHolydays WHERE Date = ? ORDER BY zkey"), {date}, &c);
    // When the date has several holiday rows, only the first by zkey is used. A date without a row
    // gives an empty string with ok still true.
    const QString holiday = ok && c.next() ? c.text(0) : QString();
    ok = ok && c.ok();
    return holiday;
}

} // namespace

bool loadDayBook(Database &db, int date, const BookFilter &filter, DayBook &book)
{
    // Reset first. On any failure below, the book keeps only its date, because the holiday and the
    // rows are assigned only after every read succeeded.
    book = DayBook();
    book.date = date;
    int y = 0, m = 0, d = 0;
    SolarDate::SplitValue(date, y, m, d);
    QVector<DayBookRow> rows;
    if (!readEducators(db, filter, y, m, rows))
        return false;
    bool ok = false;
    const QString holiday = holidayOf(db, date, ok);
    if (!ok)
        return false;

    // Cells by (educator, start) so that each live row of the day finds its cell directly.
    QHash<quint64, DayBookCell *> cells;
    for (DayBookRow &r : rows) {
        // Every row gets all its cells with their position, even without a shift. Bounds, label
        // and the rest flag come only from an existing shift.
        for (int p = 1; p <= kPositions; ++p) {
            DayBookCell &c = r.cells[p - 1];
            c.position = p;
            if (!r.shift.exists)
                continue;
            const SlotBounds b = r.shift.bounds(p);
            c.startTime = b.start;
            c.endTime = b.end;
            c.label = r.shift.label(p);
            c.rest = r.shift.isRest(p);
            // Rest positions and positions starting at 0 get no entry, so no session is ever
            // placed in them.
            if (!c.rest && c.startTime != 0)
                cells.insert(slotKey(r.educator.id, c.startTime), &c);
        }
    }

    // The day's live rows in key order: where a slot holds more than one, the newest is shown.
    RowCursor rc;
    // With debtor marks, the students are joined for their Debit. Without them, the ninth column
    // is a constant 0, so the loop reads the same columns either way. Only active rows are read.
    const QString sql = filter.debtors ? QStringLiteral("SELECT t.zkey, t.ID, t.EducatorID, t.StartTime, t.StudentID, "
                                                        "t.StudentName, t.TransactID, t.Delay, s.Debit "
                                                        "FROM tTimeSheet t LEFT JOIN tStudents s ON s.ID = t.StudentID "
                                                        "AND t.StudentID <> 0 "
                                                        "WHERE t.Date = ? AND t.Active <> 0 ORDER BY t.zkey")
                                       : QStringLiteral("SELECT t.zkey, t.ID, t.EducatorID, t.StartTime, t.StudentID, "
                                                        "t.StudentName, t.TransactID, t.Delay, 0 FROM tTimeSheet t "
                                                        "WHERE t.Date = ? AND t.Active <> 0 ORDER BY t.zkey");
    if (!db.read(sql, {date}, &rc))
        return false;
    while (rc.next()) {
        // A row whose educator is not in the book, or whose start matches no shift position, finds
        // no cell and is skipped.
        DayBookCell *c = cells.value(slotKey(rc.number(2), rc.number(3)));
        if (!c)
            continue;
        // Rows come in zkey order, so each later row overwrites the cell and the newest one is
        // shown. moreRows records that a row was already there. Example: with two live rows in one
        // slot, the second sets moreRows and replaces the first's fields.
        c->moreRows = c->hasSession();
        c->key = rc.integer(0);
        c->rowId = rc.number(1);
        c->studentId = rc.number(4);
        c->studentName = rc.text(5);
        c->code = rc.number(6);
        c->delay = rc.number(7);
        // A row without a student is never marked as a debtor.
        c->debtor = c->studentId != 0 && rc.integer(8) > 0;
    }
    if (!rc.ok())
        return false;
    book.holiday = holiday;
    book.rows = std::move(rows);
    return true;
}

QString cellText(const DayBookCell &cell, int date, bool showId)
{
    QString text = cell.label;
    if (!cell.hasSession())
        return text;
    // A slot with more than one live row shows the newest; the mark says others lie beneath it.
    if (cell.moreRows)
        text += QStringLiteral(" (+)");
    if (cell.studentId != 0)
        text += QLatin1Char('\n')
                + (showId ? QStringLiteral("(%1) %2").arg(cell.studentId).arg(cell.studentName)
                          : cell.studentName);
    // A cancellation by the educator without a student is the educator's leave.
    const QString name = cell.code == CancelledByEducator && cell.studentId == 0
                             ? QStringLiteral("مرخصی")
                             : codeName(cell.code, date);
    if (!name.isEmpty())
        text += QLatin1Char('\n') + name;
    return text;
}

QString statusLineText(const DayBookCell &cell, int date)
{
    QString time;
    if (cell.startTime != 0)
        time = clockText(cell.startTime) + QStringLiteral(" - ") + clockText(cell.endTime);
    QString student;
    if (cell.hasSession() && cell.studentId != 0)
        student = QStringLiteral("(%1) %2 | %3")
                      .arg(cell.studentId)
                      .arg(cell.studentName, codeName(cell.code, date));
    // The separator stays even when a part is empty, so a cell without a shift or a student still
    // shows " | ".
    QString line = time + QStringLiteral(" | ") + student;
    if (cell.moreRows)
        line += QStringLiteral(" | این ساعت بیش از یک جلسه دارد؛ تازه‌ترین نشان داده شده است");
    return line;
}

quint32 cellColour(const DayBookCell &cell, bool hasShift, int activeStudentId)
{
    // The shift test comes first, so a position without a shift is grey whatever its code. A cell
    // with no session is white, and so is any code not listed here.
    if (!hasShift)
        return 0xE0E0E0;
    if (!cell.hasSession())
        return 0xFFFFFF;
    switch (cell.code) {
    case StudentAbsent:
        return 0xFFA4A6;
    case EducatorAbsent:
        return 0xFBCFFE;
    case OfficialHoliday:
    case SchoolHoliday:
        return 0xFFE4CA;
    case Booked:
        // Only the active student's own Booked session gets the deeper green; 0 means no active
        // student, so nothing matches.
        return activeStudentId != 0 && cell.studentId == activeStudentId ? 0x97FFD6 : 0xB9FFB9;
    case Held:
        return 0xC0C0C0;
    case Repairs:
        return 0xC184FF;
    case Temporary:
        return 0xFFFFD7;
    case TimeRestriction:
        return 0x9E9E9E;
    case CancelledByEducator:
        return 0xFFFF00;
    case Free:
        return 0xB3D9FF;
    case Supplementary:
        return 0x75F1FB;
    default:
        return 0xFFFFFF;
    }
}

BookCell bookCellOf(const DayBook &book, int row, int position)
{
    BookCell out;
    // A row or position out of range returns a cell with every field at its default.
    if (row < 0 || row >= book.rows.size() || position < 1 || position > kPositions)
        return out;
    const DayBookRow &r = book.rows.at(row);
    const DayBookCell &c = r.cells[position - 1];
    out.educator = r.educator;
    out.date = book.date;
    out.position = position;
    out.startTime = c.startTime;
    out.endTime = c.endTime;
    out.label = c.label;
    out.studentId = c.studentId;
    out.code = c.code;
    return out;
}

ShownSession shownSessionOf(const DayBook &book, int row, int position)
{
    ShownSession out;
    if (row < 0 || row >= book.rows.size() || position < 1 || position > kPositions)
        return out;
    const DayBookRow &r = book.rows.at(row);
    const DayBookCell &c = r.cells[position - 1];
    out.educatorId = r.educator.id;
    out.date = book.date;
    out.startTime = c.startTime;
    out.studentId = c.studentId;
    // The rest position becomes "*", which changeSessionCode leaves alone. The key and the code
    // shown become the guard of the change.
    out.cellText = c.rest ? QStringLiteral("*") : c.label;
    out.rowId = c.rowId;
    out.rowKey = c.key;
    out.code = c.code;
    return out;
}

QString deleteSessionQuestion()
{
    return QStringLiteral("در صورت حذف این جلسه اطلاعات آن قابل بازگشت نمی باشد و ممکن است باعث "
                          "ایجاد اثرات جانبی گردد، آیا مایلید این جلسه کاملا حذف گردد؟");
}

BookChange deleteShownSession(Database &db, const ShownRow &row, bool askConfirm,
                              Prompter &prompter)
{
    // Both delete rights are needed. Because the check short-circuits, a missing first right stops
    // before the second is checked.
    if (!users::require(RightDeleteSession, prompter) || !users::require(RightDeleteSession2, prompter))
        return BookChange::Refused;
    // Key 0 means the cell shows no session. This is reported before the past-date right or the
    // question is asked.
    if (row.key == 0) {
        prompter.show(14088, texts::TitleMessage, Icon::Information);
        return BookChange::Ignored;
    }
    if (isPast(row.date) && !users::require(RightDeletePast, prompter))
        return BookChange::Refused;
    if (askConfirm
        && prompter.showText(deleteSessionQuestion(), texts::TitleError, Icon::Question,
                             Buttons::YesNo)
               != Answer::Yes)
        return BookChange::Refused;
    CTimeSheetSet set(db);
    // The delete matches the key together with the student and code shown. A row changed meanwhile
    // is reported with 14088 and gives Gone; a failed write gives DatabaseError.
    const auto result = set.DeleteByKey(row.key, {{QStringLiteral("StudentID"), row.studentId},
                                                  {QStringLiteral("TransactID"), row.code}});
    if (reportWriteResult(prompter, result, 14088))
        return BookChange::Done;
    return result == RecordSet::WriteResult::Failed ? BookChange::DatabaseError : BookChange::Gone;
}

BookChange replaceSessionStudent(Database &db, const DayBook &book, int row, int position,
                                 const ActiveStudent &student, Prompter &prompter)
{
    if (!users::require(bookrights::ReplaceStudent, prompter))
        return BookChange::Refused;
    if (student.id == 0 || row < 0 || row >= book.rows.size() || position < 1
        || position > kPositions)
        return BookChange::Ignored;
    const DayBookCell &c = book.rows.at(row).cells[position - 1];
    // Only a session with a student in a shift position can change hands. Leave rows without a
    // student, rest positions and empty cells are ignored.
    if (c.startTime == 0 || c.rest || !c.hasSession() || c.studentId == 0)
        return BookChange::Ignored;
    if (prompter.show(14172, texts::TitleAlert, Icon::Question, Buttons::YesNo) != Answer::Yes)
        return BookChange::Refused;
    CTimeSheetSet set(db);
    // Only StudentID, StudentName and UserID are written. The guard refuses the change if the
    // cell's student or code changed since the book was read.
    const auto result = set.UpdateByKey(
        c.key,
        {{QStringLiteral("StudentID"), student.id},
         {QStringLiteral("UserID"), LoginState::current().userId},
         {QStringLiteral("StudentName"), student.fullName()}},
        {{QStringLiteral("StudentID"), c.studentId}, {QStringLiteral("TransactID"), c.code}});
    if (reportWriteResult(prompter, result, 14088))
        return BookChange::Done;
    return result == RecordSet::WriteResult::Failed ? BookChange::DatabaseError : BookChange::Gone;
}

} // namespace sessions
