#include "WallClock.h"

namespace WallClock {

QDateTime at(const QDate &date, const QTime &time)
{
    if (!date.isValid())
        return {};
    const QTime clock = time.isValid() ? time : QTime(0, 0);
    QDateTime local(date, clock);
    if (local.isValid())
        return local;
    // Gaps are whole hours or half hours on the clock: the first valid whole minute after the
    // time is the end of the gap. Clocks never skip more than a day.
    QDateTime naive(date, QTime(clock.hour(), clock.minute()), Qt::UTC);
    for (int minute = 1; minute <= MinutesPerDay; ++minute) {
        const QDateTime next = naive.addSecs(qint64(minute) * 60);
        local = QDateTime(next.date(), next.time());
        if (local.isValid())
            return local;
    }
    return {};
}

QDateTime valid(const QDateTime &value)
{
    if (value.isValid())
        return value;
    return at(value.date(), value.time());
}

QDateTime atMinute(const QDate &date, int minute)
{
    minute = qMax(0, minute);
    return at(date.addDays(minute / MinutesPerDay), QTime(0, 0).addSecs((minute % MinutesPerDay) * 60));
}

int minuteOfDay(const QDateTime &value)
{
    const QTime time = value.time();
    return time.hour() * 60 + time.minute();
}

QDateTime shifted(const QDateTime &value, int days, int minutes)
{
    const QDateTime naive = QDateTime(value.date(), value.time(), Qt::UTC).addDays(days).addSecs(qint64(minutes) * 60);
    return at(naive.date(), naive.time());
}

} // namespace WallClock
