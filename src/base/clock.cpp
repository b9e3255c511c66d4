/*
 * Serves the program's date, time and millisecond tick: current() gives the installed clock, or
 * else one process-wide SystemClock.
 */
#include "clock.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace {
Clock *g_clock = nullptr;
}

Clock &Clock::current()
{
    static SystemClock system;
    return g_clock ? *g_clock : system;
}

void Clock::install(Clock *clock)
{
    g_clock = clock;
}

QDate SystemClock::date() const
{
    return QDate::currentDate();
}

QTime SystemClock::time() const
{
    return QTime::currentTime();
}

qint64 SystemClock::tickMs() const
{
    // Started on its first use, so ticks count from the first tickMs() call.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

FixedClock::FixedClock(QDate date, QTime time) : m_date(date), m_time(time) {}
