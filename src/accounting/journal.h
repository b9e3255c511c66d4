#pragma once
#include "ledger_sums.h"

#include "data/tables.h"

#include <QString>
#include <QStringList>
#include <QVector>

class Database;
class Prompter;

// "جدول دریافتی ها و پرداختی ها": the rows of tAccounting of a day, month or year, narrowed by
// counterpart, person, reason, direction and method, with the received and paid totals.
namespace accounting {

struct JournalFilter {
    int year = 0;  // 0: every year
    int month = 0; // 0: every month
    int day = 0;   // 0: every day
    // Whose documents. Each row belongs to exactly one counterpart, the one its label names:
    // one person column set names that person's kind, none or several name the school.
    enum Party { AllParties, Students, Educators, Employees, School, Cars, Users };
    Party party = AllParties;
    int personId = 0; // the chosen person (or car, or user) of the party; 0 for all
    int reason = 0;   // 0: every reason
    enum Ledger { General, ReceivedOnly, PaidOnly };
    Ledger ledger = General;
    int method = 0; // 0: every method
    enum Sort { ByDate, ByAmount, ByDirection, ByReason };
    Sort sort = ByDate;
};

// The condition of the filter with its values bound. onlyUser, when not 0, keeps the rows that
// user entered (a user without right 93 sees nothing else).
LedgerFilter journalCondition(const JournalFilter &filter, int onlyUser);
// The ORDER BY list of a sort (one of four fixed texts).
QString journalOrder(JournalFilter::Sort sort);
// The user whose rows alone the current user may see: his own ID without right 93, else 0.
int journalUserRestriction();

// The lists of the window and the codes they stand for, in list order after "همه".
const QVector<QPair<QString, int>> &journalReasons();
const QVector<QPair<QString, int>> &journalMethods();
QStringList journalPartyNames(bool withUsers); // "همه", "هنرجویان", ... ("کاربران" last)
QStringList monthNames();                      // "فروردین" .. "اسفند"
// The year list: 1384 up to this year or the latest year a document is dated in, whichever is
// later (the list grows with the calendar).
QVector<int> journalYears(int currentYear, int latestDocumentYear);
// The year of the latest document (0 when there is none).
bool latestDocumentYear(Database &db, int *year);

// The "نام" list of a counterpart: its people (or cars, or users) as "(ID) Name Family", students,
// educators and employees by family, name and number, cars by number, users by user name. The
// school and "همه" have no list.
struct JournalPerson {
    int id = 0;
    QString label;
};
bool partyListsPersons(JournalFilter::Party party);
// False on a database error; empty for a counterpart without a list.
bool journalPersons(Database &db, JournalFilter::Party party, QVector<JournalPerson> *out);

// The grid's title: the ledger's title, with the counterpart's suffix when one is chosen.
QString journalTitle(const JournalFilter &filter);
// The filter in words for the printed page; personText is the chosen person as listed.
QString journalFilterText(const JournalFilter &filter, const QString &personText);

struct JournalEntry {
    int number = 0; // running number from 1 in the list's order
    qint64 key = 0; // tAccounting.zkey: the row the screen acts on
    AccountingRow row;
};

struct Journal {
    QVector<JournalEntry> entries;
    DirectionTotals totals; // of every row the condition selects (SQL aggregate)
};

// Reads the rows and their totals. False on a database error.
bool readJournal(Database &db, const JournalFilter &filter, int onlyUser, Journal *out);

// The grid's columns and one row's texts (the printed table uses the same ones).
QStringList journalHeader();
QStringList journalCells(int number, const AccountingRow &row);

// The journal's printed page (accrep): every placeholder filled; table is the finished HTML
// table of the listed rows; the other values are escaped here.
struct JournalPage {
    QString instituteName;
    QString subject;
    QString subtitle;
    QString filterText;
    QString timeDate;
    QString logoUrl;
    QString table;
    DirectionTotals totals;
};
QString fillJournalReport(QString templateText, const JournalPage &page);

// "نمایش و چاپ سند مالی": one row as the document view shows it, and its printed page
// (TransRep).
struct DocumentView {
    QString date, time, party, name, direction, reason, method, number, description, amount;
};
DocumentView documentView(const AccountingRow &row);
struct DocumentPage {
    QString instituteName;
    QString instituteAddress;
    QString operatorName;
    QString importantNote;
    QString logoUrl;
    QString timeDate;
};
QString fillDocumentPage(QString templateText, const AccountingRow &row, const DocumentPage &page);

// Deletes the document shown: right 83 first (14062), then a document inside the closed
// financial period is refused (14160), then question 14004 naming the document; the row with
// that key goes only while it still holds the values shown (14090 when it went meanwhile, a note
// when it changed).
enum class DeleteResult { NotAttempted, Deleted, Stale, Failed };
DeleteResult deleteDocument(Database &db, Prompter &prompter, qint64 key, const AccountingRow &shown);

} // namespace accounting
