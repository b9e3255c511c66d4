/*
 * Holds the fixed table of licence classes and student categories and answers lookups on it: from
 * a code to an index or a trimmed name, the codes of the first ten entries for the period filter,
 * and a class's fees read from the settings under its price prefix. The table is built once, on
 * first use, and handed out by reference, so an index a caller keeps stays valid for the whole
 * run.
 */
#include "student_classes.h"

#include "base/settings.h"

namespace students {

const QVector<LicenceClass> &licenceClasses()
{
    static const QVector<LicenceClass> list = {
        {QStringLiteral("پایه 1"), 20, QStringLiteral("P1"), true},
        {QStringLiteral("پایه 2"), 22, QStringLiteral("P2"), true},
        {QStringLiteral("پایه 3"), 24, QString(), true},
        {QStringLiteral("موتور سیکلت"), 26, QStringLiteral("MO"), true},
        {QStringLiteral("آزاد"), 1, QString(), false},
        {QStringLiteral("ب 1 "), 0, QString(), true},
        {QStringLiteral("ب 2"), 16, QString(), true},
        {QStringLiteral("دانشجویی"), 2, QString(), true},
        {QStringLiteral("سازمانی"), 4, QString(), true},
        {QStringLiteral("وابسته"), 8, QString(), true},
        {QStringLiteral("ویژه سبک"), 30, QStringLiteral("V"), true},
        {QStringLiteral("ویژه نیمه سنگین"), 31, QStringLiteral("VSW"), true},
        {QStringLiteral("ویژه سنگین"), 32, QStringLiteral("VW"), true},
        {QStringLiteral("ویژه فوق سنگین"), 33, QStringLiteral("VHW"), true},
    };
    return list;
}

// A linear search over the fourteen entries; every code in the table is distinct, so the first
// match is the only one.
int classIndexOf(int code)
{
    const QVector<LicenceClass> &list = licenceClasses();
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).code == code)
            return i;
    return -1;
}

QString className(int code)
{
    const int i = classIndexOf(code);
    return i < 0 ? QString() : licenceClasses().at(i).entry.trimmed();
}

QVector<int> periodFilterCodes()
{
    QVector<int> out;
    for (int i = 0; i < 10; ++i)
        out.append(licenceClasses().at(i).code);
    return out;
}

ClassFees classFees(int index)
{
    ClassFees fees;
    // An index out of range gives the struct's defaults: zero fees with theory enabled.
    if (index < 0 || index >= licenceClasses().size())
        return fees;
    const LicenceClass &c = licenceClasses().at(index);
    fees.hourly = settings::number(c.feePrefix + QStringLiteral("ExcHourPrice"));
    fees.theoryEnabled = c.hasTheory;
    fees.theory = c.hasTheory ? settings::number(c.feePrefix + QStringLiteral("TheoTotalPrice")) : 0;
    return fees;
}

} // namespace students
