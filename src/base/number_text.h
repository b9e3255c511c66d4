#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

// Whole numbers as every window, receipt and slip shows them, and money as a person types it.
namespace numbertext {

// The decimal digits of value, with separator between every group of `group` digits counted from
// the right (group 0 or less: plain digits) and a leading '-' for a negative value. Every 64-bit
// value is written, INT64_MIN included.
QString format(qint64 value, int group = 3, QChar separator = QLatin1Char(','));

// A typed amount: blanks at either end are dropped; commas, the Arabic thousands separator
// (U+066C) and the given separator between digits are ignored; Persian and Arabic-Indic digits
// read as ASCII ones; one leading '-' makes it negative. Nothing (std::nullopt) for an empty
// text, any other character, a separator with no digit before it, or a value beyond 64 bits.
std::optional<qint64> parse(const QString &typed, QChar separator = QLatin1Char(','));

} // namespace numbertext
