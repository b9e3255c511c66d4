#pragma once
#include <QString>
#include <QVariantList>

// Date conditions as ranges of yyyymmdd integers bound as parameters, so that an index on the
// date column serves them (the year and month fragments of the dialect make the engine compute
// every row). A range covers exactly the values whose year and month (or year) match, as the
// fragments do: day parts 00..99.
struct DateRange {
    int first = 0;
    int last = -1;

    static DateRange month(int year, int month) { return {(year * 100 + month) * 100, (year * 100 + month) * 100 + 99}; }
    static DateRange year(int year) { return {year * 10000, year * 10000 + 9999}; }
    static DateRange days(int from, int to) { return {from, to}; }

    bool contains(int date) const { return date >= first && date <= last; }
    // "column BETWEEN ? AND ?" and its two values.
    QString condition(const QString &column = QStringLiteral("Date")) const
    {
        return column + QStringLiteral(" BETWEEN ? AND ?");
    }
    QVariantList params() const { return {first, last}; }
};
