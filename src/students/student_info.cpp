/*
 * Turns a student row into editable lines of caption and display text, and turns edited lines back
 * into typed column values for one guarded update. studentInfoLines walks the schema's columns in
 * order, picks each column's kind with kindOf and formats its value with textOf. saveStudentInfo
 * rebuilds the same lines from the shown row and compares them index by index with the edited
 * ones, so both lists must follow the same schema order. Only changed editable lines are parsed
 * with valueOf, and the first one that fails stops the save before anything is written. The shown
 * values go into a guard map beside the new ones.
 */
#include "student_info.h"

#include "base/number_text.h"
#include "base/persian_text.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "data/database.h"

#include <QHash>

namespace students {

namespace {

// How a column's value is shown and read back, chosen per column by kindOf; textOf and valueOf
// both switch on it, so each edited text is read back under the rule that formatted it.
enum class Kind { Text, Number, Date, Money, Sex, YesNo };

// One pair of column name and caption; when the table is built, the column is read as Latin-1 and
// the caption as UTF-8.
struct Caption {
    const char *column;
    const char *caption;
};

// The captions of the lines, in the order of the table's columns.
const QHash<QString, QString> &captions()
{
    // Built once on the first call by the lambda; a function-local static is initialised
    // thread-safely in C++11 and later.
    static const QHash<QString, QString> c = [] {
        const Caption list[] = {
            {"ID", "کد"}, {"Name", "نام"}, {"Family", "نام خانوادگی"}, {"Tel", "تلفن"}, {"CellPhone", "تلفن همراه"},
            {"NeccTel", "تلفن ضروری"}, {"Address", "نشانی"}, {"IdentyNum", "شماره شناسنامه"}, {"IDExpCity", "محل صدور"},
            {"BirthCity", "محل تولد"}, {"BirthDate", "تاریخ تولد"}, {"EduDegree", "تحصیلات"}, {"FatherName", "نام پدر"},
            {"Sex", "جنسیت"}, {"Active", "فعال"}, {"RestAdd", "نشانی محل قرار"}, {"RegDate", "تاریخ ثبت نام"},
            {"Debit", "بدهکار"}, {"Credit", "بستانکار"}, {"AmountFee", "هزینه هر ساعت عملی"}, {"NationalID", "کد ملی"},
            {"ZipCode", "کد پستی"}, {"IndexID", "ردیف دفتر"}, {"RahgoshaID", "شماره راهگشا"}, {"RahgoshaDate", "تاریخ راهگشا"},
            {"AgreeID", "شماره قرارداد"}, {"AgreeDate", "تاریخ قرارداد"}, {"URL", "عکس"}, {"eMail", "پست الکترونیک"},
            {"Married", "متاهل"}, {"TheoryFee", "هزینه کل تئوری"}, {"Description", "توضیحات"}, {"PhotoFilePath", "مسیر عکس"},
            {"ClassID", "کلاس تئوری"}, {"MilitaryStatus", "کد پایه"}, {"AcptTheoryDate", "تاریخ امتحان تئوری"},
            {"AcptEduDate", "تاریخ امتحان مربی"}, {"AcptHeadEduDate", "تاریخ امتحان سرمربی"}, {"AcptFinalDate", "تاریخ امتحان نهایی"},
            {"TSAllow", "مجاز به انتخاب ساعت"}, {"AcptTheory", "قبولی تئوری"}, {"AcptEdu", "قبولی مربی"},
            {"AcptHeadEdu", "قبولی سرمربی"}, {"AcptFinal", "قبولی نهایی"}, {"MainEduID", "کد مربی اصلی"},
            {"ExcRetry", "تکرار امتحان عملی"}, {"TheoRetry", "تکرار امتحان تئوری"},
        };
        // A column listed twice would keep its last caption, since QHash::insert replaces the
        // value.
        QHash<QString, QString> h;
        for (const Caption &x : list)
            h.insert(QString::fromLatin1(x.column), QString::fromUtf8(x.caption));
        return h;
    }();
    return c;
}

// Sex is matched by name before the type, so it shows as a word rather than a number or yes/no.
// Any other type not listed falls to the name: a column ending in Date, such as BirthDate or
// RahgoshaDate, is a Date, and everything else is a Number.
Kind kindOf(const schema::Column &c)
{
    const QString name = QString::fromLatin1(c.name);
    if (name == QLatin1String("Sex"))
        return Kind::Sex;
    switch (c.type) {
    case schema::Type::Text:
        return Kind::Text;
    case schema::Type::Money:
        return Kind::Money;
    case schema::Type::Bool:
        return Kind::YesNo;
    default:
        return name.endsWith(QLatin1String("Date")) ? Kind::Date : Kind::Number;
    }
}

// A Date of 0 means no date and shows empty; Sex and YesNo take any non-zero value as the first
// word. Number and Money read the value as 64-bit, and Text returns the variant's own string.
QString textOf(Kind kind, const QVariant &v)
{
    switch (kind) {
    case Kind::Date:
        return v.toInt() == 0 ? QString() : SolarDate::ToText(v.toInt());
    case Kind::Money:
        return numbertext::format(v.toLongLong());
    case Kind::Sex:
        return v.toInt() != 0 ? QStringLiteral("آقا") : QStringLiteral("خانم");
    case Kind::YesNo:
        return v.toInt() != 0 ? QStringLiteral("بلی") : QStringLiteral("خیر");
    case Kind::Number:
        return QString::number(v.toLongLong());
    case Kind::Text:
        break;
    }
    return v.toString();
}

// The value of a typed text, or an invalid QVariant when the column cannot take it.
QVariant valueOf(Kind kind, const QString &column, const QString &typed)
{
    // Digits are normalised and outer whitespace trimmed for parsing, but the Text case stores the
    // typed text as given.
    const QString t = normalizeDigits(typed).trimmed();
    switch (kind) {
    case Kind::Date: {
        int v = 0;
        return acceptDate(t, &v) ? QVariant(v) : QVariant();
    }
    case Kind::Money: {
        // An empty money line counts as 0, and a negative amount is refused even when it parses.
        const numbertext::TypedMoney v = numbertext::parseMoney(t.isEmpty() ? QStringLiteral("0") : t);
        return v.ok() && v.value >= 0 ? QVariant(v.value) : QVariant();
    }
    case Kind::Sex:
        if (t == QStringLiteral("آقا"))
            return 1;
        return t == QStringLiteral("خانم") ? QVariant(0) : QVariant();
    case Kind::YesNo:
        if (t == QStringLiteral("بلی"))
            return 1;
        return t == QStringLiteral("خیر") ? QVariant(0) : QVariant();
    case Kind::Number: {
        bool ok = false;
        // Empty means 0, and the accepted range is 0 to the largest 32-bit signed int; for example
        // -1 or 3000000000 yields an invalid QVariant.
        const qint64 v = (t.isEmpty() ? QStringLiteral("0") : t).toLongLong(&ok);
        return ok && v >= 0 && v <= 2147483647 ? QVariant(v) : QVariant();
    }
    case Kind::Text:
        break;
    }
    Q_UNUSED(column);
    // Text is kept untrimmed and refused only when it is longer than schema::kTextLength.
    return typed.size() <= schema::kTextLength ? QVariant(typed) : QVariant();
}

} // namespace

// Gives one line per schema column in table order. The caption falls back to the column name when
// captions() has none, and the text comes from the row's value at the same index.
QVector<InfoLine> studentInfoLines(const StudentRow &row)
{
    const schema::Table &table = StudentRow::schemaTable();
    QVector<InfoLine> lines;
    for (int i = 0; i < int(table.columns.size()); ++i) {
        const schema::Column &c = table.columns.at(i);
        const QString name = QString::fromLatin1(c.name);
        // The code is never edited; the name and sex are edited in the registration window, which
        // copies them into the other tables.
        const bool editable = name != QLatin1String("ID") && name != QLatin1String("Name") &&
                              name != QLatin1String("Family") && name != QLatin1String("Sex");
        lines.append({name, captions().value(name, name), textOf(kindOf(c), row.valueOf(i)), editable});
    }
    return lines;
}

// The lines are rebuilt from shown to get the texts to compare against, so a line counts as
// changed only when its text differs from how the stored value was displayed.
Outcome saveStudentInfo(Database &db, Prompter &prompter, qint64 key, const StudentRow &shown,
                        const QVector<InfoLine> &lines, int *badLine)
{
    const schema::Table &table = StudentRow::schemaTable();
    const QVector<InfoLine> before = studentInfoLines(shown);
    QVariantMap values;
    QVariantMap guard;
    // Starts from the stored amounts so that the both-set check below also sees an amount that was
    // not edited; for example, a stored Debit of 500 with an edited Credit of 200 is refused.
    qint64 debit = shown.Debit;
    qint64 credit = shown.Credit;
    // Lines are paired by index, so they must come in the order studentInfoLines gave. Lines past
    // the end of the shorter list are ignored, and so is a line that either list marks as not
    // editable.
    for (int i = 0; i < lines.size() && i < before.size(); ++i) {
        const InfoLine &line = lines.at(i);
        if (!line.editable || !before.at(i).editable || line.text == before.at(i).text)
            continue;
        // A line naming a column the table lacks is skipped rather than refused.
        const int column = table.indexOf(line.column);
        if (column < 0)
            continue;
        const Kind kind = kindOf(table.columns.at(column));
        const QVariant v = valueOf(kind, line.column, line.text);
        // The first bad line ends the save with nothing written, and badLine gets its index in
        // lines.
        if (!v.isValid()) {
            if (badLine)
                *badLine = i;
            // Money is parsed again from the raw line text only to tell a too-long amount apart
            // from other bad input.
            if (kind == Kind::Date)
                prompter.show(14003, texts::TitleMessage, Icon::Information);
            else if (kind == Kind::Money && numbertext::parseMoney(line.text).status == numbertext::Money::TooLong)
                numbertext::refuseTooLong(prompter);
            else
                prompter.showText(QStringLiteral("مقدار «%1» قابل قبول نیست.").arg(line.caption), texts::TitleError,
                                  Icon::Stop);
            return Outcome::refused();
        }
        if (line.column == QLatin1String("Debit"))
            debit = v.toLongLong();
        if (line.column == QLatin1String("Credit"))
            credit = v.toLongLong();
        values.insert(line.column, v);
        // The guard holds the shown value of each written column, so UpdateByKey receives the
        // value the user saw next to the new one.
        guard.insert(line.column, shown.valueOf(column));
    }
    // Checked after every line has been read, so it sees the final pair, and before any write.
    if (debit != 0 && credit != 0) {
        prompter.show(14007, texts::TitleError, Icon::Stop);
        return Outcome::refused();
    }
    // No changed line means success without touching the database.
    if (values.isEmpty())
        return Outcome::done();
    CStudentsSet set(db);
    // A false result from reportWriteResult turns the update's result into a refusal.
    if (!reportWriteResult(prompter, set.UpdateByKey(key, values, guard)))
        return Outcome::refused();
    return Outcome::done();
}

} // namespace students
