#pragma once
#include "data/tables.h"
#include "student_status.h"

#include <QString>
#include <QVector>

struct ReportPaths;

// The student's paper forms: the form list of the status page, which template each form takes
// for the student's licence class, the contract prices, and the builders of the contract, the
// record card and the practical-skill sheet. Every plain value is escaped (and a "[" in it can
// never become a placeholder); only the session tables and the register-row line are HTML.
namespace students {

// One code per form, shared by the list and the builders.
enum class StudentForm {
    RecordCard = 8,
    RecordCardBothSides = 10,
    NationalContract = 16,
    ProvincialContract = 18,
    Coupons = 64,
    Statement = 128,
    SkillSheet = 1024,
};

struct FormEntry {
    QString text;
    StudentForm form;
};
// The six entries of the form list, in their order.
const QVector<FormEntry> &formList();

// What steers the template choice.
enum class ClassKind { Ordinary, Grade1, Grade2, Motorcycle, Special };
ClassKind classKind(int classCode);

// The template file (in the template folder) and the output file of a form for a class; empty
// for the forms built elsewhere (statement, coupons).
QString formTemplatePath(const ReportPaths &paths, StudentForm form, int classCode);
QString formOutputPath(const ReportPaths &paths, StudentForm form);

// The contract's prices from the per-class fee settings: a licence class with its own prices
// (grade 1, grade 2, motorcycle, the special classes) takes them, every other the general ones.
struct ContractPrices {
    qint64 excHourPrice = 0, excDuration = 0, excTotalPrice = 0;
    qint64 theoHourPrice = 0, theoDuration = 0, theoTotalPrice = 0;
    qint64 totalPrice = 0;
};
QString pricePrefix(int classCode);
ContractPrices contractPrices(int classCode);

struct InstituteInfo {
    QString name, province, city, managerName, managerJob, managerTitle, address, tel;
};
// From the installation (the name) and the settings.
InstituteInfo instituteInfo();

// The settings that shape the forms.
struct FormOptions {
    bool timeOnAgree = false;       // TimeOnAgree
    bool theoryOnAgree = false;     // TheSesOnAgree
    bool practicalOnAgree = false;  // ExcSesOnAgree
    bool timeOnCard = false;        // TimeOnStdCard
    bool indicatorOnCard = false;   // ShowIndicatorOnKarnameh
    bool practicalOnCard = false;   // ExcSesOnKarnameh
    bool theoryOnCard = false;      // TheoSesOnKarnameh
};
FormOptions formOptions();

struct FormInput {
    StudentRow student;
    InstituteInfo institute;
    ContractPrices prices;
    FormOptions options;
    QVector<TheoryLine> theory;
    QVector<sessions::SessionListRow> practical;
    int today = 0;     // yyyymmdd
    QString time;      // "hh:mm:ss"
    QString photoUrl;  // the photo, or the empty frame picture
};
FormInput formInput(const StudentStatus &status, int today, const QString &time, const QString &photoUrl);

// The highest number of the numbered session placeholders: anything left up to it is blanked.
constexpr int kMaxNumbered = 100;
constexpr int kTheoryOnContract = 12;

QString buildContract(const QString &templateText, const FormInput &in);
QString buildRecordCard(const QString &templateText, const FormInput &in);
QString buildSkillSheet(const QString &templateText, const FormInput &in);

} // namespace students
