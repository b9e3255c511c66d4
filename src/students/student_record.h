#pragma once
#include "base/outcome.h"
#include "calendar/solar_date.h" // acceptDate, used by the registration window
#include "data/tables.h"

#include <QString>
#include <memory>

class Database;
class Prompter;

namespace students {
class PendingPhoto;
}

// Registering a student and editing the record: the code proposal, the checks in their order, the
// row written with the columns the registration window owns, and the student's name copied into
// the rows of other tables that carry it. Each rule shows its own messages through the Prompter;
// a refusal changes nothing and names the field the window should select.
namespace students {

struct Cleaned;

enum class Field { None, Code, NationalId, Dates, BirthDate, Name };

using Outcome = FormOutcome<Field>;

// What the registration window shows and writes. Dates are the typed "yyyy/mm/dd" texts
// (empty or "____/__/__" for none).
struct StudentFields {
    int id = 0;
    QString name, family, fatherName;
    QString tel, cellPhone, neccTel;
    QString address, restAdd;
    QString identyNum, idExpCity, birthCity, eduDegree;
    QString nationalId, zipCode, indexId, rahgoshaId, agreeId;
    QString description;
    QString birthDate, regDate, rahgoshaDate, agreeDate;
    bool male = false;
    bool active = true;
    qint64 hourFee = 0;
    qint64 theoryFee = 0;
    int classCode = 0;  // MilitaryStatus, kept as stored when it is no class of the list
    QString photo;      // URL: the photo's file name in the photo folder
    QString newPhoto;   // a picture chosen in the window, copied into the photo folder on saving
    bool removePhoto = false; // the photo is to go (editing)
};

// The text refusing a code that is not a positive number (not numbered).
QString badCodeText();

// The code proposed for a new student: one more than the largest code of the main and the
// archive tables, at least 1000. 0 when a table cannot be read.
int proposeCode(Database &main, Database *archive);
// The contract number AutoAgreeNum gives a code: code + AutoAgreeDiff.
QString contractNumber(int code, qint64 difference);
// Adult from the day after the 18th birthday (both dates yyyymmdd).
bool isAdult(int birthDate, int today);

// A new student's fields: the proposed code, the general fees, the contract number and date as
// AutoAgreeNum / AutoAgreeDate say, today's registration date, active, female.
StudentFields newStudent(Database &main, Database *archive);

// Registration ("تائید" of the create window): the checks in order (code not positive, code used
// here 14069, code in the archive 14134, national code used 14077, dates 14003, under age 14176
// asked), then same name here 14146 and in the archive 14147 asked; then the code, the archive
// and the national code are checked again and the row written in one transaction under the
// students lock, so that two workstations registering at once never store one code twice.
// idOut receives the code stored.
Outcome registerStudent(Database &main, Database *archive, Prompter &prompter,
                        const StudentFields &fields, int *idOut = nullptr);

// Editing one student: the row is read when the window opens; saving writes only the columns the
// window owns that were changed, each guarded by the value read, and copies a changed name or
// sex into the sessions, the accounting rows and both exam lists in the same transaction.
class StudentEditor
{
public:
    StudentEditor(Database &main, Database *archive);
    ~StudentEditor();

    // Reads the student with that code; false when there is none (or the table cannot be read).
    bool open(int id);
    const StudentFields &fields() const { return m_fields; }
    const StudentRow &row() const;

    // The checks of editing (code in the archive, dates, age), then the write. A change another
    // user made meanwhile to one of the same columns is reported and nothing is written.
    Outcome save(Prompter &prompter, const StudentFields &fields);
    // True when the last save met a row another user changed or deleted meanwhile: fields() then
    // holds what is stored now.
    bool lastSaveConflicted() const { return m_conflict; }

private:
    Outcome write(Prompter &prompter, const Cleaned &cleaned, const StudentRow &before, PendingPhoto &photo);

    Database &m_main;
    Database *m_archive;
    std::unique_ptr<CStudentsSet> m_set;
    StudentFields m_fields;
    bool m_conflict = false;
};

// The fields of a row (dates as yyyy/mm/dd, empty when 0).
StudentFields fieldsOf(const StudentRow &row);

} // namespace students
