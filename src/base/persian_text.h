#pragma once
#include <QString>

// The one spelling of Persian text the program stores and compares. Keyboards and old data also
// give the Arabic forms of yeh and kaf; typed numbers and dates may come in Persian or
// Arabic-Indic digits.

// The Arabic yeh (U+064A) and alef maksura (U+0649) become the Persian yeh (U+06CC), the Arabic
// kaf (U+0643) the keheh (U+06A9); every other character is kept.
QString normalizeText(const QString &text);

// Persian (U+06F0..U+06F9) and Arabic-Indic (U+0660..U+0669) digits become ASCII digits; every
// other character is kept. For fields that hold numbers, dates and times.
QString normalizeDigits(const QString &text);
