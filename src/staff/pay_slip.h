#pragma once
#include <QString>

struct EducatorRow;

// The educator's printed pages: the pay slip of a month and the settlement form.
namespace staff {

struct MonthWork;

struct SlipHeader {
    QString instituteName;
    QString createdAt;  // the date and time the slip is made
    QString monthText;  // the month and year of the slip
};

// "[title]" of the pay slip.
QString paySlipTitle();
// The month of a slip as it is printed: the month's name and the year ("مهر 1405").
QString salaryMonthText(int year, int month);

// The pay slip's template with every placeholder filled from the month's work, amounts with
// separators, names escaped. The print variant shows the empty hours where the shown slip has
// the extra hours.
QString fillPaySlip(QString templateText, const MonthWork &work, const EducatorRow &educator,
                    const SlipHeader &header, bool printVariant);

// The settlement form: the educator's record and today's date.
QString fillSettlementForm(QString templateText, const EducatorRow &educator, const QString &instituteName,
                           const QString &timeDate, const QString &today);

} // namespace staff
