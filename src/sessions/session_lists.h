#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

class Database;

// The session lists: every session of one student, and the sessions of the school or of one
// educator in a month (or a day of it). Each row carries its key, so that a delete or a code
// change from a list acts on exactly the row shown.
namespace sessions {

struct SessionListRow {
    int line = 0; // 1-based position in the list read
    qint64 key = 0;
    int id = 0;
    int studentId = 0;
    QString studentName;
    int educatorId = 0;
    QString educatorName; // first name and family; empty when the educator is unknown
    int date = 0;
    int startTime = 0;
    int endTime = 0;
    int code = 0;
    bool active = true;

    // "8:00-10:00".
    QString timeText() const;
    // "(ID) StudentName".
    QString studentLabel() const;
};

// The student list: by date ("date, starttime, educatorid, transactid DESC") or grouped by code
// ("transactid DESC, date, starttime, educatorid").
enum class StudentSessionOrder { ByDate, ByCode };
QStringList studentSessionOrderTexts();
bool readStudentSessions(Database &db, int studentId, StudentSessionOrder order,
                         QVector<SessionListRow> &rows);
// Rows of code Booked, Held, StudentAbsent or Supplementary.
int effectiveCount(const QVector<SessionListRow> &rows);
// "تعداد جلسات موثر: n / تعداد کل جلسات: m".
QString studentListFooter(const QVector<SessionListRow> &rows);

// The educators' list: a year and month (month 0: the whole year), optionally a day and a start
// time, with or without the cancelled sessions, less one code, for one educator or all (0).
struct SessionListFilter {
    int year = 0;
    int month = 0;
    int day = 0;
    int startTime = 0;
    bool showCancelled = false;
    int excludedCode = 0;
    int educatorId = 0;
};
enum class SessionListOrder { DateStart, EducatorStartDate, StudentStart, Id, StartDate };
QStringList sessionListOrderTexts();
bool readSessionList(Database &db, const SessionListFilter &filter, SessionListOrder order,
                     QVector<SessionListRow> &rows);

} // namespace sessions
