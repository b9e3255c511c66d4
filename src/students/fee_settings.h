#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <array>

// The per-class fee page of the settings: for each licence class with prices of its own (and the
// general prices, under no prefix) the hours and prices of practical and theory training, the
// totals and the default number of sessions. The totals follow the hours and hourly prices and
// may then be overwritten by hand.
namespace students {

struct GradeFees {
    enum Field { ExcDuration, ExcHourPrice, ExcTotalPrice, TheoDuration, TheoHourPrice, TheoTotalPrice, TotalPrice,
                 DefSessionCount, FieldCount };
    std::array<qint64, FieldCount> v = {};
    qint64 operator[](int f) const { return v[std::size_t(f)]; }
    qint64 &operator[](int f) { return v[std::size_t(f)]; }
};

// The setting name of a field under a prefix ("P1ExcHourPrice").
QString feeSettingName(const QString &prefix, int field);
// Whether a change of this field recomputes the totals (the hours and the hourly prices).
bool drivesTotals(int field);
// The totals after a change of hours or hourly price: practical total = hours × price, theory
// total likewise, sessions = practical hours div 2, total = practical + theory.
void recomputeTotals(GradeFees &fees);

struct FeeTab {
    QString label;  // with its two blanks on either side
    QString prefix;
};
// The eight tabs in their order, each with the prefix of its own label's class.
const QVector<FeeTab> &feeTabs();

// The values of all eight tabs, the shown one edited in place.
class FeePage
{
public:
    // Reads every tab from the settings.
    void load();
    int current() const { return m_current; }
    GradeFees &shown() { return m_tabs[std::size_t(m_current)]; }
    const GradeFees &tab(int i) const { return m_tabs[std::size_t(i)]; }
    void setTab(int i, const GradeFees &fees) { m_tabs[std::size_t(i)] = fees; }
    // Keeps the shown values and shows tab i.
    void switchTo(int i, const GradeFees &shownValues);
    // The first value that cannot be stored (negative, beyond numbertext::kMoneyDigits digits, or
    // hours and sessions beyond 32 bits):
    // tab and field, or false when every value can be.
    bool findInvalid(int *tab, int *field) const;
    // Writes every tab; false when a value was refused by the settings store.
    bool save() const;

private:
    std::array<GradeFees, 8> m_tabs = {};
    int m_current = 0;
};

} // namespace students
