#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

class Prompter;

// Whole numbers as every window, receipt and slip shows them, and money as a person types it.
namespace numbertext {

// The decimal digits of value, with separator between every group of `group` digits counted from
// the right (group 0 or less: plain digits) and a leading '-' for a negative value. Every 64-bit
// value is written, INT64_MIN included.
QString format(qint64 value, int group = 3, QChar separator = QLatin1Char(','));

// A whole number in Persian words, as receipts write an amount: 1250000 gives
// "یک میلیون و دویست و پنجاه هزار", 0 "صفر", a negative number starts with "منفی". Scales up to
// the largest 64-bit value (هزار، میلیون، میلیارد، تریلیون، ...).
QString words(qint64 value);

// A typed amount: blanks at either end are dropped; commas, the Arabic thousands separator
// (U+066C) and the given separator between digits are ignored; Persian and Arabic-Indic digits
// read as ASCII ones; one leading '-' makes it negative. Nothing (std::nullopt) for an empty
// text, any other character, a separator with no digit before it, or a value beyond 64 bits.
std::optional<qint64> parse(const QString &typed, QChar separator = QLatin1Char(','));

// The most digits an amount of money a person types may have: 15 (under a thousand trillion
// rials) is beyond any school's amount, and a student's or a ledger's rows stay summable in
// 64 bits. Every money field refuses more with message 15100 (its {0} is this number).
constexpr int kMoneyDigits = 15;
constexpr qint64 kMoneyLimit = 999'999'999'999'999; // the largest amount of kMoneyDigits digits

// Whether value is within the bound, either sign.
constexpr bool isMoney(qint64 value) { return value >= -kMoneyLimit && value <= kMoneyLimit; }

// A typed amount of money: what parse reads, plus the bound.
enum class Money { Ok, NotANumber, TooLong };
struct TypedMoney {
    Money status = Money::NotANumber;
    qint64 value = 0; // when Ok
    bool ok() const { return status == Money::Ok; }
};
TypedMoney parseMoney(const QString &typed, QChar separator = QLatin1Char(','));

// The refusal of an amount beyond the bound: message 15100 with its number filled in, as a text
// and as a message (title "خطا", stop icon).
QString tooLongText();
void refuseTooLong(Prompter &prompter);

// A money field's value for a save that checks isMoney: 0 for an empty text or one that is not a
// number, kMoneyLimit + 1 for one with too many digits (so that the save refuses it).
qint64 fieldValue(const QString &typed);

} // namespace numbertext
