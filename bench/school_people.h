#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>

// What the synthetic school's people look like: Persian names, cities, education levels, national
// codes with their check digit, telephone numbers and postal codes, all drawn from one seeded
// generator so that the same seed gives the same people on every platform.
namespace benchschool {

// splitmix64: small, fast and the same everywhere (the standard distributions are not).
class Random
{
public:
    explicit Random(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    int below(int n) { return n <= 0 ? 0 : int(next() % quint64(n)); }
    // lo .. hi
    qint64 between(qint64 lo, qint64 hi) { return lo + qint64(next() % quint64(hi - lo + 1)); }
    // true with the given chance in thousandths
    bool permille(int p) { return below(1000) < p; }
    bool chance(int percent) { return below(100) < percent; }
    // An index into weights, each chosen in proportion to its weight.
    template <class Weights>
    int weighted(const Weights &weights)
    {
        int total = 0;
        for (int w : weights)
            total += w;
        int r = below(total);
        int i = 0;
        for (int w : weights) {
            if (r < w)
                return i;
            r -= w;
            ++i;
        }
        return 0;
    }

private:
    quint64 m_state;
};

namespace people {

const QStringList &maleNames();
const QStringList &femaleNames();
const QStringList &familyNames();
// The place-of-birth and place-of-issue list of the student window (27 cities).
const QStringList &cities();
// The education list of the student window (11 levels) and how often each occurs in percent.
const QStringList &degrees();
int degreeIndex(Random &rng);
const QStringList &streets();
const QStringList &alleys();
const QStringList &carTypes();
const QStringList &carColors();

const QString &pick(const QStringList &list, Random &rng);

// The ten-digit national code of three-digit place prefix and six-digit serial, with its check
// digit (weights 10..2 over the first nine digits, remainder 11).
QString nationalCode(int prefix, int serial);
bool isValidNationalCode(const QString &code);

// Hands out codes and numbers that no two people share.
class Registry
{
public:
    // A national code issued in city index (of cities()); unique.
    QString nationalCode(int cityIndex);
    // A mobile number 09xx plus seven digits; unique.
    QString mobile();
    // A Tehran landline: 021 and eight digits.
    static QString landline(Random &rng);
    // A ten-digit postal code: no 0 or 2 among its first five digits.
    static QString postalCode(Random &rng);
    // A number plate: two digits, a letter, three digits, the province number.
    static QString plate(Random &rng);
    // "تهران، خیابان ...، کوچه ...، پلاک ..."
    static QString address(Random &rng);

private:
    int m_serials[27] = {};
    int m_mobiles = 0;
};

} // namespace people
} // namespace benchschool
