#pragma once
#include "theory/exam_lists.h"
#include "theory/post_list.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// The printed pages of the exam lists. Every value typed by a person or taken from a record is
// escaped; tables that hold names are built from escaped cells and sealed against later
// placeholders.
namespace theory {

// The three signatories of the practical list, kept in the settings.
struct Signatories {
    QString examinerTitle, examinerName, examinerFamily;     // Azmoon*
    QString expertTitle, expertName, expertFamily;           // Azmayesh*
    QString compilerName, compilerFamily;                    // Opr*
};
Signatories readSignatories();
bool writeSignatories(const Signatories &s);

struct ListPageHeader {
    QString instituteName;
    QString timeDate; // date " - " time
    int date = 0;
    QString listName;
};

// The participants grid as the practical list shows it (header row first); results shown or not.
QList<QStringList> practicalGrid(const QVector<ExamRow> &rows, bool showResults);
// The theory list's grid: "آقای "/"خانم " before names, " بار اول" / " بار n", " قبول" / " مردود".
QList<QStringList> theoryGrid(const QVector<ExamRow> &rows, bool showResults);

// The practical office form (1051): "[InstName]", "[FormName]", "[Date]", "[ListName]",
// "[ExpDate]", "[Name1]".."[Name3]", "[ListTable]" and "[Footer]" (three signature cells).
QString practicalOfficeForm(const QString &templateText, const ListPageHeader &h, const Signatories &s,
                            const QVector<ExamRow> &rows);
// The second practical form (stdexclist): "[tablelist]", "[instituename]", "[subject]",
// "[subtitle]", "[timedate]", "[title1]", "[title2]", "[name1]", "[name2]", "[oprname]".
QString practicalListForm(const QString &templateText, const ListPageHeader &h, const Signatories &s,
                          const QVector<ExamRow> &rows);
// The theory form (1050): as the office form with "[degree]" and two signature cells.
QString theoryListForm(const QString &templateText, const ListPageHeader &h, const QVector<ExamRow> &rows);

struct ScoreStudent {
    int id = 0;
    QString name, family, nationalId, fatherName;
};
bool readScoreStudent(Database &db, int studentId, ScoreStudent *out);
// The score form of one student (1053).
QString scoreForm(const QString &templateText, const QString &instituteName, const QString &timeDate,
                  int date, const ScoreStudent &s);

// The post list form (1054): "[InstName]", "[Date]", "[logopath]", "[ListTable]", "[TimeDate]".
QString postListForm(const QString &templateText, const QString &instituteName, const QString &timeDate,
                     int date, const QString &logoPath, const QVector<PostRow> &rows);

} // namespace theory
