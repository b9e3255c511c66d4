/*
 * Maps accounting reason and payment-method codes to their Persian names, and gives the fixed
 * lists, index lookups and wording that the student payment screens use. Names are found by a
 * linear scan of small constant tables, and an unknown code gets one fixed fallback name.
 * counterpartOf tells from the three IDs whether a row belongs to a student, an educator or an
 * employee, or else to the institute. The money helpers render rial amounts as formatted text in
 * rial or toman.
 */
#include "codes.h"

#include "base/number_text.h"
#include "data/tables.h"

namespace accounting {

namespace {

// A code with its UTF-16 name; the tables of these are constexpr, so they need no construction at
// run time.
struct Named {
    int code;
    const char16_t *name;
};

constexpr Named kReasons[] = {
    {Misc, u"متفرقه"},
    {MonthlySalary, u"حقوق ماهیانه"},
    {Advance, u"مساعده"},
    {RunningCosts, u"هزینه های جاری"},
    {OtherIncome, u"درآمدهای متفرقه"},
    {CitySessions, u"جلسات شهر"},
    {TheorySessions, u"جلسات تئوری"},
    {SupplementarySessions, u"جلسات تکمیلی"},
    {Tax, u"مالیات"},
    {Withdrawal, u"انصرافی"},
    {CarExpense, u"هزینه خودرو"},
    {TheoryTeaching, u"تدریس تئوری"},
    {Book, u"کتاب"},
    {CityExam, u"آزمون شهر"},
    {TheoryExam, u"آزمون تئوری"},
    {PeriodicAccount, u"حساب دوره ای"},
    {TrainingCard, u"کارت آموزشی"},
    {CardIssue, u"صدور کاردکس"},
    {CardRenewal, u"تمدید کاردکس"},
    {CardDuplicate, u"المثنی کاردکس"},
    {CardLost, u"مفقودی کاردکس"},
    {StudentTransfer, u"انتقال هنرجو"},
    {PostalReceipt, u"قبض پستی"},
};

constexpr Named kMethods[] = {
    {OtherMethod, u"غیره"},   {Cash, u"نقدی"},       {Slip, u"فیش"},
    {Cheque, u"چک"},          {CurrentAccount, u"حساب جاری"}, {CardReader, u"کارتخوان"},
    {Online, u"آنلاین"},      {CardToCard, u"کارت به کارت"},
};

// The first matching entry wins; a code found in no entry returns the fallback name, never an
// empty string.
template <std::size_t N>
QString nameIn(const Named (&table)[N], int code)
{
    for (const Named &n : table)
        if (n.code == code)
            return QString::fromUtf16(n.name);
    return QStringLiteral("نامشخص");
}

} // namespace

// Linear scan of kItemReasons, the reasons counted as the balance's separate items.
bool isItemReason(int reason)
{
    for (int r : kItemReasons)
        if (r == reason)
            return true;
    return false;
}

QString reasonName(int reason) { return nameIn(kReasons, reason); }
QString methodName(int method) { return nameIn(kMethods, method); }

// Exactly one of the three IDs must be nonzero. Otherwise, for example a student and an educator
// both set, the result keeps its default kind and id, the institute label and the bare name. With
// only studentId 57 and name A, the text becomes (57) A.
Counterpart counterpartOf(int studentId, int educatorId, int employeeId, const QString &name)
{
    const int set = (studentId != 0) + (educatorId != 0) + (employeeId != 0);
    Counterpart c;
    c.text = name;
    c.label = QStringLiteral("آموزشگاه");
    if (set != 1)
        return c;
    if (studentId != 0) {
        c.kind = Counterpart::Student;
        c.id = studentId;
        c.label = QStringLiteral("هنرجو");
    } else if (educatorId != 0) {
        c.kind = Counterpart::Educator;
        c.id = educatorId;
        c.label = QStringLiteral("مربی");
    } else {
        c.kind = Counterpart::Employee;
        c.id = employeeId;
        c.label = QStringLiteral("کارمند");
    }
    c.text = QStringLiteral("(%1) %2").arg(c.id).arg(name);
    return c;
}

Counterpart counterpartOf(const AccountingRow &row)
{
    return counterpartOf(row.StudentID, row.EducatorID, row.EmployeeID, row.Name);
}

// Built once on the first call. A list position is the index that methodCodeAt and studentReasonAt
// turn back into a code, so reordering the entries changes what those indexes mean.
const std::array<ListEntry, 6> &studentMethods()
{
    static const std::array<ListEntry, 6> list = {{{u"نقدی", Cash},
                                                   {u"فیش", Slip},
                                                   {u"چک", Cheque},
                                                   {u"کارتخوان", CardReader},
                                                   {u"آنلاین", Online},
                                                   {u"کارت به کارت", CardToCard}}};
    return list;
}

const std::array<ListEntry, 15> &studentReasons()
{
    static const std::array<ListEntry, 15> list = {{{u"جلسات تئوری", TheorySessions},
                                                    {u"جلسات شهر", CitySessions},
                                                    {u"جلسات تکمیلی (اضافه/آزاد)", SupplementarySessions},
                                                    {u"کتاب", Book},
                                                    {u"آزمون تئوری", TheoryExam},
                                                    {u"آزمون شهر", CityExam},
                                                    {u"کارت آموزش رانندگی", TrainingCard},
                                                    {u"خدمات متفرقه", Misc},
                                                    {u"انصرافی", Withdrawal},
                                                    {u"صدور کاردکس", CardIssue},
                                                    {u"تمدید کاردکس", CardRenewal},
                                                    {u"المثنی کاردکس", CardDuplicate},
                                                    {u"مفقودی کاردکس", CardLost},
                                                    {u"انتقال هنرجو", StudentTransfer},
                                                    {u"قبض پستی", PostalReceipt}}};
    return list;
}

int methodCodeAt(int index)
{
    const auto &list = studentMethods();
    // An index outside the six entries, e.g. -1, gives Cash.
    return index >= 0 && index < int(list.size()) ? list[index].code : int(Cash);
}

int studentReasonAt(int index)
{
    const auto &list = studentReasons();
    // An index outside the fifteen entries gives 0, which is not one of the listed reasons.
    return index >= 0 && index < int(list.size()) ? list[index].code : 0;
}

// Cash takes its own connective and never a number; other methods add the trimmed number only when
// it is not blank. A non-blank description is appended trimmed, and the text starts with a space
// so that it can follow a sentence.
QString transactionWording(int method, const QString &number, const QString &description)
{
    QString out;
    if (method == Cash)
        out = QStringLiteral(" بطور ") + methodName(method);
    else if (number.trimmed().isEmpty())
        out = QStringLiteral(" طی ") + methodName(method);
    else
        out = QStringLiteral(" طی ") + methodName(method) + QStringLiteral(" به شماره ") + number.trimmed();
    if (!description.trimmed().isEmpty())
        out += QLatin1Char(' ') + description.trimmed();
    return out;
}

// Zero gives an empty string. Otherwise the toman value is the rial amount divided by 10 with
// integer division, e.g. 12345 rial gives 1234 toman.
QString tomanText(qint64 rial)
{
    if (rial == 0)
        return QString();
    return numbertext::format(rial / 10) + QStringLiteral(" تومان");
}

// Unlike tomanText, zero is not special-cased and is formatted like any other amount.
QString rialText(qint64 rial) { return numbertext::format(rial) + QStringLiteral(" ریال"); }

} // namespace accounting
