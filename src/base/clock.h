#pragma once
#include <QDate>
#include <QTime>
#include <QtGlobal>

// Every "now" of the program: the local Gregorian date, the time of day and a millisecond tick.
// The solar date of today is derived from date() by the calendar. Tests install a FixedClock.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDate date() const = 0;
    virtual QTime time() const = 0;
    virtual qint64 tickMs() const = 0;

    // The clock in force; the system clock unless a test or tool installed another.
    static Clock &current();
    // Installs clock (not owned) as the current one; nullptr restores the system clock.
    static void install(Clock *clock);
};

class SystemClock : public Clock
{
public:
    QDate date() const override;
    QTime time() const override;
    qint64 tickMs() const override;
};

// A clock that stands still until a test moves it.
class FixedClock : public Clock
{
public:
    explicit FixedClock(QDate date = QDate(2026, 12, 12), QTime time = QTime(10, 0));
    QDate date() const override { return m_date; }
    QTime time() const override { return m_time; }
    qint64 tickMs() const override { return m_tick; }

    void setDate(QDate d) { m_date = d; }
    void setTime(QTime t) { m_time = t; }
    void advanceMs(qint64 ms) { m_tick += ms; }

private:
    QDate m_date;
    QTime m_time;
    qint64 m_tick = 1000000;
};

// Installs a clock for the lifetime of the guard.
class ClockOverride
{
public:
    explicit ClockOverride(Clock &clock) { Clock::install(&clock); }
    ~ClockOverride() { Clock::install(nullptr); }
    ClockOverride(const ClockOverride &) = delete;
    ClockOverride &operator=(const ClockOverride &) = delete;
};
