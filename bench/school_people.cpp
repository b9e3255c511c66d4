/*
 * Supplies repeatable personal data for the synthetic school: fixed word lists, a weighted pick of
 * education level, check-digited national codes, and phone numbers, postal codes, plates and
 * addresses. Each word list is split from a '|'-joined literal once, on first call, and returned
 * by reference. nationalCode builds a ten-digit code with a mod-11 check digit and
 * isValidNationalCode checks one the same way. Registry draws national codes and mobile numbers
 * from its own counters rather than from rng, so repeated calls give distinct values, while
 * landlines, postal codes, plates and addresses come from the Random passed in.
 */
#include "school_people.h"

#include <array>

namespace benchschool::people {

namespace {

// Empty parts are kept, so a doubled or trailing '|' in a literal would add an empty entry.
QStringList split(const char16_t *words)
{
    return QString::fromUtf16(words).split(QLatin1Char('|'));
}

} // namespace

const QStringList &maleNames()
{
    // A function-local static is built once on first use and then shared by every caller; each
    // list below follows the same pattern.
    static const QStringList list = split(
        u"محمد|علی|رضا|حسین|مهدی|امیر|سعید|حمید|مجید|بهرام|کاوه|آرش|بابک|داریوش|فرهاد|مسعود|محسن|"
        u"جواد|مصطفی|ابراهیم|پیمان|سیاوش|کامران|نادر|یوسف|اکبر|هادی|وحید|میلاد|پویا|امید|احسان|"
        u"سجاد|مرتضی|حامد|عباس|ناصر|بهزاد|فرزاد|شهرام|کیوان|رامین|سینا|عرفان|یاسر|مهران|بهنام|"
        u"اسماعیل|قاسم|منصور|هومن|شاهین|آرمان|پارسا|امیرحسین|محمدرضا|علیرضا|حسن|کریم|نیما|بردیا|"
        u"ایمان|روزبه|فرشید|جمشید|کوروش|سهراب|اصغر|مهرداد|طاهر");
    return list;
}

const QStringList &femaleNames()
{
    static const QStringList list = split(
        u"مریم|زهرا|فاطمه|نرگس|لیلا|سارا|پریسا|مینا|شیرین|نازنین|الهام|سمیرا|آزاده|مهسا|نیلوفر|"
        u"شقایق|ترانه|رویا|فرشته|سحر|هانیه|بهاره|طاهره|معصومه|زینب|مژگان|ساناز|نسرین|پروانه|"
        u"فرناز|مهناز|آتنا|یاسمن|کیمیا|ریحانه|نگار|مهتاب|سپیده|ژیلا|شهلا|اعظم|منیژه|پگاه|"
        u"هستی|آیدا|تینا|محدثه|فائزه|صدیقه|ملیحه|رعنا|گلاره");
    return list;
}

const QStringList &familyNames()
{
    static const QStringList list = split(
        u"احمدی|کریمی|حسینی|موسوی|رستمی|کاظمی|نوری|صادقی|جعفری|رحیمی|قاسمی|مرادی|عباسی|اکبری|"
        u"شریفی|زارعی|محمدی|رضایی|حسن‌زاده|تهرانی|اصفهانی|شیرازی|طباطبایی|نجفی|سلطانی|فرهادی|"
        u"بهرامی|ملکی|یزدی|کرمانی|خسروی|امینی|باقری|پورمحمدی|دهقانی|غلامی|ابراهیمی|یعقوبی|"
        u"میرزایی|سلیمانی|نظری|افشار|منصوری|حیدری|طاهری|فتحی|شجاعی|ستاری|کمالی|جلالی|هاشمی|"
        u"نیکخواه|صالحی|عزیزی|توکلی|نادری|اسدی|کیانی|سبحانی|فرجی|قربانی|بیگی|انصاری|رفیعی|"
        u"زمانی|حقیقی|نصیری|اسلامی|عسگری|شاکری|مختاری|پاکزاد|کرمی|یوسفی|آقایی|خلیلی|شهبازی|"
        u"فلاحی|وکیلی|بابایی|مهدوی|سعیدی|حافظی|قنبری|اکبرزاده|علیزاده|رحمانی|نوروزی|جهانگیری|"
        u"خدادادی|عطایی|فخری|لطفی|مشهدی|تبریزی|قزوینی|گیلانی|مازندرانی|همدانی|اردبیلی|کاشانی|"
        u"شمس|آذری|پناهی|ربانی|صفری|سالاری|ولی‌زاده|زندی|معتمدی|رنجبر|دانشور|فراهانی|بختیاری|"
        u"روحانی|خرمی|چراغی|امیری|ثابتی|یگانه|شیخی|وحیدی|مقدم");
    return list;
}

const QStringList &cities()
{
    static const QStringList list = split(
        u"تهران|تبریز|اصفهان|شیراز|مشهد|شمیران|کرمان|سنندج|رشت|بندر انزلی|اردبیل|ارومیه|"
        u"بندرعباس|بوشهر|اهواز|آبادان|خرمشهر|ایلام|یاسوج|زاهدان|بم|یزد|سمنان|اراک|ساری|گرگان|همدان");
    return list;
}

const QStringList &degrees()
{
    static const QStringList list = split(u"بی سواد|ابتدایی|راهنمایی|سیکل|دبیرستان|دیپلم|فوق دیپلم|"
                                          u"دانشجو|لیسانس|فوق لیسانس|دکترا و بالاتر");
    return list;
}

int degreeIndex(Random &rng)
{
    // Relative weights, one per entry of degrees() and in the same order; rng.weighted returns the
    // chosen position, so the result indexes degrees().
    static constexpr std::array<int, 11> kShare = {1, 5, 15, 50, 80, 330, 80, 150, 210, 65, 14};
    return rng.weighted(kShare);
}

const QStringList &streets()
{
    static const QStringList list = split(
        u"خیابان آزادی|خیابان انقلاب|بلوار کشاورز|خیابان ولیعصر|خیابان شریعتی|خیابان بهار|"
        u"خیابان فردوسی|خیابان پیروزی|خیابان دماوند|بلوار فرحزادی|خیابان ستارخان|خیابان جمهوری|"
        u"خیابان پاسداران|خیابان نیاوران|خیابان مطهری|خیابان طالقانی|خیابان هلال احمر|"
        u"خیابان کارگر|بزرگراه ستاری|خیابان نارمک|خیابان تهرانپارس|خیابان سعدی|خیابان مولوی|"
        u"خیابان گیشا|خیابان سهروردی|شهرک غرب|خیابان صادقیه|خیابان اکباتان|خیابان جنت‌آباد");
    return list;
}

const QStringList &alleys()
{
    static const QStringList list = split(u"کوچه لاله|کوچه یاس|کوچه نرگس|کوچه بهار|کوچه گلستان|"
                                          u"کوچه شهید احمدی|کوچه سوم|کوچه دوازدهم|کوچه نسترن|"
                                          u"کوچه اقاقیا|بن‌بست سروش|کوچه مهر|کوچه صبا|کوچه هفتم");
    return list;
}

const QStringList &carTypes()
{
    static const QStringList list = split(u"پراید|پژو 206|سمند|تیبا|رانا|پژو 405|ساینا|کوییک|دنا");
    return list;
}

const QStringList &carColors()
{
    static const QStringList list = split(u"سفید|نقره‌ای|خاکستری|مشکی|آبی");
    return list;
}

const QString &pick(const QStringList &list, Random &rng)
{
    // at() needs the index inside the list, so an empty list must never be passed here.
    return list.at(rng.below(list.size()));
}

QString nationalCode(int prefix, int serial)
{
    // The prefix is padded to three digits and the serial to six, giving nine digits; prefix 1
    // with serial 0 gives "001000000".
    const QString digits = QStringLiteral("%1%2").arg(prefix, 3, 10, QLatin1Char('0')).arg(serial, 6, 10, QLatin1Char('0'));
    int sum = 0;
    // Weights run from 10 down to 2 over the nine digits; for "001000000" the sum is 1*8 = 8.
    for (int i = 0; i < 9; ++i)
        sum += (digits.at(i).unicode() - '0') * (10 - i);
    const int r = sum % 11;
    // A remainder of 0 or 1 is the check digit itself, and any other becomes 11 - r, so r = 8
    // gives 3 and the code "0010000003".
    return digits + QString::number(r < 2 ? r : 11 - r);
}

bool isValidNationalCode(const QString &code)
{
    if (code.size() != 10)
        return false;
    for (QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // A code made of one repeated digit is rejected even when its checksum matches.
    if (code.count(code.at(0)) == 10)
        return false;
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (code.at(i).unicode() - '0') * (10 - i);
    const int r = sum % 11;
    // This is the same checksum as nationalCode, so codes built there pass here unless all ten
    // digits are equal.
    return code.at(9).unicode() - '0' == (r < 2 ? r : 11 - r);
}

// The first three digits of the national codes issued in each city of cities().
static constexpr int kCityPrefix[27] = {1,   136, 127, 228, 92,  11,  298, 372, 259,
                                        264, 150, 274, 340, 357, 175, 178, 182, 448,
                                        421, 363, 313, 444, 470, 52,  209, 222, 386};

QString Registry::nationalCode(int cityIndex)
{
    // An out-of-range index is clamped to the first or last city rather than rejected.
    const int c = qBound(0, cityIndex, 26);
    // A stride prime to 10^6 visits every serial once before repeating.
    const int serial = int((qint64(m_serials[c]++) * 7919 + 104729 * (c + 1)) % 1000000);
    return people::nationalCode(kCityPrefix[c], serial);
}

QString Registry::mobile()
{
    static const char *const kPrefixes[] = {"0912", "0935", "0919", "0936", "0901", "0902", "0910",
                                            "0938", "0939", "0930", "0933", "0921", "0990"};
    constexpr int n = int(sizeof kPrefixes / sizeof kPrefixes[0]);
    // k % n (n = 13) picks the prefix in turn and k / n sets the serial, so k = 0 and k = 13 both
    // use 0912, with serials 1234567 and 1242486.
    const int k = m_mobiles++;
    const qint64 serial = (qint64(k / n) * 7919 + 1234567) % 10000000;
    return QLatin1String(kPrefixes[k % n]) + QStringLiteral("%1").arg(serial, 7, 10, QLatin1Char('0'));
}

QString Registry::landline(Random &rng)
{
    static constexpr int kExchanges[] = {22, 26, 33, 44, 55, 66, 77, 88};
    // The number is "021", a two-digit exchange and six zero-padded digits, eleven digits in all.
    return QStringLiteral("021%1%2").arg(kExchanges[rng.below(8)]).arg(rng.below(1000000), 6, 10, QLatin1Char('0'));
}

QString Registry::postalCode(Random &rng)
{
    // The first five digits come only from this set, so none of them is ever 0 or 2.
    static constexpr char kFirstFive[] = {'1', '3', '4', '5', '6', '7', '8', '9'};
    QString s;
    for (int i = 0; i < 5; ++i)
        s += QLatin1Char(kFirstFive[rng.below(8)]);
    return s + QStringLiteral("%1").arg(rng.below(100000), 5, 10, QLatin1Char('0'));
}

QString Registry::plate(Random &rng)
{
    static const QStringList letters = split(u"ب|ج|د|س|ص|ط|ق|ل|م|ن|و|ه|ی");
    // The plate is two digits from 10 + below(90), a letter, three digits from 100 + below(900),
    // then a dash and a suffix of "11" or "22".
    return QStringLiteral("%1%2%3-%4")
        .arg(10 + rng.below(90))
        .arg(pick(letters, rng))
        .arg(100 + rng.below(900))
        .arg(QLatin1String(rng.chance(80) ? "11" : "22"));
}

QString Registry::address(Random &rng)
{
    // Street and house number are always present; the alley and unit parts are each added only
    // when their chance call succeeds.
    QString a = QStringLiteral("تهران، ") + pick(streets(), rng);
    if (rng.chance(70))
        a += QStringLiteral("، ") + pick(alleys(), rng);
    a += QStringLiteral("، پلاک ") + QString::number(1 + rng.below(240));
    if (rng.chance(55))
        a += QStringLiteral("، واحد ") + QString::number(1 + rng.below(24));
    return a;
}

} // namespace benchschool::people
