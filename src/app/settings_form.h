#pragma once
#include "base/settings.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

// The values of the settings dialog: read all at once, checked, and written in one batch.
namespace settings {

// The names the dialog edits (its three pages, the eight grades' values, and StudentAmount and
// TheoryFee, which it writes back unchanged), in catalogue order.
const QStringList &formValueNames();

// A grade's totals from its hours and hourly prices, in 64 bits: the practical and theory course
// prices, their sum and the default session count (practical hours / 2). False when a product or
// the sum does not fit, or an input is negative.
struct GradeTotals {
    qint64 excTotalPrice = 0;
    qint64 theoTotalPrice = 0;
    qint64 totalPrice = 0;
    qint64 defSessionCount = 0;
};
bool gradeTotals(qint64 excDuration, qint64 excHourPrice, qint64 theoDuration, qint64 theoHourPrice,
                 GradeTotals *out);

// A refusal: the value at fault, the message shown and its number (14003 for a date; 0 for the
// others, which are composed).
struct FormProblem {
    QString name;
    QString text;
    int messageId = 0;
    bool ok() const { return name.isEmpty(); }
};

class SettingsForm
{
public:
    // Every value of the dialog as stored (defaults where missing).
    static SettingsForm load();

    qint64 number(const QString &name) const { return m_numbers.value(name); }
    QString text(const QString &name) const { return m_texts.value(name); }
    void setNumber(const QString &name, qint64 value) { m_numbers[name] = value; }
    void setText(const QString &name, const QString &value) { m_texts[name] = value; }

    // The first value that cannot be kept: a text longer than 255 characters (the important note
    // excepted), a negative price or count, a flag or number outside its range, a font size outside
    // 6..72 (0 leaves the viewer's own), a colour-from date that is neither empty nor a complete
    // solar date. Dates are judged by isCompleteDate (the calendar's rule; this library sits
    // below the calendar).
    using DateCheck = std::function<bool(const QString &text)>;
    FormProblem check(const DateCheck &isCompleteDate) const;
    // Writes every value (even unchanged ones) in one batch when check() passes; false, with the
    // problem, when it does not or when the store refused the batch.
    bool save(const DateCheck &isCompleteDate, FormProblem *problem = nullptr) const;

private:
    QHash<QString, qint64> m_numbers;
    QHash<QString, QString> m_texts;
};

// A human label of a value, for the messages that name it.
QString formLabel(const QString &name);

} // namespace settings
