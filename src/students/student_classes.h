#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>

// Licence classes and categories of a student, stored in tStudents.MilitaryStatus. The fourteen
// entries keep the order of the registration window's list; the category codes are 0, 1, 2, 4, 8
// and 16, the licence classes 20 to 33.
namespace students {

struct LicenceClass {
    QString entry;     // the text of the list entry (as shown, blanks included)
    int code;          // the value of MilitaryStatus
    QString feePrefix; // prefix of the class's price settings ("P1", "MO", ...; "" for the general ones)
    bool hasTheory;    // false for the free category: no theory fee
};

const QVector<LicenceClass> &licenceClasses();
// The index of the entry with that code, or -1 for a code no entry has.
int classIndexOf(int code);
// The entry's text without its surrounding blanks; empty for an unknown code.
QString className(int code);
// The codes of the period-and-class filter's list (the first ten entries).
QVector<int> periodFilterCodes();

// The fees a class gives a new choice: the hourly price of practical training and the total
// theory price, read from the settings under the class's prefix (0 when missing); no theory fee
// for a class without theory.
struct ClassFees {
    qint64 hourly = 0;
    qint64 theory = 0;
    bool theoryEnabled = true;
};
ClassFees classFees(int index);

} // namespace students
