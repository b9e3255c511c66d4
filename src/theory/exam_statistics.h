#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

class Database;

// Exam statistics: the educator evaluation, the institute evaluation and the acceptance report,
// each read with one grouped query per table over a day range.
namespace theory {

// Twelve counters of a set of exam rows: passed / failed, first attempt / retry, man / woman.
struct ExamSummary {
    enum : int {
        PassFirstMan, PassFirstWoman, PassFirst,
        PassRetryMan, PassRetryWoman, PassRetry,
        FailFirstMan, FailFirstWoman, FailFirst,
        FailRetryMan, FailRetryWoman, FailRetry,
    };
    std::array<quint32, 12> n{};

    // Counts `count` rows of one kind; the totals (2, 5, 8, 11) follow.
    void add(bool passed, bool retry, bool male, quint32 count = 1);
    quint32 operator[](int i) const { return n[size_t(i)]; }
};

// a * 100 / b truncated; 0 when b is 0.
quint32 percent(quint32 a, quint32 b);
// percent(a, b) followed by "%".
QString percentText(quint32 a, quint32 b);

// A range both of whose ends are days of the calendar, from not after to.
bool isValidRange(int from, int to);

// ---- educator evaluation ---------------------------------------------------------------------

struct EducatorScore {
    int id = 0;
    QString name; // first name, blank, family name
    bool male = false;
    ExamSummary s;
    quint32 firstPercent = 0;
    quint32 retryPercent = 0;
    bool weak = false;
};

struct SexTotals {
    quint32 educators = 0, weak = 0;
    quint32 firstExams = 0, firstPasses = 0, retryExams = 0, retryPasses = 0;
};

struct EducatorEvaluation {
    QVector<EducatorScore> rows; // active educators in order of ID
    SexTotals women, men;
};

// Weak: first-attempt percentage strictly below the threshold of the educator's sex (an educator
// without exams is 0%). An invalid or reversed range gives an empty evaluation at once.
bool evaluateEducators(Database &db, int from, int to, int weakMan, int weakWoman, EducatorEvaluation *out);

// The grid texts: ten columns a row, and the two total rows (women, men) of eight columns.
QStringList educatorHeaders();
QStringList educatorCells(const EducatorScore &row, int index);
QStringList educatorTotalHeaders();
QStringList educatorTotalCells(const SexTotals &t);

// ---- institute evaluation --------------------------------------------------------------------

struct DayScore {
    int date = 0;
    ExamSummary theory;
    ExamSummary practical;
};

struct InstituteEvaluation {
    QVector<DayScore> days; // every day of the range, days without exams included
    ExamSummary theory;     // range totals
    ExamSummary practical;
};

bool evaluateInstitute(Database &db, int from, int to, InstituteEvaluation *out);

QStringList instituteHeaders();
QStringList instituteCells(const DayScore &day, int index);

// ---- forms -----------------------------------------------------------------------------------

struct FormHeader {
    QString instituteName;
    QString instituteShortName;
    QString timeDate;
    int from = 0;
    int to = 0;
};

// The educator evaluation form: every placeholder filled, names escaped, the weak educators
// numbered from 1 into "[WeakEdu-n]" and the places left over (0..99) emptied.
QString educatorForm(const QString &templateText, const FormHeader &header, const EducatorEvaluation &e,
                     int weakMan, int weakWoman);

// Registrations and record cards of a range, by sex, for the institute form.
struct RegistrationCounts {
    quint32 regMen = 0, regWomen = 0, cardexMen = 0, cardexWomen = 0;
};
bool countRegistrations(Database &db, int from, int to, RegistrationCounts *out);

QString instituteForm(const QString &templateText, const FormHeader &header, const InstituteEvaluation &e,
                      const RegistrationCounts &reg);

// ---- acceptance report -----------------------------------------------------------------------

enum class Stage { Theory = 0, Educator = 1, HeadEducator = 2, Final = 3 };
QString stageName(Stage stage);

struct AcceptedStudent {
    int id = 0;
    QString name, family, fatherName, nationalId;
    int date = 0;
    bool male = false;
};

// Students whose stage flag is set with its date in the range, by date then code.
bool acceptedStudents(Database &db, Stage stage, int from, int to, QVector<AcceptedStudent> *out);

} // namespace theory
