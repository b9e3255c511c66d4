#pragma once
#include <QString>
#include <QVector>

struct EducatorRow;
class Database;
class Prompter;

// The educator's documents that run out: insurance, car inspection and the educator card. A
// document is expiring from `window` days before its date, and stays so once expired; an unset
// (0) or impossible date never warns.
namespace staff {

enum class Document { Insurance, Inspection, EducatorCard };

struct ExpiringDocument {
    Document kind;
    int date = 0;          // the document's end date
    int daysLeft = 0;      // negative once it has expired
    bool expired() const { return daysLeft < 0; }
};

constexpr int kExpiryWindowDays = 30;

// The educator's documents that end within `window` days of today (inclusive) or have ended, in
// the order insurance, inspection, card.
QVector<ExpiringDocument> expiringDocuments(const EducatorRow &row, int today, int window = kExpiryWindowDays);

// The warning's first line for a document ("بیمه نامه مربی با مشخصات زیر در حال ابطال است:"...).
QString documentWarning(Document kind);
// The warning's title, "ابطال مدرک مربی".
QString documentWarningTitle();

// One warning per expiring document of the educator: the document's line, then the number and
// the name. Shown after an educator is added or edited.
void warnExpiringDocuments(Prompter &prompter, const EducatorRow &row, int today, int window = kExpiryWindowDays);

// Every document of the school's active educators that ends within the window or has ended,
// ordered by date. Educators who no longer work (Active off) are left out: their lapsed papers
// are nothing the office must act on.
struct DocumentAlert {
    int educatorId = 0;
    QString name; // first name and family
    ExpiringDocument document;
};
bool expiringDocumentsOfSchool(Database &db, int today, QVector<DocumentAlert> *out, int window = kExpiryWindowDays);
// The document's name as the alert list shows it ("بیمه نامه", "معاینه فنی", "کارت مربیگری").
QString documentName(Document kind);

// The alert list opens by itself at login once a day at most: after the user has asked not to
// see it again today, it waits for the next day (the command still opens it any time).
bool documentAlertsDueToday(int today);
bool setDocumentAlertsSeen(int today);

} // namespace staff
