/*
 * Formats, parses and spells whole 64-bit numbers: format() groups digits, and parse() reads typed
 * digits with separators and a sign. parseMoney() and fieldValue() apply the money digit limit on
 * top of parse(), and words() spells a value in Persian words built three digits at a time by
 * hundredsWords().
 */
#include "number_text.h"

#include "persian_text.h"
#include "prompter.h"
#include "texts.h"

#include <QStringList>

#include <limits>

namespace numbertext {

QString format(qint64 value, int group, QChar separator)
{
    // The magnitude as unsigned, so that the most negative value has one too.
    const bool negative = value < 0;
    quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    // 48 units cover the longest result: 20 digits, up to 19 separators with group 1, and a sign.
    char16_t buffer[48];
    int at = 48;
    int inGroup = 0;
    do {
        // Example: format(-1234567, 3, ',') puts 7, 6 and 5, then a separator before 4, giving
        // -1,234,567; a group of 0 or less adds none.
        if (group > 0 && inGroup == group) {
            buffer[--at] = separator.unicode();
            inGroup = 0;
        }
        buffer[--at] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
        ++inGroup;
    } while (magnitude != 0);
    if (negative)
        buffer[--at] = u'-';
    return QString(reinterpret_cast<const QChar *>(buffer + at), 48 - at);
}

std::optional<qint64> parse(const QString &typed, QChar separator)
{
    const QString text = normalizeDigits(typed.trimmed());
    qsizetype i = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        ++i;
    // Up to 2^63 for a negative value, 2^63 - 1 otherwise.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    quint64 magnitude = 0;
    int digits = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A separator before the first digit refuses the text; after it, separators are skipped
        // anywhere, so "1,,23," reads as 123.
        if (c == separator || c == QLatin1Char(',') || c == QChar(0x066C)) {
            if (digits == 0)
                return std::nullopt;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        const quint64 d = quint64(c.unicode() - u'0');
        // Checked before multiplying: "9223372036854775808" stops here, while with a leading "-"
        // it just fits.
        if (magnitude > (limit - d) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + d;
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    if (!negative)
        return qint64(magnitude);
    // 2^63 has no positive qint64, so it maps straight to the minimum.
    return magnitude == limit ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
}

TypedMoney parseMoney(const QString &typed, QChar separator)
{
    const std::optional<qint64> v = parse(typed, separator);
    if (v)
        return isMoney(*v) ? TypedMoney{Money::Ok, *v} : TypedMoney{Money::TooLong, 0};
    // Digits and separators only, with too many digits for 64 bits, are too long as well.
    const QString text = normalizeDigits(typed.trimmed());
    int digits = 0;
    // Any character other than digits and separators, including a "-" that is not first, gives the
    // default TypedMoney.
    for (qsizetype i = text.startsWith(QLatin1Char('-')) ? 1 : 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c != separator && c != QLatin1Char(',') && c != QChar(0x066C))
            return {};
    }
    return digits > kMoneyDigits ? TypedMoney{Money::TooLong, 0} : TypedMoney{};
}

QString tooLongText() { return texts::get(15100).replace(QStringLiteral("{0}"), QString::number(kMoneyDigits)); }

qint64 fieldValue(const QString &typed)
{
    const TypedMoney m = parseMoney(typed);
    // A too-long entry yields kMoneyLimit + 1 rather than 0, which also stands for text that is
    // not a number.
    return m.ok() ? m.value : m.status == Money::TooLong ? kMoneyLimit + 1 : 0;
}

void refuseTooLong(Prompter &prompter)
{
    prompter.showText(tooLongText(), texts::TitleError, Icon::Stop, Buttons::Ok, 15100);
}

namespace {

// Words of 1..999.
QString hundredsWords(int n)
{
    static const char16_t *const ones[] = {u"",      u"یک",   u"دو",    u"سه",    u"چهار",  u"پنج",   u"شش",
                                           u"هفت",   u"هشت",  u"نه",    u"ده",    u"یازده", u"دوازده", u"سیزده",
                                           u"چهارده", u"پانزده", u"شانزده", u"هفده", u"هجده",  u"نوزده"};
    static const char16_t *const tens[] = {u"", u"", u"بیست", u"سی", u"چهل", u"پنجاه", u"شصت", u"هفتاد", u"هشتاد", u"نود"};
    static const char16_t *const hundreds[] = {u"",     u"صد",   u"دویست", u"سیصد", u"چهارصد",
                                               u"پانصد", u"ششصد", u"هفتصد", u"هشتصد", u"نهصد"};
    QStringList parts;
    // Example: 315 gives hundreds[3] then ones[15], because numbers under 20 have their own word;
    // 42 gives tens[4] then ones[2].
    if (n >= 100)
        parts << QString::fromUtf16(hundreds[n / 100]);
    n %= 100;
    if (n >= 20) {
        parts << QString::fromUtf16(tens[n / 10]);
        n %= 10;
    }
    if (n > 0)
        parts << QString::fromUtf16(ones[n]);
    return parts.join(QStringLiteral(" و "));
}

} // namespace

QString words(qint64 value)
{
    if (value == 0)
        return QStringLiteral("صفر");
    // Unsigned, so that the smallest 64-bit value has a magnitude too.
    quint64 rest = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    static const char16_t *const scales[] = {u"", u"هزار", u"میلیون", u"میلیارد", u"تریلیون", u"کوادریلیون",
                                             u"کوینتیلیون"};
    QStringList groups;
    // Example: 1002000 gives hundredsWords(2) with scales[1], then hundredsWords(1) with scales[2]
    // prepended before it; the zero group is skipped. The largest magnitude has seven groups, one
    // per scale.
    for (int scale = 0; rest > 0; ++scale, rest /= 1000) {
        const int group = int(rest % 1000);
        if (group == 0)
            continue;
        QString text = hundredsWords(group);
        if (scale > 0)
            text += QLatin1Char(' ') + QString::fromUtf16(scales[scale]);
        groups.prepend(text);
    }
    const QString text = groups.join(QStringLiteral(" و "));
    return value < 0 ? QStringLiteral("منفی ") + text : text;
}

} // namespace numbertext
