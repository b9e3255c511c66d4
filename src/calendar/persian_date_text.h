#pragma once
#include <QString>

// A solar date as a Persian reader writes it: "دوشنبه، ۱۲ مرداد ۱۳۹۴" (weekday and Persian comma
// when the date has a weekday, Persian digits). Empty for a date that is not valid.
QString persianLongDate(int value);
